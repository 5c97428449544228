// Bitmaps reach us inside metafile records and BMP files written by anyone. Whatever the
// header claims, reading must stay inside the given spans, and whatever it accepts must be
// a bitmap whose rows are all really there.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/dib.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  // The first byte splits the input into the info part and the bits part; the second picks
  // the colour usage.
  const size_t split = size > 2 ? (static_cast<size_t>(data[0]) * (size - 2)) / 255 : 0;
  const uint32_t usage = data[1] & 1;
  const std::span<const uint8_t> rest(data + 2, size - 2);
  const auto dib = folium::Dib::FromPacked(rest.first(split), rest.subspan(split), usage);
  if (!dib) return 0;
  if (dib->bits().size() < dib->Stride() * static_cast<size_t>(dib->height())) std::abort();
  volatile uint32_t sink = 0;
  for (int32_t y = 0; y < dib->height(); y += 1 + dib->height() / 8) {
    for (int32_t x = 0; x < dib->width(); x += 1 + dib->width() / 8) sink = sink + dib->PixelColor(x, y);
  }
  const folium::Dib copy = dib->CopyRect(-1, -1, 3, 2, 24);
  if (copy.width() != 3 || copy.height() != 2) std::abort();
  const auto info = dib->InfoBytes();
  const auto again = folium::Dib::FromPacked(info, dib->bits());
  if (!again || again->bits() != dib->bits()) std::abort();
  return 0;
}
