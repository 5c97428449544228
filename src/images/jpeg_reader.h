#pragma once
// JPEG pictures, baseline and progressive, grey, colour or CMYK, decoded to 24-bit colour.
#include <cstdint>
#include <optional>
#include <span>

#include "platform/dib.h"
#include "platform/geometry.h"

namespace folium {

// nullopt for data the decoder rejects or for pictures of more than `maxPixels` pixels;
// damaged scan data that the decoder can still get through gives the picture it could make.
// A picture of more than `keepPixels` pixels is decoded at the largest of the decoder's
// scales 1/8 ... 7/8 that fits, which costs no more memory than the smaller picture;
// `naturalSize`, when given, receives the picture's own size.
std::optional<Dib> ReadJpeg(std::span<const uint8_t> data, uint64_t maxPixels = kMaxBitmapPixels,
                            uint64_t keepPixels = kMaxBitmapPixels, Size* naturalSize = nullptr);

}  // namespace folium
