/*
 * Checks the shading arithmetic directly and the border drawing through a whole layout. DrawBorder
 * lays out one bordered block, draws the page and reads its shapes back, so the tests compare
 * polygons, points and pens, not pixels. Shapes come in drawing order: gaps, then filled sides
 * left, top, right, bottom, then stroked lines, and several tests index into that order. A side
 * has its outer band before its inner one.
 */
#include "layout/border_painter.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "layout/layout_test_support.h"

namespace folium {
namespace {

using layout_test::LayoutFixture;
using layout_test::ReadShapes;
using layout_test::Shape;

constexpr ColorRef kRed = Rgb(200, 0, 0);

TEST(BorderColors, ShadesRoundHalvesToEvenAndStayInRange) {
  EXPECT_EQ(DarkenColor(Rgb(200, 10, 2)), Rgb(150, 8, 2));  // 7.5 -> 8, 1.5 -> 2
  EXPECT_EQ(DarkenColor(Rgb(6, 14, 0)), Rgb(4, 10, 0));     // 4.5 -> 4, 10.5 -> 10
  // 250 * 1.15 is 287.5 and stops at 255.
  EXPECT_EQ(LightenColor(Rgb(200, 100, 250)), Rgb(230, 115, 255));
  EXPECT_EQ(LightenColor(Rgb(10, 0, 0)), Rgb(12, 0, 0));  // 11.5 -> 12
  EXPECT_EQ(LightenColor(0), 0u) << "black stays black";
}

class BorderDrawing : public LayoutFixture {
 protected:
  // Draws one block 100 x 50 (border box) at the page's top left with a border of `style`
  // and answers what the page shows.
  std::vector<Shape> DrawBorder(const std::string& style, const char* width = "4px") {
    // Tests call this in a loop, so each call starts from an empty document.
    doc.Clear();
    BodyBlock& body = Body();
    // 92 + 4 + 4 and 42 + 4 + 4 make the 100 x 50 border box; with 6px borders it is 104 x 54.
    AddBlock(body, "div",
             {{"width", "92px"}, {"height", "42px"}, {"border-width", width}, {"border-style", style},
              {"border-color", "#c80000"}});
    LayOut(300);
    return ReadShapes(DrawPage(0, 300, 200, false));
  }
};

// The side a polygon lies on, from where its points are.
char SideOf(const Shape& s) {
  // Left and right polygons are narrow across, top and bottom ones span the width, so the
  // horizontal extent is tested first. 12 and 88 leave room for inner bands in a box about 100
  // wide; bottom is what is left over.
  if (s.bounds.right <= 12) return 'L';
  if (s.bounds.left >= 88) return 'R';
  if (s.bounds.bottom <= 12) return 'T';
  return 'B';
}

TEST_F(BorderDrawing, FilledStylesShadeEachSide) {
  const ColorRef dark = DarkenColor(kRed);
  const ColorRef light = LightenColor(kRed);
  struct Case {
    const char* style;
    // The colours of each side's bands from outside in, by side.
    std::map<char, std::vector<ColorRef>> bands;
  };
  const Case cases[] = {
      {"solid", {{'L', {kRed}}, {'T', {kRed}}, {'R', {kRed}}, {'B', {kRed}}}},
      {"inset", {{'L', {dark}}, {'T', {dark}}, {'R', {light}}, {'B', {light}}}},
      {"outset", {{'L', {light}}, {'T', {light}}, {'R', {dark}}, {'B', {dark}}}},
      {"groove", {{'L', {dark, light}}, {'T', {dark, light}}, {'R', {light, dark}}, {'B', {light, dark}}}},
      {"ridge", {{'L', {light, dark}}, {'T', {light, dark}}, {'R', {dark, light}}, {'B', {dark, light}}}},
      {"double", {{'L', {kRed, kRed}}, {'T', {kRed, kRed}}, {'R', {kRed, kRed}}, {'B', {kRed, kRed}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    std::map<char, std::vector<ColorRef>> seen;
    // Sides are collected by letter and bands within a side by drawing order, so the test fixes
    // the order of bands but not of sides.
    for (const Shape& s : DrawBorder(c.style)) {
      ASSERT_EQ(s.kind, Shape::Polygon);
      seen[SideOf(s)].push_back(s.brush);
    }
    EXPECT_EQ(seen, c.bands);
  }
}

TEST_F(BorderDrawing, SolidSidesMeetInMitredCorners) {
  const auto shapes = DrawBorder("solid");
  ASSERT_EQ(shapes.size(), 4u);
  // Left side: outer corners at the border box, inner corners at the padding box.
  EXPECT_EQ(shapes[0].points, (std::vector<Point>{{0, 0}, {4, 4}, {4, 46}, {0, 50}}));
  EXPECT_EQ(shapes[1].points, (std::vector<Point>{{0, 0}, {100, 0}, {96, 4}, {4, 4}}));
}

TEST_F(BorderDrawing, DoubleSidesLeaveTheMiddleThird) {
  struct Case {
    const char* width;
    int32_t band;
  };
  // The gap takes what rounding leaves: at 5px the left bands cover 0 to 2 and 3 to 5.
  for (const Case& c : {Case{"6px", 2}, Case{"5px", 2}, Case{"4px", 1}}) {
    SCOPED_TRACE(c.width);
    const auto shapes = DrawBorder("double", c.width);
    ASSERT_EQ(shapes.size(), 8u);
    // The left side's outer band, then its inner band.
    EXPECT_EQ(shapes[0].bounds.left, 0);
    EXPECT_EQ(shapes[0].bounds.right, c.band);
    const int32_t w = std::stoi(c.width);
    EXPECT_EQ(shapes[1].bounds.left, w - c.band);
    EXPECT_EQ(shapes[1].bounds.right, w);
  }
}

TEST_F(BorderDrawing, DashedAndDottedSidesAreOneClosedLineAlongTheMiddle) {
  struct Case {
    const char* style;
    uint32_t penStyle;
  };
  for (const Case& c : {Case{"dashed", kPsDash}, Case{"dotted", kPsDot}}) {
    SCOPED_TRACE(c.style);
    const auto shapes = DrawBorder(c.style);
    // No background is given, so no gap fill joins the single path.
    ASSERT_EQ(shapes.size(), 1u);
    const Shape& line = shapes[0];
    EXPECT_EQ(line.kind, Shape::StrokedPath);
    EXPECT_EQ(line.pen, kRed);
    // The low four bits hold the pen style; end caps and joins are kept in higher ones.
    EXPECT_EQ(line.penStyle & 0xF, c.penStyle);
    EXPECT_EQ(line.penWidth, 4);
    // The line runs halfway across the 4px side, 2 in from each edge, starting at the bottom left
    // and going clockwise.
    EXPECT_EQ(line.points, (std::vector<Point>{{2, 48}, {2, 2}, {98, 2}, {98, 48}, {2, 48}}));
  }
}

TEST_F(BorderDrawing, SidesOfDifferentLooksAreDrawnEachTheirWay) {
  doc.Clear();
  BodyBlock& body = Body();
  // The left side has style none and so no width: its gap strip is empty, leaving three strips,
  // which with the padding box make four background shapes. The bottom side has no colour of its
  // own and takes the text's.
  AddBlock(body, "div",
           {{"width", "92px"}, {"height", "42px"}, {"border-width", "4px"}, {"border-style", "solid"},
            {"border-left-style", "none"}, {"border-top-style", "dashed"}, {"border-right-color", "#0000c8"},
            {"background-color", "#00a000"}, {"color", "#c80000"}});
  LayOut(300);
  const auto shapes = ReadShapes(DrawPage(0, 300, 200, false));
  std::vector<std::string> seen;
  for (const Shape& s : shapes) {
    if (s.kind == Shape::StrokedPath) {
      seen.push_back("line " + std::to_string(s.points.size()));
    } else if (s.brush == Rgb(0, 160, 0)) {
      seen.push_back("background");
    } else {
      seen.push_back(std::string("side ") + SideOf(s) + (s.brush == kRed ? " text colour" : " own colour"));
    }
  }
  // The padding box, then the gaps behind the dashes, then the sides.
  EXPECT_EQ(seen, (std::vector<std::string>{"background", "background", "background", "background",
                                            "side R own colour", "side B text colour", "line 2"}));
}

}  // namespace
}  // namespace folium
