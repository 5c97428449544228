/*
 * Builds two fixed 16 x 16 pictures from text drawings and hands them out by reference. Paint
 * turns a drawing into a 4-bit Dib, with Nibble reading each character as a palette index. Each
 * picture is made on first use in a function's static and lives until the program ends, which
 * gives it one address that IsPlaceholder can compare.
 */
#include "images/placeholders.h"

#include <array>
#include <stdexcept>
#include <string_view>

#include "images/image_decode.h"

namespace folium {

namespace {

constexpr int kSide = 16;
using PixelArt = std::array<std::string_view, kSide>;

// Indexes into the 16-colour palette below, one hexadecimal digit per pixel.
constexpr PixelArt kGlobe = {
    "FFFFF444444FFFFF", "FFF44CCCCCC44FFF", "FF4CCAACCCCCC4FF", "F4CCAAAACCCAAC4F",
    "F4CAAAAACCAAAC4F", "4CCAAAACCCAAAAC4", "4CCCAACCCCCAAAC4", "4CCCCACCCCCCAAC4",
    "4CCCCCCCCCCCACC4", "4CCCCCCAACCCCCC4", "4CCCCCAAAACCCCC4", "F4CCCCAAACCCCC4F",
    "F4CCCCCACCCCCC4F", "FF4CCCCCCCCCC4FF", "FFF44CCCCCC44FFF", "FFFFF444444FFFFF",
};

constexpr PixelArt kWarning = {
    "FFFFFFFFFFFFFFFF", "F00000000000000F", "F0BBBBBBBBBBBB0F", "F0BBBBB00BBBBB0F",
    "F0BBBBB00BBBBB0F", "F0BBBBB00BBBBB0F", "F0BBBBB00BBBBB0F", "F0BBBBB00BBBBB0F",
    "F0BBBBB00BBBBB0F", "F0BBBBBBBBBBBB0F", "F0BBBBBBBBBBBB0F", "F0BBBBB00BBBBB0F",
    "F0BBBBB00BBBBB0F", "F0BBBBBBBBBBBB0F", "F00000000000000F", "FFFFFFFFFFFFFFFF",
};

// The sixteen colours of the classic desktop palette, 0xRRGGBB.
constexpr std::array<uint32_t, 16> kPalette = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
};

uint8_t Nibble(char c) {
  if (c >= '0' && c <= '9') return static_cast<uint8_t>(c - '0');
  if (c >= 'A' && c <= 'F') return static_cast<uint8_t>(c - 'A' + 10);
  // Lower-case digits end up here as well, so the drawings need A to F in capitals.
  throw std::logic_error("placeholder picture: not a palette index");
}

Dib Paint(const PixelArt& art) {
  Dib dib(kSide, kSide, 4);
  for (size_t i = 0; i < kPalette.size(); ++i) {
    const uint32_t c = kPalette[i];
    // Blue goes first and is the lowest byte of 0xRRGGBB: 0x800000 becomes {0, 0, 0x80, 0}.
    dib.palette()[i] = RgbQuad{static_cast<uint8_t>(c), static_cast<uint8_t>(c >> 8),
                               static_cast<uint8_t>(c >> 16), 0};
  }
  for (int y = 0; y < kSide; ++y) {
    const std::string_view row = art[static_cast<size_t>(y)];
    // A shorter row would be read past its end below, and a longer one silently cut.
    if (row.size() != kSide) throw std::logic_error("placeholder picture: row length");
    uint8_t* out = dib.Row(y);
    // Two pixels share a byte, the left one in the high half: "4C" is stored as 0x4C. kSide has to
    // stay even for x + 1 to lie within the row.
    for (int x = 0; x < kSide; x += 2)
      out[x / 2] = static_cast<uint8_t>((Nibble(row[static_cast<size_t>(x)]) << 4) |
                                        Nibble(row[static_cast<size_t>(x + 1)]));
  }
  return dib;
}

}  // namespace

const ImageObject& PendingImage() {
  static const std::unique_ptr<ImageObject> image = ImageObject::FromBitmap(Paint(kGlobe));
  return *image;
}

const ImageObject& BrokenImage() {
  static const std::unique_ptr<ImageObject> image = ImageObject::FromBitmap(Paint(kWarning));
  return *image;
}

const Dib& BrokenImageMask() {
  static const Dib mask = *BuildMask(*BrokenImage().bitmap(), false, 0);
  return mask;
}

bool IsPlaceholder(const ImageObject* image) {
  // Compares addresses, not pixels: a copy of a placeholder does not count, and null gives false.
  return image == &PendingImage() || image == &BrokenImage();
}

}  // namespace folium
