/*
 * Decides whether a media query list applies to the medium a document is styled for. For the
 * screen a search for the word "screen" settles it. For print the list is lower-cased and cut at
 * its outer commas, and a query is then split into words and parenthesised features, which are
 * checked against the page box and fixed answers for paper; one matching query is enough. The
 * parts are views into the lower-cased copy, so that copy has to outlive the evaluation, and the
 * comparisons of names and units rely on its lower case.
 */
#include "styles/media_query.h"

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "styles/css_text.h"
#include "styles/lengths.h"
#include "vocabulary/ascii_case.h"

namespace folium {
namespace {

using css::IsBlank;
using css::IsNameChar;
using css::Trim;

// The list cut at the commas that stand outside parentheses.
std::vector<std::string_view> SplitQueries(std::string_view list) {
  std::vector<std::string_view> queries;
  int depth = 0;
  size_t start = 0;
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i] == '(') ++depth;
    // A stray closing parenthesis must not take the depth below zero, or the commas after it would
    // no longer count as outside.
    if (list[i] == ')' && depth > 0) --depth;
    if (list[i] == ',' && depth == 0) {
      queries.push_back(Trim(list.substr(start, i - start)));
      start = i + 1;
    }
  }
  // The last query has no comma after it. An empty list therefore gives one empty entry rather
  // than an empty vector.
  queries.push_back(Trim(list.substr(start)));
  return queries;
}

// A length in CSS pixels; em and rem count the initial 16 pixels.
std::optional<double> LengthPx(std::string_view text) {
  const DecodedSize size = DecodeSize(Trim(text));
  if (!size.ok) return std::nullopt;
  const std::string_view unit = size.unit;
  double factor = 0;
  // A bare number is a length only when it is zero: "0" passes, while "600" gives nothing.
  if (unit == "px" || (unit.empty() && size.value == 0)) factor = 1;
  else if (unit == "em" || unit == "rem") factor = 16;
  else if (unit == "ex" || unit == "ch") factor = 8;
  else if (unit == "pt") factor = 96.0 / 72;
  else if (unit == "pc") factor = 16;
  else if (unit == "in") factor = 96;
  else if (unit == "cm") factor = 96 / 2.54;
  else if (unit == "mm") factor = 96 / 25.4;
  else if (unit == "q") factor = 96 / 101.6;
  else return std::nullopt;
  return size.value * factor;
}

// Resolutions brought to dots per inch: "2dppx" gives 192 and "100dpcm" gives 254. A number
// without a unit gives nothing.
std::optional<double> Dpi(std::string_view text) {
  const DecodedSize size = DecodeSize(Trim(text));
  if (!size.ok) return std::nullopt;
  if (size.unit == "dpi") return size.value;
  if (size.unit == "dpcm") return size.value * 2.54;
  if (size.unit == "dppx" || size.unit == "x") return size.value * 96;
  return std::nullopt;
}

// "16/9" or "1.5".
std::optional<double> Ratio(std::string_view text) {
  const size_t slash = text.find('/');
  // Without a slash the position is npos, and substr then takes the whole text as the single
  // number.
  const DecodedSize a = DecodeSize(Trim(text.substr(0, slash)));
  if (!a.ok || !a.unit.empty()) return std::nullopt;
  if (slash == std::string_view::npos) return a.value;
  const DecodedSize b = DecodeSize(Trim(text.substr(slash + 1)));
  // A zero divisor counts as unreadable, which keeps infinity out of the comparisons.
  if (!b.ok || !b.unit.empty() || b.value == 0) return std::nullopt;
  return a.value / b.value;
}

// A bare number; any unit makes it unreadable, even after zero, unlike in LengthPx.
std::optional<double> Integer(std::string_view text) {
  const DecodedSize size = DecodeSize(Trim(text));
  if (!size.ok || !size.unit.empty()) return std::nullopt;
  return size.value;
}

// The page's own value stands on the left of the comparison: AtLeast means that the page's value
// is at least the one in the query.
enum class Compare { Equal, AtLeast, AtMost, Above, Below };

bool Holds(double actual, Compare how, double wanted) {
  // Unit conversions need not come out exact, so values within the slack count as equal. Above and
  // Below exclude that margin, so a value equal to the limit within the slack meets AtLeast and
  // AtMost but neither strict form.
  constexpr double kSlack = 1e-6;
  switch (how) {
    case Compare::Equal: return std::fabs(actual - wanted) < kSlack;
    case Compare::AtLeast: return actual >= wanted - kSlack;
    case Compare::AtMost: return actual <= wanted + kSlack;
    case Compare::Above: return actual > wanted + kSlack;
    case Compare::Below: return actual < wanted - kSlack;
  }
  return false;
}

// The page as a printer shows it: paged, static, without pointer, light.
class PrintFeatures {
 public:
  explicit PrintFeatures(const MediaContext& media) : media_(media) {}

  // A feature compared with a value ("min-width" >= "40em"); nothing when unknown.
  std::optional<bool> Compared(std::string_view name, Compare how, std::string_view value) const {
    if (name == "width") return Number(media_.width, how, LengthPx(value));
    if (name == "height") return Number(media_.height, how, LengthPx(value));
    if (name == "aspect-ratio") return Number(AspectRatio(), how, Ratio(value));
    if (name == "resolution") return Number(media_.dpi, how, Dpi(value));
    // The page's value is fixed at 8, so "min-color: 8" holds and "min-color: 9" does not.
    if (name == "color") return Number(8, how, Integer(value));
    if (name == "color-index" || name == "monochrome") return Number(0, how, Integer(value));
    if (name == "grid") return Number(0, how, Integer(value));
    // The features below take keywords, which have no order, so a min- or max- prefix or a range
    // sign on them gives nothing.
    if (how != Compare::Equal) return std::nullopt;
    const std::string_view v = Trim(value);
    // A square page counts as portrait.
    if (name == "orientation") return v == (media_.height >= media_.width ? "portrait" : "landscape");
    if (name == "hover" || name == "any-hover" || name == "pointer" || name == "any-pointer" ||
        name == "update" || name == "overflow-inline" || name == "scripting" ||
        name == "forced-colors" || name == "inverted-colors") {
      return v == "none";
    }
    if (name == "overflow-block") return v == "paged";
    if (name == "prefers-color-scheme") return v == "light";
    if (name == "prefers-reduced-motion" || name == "prefers-contrast" ||
        name == "prefers-reduced-transparency" || name == "prefers-reduced-data") {
      return v == "no-preference";
    }
    if (name == "display-mode") return v == "browser";
    if (name == "color-gamut") return v == "srgb";
    return std::nullopt;
  }

  // A feature named alone: true unless its value would be zero or none.
  std::optional<bool> Alone(std::string_view name) const {
    // These answer without looking at the context: "(width)" holds even when the page box has no
    // width.
    if (name == "width" || name == "height" || name == "aspect-ratio" || name == "resolution" ||
        name == "color" || name == "orientation" || name == "overflow-block" ||
        name == "prefers-color-scheme" || name == "display-mode" || name == "color-gamut") {
      return true;
    }
    if (name == "color-index" || name == "monochrome" || name == "grid" || name == "hover" ||
        name == "any-hover" || name == "pointer" || name == "any-pointer" || name == "update" ||
        name == "overflow-inline" || name == "scripting" || name == "forced-colors" ||
        name == "inverted-colors" || name == "prefers-reduced-motion" || name == "prefers-contrast") {
      return false;
    }
    return std::nullopt;
  }

 private:
  // Passes an unreadable value on as nothing instead of comparing it, so the caller sees the same
  // result as for an unknown feature.
  static std::optional<bool> Number(double actual, Compare how, std::optional<double> wanted) {
    if (!wanted) return std::nullopt;
    return Holds(actual, how, *wanted);
  }
  // A page box without height gets the ratio 0 instead of a division by zero.
  double AspectRatio() const { return media_.height > 0 ? media_.width / media_.height : 0; }

  // Held by reference, so the context has to outlive this object.
  const MediaContext& media_;
};

// One parenthesised feature, without its parentheses.
bool FeatureHolds(std::string_view text, const PrintFeatures& features) {
  text = Trim(text);
  const size_t colon = text.find(':');
  if (colon != std::string_view::npos) {
    std::string_view name = Trim(text.substr(0, colon));
    const std::string_view value = text.substr(colon + 1);
    Compare how = Compare::Equal;
    // The prefix becomes the comparison and leaves the plain name: "min-width: 40em" asks whether
    // width is at least 640 pixels.
    if (name.starts_with("min-")) {
      how = Compare::AtLeast;
      name.remove_prefix(4);
    } else if (name.starts_with("max-")) {
      how = Compare::AtMost;
      name.remove_prefix(4);
    }
    return features.Compared(name, how, value).value_or(false);
  }
  // Range form: "width >= 600px" or "600px < width".
  const size_t op = text.find_first_of("<>=");
  if (op == std::string_view::npos) return features.Alone(text).value_or(false);
  size_t opEnd = op + 1;
  if (opEnd < text.size() && text[opEnd] == '=') ++opEnd;
  const std::string_view sign = text.substr(op, opEnd - op);
  const std::string_view left = Trim(text.substr(0, op));
  const std::string_view right = Trim(text.substr(opEnd));
  if (right.find_first_of("<>=") != std::string_view::npos) {
    // "400px <= width <= 700px": both halves must hold.
    const size_t op2 = right.find_first_of("<>=");
    // The text is cut at the second sign, and the middle part goes into both halves: "400px <=
    // width <= 700px" becomes "400px <=width" and "width <= 700px". Each half then comes back
    // through this function with a single sign.
    return FeatureHolds(std::string(left) + std::string(sign) + std::string(right.substr(0, op2)), features) &&
           FeatureHolds(std::string(right), features);
  }
  // A side that starts with a digit or a point is the value, so "600px < width" has its name on
  // the right.
  const bool nameFirst = !left.empty() && !(left.front() >= '0' && left.front() <= '9') && left.front() != '.';
  Compare how = Compare::Equal;
  // With the value first the comparison turns round: "600px < width" is width > 600px.
  if (sign == "<") how = nameFirst ? Compare::Below : Compare::Above;
  else if (sign == "<=") how = nameFirst ? Compare::AtMost : Compare::AtLeast;
  else if (sign == ">") how = nameFirst ? Compare::Above : Compare::Below;
  else if (sign == ">=") how = nameFirst ? Compare::AtLeast : Compare::AtMost;
  else if (sign != "=") return false;
  return features.Compared(nameFirst ? left : right, how, nameFirst ? right : left).value_or(false);
}

// The text is a view into the query and is valid only as long as the query is.
struct QueryToken {
  bool feature = false;   // a parenthesised feature, else a word
  std::string_view text;  // the word, or the feature without its parentheses
};

// Words and parenthesised features; nothing when the query has anything else in it.
std::optional<std::vector<QueryToken>> Tokens(std::string_view query) {
  std::vector<QueryToken> tokens;
  size_t i = 0;
  while (i < query.size()) {
    if (IsBlank(query[i])) {
      ++i;
    } else if (query[i] == '(') {
      int depth = 0;
      size_t end = i;
      // Counts nested parentheses, so that the feature ends at the one matching its first and not
      // at an inner one.
      for (; end < query.size(); ++end) {
        if (query[end] == '(') ++depth;
        if (query[end] == ')' && --depth == 0) break;
      }
      // The parenthesis is never closed, so the whole query is unreadable.
      if (end >= query.size()) return std::nullopt;
      tokens.push_back({true, query.substr(i + 1, end - i - 1)});
      i = end + 1;
    } else {
      size_t end = i;
      while (end < query.size() && IsNameChar(query[end])) ++end;
      // Neither blank, parenthesis nor name character: without this return the loop would stand
      // still here.
      if (end == i) return std::nullopt;
      tokens.push_back({false, query.substr(i, end - i)});
      i = end;
    }
  }
  return tokens;
}

// [not | only] [type] [and] (feature) [and (feature)]...
bool QueryMatches(std::string_view query, const MediaContext& media) {
  const std::optional<std::vector<QueryToken>> tokens = Tokens(query);
  if (!tokens || tokens->empty()) return false;
  const std::vector<QueryToken>& t = *tokens;
  size_t i = 0;
  bool negate = false;
  if (!t[i].feature && (t[i].text == "not" || t[i].text == "only")) {
    negate = t[i].text == "not";
    ++i;
  }
  // A query that names no type starts out as matching, so its features alone decide.
  bool matches = true;
  bool needAnd = false;
  if (i < t.size() && !t[i].feature) {
    matches = t[i].text == "print" || t[i].text == "all";
    ++i;
    needAnd = true;
  }
  const PrintFeatures features(media);
  while (i < t.size()) {
    if (needAnd) {
      // Once a type or a feature has been read, "and" has to come next with something after it.
      // This fails "print (color)" and "print and".
      if (t[i].feature || t[i].text != "and" || i + 1 >= t.size()) return false;
      ++i;
    }
    if (!t[i].feature) return false;
    // The loop goes on after a failed feature because the rest must still be well formed. Grammar
    // errors return false directly, before the negation: "not screen and" does not apply, although
    // "not screen" does.
    matches = FeatureHolds(t[i].text, features) && matches;
    ++i;
    needAnd = true;
  }
  return negate ? !matches : matches;
}

}  // namespace

bool MediaListMatches(std::string_view mediaList, const MediaContext& media) {
  std::string lowered(Trim(mediaList));
  for (char& c : lowered) c = ascii::ToLower(c);
  // A plain substring search: "not screen" is also found here, and features are not looked at.
  if (media.type == mtScreen) return lowered.find("screen") != std::string::npos;
  // Has to come before the loop, which skips empty queries: a rule without a list applies to
  // print, while a list of nothing but commas does not.
  if (lowered.empty()) return true;
  for (std::string_view query : SplitQueries(lowered)) {
    if (!query.empty() && QueryMatches(query, media)) return true;
  }
  return false;
}

bool MediaBlockApplies(std::string_view atRule, const MediaContext& media) {
  // Searches the whole at-rule, its keyword included, and does not insist on "media". The caller
  // has already lower-cased the text.
  if (media.type == mtScreen) return atRule.find("screen") != std::string_view::npos;
  constexpr std::string_view kMedia = "media";
  // The keyword has to end where "media" ends: "media(min-width:100px)" passes, "mediascreen" does
  // not.
  if (!atRule.starts_with(kMedia) || (atRule.size() > kMedia.size() && IsNameChar(atRule[kMedia.size()]))) {
    return false;
  }
  return MediaListMatches(atRule.substr(kMedia.size()), media);
}

}  // namespace folium
