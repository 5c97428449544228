#pragma once
// Measuring 16-bit text on the reference screen: widths, how many characters fit, and the
// per-character advances a text record carries. Advances are summed in design units and
// rounded once per run, so a run measures the same however it is asked about.
//
// A character is a UTF-16 unit, except that a surrogate pair is one character: its
// advance (and its extra spacing) goes on the first unit and the second gets 0.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/font.h"

namespace folium {

// Extra spacing for the next output: charExtra pixels after every character, and
// justification spreading breakExtra pixels over the first breakCount spaces of the run
// (breakExtra / breakCount each, the remainder one pixel at a time to the first ones; a
// negative breakExtra narrows them the same way). Spaces past breakCount get nothing.
struct TextSpacing {
  int32_t charExtra = 0;
  int32_t breakExtra = 0;
  int32_t breakCount = 0;
};

// Width in pixels of the whole text.
int32_t MeasureTextWidth(const Font& font, std::u16string_view text,
                         const TextSpacing& spacing = {});

struct TextFitResult {
  int32_t count = 0;  // UTF-16 units that fit; never ends inside a surrogate pair
  int32_t width = 0;  // width of those units
};

// The longest leading part of the text whose width does not exceed maxWidth.
TextFitResult FitText(const Font& font, std::u16string_view text, int32_t maxWidth,
                      const TextSpacing& spacing = {});

// One integer advance per UTF-16 unit (replacing out's contents); the advances add up to
// MeasureTextWidth of the same text exactly.
void TextAdvances(const Font& font, std::u16string_view text, const TextSpacing& spacing,
                  std::vector<int32_t>& out);

// The justification left for the rest of a line after `run` was drawn with `spacing`: a
// line drawn in several runs passes this on so that the line as a whole gets breakExtra
// pixels over its breakCount spaces.
TextSpacing RemainingSpacing(const TextSpacing& spacing, std::u16string_view run);

}  // namespace folium
