/*
 * Turns single words of style and HTML attribute text into codes or views, ignoring ASCII case.
 * The functions share no state and report no errors: a word they don't know gives the neutral
 * code, and a value without a URL gives an empty view.
 */
#include "styles/style_words.h"

#include <array>

#include "vocabulary/ascii_case.h"

namespace folium {

std::string_view UrlOfValue(std::string_view value) {
  const size_t at = ascii::FindIgnoreCase(value, "url(");
  if (at == std::string_view::npos) return {};
  size_t i = at + 4;
  const size_t n = value.size();
  while (i < n && (value[i] == ' ' || value[i] == '\n' || value[i] == '\r' || value[i] == '\f')) ++i;
  if (i < n && (value[i] == '\'' || value[i] == '"')) {
    const char quote = value[i];
    const size_t start = i + 1;
    const size_t end = value.find(quote, start);
    // With no closing quote the rest of the value is taken, so url('a.png gives a.png.
    return value.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
  }
  const size_t start = i;
  // Counts the brackets opened inside the URL. In url(x(1).gif) the "(" raises it to 1, the first
  // ")" brings it back to 0, and the second ")" meets 0 and ends the URL.
  int depth = 0;
  for (; i < n; ++i) {
    const char c = value[i];
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f') break;
    if (c == '(') {
      ++depth;
    } else if (c == ')') {
      if (depth == 0) break;
      --depth;
    }
  }
  return value.substr(start, i - start);
}

AlignmentCode AlignmentFromString(std::string_view word) {
  using ascii::EqualsIgnoreCase;
  if (EqualsIgnoreCase(word, "top")) return acTop;
  if (EqualsIgnoreCase(word, "middle") || EqualsIgnoreCase(word, "absmiddle") ||
      EqualsIgnoreCase(word, "center"))
    return acMiddle;
  if (EqualsIgnoreCase(word, "baseline")) return acBaseline;
  if (EqualsIgnoreCase(word, "bottom")) return acBottom;
  if (EqualsIgnoreCase(word, "left")) return acLeft;
  if (EqualsIgnoreCase(word, "right")) return acRight;
  if (EqualsIgnoreCase(word, "justify")) return acJustify;
  return acNone;
}

BorderStyleType BorderStyleCode(std::string_view word) {
  static constexpr std::array<std::string_view, 9> kNames = {
      "none", "solid", "inset", "outset", "groove", "ridge", "dashed", "dotted", "double"};
  // The index is cast straight to the enum, so kNames must stay in the order of the
  // BorderStyleType values.
  for (size_t i = 0; i < kNames.size(); ++i) {
    if (ascii::EqualsIgnoreCase(word, kNames[i])) return static_cast<BorderStyleType>(i);
  }
  return bssNone;
}

}  // namespace folium
