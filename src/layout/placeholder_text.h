#pragma once
// The small text of boxes that stand in for what is not shown (a missing picture's
// alternative text, a panel without its host): Arial at 8 points, wrapped at spaces.
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/geometry.h"

namespace folium {

class Canvas;
class Font;

std::shared_ptr<const Font> PlaceholderFont();

// The size of the text in the placeholder font, each line break starting a line, with a
// line break after the text, as the box around it is measured.
Size MeasurePlaceholderText(Canvas& canvas, std::u16string_view text);

// The text wrapped at spaces into `area`, from its top left corner, clipped to it; a
// word wider than the area is cut by its edge.
void DrawPlaceholderText(Canvas& canvas, const Rect& area, std::u16string_view text, ColorRef color);

}  // namespace folium
