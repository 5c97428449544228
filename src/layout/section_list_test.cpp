/*
 * Checks the document root through small trees built by hand: each is laid out, then drawn onto a
 * recorded page or split into pages, and the numbers that come out are compared. The fixture holds
 * the document, the style stack, the screen canvas and the page cut which the tests share. Content
 * has to be added before LayOut, and LayOut has to run before drawing, paging or looking up a Y,
 * because those work on the positions that layout assigns. The last tests cover links under the
 * pointer and the text of a selection.
 */
#include "layout/section_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layout/layout_test_support.h"
#include "layout/selection_text.h"
#include "layout/section_queries.h"

namespace folium {
namespace {

using layout_test::LayoutFixture;
using layout_test::ReadShapes;
using layout_test::StubLine;

using Document = LayoutFixture;

TEST_F(Document, WithoutSectionsItIsEmpty) {
  EXPECT_EQ(LayOut(), 0);
  EXPECT_TRUE(ReadShapes(DrawPage(0, 500, 500, false)).empty());
  EXPECT_FALSE(doc.FindSectionAtY(0).has_value());
  // Even a height of 0 gives one page, starting at 0.
  EXPECT_EQ(PageTops(500, 100, 0), std::vector<int32_t>{0});
}

TEST_F(Document, AFloatBelowTheLastParagraphMakesItTaller) {
  BodyBlock& body = Body();
  AddLine(body, 20);
  AddBlock(body, "div", {{"float", "left"}, {"width", "50px"}, {"height", "300px"}});
  // The line takes 0 to 20 and the float starts below it, so its bottom is at 20 + 300 = 320. The
  // float takes no room in the flow, yet the document must reach down to its end.
  EXPECT_EQ(LayOut(), 320);
}

TEST_F(Document, AnIdDefinedTwiceNamesTheLaterObject) {
  BodyBlock& body = Body();
  Block& first = AddBlockWith(*body.ContentList, "div", {}, [](Properties& p) { p.IdKey = "intro"; });
  Block& second = AddBlockWith(*body.ContentList, "div", {}, [](Properties& p) { p.IdKey = "Intro"; });
  // Names are matched without regard to case, so "intro" and "Intro" share one entry and the later
  // block takes it over.
  EXPECT_EQ(doc.IDNames.Find("INTRO"), &second);
  EXPECT_EQ(doc.IDNames.Count(), 1u);
  // Removal goes by object, not by name: the first block lost its entry to the second, so taking
  // it off must leave the name alone.
  doc.IDNames.RemoveObject(&first);
  EXPECT_EQ(doc.IDNames.Find("intro"), &second) << "the earlier object no longer has the name";
  doc.IDNames.AddChPos("spot", std::make_unique<ChPosObj>(&doc, 5));
  // A section may also take over a name that a character position held before.
  doc.IDNames.Add("spot", &first);
  EXPECT_EQ(doc.IDNames.Find("spot"), &first);
}

TEST_F(Document, ANamedCharacterPositionAnchorsAtItsLine) {
  BodyBlock& body = Body();
  AddText(body, u"first paragraph ", {}, 0);
  std::u16string words;
  for (int i = 0; i < 40; ++i) words += u"word ";
  Section& second = AddText(body, words, {}, 100);
  LayOut(200);
  ASSERT_GT(second.LineList.size(), 2u);
  // Start counts from the section's own text, while ChPosObj takes a source position. The second
  // text begins at source position 100, hence the 100 added below; the 1 puts the spot inside the
  // line instead of on its boundary.
  const int32_t inSecondLine = second.LineList[1].Start + 1;
  doc.IDNames.AddChPos("here", std::make_unique<ChPosObj>(&doc, 100 + inSecondLine));
  // The text ends near 300 (100 + 40 words of 5 characters), so 5000 lies behind all content.
  doc.IDNames.AddChPos("past", std::make_unique<ChPosObj>(&doc, 5000));
  EXPECT_EQ(doc.IDNames.Find("here")->AnchorY(), second.SectionY + second.LineList[1].Top);
  EXPECT_GT(doc.IDNames.Find("here")->AnchorY(), second.SectionY);
  EXPECT_EQ(doc.IDNames.Find("past")->AnchorY(), second.SectionY + second.LineList.back().Top)
      << "a position past the end anchors at the last line";
}

TEST_F(Document, PositionLookupFindsTheLastSectionAboveAY) {
  BodyBlock& body = Body();
  std::vector<StubLine*> lines;
  for (int i = 0; i < 5; ++i) lines.push_back(&AddLine(body, 20));
  LayOut();
  ASSERT_EQ(doc.YOrder.Count(), 5u);
  // The lines start at 0, 20, 40, 60 and 80. The last start not below 45 is 40, which is index 2;
  // -1 lies above the first start and finds nothing, 5000 finds the last line.
  const auto at = doc.FindSectionAtY(45);
  ASSERT_TRUE(at.has_value());
  EXPECT_EQ(at->Section, lines[2]);
  EXPECT_EQ(at->Y, 40);
  EXPECT_EQ(at->Index, 2u);
  EXPECT_FALSE(doc.FindSectionAtY(-1).has_value());
  EXPECT_EQ(doc.FindSectionAtY(5000)->Section, lines[4]);
}

TEST_F(Document, DrawingAPageAsksOnlyTheSectionsNearIt) {
  BodyBlock& body = Body();
  std::vector<StubLine*> lines;
  for (int i = 0; i < 2000; ++i) {
    Block& para = AddBlock(body, "p");
    lines.push_back(&AddLine(para, 20));
  }
  LayOut();
  DrawPage(20000, 500, 100, true);
  int asked = 0;
  for (const StubLine* line : lines) asked += line->DrawCalls;
  EXPECT_LE(asked, 15);
  EXPECT_EQ(lines[1000]->DrawnAt, std::vector<int32_t>{20000});
}

// Pages of 100 pixels: three 20-pixel lines, a block of `blockLines` lines with one
// page-break property, three more lines. Answers where each page starts.
TEST_F(Document, PageBreakPropertiesOfBlocks) {
  struct Case {
    const char* property;
    const char* value;
    int blockLines;
    std::vector<int32_t> tops;
  };
  // The block starts at 60. With "always" before it, page 1 ends there and page 2 runs from 60 to
  // 160, leaving the last line for page 3. With "always" after a one-line block the cut falls at
  // its bottom, 60 + 20 = 80.
  const Case cases[] = {
      {"page-break-before", "auto", 3, {0, 100}},     // the line at 100 moves to page 2
      {"page-break-before", "always", 3, {0, 60, 160}},
      {"page-break-after", "always", 1, {0, 80}},
      {"page-break-inside", "avoid", 3, {0, 60, 160}},  // would cross the page end: moves down whole
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.property) + ": " + c.value);
    // The cases share one document. Without this the earlier blocks would stay in the tree, and
    // since LayOut registers positions only while YOrder is empty, the old ones would stay as
    // well.
    doc.Clear();
    BodyBlock& body = Body();
    for (int i = 0; i < 3; ++i) AddLine(body, 20);
    Block& block = AddBlock(body, "div", {{c.property, c.value}});
    for (int i = 0; i < c.blockLines; ++i) AddLine(block, 20);
    for (int i = 0; i < 3; ++i) AddLine(body, 20);
    const int32_t height = LayOut();
    EXPECT_EQ(PageTops(500, 100, height), c.tops);
  }
}

TEST_F(Document, ABreakBeforeTheFirstBlockOfAPageGivesNoEmptyPage) {
  BodyBlock& body = Body();
  Block& first = AddBlock(body, "div", {{"page-break-before", "always"}});
  StubLine& line = AddLine(first, 20);
  Block& second = AddBlock(body, "div", {{"page-break-before", "always"}});
  AddLine(second, 20);
  const int32_t height = LayOut();
  // The first block already stands at a page top, so its break asks for nothing more; only the
  // second one, at 20, ends a page.
  EXPECT_EQ(PageTops(500, 100, height), (std::vector<int32_t>{0, 20}));
  EXPECT_EQ(line.DrawnAt, std::vector<int32_t>{0}) << "on the first page only";
}

TEST_F(Document, APageBreakDoesNotHideAnAbsoluteBoxOnThatPage) {
  BodyBlock& body = Body();
  for (int i = 0; i < 3; ++i) AddLine(body, 20);
  Block& next = AddBlock(body, "div", {{"page-break-before", "always"}});
  AddLine(next, 20);
  AddBlock(body, "div",
           {{"position", "absolute"}, {"top", "10px"}, {"width", "20px"}, {"height", "20px"},
            {"background-color", "#00a000"}});
  LayOut();
  const auto shapes = ReadShapes(DrawPage(0, 500, 100, true));
  // The break at 60 lowers the cut from the page's bottom at 100. The box comes later in the tree
  // but lies at 10, above the cut, so it still belongs to this page.
  EXPECT_EQ(cut.CutY, 60);
  EXPECT_EQ(layout_test::FilledWith(shapes, Rgb(0, 160, 0)).size(), 1u);
}

TEST_F(Document, ABlockThatMustStayWholeButIsTallerThanAPageIsCut) {
  BodyBlock& body = Body();
  AddLine(body, 20);
  Block& tall = AddBlock(body, "div", {{"page-break-inside", "avoid"}});
  for (int i = 0; i < 8; ++i) AddLine(tall, 20);
  const int32_t height = LayOut();
  // The block runs from 20 to 180. Its 160 pixels fit on no page of 100, so moving it down would
  // gain nothing; it starts where it is and is cut at 100, between two lines.
  EXPECT_EQ(PageTops(500, 100, height), (std::vector<int32_t>{0, 100}));
}

TEST_F(Document, APagingCopyLaysOutAndDrawsLikeTheOriginal) {
  BodyBlock& body = Body({{"margin", "8px"}});
  Block& box = AddBlock(body, "div",
                        {{"margin", "10px auto"}, {"width", "100px"}, {"border", "2px solid"},
                         {"background-color", "#00a000"}});
  AddLine(box, 20);
  AddBlock(body, "div", {{"float", "right"}, {"width", "30px"}, {"height", "30px"}});
  const int32_t height = LayOut(400);
  const auto original = ReadShapes(DrawPage(0, 400, 200, true));
  std::unique_ptr<SectionList> copy = doc.CreateCopy();
  EXPECT_TRUE(copy->IsCopy);
  int32_t widest = 0, position = 0;
  // The copy has cloned sections but no layout of its own, so it must be laid out before it is
  // drawn. The same width has to give the same height.
  EXPECT_EQ(copy->LayOut(screen, 0, 400, 0, 0, widest, position), height);
  EXPECT_TRUE(copy->YOrder.Empty()) << "a copy registers no positions";
  Metafile page(400, 200);
  MetafileCanvas canvas(page);
  copy->Settings.PagedMode = true;
  // The cut may still hold a value from the drawing above; Draw starts it anew at the clip's
  // bottom.
  copy->Draw(PaintContext{canvas, cut}, Rect{0, 0, 400, 200}, 400, 0, 0, 0, 0);
  canvas.Finish();
  const auto copied = ReadShapes(page);
  ASSERT_EQ(copied.size(), original.size());
  // Shapes are compared in the order they were drawn, so a change in painting order fails here
  // too.
  for (size_t i = 0; i < copied.size(); ++i) {
    EXPECT_EQ(copied[i].bounds, original[i].bounds);
    EXPECT_EQ(copied[i].brush, original[i].brush);
  }
}

TEST_F(Document, PointingAtALinkLightsAllItsRunsWhenHoverRulesExist) {
  doc.LinkHoverActive = true;
  BodyBlock& body = Body();
  UrlTarget link;
  link.Set("next.html", "", 0, {});
  UrlTarget other;
  other.Set("other.html", "", 0, {});
  std::vector<Section*> parts;
  // The first two sections get the same target, as when one link is split into several runs; the
  // third belongs to another link.
  for (const UrlTarget* target : {&link, &link, &other}) {
    Properties& props = Open("a");
    auto section = std::make_unique<Section>(&doc, props, false, target);
    const std::u16string text = u"linked words";
    // AddTokens gets one source position per character. Zeros will do, as nothing here looks up a
    // source position.
    std::vector<int32_t> sources(text.size(), 0);
    section->AddTokens(text, sources, TextContext{&stack, false});
    section->FinishText(0);
    stack.PopElement("a");
    // The list takes ownership in the next line but one; the plain pointer kept here still points
    // to the same section.
    parts.push_back(section.get());
    body.ContentList->Add(std::move(section));
  }
  LayOut();
  DrawPage(0, 500, 500, false);
  auto hovered = [&] {
    std::vector<bool> out;
    for (Section* part : parts) out.push_back(part->FontRuns.At(0).Hover());
    return out;
  };
  LinkHit hit;
  const int32_t firstLineY = parts[0]->SectionY + parts[0]->LineList[0].LineTextHeight / 2;
  // The answer is a set of flags, so the link bit is masked out before comparing.
  EXPECT_EQ(LinkAt(doc, screen, 5, firstLineY, hit) & laLink, laLink);
  EXPECT_EQ(hit.Target->URL, "next.html");
  EXPECT_EQ(hovered(), (std::vector<bool>{true, true, false}));
  const int32_t lastLineY = parts[2]->SectionY + parts[2]->LineList[0].LineTextHeight / 2;
  // Pointing at the other link must also put out the runs lit before, not just light its own.
  LinkAt(doc, screen, 5, lastLineY, hit);
  EXPECT_EQ(hovered(), (std::vector<bool>{false, false, true}));
  // No content lies at 4000, so the hover is taken off every run.
  LinkAt(doc, screen, 5, 4000, hit);
  EXPECT_EQ(hovered(), (std::vector<bool>{false, false, false}));
}

TEST(SelectionText, CountingAndCopyingFollowTheirRules) {
  SelTextCount counter;
  // The literal is split because a hex escape takes in as many hex digits as follow: in one piece,
  // \x02 and b would be read as the single character \x2b.
  counter.AddText(u"a\x02" u"b\x04");
  counter.AddLineBreak();
  counter.AddText(u"\x08");
  EXPECT_EQ(counter.Count(), 5);  // a, b, CR, LF and the forced break

  char16_t buffer[6];
  SelTextBuf copier(buffer, 6);
  copier.AddText(u"a\x02" u"b\x08");
  copier.AddLineBreak();
  copier.AddText(u"xyz");
  // Five characters and the terminator fill the six places, so y and z are dropped. Terminate
  // counts the terminator.
  EXPECT_EQ(copier.Terminate(), 6);
  EXPECT_EQ(std::u16string(buffer), u"ab\r\nx");

  SelTextBuf none(buffer, 0);
  none.AddText(u"abc");
  // With no room at all not even a terminator is written, and the answer is 0 instead of 1.
  EXPECT_EQ(none.Terminate(), 0);
}

TEST_F(Document, AnEmptySelectionCopiesOnlyTheTerminator) {
  // Filled with x beforehand, so that the zero found at the end must have been written by the
  // call.
  char16_t buffer[4] = {u'x', u'x', u'x', u'x'};
  EXPECT_EQ(SelectedTextLength(doc), 0);
  EXPECT_EQ(CopySelectedText(doc, buffer, 4), 1);
  EXPECT_EQ(buffer[0], 0);
}

}  // namespace
}  // namespace folium
