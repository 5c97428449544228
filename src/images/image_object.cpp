/*
 * Holds one decoded picture, pixels or an animation, behind a common size and two questions about
 * transparency. The factories choose the kind. Both transparency answers are worked out at the
 * first request and then kept, so the pixels have to be final before that.
 */
#include "images/image_object.h"

#include "images/image_alpha.h"

namespace folium {

std::unique_ptr<ImageObject> ImageObject::FromBitmap(Dib bitmap) {
  return std::unique_ptr<ImageObject>(new ImageObject(ImageObjectKind::Bitmap, std::move(bitmap)));
}

std::unique_ptr<ImageObject> ImageObject::FromGif(std::unique_ptr<GIFImage> gif) {
  // Width and Height count on this: as no null animation is ever stored here, a null gif() means a
  // Dib is held.
  if (!gif) return nullptr;
  return std::unique_ptr<ImageObject>(new ImageObject(std::move(gif)));
}

std::unique_ptr<ImageObject> ImageObject::FromGpImage(Dib picture) {
  return std::unique_ptr<ImageObject>(
      new ImageObject(ImageObjectKind::GpImage, std::move(picture)));
}

int32_t ImageObject::Width() const {
  if (natural_.cx > 0) return natural_.cx;
  if (const GIFImage* g = gif()) return g->width();
  return bitmap()->width();
}

int32_t ImageObject::Height() const {
  if (natural_.cy > 0) return natural_.cy;
  if (const GIFImage* g = gif()) return g->height();
  return bitmap()->height();
}

const Dib* ImageObject::AlphaMask() const {
  if (kind_ != ImageObjectKind::GpImage) return nullptr;
  // The flag also remembers a result of no mask, which an empty optional alone could not tell from
  // not yet asked.
  if (!alphaMaskMade_) {
    alphaMask_ = BuildAlphaMask(*bitmap());
    alphaMaskMade_ = true;
  }
  return alphaMask_ ? &*alphaMask_ : nullptr;
}

bool ImageObject::PartlyCovered() const {
  if (kind_ != ImageObjectKind::GpImage) return false;
  if (!partlyCovered_) partlyCovered_ = HasPartialAlpha(*bitmap());
  return *partlyCovered_;
}

}  // namespace folium
