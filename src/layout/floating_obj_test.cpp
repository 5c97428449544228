/*
 * Runs a table of style declarations through ApplyProperties on a bare floating object and
 * compares the resulting spaces, sizes, alignment, float side and border flag with each row.
 */
#include "layout/floating_obj.h"

#include <gtest/gtest.h>

#include "layout/layout_test_support.h"

namespace folium {
namespace {

using FloatingObjProps = layout_test::LayoutFixture;

class Picture : public FloatingObj {};

TEST_F(FloatingObjProps, StylesSetAlignmentSpacesAndSizes) {
  struct Case {
    const char* name;
    layout_test::Decls decls;
    bool hspaceGiven;
    int32_t left, top;
    int32_t width, height;
    bool percentWidth;
    AlignmentCode align, floating;
    bool noBorder;
  };
  const Case cases[] = {
      {"float gets spaces", {{"float", "left"}}, false, 3, 0, -1, -1, false, acBottom, acLeft, false},
      {"HSPACE kept", {{"float", "right"}}, true, 7, 0, -1, -1, false, acBottom, acRight, false},
      {"margins replace", {{"float", "left"}, {"margin", "5px"}}, false, 5, 5, -1, -1, false, acBottom, acLeft,
       false},
      {"borders add", {{"margin-left", "4px"}, {"border", "2px solid"}}, false, 6, 2, -1, -1, false, acBottom,
       acNone, true},
      {"sizes", {{"width", "50%"}, {"height", "40px"}, {"vertical-align", "middle"}}, false, 7, 0, 50, 40, true,
       acMiddle, acNone, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Picture p;
    // Both side spaces start at 7, so a row that still expects 7 shows the style left them alone.
    // A float without HSPACE drops to 3, and a 4px margin plus a 2px border gives 6.
    p.SpaceLeft = p.SpaceRight = 7;
    p.HSpaceGiven = c.hspaceGiven;
    Properties& props = Open("img", "", "", Style(c.decls));
    p.ApplyProperties(props);
    // All rows share one style stack, so the element is taken off again before the next row opens
    // its own.
    stack.PopElement("img");
    EXPECT_EQ(p.SpaceLeft, c.left);
    EXPECT_EQ(p.SpaceTop, c.top);
    EXPECT_EQ(p.SpecWidth, c.width);
    EXPECT_EQ(p.SpecHeight, c.height);
    EXPECT_EQ(p.PercentWidth, c.percentWidth);
    EXPECT_EQ(p.AlignKind, c.align);
    EXPECT_EQ(p.Floating, c.floating);
    EXPECT_EQ(p.NoBorder, c.noBorder);
  }
}

}  // namespace
}  // namespace folium
