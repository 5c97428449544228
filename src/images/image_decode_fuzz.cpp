// Any bytes, as a document may point at them, go through the image decoding: nothing may
// crash, read or write out of bounds, or run away with memory or time.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "images/image_decode.h"

namespace {
// A few bytes of run-length BMP, JPEG or GIF may claim a picture of the full 100 million
// pixels; filling that under the sanitizers takes longer than a fuzz run allows. The
// limit itself is tested on its own; here a smaller one keeps the runs quick.
constexpr uint64_t kFuzzMaxPixels = 1 << 20;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace folium;
  const std::span<const uint8_t> bytes(data, size);
  // The low bit of the last byte asks for a corner mask, so both paths get exercised.
  ImageTransparency transparency = size > 0 && (data[size - 1] & 1) ? itCorner : itNone;
  std::optional<Dib> mask;
  auto image = DecodeImageStream(bytes, transparency, mask, kFuzzMaxPixels);
  if (image) {
    // Touch what a caller would: the sizes, the first frame of an animation and its mask.
    volatile int32_t w = image->Width();
    volatile int32_t h = image->Height();
    (void)w;
    (void)h;
    if (GIFImage* gif = image->gif()) {
      gif->FirstFrameBitmap();
      gif->FirstFrameMask();
      gif->SetAnimate(true, 0);
      for (uint64_t t = 0; t < 5; ++t) gif->AnimationTick(t * 1000);
    }
  }
  return 0;
}
