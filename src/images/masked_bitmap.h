#pragma once
// A bitmap with an optional monochrome mask of the same size: mask pixels that are white
// (palette index 1) mark transparent pixels, black ones opaque pixels.
#include <cstdint>

#include "platform/dib.h"

namespace folium {

// A mask of the given size, all black (opaque).
inline Dib NewMaskBitmap(int32_t width, int32_t height) {
  Dib mask(width, height, 1);
  mask.palette().assign(2, RgbQuad{});
  mask.palette()[1] = RgbQuad{255, 255, 255, 0};
  return mask;
}

struct MaskedBitmap {
  Dib bitmap;
  Dib mask;               // 1 bit per pixel, palette black then white; empty when unused
  bool maskUsed = false;  // draw through the mask rather than copying
};

}  // namespace folium
