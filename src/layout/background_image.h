#pragma once
// Background pictures of blocks: where the tiles go (worked out here from the background
// position and repetition) and the picture itself, which the image cache supplies through
// the BackgroundImage interface.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>

#include "platform/geometry.h"
#include "styles/properties.h"

namespace folium {

class Canvas;
class SectionList;

// The tiles of a picture over a box: a grid of image-sized cells starting at `origin`,
// repeated to the box's end in the directions that repeat, else one cell.
struct BackgroundTiling {
  Rect box;          // the padding box the picture covers
  Size image;        // picture size
  Point origin;      // top-left of the first tile
  bool repeatX = false;
  bool repeatY = false;

  // Calls f(tile) for each tile that meets `visible` (same coordinates as `box`), row by row.
  template <typename F>
  void ForEachTile(const Rect& visible, F f) const;
};

// The tiling of a picture of `image` size over `box` by the background position record.
BackgroundTiling ComputeBackgroundTiling(const Rect& box, Size image, const BackgroundPositionRec& pos);

// A background picture as the image cache supplies it.
class BackgroundImage {
 public:
  virtual ~BackgroundImage() = default;
  // Fetches (once) and answers the picture's size; nothing while it is not available.
  virtual std::optional<Size> Prepare() = 0;
  // The cache had nothing but its broken-image placeholder.
  virtual bool IsBroken() const = 0;
  // Draws the picture, with its mask, tiled as `tiling` says over the part of the box that
  // lies in `visible` (both in canvas coordinates).
  virtual void DrawTiled(Canvas& canvas, const BackgroundTiling& tiling, const Rect& visible) = 0;
  // The same picture for another document (the paging copy).
  virtual std::unique_ptr<BackgroundImage> CloneFor(SectionList& document) const = 0;
};

template <typename F>
void BackgroundTiling::ForEachTile(const Rect& visible, F f) const {
  if (image.cx <= 0 || image.cy <= 0) return;
  const int32_t left = std::max(box.left, visible.left);
  const int32_t right = std::min(box.right, visible.right);
  const int32_t top = std::max(box.top, visible.top);
  const int32_t bottom = std::min(box.bottom, visible.bottom);
  if (left >= right || top >= bottom) return;
  // The first row and column that reach into the visible part.
  auto firstStep = [](int32_t start, int32_t size, int32_t limit) {
    return start + size <= limit ? start + (limit - start) / size * size : start;
  };
  const int32_t y0 = repeatY ? firstStep(origin.y, image.cy, top) : origin.y;
  const int32_t x0 = repeatX ? firstStep(origin.x, image.cx, left) : origin.x;
  for (int32_t y = y0; y < bottom; y += image.cy) {
    if (y + image.cy > top) {
      for (int32_t x = x0; x < right; x += image.cx) {
        if (x + image.cx > left) f(Rect{x, y, x + image.cx, y + image.cy});
        if (!repeatX) break;
      }
    }
    if (!repeatY) break;
  }
}

}  // namespace folium
