#pragma once
// The border and background of an inline element, and one box of it on one line.
#include <array>
#include <cstdint>

#include "layout/border_painter.h"
#include "platform/geometry.h"

namespace folium {

struct InlineBoxStyle {
  ColorRef Background = NoColor;
  std::array<int32_t, 4> Widths{};  // left, top, right, bottom
  BorderSides Sides;
};

struct BorderRec {
  int32_t Start = 0;  // positions relative to the section
  int32_t End = 0;
  bool OpenStart = false;  // the box began on an earlier line
  bool OpenEnd = false;    // and goes on to a later one
  Rect Box;                // document coordinates, found by the line's measuring draw
  InlineBoxStyle Style;
};

}  // namespace folium
