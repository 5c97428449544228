#pragma once
// Turning the bytes of an image file into an image object, and transparency masks.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "images/image_object.h"
#include "images/picture_budget.h"
#include "platform/dib.h"
#include "platform/geometry.h"

namespace folium {

// The format told by the first bytes of the data.
enum ImageKind : uint8_t {
  ikOther = 0,
  ikBmp = 1,
  ikGif87 = 2,
  ikGif89 = 3,
  ikPng = 4,
  ikJpeg = 5,
};

ImageKind SniffImageKind(std::span<const uint8_t> firstBytes);

// Decodes an image. `transparency` comes in as itCorner when the caller wants the
// lower-left colour to be transparent, and comes back as the transparency of `mask`:
// itKey with the GIF's own mask for a transparent still GIF, itNone for JPEG and PNG
// (which get no mask). A GIF of several frames comes back as an animation without mask.
// Anything that cannot be decoded gives none, never an exception; so do pictures of more
// than `maxPixels` pixels (a caller such as a fuzzer may lower the bound).
// Pictures of more than `keepPixels` pixels are kept within that budget: JPEG and PNG
// pictures are decoded at a reduced size (the image object keeps the picture's own size
// for layout), BMP and GIF pictures are refused.
std::unique_ptr<ImageObject> DecodeImageStream(std::span<const uint8_t> data,
                                               ImageTransparency& transparency,
                                               std::optional<Dib>& mask,
                                               uint64_t maxPixels = kMaxBitmapPixels,
                                               uint64_t keepPixels = kMaxPagePicturePixels);

// Files larger than any image we would accept are not read.
inline constexpr uint64_t kMaxImageFileBytes = 512ull << 20;

// The same after reading the whole file; none when the name is empty, or names no
// regular file. `fileName` is a path of this machine: where a document's name for a
// picture leads is for DocumentNames to tell.
std::unique_ptr<ImageObject> DecodeImageFile(const std::string& fileName,
                                             ImageTransparency& transparency,
                                             std::optional<Dib>& mask);

// A monochrome mask of the bitmap's size in which pixels of the transparent colour are
// white (palette index 1) and all others black. The transparent colour is `color` when
// `useColor` is set, else the colour of the lower-left pixel. none for an empty bitmap.
std::optional<Dib> BuildMask(const Dib& bitmap, bool useColor, ColorRef color);

}  // namespace folium
