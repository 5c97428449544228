/*
 * Adds up glyph advances in design units and converts the sum to pixels. MeasureTextWidth converts
 * once at the end, while WalkCharacters does so after each character for FitText and TextAdvances.
 * Both loops must decode surrogates and add spacing alike, or advances would no longer add up to
 * the width. A Justifier counts the breaks it has served, so each call makes its own.
 */
#include "platform/text_measure.h"

#include <climits>
#include <cstdlib>

#include "platform/font_face.h"

namespace folium {

namespace {

constexpr char16_t kBreakChar = u' ';

int32_t Saturate(int64_t v) {
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(v);
}

// Half away from zero, as llround, for the non-negative sums measuring produces; the cast
// keeps it inline in the per-character loops.
int64_t RoundUnits(uint64_t units, double scale) {
  const double v = static_cast<double>(units) * scale;
  // Casting a double of 2^63 (about 9.22e18) or more to int64_t is undefined, so larger values are
  // caught just below that.
  if (v >= 9.0e18) return INT64_MAX;
  return static_cast<int64_t>(v + 0.5);
}

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Hands out the justification pixels of successive break characters.
class Justifier {
 public:
  explicit Justifier(const TextSpacing& s) {
    if (s.breakCount > 0) {
      count_ = s.breakCount;
      base_ = s.breakExtra / s.breakCount;
      const int32_t remainder = s.breakExtra % s.breakCount;
      // Division truncates towards zero, so the remainder has the sign of breakExtra: -5 over 2
      // gives base -2 and remainder -1, handed out as -3, then -2.
      step_ = remainder < 0 ? -1 : 1;
      stepped_ = std::abs(remainder);
    }
  }
  int32_t Next() {
    if (seen_ >= count_) return 0;
    return base_ + (seen_++ < stepped_ ? step_ : 0);
  }

 private:
  int32_t count_ = 0;
  int32_t base_ = 0;
  int32_t step_ = 0;
  int32_t stepped_ = 0;
  int32_t seen_ = 0;
};

// Calls visit(position, units, width) for each character, where width is the rounded
// width of the text up to and including it; stops when visit returns false.
template <typename Visit>
void WalkCharacters(const Font& font, std::u16string_view text, const TextSpacing& spacing,
                    Visit&& visit) {
  const FontFace& face = font.face();
  const double scale = font.designScale();
  Justifier justifier(spacing);
  uint64_t units = 0;
  int64_t extra = 0;
  const size_t n = text.size();
  for (size_t i = 0; i < n;) {
    char32_t cp = text[i];
    size_t length = 1;
    if (IsHighSurrogate(text[i]) && i + 1 < n && IsLowSurrogate(text[i + 1])) {
      cp = 0x10000 + ((static_cast<char32_t>(text[i]) - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      length = 2;
    }
    units += face.AdvanceUnits(face.GlyphIndex(cp));
    extra += spacing.charExtra;
    if (cp == kBreakChar) extra += justifier.Next();
    // The extras are whole pixels and are added after rounding, so spacing never changes how the
    // glyph advances round.
    if (!visit(i, length, RoundUnits(units, scale) + extra)) return;
    i += length;
  }
}

}  // namespace

int32_t MeasureTextWidth(const Font& font, std::u16string_view text, const TextSpacing& spacing) {
  const FontFace& face = font.face();
  Justifier justifier(spacing);
  uint64_t units = 0;
  int64_t extra = 0;
  const size_t n = text.size();
  for (size_t i = 0; i < n; ++i) {
    char32_t cp = text[i];
    if (IsHighSurrogate(text[i]) && i + 1 < n && IsLowSurrogate(text[i + 1])) {
      cp = 0x10000 + ((static_cast<char32_t>(text[i]) - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    }
    units += face.AdvanceUnits(face.GlyphIndex(cp));
    extra += spacing.charExtra;
    if (cp == kBreakChar) extra += justifier.Next();
  }
  return Saturate(RoundUnits(units, font.designScale()) + extra);
}

TextFitResult FitText(const Font& font, std::u16string_view text, int32_t maxWidth,
                      const TextSpacing& spacing) {
  TextFitResult result;
  WalkCharacters(font, text, spacing, [&](size_t i, size_t length, int64_t width) {
    if (width > maxWidth) return false;
    // Written only after the test passes, so the result describes the last prefix that fit and
    // stays 0 and 0 when the first character is too wide.
    result.count = Saturate(static_cast<int64_t>(i + length));
    result.width = Saturate(width);
    return true;
  });
  return result;
}

void TextAdvances(const Font& font, std::u16string_view text, const TextSpacing& spacing,
                  std::vector<int32_t>& out) {
  // The zeros remain for the second units of surrogate pairs, which the walk never visits.
  out.assign(text.size(), 0);
  int64_t previous = 0;
  WalkCharacters(font, text, spacing, [&](size_t i, size_t, int64_t width) {
    // Differences of rounded running widths: advances of 2.888 give widths 3, 6, 9, 12, 14 and so
    // 3, 3, 3, 3, 2.
    out[i] = Saturate(width - previous);
    previous = width;
    return true;
  });
}

TextSpacing RemainingSpacing(const TextSpacing& spacing, std::u16string_view run) {
  TextSpacing rest = spacing;
  if (spacing.breakCount <= 0) return rest;
  Justifier justifier(spacing);
  int32_t used = 0;
  int64_t consumed = 0;
  for (char16_t c : run) {
    if (c != kBreakChar || used >= spacing.breakCount) continue;
    consumed += justifier.Next();
    ++used;
  }
  // The unused shares divide again into the same amounts: 11 over 4 is 3, 3, 3, 2, and after two
  // spaces the remaining 5 over 2 is 3, 2.
  rest.breakExtra = Saturate(spacing.breakExtra - consumed);
  rest.breakCount = spacing.breakCount - used;
  return rest;
}

}  // namespace folium
