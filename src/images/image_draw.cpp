/*
 * Puts pictures on the canvas in one of three ways: stretched, stretched through a one-bit mask,
 * or blended by alpha. PictureForPrint chooses bitmap, mask and blending for an image;
 * DrawPicturePart then blends, or passes on to DrawImagePart for the other two. A PrintPicture
 * only points at bitmaps held elsewhere, so the image and the fetched mask must outlive it.
 */
#include "images/image_draw.h"

#include <algorithm>
#include <array>
#include <exception>

#include "images/gif_image.h"
#include "images/masked_bitmap.h"
#include "images/placeholders.h"

namespace folium {

namespace {

// The index of a mask's palette that marks transparent pixels: the lighter one.
uint8_t TransparentIndex(const Dib& mask) {
  const auto& palette = mask.palette();
  if (palette.size() < 2) return 1;
  auto light = [](const RgbQuad& q) { return q.red + q.green + q.blue; };
  // Black then white gives 765 >= 0, so index 1; white then black gives 0. Equal entries give 1.
  return light(palette[1]) >= light(palette[0]) ? 1 : 0;
}

// The part of a mask (white: transparent) as the canvas's masked transfer takes it:
// white where the picture shows, black where what lies beneath stays.
Dib ShowingMask(const Dib& mask, const Rect& part) {
  // The loop below only sets bits, so it relies on a new mask starting out all zero.
  Dib showing = NewMaskBitmap(part.Width(), part.Height());
  const uint8_t transparent = TransparentIndex(mask);
  for (int32_t y = 0; y < part.Height(); ++y) {
    uint8_t* row = showing.Row(y);
    // The leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1.
    for (int32_t x = 0; x < part.Width(); ++x)
      if (mask.PixelIndex(part.left + x, part.top + y) != transparent)
        row[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
  }
  return showing;
}

// The part of a picture that lies inside it.
Rect PartInside(const Dib& image, const Rect& part) {
  // A part wholly outside comes out with its edges crossed, so callers test IsEmpty before
  // drawing.
  return Rect{std::max(part.left, 0), std::max(part.top, 0), std::min(part.right, image.width()),
              std::min(part.bottom, image.height())};
}

}  // namespace

void DrawImagePart(Canvas& canvas, int32_t x, int32_t y, int32_t w, int32_t h, const Dib& image,
                   const Rect& part, const Dib* mask) {
  try {
    const Rect inside = PartInside(image, part);
    if (inside.IsEmpty() || w == 0 || h == 0) return;
    // ShowingMask reads the mask at the image's coordinates, so a mask of another size is dropped
    // and the picture drawn opaque.
    if (mask && (mask->width() != image.width() || mask->height() != image.height())) mask = nullptr;
    if (!mask) {
      // Device-independent bits count their rows as stored: from the bottom when the
      // bitmap is stored bottom-up.
      const int32_t sy = image.topDown() ? inside.top : image.height() - inside.bottom;
      // In a bottom-up bitmap of 10 rows, the part from row 0 up to 3 starts at 10 - 3 = 7.
      canvas.StretchDIBits(x, y, w, h, inside.left, sy, inside.Width(), inside.Height(), image);
      return;
    }
    const Dib showing = ShowingMask(*mask, inside);
    // Upper left, upper right and lower left; the fourth corner follows from them. The mask is
    // already cut to the part, hence its offset 0, 0.
    const std::array<Point, 3> corners = {Point{x, y}, Point{x + w, y}, Point{x, y + h}};
    canvas.PlgBlt(corners, image, inside.left, inside.top, inside.Width(), inside.Height(),
                  &showing, 0, 0);
  } catch (const std::exception&) {
    // A picture that cannot be drawn leaves its place empty; the page goes on.
  }
}

void DrawBitmapScaled(Canvas& canvas, int32_t x, int32_t y, const Dib& bitmap, int32_t h,
                      int32_t w) {
  DrawImagePart(canvas, x, y, w, h, bitmap, Rect{0, 0, bitmap.width(), bitmap.height()}, nullptr);
}

void DrawMaskedPrint(Canvas& canvas, int32_t x, int32_t y, int32_t partHeight, int32_t partTop,
                     const Dib& mask, const Dib& image, int32_t h, int32_t w) {
  Rect part{0, 0, image.width(), image.height()};
  // The band is stretched over the whole of w x h; partTop counts only here.
  if (partHeight != image.height()) part = Rect{0, partTop, image.width(), partTop + partHeight};
  DrawImagePart(canvas, x, y, w, h, image, part, &mask);
}

PrintPicture PictureForPrint(const ImageObject& image, const Dib* fetchedMask) {
  switch (image.kind()) {
    case ImageObjectKind::AnimatedGif: {
      GIFImage& gif = *image.gif();
      return {&gif.FirstFrameBitmap(), gif.FirstFrameMask()};
    }
    case ImageObjectKind::GpImage:
      // Partial cover needs blending, since a one-bit mask can only show or hide a pixel.
      if (image.PartlyCovered()) return {image.bitmap(), nullptr, true};
      return {image.bitmap(), image.AlphaMask()};
    case ImageObjectKind::Bitmap:
      break;
  }
  return {image.bitmap(), fetchedMask};
}

const Dib* BitmapOfImage(const ImageObject& image) {
  // Compared by address: only the shared placeholder itself is meant.
  if (&image == &BrokenImage()) return nullptr;
  return PictureForPrint(image, nullptr).bitmap;
}

void DrawPicturePart(Canvas& canvas, int32_t x, int32_t y, int32_t w, int32_t h, const PrintPicture& picture,
                     const Rect& part) {
  if (!picture.bitmap) return;
  const Dib& image = *picture.bitmap;
  if (!picture.blend) {
    DrawImagePart(canvas, x, y, w, h, image, part, picture.mask);
    return;
  }
  try {
    const Rect inside = PartInside(image, part);
    if (inside.IsEmpty() || w == 0 || h == 0) return;
    // The row counts from the top here, without the flip StretchDIBits needs.
    canvas.AlphaBlend(x, y, w, h, image, inside.left, inside.top, inside.Width(), inside.Height(), false);
  } catch (const std::exception&) {
    // As DrawImagePart: the place stays empty.
  }
}

void DrawImagePrint(Canvas& canvas, const ImageObject& image, const Dib* fetchedMask, int32_t x,
                    int32_t y, int32_t w, int32_t h) {
  // PictureForPrint runs outside the handlers of the drawing functions, so it needs this one.
  try {
    const PrintPicture picture = PictureForPrint(image, fetchedMask);
    if (!picture.bitmap) return;
    const Dib& bitmap = *picture.bitmap;
    DrawPicturePart(canvas, x, y, w, h, picture, Rect{0, 0, bitmap.width(), bitmap.height()});
  } catch (const std::exception&) {
  }
}

}  // namespace folium
