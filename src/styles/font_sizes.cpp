/*
 * Turns font-size text into points and builds the step tables this relies on. A text is tried as
 * calc(), then as a number with a unit, then as a keyword; "smaller" and "larger" go on to
 * StepFontSize, and what matches nothing gives the scale's default size.
 */
#include "styles/font_sizes.h"

#include <algorithm>

#include "vocabulary/ascii_case.h"
#include "platform/geometry.h"
#include "styles/lengths.h"

namespace folium {

FontSizeScale::FontSizeScale(double defaultFontSize) : defaultSize_(defaultFontSize) {
  constexpr std::array<int, 8> kSteps = {0, 8, 10, 12, 14, 18, 24, 36};
  constexpr std::array<int, 8> kPreSteps = {0, 7, 8, 10, 12, 15, 20, 30};
  // Entry 0 stays zero and is not read, because the accessors clamp the step to 1..7.
  for (int i = 1; i <= 7; ++i) {
    table_[i] = defaultFontSize * kSteps[i] / 12;
    preTable_[i] = defaultFontSize * kPreSteps[i] / 12;
  }
}

// Finds the table entry b nearest to the size and scales the size by the ratio of the neighbouring
// entry to b. With D = 12, size 13 and step +1: the walk goes from 14 down to 12, the tie stays at
// 12, and the result is 13 * 14 / 12, about 15.17.
double StepFontSize(int step, double size, const FontSizeScale& scale) {
  auto table = [&](int i) { return scale.FontSizeTable(i); };
  // Find the table entry nearest to the size, walking out from the middle.
  int b = 4;
  double d = size - table(b);
  // Entries 1 and 7 end the walk, so a size beyond the table counts as nearest to its end.
  while (b != 1 && b != 7) {
    if (d < 0) {
      --b;
      d = size - table(b);
      if (d >= 0) {
        if (table(b + 1) - size < size - table(b)) ++b;
        break;
      }
    } else if (d > 0) {
      ++b;
      d = size - table(b);
      if (d <= 0) {
        if (size - table(b - 1) < table(b) - size) --b;
        break;
      }
    } else {
      break;
    }
  }
  int n = b + (step < 0 ? -1 : (step > 0 ? 1 : 0));
  // There is no entry past the end, so the last pair is used again: 8 steps down to 8 * 8 / 10 =
  // 6.4, and 36 steps up to 36 * 36 / 24 = 54.
  if (n < 1) {
    n = 1;
    b = 2;
  } else if (n > 7) {
    n = 7;
    b = 6;
  }
  // A zero step leaves the size alone, and a default size of 0 makes each entry 0, which must not
  // be divided by.
  if (n == b || table(b) == 0) return size;
  return size * table(n) / table(b);
}

double FontSizeFromText(std::string_view text, double parentSize, const FontSizeScale& scale) {
  using ascii::EqualsIgnoreCase;
  const double p = parentSize;
  constexpr double dpi = kScreenDpi;
  const std::function<std::optional<double>(std::string_view)> leaf =
      [&](std::string_view word) -> std::optional<double> {
    const DecodedSize s = DecodeSize(word);
    if (!s.ok || s.unit.empty()) return std::nullopt;
    // An unknown unit yields the scale's default size. Giving the inner call an impossible default
    // makes that case recognisable, so the calc() fails instead of adding in a wrong size.
    const double sentinel = -1e300;
    const double points = FontSizeFromText(word, p, FontSizeScale(sentinel));
    if (points == sentinel) return std::nullopt;
    return points;
  };
  if (std::optional<double> calc = EvaluateCalc(text, leaf)) return *calc;
  const DecodedSize size = DecodeSize(text);
  if (size.ok) {
    const double v = size.value;
    const std::string_view u = size.unit;
    if (u.empty()) return v * 72 / dpi;  // a bare number is pixels
    if (u == "%") return p * v * 0.01;
    if (EqualsIgnoreCase(u, "pt")) return v;
    if (EqualsIgnoreCase(u, "px")) return v * 72 / dpi;
    if (EqualsIgnoreCase(u, "em")) return p * v;
    if (EqualsIgnoreCase(u, "ex")) return p * v * 0.5;
    if (EqualsIgnoreCase(u, "in")) return v * 72;
    if (EqualsIgnoreCase(u, "cm")) return v * 72 * 0.3937007874015748;
    if (EqualsIgnoreCase(u, "mm")) return v * 72 * 0.03937007874015748;
    if (EqualsIgnoreCase(u, "pc")) return v * 12;
    if (EqualsIgnoreCase(u, "ch")) return p * v * 0.5;
    // Reached by rem and the viewport units, which come back in pixels: 1.5rem with a 16-pixel
    // root is 24 pixels, or 18 points at 96 dpi.
    if (auto unit = AbsoluteUnitPixels(u)) return v * *unit * 72 / dpi;
    return scale.DefaultFontSize();
  }
  std::string_view word = text;
  while (!word.empty() && (word.front() == ' ' || word.front() == '\t')) word.remove_prefix(1);
  while (!word.empty() && (word.back() == ' ' || word.back() == '\t')) word.remove_suffix(1);
  if (EqualsIgnoreCase(word, "smaller")) return StepFontSize(-1, p, scale);
  if (EqualsIgnoreCase(word, "larger")) return StepFontSize(+1, p, scale);
  constexpr std::array<std::string_view, 7> kKeywords = {"xx-small", "x-small", "small", "medium",
                                                         "large",    "x-large", "xx-large"};
  for (int i = 0; i < 7; ++i) {
    // Keyword i is table step i + 1, so "small" is step 3, the default size, and "medium" is step
    // 4, 14 points when the default is 12.
    if (EqualsIgnoreCase(word, kKeywords[i])) return scale.FontSizeTable(i + 1);
  }
  return scale.DefaultFontSize();
}

}  // namespace folium
