/*
 * Checks block layout and painting by building small documents and comparing exact pixel
 * positions. Tests add blocks and stub lines of a given height to a body and lay the document out.
 * They then read the results from the blocks and lines themselves, or from the shapes that
 * DrawPage recorded. Most expected numbers are plain sums of the styles given, so a changed style
 * needs its sum worked out again. Loops over cases clear the document first and build a new body
 * each time.
 */
#include "layout/block.h"

#include <gtest/gtest.h>

#include <string>

#include "layout/layout_test_support.h"
#include "layout/section_queries.h"

namespace folium {
namespace {

using layout_test::LayoutFixture;
using layout_test::ReadShapes;
using layout_test::FilledWith;
using layout_test::StubLine;
using layout_test::Decls;
using P = PropIndex;

// These must equal the hex colours in the styles below, or FilledWith finds nothing: #c80000 is
// 200 red, #00a000 is 160 green and #0000c8 is 200 blue.
constexpr ColorRef kRed = Rgb(200, 0, 0);
constexpr ColorRef kGreen = Rgb(0, 160, 0);
constexpr ColorRef kBlue = Rgb(0, 0, 200);

using BlockLayout = LayoutFixture;

// Two positive margins give the larger one, two negative ones the more negative, and a mixed pair
// their sum: -5 and 10 leave 5.
TEST_F(BlockLayout, AdjacentVerticalMarginsCollapse) {
  struct Case {
    const char* bottom;
    const char* top;
    int32_t gap;
  };
  for (const Case& c : {Case{"20px", "10px", 20}, Case{"-5px", "10px", 5}, Case{"-5px", "-10px", -10},
                        Case{"10px", "20px", 20}}) {
    SCOPED_TRACE(std::string(c.bottom) + " / " + c.top);
    doc.Clear();
    BodyBlock& body = Body();
    Block& first = AddBlock(body, "p", {{"margin-bottom", c.bottom}});
    StubLine& a = AddLine(first, 10);
    Block& second = AddBlock(body, "p", {{"margin-top", c.top}});
    StubLine& b = AddLine(second, 10);
    LayOut();
    // The first line is 10 high, so adding 10 to its top gives its bottom and leaves just the gap
    // between the paragraphs.
    EXPECT_EQ(b.SectionY - (a.SectionY + 10), c.gap);
  }
}

// AutoParagraphValue marks a margin as the paragraph default rather than a given length. Such a
// margin vanishes at the top of the item, while the item's own 5 pixels stay.
TEST_F(BlockLayout, DefaultTopMarginOfTheFirstBlockInAContainerIsDropped) {
  auto defaultMargins = [](Properties& p) {
    p[P::MarginTop] = AutoParagraphValue;
    p[P::MarginBottom] = AutoParagraphValue;
  };
  BodyBlock& body = Body();
  Block& item = AddBlock(body, "li", {{"margin-top", "5px"}});
  Block& para = AddBlockWith(*item.ContentList, "p", {}, defaultMargins);
  StubLine& first = AddLine(para, 10);
  Block& next = AddBlockWith(*item.ContentList, "p", {}, defaultMargins);
  StubLine& second = AddLine(next, 10);
  LayOut();
  EXPECT_EQ(first.SectionY, 5) << "the paragraph starts at the top of the item";
  // The bottom margin of the first paragraph and the top margin of the second collapse into one
  // 14, so the line stands at 29 and not at 43.
  EXPECT_EQ(second.SectionY, 5 + 10 + 14) << "default margins between paragraphs are 14 pixels";
  EXPECT_TRUE(next.DefaultBottom);
  // Runs after layout and works on the resolved margin, which is why MargArray is read again here.
  DropDefaultBottomMargin(*item.ContentList);
  EXPECT_EQ(next.MargArray[P::MarginBottom], 0);
}

// Absolute units resolve at 96 pixels to the inch: 72pt, 6pc, 2.54cm and 25.4mm are all one inch,
// hence 96.
TEST_F(BlockLayout, WidthsAndHeightsInEveryUnit) {
  struct Case {
    const char* value;
    // A function rather than a number, because em and ex depend on the block's font and can be
    // read from the block only once it exists.
    int32_t (*expected)(const Block&);
  };
  const Case widths[] = {
      {"200px", [](const Block&) { return 200; }},
      {"50%", [](const Block&) { return 250; }},
      {"10em", [](const Block& b) { return 10 * b.EmPixels; }},
      {"20ex", [](const Block& b) { return 20 * b.ExPixels; }},
      {"2in", [](const Block&) { return 192; }},
      {"72pt", [](const Block&) { return 96; }},
      {"6pc", [](const Block&) { return 96; }},
      {"2.54cm", [](const Block&) { return 96; }},
      {"25.4mm", [](const Block&) { return 96; }},
  };
  for (const Case& c : widths) {
    SCOPED_TRACE(c.value);
    doc.Clear();
    BodyBlock& body = Body();
    Block& width = AddBlock(body, "div", {{"width", c.value}});
    Block& height = AddBlock(body, "div", {{"height", c.value}});
    // The width and the height differ on purpose, so that a percentage taken from the wrong one
    // shows: half is 250 across and 200 down.
    LayOut(500, 400);
    EXPECT_EQ(width.ContentWidth, c.expected(width));
    // Percentages of height refer to the height available (400), not the width.
    const int32_t h = std::string(c.value) == "50%" ? 200 : c.expected(height);
    EXPECT_EQ(height.FlowHeight, h);
  }
}

// The centred box takes 200 + 2 * 1 + 2 * 4 = 210 of the 500 pixels, which leaves 145 for each
// margin. Its content starts at 145 + 1 + 4 = 150.
TEST_F(BlockLayout, AutoMarginsCentreAndAlignmentPlacesFixedWidthBlocks) {
  BodyBlock& body = Body();
  Block& centred = AddBlock(body, "div",
                            {{"width", "200px"}, {"margin-left", "auto"}, {"margin-right", "auto"},
                             {"border", "1px solid"}, {"padding", "4px"}});
  Block& aligned = AddBlock(body, "div", {{"width", "100px"}, {"text-align", "center"}});
  Block& right = AddBlock(body, "div", {{"width", "100px"}, {"text-align", "right"}});
  Block& leftAuto = AddBlock(body, "div", {{"width", "100px"}, {"margin-left", "auto"}});
  LayOut(500);
  EXPECT_EQ(centred.MargArray[P::MarginLeft], 145);
  EXPECT_EQ(centred.MargArray[P::MarginRight], 145);
  EXPECT_EQ(centred.InnerLeft, 150);
  // Here the text-align set on the fixed-width block moves the block itself: (500 - 100) / 2 = 200
  // when centred, 500 - 100 = 400 to the right. A single auto margin on the left also takes all
  // 400 spare pixels.
  EXPECT_EQ(aligned.InnerLeft, 200);
  EXPECT_EQ(right.InnerLeft, 400);
  EXPECT_EQ(leftAuto.InnerLeft, 400);
}

TEST_F(BlockLayout, ContentWiderThanAGivenWidthWidensTheBlockUnlessItClips) {
  struct Case {
    const char* width;
    bool clips;
    int32_t contentWidth;
  };
  for (const Case& c : {Case{"15px", false, 120}, Case{"50px", true, 50}}) {
    SCOPED_TRACE(c.width);
    doc.Clear();
    BodyBlock& body = Body();
    Block& box = AddBlock(body, "div", {{"width", c.width}, {"overflow", "hidden"}});
    AddLine(box, 10).Width = 120;
    LayOut();
    EXPECT_EQ(box.ClipOverflow, c.clips);
    EXPECT_EQ(box.ContentWidth, c.contentWidth);
  }
}

// The lines start at 0, 20, 40 and 60. The right float ends at 30, so the third line gets the
// right side back; the left float ends at 50, so only the fourth starts at 0.
TEST_F(BlockLayout, FloatsNarrowTheLinesBesideThem) {
  BodyBlock& body = Body();
  Block& left = AddBlock(body, "div", {{"float", "left"}, {"width", "100px"}, {"height", "50px"}});
  Block& right = AddBlock(body, "div", {{"float", "right"}, {"width", "100px"}, {"height", "30px"}});
  std::vector<StubLine*> lines;
  for (int i = 0; i < 4; ++i) lines.push_back(&AddLine(body, 20));
  const int32_t height = LayOut(500);
  EXPECT_EQ(left.FlowHeight, 0) << "floats take no room in the flow";
  EXPECT_EQ(right.ContentX, 400);
  EXPECT_EQ(lines[0]->SectionY, 0);
  EXPECT_EQ(lines[0]->LeftEdge, 100);
  EXPECT_EQ(lines[0]->RightEdge, 400);
  EXPECT_EQ(lines[1]->RightEdge, 400);
  EXPECT_EQ(lines[2]->LeftEdge, 100);
  EXPECT_EQ(lines[2]->RightEdge, 500) << "below the right float";
  EXPECT_EQ(lines[3]->LeftEdge, 0) << "below the left float";
  // Four lines of 20 and nothing for the floats, both of which end above the last line.
  EXPECT_EQ(height, 80);
}

// Clearing the right side goes down to 30, which is still beside the left float.
TEST_F(BlockLayout, ClearMovesBelowTheFloatsOfItsSide) {
  struct Case {
    const char* clear;
    int32_t y;
  };
  for (const Case& c : {Case{"left", 50}, Case{"right", 30}, Case{"both", 50}, Case{"none", 0}}) {
    SCOPED_TRACE(c.clear);
    doc.Clear();
    BodyBlock& body = Body();
    AddBlock(body, "div", {{"float", "left"}, {"width", "100px"}, {"height", "50px"}});
    AddBlock(body, "div", {{"float", "right"}, {"width", "100px"}, {"height", "30px"}});
    Block& cleared = AddBlock(body, "p", {{"clear", c.clear}});
    StubLine& line = AddLine(cleared, 10);
    LayOut();
    EXPECT_EQ(line.SectionY, c.y);
    // Only from 50 downwards is the left float passed; at 0 and 30 the line still starts at its
    // right edge, 100.
    EXPECT_EQ(line.LeftEdge, c.y >= 50 ? 0 : 100);
  }
}

// Of 300 pixels, 200 + 80 fit side by side, leaving 20. The float of 150 would not fit under the
// second one either, where 100 are free, so it has to pass the first.
TEST_F(BlockLayout, FloatTooWideForTheRestMovesBelowEarlierLeftFloats) {
  BodyBlock& body = Body();
  AddBlock(body, "div", {{"float", "left"}, {"width", "200px"}, {"height", "50px"}});
  Block& beside = AddBlock(body, "div", {{"float", "left"}, {"width", "80px"}, {"height", "20px"}});
  Block& below = AddBlock(body, "div", {{"float", "left"}, {"width", "150px"}, {"height", "20px"}});
  LayOut(300);
  EXPECT_EQ(beside.InnerLeft, 200);
  EXPECT_EQ(beside.PaintTop, 0);
  EXPECT_EQ(below.InnerLeft, 0);
  // One pixel below the end of the float that is 50 high, unlike clear, which lands exactly on the
  // float's bottom.
  EXPECT_EQ(below.PaintTop, 51);
}

// With its margins the float takes 110 by 50. The second line starts at 45, below the visible box
// that ends at 40 but above the margin's end at 50, so it is still pushed to 110.
TEST_F(BlockLayout, FloatMarginsKeepTextAway) {
  BodyBlock& body = Body();
  AddBlock(body, "div",
           {{"float", "left"}, {"width", "100px"}, {"height", "40px"}, {"margin-right", "10px"},
            {"margin-bottom", "10px"}});
  StubLine& beside = AddLine(body, 45);
  StubLine& below = AddLine(body, 10);
  LayOut();
  EXPECT_EQ(beside.LeftEdge, 110);
  EXPECT_EQ(below.SectionY, 45);
  EXPECT_EQ(below.LeftEdge, 110) << "the bottom margin of the float still holds text off";
}

// The line above puts the frame at 30, and its border puts the content at 35. The absolute box
// counts its left and top from inside that border.
TEST_F(BlockLayout, AbsoluteBlocksTakeNoRoomAndSitInTheirPositionedAncestor) {
  BodyBlock& body = Body();
  AddLine(body, 30);
  Block& frame = AddBlock(body, "div",
                          {{"position", "relative"}, {"border", "5px solid"}, {"margin-left", "20px"},
                           {"height", "100px"}});
  Block& box = AddBlock(frame, "div",
                        {{"position", "absolute"}, {"left", "30px"}, {"top", "20px"}, {"width", "50px"},
                         {"height", "40px"}, {"background-color", "#00a000"}});
  StubLine& after = AddLine(frame, 10);
  LayOut();
  EXPECT_EQ(box.FlowHeight, 0);
  EXPECT_EQ(after.SectionY, 35) << "the absolute box left the flow untouched";
  const auto fills = FilledWith(ReadShapes(DrawPage(0, 500, 400, false)), kGreen);
  ASSERT_EQ(fills.size(), 1u);
  // The fill is therefore 55, 55 to 105, 95 in page coordinates.
  EXPECT_EQ(fills[0].bounds, (Rect{20 + 5 + 30, 30 + 5 + 20, 20 + 5 + 30 + 50, 30 + 5 + 20 + 40}));
}

// The next line stands at 20, right after the block's original place, though the block is painted
// from 15 to 35.
TEST_F(BlockLayout, RelativeOffsetsMoveTheDrawingButNotTheFlow) {
  BodyBlock& body = Body();
  Block& moved = AddBlock(body, "div",
                          {{"position", "relative"}, {"left", "10px"}, {"top", "15px"}, {"height", "20px"},
                           {"background-color", "#c80000"}});
  StubLine& after = AddLine(body, 10);
  LayOut();
  EXPECT_EQ(after.SectionY, 20);
  const auto fills = FilledWith(ReadShapes(DrawPage(0, 500, 400, false)), kRed);
  ASSERT_EQ(fills.size(), 1u);
  // The full 500 pixels of width are kept and shifted, so the fill ends at 510.
  EXPECT_EQ(fills[0].bounds, (Rect{10, 15, 510, 35}));
  // The extent runs from the block's place in the flow, 0, to the bottom of the moved drawing, 35.
  EXPECT_EQ(moved.DrawExtent(), std::make_pair(0, 35));
}

// The document's widest reaches the right end of its widest line wherever the line's box
// stands: inside a left margin, in a relative box, moved by a relative offset.
TEST_F(BlockLayout, WidestCountsFromTheDocumentsLeft) {
  struct Case {
    const char* name;
    Decls outer;
    Decls inner;
    int32_t widest;
  };
  // The line is 800 wide in a layout of 500, so the line and not the window decides the result.
  // Each sum starts with the offset of the line's left end: margin, relative offset or padding.
  const Case cases[] = {
      {"static in a margin", {{"margin-left", "250px"}}, {}, 250 + 800},
      {"relative in a margin", {{"margin-left", "250px"}}, {{"position", "relative"}}, 250 + 800},
      {"relative, moved", {{"margin-left", "250px"}}, {{"position", "relative"}, {"left", "30px"}}, 250 + 30 + 800},
      {"relative with padding", {}, {{"position", "relative"}, {"padding-left", "15px"}}, 15 + 800},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    doc.Clear();
    BodyBlock& body = Body();
    Block& outer = AddBlock(body, "div", c.outer);
    Block& inner = AddBlock(*outer.ContentList, "div", c.inner);
    AddLine(inner, 10).Width = 800;
    int32_t widest = 0;
    int32_t position = 0;
    // Calls the document directly because the widest comes back through a reference argument.
    doc.LayOut(screen, 0, 500, 0, 0, widest, position);
    EXPECT_EQ(widest, c.widest);
  }
}

// A hidden block keeps its 20 pixels but paints neither its background nor its line; with display
// none the block takes no height, so the last line stands at 20.
TEST_F(BlockLayout, HiddenBlocksKeepTheirSpaceAndDisplayNoneTakesNone) {
  BodyBlock& body = Body();
  Block& hidden = AddBlock(body, "div", {{"visibility", "hidden"}, {"background-color", "#c80000"}});
  AddLine(hidden, 20, kBlue);
  Block& gone = AddBlock(body, "div", {{"display", "none"}});
  AddLine(gone, 20, kBlue);
  StubLine& after = AddLine(body, 10);
  LayOut();
  EXPECT_EQ(hidden.FlowHeight, 20);
  EXPECT_EQ(gone.FlowHeight, 0);
  EXPECT_EQ(after.SectionY, 20);
  const auto shapes = ReadShapes(DrawPage(0, 500, 400, false));
  EXPECT_TRUE(FilledWith(shapes, kRed).empty());
  EXPECT_TRUE(FilledWith(shapes, kBlue).empty());
  int32_t x = 0, y = 0;
  char16_t ch = 0;
  IDObject* object = nullptr;
  // Queries on a block without display must report that nothing was found: false, or -1 where a
  // position is expected.
  EXPECT_FALSE(CaretToPoint(gone, nullptr, 0, x, y));
  EXPECT_FALSE(CharAtPos(gone, 0, ch, object));
  EXPECT_EQ(FindText(gone, 0, u"x", false), -1);
  EXPECT_EQ(gone.SourceToDocPos(0, false), -1);
  // Starting at 1 shows that MeasureWidths really writes the zeros.
  int32_t mn = 1, mx = 1;
  gone.MeasureWidths(screen, mn, mx);
  EXPECT_EQ(mn, 0);
  EXPECT_EQ(mx, 0);
}

// The blocks are added in the order 2, none, -1, so a list that merely kept the source order would
// fail. The block without a z-index sorts between the negative and the positive one.
TEST_F(BlockLayout, StackingOrderDrawsNegativeFlowThenPositive) {
  BodyBlock& body = Body();
  Block& top = AddBlock(body, "div",
                        {{"position", "absolute"}, {"z-index", "2"}, {"width", "10px"}, {"height", "10px"},
                         {"background-color", "#c80000"}});
  Block& flow = AddBlock(body, "div", {{"height", "10px"}, {"background-color", "#00a000"}});
  Block& under = AddBlock(body, "div",
                          {{"position", "relative"}, {"z-index", "-1"}, {"height", "10px"},
                           {"background-color", "#0000c8"}});
  LayOut();
  const auto order = body.ZOrderList.Items();
  ASSERT_EQ(order.size(), 3u);
  EXPECT_EQ(order[0], &under);
  EXPECT_EQ(order[1], &flow);
  EXPECT_EQ(order[2], &top);
  std::vector<ColorRef> drawn;
  // The shapes come in the order they were drawn, so their brushes show the stacking as painted
  // and not just as listed.
  for (const auto& s : ReadShapes(DrawPage(0, 500, 400, false))) drawn.push_back(s.brush);
  EXPECT_EQ(drawn, (std::vector<ColorRef>{kBlue, kGreen, kRed}));
}

// Margin and border keep the fill 12 pixels from each side of the 200, giving 12 to 188. Its
// height is the content's 20 plus 3 of padding above and below.
TEST_F(BlockLayout, BackgroundFillsThePaddingBox) {
  BodyBlock& body = Body();
  AddBlock(body, "div",
           {{"margin", "10px"}, {"border", "2px solid"}, {"padding", "3px"}, {"height", "20px"},
            {"background-color", "#00a000"}});
  LayOut(200);
  const auto fills = FilledWith(ReadShapes(DrawPage(0, 200, 400, false)), kGreen);
  ASSERT_EQ(fills.size(), 1u);
  EXPECT_EQ(fills[0].bounds, (Rect{12, 12, 188, 12 + 3 + 20 + 3}));
}

// A picture that notes how the block asked it to draw.
class FakePicture : public BackgroundImage {
 public:
  explicit FakePicture(bool broken) : broken_(broken) {}
  // Gives a size even when broken, so a block has to ask IsBroken to notice.
  std::optional<Size> Prepare() override { return Size{16, 16}; }
  bool IsBroken() const override { return broken_; }
  void DrawTiled(Canvas&, const BackgroundTiling& tiling, const Rect& visible) override {
    ++draws;
    lastTiling = tiling;
    lastVisible = visible;
  }
  // A copy starts with no draws noted.
  std::unique_ptr<BackgroundImage> CloneFor(SectionList&) const override {
    return std::make_unique<FakePicture>(broken_);
  }
  int draws = 0;
  BackgroundTiling lastTiling;
  Rect lastVisible;

 private:
  bool broken_;
};

TEST_F(BlockLayout, BackgroundPicturesTileThePaddingBoxAndBrokenOnesAreDropped) {
  // Plain pointers for looking only; the blocks own the pictures. The broken one is dropped during
  // layout, so after that only made[0] may be read.
  std::vector<FakePicture*> made;
  doc.MakeBackgroundImage = [&](SectionList&, const std::string& url) {
    auto picture = std::make_unique<FakePicture>(url == "broken.gif");
    made.push_back(picture.get());
    return picture;
  };
  BodyBlock& body = Body();
  Block& tiled = AddBlock(body, "div",
                          {{"margin", "5px"}, {"padding", "5px"}, {"height", "100px"},
                           {"background-image", "url(tile.gif)"}, {"background-position", "center"},
                           {"background-repeat", "repeat-x"}});
  Block& broken = AddBlock(body, "div", {{"height", "10px"}, {"background-image", "url(broken.gif)"}});
  LayOut(300);
  ASSERT_EQ(made.size(), 2u);
  EXPECT_TRUE(tiled.BgNeedsBuild);
  EXPECT_EQ(broken.BgImage, nullptr);
  DrawPage(0, 300, 60, false);
  const FakePicture& picture = *made[0];
  // One call covers the whole box: the block passes on the tiling, and repeating is left to the
  // picture.
  EXPECT_EQ(picture.draws, 1);
  // The box is 5 + 100 + 5 = 110 high, from 5 to 115, but the page shows only 60 pixels of it.
  EXPECT_EQ(picture.lastTiling.box, (Rect{5, 5, 295, 115}));
  EXPECT_EQ(picture.lastVisible, (Rect{5, 5, 295, 60})) << "only the part on the page";
  EXPECT_TRUE(picture.lastTiling.repeatX);
  EXPECT_FALSE(picture.lastTiling.repeatY);
  // Centred means half of the height left over: (110 - 16) / 2 = 47, so the tile starts at 52.
  EXPECT_EQ(picture.lastTiling.origin.y, 5 + (110 - 16) / 2);
}

// The first box adds up to 10 + 10 + 2 + 80 = 102. A given width replaces the content's 80, so
// minimum and maximum are both 200.
TEST_F(BlockLayout, MeasuredWidthsAddTheBoxAroundTheContent) {
  BodyBlock& body = Body();
  Block& box = AddBlock(body, "div", {{"margin-left", "10px"}, {"padding", "5px"}, {"border", "1px solid"}});
  AddLine(box, 10).Width = 80;
  Block& fixed = AddBlock(body, "div", {{"width", "200px"}});
  AddLine(fixed, 10).Width = 80;
  Block& absolute = AddBlock(body, "div", {{"position", "absolute"}});
  AddLine(absolute, 10).Width = 300;
  int32_t mn = 0, mx = 0;
  box.MeasureWidths(screen, mn, mx);
  EXPECT_EQ(mn, 10 + 2 * 5 + 2 * 1 + 80);
  EXPECT_EQ(mx, mn);
  fixed.MeasureWidths(screen, mn, mx);
  EXPECT_EQ(mn, 200);
  EXPECT_EQ(mx, 200);
  body.MeasureWidths(screen, mn, mx);
  // The larger of 102 and 200; the line of 300 in the absolute box is left out.
  EXPECT_EQ(mx, 200) << "absolute boxes do not widen their container";
}

// A float without a width takes its content's, up to the width available: 120 stays 120, while 900
// is held to 500.
TEST_F(BlockLayout, ShrinkToFitFloatsTakeTheirContentWidth) {
  BodyBlock& body = Body();
  Block& narrow = AddBlock(body, "div", {{"float", "left"}});
  AddLine(narrow, 10).Width = 120;
  Block& wide = AddBlock(body, "div", {{"float", "right"}});
  AddLine(wide, 10).Width = 900;
  LayOut(500);
  EXPECT_EQ(narrow.ContentWidth, 120);
  EXPECT_EQ(wide.ContentWidth, 500);
}

// Blocks past kMaxBlockDepth are flattened: they still accept children, but the content ends up in
// the deepest real box. The test nests 10000 levels with one line each and expects every line in
// source order.
TEST_F(BlockLayout, NestingDeeperThanTheLimitKeepsAllContentInOrder) {
  constexpr int kLevels = 10000;
  BodyBlock& body = Body();
  CellBasic* parent = body.ContentList.get();
  std::vector<StubLine*> lines;
  Block* deepest = nullptr;
  for (int i = 0; i < kLevels; ++i) {
    Block& block = AddBlock(*parent, "div", {{"padding-left", "1px"}});
    lines.push_back(&AddLine(block, 10));
    // Keeps the last block that was not flattened, whose depth must be exactly the limit.
    if (!block.IsFlattened()) deepest = &block;
    parent = block.ContentList.get();
  }
  ASSERT_NE(deepest, nullptr);
  EXPECT_EQ(deepest->Depth, kMaxBlockDepth);
  const int32_t height = LayOut(2000);
  EXPECT_EQ(height, 10 * kLevels);
  // ASSERT stops at the first wrong line instead of reporting thousands of them.
  for (int i = 0; i < kLevels; ++i) ASSERT_EQ(lines[i]->SectionY, 10 * i) << i;
  // Content deeper than the limit sits in the deepest box, indented as far as it.
  EXPECT_EQ(lines.back()->LeftEdge, kMaxBlockDepth - 1);
  // The page starts 50 pixels above the document's end, so exactly the last five lines of 10 are
  // drawn.
  const auto shapes = ReadShapes(DrawPage(10 * (kLevels - 5), 2000, 100, true));
  EXPECT_EQ(shapes.size(), 5u);
  // Copying must cope with the same depth, and the copy must lay out to the same height.
  std::unique_ptr<SectionList> copy = doc.CreateCopy();
  int32_t widest = 0, position = 0;
  EXPECT_EQ(copy->LayOut(screen, 0, 2000, 0, 0, widest, position), height);
}

}  // namespace
}  // namespace folium
