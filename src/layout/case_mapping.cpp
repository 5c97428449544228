#include "layout/case_mapping.h"

#include <algorithm>
#include <array>

namespace folium {
namespace {

// One block of case pairs: either a run of capitals followed at `delta` by their small
// letters, or (delta 1, alternating) capitals and small letters taking turns, the
// capital on the parity of `upperFirst`.
struct CaseRange {
  char16_t upperFirst;
  char16_t upperLast;
  int16_t delta;      // small letter = capital + delta
  bool alternating;   // pairs within the range (delta is then 1)
};

// Sorted by upperFirst; ranges do not overlap.
constexpr std::array<CaseRange, 33> kRanges = {{
    {0x0041, 0x005A, 32, false},   // Basic Latin
    {0x00C0, 0x00D6, 32, false},   // Latin-1
    {0x00D8, 0x00DE, 32, false},
    {0x0100, 0x012E, 1, true},     // Latin Extended-A
    {0x0132, 0x0136, 1, true},
    {0x0139, 0x0147, 1, true},
    {0x014A, 0x0176, 1, true},
    {0x0179, 0x017D, 1, true},
    {0x01CD, 0x01DB, 1, true},     // Latin Extended-B (the regular parts)
    {0x01DE, 0x01EE, 1, true},
    {0x01F8, 0x021E, 1, true},
    {0x0222, 0x0232, 1, true},
    {0x0388, 0x038A, 37, false},   // Greek with tonos
    {0x038E, 0x038F, 63, false},
    {0x0391, 0x03A1, 32, false},   // Greek
    {0x03A3, 0x03AB, 32, false},
    {0x03D8, 0x03EE, 1, true},
    {0x0400, 0x040F, 80, false},   // Cyrillic
    {0x0410, 0x042F, 32, false},
    {0x0460, 0x0480, 1, true},
    {0x048A, 0x04BE, 1, true},
    {0x04C1, 0x04CD, 1, true},
    {0x04D0, 0x052E, 1, true},
    {0x0531, 0x0556, 48, false},   // Armenian
    {0x10A0, 0x10C5, 7264, false}, // Georgian (capitals map to Nuskhuri)
    {0x1E00, 0x1E94, 1, true},     // Latin Extended Additional
    {0x1EA0, 0x1EFE, 1, true},
    {0x1F08, 0x1F0F, -8, false},   // Greek Extended (the regular blocks)
    {0x1F18, 0x1F1D, -8, false},
    {0x2160, 0x216F, 16, false},   // Roman numerals
    {0x24B6, 0x24CF, 26, false},   // circled letters
    {0x2C00, 0x2C2E, 48, false},   // Glagolitic
    {0xFF21, 0xFF3A, 32, false},   // full-width Latin
}};

// Single pairs that fit no range.
struct CasePair {
  char16_t upper;
  char16_t lower;
};
constexpr std::array<CasePair, 7> kPairs = {{
    {0x0178, 0x00FF},  // Y with diaeresis
    {0x0386, 0x03AC},  // Greek alpha with tonos
    {0x038C, 0x03CC},  // Greek omicron with tonos
    {0x04C0, 0x04CF},  // Cyrillic palochka
    {0x0130, 0x0069},  // capital I with dot: lower is i
    {0x0049, 0x0131},  // dotless i: upper is I (lower direction is handled by the range)
    {0x0053, 0x017F},  // long s: upper is S
}};

bool InRange(const CaseRange& r, char16_t upper) {
  if (upper < r.upperFirst || upper > r.upperLast) return false;
  return !r.alternating || ((upper - r.upperFirst) % 2) == 0;
}

char16_t Shift(char16_t c, int delta) { return static_cast<char16_t>(c + delta); }

}  // namespace

char16_t ToLowerChar(char16_t c) {
  if (c < 0x41) return c;
  if (c <= 0x5A) return Shift(c, 32);
  if (c < 0xC0) return c;
  for (const CaseRange& r : kRanges) {
    if (c < r.upperFirst) break;
    if (InRange(r, c)) return Shift(c, r.delta);
  }
  for (const CasePair& p : kPairs) {
    if (p.upper == c && p.upper != 0x0049 && p.upper != 0x0053) return p.lower;
  }
  return c;
}

char16_t ToUpperChar(char16_t c) {
  if (c < 0x61) return c;
  if (c <= 0x7A) return Shift(c, -32);
  if (c < 0xB5) return c;
  for (const CaseRange& r : kRanges) {
    const int upper = c - r.delta;
    if (upper < 0 || upper > 0xFFFF) continue;
    if (InRange(r, static_cast<char16_t>(upper))) return static_cast<char16_t>(upper);
  }
  if (c == 0x03C2) return 0x03A3;  // final sigma
  for (const CasePair& p : kPairs) {
    if (p.lower == c && p.lower != 0x0069) return p.upper;
  }
  return c;
}

void ToUpperInPlace(std::u16string& text) {
  std::transform(text.begin(), text.end(), text.begin(), ToUpperChar);
}

void ToLowerInPlace(std::u16string& text) {
  std::transform(text.begin(), text.end(), text.begin(), ToLowerChar);
}

}  // namespace folium
