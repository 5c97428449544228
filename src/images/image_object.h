#pragma once
// What a fetched image reference can be: a plain bitmap, an animated GIF, or a picture
// with an alpha channel that is drawn by its own rules (see FlattenOnWhite).
#include <cstdint>
#include <memory>
#include <optional>
#include <variant>

#include "images/gif_image.h"
#include "platform/dib.h"
#include "platform/geometry.h"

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
  // The picture's own size, which layout works with; the pixels of a picture decoded
  // within the page budget may be fewer (picture_budget.h) and are stretched to it.
  int32_t Width() const;
  int32_t Height() const;
  void SetNaturalSize(Size size) { natural_ = size; }

  // The pixels of a Bitmap or GpImage; null for an animated GIF.
  const Dib* bitmap() const { return std::get_if<Dib>(&content_); }
  Dib* bitmap() { return std::get_if<Dib>(&content_); }
  // For a GpImage with alpha, a mask (white: transparent) of the pixels less than half
  // covered, made once; null for every other picture. Output that knows no partial
  // coverage draws through it: a pixel either shows or lets what lies beneath show.
  const Dib* AlphaMask() const;
  // Whether a GpImage has pixels that are partly covered (HasPartialAlpha), found once;
  // such a picture is blended rather than cut out by its mask.
  bool PartlyCovered() const;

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
  Size natural_;  // 0 x 0: the size of the pixels
  std::variant<Dib, std::unique_ptr<GIFImage>> content_;
  mutable bool alphaMaskMade_ = false;
  mutable std::optional<Dib> alphaMask_;
  mutable std::optional<bool> partlyCovered_;
};

}  // namespace folium
