/*
 * Turns alignment flags and font metrics into two offsets, once in the constructor, and subtracts
 * them from a reference point on request. Both offsets and the angle's sine and cosine are fixed
 * afterwards, so one placement serves any number of reference points.
 */
#include "pdf/text_placement.h"

#include <algorithm>
#include <cmath>

#include "platform/emf_format.h"

namespace folium {

namespace {

// llround has no defined result outside the int64 range, which ends near 9.22e18, hence the clamp.
int64_t RoundToInt64(double v) {
  if (!std::isfinite(v)) return 0;
  return std::llround(std::clamp(v, -9.0e18, 9.0e18));
}

}  // namespace

TextPlacement::TextPlacement(uint32_t align, int64_t advance, int32_t ascent, int32_t descent,
                             int32_t angleDegrees) {
  // The centre value contains the right-alignment bit, so the whole mask is compared, and before
  // the test for right; baseline and bottom below overlap in the same way.
  if ((align & kTaCenter) == kTaCenter) {
    along_ = advance / 2;
  } else if (align & kTaRight) {
    along_ = advance;
  }
  across_ = -ascent;
  if ((align & kTaBaseline) == kTaBaseline) {
    across_ = 0;
  } else if (align & kTaBottom) {
    across_ = descent;
  }
  if (angleDegrees != 0) {
    const double radians = angleDegrees * 3.14159265358979323846 / 180.0;
    rotated_ = true;
    cos_ = std::cos(radians);
    sin_ = std::sin(radians);
  }
}

LogicalPoint TextPlacement::RotatedStart(Point reference) const {
  const double along = static_cast<double>(along_);
  const double across = static_cast<double>(across_);
  // At 90 degrees with along 100 and across 0 the start is 100 units below the reference, and the
  // text climbs to it.
  return {reference.x - static_cast<double>(RoundToInt64(along * cos_ + across * sin_)),
          reference.y - static_cast<double>(RoundToInt64(across * cos_ - along * sin_))};
}

TextPlacement::Line TextPlacement::DecorationLine(Point reference, double below, int64_t length) const {
  Line line;
  if (!rotated_) {
    line.from = {static_cast<double>(reference.x) - static_cast<double>(along_),
                 static_cast<double>(reference.y) - static_cast<double>(across_) + below};
    line.to = {line.from.x + static_cast<double>(length), line.from.y};
    return line;
  }
  const double along = static_cast<double>(along_);
  // The offset is subtracted from the reference, so going down means making it smaller.
  const double across = static_cast<double>(across_) - below;
  line.from = {reference.x - static_cast<double>(RoundToInt64(along * cos_ + across * sin_)),
               reference.y - static_cast<double>(RoundToInt64(across * cos_ - along * sin_))};
  line.to = {line.from.x + static_cast<double>(length) * cos_, line.from.y - static_cast<double>(length) * sin_};
  return line;
}

}  // namespace folium
