/*
 * Turns CSS counter, quotes and content values into the text of generated boxes. ValueReader cuts
 * a property value into tokens for both the counter and the text code, and SplitArgs runs a second
 * reader over a function's arguments. ApplyCounters and LeaveElement keep a list of instances for
 * each counter name, the innermost at the back, and Value and Text read it. Quote depth carries
 * over from one Text call to the next, so the calls have to follow document order.
 */
#include "html/generated_content.h"

#include <algorithm>
#include <climits>

#include "styles/properties.h"
#include "styles/selectors.h"
#include "vocabulary/ascii_case.h"

namespace folium {
namespace {

constexpr bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }


// Null stands for both "no such properties at all" and "this one is not set", so callers need one
// test. The pointer goes into the map inside props and holds only while that entry does.
const std::string* Named(const Properties& props, std::string_view name) {
  if (!props.ContentProps) return nullptr;
  auto it = props.ContentProps->find(name);
  return it == props.ContentProps->end() ? nullptr : &it->second;
}

// Reads the words of a value: identifiers, numbers, quoted strings (unescaped) and
// functions with their argument text.
class ValueReader {
 public:
  explicit ValueReader(std::string_view s) : s_(s) {}

  enum Kind { End, Word, String, Function, Other };
  struct Token {
    Kind kind = End;
    std::string text;  // the word, the string, or the function's name
    std::string args;  // a function's arguments
  };

  // Words and function names come back in lower case, which makes counter names and keywords
  // case-insensitive; strings and argument text keep their case. At the end of the value each
  // further call returns End again.
  Token Next() {
    while (i_ < s_.size() && IsSpace(s_[i_])) ++i_;
    Token t;
    if (i_ >= s_.size()) return t;
    const char c = s_[i_];
    if (c == '"' || c == '\'') {
      t.kind = String;
      t.text = ReadString(c);
      return t;
    }
    const size_t start = i_;
    while (i_ < s_.size() && !IsSpace(s_[i_]) && s_[i_] != '(' && s_[i_] != '"' && s_[i_] != '\'' &&
           s_[i_] != ',') {
      ++i_;
    }
    // Blanks and quotes are dealt with above, so what stands here is a comma or a stray opening
    // parenthesis. It must be stepped over, or the next call would stop at the same place.
    if (i_ == start) {
      ++i_;
      t.kind = Other;
      t.text = std::string(1, c);
      return t;
    }
    t.text = std::string(s_.substr(start, i_ - start));
    for (char& ch : t.text) ch = ascii::ToLower(ch);
    if (i_ < s_.size() && s_[i_] == '(') {
      ++i_;
      const size_t argStart = i_;
      // Holds the quote that is open, or 0. A closing parenthesis inside a string does not end the
      // arguments: counters(item, ")") keeps its separator.
      char quote = 0;
      while (i_ < s_.size() && (quote != 0 || s_[i_] != ')')) {
        if (quote != 0) {
          // Steps over the backslash here and the escaped character below, so an escaped quote
          // does not close the string. With a backslash as the last character this leaves i_ one
          // past the size, hence the std::min when the arguments are cut out.
          if (s_[i_] == '\\') ++i_;
          else if (s_[i_] == quote) quote = 0;
        } else if (s_[i_] == '"' || s_[i_] == '\'') {
          quote = s_[i_];
        }
        ++i_;
      }
      t.args = std::string(s_.substr(argStart, std::min(i_, s_.size()) - argStart));
      if (i_ < s_.size()) ++i_;
      t.kind = Function;
      return t;
    }
    t.kind = Word;
    return t;
  }

 private:
  // Starts on the opening quote and ends after the closing one. A string that is not closed runs
  // to the end of the value and is returned as far as it goes.
  std::string ReadString(char quote) {
    ++i_;
    std::string out;
    while (i_ < s_.size() && s_[i_] != quote) {
      const char c = s_[i_++];
      if (c != '\\') {
        out.push_back(c);
        continue;
      }
      if (i_ >= s_.size()) break;
      if (CssHexValue(s_[i_]) >= 0) {
        uint32_t cp = 0;
        int n = 0;
        // An escape takes at most six hex digits, and one blank after them belongs to it. So in
        // 'A\2014 B' the blank only marks where the number stops, and the B follows the dash
        // directly.
        while (i_ < s_.size() && n < 6 && CssHexValue(s_[i_]) >= 0) {
          cp = cp * 16 + static_cast<uint32_t>(CssHexValue(s_[i_++]));
          ++n;
        }
        if (i_ < s_.size() && IsSpace(s_[i_])) ++i_;
        // "\A" is a line end, which inline text shows as a space.
        AppendCssCodePoint(out, cp == 0xA ? ' ' : cp);
      } else if (s_[i_] == '\n') {
        // A backslash before a line feed continues the string on the next line and adds nothing.
        ++i_;
      } else {
        out.push_back(s_[i_++]);
      }
    }
    if (i_ < s_.size()) ++i_;
    return out;
  }

  std::string_view s_;
  size_t i_ = 0;
};

// The comma-separated arguments of a function, strings unquoted, others trimmed.
std::vector<std::string> SplitArgs(std::string_view args) {
  // Tokens between two commas are joined without the blanks that parted them. The last argument is
  // added after the loop, so even empty input gives one empty string.
  std::vector<std::string> out;
  ValueReader r(args);
  std::string current;
  for (;;) {
    ValueReader::Token t = r.Next();
    if (t.kind == ValueReader::End) break;
    if (t.kind == ValueReader::Other && t.text == ",") {
      out.push_back(current);
      current.clear();
      continue;
    }
    current += t.text;
  }
  out.push_back(current);
  return out;
}

// Takes the largest part that still fits, again and again. The table lists 900, 400, 90 and so on
// as parts of their own, so 14 gives "x", then "iv". Values outside 1 to 3999 are written in
// decimal.
std::string Roman(int32_t v, bool upper) {
  if (v <= 0 || v >= 4000) return std::to_string(v);
  static constexpr std::pair<int, const char*> kParts[] = {{1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"},
                                                           {100, "c"},  {90, "xc"},  {50, "l"},  {40, "xl"},
                                                           {10, "x"},   {9, "ix"},   {5, "v"},   {4, "iv"},
                                                           {1, "i"}};
  std::string out;
  for (const auto& [n, s] : kParts) {
    while (v >= n) {
      out += s;
      v -= n;
    }
  }
  if (upper) {
    for (char& c : out) c = ascii::ToUpper(c);
  }
  return out;
}

std::string Alphabetic(int32_t v, char first, int letters) {
  if (v <= 0) return std::to_string(v);
  std::string out;
  int64_t n = v;
  while (n > 0) {
    // The letters stand for 1 to 26 with no zero among them, so one is taken off before each
    // division. 28 becomes 27, which gives "b" and leaves 1; that becomes 0 and gives "a" in
    // front: "ab".
    --n;
    out.insert(out.begin(), static_cast<char>(first + n % letters));
    n /= letters;
  }
  return out;
}

}  // namespace

std::string FormatCounter(int32_t value, std::string_view style) {
  if (style == "none") return {};
  if (style == "lower-roman") return Roman(value, false);
  if (style == "upper-roman") return Roman(value, true);
  if (style == "lower-alpha" || style == "lower-latin") return Alphabetic(value, 'a', 26);
  if (style == "upper-alpha" || style == "upper-latin") return Alphabetic(value, 'A', 26);
  if (style == "decimal-leading-zero") {
    // Widened to 64 bits before the sign is turned, since the smallest 32-bit value has no
    // positive counterpart. The zero is put in before the minus sign, so -5 gives "-05".
    std::string d = std::to_string(value < 0 ? -static_cast<int64_t>(value) : value);
    if (d.size() < 2) d.insert(d.begin(), '0');
    return value < 0 ? "-" + d : d;
  }
  std::string out;
  if (style == "lower-greek") {
    if (value <= 0 || value > 24 * 24 * 24) return std::to_string(value);
    int64_t n = value;
    std::u32string letters;
    while (n > 0) {
      --n;
      // Counts as Alphabetic does, with 24 letters. Index 17 would land on U+03C2, the final form
      // of sigma, so from there on the code points move up by one.
      letters.insert(letters.begin(), static_cast<char32_t>(0x3B1 + n % 24 + (n % 24 >= 17 ? 1 : 0)));
      n /= 24;
    }
    for (char32_t c : letters) AppendCssCodePoint(out, c);
    return out;
  }
  if (style == "disc") {
    AppendCssCodePoint(out, 0x2022);
    return out;
  }
  if (style == "circle") {
    AppendCssCodePoint(out, 0x25E6);
    return out;
  }
  if (style == "square") {
    AppendCssCodePoint(out, 0x25AA);
    return out;
  }
  return std::to_string(value);
}

void GeneratedContent::ApplyCounters(const Properties& props, int stackIndex) {
  // Walks a list of names, each with an optional number. A name is held back until the next token
  // shows whether it has an amount: "a b 3" applies a with the default and b with 3.
  auto each = [&](const std::string* value, int32_t byDefault, auto&& apply) {
    if (!value) return;
    ValueReader r(*value);
    ValueReader::Token pending;
    bool havePending = false;
    for (;;) {
      ValueReader::Token t = r.Next();
      if (t.kind == ValueReader::Word && havePending) {
        // A number after a name is its amount.
        char* end = nullptr;
        // The whole word has to be a number; otherwise it is taken as the next counter's name.
        const long n = std::strtol(t.text.c_str(), &end, 10);
        if (end && *end == 0 && !t.text.empty()) {
          // The limits are half the 32-bit range, so the sum of two such amounts still fits.
          apply(pending.text, static_cast<int32_t>(std::clamp<long>(n, INT32_MIN / 2, INT32_MAX / 2)));
          havePending = false;
          continue;
        }
      }
      if (havePending) apply(pending.text, byDefault);
      havePending = false;
      if (t.kind == ValueReader::End) break;
      if (t.kind == ValueReader::Word && t.text != "none" && t.text != "inherit" && t.text != "initial") {
        pending = t;
        havePending = true;
      }
    }
  };
  // Resets run before increments, so a box that has both for one counter starts from the reset
  // value and then counts.
  each(Named(props, "counter-reset"), 0, [&](const std::string& name, int32_t v) {
    std::vector<Instance>& list = counters_[name];
    // The same stack index means an earlier sibling, or the element itself, started this instance.
    // Replacing its value keeps siblings from piling up instances that counters() would show as
    // nesting.
    if (!list.empty() && list.back().owner == stackIndex) {
      list.back().value = v;
    } else {
      list.push_back({stackIndex, v});
    }
  });
  each(Named(props, "counter-increment"), 1, [&](const std::string& name, int32_t v) {
    std::vector<Instance>& list = counters_[name];
    if (list.empty()) list.push_back({stackIndex, 0});
    list.back().value += v;
  });
}

// The comparison is strict: an instance the closing element started itself stays, because its
// later siblings still count with it. It goes when their parent closes.
void GeneratedContent::LeaveElement(int stackIndex) {
  for (auto& [name, list] : counters_) {
    while (!list.empty() && list.back().owner > stackIndex) list.pop_back();
  }
}

int32_t GeneratedContent::Value(std::string_view name) const {
  auto it = counters_.find(name);
  // LeaveElement can empty a list but leaves its name in the map, so both cases have to give 0.
  return it == counters_.end() || it->second.empty() ? 0 : it->second.back().value;
}

void GeneratedContent::Clear() {
  counters_.clear();
  quoteDepth_ = 0;
}

// Open and close quotes change quoteDepth_, so a second call for the same box can give other text
// than the first.
std::string GeneratedContent::Text(const Properties& props, const ElementData& element) {
  const std::string* content = Named(props, "content");
  if (!content) return {};
  // The quotes in force: pairs of strings, or the usual curly ones.
  std::vector<std::string> quotes;
  if (const std::string* q = Named(props, "quotes")) {
    ValueReader r(*q);
    for (ValueReader::Token t = r.Next(); t.kind != ValueReader::End; t = r.Next()) {
      if (t.kind == ValueReader::String) quotes.push_back(t.text);
    }
  }
  // Fewer than two strings make no pair, so the curly quotes stand in. With an odd number of
  // strings the last is ignored. There is at least one pair from here on, and pairs - 1 below
  // cannot wrap.
  if (quotes.size() < 2) {
    quotes.clear();
    for (uint32_t cp : {0x201Cu, 0x201Du, 0x2018u, 0x2019u}) {
      std::string s;
      AppendCssCodePoint(s, cp);
      quotes.push_back(s);
    }
  }
  const size_t pairs = quotes.size() / 2;
  std::string out;
  ValueReader r(*content);
  for (ValueReader::Token t = r.Next(); t.kind != ValueReader::End; t = r.Next()) {
    switch (t.kind) {
      case ValueReader::String:
        out += t.text;
        break;
      case ValueReader::Function: {
        const std::vector<std::string> args = SplitArgs(t.args);
        if (t.text == "attr" && !args.empty()) {
          std::string name = args[0];
          for (char& c : name) c = ascii::ToLower(c);
          // A missing attribute adds nothing.
          if (const std::string* v = element.Attribute(name)) out += *v;
        } else if (t.text == "counter" && !args.empty()) {
          out += FormatCounter(Value(args[0]), args.size() > 1 ? args[1] : "decimal");
        } else if (t.text == "counters" && !args.empty()) {
          auto it = counters_.find(args[0]);
          const std::string sep = args.size() > 1 ? args[1] : "";
          const std::string style = args.size() > 2 ? args[2] : "decimal";
          if (it == counters_.end() || it->second.empty()) {
            out += FormatCounter(0, style);
          } else {
            // From the outermost instance to the innermost, which gives numbers such as "1.2.3".
            for (size_t k = 0; k < it->second.size(); ++k) {
              if (k > 0) out += sep;
              out += FormatCounter(it->second[k].value, style);
            }
          }
        }
        break;
      }
      case ValueReader::Word:
        if (t.text == "open-quote") {
          // Nesting deeper than the list of pairs goes on using the last pair.
          const size_t level = std::min(static_cast<size_t>(std::max(quoteDepth_, 0)), pairs - 1);
          out += quotes[level * 2];
          ++quoteDepth_;
        } else if (t.text == "close-quote") {
          if (quoteDepth_ > 0) {
            // Lowered before the lookup, so the closing string comes from the same level as the
            // open-quote it ends. At depth 0 nothing is shown and the depth stays put.
            --quoteDepth_;
            out += quotes[std::min(static_cast<size_t>(quoteDepth_), pairs - 1) * 2 + 1];
          }
        } else if (t.text == "no-open-quote") {
          ++quoteDepth_;
        } else if (t.text == "no-close-quote") {
          if (quoteDepth_ > 0) --quoteDepth_;
        }
        break;
      default:
        break;
    }
  }
  return out;
}

}  // namespace folium
