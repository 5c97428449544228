#pragma once
// The two roundings layout arithmetic uses: a scaled value a * b / c computed exactly and
// rounded halves away from zero, and fractional values rounded halves to even.
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace folium {

// a * b / c with the exact 64-bit product, rounded to the nearest integer with halves away
// from zero; -1 when c is 0.
inline int32_t MulDiv(int32_t a, int32_t b, int32_t c) {
  if (c == 0) return -1;
  const int64_t p = int64_t{a} * b;
  const int64_t d = c;
  const int64_t q = (std::llabs(p) + std::llabs(d) / 2) / std::llabs(d);
  return static_cast<int32_t>((p < 0) != (d < 0) ? -q : q);
}

// The nearest integer, halves to even.
inline int32_t RoundHalfEven(double value) {
  const double r = std::nearbyint(value);  // the default rounding mode rounds halves to even
  return static_cast<int32_t>(r);
}

}  // namespace folium
