/*
 * Picks the default marker style from the kind of list, and separately turns a style and an item
 * number into marker text. The two entry points keep no state and don't call each other; a style
 * returned by the first can be passed to the second. Numbered styles share one exit that adds the
 * full stop, while the rest leave early with an empty string.
 */
#include "layout/list_marker.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace folium {
namespace {

constexpr int kLastRoman = 20;
constexpr int kLastLetter = 26;

std::u16string Ascii(std::string_view s) { return std::u16string(s.begin(), s.end()); }

// Needs number >= 1, since 0 would index before the table; ListMarkerText sends smaller numbers to
// decimal first. 25 is capped to 20 and reads entry 19, "xx".
std::u16string Roman(int32_t number, bool upper) {
  static constexpr std::array<std::string_view, kLastRoman> kNumerals = {
      "i",  "ii",  "iii",  "iv", "v",  "vi",  "vii",  "viii",  "ix",  "x",
      "xi", "xii", "xiii", "xiv", "xv", "xvi", "xvii", "xviii", "xix", "xx"};
  std::u16string text = Ascii(kNumerals[std::min(number, kLastRoman) - 1]);
  if (upper) {
    for (char16_t& c : text) c = static_cast<char16_t>(c - u'a' + u'A');
  }
  return text;
}

std::u16string Letter(int32_t number, bool upper) {
  const char16_t first = upper ? u'A' : u'a';
  // For 27 the cap gives 26, and 'a' + 26 - 1 is 'z'.
  return std::u16string(1, static_cast<char16_t>(first + std::min(number, kLastLetter) - 1));
}

}  // namespace

ListStyle InitialListStyle(ListKind kind, char typeChar, bool plain, int level) {
  switch (kind) {
    case ListKind::Ordered:
      switch (typeChar) {
        case 'A': return ListStyle::UpperAlpha;
        case 'I': return ListStyle::UpperRoman;
        case 'a': return ListStyle::LowerAlpha;
        case 'i': return ListStyle::LowerRoman;
        default: return ListStyle::Decimal;
      }
    case ListKind::Unordered:
      if (plain) return ListStyle::None;
      // Adding 3 keeps a negative level within 0 to 2: -1 % 3 is -1, which becomes 2, a circle.
      // Level 4 gives 1, a disc again.
      switch (((level % 3) + 3) % 3) {
        case 1: return ListStyle::Disc;
        case 2: return ListStyle::Circle;
        default: return ListStyle::Square;
      }
    case ListKind::Lone:
      return ListStyle::Disc;
    case ListKind::Definition:
    case ListKind::None:
      break;
  }
  return ListStyle::Blank;
}

std::u16string ListMarkerText(ListStyle style, int32_t number) {
  std::u16string text;
  switch (style) {
    case ListStyle::Decimal:
      text = Ascii(std::to_string(number));
      break;
    case ListStyle::LowerAlpha:
    case ListStyle::UpperAlpha:
      text = number < 1 ? Ascii(std::to_string(number)) : Letter(number, style == ListStyle::UpperAlpha);
      break;
    case ListStyle::LowerRoman:
    case ListStyle::UpperRoman:
      text = number < 1 ? Ascii(std::to_string(number)) : Roman(number, style == ListStyle::UpperRoman);
      break;
    default:
      return {};
  }
  text.push_back(u'.');
  return text;
}

}  // namespace folium
