/*
 * Turns a piece of colour text into a ColorRef, or into no value when the text is not a colour.
 * ParseColorText trims the text and picks one reader by its shape: rgb functions, hsl functions, a
 * name, then hexadecimal digits. Names come from a table that is sorted and checked for duplicates
 * while compiling, so a lookup is a plain binary search with no set-up at run time. The readers
 * that can meet an alpha finish in OverPaper, which blends with white, so the result has no alpha
 * channel. Two outcomes must be kept apart throughout: an empty optional means unreadable text,
 * while NoColor is a valid answer meaning transparent.
 */
#include "styles/colors.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <vector>

#include "vocabulary/ascii_case.h"
#include "styles/lengths.h"
#include "styles/style_markers.h"

namespace folium {
namespace {

// Takes the digits in style sheet order, 0xRRGGBB. A ColorRef keeps red in its lowest byte, so a
// literal from a style sheet has to pass through here and cannot be used as a ColorRef directly.
constexpr ColorRef Hex(uint32_t rrggbb) { return system_colors_detail::Hex(rrggbb); }

// CompareName lowers only the searched text, so a capital letter in a table name would make that
// entry impossible to find.
struct NamedColor {
  std::string_view name;  // lower case
  ColorRef color;
};

// Evaluated while compiling, because the table below is constexpr: the desktop colours become
// constants, and a number outside kSystemColors fails the build.
constexpr ColorRef Sys(int n) { return kSystemColors[n]; }

// The order here is free, since SortNames makes the ordered copy that lookups use. Two names may
// share a colour, as aqua and cyan do, but one name may not appear twice.
constexpr NamedColor kUnsortedNames[] = {
    {"transparent", NoColor},
    // The 148 CSS colour keywords.
    {"aliceblue", Hex(0xF0F8FF)}, {"antiquewhite", Hex(0xFAEBD7)}, {"aqua", Hex(0x00FFFF)},
    {"aquamarine", Hex(0x7FFFD4)}, {"azure", Hex(0xF0FFFF)}, {"beige", Hex(0xF5F5DC)},
    {"bisque", Hex(0xFFE4C4)}, {"black", Hex(0x000000)}, {"blanchedalmond", Hex(0xFFEBCD)},
    {"blue", Hex(0x0000FF)}, {"blueviolet", Hex(0x8A2BE2)}, {"brown", Hex(0xA52A2A)},
    {"burlywood", Hex(0xDEB887)}, {"cadetblue", Hex(0x5F9EA0)}, {"chartreuse", Hex(0x7FFF00)},
    {"chocolate", Hex(0xD2691E)}, {"coral", Hex(0xFF7F50)}, {"cornflowerblue", Hex(0x6495ED)},
    {"cornsilk", Hex(0xFFF8DC)}, {"crimson", Hex(0xDC143C)}, {"cyan", Hex(0x00FFFF)},
    {"darkblue", Hex(0x00008B)}, {"darkcyan", Hex(0x008B8B)}, {"darkgoldenrod", Hex(0xB8860B)},
    {"darkgray", Hex(0xA9A9A9)}, {"darkgreen", Hex(0x006400)}, {"darkgrey", Hex(0xA9A9A9)},
    {"darkkhaki", Hex(0xBDB76B)}, {"darkmagenta", Hex(0x8B008B)}, {"darkolivegreen", Hex(0x556B2F)},
    {"darkorange", Hex(0xFF8C00)}, {"darkorchid", Hex(0x9932CC)}, {"darkred", Hex(0x8B0000)},
    {"darksalmon", Hex(0xE9967A)}, {"darkseagreen", Hex(0x8FBC8F)}, {"darkslateblue", Hex(0x483D8B)},
    {"darkslategray", Hex(0x2F4F4F)}, {"darkslategrey", Hex(0x2F4F4F)}, {"darkturquoise", Hex(0x00CED1)},
    {"darkviolet", Hex(0x9400D3)}, {"deeppink", Hex(0xFF1493)}, {"deepskyblue", Hex(0x00BFFF)},
    {"dimgray", Hex(0x696969)}, {"dimgrey", Hex(0x696969)}, {"dodgerblue", Hex(0x1E90FF)},
    {"firebrick", Hex(0xB22222)}, {"floralwhite", Hex(0xFFFAF0)}, {"forestgreen", Hex(0x228B22)},
    {"fuchsia", Hex(0xFF00FF)}, {"gainsboro", Hex(0xDCDCDC)}, {"ghostwhite", Hex(0xF8F8FF)},
    {"gold", Hex(0xFFD700)}, {"goldenrod", Hex(0xDAA520)}, {"gray", Hex(0x808080)},
    {"green", Hex(0x008000)}, {"greenyellow", Hex(0xADFF2F)}, {"grey", Hex(0x808080)},
    {"honeydew", Hex(0xF0FFF0)}, {"hotpink", Hex(0xFF69B4)}, {"indianred", Hex(0xCD5C5C)},
    {"indigo", Hex(0x4B0082)}, {"ivory", Hex(0xFFFFF0)}, {"khaki", Hex(0xF0E68C)},
    {"lavender", Hex(0xE6E6FA)}, {"lavenderblush", Hex(0xFFF0F5)}, {"lawngreen", Hex(0x7CFC00)},
    {"lemonchiffon", Hex(0xFFFACD)}, {"lightblue", Hex(0xADD8E6)}, {"lightcoral", Hex(0xF08080)},
    {"lightcyan", Hex(0xE0FFFF)}, {"lightgoldenrodyellow", Hex(0xFAFAD2)}, {"lightgray", Hex(0xD3D3D3)},
    {"lightgreen", Hex(0x90EE90)}, {"lightgrey", Hex(0xD3D3D3)}, {"lightpink", Hex(0xFFB6C1)},
    {"lightsalmon", Hex(0xFFA07A)}, {"lightseagreen", Hex(0x20B2AA)}, {"lightskyblue", Hex(0x87CEFA)},
    {"lightslategray", Hex(0x778899)}, {"lightslategrey", Hex(0x778899)}, {"lightsteelblue", Hex(0xB0C4DE)},
    {"lightyellow", Hex(0xFFFFE0)}, {"lime", Hex(0x00FF00)}, {"limegreen", Hex(0x32CD32)},
    {"linen", Hex(0xFAF0E6)}, {"magenta", Hex(0xFF00FF)}, {"maroon", Hex(0x800000)},
    {"mediumaquamarine", Hex(0x66CDAA)}, {"mediumblue", Hex(0x0000CD)}, {"mediumorchid", Hex(0xBA55D3)},
    {"mediumpurple", Hex(0x9370DB)}, {"mediumseagreen", Hex(0x3CB371)}, {"mediumslateblue", Hex(0x7B68EE)},
    {"mediumspringgreen", Hex(0x00FA9A)}, {"mediumturquoise", Hex(0x48D1CC)}, {"mediumvioletred", Hex(0xC71585)},
    {"midnightblue", Hex(0x191970)}, {"mintcream", Hex(0xF5FFFA)}, {"mistyrose", Hex(0xFFE4E1)},
    {"moccasin", Hex(0xFFE4B5)}, {"navajowhite", Hex(0xFFDEAD)}, {"navy", Hex(0x000080)},
    {"oldlace", Hex(0xFDF5E6)}, {"olive", Hex(0x808000)}, {"olivedrab", Hex(0x6B8E23)},
    {"orange", Hex(0xFFA500)}, {"orangered", Hex(0xFF4500)}, {"orchid", Hex(0xDA70D6)},
    {"palegoldenrod", Hex(0xEEE8AA)}, {"palegreen", Hex(0x98FB98)}, {"paleturquoise", Hex(0xAFEEEE)},
    {"palevioletred", Hex(0xDB7093)}, {"papayawhip", Hex(0xFFEFD5)}, {"peachpuff", Hex(0xFFDAB9)},
    {"peru", Hex(0xCD853F)}, {"pink", Hex(0xFFC0CB)}, {"plum", Hex(0xDDA0DD)},
    {"powderblue", Hex(0xB0E0E6)}, {"purple", Hex(0x800080)}, {"rebeccapurple", Hex(0x663399)}, {"red", Hex(0xFF0000)},
    {"rosybrown", Hex(0xBC8F8F)}, {"royalblue", Hex(0x4169E1)}, {"saddlebrown", Hex(0x8B4513)},
    {"salmon", Hex(0xFA8072)}, {"sandybrown", Hex(0xF4A460)}, {"seagreen", Hex(0x2E8B57)},
    {"seashell", Hex(0xFFF5EE)}, {"sienna", Hex(0xA0522D)}, {"silver", Hex(0xC0C0C0)},
    {"skyblue", Hex(0x87CEEB)}, {"slateblue", Hex(0x6A5ACD)}, {"slategray", Hex(0x708090)},
    {"slategrey", Hex(0x708090)}, {"snow", Hex(0xFFFAFA)}, {"springgreen", Hex(0x00FF7F)},
    {"steelblue", Hex(0x4682B4)}, {"tan", Hex(0xD2B48C)}, {"teal", Hex(0x008080)},
    {"thistle", Hex(0xD8BFD8)}, {"tomato", Hex(0xFF6347)}, {"turquoise", Hex(0x40E0D0)},
    {"violet", Hex(0xEE82EE)}, {"wheat", Hex(0xF5DEB3)}, {"white", Hex(0xFFFFFF)},
    {"whitesmoke", Hex(0xF5F5F5)}, {"yellow", Hex(0xFFFF00)}, {"yellowgreen", Hex(0x9ACD32)},
    // User-interface colour names.
    {"activeborder", Sys(10)}, {"activecaption", Sys(2)}, {"appworkspace", Sys(12)},
    {"background", Sys(1)}, {"buttonface", Sys(15)}, {"buttonhighlight", Sys(20)},
    {"buttonshadow", Sys(16)}, {"buttontext", Sys(18)}, {"captiontext", Sys(9)},
    {"graytext", Sys(17)}, {"highlight", Sys(13)}, {"highlighttext", Sys(14)},
    {"inactiveborder", Sys(11)}, {"inactivecaption", Sys(3)}, {"inactivecaptiontext", Sys(19)},
    {"infobackground", Sys(24)}, {"infotext", Sys(23)}, {"menu", Sys(4)},
    {"menutext", Sys(7)}, {"scrollbar", Sys(0)}, {"threeddarkshadow", Sys(21)},
    {"threedface", Sys(15)}, {"threedhighlight", Sys(22)}, {"threedlightshadow", Sys(20)},
    {"threedshadow", Sys(16)}, {"window", Sys(5)}, {"windowframe", Sys(6)},
    {"windowtext", Sys(8)},
};

constexpr size_t kNamedCount = std::size(kUnsortedNames);
// One for "transparent", 148 CSS keywords and 28 desktop names. Adding or dropping an entry means
// changing this sum as well.
static_assert(kNamedCount == 1 + 148 + 28);

// Orders the entries by the bytes of their names. LookupName's binary search depends on this being
// the same order that CompareName applies.
constexpr std::array<NamedColor, kNamedCount> SortNames() {
  std::array<NamedColor, kNamedCount> out{};
  for (size_t i = 0; i < kNamedCount; ++i) out[i] = kUnsortedNames[i];
  std::sort(out.begin(), out.end(), [](const NamedColor& a, const NamedColor& b) { return a.name < b.name; });
  return out;
}

constexpr std::array<NamedColor, kNamedCount> kNamedColors = SortNames();

// Comparing neighbours is enough because equal names stand side by side after sorting. With a
// duplicate, the search would reach just one of the two entries, and which one would depend on the
// sort.
constexpr bool NamesUnique() {
  for (size_t i = 1; i < kNamedCount; ++i) {
    if (kNamedColors[i - 1].name == kNamedColors[i].name) return false;
  }
  return true;
}
static_assert(NamesUnique());

// Compares a table name (lower case) with text of any case.
int CompareName(std::string_view tableName, std::string_view text) {
  // Only the shared length is compared byte by byte; if that part is equal, the shorter text sorts
  // first, so "gold" comes before "goldenrod".
  const size_t n = std::min(tableName.size(), text.size());
  for (size_t i = 0; i < n; ++i) {
    const char a = tableName[i];
    const char b = ascii::ToLower(text[i]);
    // Compared as unsigned bytes, as string_view does when the table is sorted. With a signed
    // char, bytes above 127 would sort before the letters and break the agreement.
    if (a != b) return static_cast<unsigned char>(a) < static_cast<unsigned char>(b) ? -1 : 1;
  }
  if (tableName.size() == text.size()) return 0;
  return tableName.size() < text.size() ? -1 : 1;
}

// Needs already trimmed text and matches it as a whole, in any case. Finding "transparent" yields
// NoColor, which still counts as found.
std::optional<ColorRef> LookupName(std::string_view text) {
  auto it = std::lower_bound(kNamedColors.begin(), kNamedColors.end(), text,
                             [](const NamedColor& e, std::string_view t) { return CompareName(e.name, t) < 0; });
  // lower_bound gives the first entry not below the text, which for an unknown word is merely its
  // neighbour or the end, so equality has to be confirmed.
  if (it == kNamedColors.end() || CompareName(it->name, text) != 0) return std::nullopt;
  return it->color;
}

// Just the five CSS white space characters; css::IsBlank is wider and accepts every byte up to the
// space.
constexpr bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }

// The result is a view into the same characters, so it is valid only as long as the caller's text.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// One component of rgb(): a percentage of 255, or a whole number; anything else is 0.
uint8_t RgbComponent(std::string_view text) {
  text = Trim(text);
  double value = 0;
  if (text.find('%') != std::string_view::npos) {
    const DecodedSize size = DecodeSize(text);
    // 20% gives 20 * 2.55 = 51. A percent sign in a text that does not decode as a percentage
    // gives 0.
    value = (size.ok && size.unit == "%") ? std::nearbyint(size.value * 2.55) : 0;
  } else {
    // from_chars accepts a leading minus but no plus, so the plus is removed first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    long long whole = 0;
    auto res = std::from_chars(text.data(), text.data() + text.size(), whole);
    if (res.ec == std::errc::result_out_of_range) {
      // A number too large for long long is still clamped by its sign: a long run of nines becomes
      // 255, and the same with a minus becomes 0.
      value = (!text.empty() && text.front() == '-') ? 0 : 255;
    } else if (res.ec == std::errc() && res.ptr == text.data() + text.size()) {
      value = static_cast<double>(whole);
    }
  }
  if (!(value > 0)) return 0;  // also NaN
  // Both limits are applied before the cast, because converting a double outside the range of
  // uint8_t is undefined.
  if (value > 255) return 255;
  return static_cast<uint8_t>(value);
}

// A colour seen through: paper lies beneath everything we draw, so a colour with an
// alpha below 1 is drawn as that colour over white. Fully transparent is no colour.
std::optional<ColorRef> OverPaper(double r, double g, double b, double alpha) {
  // Written as a negation so that a NaN alpha also ends here. The answer is NoColor inside a
  // filled optional, not an empty one.
  if (!(alpha > 0)) return NoColor;
  // This branch cuts off fractions, so callers pass components that are already whole numbers.
  if (alpha >= 1) return Rgb(static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b));
  // Each channel is c * alpha + 255 * (1 - alpha). Black at 25% gives 0 + 191.25, rounded to 191.
  auto mix = [&](double c) { return static_cast<uint8_t>(std::clamp(std::nearbyint(c * alpha + 255 * (1 - alpha)), 0.0, 255.0)); };
  return Rgb(mix(r), mix(g), mix(b));
}

// The arguments of a colour function: separated by commas, or by spaces with the alpha
// after a slash.
std::vector<std::string_view> ColorArguments(std::string_view inner) {
  // The returned views point into `inner`, so the text behind it must outlive the list.
  std::vector<std::string_view> args;
  // A single comma anywhere switches the whole list to comma mode, where blanks and slashes no
  // longer separate.
  const bool commas = inner.find(',') != std::string_view::npos;
  size_t i = 0;
  // The bound includes inner.size() so that a trailing comma still yields its empty last argument:
  // "1,2," gives "1", "2" and "". After the last piece, i becomes size + 1 and the loop ends.
  while (i <= inner.size()) {
    size_t end = i;
    if (commas) {
      end = inner.find(',', i);
      if (end == std::string_view::npos) end = inner.size();
      args.push_back(Trim(inner.substr(i, end - i)));
      i = end + 1;
      continue;
    }
    while (i < inner.size() && IsBlank(inner[i])) ++i;
    if (i >= inner.size()) break;
    // A slash is a token of its own even without blanks around it, so "0 0 0/25%" splits like "0 0
    // 0 / 25%".
    if (inner[i] == '/') {
      args.push_back("/");
      ++i;
      continue;
    }
    end = i;
    while (end < inner.size() && !IsBlank(inner[end]) && inner[end] != '/') ++end;
    args.push_back(inner.substr(i, end - i));
    i = end;
  }
  if (!commas) {
    // "r g b / a": the slash only separates.
    for (size_t k = 0; k < args.size(); ++k) {
      if (args[k] == "/") {
        // The slash must follow exactly three values, at index 3; elsewhere the list is given up.
        // Once it is erased, the alpha moves to index 3, where the callers look for it in both
        // notations.
        if (k != 3) return {};
        args.erase(args.begin() + static_cast<long>(k));
        break;
      }
    }
  }
  return args;
}

// An alpha value: a number from 0 to 1 or a percentage; none for anything else.
std::optional<double> AlphaValue(std::string_view text) {
  // "25%" gives 0.25 and "2" is clamped to 1, while a length such as "5px" gives none. Both
  // callers replace none with 1, so an unreadable alpha leaves the colour opaque.
  const DecodedSize size = DecodeSize(text);
  if (!size.ok) return std::nullopt;
  if (size.unit == "%") return std::clamp(size.value / 100, 0.0, 1.0);
  if (!size.unit.empty()) return std::nullopt;
  return std::clamp(size.value, 0.0, 1.0);
}

// Serves rgb() and rgba() alike, as only the text between the parentheses is read. Missing
// components stay 0, so "rgb(10)" is (10, 0, 0), but a missing parenthesis means no colour.
std::optional<ColorRef> ParseRgb(std::string_view text) {
  const size_t open = text.find('(');
  if (open == std::string_view::npos) return std::nullopt;
  const size_t close = text.find(')', open + 1);
  if (close == std::string_view::npos) return std::nullopt;
  const std::vector<std::string_view> args = ColorArguments(text.substr(open + 1, close - open - 1));
  std::array<double, 3> c{};
  for (size_t i = 0; i < 3 && i < args.size(); ++i) c[i] = RgbComponent(args[i]);
  double alpha = 1;
  if (args.size() > 3) alpha = AlphaValue(args[3]).value_or(1);
  return OverPaper(c[0], c[1], c[2], alpha);
}

// Stricter than ParseRgb: fewer than three arguments, or one of the first three that does not
// decode, means no colour. The units of saturation and lightness are not looked at, so 50 and 50%
// read alike.
std::optional<ColorRef> ParseHsl(std::string_view text) {
  const size_t open = text.find('(');
  if (open == std::string_view::npos) return std::nullopt;
  const size_t close = text.find(')', open + 1);
  if (close == std::string_view::npos) return std::nullopt;
  const std::vector<std::string_view> args = ColorArguments(text.substr(open + 1, close - open - 1));
  if (args.size() < 3) return std::nullopt;
  const DecodedSize hue = DecodeSize(args[0]);
  const DecodedSize sat = DecodeSize(args[1]);
  const DecodedSize light = DecodeSize(args[2]);
  if (!hue.ok || !sat.ok || !light.ok) return std::nullopt;
  // Brought to degrees first: 0.5turn is 180, and 400grad is 360. A bare number already counts as
  // degrees, and other units are refused.
  double h = hue.value;
  if (hue.unit == "turn") {
    h *= 360;
  } else if (hue.unit == "rad") {
    h *= 180 / 3.14159265358979323846;
  } else if (hue.unit == "grad") {
    h *= 0.9;
  } else if (!hue.unit.empty() && hue.unit != "deg") {
    return std::nullopt;
  }
  // fmod keeps the sign of its input, hence the added 360 and the second fmod: -90 becomes 270 and
  // then 0.75. The result lies from 0 up to, but not including, 1.
  h = std::fmod(std::fmod(h, 360) + 360, 360) / 360;
  const double s = std::clamp(sat.value / 100, 0.0, 1.0);
  const double l = std::clamp(light.value / 100, 0.0, 1.0);
  // m2 is the highest channel value and m1 the lowest. For hsl(120deg 100% 25%), m2 = 0.25 * 2 =
  // 0.5 and m1 = 0.5 - 0.5 = 0, so green becomes 127.5, rounded to 128, and the others 0.
  const double m2 = l <= 0.5 ? l * (s + 1) : l + s - l * s;
  const double m1 = l * 2 - m2;
  // Wraps t into 0 to 1, because the shifts by a third can leave that range, and then follows the
  // channel round the colour circle: rising for a sixth, at m2 until a half, falling until two
  // thirds, then at m1.
  auto hueToRgb = [&](double t) {
    if (t < 0) t += 1;
    if (t > 1) t -= 1;
    if (t * 6 < 1) return m1 + (m2 - m1) * t * 6;
    if (t * 2 < 1) return m2;
    if (t * 3 < 2) return m1 + (m2 - m1) * (2.0 / 3 - t) * 6;
    return m1;
  };
  double alpha = 1;
  if (args.size() > 3) alpha = AlphaValue(args[3]).value_or(1);
  // Red is read a third of a turn ahead of the hue and blue a third behind. The rounding happens
  // here because OverPaper truncates opaque colours.
  return OverPaper(std::nearbyint(hueToRgb(h + 1.0 / 3) * 255), std::nearbyint(hueToRgb(h) * 255),
                   std::nearbyint(hueToRgb(h - 1.0 / 3) * 255), alpha);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace


std::optional<ColorRef> ParseColorText(std::string_view text, bool requireHash) {
  text = Trim(text);
  if (text.empty()) return std::nullopt;
  // Found anywhere in the text, "rgb" settles the choice: if ParseRgb fails, the text is not tried
  // as a name or as digits.
  if (ascii::FindIgnoreCase(text, "rgb") != std::string_view::npos) return ParseRgb(text);
  if (ascii::StartsWithIgnoreCase(text, "hsl")) return ParseHsl(text);
  if (text.front() != '#') {
    if (auto named = LookupName(text)) return named;
  }
  // Digits are read after the last hash and anything before it is ignored, so "##f00" reads as
  // f00.
  const size_t hash = text.rfind('#');
  if (hash == std::string_view::npos) {
    if (requireHash) return std::nullopt;
  } else {
    text = Trim(text.substr(hash + 1));
  }
  // Eight digits are the most that fit the 32 bits of n. The empty case is a lone "#".
  if (text.empty() || text.size() > 8) return std::nullopt;
  uint32_t n = 0;
  for (char ch : text) {
    const int d = HexDigit(ch);
    if (d < 0) return std::nullopt;
    n = n * 16 + static_cast<uint32_t>(d);
  }
  if (hash != std::string_view::npos && (text.size() == 4 || text.size() == 8)) {
    // #rgba and #rrggbbaa: the last digits are the alpha.
    const bool shortForm = text.size() == 4;
    // Multiplying by 17 doubles a hex digit: 8 * 17 = 136 = 0x88. HexDigit cannot return -1 here,
    // since the loop above has checked each character.
    auto digit = [&](size_t i) { return shortForm ? HexDigit(text[i]) * 17 : HexDigit(text[2 * i]) * 16 + HexDigit(text[2 * i + 1]); };
    return OverPaper(digit(0), digit(1), digit(2), digit(3) / 255.0);
  }
  // One or two digits also come this way, with the absent leading ones counting as zero: "#f"
  // becomes 0000ff, which is blue.
  if (text.size() <= 3) {
    // #f0a is #ff00aa: every digit doubled.
    uint32_t doubled = 0;
    for (char ch : text) doubled = doubled * 256 + static_cast<uint32_t>(HexDigit(ch)) * 17;
    n = doubled;
  }
  // Each cast keeps the low byte of the shifted number, so 0x123456 splits into 0x12, 0x34 and
  // 0x56.
  return Rgb(static_cast<uint8_t>(n >> 16), static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n));
}

}  // namespace folium
