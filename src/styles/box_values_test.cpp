/*
 * Checks how stored style values turn into the numbers that layout works with. PrepareBoxValues
 * first reduces a Properties set to a BoxValues array whose entries may still be text, integers,
 * NotSetValue or unassigned. The pixel functions then resolve that array against a base size and
 * the em and ex sizes, which is the first point where percentages can be worked out. Block, inline
 * and table cell conversions treat a missing value differently, so each has expectations of its
 * own.
 */
#include "styles/box_values.h"

#include <gtest/gtest.h>

#include "styles/properties.h"
#include "styles/style_markers.h"

namespace folium {
namespace {

using P = PropIndex;

// With an ex of 8 and an em of 16 pixels, 2ex and 1em both come to 16, and 2em to 32.
constexpr int kEx = 8;
constexpr int kEm = 16;

// Border styles change form here: "dotted" becomes the integer bssDotted, a value that is already
// a code passes through, and NotSetValue and unassigned both come out unassigned. The margin stays
// the text "1em", because PrepareBoxValues is given no em size to resolve it with.
TEST(PrepareBoxValuesTest, SideStylesBecomeCodes) {
  Properties props;
  props[P::BorderTopStyle] = "dotted";
  props[P::BorderRightStyle] = static_cast<int32_t>(bssInset);
  // bottom stays NotSetValue, left is unassigned
  props[P::BorderLeftStyle] = PropValue();
  props[P::MarginTop] = "1em";
  props[P::BackgroundColor] = Rgb(1, 2, 3);
  const BoxValues v = PrepareBoxValues(props);
  EXPECT_EQ(v[P::BorderTopStyle], PropValue(static_cast<int32_t>(bssDotted)));
  EXPECT_EQ(v[P::BorderRightStyle], PropValue(static_cast<int32_t>(bssInset)));
  EXPECT_FALSE(v[P::BorderBottomStyle].IsAssigned());
  EXPECT_FALSE(v[P::BorderLeftStyle].IsAssigned());
  EXPECT_EQ(v[P::MarginTop], PropValue("1em"));
  EXPECT_EQ(v[P::BackgroundColor], PropValue(Rgb(1, 2, 3)));
  EXPECT_EQ(v[P::Width], PropValue(NotSetValue));
}

// A fresh element's box values: everything NotSetValue, colours unassigned.
BoxValues Fresh() { return PrepareBoxValues(Properties()); }

// A missing width, top or left comes back as AutoValue, while a missing height, left margin or top
// padding becomes 0.
TEST(BoxValuesToPixelsTest, FreshElementHasNoBoxAndAutoWidth) {
  MarginArray out;
  out[P::MarginTop] = 111;  // left alone
  // Starting from -1 shows that the count is set afresh: adding the one auto width to the old
  // value would give 0, not 1.
  int autoCount = -1;
  BoxValuesToPixels(Fresh(), 600, 400, out, autoCount, 4, kEx, kEm);
  EXPECT_EQ(out[P::MarginTop], 111);
  EXPECT_EQ(out[P::BackgroundColor], static_cast<int32_t>(NoColor));
  EXPECT_EQ(out[P::MarginLeft], 0);
  EXPECT_EQ(out[P::PaddingTop], 0);
  EXPECT_EQ(out[P::BorderTopWidth], 0);  // no border style, no border
  EXPECT_EQ(out[P::Width], AutoValue);
  EXPECT_EQ(out[P::Height], 0);
  EXPECT_EQ(out[P::Top], AutoValue);
  EXPECT_EQ(out[P::Left], AutoValue);
  EXPECT_EQ(autoCount, 1);
}

TEST(BoxValuesToPixelsTest, ResolvesEachKindOfEntry) {
  BoxValues v = Fresh();
  v[P::BackgroundColor] = Rgb(10, 20, 30);
  v[P::MarginRight] = "auto";
  v[P::MarginLeft] = "10%";
  v[P::PaddingTop] = "1em";
  v[P::PaddingRight] = 5;
  v[P::PaddingBottom] = "2ex";
  v[P::PaddingLeft] = "12pt";
  v[P::BorderTopStyle] = static_cast<int32_t>(bssSolid);
  v[P::BorderRightStyle] = static_cast<int32_t>(bssSolid);
  v[P::BorderBottomStyle] = static_cast<int32_t>(bssSolid);
  v[P::BorderLeftStyle] = static_cast<int32_t>(bssNone);
  v[P::BorderTopWidth] = "thin";
  v[P::BorderRightWidth] = "thick";
  // bottom: style but no width -> default; left: width but style none -> 0
  v[P::BorderLeftWidth] = "9px";
  v[P::BorderTopColor] = Rgb(1, 1, 1);
  v[P::Width] = "50%";
  v[P::Height] = "100px";
  v[P::Top] = "10%";
  v[P::Right] = "1in";
  MarginArray out;
  int autoCount = 0;
  // Horizontal percentages refer to 600, so 10% gives 60 and 50% gives 300. The default border
  // width is 3 here and 4 in the other tests, so the bottom border's 3 must come from this
  // argument. At 96 pixels to the inch, 12pt gives 16 and 1in gives 96.
  BoxValuesToPixels(v, 600, 400, out, autoCount, 3, kEx, kEm);
  EXPECT_EQ(out[P::BackgroundColor], static_cast<int32_t>(Rgb(10, 20, 30)));
  EXPECT_EQ(out[P::MarginRight], AutoValue);
  EXPECT_EQ(out[P::MarginLeft], 60);
  EXPECT_EQ(out[P::PaddingTop], 16);
  EXPECT_EQ(out[P::PaddingRight], 5);
  EXPECT_EQ(out[P::PaddingBottom], 16);
  EXPECT_EQ(out[P::PaddingLeft], 16);
  EXPECT_EQ(out[P::BorderTopWidth], 2);
  EXPECT_EQ(out[P::BorderRightWidth], 6);
  EXPECT_EQ(out[P::BorderBottomWidth], 3);
  EXPECT_EQ(out[P::BorderLeftWidth], 0);
  EXPECT_EQ(out[P::BorderTopColor], static_cast<int32_t>(Rgb(1, 1, 1)));
  EXPECT_EQ(out[P::BorderRightColor], 0);
  EXPECT_EQ(out[P::BorderTopStyle], bssSolid);
  EXPECT_EQ(out[P::BorderLeftStyle], bssNone);
  EXPECT_EQ(out[P::Width], 300);
  EXPECT_EQ(out[P::Height], 100);
  EXPECT_EQ(out[P::Top], 40);  // percentages of top refer to the height
  EXPECT_EQ(out[P::Right], 96);
  EXPECT_EQ(out[P::Bottom], AutoValue);
  EXPECT_EQ(autoCount, 1);  // margin-right only
}

TEST(BoxValuesToPixelsTest, PercentHeightLosesPaddingsAndBorders) {
  BoxValues v = Fresh();
  v[P::Height] = "50%";
  v[P::PaddingTop] = "5px";
  v[P::PaddingBottom] = "7px";
  v[P::BorderTopStyle] = static_cast<int32_t>(bssSolid);
  v[P::BorderBottomStyle] = static_cast<int32_t>(bssSolid);
  v[P::BorderTopWidth] = "2px";
  MarginArray out;
  int autoCount = 0;
  BoxValuesToPixels(v, 600, 400, out, autoCount, 4, kEx, kEm);
  // Half of 400 is 200. The paddings take 5 and 7, the top border 2, and the bottom border, which
  // has a style but no width, takes the default 4, leaving 182.
  EXPECT_EQ(out[P::Height], 200 - 5 - 7 - 2 - 4);
  // A pixel height keeps everything.
  v[P::Height] = "200px";
  BoxValuesToPixels(v, 600, 400, out, autoCount, 4, kEx, kEm);
  EXPECT_EQ(out[P::Height], 200);
}

// Both side margins and the width add to the count, so it can reach 3.
TEST(BoxValuesToPixelsTest, AutoMarginsAndWidthAreCounted) {
  BoxValues v = Fresh();
  v[P::MarginLeft] = "auto";
  v[P::MarginRight] = "auto";
  v[P::Width] = "auto";
  MarginArray out;
  int autoCount = 0;
  BoxValuesToPixels(v, 600, 400, out, autoCount, 4, kEx, kEm);
  EXPECT_EQ(autoCount, 3);
  EXPECT_EQ(out[P::Width], AutoValue);
}

// The flags are raised only for AutoParagraphValue, which also gives 14 pixels. A percentage
// refers to the 400 passed in, and NotSetValue, an unassigned value and unreadable text all give
// 0.
TEST(VerticalMarginsToPixelsTest, DefaultParagraphMarginsAreFlagged) {
  const struct {
    PropValue top;
    PropValue bottom;
    VerticalMargins expected;
  } cases[] = {
      {PropValue(AutoParagraphValue), PropValue(AutoParagraphValue), {14, 14, true, true}},
      {PropValue("10%"), PropValue(7), {40, 7, false, false}},
      {PropValue(NotSetValue), PropValue("1em"), {0, 16, false, false}},
      {PropValue(), PropValue("junk"), {0, 0, false, false}},
  };
  for (const auto& c : cases) {
    BoxValues v = Fresh();
    v[P::MarginTop] = c.top;
    v[P::MarginBottom] = c.bottom;
    const VerticalMargins m = VerticalMarginsToPixels(v, 400, kEx, kEm);
    EXPECT_EQ(m.top, c.expected.top);
    EXPECT_EQ(m.bottom, c.expected.bottom);
    EXPECT_EQ(m.topAuto, c.expected.topAuto);
    EXPECT_EQ(m.bottomAuto, c.expected.bottomAuto);
  }
}

TEST(InlineBoxValuesToPixelsTest, MarginsBordersAndSizes) {
  BoxValues v = Fresh();
  v[P::MarginLeft] = "10%";
  v[P::MarginTop] = 3;
  v[P::BorderTopStyle] = static_cast<int32_t>(bssSolid);
  v[P::BorderRightStyle] = static_cast<int32_t>(bssSolid);
  v[P::BorderRightWidth] = "medium";
  v[P::Width] = "auto";
  v[P::Height] = "50%";
  MarginArray out;
  out[P::PaddingTop] = 77;
  // One base of 200 serves both directions: margin-left becomes 20 and height 100. An unset margin
  // stays NotSetValue here instead of becoming 0, and the 77 shows that the padding entries are
  // not written.
  InlineBoxValuesToPixels(v, 200, out, kEx, kEm);
  EXPECT_EQ(out[P::MarginLeft], 20);
  EXPECT_EQ(out[P::MarginTop], 3);
  EXPECT_EQ(out[P::MarginRight], NotSetValue);
  EXPECT_EQ(out[P::BorderTopWidth], 4);  // style without width
  EXPECT_EQ(out[P::BorderRightWidth], 4);
  EXPECT_EQ(out[P::BorderBottomWidth], 0);
  EXPECT_EQ(out[P::Width], AutoValue);
  EXPECT_EQ(out[P::Height], 100);  // against the width
  EXPECT_EQ(out[P::PaddingTop], 77);
}

// The sign carries the unit, because no base is passed in: 5px returns 5, while 10% returns -10
// for the caller to resolve. The order is top, right, bottom, left, and the unset left padding
// returns -1.
TEST(CellPaddingToPixelsTest, PercentagesComeBackNegative) {
  BoxValues v = Fresh();
  v[P::PaddingTop] = "5px";
  v[P::PaddingRight] = "10%";
  v[P::PaddingBottom] = 3;
  const std::array<int32_t, 4> p = CellPaddingToPixels(v, kEx, kEm);
  EXPECT_EQ(p[0], 5);
  EXPECT_EQ(p[1], -10);
  EXPECT_EQ(p[2], 3);
  EXPECT_EQ(p[3], -1);
}

// The 9 is the default, returned for NotSetValue and for an unassigned value alike; the last case
// alone needs a real base, 50% of 300.
TEST(LengthOrIntTest, TextsIntegersAndMarkers) {
  EXPECT_EQ(LengthOrInt(PropValue("2em"), false, 0, 9, kEx, kEm), 32);
  EXPECT_EQ(LengthOrInt(PropValue(12), false, 0, 9, kEx, kEm), 12);
  EXPECT_EQ(LengthOrInt(PropValue(NotSetValue), false, 0, 9, kEx, kEm), 9);
  EXPECT_EQ(LengthOrInt(PropValue(), false, 0, 9, kEx, kEm), 9);
  EXPECT_EQ(LengthOrInt(PropValue("50%"), false, 300, 9, kEx, kEm), 150);
}

}  // namespace
}  // namespace folium
