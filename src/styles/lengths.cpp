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
    size_t j = i + 1;
    if (j < n && (text[j] == '+' || text[j] == '-')) ++j;
    size_t expDigits = 0;
    while (j < n && IsDigit(text[j])) ++j, ++expDigits;
    if (expDigits > 0 && j == n) end = j;
  }
  double value = 0;
  auto res = std::from_chars(text.data() + start, text.data() + end, value, std::chars_format::general);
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

int32_t RoundPixels(double value) {
  if (std::isnan(value)) return 0;
  if (value > kMaxPixels) value = kMaxPixels;
  if (value < -kMaxPixels) value = -kMaxPixels;
  // The default floating-point environment rounds to nearest, halves to even.
  return static_cast<int32_t>(std::nearbyint(value));
}

int32_t LengthToPixels(std::string_view text, bool relative, int32_t base, int32_t defaultValue,
                       int32_t exPixels, int32_t emPixels) {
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
  } else {
    return defaultValue;
  }
  return RoundPixels(px);
}

}  // namespace folium
