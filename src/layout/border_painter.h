#pragma once
// Box borders: four sides with their own colour and style, drawn between an outer and an
// inner rectangle with mitred corners.
#include <array>
#include <cstdint>

#include "platform/geometry.h"
#include "styles/style_markers.h"

namespace folium {

class Canvas;

struct BorderSides {
  // In the order left, top, right, bottom.
  std::array<ColorRef, 4> colors{};
  std::array<BorderStyleType, 4> styles{};
  ColorRef background = NoColor;  // fills the gaps of dashed, dotted and double sides
};

// Draws the border between `outer` and `inner` (canvas coordinates).
void PaintBorderSides(Canvas& canvas, Rect outer, Rect inner, const BorderSides& sides);

// The shaded colours of inset, outset, groove and ridge sides. System colours are resolved
// first.
ColorRef DarkenColor(ColorRef color);
ColorRef LightenColor(ColorRef color);

}  // namespace folium
