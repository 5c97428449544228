#pragma once
// Style lengths: numbers with units as style sheets and HTML attributes write them,
// converted to pixels of the reference screen.
#include <cstdint>
#include <string_view>

namespace folium {

struct DecodedSize {
  bool ok = false;        // false: the text does not start with a number
  double value = 0;
  std::string_view unit;  // trimmed, a view into the decoded text; empty for a bare number
};

// "12px" -> 12 "px"; " -1.5 em" -> -1.5 "em"; "2e3" -> 2000 "" (an exponent only counts
// when the whole text is the number, so "2em" and "3ex" keep their units). Parsing
// ignores the locale.
DecodedSize DecodeSize(std::string_view text);

// A length in pixels at the reference screen's resolution, rounded half to even.
// `base` is what a percentage refers to (and what a bare number multiplies when
// `relative` is set); em and ex units take the given sizes. Text that is no number, or a
// number with an unknown unit, gives `defaultValue` unchanged.
int32_t LengthToPixels(std::string_view text, bool relative, int32_t base, int32_t defaultValue,
                       int32_t exPixels, int32_t emPixels);

// Rounds half to even, clamped to a range that sums of a few lengths cannot overflow.
int32_t RoundPixels(double value);

}  // namespace folium
