// List items, rules, fieldsets and page-break markers, built from markup, laid out and
// drawn onto page metafiles.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "html/build_test_support.h"

namespace folium {
namespace {

using testing_support::BoxesOf;
using testing_support::BuildFixture;
using testing_support::DrawnText;
using testing_support::TextsOf;
using testing_support::TypesOf;
using P = PropIndex;

class BlockKindsTest : public BuildFixture {
 protected:
  // The body's margins off, so that a column is as wide as the layout.
  std::string Flush(const std::string& html) { return Build("<body marginwidth=0 marginheight=0>" + html); }

  // Matches a whole text run, not part of one. The result points into texts, so a caller that
  // reads it keeps the vector in a local; a bare null check can take a temporary.
  const DrawnText* TextAt(const std::vector<DrawnText>& texts, std::u16string_view text) {
    for (const DrawnText& t : texts) {
      if (t.text == text) return &t;
    }
    return nullptr;
  }
};

TEST_F(BlockKindsTest, NumberedMarkersStandBeforeTheFirstLineOnItsBaseline) {
  struct Case {
    const char* html;
    std::u16string marker;
  };
  // The first two lists start past the point where their markers stop counting up: item 27 still
  // expects Z, the 26th letter, and item 25 expects xx, roman for 20. The last case shows a style
  // turning a bulleted list into a numbered one.
  const Case cases[] = {
      {"<ol type=A start=27><li>x</ol>", u"Z."},
      {"<ol type=i start=25><li>x</ol>", u"xx."},
      {"<ol start=3><li>x</ol>", u"3."},
      {"<ul style='list-style-type:upper-roman'><li>x</ul>", u"I."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.html);
    Flush(c.html);
    LayOut(400);
    const BlockLI* li = Find<BlockLI>();
    ASSERT_NE(li, nullptr);
    ASSERT_GT(li->FirstBaseline, 0);
    const std::vector<DrawnText> texts = TextsOf(DrawPage(0, 400, 600, false));
    const DrawnText* marker = TextAt(texts, c.marker);
    const DrawnText* line = TextAt(texts, u"x");
    ASSERT_NE(marker, nullptr);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(marker->at.y, line->at.y) << "on the line's baseline";
    EXPECT_EQ(marker->at.y, li->FirstBaseline);
    EXPECT_LT(marker->at.x, line->at.x - BlockLI::kTextMarkerGap) << "left of the content";
  }
}

TEST_F(BlockKindsTest, BulletsFollowTheNesting) {
  Flush("<ul><li>a<ul><li>b<ul><li>c<ul><li>d</ul></ul></ul></ul>");
  LayOut(400);
  // Each item draws its marker after its content: the innermost first. Circles are 7
  // pixels across and hollow, discs and squares 5.
  std::vector<std::string> shapes;
  DrawPage(0, 400, 600, false).Enumerate([&](const EmfRecord& r) {
    if (r.type() == kEmrEllipse || r.type() == kEmrRectangle) {
      const Rect box = r.RectL(8);
      shapes.push_back((r.type() == kEmrEllipse ? "ellipse " : "rectangle ") + std::to_string(box.right - box.left));
    }
    return true;
  });
  // In drawing order these are d, c, b and a: a disc, a square, a circle and a disc, so the fourth
  // level is back at the first level's shape.
  EXPECT_THAT(shapes, ::testing::ElementsAre("ellipse 5", "rectangle 5", "ellipse 7", "ellipse 5"));

  // A disc is 5 pixels across, 15 to 10 pixels left of the content, just above the baseline.
  Flush("<ul><li>a</ul>");
  LayOut(400);
  const Metafile page = DrawPage(0, 400, 600, false);
  const std::vector<Rect> discs = BoxesOf(page, kEmrEllipse);
  ASSERT_EQ(discs.size(), 1u);
  const std::vector<DrawnText> texts = TextsOf(page);
  const DrawnText* line = TextAt(texts, u"a");
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(discs[0].left, line->at.x - 15);
  EXPECT_EQ(discs[0].bottom, line->at.y - 1);
}

TEST_F(BlockKindsTest, AnItemThatStartsWithAListTakesItsMarkerToThatListsFirstLine) {
  Flush("<ol><li><ul><li>x</ul></ol>");
  LayOut(400);
  const BlockLI* outer = Find<BlockLI>(0);
  const BlockLI* inner = Find<BlockLI>(1);
  ASSERT_NE(inner, nullptr);
  EXPECT_GT(inner->FirstBaseline, 0);
  EXPECT_EQ(outer->FirstBaseline, inner->FirstBaseline);
  EXPECT_NE(TextAt(TextsOf(DrawPage(0, 400, 600, false)), u"1."), nullptr);
}

TEST_F(BlockKindsTest, DefinitionItemsAndPlainListsHaveNoMarker) {
  Flush("<dl><dt>t<dd>d</dl><ul type=plain><li>p</ul>");
  LayOut(400);
  const Metafile page = DrawPage(0, 400, 600, false);
  EXPECT_TRUE(BoxesOf(page, kEmrEllipse).empty());
  EXPECT_TRUE(BoxesOf(page, kEmrRectangle).empty());
  // The three runs are t, d and p; a numbered marker would show up as a fourth.
  EXPECT_EQ(TextsOf(page).size(), 3u);
}

TEST_F(BlockKindsTest, RuleWidths) {
  struct Case {
    const char* html;
    int32_t width;
    int32_t marginLeft;
  };
  // Widths exclude padding and border, so the second rule loses 5 + 5 + 2 = 12 of the 500. The
  // left margin places the rule: centred, (500 - 10) / 2 = 245 and (500 - 250) / 2 = 125;
  // right-aligned, 500 - 100 = 400.
  const Case cases[] = {
      {"<hr>", 500, 0},
      {"<hr style='padding:0 5px;border-left:2px solid'>", 500 - 12, 0},
      {"<hr width=10>", 10, 245},
      {"<div style='width:10px'><hr></div>", 15, 0},  // never less than 15 when unset
      {"<hr width=100>", 100, 200},                   // centred
      {"<hr width=100 align=right>", 100, 400},
      {"<hr width=100 align=left>", 100, 0},
      {"<hr width=50%>", 250, 125},
      {"<hr width=150%>", 500, 0},  // a percentage above 100 is not a width
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.html);
    Flush(c.html);
    LayOut(500);
    const HRBlock* hr = Find<HRBlock>();
    ASSERT_NE(hr, nullptr);
    EXPECT_EQ(hr->ContentWidth, c.width);
    EXPECT_EQ(hr->MargArray[P::MarginLeft], c.marginLeft);
  }
}

TEST_F(BlockKindsTest, RulesDrawFilledOrEngraved) {
  Flush("<hr color=red size=4>");
  LayOut(300);
  Metafile page = DrawPage(0, 300, 400, true);
  std::vector<uint32_t> types = TypesOf(page);
  EXPECT_THAT(types, ::testing::Contains(kEmrBitBlt)) << "a filled rectangle";
  EXPECT_THAT(types, ::testing::Not(::testing::Contains(kEmrLineTo)));

  Flush("<hr>");
  LayOut(300);
  types = TypesOf(DrawPage(0, 300, 400, true));
  EXPECT_EQ(std::count(types.begin(), types.end(), kEmrLineTo), 4) << "two light and two dark edges";
}

TEST_F(BlockKindsTest, FieldsetTopBorderRunsThroughTheLegend) {
  Flush("<fieldset style='margin-top:10px'><legend><div style='height:30px'></div></legend>x</fieldset>");
  LayOut(400);
  const FieldsetBlock* fs = Find<FieldsetBlock>();
  ASSERT_NE(fs, nullptr);
  EXPECT_EQ(fs->LegendHeight, 30);
  // The 30 pixel legend is spread around the 1 pixel top border: 15 of margin above it and 14 of
  // padding below, 15 + 1 + 14 = 30. The margin of 10 from the style grows to 15 to make room.
  EXPECT_EQ(fs->MargArray[P::MarginTop], 15);
  EXPECT_EQ(fs->MargArray[P::PaddingTop], 14);

  // A legend no taller than the frame's top leaves it alone.
  Flush("<fieldset><legend>L</legend>x</fieldset>");
  LayOut(400);
  fs = Find<FieldsetBlock>();
  ASSERT_NE(fs, nullptr);
  ASSERT_GT(fs->LegendHeight, 0);
  ASSERT_LE(fs->LegendHeight, FieldsetBlock::kDefaultMarginTop + 1 + FieldsetBlock::kDefaultPadding);
  EXPECT_EQ(fs->MargArray[P::MarginTop], FieldsetBlock::kDefaultMarginTop);
  EXPECT_EQ(fs->MargArray[P::PaddingTop], FieldsetBlock::kDefaultPadding);
  const Metafile page = DrawPage(0, 400, 400, false);
  EXPECT_THAT(TypesOf(page), ::testing::Contains(kEmrExcludeClipRect)) << "the border stops at the legend";
  ASSERT_NE(TextAt(TextsOf(page), u"L"), nullptr);
}

TEST_F(BlockKindsTest, PageMarkersEndThePageAboveThem) {
  Flush("<p>a</p><page><p>b</p>");
  const int32_t height = LayOut(300);
  const Page* page = Find<Page>();
  ASSERT_NE(page, nullptr);
  // At 1000 pixels high the page has ample room for both paragraphs, so the second top can come
  // from the marker alone.
  const std::vector<int32_t> tops = PageTops(300, 1000, height);
  ASSERT_EQ(tops.size(), 2u);
  // PageTops takes the next top from the cut that drawing the page left behind, so this fixes the
  // cut at one pixel above the marker.
  EXPECT_EQ(tops[1], page->SectionY - 1);

  // At the very top of a page a marker makes no empty page.
  Flush("<page><p>b</p>");
  EXPECT_EQ(PageTops(300, 1000, LayOut(300)).size(), 1u);
}

TEST_F(BlockKindsTest, TheLineBeforeAForcedBreakIsDrawnOnItsOwnPageOnly) {
  // The break falls inside a paragraph or preformatted text in each case, so one block has to be
  // split between two pages. The second and third differ in whether the break's own style asks for
  // the page end after or before it.
  const char* const cases[] = {
      "<p>first<page>second</p>",
      "<p>first<br style='page-break-after:always'>second</p>",
      "<p>first<br clear=all style='page-break-before:always'>second</p>",
      "<pre>first<page>second</pre>",
  };
  for (const char* html : cases) {
    SCOPED_TRACE(html);
    Flush(html);
    const std::vector<int32_t> tops = PageTops(300, 1000, LayOut(300));
    ASSERT_EQ(tops.size(), 2u);
    std::vector<std::vector<std::u16string>> pages;
    for (int32_t top : tops) {
      pages.emplace_back();
      // PageTops has already drawn these pages to find the tops; they are drawn again here to
      // collect their text. Comparing the whole list catches a line that appears on both pages,
      // which a search for one text would miss.
      for (const DrawnText& t : TextsOf(DrawPage(top, 300, 1000, true))) pages.back().push_back(t.text);
    }
    EXPECT_THAT(pages[0], ::testing::ElementsAre(u"first"));
    EXPECT_THAT(pages[1], ::testing::ElementsAre(u"second"));
  }
}

// A BR that clears floats moves what follows it below them, a block or a table too.
TEST_F(BlockKindsTest, ALineBreakThatClearsMovesTheNextBlockBelowTheFloats) {
  struct Case {
    const char* side;  // of the float
    const char* html;  // after the float and a word beside it
    bool below;        // "after" starts below the float
  };
  // The last two cases clear the side opposite the float, so the break ends the line without
  // moving what follows below the float.
  const Case cases[] = {
      {"left", "<br clear=all><div>after</div>", true},
      {"left", "<br clear=all><table><tr><td>after</table>", true},
      {"left", "<br clear=all><p>after</p>", true},
      {"left", "<br clear=left><div>after</div>", true},
      {"right", "<br clear=right><table><tr><td>after</table>", true},
      {"left", "<br clear=right><div>after</div>", false},
      {"right", "<br clear=left><table><tr><td>after</table>", false},
  };
  for (const Case& c : cases) {
    const std::string html =
        std::string("<div style='float:") + c.side + ";width:50px;height:200px'></div>beside" + c.html;
    SCOPED_TRACE(html);
    Flush(html);
    LayOut(400);
    const std::vector<DrawnText> texts = TextsOf(DrawPage(0, 400, 600, false));
    const DrawnText* after = TextAt(texts, u"after");
    ASSERT_NE(after, nullptr);
    // The float starts at Y 0, as the body has no margins, and is 200 high. A baseline beyond 200
    // therefore means the text lies below it, while text on the second line beside it stays well
    // short of that.
    EXPECT_EQ(after->at.y > 200, c.below) << "baseline at " << after->at.y;
  }
}

// A picture as the image cache would supply it: a size, and a record of where it was drawn.
class FakePicture : public BackgroundImage {
 public:
  FakePicture(std::string url, bool broken, std::vector<std::pair<std::string, Rect>>* draws)
      : url_(std::move(url)), broken_(broken), draws_(draws) {}
  // A broken picture has no size to offer; a good one is 8 wide and 6 high, which the marker's box
  // is checked against later.
  std::optional<Size> Prepare() override { return broken_ ? std::nullopt : std::optional<Size>(Size{8, 6}); }
  bool IsBroken() const override { return broken_; }
  void DrawTiled(Canvas&, const BackgroundTiling& tiling, const Rect&) override {
    draws_->push_back({url_, tiling.box});
  }
  std::unique_ptr<BackgroundImage> CloneFor(SectionList&) const override {
    // The copy shares the draws_ pointer, so drawing through a clone is recorded in the same
    // vector the test looks at.
    return std::make_unique<FakePicture>(url_, broken_, draws_);
  }

 private:
  std::string url_;
  bool broken_;
  std::vector<std::pair<std::string, Rect>>* draws_;
};

TEST_F(BlockKindsTest, PictureMarkersComeFromTheImageCache) {
  std::vector<std::pair<std::string, Rect>> draws;
  auto install = [&] {
    doc.MakeBackgroundImage = [&](SectionList&, const std::string& url) -> std::unique_ptr<BackgroundImage> {
      return std::make_unique<FakePicture>(url, url == "broken.gif", &draws);
    };
  };
  // Build resets and parses in one call, which leaves no moment to set the hook between the two,
  // so its steps are spelled out here.
  Reset();
  install();
  result = ParseHtmlDocument("<body marginwidth=0 marginheight=0><ul style='list-style-image:url(m.gif)'><li>a</ul>"
                             "<ul style='list-style-image:url(broken.gif)'><li>b</ul>",
                             doc, hooks);
  LayOut(400);
  const Metafile page = DrawPage(0, 400, 600, false);
  const std::vector<DrawnText> texts = TextsOf(page);
  const DrawnText* a = TextAt(texts, u"a");
  ASSERT_NE(a, nullptr);
  ASSERT_EQ(draws.size(), 1u) << "a broken picture leaves the bullet";
  EXPECT_EQ(draws[0].first, "m.gif");
  // The 8 by 6 box ends 8 pixels left of the text and stands on its baseline: from x - 16 to x -
  // 8, and from y - 6 to y.
  EXPECT_EQ(draws[0].second, (Rect{a->at.x - 16, a->at.y - 6, a->at.x - 8, a->at.y}));
  // The one ellipse is the bullet of b; a's picture has replaced its own.
  EXPECT_EQ(BoxesOf(page, kEmrEllipse).size(), 1u);
}

}  // namespace
}  // namespace folium
