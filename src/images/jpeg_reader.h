#pragma once
// JPEG pictures, baseline and progressive, grey, colour or CMYK, decoded to 24-bit colour.
#include <cstdint>
#include <optional>
#include <span>

#include "platform/dib.h"

namespace folium {

// nullopt for data the decoder rejects or for pictures of more than `maxPixels` pixels;
// damaged scan data that the decoder can still get through gives the picture it could make.
std::optional<Dib> ReadJpeg(std::span<const uint8_t> data, uint64_t maxPixels = kMaxBitmapPixels);

}  // namespace folium
