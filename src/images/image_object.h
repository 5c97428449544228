#pragma once
// What a fetched image reference can be: a plain bitmap, an animated GIF, or a picture
// with an alpha channel that is drawn by its own rules (see FlattenOnWhite).
#include <cstdint>
#include <memory>
#include <variant>

#include "images/gif_image.h"
#include "platform/dib.h"

namespace folium {

// Transparency of an image's mask.
enum ImageTransparency : uint8_t {
  itNone = 0,    // no mask
  itCorner = 1,  // the colour of the lower-left pixel is transparent
  itKey = 2,     // one known colour is transparent (the GIF's, or one named by the host)
};

enum class ImageObjectKind : uint8_t {
  Bitmap,       // BMP, JPEG, a single-frame GIF, a bitmap handed over by the host
  AnimatedGif,  // a GIF with more than one frame
  GpImage,      // PNG: 24-bit, or 32-bit B G R A with straight alpha when it has alpha
};

class ImageObject {
 public:
  static std::unique_ptr<ImageObject> FromBitmap(Dib bitmap);
  static std::unique_ptr<ImageObject> FromGif(std::unique_ptr<GIFImage> gif);
  static std::unique_ptr<ImageObject> FromGpImage(Dib picture);

  ImageObjectKind kind() const { return kind_; }
  int32_t Width() const;
  int32_t Height() const;

  // The pixels of a Bitmap or GpImage; null for an animated GIF.
  const Dib* bitmap() const { return std::get_if<Dib>(&content_); }
  Dib* bitmap() { return std::get_if<Dib>(&content_); }
  // The animation of an AnimatedGif; null otherwise.
  GIFImage* gif() const {
    const auto* p = std::get_if<std::unique_ptr<GIFImage>>(&content_);
    return p ? p->get() : nullptr;
  }

 private:
  ImageObject(ImageObjectKind kind, Dib bitmap) : kind_(kind), content_(std::move(bitmap)) {}
  explicit ImageObject(std::unique_ptr<GIFImage> gif)
      : kind_(ImageObjectKind::AnimatedGif), content_(std::move(gif)) {}

  ImageObjectKind kind_;
  std::variant<Dib, std::unique_ptr<GIFImage>> content_;
};

}  // namespace folium
