/*
 * Turns the text of @page rules into lengths in points and text pieces, merging each rule into a
 * PageRules the caller keeps between calls. ReadPageRule walks a block from left to right and uses
 * FindOuter to cut it at semicolons and braces that no string or bracket protects. Plain
 * declarations go in lower case to ReadMargin or ReadSize, while a margin box's content keeps its
 * case on the way to ReadContentValue. A size or margin that is not understood leaves the value
 * read earlier in place. Rules must be passed in sheet order, since later values overwrite earlier
 * ones.
 */
#include "styles/page_rules.h"

#include <cstdint>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "styles/css_text.h"
#include "styles/lengths.h"
#include "vocabulary/ascii_case.h"

namespace folium {
namespace {

using css::IsBlank;
using css::IsNameChar;
using css::Trim;

constexpr bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = ascii::ToLower(c);
  return out;
}

// The words are views into `s`, so the text behind it must outlive them. Blank text gives an empty
// list.
std::vector<std::string_view> Words(std::string_view s) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && IsBlank(s[i])) ++i;
    const size_t start = i;
    while (i < s.size() && !IsBlank(s[i])) ++i;
    if (i > start) words.push_back(s.substr(start, i - start));
  }
  return words;
}

// The end of a quoted string that starts at `i` (the index after its closing quote).
size_t SkipString(std::string_view s, size_t i) {
  // A backslash takes the next character with it, so an escaped quote does not close the string. A
  // backslash at the very end steps past the text, which is why the result is clamped to the size.
  const char quote = s[i++];
  while (i < s.size() && s[i] != quote) i += s[i] == '\\' ? 2 : 1;
  return i < s.size() ? i + 1 : s.size();
}

// Text up to `stop` at the outer level: quotes, parentheses and braces protect it.
size_t FindOuter(std::string_view s, size_t from, std::string_view stops) {
  int depth = 0;
  size_t i = from;
  while (i < s.size()) {
    const char c = s[i];
    if (c == '"' || c == '\'') {
      i = SkipString(s, i);
      continue;
    }
    // Stops are tested before the depth changes, so a bracket can itself be a stop. In "a(b)c)"
    // with the stop ")", the first closer only brings the depth back to 0 and the last one is
    // returned.
    if (depth == 0 && stops.find(c) != std::string_view::npos) return i;
    if (c == '(' || c == '{') ++depth;
    // A closer without an opener is ignored; a negative depth would hide the stops after it.
    if ((c == ')' || c == '}') && depth > 0) --depth;
    ++i;
  }
  return s.size();
}

void AppendUtf8(char32_t cp, std::string& out) {
  // Zero, surrogate halves and values beyond Unicode have no character of their own and become
  // U+FFFD.
  if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
  std::u16string unit;
  // Code points past the 16-bit range need a surrogate pair: U+1F600 leaves 0xF600, which splits
  // into D83D and DE00.
  if (cp >= 0x10000) {
    unit.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
    unit.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
  } else {
    unit.push_back(static_cast<char16_t>(cp));
  }
  out += Utf16ToUtf8(unit);
}

// Sheet bytes as UTF-8: kept when they are UTF-8 already, else read as the 8-bit default.
std::string SheetBytesToUtf8(std::string_view bytes) {
  const std::u16string text = Utf8ToUtf16(bytes);
  // U+FFFD in the decoded text is taken as a sign of malformed UTF-8, unless the bytes spell that
  // very character (EF BF BD).
  const bool valid = text.find(u'\uFFFD') == std::u16string::npos ||
                     bytes.find("\xEF\xBF\xBD") != std::string_view::npos;
  return valid ? std::string(bytes) : Utf16ToUtf8(DecodeCodePage(1252, bytes));
}

// The contents of a quoted string with its escapes resolved; `i` is at the quote and
// ends after the closing one.
std::string ReadString(std::string_view s, size_t& i) {
  const char quote = s[i++];
  std::string raw;
  std::string out;
  // Plain bytes are converted a run at a time, because a multi-byte character cannot be judged
  // from one byte. The run must be flushed before an escaped character is appended, or the two
  // would change places.
  auto flushRaw = [&] {
    out += SheetBytesToUtf8(raw);
    raw.clear();
  };
  while (i < s.size() && s[i] != quote) {
    if (s[i] != '\\') {
      raw.push_back(s[i++]);
      continue;
    }
    ++i;
    if (i >= s.size()) break;
    if (IsHex(s[i])) {
      char32_t cp = 0;
      int n = 0;
      // Six digits at most keep the value within 24 bits. In "\A9x" the x ends the escape, giving
      // U+00A9.
      while (i < s.size() && n < 6 && IsHex(s[i])) {
        const char c = ascii::ToLower(s[i++]);
        cp = cp * 16 + static_cast<char32_t>(c <= '9' ? c - '0' : c - 'a' + 10);
        ++n;
      }
      // One space after the digits belongs to the escape and is not shown.
      if (i < s.size() && s[i] == ' ') ++i;
      flushRaw();
      AppendUtf8(cp == 0xA ? U' ' : cp, out);
    } else {
      // Any other escaped character stands for itself, so \" adds a quote without ending the
      // string.
      raw.push_back(s[i++]);
    }
  }
  if (i < s.size()) ++i;
  flushRaw();
  return out;
}

std::optional<MarginBoxSlot> SlotOf(std::string_view name) {
  // The position in this table is cast to the enum, so the order must match MarginBoxSlot.
  static constexpr std::string_view kNames[kMarginBoxSlots] = {"top-left",    "top-center",    "top-right",
                                                               "bottom-left", "bottom-center", "bottom-right"};
  for (int i = 0; i < kMarginBoxSlots; ++i) {
    if (name == kNames[i]) return static_cast<MarginBoxSlot>(i);
  }
  return std::nullopt;
}

// "margin: 1cm 2cm" and its sides.
void ReadMargin(std::string_view name, std::string_view value, PageMargins& margins) {
  if (name == "margin") {
    std::vector<std::optional<double>> sides;
    for (std::string_view word : Words(value)) sides.push_back(PageLengthPoints(word));
    // An unreadable word still holds its place in the list, so the count decides which side each
    // word means.
    if (sides.empty() || sides.size() > 4) return;
    // top, right, bottom, left, each missing one copying its opposite.
    const std::optional<double> top = sides[0];
    const std::optional<double> right = sides.size() > 1 ? sides[1] : top;
    const std::optional<double> bottom = sides.size() > 2 ? sides[2] : top;
    const std::optional<double> left = sides.size() > 3 ? sides[3] : right;
    // A side whose word was no length keeps its earlier value: "auto 2cm" sets right and left and
    // leaves top and bottom alone.
    if (top) margins.top = top;
    if (right) margins.right = right;
    if (bottom) margins.bottom = bottom;
    if (left) margins.left = left;
    return;
  }
  const std::optional<double> length = PageLengthPoints(value);
  if (!length) return;
  if (name == "margin-top") margins.top = length;
  if (name == "margin-right") margins.right = length;
  if (name == "margin-bottom") margins.bottom = length;
  if (name == "margin-left") margins.left = length;
}

// "A5 landscape", "landscape", "210mm 297mm", "8.5in"; nothing for "auto" or what is not
// understood.
std::optional<PageSizeRule> ReadSize(std::string_view value) {
  // The words are compared as they stand, so the caller passes the value in lower case.
  const std::vector<std::string_view> words = Words(value);
  PageSizeRule size;
  bool any = false;
  std::vector<double> lengths;
  for (std::string_view word : words) {
    if (word == "landscape" || word == "portrait") {
      size.landscape = word == "landscape";
      any = true;
    } else if (std::optional<PageSizeRule> paper = NamedPaper(word)) {
      // Only the dimensions are copied: assigning the whole paper would wipe an orientation
      // already read, as in "landscape a5".
      size.width = paper->width;
      size.height = paper->height;
      any = true;
    } else if (std::optional<double> length = PageLengthPoints(word); length && *length > 0) {
      lengths.push_back(*length);
    } else {
      return std::nullopt;
    }
  }
  if (!lengths.empty()) {
    // Lengths cannot be combined with a named paper or an orientation. The test is whether an
    // orientation was given at all, so "portrait" rules them out too.
    if (lengths.size() > 2 || size.width > 0 || size.landscape) return std::nullopt;
    size.width = lengths[0];
    // A single length makes a square: "6in" is 432 by 432 points.
    size.height = lengths.size() > 1 ? lengths[1] : lengths[0];
    any = true;
  }
  if (!any) return std::nullopt;
  return size;
}

}  // namespace

std::optional<double> PageLengthPoints(std::string_view text) {
  const DecodedSize size = DecodeSize(Trim(text));
  if (!size.ok) return std::nullopt;
  const std::string unit = Lower(size.unit);
  // Points per unit, with 72 points or 96 pixels to the inch, so 16px is 16 * 0.75 = 12. A bare
  // number is accepted only when it is zero.
  double factor = 0;
  if (unit == "pt") factor = 1;
  else if (unit == "mm") factor = 72 / 25.4;
  else if (unit == "cm") factor = 72 / 2.54;
  else if (unit == "in") factor = 72;
  else if (unit == "pc") factor = 12;
  else if (unit == "q") factor = 72 / 101.6;
  else if (unit == "px") factor = 0.75;
  else if (unit == "em" || unit == "rem") factor = 12;  // of the initial 16-pixel font
  else if (unit.empty() && size.value == 0) factor = 1;
  else return std::nullopt;
  return size.value * factor;
}

std::optional<PageSizeRule> NamedPaper(std::string_view name) {
  struct Paper {
    std::string_view name;
    double width, height;  // millimetres, or inches when `inches`
    bool inches;
  };
  static constexpr Paper kPapers[] = {
      {"a3", 297, 420, false},   {"a4", 210, 297, false},   {"a5", 148, 210, false},
      {"b4", 250, 353, false},   {"b5", 176, 250, false},   {"jis-b4", 257, 364, false},
      {"jis-b5", 182, 257, false}, {"letter", 8.5, 11, true}, {"legal", 8.5, 14, true},
      {"ledger", 11, 17, true},  {"tabloid", 11, 17, true},
  };
  const std::string lower = Lower(name);
  for (const Paper& paper : kPapers) {
    if (paper.name != lower) continue;
    // Both tables of units end in points: letter is 8.5 * 72 = 612 by 11 * 72 = 792.
    const double factor = paper.inches ? 72 : 72 / 25.4;
    return PageSizeRule{paper.width * factor, paper.height * factor, std::nullopt};
  }
  return std::nullopt;
}

RunningText ReadContentValue(std::string_view value) {
  RunningText pieces;
  size_t i = 0;
  while (i < value.size()) {
    const char c = value[i];
    if (IsBlank(c)) {
      ++i;
    } else if (c == '"' || c == '\'') {
      // ReadString moves `i` past the closing quote, or to the end when there is none.
      std::string text = ReadString(value, i);
      if (!text.empty()) pieces.push_back({RunningPiece::kText, std::move(text)});
    } else if (IsNameChar(c)) {
      size_t end = i;
      while (end < value.size() && IsNameChar(value[end])) ++end;
      const std::string name = Lower(value.substr(i, end - i));
      i = end;
      if (i < value.size() && value[i] == '(') {
        // The search respects nested parentheses and strings. An unclosed function takes the rest
        // of the value as its arguments.
        const size_t close = FindOuter(value, i + 1, ")");
        const std::string_view args = value.substr(i + 1, close - i - 1);
        i = close < value.size() ? close + 1 : close;
        // `i` is already past the arguments here, so strings inside another function do not turn
        // into text pieces.
        if (name != "counter") continue;
        // What follows a comma is the number style and is dropped: "pages, decimal" counts as
        // "pages". Without a comma the whole argument is used.
        const std::string counter = Lower(Trim(args.substr(0, args.find(','))));
        if (counter == "page") pieces.push_back({RunningPiece::kPage, {}});
        if (counter == "pages") pieces.push_back({RunningPiece::kPages, {}});
      }
      // "none" and "normal", and other keywords, show nothing
    } else {
      // Other characters must be stepped over, or the loop would never end.
      ++i;
    }
  }
  return pieces;
}

void ReadPageRule(std::string_view selector, std::string_view block, PageRules& rules) {
  const std::string pseudo = Lower(Trim(selector));
  const bool first = pseudo == ":first";
  // Left, right, blank and named pages are not told apart: their rules are not kept.
  if (!pseudo.empty() && !first) return;
  PageMargins& margins = first ? rules.firstMargins : rules.margins;
  size_t i = 0;
  while (i < block.size()) {
    while (i < block.size() && (IsBlank(block[i]) || block[i] == ';')) ++i;
    if (i >= block.size()) break;
    if (block[i] == '@') {
      // A margin box: "@top-center { content: ... }".
      size_t nameEnd = i + 1;
      while (nameEnd < block.size() && IsNameChar(block[nameEnd])) ++nameEnd;
      const std::string boxName = Lower(block.substr(i + 1, nameEnd - i - 1));
      // Stopping at a semicolon as well keeps an at-rule without a body from swallowing the next
      // box.
      const size_t open = FindOuter(block, nameEnd, "{;");
      if (open >= block.size() || block[open] == ';') {
        i = open + 1;
        continue;
      }
      const size_t close = FindOuter(block, open + 1, "}");
      const std::string_view inner = block.substr(open + 1, close - open - 1);
      // The position moves past the body before the name is checked, so an unknown box is skipped
      // whole. If the brace is missing, the body runs to the end of the block and the loop stops.
      i = close + 1;
      const std::optional<MarginBoxSlot> slot = SlotOf(boxName);
      // The first page's boxes are those of every page: only its margins differ.
      if (!slot || first) continue;
      size_t j = 0;
      while (j < inner.size()) {
        const size_t end = FindOuter(inner, j, ";");
        const std::string_view declaration = inner.substr(j, end - j);
        j = end + 1;
        const size_t colon = declaration.find(':');
        if (colon == std::string_view::npos) continue;
        if (Lower(Trim(declaration.substr(0, colon))) == "content") {
          // "none" stores an empty list, which differs from a box never set. A later content
          // declaration replaces the whole list.
          rules.boxes[*slot] = ReadContentValue(declaration.substr(colon + 1));
        }
      }
      continue;
    }
    const size_t end = FindOuter(block, i, ";");
    const std::string_view declaration = block.substr(i, end - i);
    i = end + 1;
    const size_t colon = declaration.find(':');
    if (colon == std::string_view::npos) continue;
    const std::string name = Lower(Trim(declaration.substr(0, colon)));
    std::string value = Lower(Trim(declaration.substr(colon + 1)));
    // The priority mark is cut off so that "2cm !important" still reads as a length.
    if (const size_t bang = value.find('!'); bang != std::string::npos) value = std::string(Trim(value.substr(0, bang)));
    if (name.starts_with("margin")) {
      ReadMargin(name, value, margins);
    } else if (name == "size" && !first) {
      // ReadSize gives nothing both for "auto" and for an unknown value. Only "auto" clears an
      // earlier size.
      if (std::optional<PageSizeRule> size = ReadSize(value)) rules.size = size;
      else if (value == "auto") rules.size.reset();
    }
  }
}

}  // namespace folium
