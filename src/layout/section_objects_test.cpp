// Images, panels and form controls standing in text: their room on the line, the line
// heights they make, floats beside the text, and where they are drawn.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "layout/text_test_support.h"

namespace folium::layout_test {
namespace {

// Where an object was asked to draw itself. Printed controls are given no baseline and store 0.
struct DrawCall {
  int32_t x, y, baseline;
};

// Notes its draw calls instead of painting. The vector is borrowed and must outlive the image and
// its clones; with a null pointer nothing is noted.
class StubImage : public InlineObject {
 public:
  StubImage(int32_t w, int32_t h, std::vector<DrawCall>* calls) : calls_(calls) {
    ImageWidth = w;
    ImageHeight = h;
  }
  void Draw(Canvas&, int32_t x, int32_t y, int32_t baseline, const FontObj*) override {
    if (calls_) calls_->push_back({x, y, baseline});
  }
  // The clone keeps the pointer to the same vector, so drawing a paging copy would add to the same
  // record.
  std::unique_ptr<InlineObject> Clone() const override { return std::make_unique<StubImage>(*this); }

 private:
  std::vector<DrawCall>* calls_;
};

// Notes where it is printed in a list of its own, which tells apart several controls in one test.
class StubControl : public FormControlObj {
 public:
  StubControl(int32_t w, int32_t h) {
    ImageWidth = w;
    ImageHeight = h;
  }
  void PrintControl(Canvas&, int32_t x, int32_t y) override { printed.push_back({x, y, 0}); }
  std::vector<DrawCall> printed;
};

class SectionObjectsTest : public TextFixture {
 protected:
  // Adds an image to the section, which then owns it; the reference lets a test change spaces
  // before layout and read the placement after it. A floating image gets 3 pixels on either side,
  // so one 60 wide takes 66 from the lines.
  StubImage& AddImage(Section& s, int32_t w, int32_t h, AlignmentCode align = acBottom,
                      AlignmentCode floating = acNone) {
    auto image = std::make_unique<StubImage>(w, h, &calls);
    image->AlignKind = align;
    image->Floating = floating;
    if (floating != acNone) image->SpaceLeft = image->SpaceRight = 3;
    return static_cast<StubImage&>(s.AddImage(std::move(image), 1, TextContext{}));
  }
  std::vector<DrawCall> calls;
};

TEST_F(SectionObjectsTest, AnImageInTheMiddleOfTheLineCentresOnTheText) {
  Section& s = StartText();
  Add(s, u"a ");
  AddImage(s, 20, 40, acMiddle);
  Add(s, u" b");
  Finish(doc, s);
  LayOut(300);
  ASSERT_EQ(s.LineList.size(), 1u);
  const LineRec& line = s.LineList[0];
  const int32_t text = s.FontRuns[0].FullFontHeight;
  // The height left over is halved, and an odd pixel goes above. With a text height of 17, for
  // example, 23 are left: 11 below and 12 above, which together with the text make 40 again.
  const int32_t m = (40 - text) / 2;
  EXPECT_EQ(line.GapBelow, m);
  EXPECT_EQ(line.GapAbove, 40 - text - m);
  EXPECT_EQ(s.FlowHeight, 40);
  // The image takes its width in the line.
  EXPECT_EQ(s.WidestLine, TextWidth(s, u"a ") + 20 + TextWidth(s, u" b"));
}

TEST_F(SectionObjectsTest, AnImageOnTheBaselineRaisesTheLineAndIsDrawnThere) {
  Section& s = StartText();
  Add(s, u"x ");
  StubImage& image = AddImage(s, 30, 50);
  image.SpaceLeft = 4;
  Finish(doc, s);
  LayOut(300);
  const LineRec& line = s.LineList[0];
  // The image stands on the baseline, so only the part of the text above the baseline counts
  // against its 50 pixels. With a text height of 18 and a descent of 4, 14 are covered and the gap
  // is 36.
  EXPECT_EQ(line.GapAbove, 50 + line.FontDescent - line.LineTextHeight);
  DrawPage(0, 300, 300, false);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].x, TextWidth(s, u"x ") + 4);
  // The y handed over is the top of the text, not of the image; the image gets the baseline
  // separately. In the example above y is 36 and the baseline 36 + 18 - 4 = 50.
  EXPECT_EQ(calls[0].y, line.GapAbove);
  EXPECT_EQ(calls[0].baseline, line.GapAbove + line.LineTextHeight - line.FontDescent);
}

TEST_F(SectionObjectsTest, AFloatAtTheLineStartLetsTheTextFlowBesideIt) {
  Section& s = StartText();
  StubImage& image = AddImage(s, 60, 50, acNone, acLeft);
  Add(s, u" one two three four five six seven eight nine ten eleven twelve thirteen");
  Finish(doc, s);
  // Index 0 is the place the image itself takes in the text.
  EXPECT_EQ(s.Text()[1], u'o');  // the space after a floating image goes
  LayOut(200);
  EXPECT_EQ(image.FloatX, 3);
  ASSERT_GT(s.LineList.size(), 3u);
  for (const LineRec& line : s.LineList) {
    const int32_t top = s.SectionY + line.Top;
    // Lines whose top is above the float's bottom at 50 begin behind it, at 3 + 60 + 3 = 66; from
    // 50 on they use the full width again.
    EXPECT_EQ(line.StartX, top < 50 ? 66 : 0) << top;
  }
  // The painted height has to take in the float even if the text ends higher up, or its lower part
  // could be missed when drawing.
  EXPECT_GE(s.PaintHeight, 50);
  DrawPage(0, 200, 300, false);
  ASSERT_EQ(calls.size(), 1u);  // drawn after the text, where it was placed
  EXPECT_EQ(calls[0].x, 3);
  EXPECT_EQ(calls[0].y, 0);
}

TEST_F(SectionObjectsTest, AFloatMetInsideALineIsPlacedBelowIt) {
  Section& s = StartText();
  Add(s, u"words before ");
  StubImage& image = AddImage(s, 60, 30, acNone, acRight);
  Add(s, u"and many more words after the floating picture that go on");
  Finish(doc, s);
  LayOut(200);
  const LineRec& first = s.LineList[0];
  EXPECT_EQ(image.PlacedY, 0);
  // The line keeps its text height, and the 30 pixels of the float are added to its full height.
  EXPECT_EQ(first.FullHeight, first.LineTextHeight + 30);
  // From the right edge go the 3 pixels of space and the width of 60, which puts the image at 137.
  // Its left space begins at 134, the most the next line may use.
  EXPECT_EQ(image.FloatX, 200 - 63);
  // The next line runs beside it.
  EXPECT_LE(s.LineList[1].AvailWidth, 200 - 66);
}

TEST_F(SectionObjectsTest, MeasuredWidthsCountObjects) {
  Section& s = StartText();
  Add(s, u"tiny ");
  AddImage(s, 120, 10);
  AddImage(s, 50, 10, acNone, acLeft);
  Finish(doc, s);
  int32_t minWidth = 0;
  int32_t maxWidth = 0;
  s.MeasureWidths(screen, minWidth, maxWidth);
  // The narrowest width is that of the widest single piece: the inline image with 120, against 50
  // + 6 for the float.
  EXPECT_EQ(minWidth, 120);
  // The greatest width sets everything side by side: the float with its spaces (56), the text and
  // the inline image.
  EXPECT_EQ(maxWidth, 56 + TextWidth(s, u"tiny ") + 120);
}

TEST_F(SectionObjectsTest, FormControlsTakeTheirRoomAndPrintInTheCopy) {
  StubControl control(80, 22);
  StubControl wide(0, 20);
  wide.SpecWidth = 50;
  // The width of 50 now means percent, so layout replaces the control's own width of 0 by half of
  // the 300 available.
  wide.PercentWidth = true;
  Section& s = StartText();
  Add(s, u"name ");
  // The section is given the control's address, so the test can read from this very object what
  // was done to it.
  s.AddControl(&control, 1, TextContext{});
  Add(s, u" ");
  s.AddControl(&wide, 2, TextContext{});
  Finish(doc, s);
  LayOut(300);
  EXPECT_EQ(wide.ImageWidth, 150);
  const LineRec& line = s.LineList[0];
  // Bottom-aligned: the control with its 1-pixel spaces stands on the text's bottom.
  EXPECT_EQ(line.GapAbove, 22 + 2 - line.LineTextHeight);
  EXPECT_EQ(control.PlacedY, 0);

  auto copy = doc.CreateCopy();
  int32_t widest = 0;
  int32_t position = 0;
  // The copy must be laid out at the original's width, since its printed positions are compared
  // with the original's line below.
  copy->LayOut(screen, 0, 300, 0, 0, widest, position);
  Metafile page(300, 300);
  MetafileCanvas canvas(page);
  copy->Settings.PagedMode = true;
  PageCut cut;
  copy->Draw(PaintContext{canvas, cut}, Rect{0, 0, 300, 300}, 300, 0, 0, 0, 0);
  // The clone of the section still refers to the original control, so drawing the copy is recorded
  // here.
  ASSERT_EQ(control.printed.size(), 1u);
  EXPECT_EQ(control.printed[0].x, TextWidth(s, u"name "));
  // Counted up from the bottom of the text: 1 pixel of space, then the control's 22. As the gap
  // and the text together make 24, y comes to 1.
  EXPECT_EQ(control.printed[0].y, line.GapAbove + line.LineTextHeight - 1 - 22);
}

}  // namespace
}  // namespace folium::layout_test

namespace folium::layout_test {
namespace {

// What a drawing tells the document's OnLinkDrawn: one area per link and line, text and
// inline images of a link together even when they come in several runs.
TEST_F(SectionObjectsTest, DrawnLinksReportOneAreaPerLinkAndLine) {
  Section& s = StartText();
  Add(s, u"see ");
  UrlTarget first;
  first.Set("https://example.org/a", "", 0, {});
  Properties& a = Open("a", "", "", Style({}));
  // From here on text and images belong to the first link, until another StartLinkRun changes the
  // target.
  s.StartLinkRun(a, first);
  AddImage(s, 30, 20);
  Add(s, u"here");
  // The bold word needs a font run of its own but stays in the same link, so it must widen the
  // link's area instead of adding a second one.
  AddStyled(s, u"bold", {{"font-weight", "bold"}});
  stack.PopElement("a");
  UrlTarget none;
  // A target without a URL ends the link. The element was popped first, so the following text
  // takes the surrounding style.
  s.StartLinkRun(stack.Top(), none);
  Add(s, u" and ");
  UrlTarget second;
  second.Set("https://example.org/b", "", 0, {});
  s.StartLinkRun(Open("a", "", "", Style({})), second);
  Add(s, u"there");
  stack.PopElement("a");
  Finish(doc, s);
  LayOut(400);

  std::vector<std::pair<Rect, std::string>> drawn;
  doc.OnLinkDrawn = [&drawn](const Rect& area, const UrlTarget& link) { drawn.emplace_back(area, link.URL); };
  DrawPage(0, 400, 300, true);
  ASSERT_EQ(s.LineList.size(), 1u);
  ASSERT_EQ(drawn.size(), 2u);
  const int32_t start = TextWidth(s, u"see ");
  EXPECT_EQ(drawn[0].second, "https://example.org/a");
  EXPECT_EQ(drawn[0].first.left, start);
  // Greater, not equal: the bold word follows "here" and its width is not counted on the right
  // side.
  EXPECT_GT(drawn[0].first.right, start + 30 + TextWidth(s, u"here"));
  EXPECT_EQ(drawn[1].second, "https://example.org/b");
  EXPECT_GT(drawn[1].first.left, drawn[0].first.right);
  const LineRec& line = s.LineList[0];
  const int32_t textTop = line.DrawY + line.GapAbove;
  const int32_t textBottom = textTop + line.LineTextHeight;
  // The image on the baseline rises above the text: the first link's area reaches up to
  // the line's top, the second covers its text.
  EXPECT_EQ(drawn[0].first.top, line.DrawY);
  EXPECT_GE(drawn[0].first.bottom, textBottom);
  EXPECT_EQ(drawn[1].first.top, textTop);
  EXPECT_EQ(drawn[1].first.bottom, textBottom);

  // Wrapped over lines, a link reports each line's part.
  drawn.clear();
  // Beside "see " there are 40 pixels. The image takes 30, and the 10 left are too few for the
  // words after it, so the link goes on in the next line.
  LayOut(start + 40);
  DrawPage(0, start + 40, 300, true);
  std::vector<int32_t> tops;
  for (const auto& [area, url] : drawn) {
    if (url == "https://example.org/a") tops.push_back(area.top);
  }
  EXPECT_GE(tops.size(), 2u);
  // Sorted and without equal neighbours means strictly rising tops: the parts come from top to
  // bottom, and no line is reported twice.
  EXPECT_TRUE(std::is_sorted(tops.begin(), tops.end()) && std::adjacent_find(tops.begin(), tops.end()) == tops.end());
}

}  // namespace
}  // namespace folium::layout_test
