#include "styles/style_sheet_parser.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <system_error>
#include <memory>
#include <optional>
#include <span>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/document_names.h"
#include "vocabulary/ascii_case.h"
#include "styles/colors.h"
#include "styles/media_query.h"
#include "styles/page_rules.h"
#include "styles/prop_index.h"
#include "styles/named_values.h"
#include "styles/properties.h"
#include "styles/selectors.h"
#include "styles/style_list.h"
#include "styles/style_words.h"

namespace folium {
namespace {

// Media blocks nest; deeper ones than this are skipped rather than read, so that a
// hostile sheet cannot exhaust the stack.
constexpr int kMaxMediaDepth = 16;

constexpr bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }
constexpr bool IsNameChar(char c) { return IsLetter(c) || IsDigit(c) || c == '-'; }
constexpr bool IsIdentChar(char c) { return IsNameChar(c) || c == '_'; }
constexpr bool IsSelectorChar(char c) {
  return c == ' ' || c == '#' || c == '*' || c == '-' || c == '.' || c == ':' || c == '>' || c == '_' ||
         IsLetter(c) || IsDigit(c);
}
constexpr bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

bool Contains(std::string_view s, std::string_view part) { return s.find(part) != std::string_view::npos; }

// Lower-cases a declaration text, except what stands inside url(...): file systems
// here tell upper from lower case, so a URL must reach the image loader as written.
void LowerKeepingUrls(std::string_view in, std::string& out) {
  out.clear();
  out.reserve(in.size());
  const size_t n = in.size();
  size_t i = 0;
  while (i < n) {
    if (i + 4 <= n && ascii::EqualsIgnoreCase(in.substr(i, 4), "url(")) {
      out.append("url(");
      i += 4;
      char quote = 0;
      int depth = 0;
      while (i < n) {
        const char c = in[i];
        if (quote != 0) {
          if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
          quote = c;
        } else if (c == '(') {
          ++depth;
        } else if (c == ')') {
          if (depth == 0) break;
          --depth;
        }
        out.push_back(c);
        ++i;
      }
      continue;
    }
    out.push_back(ascii::ToLower(in[i]));
    ++i;
  }
}

// "red !important" reads as "red": the marker only claims a priority we do not keep,
// and leaving it in would make the value unreadable.
std::string_view StripImportant(std::string_view value) {
  std::string_view v = Trim(value);
  constexpr std::string_view kImportant = "important";
  if (v.size() < kImportant.size() + 1 || v.substr(v.size() - kImportant.size()) != kImportant) return v;
  std::string_view head = v.substr(0, v.size() - kImportant.size());
  while (!head.empty() && IsBlank(head.back())) head.remove_suffix(1);
  if (head.empty() || head.back() != '!') return v;
  head.remove_suffix(1);
  return Trim(head);
}

std::string LowerCopy(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = ascii::ToLower(c);
  return out;
}

std::string_view StripQuotes(std::string_view v) {
  if (v.size() > 1 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
    return v.substr(1, v.size() - 2);
  }
  return v;
}

// Generated text and custom properties keep what the author wrote: their quotes and
// case are part of the value.
bool KeepsCase(std::string_view name) { return name == "content" || name == "quotes" || name.starts_with("--"); }

// The value text of one declaration as it is stored: trimmed, without an !important
// marker and, except for the font shorthand, without enclosing quotes.
std::string_view PrepareValue(std::string_view lowered, std::string_view name) {
  std::string_view v = StripImportant(Trim(lowered));
  if (name != "font" && !KeepsCase(name)) v = StripQuotes(v);
  return v;
}

// Splits a shorthand value into at most `maxWords` words. Runs of spaces count as one
// and a space after a comma as none, so a font-family list stays one word; a quoted
// section never splits; "12px/1.5" gives "12px" and "/1.5".
void SplitValues(std::string_view value, size_t maxWords, std::vector<std::string>& words) {
  words.clear();
  std::string norm;
  norm.reserve(value.size());
  for (char c : Trim(value)) {
    if (c == ' ' && !norm.empty() && (norm.back() == ' ' || norm.back() == ',')) continue;
    norm.push_back(c);
  }
  auto flush = [&](std::string& word) {
    if (word.empty()) return;
    const size_t slash = word.find('/', 1);
    if (slash != std::string::npos) {
      if (words.size() < maxWords) words.push_back(word.substr(0, slash));
      if (words.size() < maxWords) words.push_back(word.substr(slash));
    } else if (words.size() < maxWords) {
      words.push_back(word);
    }
    word.clear();
  };
  std::string word;
  char quote = 0;
  for (char c : norm) {
    if (quote != 0) {
      word.push_back(c);
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
      word.push_back(c);
    } else if (c == ' ') {
      flush(word);
    } else {
      word.push_back(c);
    }
  }
  flush(word);
}

// Takes every "url(...)" and then every "rgb(...)" group out of `value`; each group runs
// to the first ")" after its opening, or to the end of the value.
void ExtractFunctions(std::string_view value, std::vector<std::string>& groups, std::string& rest) {
  groups.clear();
  auto pass = [&](std::string_view prefix, std::string_view in, std::string& out) {
    out.clear();
    size_t i = 0;
    for (;;) {
      const size_t at = in.find(prefix, i);
      if (at == std::string_view::npos) {
        out.append(in.substr(i));
        return;
      }
      out.append(in.substr(i, at - i));
      const size_t close = in.find(')', at);
      const size_t end = close == std::string_view::npos ? in.size() : close + 1;
      groups.emplace_back(in.substr(at, end - at));
      i = end;
    }
  };
  std::string withoutUrls;
  pass("url(", value, withoutUrls);
  pass("rgb(", withoutUrls, rest);
}

// The selectors of a list, split at the commas outside brackets, parentheses and quotes.
std::vector<std::string_view> SplitSelectorList(std::string_view text) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  int depth = 0;
  char quote = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quote != 0) {
      if (c == '\\' && i + 1 < text.size()) {
        ++i;
      } else if (c == quote) {
        quote = 0;
      }
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '(' || c == '[') {
      ++depth;
    } else if ((c == ')' || c == ']') && depth > 0) {
      --depth;
    } else if (c == ',' && depth == 0) {
      parts.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  parts.push_back(text.substr(start));
  return parts;
}

// Whether a selector is one the style sheet's compound keys express: names, classes, ids
// and the dynamic pseudo-classes, joined by descendant and child combinators. A "*"
// counts only in front of a class, id or pseudo-class, where it says nothing.
bool IsKeySelector(std::string_view selector) {
  for (size_t i = 0; i < selector.size(); ++i) {
    const char c = selector[i];
    if (!IsSelectorChar(c)) return false;
    if (c == '*' && (i + 1 >= selector.size() || (selector[i + 1] != '.' && selector[i + 1] != '#' &&
                                                  selector[i + 1] != ':'))) {
      return false;
    }
    if (c == ':') {
      size_t j = i + 1;
      if (j < selector.size() && selector[j] == ':') return false;  // a pseudo-element
      std::string name;
      while (j < selector.size() && IsIdentChar(selector[j])) name.push_back(ascii::ToLower(selector[j++]));
      static constexpr std::string_view kSelectorOnly[] = {
          "root", "first-child", "last-child", "only-child", "first-of-type", "last-of-type", "only-of-type",
          "empty", "before", "after", "first-line", "first-letter"};
      for (std::string_view n : kSelectorOnly) {
        if (name == n) return false;
      }
    }
  }
  return true;
}

bool IsColorWord(std::string_view word) { return ParseColorText(word, true).has_value(); }

bool IsBorderStyleWord(std::string_view w) {
  return w == "none" || w == "solid" || w == "dashed" || w == "dotted" || w == "double" || w == "groove" ||
         w == "inset" || w == "outset" || w == "ridge";
}

bool IsFontSizeWord(std::string_view w) {
  return w == "larger" || w == "smaller" || w == "xx-small" || w == "x-small" || w == "small" || w == "medium" ||
         w == "large" || w == "x-large" || w == "xx-large";
}

bool IsWholeNumber(std::string_view w) {
  return !w.empty() && std::all_of(w.begin(), w.end(), [](char c) { return IsDigit(c); });
}

// A font word that starts with a digit is a size unless it is a whole number of 100 or
// more (a weight such as 700, which the shorthand does not take).
bool IsFontSizeNumber(std::string_view w) {
  if (!IsWholeNumber(w)) return true;
  const std::string_view digits = w.substr(std::min(w.find_first_not_of('0'), w.size()));
  return digits.size() < 3;
}

// A url(...) value of a linked sheet, made usable from the document: resolved against the
// sheet's own URL, as the sheet's author meant it.
std::string ResolveUrlValue(std::string_view value, std::string_view sheetUrl) {
  const std::string_view url = UrlOfValue(value);
  if (url.empty()) return std::string(value);
  return "url(" + DocumentNames::Resolve(sheetUrl, url) + ")";
}

// Expands one declaration into the properties it stands for and hands each to `store`
// (property name, value). Shorthands follow the usual CSS 1 reading; other declarations
// pass through, with a url(...) resolved against `basePath` when there is one.
template <typename Store>
void ExpandDeclaration(std::string_view name, std::string_view value, std::string_view basePath, Store&& store) {
  std::vector<std::string> words;
  auto url = [&](std::string_view v) -> std::string {
    if (!basePath.empty() && Contains(v, "url(")) return ResolveUrlValue(v, basePath);
    return std::string(v);
  };

  struct Box {
    std::string_view shorthand;
    std::string_view sides[4];
  };
  static constexpr Box kBoxes[] = {
      {"margin", {"margin-top", "margin-right", "margin-bottom", "margin-left"}},
      {"padding", {"padding-top", "padding-right", "padding-bottom", "padding-left"}},
      {"border-width", {"border-top-width", "border-right-width", "border-bottom-width", "border-left-width"}},
      {"border-color", {"border-top-color", "border-right-color", "border-bottom-color", "border-left-color"}},
      {"border-style", {"border-top-style", "border-right-style", "border-bottom-style", "border-left-style"}},
  };
  for (const Box& box : kBoxes) {
    if (name != box.shorthand) continue;
    SplitValues(value, 4, words);
    if (words.empty()) return;
    const std::string& top = words[0];
    const std::string& right = words.size() > 1 ? words[1] : words[0];
    const std::string& bottom = words.size() > 2 ? words[2] : words[0];
    const std::string& left = words.size() > 3 ? words[3] : right;
    store(box.sides[0], top);
    store(box.sides[1], right);
    store(box.sides[2], bottom);
    store(box.sides[3], left);
    return;
  }

  const bool border = name == "border" || name == "border-top" || name == "border-right" ||
                      name == "border-bottom" || name == "border-left";
  const std::string colorName = std::string(name) + "-color";
  const std::string styleName = std::string(name) + "-style";
  const std::string widthName = std::string(name) + "-width";
  auto borderWidth = [&](std::string_view w) {
    if (name != "border") {
      store(widthName, w);
      return;
    }
    for (std::string_view side : {"border-top-width", "border-right-width", "border-bottom-width", "border-left-width"}) {
      store(side, w);
    }
  };

  // inherit, initial and unset stand for every property of a shorthand.
  if (value == "inherit" || value == "initial" || value == "unset") {
    if (border) {
      borderWidth(value);
      store(styleName, value);
      store(colorName, value);
      return;
    }
    static constexpr std::string_view kFont[] = {"font-style", "font-variant", "font-weight",
                                                 "font-size",  "line-height",  "font-family"};
    static constexpr std::string_view kBackground[] = {"background-color", "background-image", "background-repeat",
                                                       "background-attachment", "background-position"};
    static constexpr std::string_view kListStyle[] = {"list-style-type", "list-style-image"};
    std::span<const std::string_view> longhands;
    if (name == "font") longhands = kFont;
    if (name == "background") longhands = kBackground;
    if (name == "list-style") longhands = kListStyle;
    if (!longhands.empty()) {
      for (std::string_view longhand : longhands) store(longhand, value);
      return;
    }
  }

  if (border) {
    std::vector<std::string> groups;
    std::string rest;
    ExtractFunctions(value, groups, rest);
    SplitValues(rest, 7, words);
    bool hasColor = false, hasStyle = false, hasWidth = false;
    std::vector<const std::string*> vars;
    auto one = [&](const std::string& w) {
      if (w.starts_with("var(")) {
        vars.push_back(&w);
      } else if (IsColorWord(w) || ascii::EqualsIgnoreCase(w, "currentcolor")) {
        store(colorName, w);
        hasColor = true;
      } else if (IsBorderStyleWord(w)) {
        store(styleName, w);
        hasStyle = true;
      } else {
        borderWidth(w);
        hasWidth = true;
      }
    };
    for (const std::string& g : groups) one(g);
    for (const std::string& w : words) one(w);
    // What a var() holds is known only on the element: it stands for what the other words
    // leave out, the colour first, as in "1px solid var(--rule)".
    for (const std::string* v : vars) {
      if (!hasColor) {
        store(colorName, *v);
        hasColor = true;
      } else if (!hasStyle) {
        store(styleName, *v);
        hasStyle = true;
      } else if (!hasWidth) {
        borderWidth(*v);
        hasWidth = true;
      }
    }
    return;
  }

  if (name == "font") {
    SplitValues(value, 64, words);
    // The system fonts name no values we could give.
    if (words.size() == 1 && (words[0] == "caption" || words[0] == "icon" || words[0] == "menu" ||
                              words[0] == "message-box" || words[0] == "small-caption" || words[0] == "status-bar")) {
      return;
    }
    bool sized = false;
    for (size_t k = 0; k < words.size(); ++k) {
      const std::string& w = words[k];
      if (sized && w.front() != '/') {
        // After the size and line height, everything is the family list, spaces and all.
        std::string family = w;
        for (size_t rest = k + 1; rest < words.size(); ++rest) family += " " + words[rest];
        store("font-family", family);
        break;
      }
      if (w == "/") {
        if (k + 1 < words.size()) store("line-height", words[++k]);
      } else if (w.front() == '/') {
        store("line-height", std::string_view(w).substr(1));
      } else if (!sized && IsWholeNumber(w) && w.size() == 3 && w[1] == '0' && w[2] == '0' && w[0] >= '1') {
        store("font-weight", w);
      } else if (!sized && (w == "condensed" || w == "expanded" || w.ends_with("-condensed") || w.ends_with("-expanded"))) {
        // font-stretch, which no face here has
      } else if (IsFontSizeWord(w) || (IsDigit(w.front()) && IsFontSizeNumber(w)) || w.starts_with("calc(")) {
        store("font-size", w);
        sized = true;
      } else if (w == "italic" || w == "oblique") {
        store("font-style", w);
      } else if (w == "normal" || w == "bolder" || w == "lighter" || w == "bold") {
        store("font-weight", w);
      } else if (w == "small-caps") {
        store("font-variant", w);
      } else if (!IsDigit(w.front())) {
        store("font-family", w);
      }
    }
    return;
  }

  if (name == "background") {
    std::vector<std::string> groups;
    std::string rest;
    ExtractFunctions(value, groups, rest);
    for (const std::string& g : groups) {
      if (g.starts_with("url(")) {
        store("background-image", url(g));
      } else {
        store("background-color", g);
      }
    }
    SplitValues(rest, 7, words);
    std::vector<std::string_view> position;
    for (const std::string& w : words) {
      if (IsColorWord(w)) {
        store("background-color", w);
      } else if (w == "none") {
        store("background-image", "none");
        store("background-color", "transparent");
      } else if (Contains(w, "repeat")) {
        store("background-repeat", w);
      } else if (w == "fixed" || w == "scroll") {
        store("background-attachment", w);
      } else {
        position.push_back(w);
      }
    }
    if (position.size() == 1) {
      store("background-position", position.back());
    } else if (position.size() > 1) {
      std::string both(position[position.size() - 2]);
      both.push_back(' ');
      both.append(position.back());
      store("background-position", both);
    }
    return;
  }

  if (name == "list-style") {
    SplitValues(value, 7, words);
    for (const std::string& w : words) {
      if (Contains(w, "url(")) {
        store("list-style-image", url(w));
      } else {
        store("list-style-type", w);
      }
    }
    return;
  }

  store(name, url(value));
}

// Sheets import sheets at most this deep; an import cycle ends here too.
constexpr int kMaxImportDepth = 16;
// Larger files are not taken for style sheets.
constexpr size_t kMaxImportedSheetBytes = 32u << 20;

// The text of a local style sheet file; none for a file that is missing, not a plain
// file, or too large.
std::optional<std::string> ReadLocalSheet(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec) || ec) return std::nullopt;
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec || size > kMaxImportedSheetBytes) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text(static_cast<size_t>(size), '\0');
  in.read(text.data(), static_cast<std::streamsize>(size));
  text.resize(static_cast<size_t>(in.gcount()));
  if (in.bad()) return std::nullopt;
  return text;
}

// Every url(...) of a value resolved against the sheet's URL.
std::string ResolveAllUrls(std::string_view value, std::string_view sheetUrl) {
  std::string out;
  size_t i = 0;
  for (;;) {
    const size_t at = ascii::FindIgnoreCase(value.substr(i), "url(");
    if (at == std::string_view::npos) {
      out.append(value.substr(i));
      return out;
    }
    out.append(value.substr(i, at));
    const size_t start = i + at;
    const size_t close = value.find(')', start);
    const size_t end = close == std::string_view::npos ? value.size() : close + 1;
    out.append(ResolveUrlValue(value.substr(start, end - start), sheetUrl));
    i = end;
  }
}

bool IsDisplayWeLayOut(std::string_view v) {
  static constexpr std::string_view kKnown[] = {"block", "inline", "inline-block", "list-item", "none", "run-in",
                                                "table", "table-row", "table-cell", "inherit", "initial", "unset"};
  return std::find(std::begin(kKnown), std::end(kKnown), v) != std::end(kKnown);
}

// Whether a feature named by @supports is one we have: a declaration of a property we
// keep (display only with the kinds of box we lay out), or a selector we read.
bool FeatureSupported(std::string_view feature) {
  feature = Trim(feature);
  if (feature.starts_with("selector(") && feature.ends_with(")")) {
    return ParseSelector(feature.substr(9, feature.size() - 10)).has_value();
  }
  const size_t colon = feature.find(':');
  if (colon == std::string_view::npos) return false;
  const std::string_view name = Trim(feature.substr(0, colon));
  const std::string_view value = Trim(feature.substr(colon + 1));
  if (name.starts_with("--")) return true;
  if (name == "display") return IsDisplayWeLayOut(value);
  if (name == "content" || name == "counter-reset" || name == "counter-increment" || name == "quotes") return true;
  if (PropIndexFromName(name)) return !value.empty();
  static constexpr std::string_view kShorthands[] = {"margin", "padding", "border", "border-width", "border-color",
                                                     "border-style", "border-top", "border-right", "border-bottom",
                                                     "border-left", "font", "background", "list-style"};
  return std::find(std::begin(kShorthands), std::end(kShorthands), name) != std::end(kShorthands);
}

// A @supports condition: "not", "and" and "or" over parenthesised features and
// conditions.
class SupportsReader {
 public:
  explicit SupportsReader(std::string_view s) : s_(s) {}
  bool Read(bool& ok) {
    const bool v = Condition(0, ok);
    Spaces();
    if (i_ != s_.size()) ok = false;
    return v;
  }

 private:
  void Spaces() {
    while (i_ < s_.size() && IsBlank(s_[i_])) ++i_;
  }
  bool Word(std::string_view w) {
    Spaces();
    if (s_.substr(i_, w.size()) != w) return false;
    const size_t after = i_ + w.size();
    if (after < s_.size() && IsIdentChar(s_[after])) return false;
    i_ = after;
    return true;
  }
  bool Condition(int depth, bool& ok) {
    if (depth > 16) {
      ok = false;
      return false;
    }
    if (Word("not")) return !Term(depth, ok);
    bool v = Term(depth, ok);
    for (;;) {
      if (Word("and")) {
        v = Term(depth, ok) && v;
      } else if (Word("or")) {
        v = Term(depth, ok) || v;
      } else {
        return v;
      }
    }
  }
  bool Term(int depth, bool& ok) {
    Spaces();
    const bool selector = s_.substr(i_).starts_with("selector(");
    if (selector) i_ += 8;
    if (i_ >= s_.size() || s_[i_] != '(') {
      ok = false;
      return false;
    }
    // The parenthesised text, nested parentheses included.
    size_t j = i_ + 1;
    int nest = 0;
    for (; j < s_.size(); ++j) {
      if (s_[j] == '(') ++nest;
      if (s_[j] == ')' && nest-- == 0) break;
    }
    if (j >= s_.size()) {
      ok = false;
      return false;
    }
    const std::string_view inner = s_.substr(i_ + 1, j - i_ - 1);
    i_ = j + 1;
    if (selector) return FeatureSupported("selector(" + std::string(inner) + ")");
    const std::string_view trimmed = Trim(inner);
    if (!trimmed.empty() && (trimmed.front() == '(' || trimmed.starts_with("not") || trimmed.starts_with("selector("))) {
      SupportsReader nested(trimmed);
      bool nestedOk = true;
      const bool v = nested.Condition(depth + 1, nestedOk);
      nested.Spaces();
      if (nestedOk && nested.i_ == nested.s_.size()) return v;
    }
    return FeatureSupported(inner);
  }

  std::string_view s_;
  size_t i_ = 0;
};

bool SupportsCondition(std::string_view condition) {
  bool ok = true;
  const bool v = SupportsReader(Trim(condition)).Read(ok);
  return ok && v;
}

class SheetReader {
 public:
  SheetReader(StyleList& sheet, StyleCharSource& source, bool linked, std::string_view basePath)
      : sheet_(sheet), source_(source), linked_(linked), basePath_(basePath) {}

  char Run(char firstChar) {
    ch_ = ' ';
    Push(firstChar == '\r' ? ' ' : firstChar);
    // What authors put around the contents of a style element (an HTML comment) and the
    // greater-than sign of its start tag. A less-than sign that opens no comment is the
    // element's end tag, even when the element is empty.
    for (;;) {
      if (ch_ == ' ' || ch_ == '!' || ch_ == '-' || ch_ == '>') {
        Next();
      } else if (ch_ == '<' && (linked_ || Peek() == '!')) {
        Next();
      } else {
        break;
      }
    }
    ReadRules(false, 0);
    return ascii::ToUpper(ch_);
  }

 private:
  void Push(char c) {
    pushed_ = c;
    hasPushed_ = true;
  }

  char Raw() {
    char c;
    if (hasPushed_) {
      hasPushed_ = false;
      c = pushed_;
    } else {
      c = source_.NextChar();
    }
    return c == '\r' ? ' ' : c;
  }

  char Peek() {
    const char c = hasPushed_ ? pushed_ : source_.PeekChar();
    return c == '\r' ? ' ' : c;
  }

  // The next character, with comments skipped.
  void Next() {
    char c = Raw();
    while (c == '/') {
      const char d = Raw();
      if (d != '*') {
        Push(d);
        break;
      }
      if (!SkipComment()) return;
      c = Raw();
    }
    ch_ = c;
  }

  // After "/*": up to and including "*/". False when the comment did not end: at the end
  // of the source, or inside a style element at the "</" of what must be its end tag.
  bool SkipComment() {
    char prev = 0;
    for (;;) {
      const char c = Raw();
      if (c == 0) {
        ch_ = 0;
        return false;
      }
      if (c == '<' && !linked_ && Peek() == '/') {
        ch_ = '<';
        return false;
      }
      if (prev == '*' && c == '/') return true;
      prev = c;
    }
  }

  void SkipBlanks() {
    while (ch_ == ' ') Next();
  }

  bool AtEndOfSheet() const { return ch_ == 0 || (ch_ == '<' && !linked_); }

  void ReadRules(bool inBlock, int depth) {
    for (;;) {
      if (AtEndOfSheet()) return;
      if (inBlock && (ch_ == '}' || ch_ == '<')) return;
      if (ch_ == '@') {
        ReadAtRule(depth);
      } else if (ch_ == '<') {
        // Markup inside a linked sheet: the tag word is dropped.
        while (ch_ != ' ' && ch_ != 0) Next();
        SkipBlanks();
      } else {
        rulesSeen_ = true;
        ReadSelectors();
        ReadDeclarations();
      }
      while (ch_ == ' ' || ch_ == '-' || ch_ == '>') Next();
    }
  }

  // Only media blocks for the sheet's medium are read (media_query.h), and @page rules
  // when printing; @import and the like end at their semicolon, and other blocks
  // (font-face, supports) are skipped whole.
  void ReadAtRule(int depth) {
    Next();
    text_.clear();
    std::string raw;
    char quote = 0;
    while (ch_ != 0 && (quote != 0 || (ch_ != ';' && ch_ != '<' && ch_ != '{'))) {
      if (quote != 0) {
        if (ch_ == quote) quote = 0;
      } else if (ch_ == '"' || ch_ == '\'') {
        quote = ch_;
      }
      raw.push_back(ch_);
      text_.push_back(ascii::ToLower(ch_));
      Next();
    }
    const bool import = text_.starts_with("import") && (text_.size() == 6 || !IsIdentChar(text_[6]));
    // An import counts only before every other rule of its sheet, as browsers read it.
    const bool importAllowed = import && !rulesSeen_ && depth == 0;
    if (!import && !text_.starts_with("charset")) rulesSeen_ = true;
    if (ch_ == ';') {
      Next();
      if (importAllowed) ReadImport(raw.substr(6));
      return;
    }
    if (ch_ != '{') return;
    if (text_.starts_with("font-face")) {
      ReadFontFace(ReadBlockText());
    } else if (text_.starts_with("supports") && (text_.size() == 8 || !IsIdentChar(text_[8]))) {
      if (SupportsCondition(std::string_view(text_).substr(8)) && depth < kMaxMediaDepth) {
        Next();
        SkipBlanks();
        ReadRules(true, depth + 1);
        if (ch_ == '}') Next();
      } else {
        SkipBlock();
      }
    } else if (sheet_.Media.type == mtPrint && IsPageRule(text_)) {
      const std::string selector = text_.substr(4);
      ReadPageRule(selector, ReadBlockText(), sheet_.Page);
    } else if (MediaBlockApplies(text_, sheet_.Media) && depth < kMaxMediaDepth) {
      Next();
      SkipBlanks();  // so that an at-rule first in the block is one
      ReadRules(true, depth + 1);
      if (ch_ == '}') Next();
    } else {
      SkipBlock();
    }
  }

  // @import url(...) or "...", with an optional media list: a local sheet, resolved
  // against the importing one, read in place (so its rules come before the importer's
  // own). Imports nest at most kMaxImportDepth deep, which also ends a cycle.
  void ReadImport(std::string_view rest) {
    rest = Trim(rest);
    std::string target;
    if (ascii::StartsWithIgnoreCase(rest, "url(")) {
      target = std::string(UrlOfValue(rest));
      const size_t close = rest.find(')');
      rest = close == std::string_view::npos ? std::string_view() : rest.substr(close + 1);
    } else if (!rest.empty() && (rest.front() == '"' || rest.front() == '\'')) {
      const size_t close = rest.find(rest.front(), 1);
      if (close == std::string_view::npos) return;
      target = std::string(rest.substr(1, close - 1));
      rest = rest.substr(close + 1);
    } else {
      return;
    }
    std::string media = "media " + LowerCopy(Trim(rest));
    if (!Trim(rest).empty() && !MediaBlockApplies(media, sheet_.Media)) return;
    const std::string_view base = basePath_.empty() ? std::string_view(sheet_.DocumentUrl) : basePath_;
    if (target.empty() || base.empty() || importDepth_ >= kMaxImportDepth) return;
    const std::string url = DocumentNames::Resolve(base, target);
    const std::string path = DocumentNames::PathOfFileUrl(url);
    if (path.empty()) return;
    std::optional<std::string> text = ReadLocalSheet(path);
    if (!text) return;
    StyleTextSource source(*text);
    SheetReader nested(sheet_, source, true, url);
    nested.importDepth_ = importDepth_ + 1;
    nested.Run(source.NextChar());
  }

  // The descriptors of an @font-face block, names and values lower case but for the
  // family and source, which name files and fonts.
  void ReadFontFace(std::string_view block) {
    std::map<std::string, std::string, std::less<>> descriptors;
    for (std::string_view rest = block; !rest.empty();) {
      size_t end = 0;
      char quote = 0;
      int nest = 0;
      for (; end < rest.size(); ++end) {
        const char c = rest[end];
        if (quote != 0) {
          if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
          quote = c;
        } else if (c == '(') {
          ++nest;
        } else if (c == ')') {
          --nest;
        } else if (c == ';' && nest <= 0) {
          break;
        }
      }
      const std::string_view decl = rest.substr(0, end);
      rest = end < rest.size() ? rest.substr(end + 1) : std::string_view();
      const size_t colon = decl.find(':');
      if (colon == std::string_view::npos) continue;
      const std::string name = LowerCopy(Trim(decl.substr(0, colon)));
      std::string value(Trim(decl.substr(colon + 1)));
      if (name.empty()) continue;
      if (name == "src" && !basePath_.empty()) value = ResolveAllUrls(value, basePath_);
      if (name != "src" && name != "font-family") value = LowerCopy(value);
      descriptors[name] = std::move(value);
    }
    if (!descriptors.empty()) sheet_.FontFaces.push_back(std::move(descriptors));
  }

  static bool IsPageRule(std::string_view atRule) {
    return atRule.starts_with("page") && (atRule.size() == 4 || !IsIdentChar(atRule[4]));
  }

  // The text between the braces of a block, case kept, nested blocks included; the
  // closing brace is consumed.
  std::string ReadBlockText() {
    std::string block;
    int depth = 0;
    char quote = 0;
    for (;;) {
      if (AtEndOfSheet()) return block;
      if (quote != 0) {
        if (ch_ == quote) quote = 0;
      } else if (ch_ == '"' || ch_ == '\'') {
        quote = ch_;
      } else if (ch_ == '{') {
        if (++depth == 1) {
          Next();
          continue;
        }
      } else if (ch_ == '}' && --depth <= 0) {
        Next();
        return block;
      }
      block.push_back(ch_);
      Next();
    }
  }

  void SkipBlock() {
    int depth = 0;
    for (;;) {
      if (AtEndOfSheet()) return;
      if (ch_ == '{') {
        ++depth;
      } else if (ch_ == '}') {
        if (--depth <= 0) {
          Next();
          return;
        }
      }
      Next();
    }
  }

  // A selector that is not understood in full makes the whole rule void: applying the
  // rule under the part that was understood would give it to elements it never named.
  // Selectors the compound keys express are stored under their keys, as they always
  // were; the others become selector rules.
  void ReadSelectors() {
    selectors_.clear();
    seen_.clear();
    selectorRules_.clear();
    importantSelectors_.clear();
    text_.clear();
    char quote = 0;
    while (ch_ != 0 && (quote != 0 || (ch_ != '{' && ch_ != '<'))) {
      if (quote != 0) {
        if (ch_ == quote) quote = 0;
      } else if (ch_ == '"' || ch_ == '\'') {
        quote = ch_;
      }
      text_.push_back(ch_ == '\t' || ch_ == '\n' || ch_ == '\f' ? ' ' : ch_);
      Next();
    }
    bool complete = true;
    for (std::string_view part : SplitSelectorList(text_)) {
      const std::string_view selector = Trim(part);
      if (selector.empty()) continue;
      // Every selector the reader understands can carry important declarations.
      if (std::optional<Selector> parsed = ParseSelector(selector)) importantSelectors_.push_back(std::move(*parsed));
      if (IsKeySelector(selector)) {
        std::string lowered;
        for (char c : selector) lowered.push_back(c == '*' ? ' ' : ascii::ToLower(c));
        const std::string_view key = Trim(lowered);
        // The same selector twice in one list would only store the same values twice.
        if (!key.empty() && seen_.emplace(std::string(key)).second) selectors_.push_back(SelectorKey(key, sheet_));
      } else if (std::optional<Selector> parsed = ParseSelector(selector)) {
        selectorRules_.push_back(std::move(*parsed));
      } else {
        complete = false;
        break;
      }
    }
    if (!complete) {
      selectors_.clear();
      selectorRules_.clear();
      importantSelectors_.clear();
    }
  }

  void ReadDeclarations() {
    if (ch_ != '{') return;
    Next();
    declarations_.clear();
    importantDeclarations_.clear();
    for (;;) {
      SkipBlanks();
      name_.clear();
      while (IsNameChar(ch_)) {
        name_.push_back(ascii::ToLower(ch_));
        Next();
      }
      SkipBlanks();
      if (ch_ == ':' || ch_ == '=') {
        Next();
        text_.clear();
        while (ch_ != 0 && ch_ != ';' && ch_ != '<' && ch_ != '}') {
          text_.push_back(ch_);
          Next();
        }
        if (KeepsCase(name_)) {
          lowered_ = text_;
        } else {
          LowerKeepingUrls(text_, lowered_);
        }
        const bool important = StripImportant(lowered_).size() != Trim(lowered_).size();
        ExpandDeclaration(name_, PrepareValue(lowered_, name_), basePath_,
                          [&](std::string_view property, std::string_view value) {
                            declarations_.emplace_back(std::string(property), std::string(value));
                            if (important) importantDeclarations_.emplace_back(std::string(property), std::string(value));
                          });
      }
      SkipBlanks();
      if (ch_ == ';') Next();
      while (!(IsNameChar(ch_) || ch_ == 0 || ch_ == '<' || ch_ == '}')) Next();
      if (ch_ == 0 || ch_ == '<' || ch_ == '}') break;
    }
    if (ch_ == '}') Next();
    StoreRule();
  }

  // Every selector of the rule gets every declaration. Keys whose declarations reach
  // other rules as well (anchors, the link pseudo-classes and the built-in link rules,
  // the first hover rule, which raises the sheet's hover flag) take them one by one.
  // For all others in a large rule the result of the declarations is worked out once and
  // copied, which keeps a rule with many selectors and many declarations linear in its
  // size.
  void StoreRule() {
    if (declarations_.empty()) return;
    // Important declarations also form a rule of their own, which the cascade applies
    // after every normal one.
    if (!importantDeclarations_.empty() && !importantSelectors_.empty()) {
      auto shared = std::make_shared<Properties>();
      for (const auto& [property, value] : importantDeclarations_) StyleList::StoreRuleValue(*shared, property, value);
      for (const Selector& selector : importantSelectors_) sheet_.AddSelectorRule(selector, shared, true);
    }
    if (!selectorRules_.empty()) {
      auto shared = std::make_shared<Properties>();
      for (const auto& [property, value] : declarations_) StyleList::StoreRuleValue(*shared, property, value);
      for (Selector& selector : selectorRules_) sheet_.AddSelectorRule(std::move(selector), shared);
      selectorRules_.clear();
    }
    if (selectors_.empty()) return;
    slow_.clear();
    fast_.clear();
    bool hoverSeen = false;
    for (const std::string& key : selectors_) {
      const bool hover = Contains(key, ":hover");
      if (key == "a" || key == ":link" || key == ":visited" || key.starts_with("::") || (hover && !hoverSeen)) {
        slow_.push_back(&key);
      } else {
        fast_.push_back(&key);
      }
      hoverSeen = hoverSeen || hover;
    }
    // Working out the result once costs a scratch sheet; it pays only for larger rules.
    constexpr size_t kShortcutThreshold = 64;
    if (fast_.size() < 2 || fast_.size() * declarations_.size() <= kShortcutThreshold) {
      slow_.insert(slow_.end(), fast_.begin(), fast_.end());
      fast_.clear();
    }
    for (const auto& [property, value] : declarations_) {
      for (const std::string* key : slow_) sheet_.SetRuleValue(*key, property, value);
    }
    if (fast_.empty()) return;

    if (!scratch_) scratch_ = std::make_unique<StyleList>();
    scratch_->Clear();
    constexpr std::string_view kScratchKey = "x";
    for (const auto& [property, value] : declarations_) scratch_->SetRuleValue(kScratchKey, property, value);
    const Properties* result = scratch_->Find(kScratchKey);
    if (!result) return;
    for (const std::string* key : fast_) {
      sheet_.Declare(*key, [&](Properties& target) {
        for (int i = 0; i < kPropCount; ++i) {
          const PropValue& v = result->Values[i];
          const bool fresh = i >= kFirstResetProp && i <= kLastResetProp ? v.IsIntValue(NotSetValue) : !v.IsAssigned();
          if (!fresh) target.Values[i] = v;
        }
        for (const auto* named : {result->CustomProps.get(), result->ContentProps.get()}) {
          if (!named) continue;
          for (const auto& [property, value] : *named) StoreNamedValue(target, property, value);
        }
      });
    }
  }

  StyleList& sheet_;
  StyleCharSource& source_;
  const bool linked_;
  const std::string_view basePath_;
  int importDepth_ = 0;
  bool rulesSeen_ = false;
  char ch_ = 0;
  char pushed_ = 0;
  bool hasPushed_ = false;
  // Buffers kept across rules so that reading does not allocate per character.
  std::string text_;
  std::string name_;
  std::string lowered_;
  std::vector<std::string> selectors_;
  std::vector<Selector> selectorRules_;
  std::vector<Selector> importantSelectors_;
  std::vector<std::pair<std::string, std::string>> importantDeclarations_;
  std::unordered_set<std::string> seen_;
  std::vector<std::pair<std::string, std::string>> declarations_;
  std::vector<const std::string*> slow_;
  std::vector<const std::string*> fast_;
  std::unique_ptr<StyleList> scratch_;
};

}  // namespace

char StyleTextSource::NextChar() {
  for (;;) {
    if (pos_ >= text_.size()) return 0;
    const char c = text_[pos_++];
    if (c == '\n') {
      if (pos_ >= 2 && text_[pos_ - 2] == '\r') continue;
      return '\r';
    }
    if (c == '\t' || c == '\0') return ' ';
    return c;
  }
}

char StyleTextSource::PeekChar() {
  const size_t saved = pos_;
  const char c = NextChar();
  pos_ = saved;
  return c;
}

char ParseStyleSheet(StyleList& sheet, char firstChar, StyleCharSource& source, bool linked,
                     std::string_view basePath) {
  SheetReader reader(sheet, source, linked, linked ? basePath : std::string_view());
  return reader.Run(firstChar);
}

void ParseLinkedStyleSheet(StyleList& sheet, std::string_view text, std::string_view basePath) {
  StyleTextSource source(text);
  const char first = source.NextChar();
  ParseStyleSheet(sheet, first, source, true, basePath);
}

void ParseStyleAttribute(std::string_view text, Properties& props) {
  std::string lowered;
  LowerKeepingUrls(text, lowered);
  for (char& c : lowered) {
    if (c == '\r' || c == '\n' || c == '\t') c = ' ';
  }
  const std::string_view s = lowered;
  const size_t n = s.size();
  auto store = [&](std::string_view property, std::string_view value) { props.SetStyleAttributeValue(property, value); };
  size_t i = 0;
  for (;;) {
    while (i < n && s[i] == ' ') ++i;
    if (i >= n) break;
    const size_t nameStart = i;
    while (i < n && IsNameChar(s[i])) ++i;
    const std::string_view name = s.substr(nameStart, i - nameStart);
    while (i < n && s[i] == ' ') ++i;
    if (i < n && (s[i] == ':' || s[i] == '=')) {
      ++i;
      const size_t valueStart = i;
      while (i < n && s[i] != ';') ++i;
      ExpandDeclaration(name, PrepareValue(s.substr(valueStart, i - valueStart), name), {}, store);
    }
    while (i < n && s[i] == ' ') ++i;
    if (i < n && s[i] == ';') ++i;
    while (i < n && !IsNameChar(s[i])) ++i;
  }
}

std::string CanonicalCompound(std::string_view compound) {
  // A trailing ">" marks a word that must be the immediate parent; it stays at the end.
  size_t end = compound.size();
  while (end > 0 && compound[end - 1] == '>') --end;
  const std::string_view marks = compound.substr(end);
  const std::string_view body = compound.substr(0, end);

  struct Item {
    int kind;  // 0 element name or other character, 1 class, 2 id, 3 pseudo-class
    std::string_view text;
  };
  std::vector<Item> items;
  size_t i = 0;
  while (i < body.size()) {
    const char c = body[i];
    size_t j = i + 1;
    int kind = 0;
    if (c == '.' || c == '#' || c == ':') {
      while (j < body.size() && IsIdentChar(body[j])) ++j;
      kind = c == '.' ? 1 : (c == '#' ? 2 : 3);
    } else if (IsIdentChar(c)) {
      while (j < body.size() && IsIdentChar(body[j])) ++j;
    }
    items.push_back({kind, body.substr(i, j - i)});
    i = j;
  }
  // The element name keeps its place in front; the rest sorts alphabetically by kind.
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    if (a.kind != b.kind) return a.kind < b.kind;
    return a.kind != 0 && a.text < b.text;
  });
  std::string out;
  out.reserve(compound.size());
  for (const Item& item : items) out.append(item.text);
  out.append(marks);
  return out;
}

std::string SelectorKey(std::string_view selector, StyleList& sheet) {
  std::string_view s = selector;
  while (!s.empty() && (s.front() == '>' || s.front() == ' ')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == '>' || s.back() == ' ')) s.remove_suffix(1);

  // "ul > li", "ul>li" and "ul >li" all become "ul> li".
  std::string text;
  text.reserve(s.size() + 4);
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '>') {
      while (!text.empty() && text.back() == ' ') text.pop_back();
      text.push_back('>');
      text.push_back(' ');
      while (i + 1 < s.size() && s[i + 1] == ' ') ++i;
    } else if (c == ' ') {
      if (!text.empty() && text.back() != ' ') text.push_back(' ');
    } else {
      text.push_back(c);
    }
  }

  std::vector<std::string_view> words;
  const std::string_view t = text;
  size_t i = 0;
  while (i < t.size()) {
    const size_t start = i;
    while (i < t.size() && t[i] != ' ') ++i;
    if (i > start) words.push_back(t.substr(start, i - start));
    ++i;
  }
  auto canonical = [](std::string_view word) {
    const size_t marks = static_cast<size_t>(std::count_if(
        word.begin(), word.end(), [](char c) { return c == '#' || c == '.' || c == ':'; }));
    return marks >= 2 ? CanonicalCompound(word) : std::string(word);
  };
  if (words.empty()) return {};
  if (words.size() == 1) return canonical(words[0]);

  std::string key;
  for (size_t w = words.size(); w-- > 0;) {
    if (!key.empty()) key.push_back(' ');
    if (w == words.size() - 2) {
      key.append(std::to_string(words.size() - 1));
      key.append(std::to_string(sheet.TakeSequenceNumber()));
    }
    key.append(canonical(words[w]));
  }
  return key;
}

}  // namespace folium
