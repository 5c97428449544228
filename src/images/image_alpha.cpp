/*
 * Reduces 32-bit pictures with alpha to what simpler surfaces can show: a 24-bit copy blended onto
 * white, or a one-bit mask. HasPartialAlpha tells whether a mask would lose something. All three
 * walk the rows and read alpha from the fourth byte of each pixel.
 */
#include "images/image_alpha.h"

#include "images/masked_bitmap.h"

namespace folium {

Dib FlattenOnWhite(const Dib& picture) {
  if (picture.bitCount() != 32 || !picture.hasAlpha())
    return picture.CopyRect(0, 0, picture.width(), picture.height(), 24);
  Dib out(picture.width(), picture.height(), 24);
  for (int32_t y = 0; y < picture.height(); ++y) {
    const uint8_t* src = picture.Row(y);
    uint8_t* dst = out.Row(y);
    for (int32_t x = 0; x < picture.width(); ++x, src += 4, dst += 3) {
      const unsigned a = src[3];
      // White's share, the same for all three channels. Black at alpha 128 gives (0 + 255 * 127 +
      // 127) / 255 = 127.
      const unsigned white = 255 * (255 - a);
      // Rounded division by 255 of channel x alpha + 255 x (255 - alpha).
      for (int c = 0; c < 3; ++c) dst[c] = static_cast<uint8_t>((src[c] * a + white + 127) / 255);
    }
  }
  return out;
}

// At threshold 128, alpha 127 sets the mask bit and 128 does not. Pixel 10 is bit 0x20 of byte 1.
std::optional<Dib> BuildAlphaMask(const Dib& picture, uint8_t threshold) {
  if (picture.bitCount() != 32 || !picture.hasAlpha() || picture.empty()) return std::nullopt;
  Dib mask = NewMaskBitmap(picture.width(), picture.height());
  for (int32_t y = 0; y < picture.height(); ++y) {
    const uint8_t* src = picture.Row(y);
    uint8_t* dst = mask.Row(y);
    for (int32_t x = 0; x < picture.width(); ++x)
      if (src[x * 4 + 3] < threshold) dst[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
  }
  return mask;
}

bool HasPartialAlpha(const Dib& picture) {
  if (picture.bitCount() != 32 || !picture.hasAlpha()) return false;
  for (int32_t y = 0; y < picture.height(); ++y) {
    const uint8_t* row = picture.Row(y);
    for (int32_t x = 0; x < picture.width(); ++x) {
      const uint8_t a = row[x * 4 + 3];
      if (a != 0 && a != 255) return true;
    }
  }
  return false;
}

}  // namespace folium
