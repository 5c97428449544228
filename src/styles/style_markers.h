#pragma once
// Marker values and small codes shared by the property sets and the layout. The markers
// live inside the integer range of property values, so they are chosen far away from any
// length or colour a document could plausibly give.
#include <cstdint>

#include "platform/geometry.h"

namespace folium {

// An integer property that nothing set (the margins, paddings, borders and sizes of a
// fresh element).
inline constexpr int32_t NotSetValue = -12345678;
// "auto" for margins, widths and offsets.
inline constexpr int32_t AutoValue = -12348765;
// The default vertical margin of paragraphs and lists: 14 pixels, collapsible at the
// edges of a container.
inline constexpr int32_t AutoParagraphValue = -12348766;
// No colour: transparent background, colour not given.
inline constexpr ColorRef NoColor = 0x1FFFFFFF;

enum AlignmentCode : uint8_t {
  acNone = 0,
  acTop = 1,
  acMiddle = 2,
  acBaseline = 3,
  acBottom = 4,
  acLeft = 5,
  acRight = 6,
  acJustify = 7,
  acSub = 8,
  acSuper = 9,
};

// Border style codes as the margin arrays of the layout store them.
enum BorderStyleType : uint8_t {
  bssNone = 0,
  bssSolid = 1,
  bssInset = 2,
  bssOutset = 3,
  bssGroove = 4,
  bssRidge = 5,
  bssDashed = 6,
  bssDotted = 7,
  bssDouble = 8,
};

// The display property as the layout reads it.
enum class Display : uint8_t { NotSet = 0, Block = 1, Inline = 2, InlineBlock = 3, ListItem = 4, RunIn = 5, None = 6 };

// The position property: static (nothing said), absolute or relative.
enum class Position : uint8_t { Static = 0, Absolute = 1, Relative = 2 };

enum class Visibility : uint8_t { Hidden = 1, Visible = 2 };

enum class TextTransform : uint8_t { None = 0, Uppercase = 1, Lowercase = 2 };

// The clear property: which floats a box moves below.
enum class ClearSide : uint8_t { None = 0, Left = 1, Right = 2, Both = 3 };

// list-style-type, numbered in the alphabetical order of the keywords; Blank also stands
// for a missing or unknown keyword.
enum class ListStyle : uint8_t {
  Blank = 0,
  Circle = 1,
  Decimal = 2,
  Disc = 3,
  LowerAlpha = 4,
  LowerRoman = 5,
  None = 6,
  Square = 7,
  UpperAlpha = 8,
  UpperRoman = 9,
};

}  // namespace folium
