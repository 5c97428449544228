/*
 * Turns image bytes into an ImageObject. DecodeImageFile reads a file into memory and hands it to
 * DecodeImageStream, which picks a reader by the first bytes and settles the mask and its
 * transparency kind along the way. BuildMask makes a mask from one colour when the caller asked
 * for the corner colour. Failures, exceptions included, end as an empty result.
 */
#include "images/image_decode.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <vector>

#include "images/bmp_reader.h"
#include "images/gif_image.h"
#include "images/jpeg_reader.h"
#include "images/masked_bitmap.h"
#include "images/png_reader.h"

namespace folium {

namespace {

// Below this size no BMP, PNG or JPEG file can hold a picture.
constexpr size_t kMinImageBytes = 20;

}  // namespace

// Each test checks the length before it indexes, so data of any size will do. A GIF whose fifth
// byte is missing or is not '9' counts as ikGif87.
ImageKind SniffImageKind(std::span<const uint8_t> b) {
  const size_t n = b.size();
  if (n >= 4 && b[0] == 'G' && b[1] == 'I' && b[2] == 'F' && b[3] == '8')
    return n >= 5 && b[4] == '9' ? ikGif89 : ikGif87;
  if (n >= 2 && b[0] == 'B' && b[1] == 'M') return ikBmp;
  if (n >= 4 && b[0] == 0x89 && b[1] == 'P' && b[2] == 'N' && b[3] == 'G') return ikPng;
  if (n >= 2 && b[0] == 0xFF && b[1] == 0xD8) return ikJpeg;
  return ikOther;
}

std::optional<Dib> BuildMask(const Dib& bitmap, bool useColor, ColorRef color) {
  try {
    if (bitmap.empty()) return std::nullopt;
    const int32_t w = bitmap.width();
    const int32_t h = bitmap.height();
    // Rows run from the top, so h - 1 is the bottom one. The top byte is cut off because only the
    // three colour bytes are compared.
    const ColorRef key = (useColor ? color : bitmap.PixelColor(0, h - 1)) & 0xFFFFFF;
    Dib mask = NewMaskBitmap(w, h);
    const uint16_t bpp = bitmap.bitCount();

    // For palette bitmaps the colour comparison is done once per index; the pixel loops then only
    // look up. Two indexes of the same colour both match.
    std::array<bool, 256> indexMatches{};
    if (bpp <= 8) {
      const auto& palette = bitmap.palette();
      for (size_t i = 0; i < indexMatches.size(); ++i) {
        // Indexes past the palette show black.
        const ColorRef c = i < palette.size()
                               ? Rgb(palette[i].red, palette[i].green, palette[i].blue)
                               : Rgb(0, 0, 0);
        indexMatches[i] = c == key;
      }
    }
    const uint8_t kr = RedOf(key), kg = GreenOf(key), kb = BlueOf(key);
    const size_t step = bpp / 8;
    for (int32_t y = 0; y < h; ++y) {
      const uint8_t* src = bitmap.Row(y);
      uint8_t* dst = mask.Row(y);
      if (!src || !dst) return std::nullopt;
      // The leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1.
      auto mark = [dst](int32_t x) { dst[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7)); };
      switch (bpp) {
        case 1:
          for (int32_t x = 0; x < w; ++x)
            if (indexMatches[(src[x >> 3] >> (7 - (x & 7))) & 1]) mark(x);
          break;
        case 4:
          for (int32_t x = 0; x < w; ++x)
            if (indexMatches[(x & 1) ? (src[x >> 1] & 0x0F) : (src[x >> 1] >> 4)]) mark(x);
          break;
        case 8:
          for (int32_t x = 0; x < w; ++x)
            if (indexMatches[src[x]]) mark(x);
          break;
        default:
          for (int32_t x = 0; x < w; ++x, src += step)
            if (src[0] == kb && src[1] == kg && src[2] == kr) mark(x);
      }
    }
    return mask;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::unique_ptr<ImageObject> DecodeImageStream(std::span<const uint8_t> data,
                                               ImageTransparency& transparency,
                                               std::optional<Dib>& mask, uint64_t maxPixels,
                                               uint64_t keepPixels) {
  mask.reset();
  if (data.empty()) return nullptr;
  try {
    const ImageKind kind = SniffImageKind(data);
    if (kind == ikGif87 || kind == ikGif89) {
      // The smaller bound decides, so a GIF over `keepPixels` alone is refused. The PNG and JPEG
      // readers get both bounds, since they can reduce.
      if (auto gif = DecodeGif(data, std::min(maxPixels, keepPixels))) {
        // An animation leaves `transparency` as the caller set it.
        if (gif->animated()) return ImageObject::FromGif(std::move(gif));
        // A still picture's strip is its bitmap, and its mask strip the GIF's mask.
        std::optional<MaskedBitmap> still = gif->TakeStill();
        if (!still) return nullptr;
        // The GIF's own mask goes before the corner colour, which is used only when the file
        // brings none.
        if (still->maskUsed) {
          mask = std::move(still->mask);
          transparency = itKey;
        } else if (transparency == itCorner) {
          mask = BuildMask(still->bitmap, false, 0);
        }
        return ImageObject::FromBitmap(std::move(still->bitmap));
      }
    }
    // A GIF that failed to decode also gets here and ends in the default branch below.
    if (data.size() < kMinImageBytes) return nullptr;

    std::optional<Dib> bitmap;
    Size natural;
    switch (kind) {
      case ikPng: {
        auto picture = ReadPng(data, maxPixels, keepPixels, &natural);
        if (!picture) return nullptr;
        transparency = itNone;
        auto image = ImageObject::FromGpImage(std::move(*picture));
        image->SetNaturalSize(natural);
        return image;
      }
      case ikBmp:
        bitmap = ReadBmp(data, std::min(maxPixels, keepPixels));
        break;
      case ikJpeg:
        // Set before the itCorner test below, so a JPEG never gets a corner mask.
        transparency = itNone;
        bitmap = ReadJpeg(data, maxPixels, keepPixels, &natural);
        break;
      default:
        return nullptr;
    }
    if (!bitmap) return nullptr;
    if (transparency == itCorner) mask = BuildMask(*bitmap, false, 0);
    auto image = ImageObject::FromBitmap(std::move(*bitmap));
    image->SetNaturalSize(natural);
    return image;
  } catch (const std::exception&) {
    // The mask may have been set before the exception; a failed decode must not hand it out.
    // `transparency` is not restored.
    mask.reset();
    return nullptr;
  }
}

std::unique_ptr<ImageObject> DecodeImageFile(const std::string& fileName,
                                             ImageTransparency& transparency,
                                             std::optional<Dib>& mask) {
  mask.reset();
  try {
    if (fileName.empty()) return nullptr;
    // With an error code these calls report failure through it instead of throwing.
    std::error_code ec;
    const std::filesystem::path path(fileName);
    if (!std::filesystem::is_regular_file(path, ec)) return nullptr;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec || size == 0 || size > kMaxImageFileBytes) return nullptr;
    std::ifstream in(path, std::ios::binary);
    if (!in) return nullptr;
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
    // If fewer bytes arrive than the size promised, the zero-filled tail is cut off and not
    // decoded as data.
    bytes.resize(static_cast<size_t>(in.gcount()));
    return DecodeImageStream(bytes, transparency, mask);
  } catch (const std::exception&) {
    mask.reset();
    return nullptr;
  }
}

}  // namespace folium
