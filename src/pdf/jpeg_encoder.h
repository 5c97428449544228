#pragma once
// Baseline JPEG encoding of device-independent bitmaps, for images stored with DCTDecode.
#include <cstdint>

namespace folium {

class ByteStream;
class Dib;

// Largest width or height a JPEG frame can have.
inline constexpr int32_t kMaxJpegDimension = 65500;

// Encodes the bitmap (any bit count a Dib holds; palettes are applied) as a baseline RGB
// JPEG of the quality (clamped to 1..100) and appends it to `out`. False, with possibly
// part of the data appended, when the bitmap is empty, larger than kMaxJpegDimension or
// the encoder fails.
bool EncodeJpeg(const Dib& bitmap, int quality, ByteStream& out);

}  // namespace folium
