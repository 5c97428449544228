#pragma once
// Device-independent bitmaps: the pixel rows, palette and header that metafile bitmap
// records and BMP files carry.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/geometry.h"

namespace folium {

inline constexpr uint32_t kBiRgb = 0;
inline constexpr uint32_t kBiRle8 = 1;
inline constexpr uint32_t kBiRle4 = 2;
inline constexpr uint32_t kBiBitfields = 3;

inline constexpr uint32_t kDibRgbColors = 0;
inline constexpr uint32_t kDibPalColors = 1;

// Images above this many pixels are refused everywhere: decoders, records, copies.
inline constexpr uint64_t kMaxBitmapPixels = 100'000'000;

struct RgbQuad {
  uint8_t blue = 0;
  uint8_t green = 0;
  uint8_t red = 0;
  uint8_t reserved = 0;
  friend bool operator==(const RgbQuad&, const RgbQuad&) = default;
};

// The 40-byte BITMAPINFOHEADER.
struct BitmapInfoHeader {
  uint32_t size = 40;
  int32_t width = 0;
  int32_t height = 0;  // negative: top-down rows
  uint16_t planes = 1;
  uint16_t bitCount = 0;
  uint32_t compression = kBiRgb;
  uint32_t sizeImage = 0;
  int32_t xPelsPerMeter = 3780;  // 96 pixels per inch
  int32_t yPelsPerMeter = 3780;
  uint32_t clrUsed = 0;
  uint32_t clrImportant = 0;

  static constexpr size_t kSize = 40;
  void WriteTo(uint8_t* out) const;
};

// Uncompressed rows of 1, 4, 8, 24 or 32 bits per pixel, each padded to 4 bytes.
// 32-bit pixels are B, G, R, A; hasAlpha tells whether A carries coverage.
class Dib {
 public:
  Dib() = default;
  // Zero-filled; a palette of 2^bitCount black entries for bit counts up to 8.
  // Throws std::invalid_argument for a negative size or a bit count other than 1, 4, 8,
  // 24 and 32, std::length_error above kMaxBitmapPixels.
  Dib(int32_t width, int32_t height, uint16_t bitCount, bool topDown = false);

  int32_t width() const { return width_; }
  int32_t height() const { return height_; }
  uint16_t bitCount() const { return bitCount_; }
  bool topDown() const { return topDown_; }
  bool empty() const { return width_ <= 0 || height_ <= 0; }
  bool hasAlpha() const { return hasAlpha_; }
  void setHasAlpha(bool v) { hasAlpha_ = v; }

  size_t Stride() const;
  std::vector<RgbQuad>& palette() { return palette_; }
  const std::vector<RgbQuad>& palette() const { return palette_; }
  std::vector<uint8_t>& bits() { return bits_; }
  const std::vector<uint8_t>& bits() const { return bits_; }

  // Row y counted from the top whatever the storage order; nullptr outside the bitmap.
  uint8_t* Row(int32_t y);
  const uint8_t* Row(int32_t y) const;

  // Colour of a pixel with the palette applied (alpha ignored); black outside the bitmap
  // and for indexes beyond the palette.
  ColorRef PixelColor(int32_t x, int32_t y) const;
  // Palette index of a pixel (bit counts up to 8; 0 otherwise and outside the bitmap).
  uint8_t PixelIndex(int32_t x, int32_t y) const;

  // The header (and colour table) describing this bitmap, as records carry it.
  BitmapInfoHeader InfoHeader() const;
  std::vector<uint8_t> InfoBytes() const;

  // Reads a packed bitmap: a BITMAPINFO (core 12-byte, 40-byte, V4 or V5 header, colour
  // table or bit fields) and its bits, as a metafile record or BMP file carries them.
  // Accepts 1, 4, 8, 16, 24 and 32 bits per pixel, RLE4 and RLE8, top-down and
  // bottom-up; 16-bit and bit-field images come out as 24 or 32 bits per pixel.
  // nullopt for anything malformed, truncated or above kMaxBitmapPixels.
  // With kDibPalColors the colour table holds 16-bit indexes into a palette we do not
  // have; those resolve to grey levels (index * 255 / (2^bitCount - 1), at most 255).
  // Palettes always come out with 2^bitCount entries (missing ones black). RLE bitmaps
  // come out bottom-up with skipped pixels at index 0. 32-bit pixels keep their fourth
  // byte as alpha only when an alpha mask says so and some pixel is not fully transparent.
  static std::optional<Dib> FromPacked(std::span<const uint8_t> info,
                                       std::span<const uint8_t> bits,
                                       uint32_t colorUsage = kDibRgbColors);

  // A w x h region starting at (sx, sy) copied into a new bottom-up bitmap of 1 bit per
  // pixel (palette kept) or 24 bits per pixel; pixels outside the source are black.
  // (sx, sy) counts from the top-left corner, as Row does. Metafile records give the
  // source origin of a bottom-up bitmap at its lower-left corner; such a caller passes
  // height() - ySrc - h. A 1-bit copy of a source with more bits per pixel thresholds the
  // luminance into a black and white palette. An empty bitmap when w or h is not
  // positive or the copy would exceed kMaxBitmapPixels; std::invalid_argument for a
  // target other than 1 or 24 bits.
  Dib CopyRect(int32_t sx, int32_t sy, int32_t w, int32_t h, uint16_t targetBitCount) const;

 private:
  int32_t width_ = 0;
  int32_t height_ = 0;
  uint16_t bitCount_ = 0;
  bool topDown_ = false;
  bool hasAlpha_ = false;
  std::vector<RgbQuad> palette_;
  std::vector<uint8_t> bits_;
};

}  // namespace folium
