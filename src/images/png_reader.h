#pragma once
// PNG pictures of any colour type and depth, expanded to 8 bits per channel.
#include <cstdint>
#include <optional>
#include <span>

#include "platform/dib.h"

namespace folium {

// A 24-bit bitmap, or a 32-bit one (B, G, R, A, straight alpha, hasAlpha set) when the
// picture has an alpha channel or a transparent colour. nullopt for damaged or truncated
// data and for pictures of more than `maxPixels` pixels.
std::optional<Dib> ReadPng(std::span<const uint8_t> data, uint64_t maxPixels = kMaxBitmapPixels);

}  // namespace folium
