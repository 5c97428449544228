#include "images/bmp_reader.h"

namespace folium {

namespace {

constexpr size_t kFileHeaderSize = 14;

uint32_t U32(std::span<const uint8_t> d, size_t at) {
  return static_cast<uint32_t>(d[at]) | (static_cast<uint32_t>(d[at + 1]) << 8) |
         (static_cast<uint32_t>(d[at + 2]) << 16) | (static_cast<uint32_t>(d[at + 3]) << 24);
}

// Width x height as the bitmap header states them, before anything is allocated; 0 when
// the header is too short to say (the packed reader then refuses it).
uint64_t DeclaredPixels(std::span<const uint8_t> info) {
  if (info.size() < 12) return 0;
  if (U32(info, 0) == 12)
    return static_cast<uint64_t>(info[4] | (info[5] << 8)) * (info[6] | (info[7] << 8));
  const int64_t w = static_cast<int32_t>(U32(info, 4));
  const int64_t h = static_cast<int32_t>(U32(info, 8));
  return static_cast<uint64_t>(w < 0 ? -w : w) * static_cast<uint64_t>(h < 0 ? -h : h);
}

}  // namespace

std::optional<Dib> ReadBmp(std::span<const uint8_t> data, uint64_t maxPixels) {
  if (data.size() < kFileHeaderSize || data[0] != 'B' || data[1] != 'M') return std::nullopt;
  const uint32_t offBits = U32(data, 10);
  // The bitmap header sits between the file header and the bits; an offset into the file
  // header itself or past the end of the file cannot be right.
  if (offBits < kFileHeaderSize || offBits > data.size()) return std::nullopt;
  // Run-length data can claim a huge picture in a few bytes.
  if (DeclaredPixels(data.subspan(kFileHeaderSize, offBits - kFileHeaderSize)) > maxPixels)
    return std::nullopt;
  return Dib::FromPacked(data.subspan(kFileHeaderSize, offBits - kFileHeaderSize),
                         data.subspan(offBits));
}

}  // namespace folium
