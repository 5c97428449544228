#include "platform/emf_format.h"

#include <climits>

namespace folium {

XForm XForm::Then(const XForm& n) const {
  XForm r;
  r.m11 = m11 * n.m11 + m12 * n.m21;
  r.m12 = m11 * n.m12 + m12 * n.m22;
  r.m21 = m21 * n.m11 + m22 * n.m21;
  r.m22 = m21 * n.m12 + m22 * n.m22;
  r.dx = dx * n.m11 + dy * n.m21 + n.dx;
  r.dy = dx * n.m12 + dy * n.m22 + n.dy;
  return r;
}

namespace {
int32_t RoundedRatio(int64_t value, int64_t num, int64_t den) {
  // value * num fits easily in 64 bits for any 32-bit value and the small ratios used here.
  const int64_t p = value * num;
  const int64_t q = p >= 0 ? (p + den / 2) / den : -((-p + den / 2) / den);
  if (q > INT32_MAX) return INT32_MAX;
  if (q < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(q);
}
}  // namespace

int32_t PixelsToHmm(int64_t pixels) { return RoundedRatio(pixels, kHmmPerInch, kScreenDpi); }
int32_t HmmToPixels(int64_t hmm) { return RoundedRatio(hmm, kScreenDpi, kHmmPerInch); }

}  // namespace folium
