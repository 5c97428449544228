// Blocks and text sections together: the edges blocks and floats give the lines, and the
// page cuts that lines inside blocks ask for.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layout/layout_test_support.h"

namespace folium {
namespace {

using layout_test::LayoutFixture;
using layout_test::ReadShapes;
using layout_test::Shape;

using BlockText = LayoutFixture;

// The space after each word gives the text a place to wrap.
std::u16string Words(int count) {
  std::u16string text;
  for (int i = 0; i < count; ++i) text += u"word ";
  return text;
}

// Keeps only the text shapes, so borders and fills do not count as lines.
std::vector<Shape> Texts(const std::vector<Shape>& shapes) {
  std::vector<Shape> out;
  for (const Shape& s : shapes) {
    if (s.kind == Shape::Text) out.push_back(s);
  }
  return out;
}

TEST_F(BlockText, LinesStartInsideTheBoxAndBesideFloats) {
  BodyBlock& body = Body();
  Block& box = AddBlock(body, "div", {{"margin", "10px"}, {"border", "2px solid"}, {"padding", "3px"}});
  AddBlock(box, "div", {{"float", "left"}, {"width", "100px"}, {"height", "60px"}});
  Section& text = AddText(box, Words(120));
  LayOut(400);
  // Enough lines are needed for some to pass the float, which the flag below checks as well.
  ASSERT_GT(text.LineList.size(), 5u);
  const auto lines = Texts(ReadShapes(DrawPage(0, 400, 2000, false)));
  ASSERT_EQ(lines.size(), text.LineList.size());
  // Margin, border and padding are equal on all sides, so 15 is both the content's left and its
  // top; the float then ends at 75.
  const int32_t contentLeft = 10 + 2 + 3;
  const int32_t floatBottom = contentLeft + 60;
  bool below = false;
  for (const Shape& line : lines) {
    const Point at = line.points[0];
    // The drawn point is on the baseline, so the text height is taken off to get the line's top.
    // The first line's height serves for all, as the text has one font.
    const int32_t top = at.y - text.LineList.front().LineTextHeight;
    if (top < floatBottom) {
      EXPECT_EQ(at.x, contentLeft + 100) << "beside the float";
    } else {
      EXPECT_EQ(at.x, contentLeft) << "back at the content's left below the float";
      below = true;
    }
  }
  EXPECT_TRUE(below);
}

// Adding up the lines drawn on all pages catches a line that is lost as well as one drawn twice.
TEST_F(BlockText, LinesInsideBlocksAreNotCutByPages) {
  BodyBlock& body = Body({{"margin", "8px"}});
  for (int i = 0; i < 4; ++i) {
    Block& para = AddBlock(body, "p", {{"margin-bottom", "7px"}});
    AddText(para, Words(60));
  }
  const int32_t height = LayOut(300);
  const int32_t pageHeight = 100;
  const std::vector<int32_t> tops = PageTops(300, pageHeight, height);
  ASSERT_GT(tops.size(), 4u);
  size_t drawn = 0;
  size_t lines = 0;
  for (const auto& item : body.ContentList->Items) {
    // The casts hold because the body contains only the paragraphs added above, each with one
    // text.
    auto* para = static_cast<Block*>(item.get());
    lines += static_cast<Section*>(para->ContentList->Items[0].get())->LineList.size();
  }
  for (int32_t top : tops) {
    const auto texts = Texts(ReadShapes(DrawPage(top, 300, pageHeight, true)));
    // CutY counts from the document's top, while the shapes count from the page's, so the page's
    // top is taken off.
    const int32_t pageCut = cut.CutY - top;
    for (const Shape& t : texts) {
      EXPECT_LE(t.points[0].y, pageCut) << "a line drawn below the page's cut";
      EXPECT_LT(t.points[0].y, pageHeight);
    }
    drawn += texts.size();
  }
  EXPECT_EQ(drawn, lines) << "every line on exactly one page";
}

}  // namespace
}  // namespace folium
