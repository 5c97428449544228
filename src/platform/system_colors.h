#pragma once
// The desktop's user-interface colours. There is no desktop theme to ask, so these are the
// fixed colours of a light theme: white windows with black text, light grey buttons and
// menus, a blue selection. Style sheets name them ("ButtonFace") and colour values with the
// top bit set refer to them by number.
#include <array>

#include "platform/geometry.h"

namespace folium {

namespace system_colors_detail {
constexpr ColorRef Hex(uint32_t rrggbb) {
  return Rgb(static_cast<uint8_t>(rrggbb >> 16), static_cast<uint8_t>(rrggbb >> 8),
             static_cast<uint8_t>(rrggbb));
}
}  // namespace system_colors_detail

inline constexpr std::array<ColorRef, 31> kSystemColors = {
    system_colors_detail::Hex(0xC8C8C8),  //  0 scroll bar
    system_colors_detail::Hex(0x000000),  //  1 desktop background
    system_colors_detail::Hex(0x99B4D1),  //  2 active caption
    system_colors_detail::Hex(0xBFCDDB),  //  3 inactive caption
    system_colors_detail::Hex(0xF0F0F0),  //  4 menu
    system_colors_detail::Hex(0xFFFFFF),  //  5 window
    system_colors_detail::Hex(0x646464),  //  6 window frame
    system_colors_detail::Hex(0x000000),  //  7 menu text
    system_colors_detail::Hex(0x000000),  //  8 window text
    system_colors_detail::Hex(0x000000),  //  9 caption text
    system_colors_detail::Hex(0xB4B4B4),  // 10 active border
    system_colors_detail::Hex(0xF4F7FC),  // 11 inactive border
    system_colors_detail::Hex(0xABABAB),  // 12 application workspace
    system_colors_detail::Hex(0x0078D7),  // 13 highlight
    system_colors_detail::Hex(0xFFFFFF),  // 14 highlight text
    system_colors_detail::Hex(0xF0F0F0),  // 15 button face
    system_colors_detail::Hex(0xA0A0A0),  // 16 button shadow
    system_colors_detail::Hex(0x6D6D6D),  // 17 grey text
    system_colors_detail::Hex(0x000000),  // 18 button text
    system_colors_detail::Hex(0x000000),  // 19 inactive caption text
    system_colors_detail::Hex(0xFFFFFF),  // 20 button highlight
    system_colors_detail::Hex(0x696969),  // 21 3-D dark shadow
    system_colors_detail::Hex(0xE3E3E3),  // 22 3-D light
    system_colors_detail::Hex(0x000000),  // 23 tooltip text
    system_colors_detail::Hex(0xFFFFE1),  // 24 tooltip background
    system_colors_detail::Hex(0x000000),  // 25 (unused)
    system_colors_detail::Hex(0x0066CC),  // 26 hot-tracked item
    system_colors_detail::Hex(0xB9D1EA),  // 27 active caption gradient
    system_colors_detail::Hex(0xD7E4F2),  // 28 inactive caption gradient
    system_colors_detail::Hex(0x3399FF),  // 29 menu highlight
    system_colors_detail::Hex(0xF0F0F0),  // 30 menu bar
};

// Black for numbers outside the table.
constexpr ColorRef SystemColor(int n) {
  return n >= 0 && n < static_cast<int>(kSystemColors.size()) ? kSystemColors[n] : 0;
}

}  // namespace folium
