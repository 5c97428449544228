#pragma once
// A font as the style of an element describes it (before the platform makes it), and the
// four descriptions an anchor keeps for its link states.
#include <array>
#include <cstdint>
#include <string>

#include "platform/geometry.h"
#include "styles/prop_value.h"
#include "styles/style_markers.h"

namespace folium {

struct FontInfo {
  std::string Name;  // the face name
  double Size = 12;  // points
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  bool StrikeOut = false;
  ColorRef Color = 0;
  ColorRef BgColor = NoColor;
  uint8_t Charset = 1;  // the platform's default character set
  PropValue LetterSpacing;  // as the letter-spacing property holds it

  friend bool operator==(const FontInfo&, const FontInfo&) = default;
};

// [0] link, [1] visited, [2] link under the pointer, [3] visited under the pointer.
using FontInfoArray = std::array<FontInfo, 4>;
enum LinkFontState : uint8_t { lfLink = 0, lfVisited = 1, lfHover = 2, lfVisitedHover = 3 };

}  // namespace folium
