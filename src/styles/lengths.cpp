/*
 * Reads lengths written as text and converts them to pixels. DecodeSize splits off the unit,
 * LengthToPixels applies it and rounds, and EvaluateCalc runs a small recursive parser that hands
 * each length inside calc() to a function of the caller, so the same parser can work in pixels or
 * points. The root and viewport units depend on a basis kept per thread; SetDocumentLengthBasis
 * has to be called on the thread that converts, before it does so.
 */
#include <functional>
#include <optional>

#include "styles/lengths.h"

#include <charconv>
#include <cmath>

#include "vocabulary/ascii_case.h"
#include "platform/geometry.h"

namespace folium {
namespace {

constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }
constexpr bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Larger magnitudes are clamped: no page is a billion pixels wide, and the layout adds
// a few lengths together.
constexpr double kMaxPixels = 1e9;

}  // namespace

// Splits text into a number and the unit after it. ".5" and "5." both count as numbers, while a
// sign or a dot alone leaves ok unset. The unit is not checked here, so "12furlongs" decodes well
// and it is up to the caller to refuse it.
DecodedSize DecodeSize(std::string_view text) {
  DecodedSize out;
  size_t i = 0;
  const size_t n = text.size();
  while (i < n && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  // The sign is kept out of the range given to from_chars, which does not accept a leading plus.
  const size_t start = i;
  size_t digits = 0;
  while (i < n && IsDigit(text[i])) ++i, ++digits;
  if (i < n && text[i] == '.') {
    ++i;
    while (i < n && IsDigit(text[i])) ++i, ++digits;
  }
  if (digits == 0) return out;  // not a number
  size_t mantissaEnd = i;
  size_t end = mantissaEnd;
  // An exponent belongs to the number only when it runs to the end of the text.
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    // Tells "1e3", which is 1000, from "1em" and "2ex", where the e begins the unit. In "1e3px"
    // the exponent does not reach the end, so the number is 1 and the unit "e3px".
    size_t j = i + 1;
    if (j < n && (text[j] == '+' || text[j] == '-')) ++j;
    size_t expDigits = 0;
    while (j < n && IsDigit(text[j])) ++j, ++expDigits;
    if (expDigits > 0 && j == n) end = j;
  }
  double value = 0;
  auto res = std::from_chars(text.data() + start, text.data() + end, value, std::chars_format::general);
  // from_chars leaves value unchanged when the number is out of range, so a result has to be
  // chosen here. The infinity is brought down to the pixel limit later, in RoundPixels.
  if (res.ec == std::errc::result_out_of_range) {
    // Too large or too small for a double: huge values saturate, tiny ones are 0.
    const bool tiny = end > mantissaEnd && text.substr(mantissaEnd).find('-') != std::string_view::npos;
    value = tiny ? 0.0 : HUGE_VAL;
  } else if (res.ec != std::errc() || res.ptr != text.data() + end) {
    return out;
  }
  out.ok = true;
  out.value = negative ? -value : value;
  out.unit = Trim(text.substr(end));
  return out;
}

// NaN is dealt with first because it would pass both comparisons, and the clamping comes before
// the cast because converting a double that does not fit an int32_t is undefined. Halves go to the
// even neighbour: 2.5 becomes 2 and 3.5 becomes 4.
int32_t RoundPixels(double value) {
  if (std::isnan(value)) return 0;
  if (value > kMaxPixels) value = kMaxPixels;
  if (value < -kMaxPixels) value = -kMaxPixels;
  // The default floating-point environment rounds to nearest, halves to even.
  return static_cast<int32_t>(std::nearbyint(value));
}

namespace {

// Each thread has its own basis, so setting it on one does not affect lengths converted on
// another.
thread_local DocumentLengthBasis gBasis;

// A recursive-descent reader for calc(). Sum handles + and -, Product handles * and /, and Term
// reads a number, a length or a bracket, so multiplication binds tighter: "1px + 2 * 3px" is 7
// pixels. Each level leaves i_ just after what it used, and a failure at any level makes the whole
// expression fail. The leaf function is held by reference and must outlive the reader.
class CalcReader {
 public:
  CalcReader(std::string_view text, const std::function<std::optional<double>(std::string_view)>& leaf)
      : s_(text), leaf_(leaf) {}

  struct Value {
    double v = 0;
    bool number = false;  // a bare number rather than a length
  };

  std::optional<Value> Sum(int depth) {
    auto left = Product(depth);
    if (!left) return std::nullopt;
    for (;;) {
      Spaces();
      // Any other character, such as a closing bracket, is left in place for Term or AtEnd to
      // judge.
      if (i_ >= s_.size() || (s_[i_] != '+' && s_[i_] != '-')) return left;
      const bool minus = s_[i_++] == '-';
      auto right = Product(depth);
      // Both sides must be of one kind: "1em + 1" mixes a length with a bare number and is
      // refused.
      if (!right || right->number != left->number) return std::nullopt;
      left->v += minus ? -right->v : right->v;
    }
  }

  bool AtEnd() {
    Spaces();
    return i_ >= s_.size();
  }

 private:
  std::optional<Value> Product(int depth) {
    auto left = Term(depth);
    if (!left) return std::nullopt;
    for (;;) {
      Spaces();
      if (i_ >= s_.size() || (s_[i_] != '*' && s_[i_] != '/')) return left;
      const bool divide = s_[i_++] == '/';
      auto right = Term(depth);
      if (!right) return std::nullopt;
      if (divide) {
        // Only a bare, non-zero number can divide; the result keeps the kind of the left side.
        if (!right->number || right->v == 0) return std::nullopt;
        left->v /= right->v;
      } else {
        // A length times a length is not a length, so at least one factor must be a bare number.
        // The product is bare only if both are.
        if (!left->number && !right->number) return std::nullopt;
        left->v *= right->v;
        left->number = left->number && right->number;
      }
    }
  }

  std::optional<Value> Term(int depth) {
    Spaces();
    // The depth limit bounds the recursion on deeply nested text. Sixteen brackets inside one
    // another, the outer calc( included, still work; a seventeenth makes the expression fail.
    if (depth > 16 || i_ >= s_.size()) return std::nullopt;
    std::string_view rest = s_.substr(i_);
    size_t open = 0;
    if (rest.front() == '(') {
      open = 1;
    } else if (ascii::StartsWithIgnoreCase(rest, "calc(")) {
      // The count covers the opening bracket too, so calc( is treated as a plain bracket, both at
      // the start and nested.
      open = 5;
    }
    if (open > 0) {
      i_ += open;
      auto inner = Sum(depth + 1);
      Spaces();
      if (!inner || i_ >= s_.size() || s_[i_] != ')') return std::nullopt;
      ++i_;
      return inner;
    }
    const size_t start = i_;
    if (s_[i_] == '+' || s_[i_] == '-') ++i_;
    while (i_ < s_.size() && (IsDigit(s_[i_]) || s_[i_] == '.')) ++i_;
    while (i_ < s_.size() && (s_[i_] == '%' || (s_[i_] >= 'a' && s_[i_] <= 'z') || (s_[i_] >= 'A' && s_[i_] <= 'Z'))) ++i_;
    const std::string_view word = s_.substr(start, i_ - start);
    const DecodedSize size = DecodeSize(word);
    // Also ends the parse at a character that starts no term: the word is then empty, and an empty
    // word is not a number.
    if (!size.ok) return std::nullopt;
    // Bare numbers stop here, so the leaf function is asked about words with a unit and nothing
    // else.
    if (size.unit.empty()) return Value{size.value, true};
    auto v = leaf_(word);
    if (!v) return std::nullopt;
    return Value{*v, false};
  }

  void Spaces() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\n' || s_[i_] == '\r')) ++i_;
  }

  std::string_view s_;
  const std::function<std::optional<double>(std::string_view)>& leaf_;
  size_t i_ = 0;
};

bool IsCalc(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  return ascii::StartsWithIgnoreCase(text, "calc(");
}

}  // namespace

void SetDocumentLengthBasis(const DocumentLengthBasis& basis) { gBasis = basis; }
const DocumentLengthBasis& CurrentDocumentLengthBasis() { return gBasis; }

// The pixels in one unit, for units that need no element to measure against. Percentages and em,
// ex and ch give nothing, since they depend on a base or a font that the caller knows.
std::optional<double> AbsoluteUnitPixels(std::string_view u) {
  using ascii::EqualsIgnoreCase;
  constexpr double dpi = kScreenDpi;
  if (EqualsIgnoreCase(u, "px")) return 1.0;
  if (EqualsIgnoreCase(u, "pt")) return dpi / 72;
  if (EqualsIgnoreCase(u, "in")) return dpi;
  if (EqualsIgnoreCase(u, "cm")) return 0.3937007874015748 * dpi;
  if (EqualsIgnoreCase(u, "mm")) return 0.03937007874015748 * dpi;
  if (EqualsIgnoreCase(u, "pc")) return dpi / 6;
  if (EqualsIgnoreCase(u, "rem")) return gBasis.RemPixels;
  // One hundredth of the page width: 8 pixels on a page 800 wide.
  if (EqualsIgnoreCase(u, "vw")) return gBasis.PageWidth / 100;
  if (EqualsIgnoreCase(u, "vh")) return gBasis.PageHeight / 100;
  if (EqualsIgnoreCase(u, "vmin")) return std::min(gBasis.PageWidth, gBasis.PageHeight) / 100;
  if (EqualsIgnoreCase(u, "vmax")) return std::max(gBasis.PageWidth, gBasis.PageHeight) / 100;
  return std::nullopt;
}

std::optional<double> EvaluateCalc(std::string_view text,
                                   const std::function<std::optional<double>(std::string_view)>& leaf) {
  if (!IsCalc(text)) return std::nullopt;
  CalcReader reader(text, leaf);
  auto v = reader.Sum(0);
  // Text left over after the closing bracket, as in "calc(1px) 2px", makes the whole value
  // invalid.
  if (!v || !reader.AtEnd()) return std::nullopt;
  return v->v;
}

// A bare number is a multiple of base when relative is set and pixels otherwise: with base 20,
// "1.5" gives 30 or, rounded, 2. A percentage refers to base either way. Text that cannot be read
// returns defaultValue exactly as passed, without clamping.
int32_t LengthToPixels(std::string_view text, bool relative, int32_t base, int32_t defaultValue,
                       int32_t exPixels, int32_t emPixels) {
  if (IsCalc(text)) {
    const std::function<std::optional<double>(std::string_view)> leaf =
        [&](std::string_view word) -> std::optional<double> {
      // Usable as a marker for an unknown unit because RoundPixels keeps real results within a
      // billion either way, well above INT32_MIN. The inner call gets a single number with its
      // unit, not a calc(), so it does not recurse further.
      constexpr int32_t kNone = INT32_MIN;
      const int32_t px = LengthToPixels(word, false, base, kNone, exPixels, emPixels);
      if (px == kNone) return std::nullopt;
      // Unrounded, so that the parts of a sum do not each lose their fractions.
      const DecodedSize size = DecodeSize(word);
      if (size.unit == "%") return base * size.value * 0.01;
      if (auto unit = AbsoluteUnitPixels(size.unit)) return size.value * *unit;
      return px;
    };
    const std::optional<double> v = EvaluateCalc(text, leaf);
    return v ? RoundPixels(*v) : defaultValue;
  }
  const DecodedSize size = DecodeSize(text);
  if (!size.ok) return defaultValue;
  const double v = size.value;
  const std::string_view u = size.unit;
  constexpr double dpi = kScreenDpi;
  double px;
  using ascii::EqualsIgnoreCase;
  if (u.empty()) {
    px = relative ? base * v : v;
  } else if (u == "%") {
    px = base * v * 0.01;
  } else if (EqualsIgnoreCase(u, "px")) {
    px = v;
  } else if (EqualsIgnoreCase(u, "pt")) {
    px = v * dpi / 72;
  } else if (EqualsIgnoreCase(u, "em")) {
    px = emPixels * v;
  } else if (EqualsIgnoreCase(u, "ex")) {
    px = exPixels * v;
  } else if (EqualsIgnoreCase(u, "in")) {
    px = v * dpi;
  } else if (EqualsIgnoreCase(u, "cm")) {
    px = v * 0.3937007874015748 * dpi;
  } else if (EqualsIgnoreCase(u, "mm")) {
    px = v * 0.03937007874015748 * dpi;
  } else if (EqualsIgnoreCase(u, "pc")) {
    px = v * dpi / 6;
  } else if (EqualsIgnoreCase(u, "ch")) {
    // The width of a digit, which in the fonts at hand is close to half the em.
    px = emPixels * v * 0.5;
  } else if (auto unit = AbsoluteUnitPixels(u)) {
    // Handles what the branches above leave over: rem, vw, vh, vmin and vmax, taken from the
    // thread's basis.
    px = v * *unit;
  } else {
    return defaultValue;
  }
  return RoundPixels(px);
}

}  // namespace folium
