#pragma once
// PNG pictures of any colour type and depth, expanded to 8 bits per channel.
#include <cstdint>
#include <optional>
#include <span>

#include "platform/dib.h"
#include "platform/geometry.h"

namespace folium {

// A 24-bit bitmap, or a 32-bit one (B, G, R, A, straight alpha, hasAlpha set) when the
// picture has an alpha channel or a transparent colour. nullopt for damaged or truncated
// data and for pictures of more than `maxPixels` pixels.
// A picture of more than `keepPixels` pixels comes out shrunk by the smallest whole
// factor that fits (RowReducer), read a row at a time so that the full-size picture is
// never held; an interlaced one, whose rows come in passes, is refused instead.
// `naturalSize`, when given, receives the picture's own size.
std::optional<Dib> ReadPng(std::span<const uint8_t> data, uint64_t maxPixels = kMaxBitmapPixels,
                           uint64_t keepPixels = kMaxBitmapPixels, Size* naturalSize = nullptr);

}  // namespace folium
