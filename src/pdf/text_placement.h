#pragma once
// Where a run of metafile text starts, and where its underline or strike-out goes, for the
// text alignment of the device context and the rotation of the font. The alignment gives
// two offsets from the reference point, one along the baseline and one across it; a
// rotated font turns both with the text. All values are logical units of the metafile,
// y growing downwards.
#include <cstdint>

#include "platform/geometry.h"

namespace folium {

struct LogicalPoint {
  double x = 0;
  double y = 0;
};

class TextPlacement {
 public:
  // `align`: the text alignment flags; `advance`: the run's total advance; the font's
  // ascent and descent; its rotation in whole degrees (counter-clockwise).
  TextPlacement(uint32_t align, int64_t advance, int32_t ascent, int32_t descent, int32_t angleDegrees);

  // Back from the reference point to the run's start, along the baseline: 0 for left
  // alignment, the advance for right, half of it for centre.
  int64_t along() const { return along_; }
  // From the reference point to the baseline, across it, downwards: 0 for baseline
  // alignment, -ascent for top, +descent for bottom.
  int64_t across() const { return across_; }

  bool rotated() const { return rotated_; }
  double cos() const { return cos_; }
  double sin() const { return sin_; }

  // Where the unrotated run starts on its baseline.
  int64_t StartX(Point reference) const { return reference.x - along_; }
  int64_t StartY(Point reference) const { return reference.y - across_; }
  // Where the rotated run starts, the offsets turned with the text and rounded to whole
  // units as the platform places rotated text.
  LogicalPoint RotatedStart(Point reference) const;

  // The two ends of a line `below` units under the baseline (above when negative) that
  // runs `length` units along it from the run's start.
  struct Line {
    LogicalPoint from;
    LogicalPoint to;
  };
  Line DecorationLine(Point reference, double below, int64_t length) const;

 private:
  int64_t along_ = 0;
  int64_t across_ = 0;
  bool rotated_ = false;
  double cos_ = 1;
  double sin_ = 0;
};

}  // namespace folium
