#pragma once
// Drawing pictures in paged output, onto the recording canvas whose records the PDF side
// replays. A picture with transparent pixels is drawn through a mask, so that where it is
// transparent whatever lies beneath (the page, a background, text) shows; one with partly
// covered pixels is blended over it by their alpha.
#include <cstdint>

#include "images/image_object.h"
#include "platform/canvas.h"
#include "platform/dib.h"
#include "platform/geometry.h"

namespace folium {

// The `part` of the image (pixels counted from its top-left corner) stretched onto w x h
// at (x, y), through the mask when one is given (white: transparent; the image's size).
// Errors are swallowed: a picture that cannot be drawn leaves its place empty.
void DrawImagePart(Canvas& canvas, int32_t x, int32_t y, int32_t w, int32_t h, const Dib& image,
                   const Rect& part, const Dib* mask);

// The bitmap stretched from the whole of it onto w x h at (x, y). Errors are swallowed.
void DrawBitmapScaled(Canvas& canvas, int32_t x, int32_t y, const Dib& bitmap, int32_t h,
                      int32_t w);

// The image through its mask (white: transparent), stretched onto w x h at (x, y). With a
// part height other than the image's height only the band of that many rows from
// `partTop` (rows of `image`) is drawn. Errors are swallowed.
void DrawMaskedPrint(Canvas& canvas, int32_t x, int32_t y, int32_t partHeight, int32_t partTop,
                     const Dib& mask, const Dib& image, int32_t h, int32_t w);

// A picture as paged output draws it.
struct PrintPicture {
  const Dib* bitmap = nullptr;
  const Dib* mask = nullptr;  // white: transparent; null: opaque throughout
  // The bitmap's 32-bit pixels carry straight alpha, by which they are blended over what
  // lies beneath (no mask then).
  bool blend = false;
};

// An animated GIF: its first frame with that frame's mask. A picture with alpha: its
// pixels, blended by their alpha when some are partly covered, else with a mask of those
// that are transparent. A bitmap: the bitmap with `fetchedMask`, the mask FetchImage
// gave with it. The pictures are made once and kept with the image, so that every
// drawing hands the same bitmap on.
PrintPicture PictureForPrint(const ImageObject& image, const Dib* fetchedMask);

// The `part` of the picture (pixels from its top-left corner) stretched onto w x h at
// (x, y): blended, through its mask, or copied, as the picture says. Errors are
// swallowed.
void DrawPicturePart(Canvas& canvas, int32_t x, int32_t y, int32_t w, int32_t h, const PrintPicture& picture,
                     const Rect& part);

// The image object's platform bitmap, as tiled backgrounds use it (PictureForPrint's);
// none for the broken-image placeholder.
const Dib* BitmapOfImage(const ImageObject& image);

// Paged output of any picture onto w x h at (x, y): through its mask when it has one,
// else stretched. Errors are swallowed.
void DrawImagePrint(Canvas& canvas, const ImageObject& image, const Dib* fetchedMask,
                    int32_t x, int32_t y, int32_t w, int32_t h);

}  // namespace folium
