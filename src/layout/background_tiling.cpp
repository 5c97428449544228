#include "layout/background_image.h"

namespace folium {
namespace {

// Offset of the picture inside the box along one direction.
int32_t PlaceAlong(const BgPosition& pos, int32_t box, int32_t image) {
  int32_t offset = 0;
  switch (pos.Kind) {
    case bpCenter:
      offset = (box - image) / 2;
      break;
    case bpBottom:
    case bpRight:
      offset = box - image;
      break;
    case bpPercent:
      offset = static_cast<int32_t>(static_cast<int64_t>(box - image) * pos.Value / 100);
      break;
    case bpDim:
      offset = pos.Value;
      break;
    case bpTop:
    case bpLeft:
      break;
  }
  return std::clamp(offset, -image, std::max(box, -image));
}

// A repeating direction starts a whole number of pictures before the offset, at or before
// the box's start.
int32_t FirstTile(int32_t offset, int32_t image, bool repeat) {
  if (!repeat || offset <= 0 || image <= 0) return offset;
  return offset - (offset + image - 1) / image * image;
}

}  // namespace

BackgroundTiling ComputeBackgroundTiling(const Rect& box, Size image, const BackgroundPositionRec& pos) {
  BackgroundTiling t;
  t.box = box;
  t.image = image;
  t.repeatX = pos.RepeatX;
  t.repeatY = pos.RepeatY;
  const int32_t offX = PlaceAlong(pos.X, box.Width(), image.cx);
  const int32_t offY = PlaceAlong(pos.Y, box.Height(), image.cy);
  t.origin = {box.left + FirstTile(offX, image.cx, t.repeatX), box.top + FirstTile(offY, image.cy, t.repeatY)};
  return t;
}

}  // namespace folium
