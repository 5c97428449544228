#pragma once
// BMP files: the 14-byte file header in front of a packed bitmap.
#include <cstdint>
#include <optional>
#include <span>

#include "platform/dib.h"

namespace folium {

// Checks the "BM" file header and that the offset of the pixel bits lies within the file,
// then reads the header, colour table and bits that follow it (1, 4, 8, 16, 24 and 32 bits
// per pixel, run-length compressed or not, top-down or bottom-up). nullopt for anything
// malformed or truncated, and for pictures of more than `maxPixels` pixels.
std::optional<Dib> ReadBmp(std::span<const uint8_t> data, uint64_t maxPixels = kMaxBitmapPixels);

}  // namespace folium
