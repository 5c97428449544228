#pragma once
// Style lengths: numbers with units as style sheets and HTML attributes write them,
// converted to pixels of the reference screen.
#include <cstdint>
#include <functional>
#include <optional>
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

// What lengths relative to the document rather than to the element refer to: the root
// font size in pixels (rem) and the page box in pixels (vw, vh, vmin, vmax). One
// conversion sets it before its document is read; each thread has its own.
struct DocumentLengthBasis {
  double RemPixels = 16;
  double PageWidth = 794;    // A4 at 96 pixels per inch
  double PageHeight = 1123;
};
void SetDocumentLengthBasis(const DocumentLengthBasis& basis);
const DocumentLengthBasis& CurrentDocumentLengthBasis();

// The pixels of a unit that does not depend on the element (px, pt, in, cm, mm, pc, rem,
// vw, vh, vmin, vmax), per unit; none for other units.
std::optional<double> AbsoluteUnitPixels(std::string_view unit);

// Evaluates calc(...) over lengths, percentages and numbers. `leaf` converts one length
// or percentage to the result's unit; bare numbers only multiply and divide. None when
// the text is not a calc() the evaluator reads, or adds a length to a number.
std::optional<double> EvaluateCalc(std::string_view text,
                                   const std::function<std::optional<double>(std::string_view)>& leaf);

// Rounds half to even, clamped to a range that sums of a few lengths cannot overflow.
int32_t RoundPixels(double value);

}  // namespace folium
