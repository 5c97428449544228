/*
 * Packed device-independent bitmaps, a header with an optional colour table plus pixel data,
 * become Dib objects holding uncompressed pixels, and the header and table can be written out
 * again. FromPacked checks the header and the pixel count before it allocates, then sends
 * run-length data to DecodeRle, 16-bit and masked pixels to DecodeBitfields, and copies the rest
 * unchanged. Rows are padded to four bytes and stored bottom-up or top-down; Row turns a line
 * counted from the top into its storage row, while the decoders walk storage order themselves.
 * Malformed packed data yields an empty optional, whereas bad constructor arguments throw.
 */
#include "platform/dib.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <stdexcept>

namespace folium {
namespace {

// This size also selects the older layout, with unsigned 16-bit dimensions and three-byte colour
// entries.
constexpr uint32_t kCoreHeaderSize = 12;
constexpr uint32_t kBiAlphaBitfields = 6;

// The readers do no bounds check; ReadHeader and ReadPalette compare the span's size with what
// they need before calling them.
uint16_t ReadU16(std::span<const uint8_t> d, size_t off) {
  return static_cast<uint16_t>(d[off] | (d[off + 1] << 8));
}
// Each byte is widened before the shift, since a byte of 0x80 or more moved up 24 places would
// reach the sign bit of an int.
uint32_t ReadU32(std::span<const uint8_t> d, size_t off) {
  return static_cast<uint32_t>(d[off]) | (static_cast<uint32_t>(d[off + 1]) << 8) |
         (static_cast<uint32_t>(d[off + 2]) << 16) | (static_cast<uint32_t>(d[off + 3]) << 24);
}
int32_t ReadI32(std::span<const uint8_t> d, size_t off) {
  return static_cast<int32_t>(ReadU32(d, off));
}
// Writing byte by byte gives little-endian output on any machine and needs no alignment.
void WriteU16(uint8_t* out, uint16_t v) {
  out[0] = static_cast<uint8_t>(v);
  out[1] = static_cast<uint8_t>(v >> 8);
}
void WriteU32(uint8_t* out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(v >> (8 * i));
}

// 16 is left out because DecodeBitfields widens such pixels to 24 or 32 bits.
bool IsStorableBitCount(uint16_t bitCount) {
  return bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 24 || bitCount == 32;
}

// Rounds a row up to whole 32-bit units: 5 pixels of 24 bits are 120 bits, which gives 16 bytes,
// not 15. The 64-bit arithmetic keeps the product from overflowing for 32-bit widths.
uint64_t StrideFor(uint64_t width, uint32_t bitCount) {
  return (width * bitCount + 31) / 32 * 4;
}

// Palette index of pixel x in a row of 1, 4 or 8 bits per pixel.
uint8_t IndexIn(const uint8_t* row, int64_t x, uint16_t bitCount) {
  // The leftmost pixel sits in the highest bits: at 1 bit, pixel 10 is bit 5 of byte 1; at 4 bits,
  // even pixels take the upper half of the byte.
  switch (bitCount) {
    case 1: return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case 4: return (x & 1) ? (row[x >> 1] & 0x0F) : (row[x >> 1] >> 4);
    default: return row[x];
  }
}

// The caller must have checked x against the width. An index past the palette shows black instead
// of reading beyond it.
ColorRef ColorIn(const uint8_t* row, int64_t x, uint16_t bitCount,
                 const std::vector<RgbQuad>& palette) {
  if (bitCount <= 8) {
    const uint8_t index = IndexIn(row, x, bitCount);
    if (index >= palette.size()) return 0;
    const RgbQuad& q = palette[index];
    return Rgb(q.red, q.green, q.blue);
  }
  // Pixels are stored blue, green, red; a fourth byte, if there is one, is ignored.
  const uint8_t* p = row + x * (bitCount / 8);
  return Rgb(p[2], p[1], p[0]);
}

// The weights add up to 1000, so white comes out at exactly 255 and CopyRect can split at 128.
int Luminance(const RgbQuad& q) { return (q.red * 299 + q.green * 587 + q.blue * 114) / 1000; }
int Luminance(ColorRef c) {
  return (RedOf(c) * 299 + GreenOf(c) * 587 + BlueOf(c) * 114) / 1000;
}

// One colour channel of a bit-field pixel, scaled to 8 bits.
class Channel {
 public:
  // Measures the field from its lowest to its highest set bit: 0x03E0 gives shift 5 and 5 bits.
  // Fields under 8 bits get a rounded lookup table, so 16 of 31 becomes (4080 + 15) / 31 = 132 and
  // 31 becomes 255. An empty mask leaves early, as its shift would be 32.
  explicit Channel(uint32_t mask) : mask_(mask) {
    if (mask == 0) return;
    shift_ = std::countr_zero(mask);
    bits_ = 32 - std::countl_zero(mask) - shift_;
    if (bits_ < 8) {
      const uint32_t max = (1u << bits_) - 1;
      for (uint32_t v = 0; v <= max; ++v) scale_[v] = static_cast<uint8_t>((v * 255 + max / 2) / max);
    }
  }
  bool present() const { return mask_ != 0; }
  // A field of 8 bits or more keeps its top eight, so a 10-bit value loses its lowest two. An
  // absent channel reads as 0.
  uint8_t Get(uint32_t pixel) const {
    if (mask_ == 0) return 0;
    const uint32_t v = (pixel & mask_) >> shift_;
    return bits_ < 8 ? scale_[v] : static_cast<uint8_t>(v >> (bits_ - 8));
  }

 private:
  uint32_t mask_;
  int shift_ = 0;
  int bits_ = 0;
  // Only fields of up to 7 bits use the table, hence 2^7 entries.
  std::array<uint8_t, 128> scale_{};
};

// Width and height are 64-bit so that the lowest 32-bit height can be negated without overflow.
// tableOffset points past any masks that follow the header.
struct PackedHeader {
  uint32_t size = 0;
  int64_t width = 0;
  int64_t height = 0;  // as stored: negative for top-down
  uint16_t bitCount = 0;
  uint32_t compression = kBiRgb;
  uint32_t sizeImage = 0;
  uint32_t clrUsed = 0;
  uint32_t masks[4] = {0, 0, 0, 0};  // red, green, blue, alpha
  bool hasMasks = false;
  size_t tableOffset = 0;
};

// Checks length before each group of reads and refuses unknown sizes and mismatched formats. Zero
// or negative dimensions mostly pass; FromPacked judges those.
std::optional<PackedHeader> ReadHeader(std::span<const uint8_t> info) {
  PackedHeader h;
  if (info.size() < 4) return std::nullopt;
  h.size = ReadU32(info, 0);
  if (h.size == kCoreHeaderSize) {
    if (info.size() < kCoreHeaderSize) return std::nullopt;
    // These dimensions are unsigned, so a bitmap with this header is never top-down.
    h.width = ReadU16(info, 4);
    h.height = ReadU16(info, 6);
    h.bitCount = ReadU16(info, 10);
    h.tableOffset = kCoreHeaderSize;
    if (h.bitCount != 1 && h.bitCount != 4 && h.bitCount != 8 && h.bitCount != 24) {
      return std::nullopt;
    }
    return h;
  }
  // 40: BITMAPINFOHEADER; 52 and 56: the same with RGB(A) masks; 108: V4; 124: V5.
  if (h.size != 40 && h.size != 52 && h.size != 56 && h.size != 108 && h.size != 124) {
    return std::nullopt;
  }
  if (info.size() < h.size) return std::nullopt;
  h.width = ReadI32(info, 4);
  h.height = ReadI32(info, 8);
  h.bitCount = ReadU16(info, 14);
  h.compression = ReadU32(info, 16);
  h.sizeImage = ReadU32(info, 20);
  h.clrUsed = ReadU32(info, 32);
  h.tableOffset = h.size;
  // The longer headers hold the masks inside themselves, whatever the compression says, so the
  // colour table offset stays at the header's end.
  if (h.size >= 52) {
    h.masks[0] = ReadU32(info, 40);
    h.masks[1] = ReadU32(info, 44);
    h.masks[2] = ReadU32(info, 48);
    if (h.size >= 56) h.masks[3] = ReadU32(info, 52);
    h.hasMasks = true;
  } else if (h.compression == kBiBitfields || h.compression == kBiAlphaBitfields) {
    // A plain 40-byte header carries its masks where the colour table would start.
    const size_t count = h.compression == kBiAlphaBitfields ? 4 : 3;
    if (info.size() < h.size + 4 * count) return std::nullopt;
    for (size_t i = 0; i < count; ++i) h.masks[i] = ReadU32(info, h.size + 4 * i);
    // Three masks after a 40-byte header move the table from offset 40 to 52.
    h.tableOffset += 4 * count;
    h.hasMasks = true;
  }
  switch (h.compression) {
    case kBiRgb:
      if (h.bitCount != 1 && h.bitCount != 4 && h.bitCount != 8 && h.bitCount != 16 &&
          h.bitCount != 24 && h.bitCount != 32) {
        return std::nullopt;
      }
      break;
    case kBiRle8:
    case kBiRle4:
      // Compressed bitmaps are bottom-up by definition.
      if (h.bitCount != (h.compression == kBiRle8 ? 8 : 4) || h.height < 0) return std::nullopt;
      break;
    case kBiBitfields:
    case kBiAlphaBitfields:
      if (h.bitCount != 16 && h.bitCount != 32) return std::nullopt;
      break;
    default:
      return std::nullopt;
  }
  return h;
}

// Reads the colour table into a palette of 2^bitCount entries (missing ones black).
bool ReadPalette(std::span<const uint8_t> info, const PackedHeader& h, uint32_t colorUsage,
                 std::vector<RgbQuad>& palette) {
  // Callers come here only with 8 bits per pixel or fewer, which keeps this at 256 or below. A
  // clrUsed of zero means a full table, and a larger value is cut to the maximum.
  const size_t maxColors = size_t{1} << h.bitCount;
  const size_t count = h.clrUsed == 0 ? maxColors : std::min<size_t>(h.clrUsed, maxColors);
  const size_t entrySize =
      colorUsage == kDibPalColors ? 2 : (h.size == kCoreHeaderSize ? 3 : 4);
  // The offset is tested first because the unsigned subtraction would wrap, and dividing the
  // remainder avoids multiplying a count taken from the input.
  if (h.tableOffset > info.size() || (info.size() - h.tableOffset) / entrySize < count) {
    return false;
  }
  // The palette gets its full size even when fewer colours are stored, so an index in the pixels
  // always finds an entry.
  palette.assign(maxColors, RgbQuad{});
  for (size_t i = 0; i < count; ++i) {
    const size_t off = h.tableOffset + i * entrySize;
    RgbQuad& q = palette[i];
    if (colorUsage == kDibPalColors) {
      // Indexes into a logical palette we do not have: spread them as grey levels.
      const uint32_t index = ReadU16(info, off);
      // With 16 colours, index 5 gives 5 * 255 / 15 = 85. Larger indexes than the palette allows
      // end at 255.
      const auto grey = static_cast<uint8_t>(std::min<uint32_t>(255, index * 255 / (maxColors - 1)));
      q = RgbQuad{grey, grey, grey, 0};
    } else {
      q = RgbQuad{info[off], info[off + 1], info[off + 2], 0};
    }
  }
  return true;
}

// Alpha that is zero everywhere comes from writers that leave the fourth byte unused;
// taking it as coverage would make the whole image vanish.
bool AnyAlpha(const Dib& dib) {
  // Needs a 32-bit Dib, which both callers ensure, since it reads the fourth byte of each pixel.
  // It stops at the first nonzero one.
  for (int32_t y = 0; y < dib.height(); ++y) {
    const uint8_t* row = dib.Row(y);
    for (int32_t x = 0; x < dib.width(); ++x) {
      if (row[x * 4 + 3] != 0) return true;
    }
  }
  return false;
}

// The caller must have checked that bits holds every source row. The result has 32 bits when there
// is an alpha mask and 24 otherwise.
std::optional<Dib> DecodeBitfields(const PackedHeader& h, std::span<const uint8_t> bits,
                                   uint64_t srcStride) {
  uint32_t masks[4] = {h.masks[0], h.masks[1], h.masks[2], h.masks[3]};
  if (h.compression == kBiRgb) {  // only 16 bits per pixel come here: 5-5-5
    masks[0] = 0x7C00;
    masks[1] = 0x03E0;
    masks[2] = 0x001F;
    masks[3] = 0;
  }
  if (h.bitCount == 16) {
    // A 16-bit pixel has nothing above bit 15. An alpha mask lying wholly there becomes zero, so
    // the result gets no alpha channel.
    for (uint32_t& m : masks) m &= 0xFFFF;
  }
  const Channel red(masks[0]), green(masks[1]), blue(masks[2]), alpha(masks[3]);
  const bool withAlpha = alpha.present();
  const auto width = static_cast<int32_t>(h.width);
  const auto height = static_cast<int32_t>(h.height < 0 ? -h.height : h.height);
  const bool topDown = h.height < 0;
  Dib dib(width, height, withAlpha ? 32 : 24, topDown);
  const size_t outStep = withAlpha ? 4 : 3;
  const size_t inStep = h.bitCount / 8;
  for (int32_t r = 0; r < height; ++r) {
    // Storage rows keep their order, so both sides are walked in storage order.
    const uint8_t* src = bits.data() + r * srcStride;
    // The strides differ, so both pointers are worked out anew for each row: 3 pixels take 8 bytes
    // at 16 bits but 12 at 24.
    uint8_t* dst = dib.bits().data() + r * dib.Stride();
    for (int32_t x = 0; x < width; ++x, src += inStep, dst += outStep) {
      uint32_t pixel = src[0] | (src[1] << 8);
      // The upper two bytes are read only for 32-bit pixels; at 16 bits they belong to the next
      // pixel or lie past the data.
      if (inStep == 4) pixel |= (static_cast<uint32_t>(src[2]) << 16) | (static_cast<uint32_t>(src[3]) << 24);
      dst[0] = blue.Get(pixel);
      dst[1] = green.Get(pixel);
      dst[2] = red.Get(pixel);
      if (withAlpha) dst[3] = alpha.Get(pixel);
    }
  }
  if (withAlpha) dib.setHasAlpha(AnyAlpha(dib));
  return dib;
}

// Run-length data, 8 or 4 bits per pixel. Runs and deltas that leave the row or the image
// are clipped; data that ends inside an instruction is refused, data that ends between
// instructions ends the bitmap.
std::optional<Dib> DecodeRle(const PackedHeader& h, std::span<const uint8_t> data, Dib dib) {
  const bool four = h.compression == kBiRle4;
  const int64_t width = dib.width();
  const int64_t height = dib.height();
  const size_t stride = dib.Stride();
  uint8_t* base = dib.bits().data();  // bottom-up: storage row y is y rows from the bottom
  // Writes one index and drops it if it falls outside. At 4 bits the other half of the byte is
  // kept, since it holds the neighbouring pixel. y only grows from 0, so it needs no lower check.
  auto put = [&](int64_t x, int64_t y, uint8_t v) {
    if (x < 0 || x >= width || y >= height) return;
    uint8_t* row = base + y * stride;
    if (!four) {
      row[x] = v;
    } else if (x & 1) {
      row[x >> 1] = static_cast<uint8_t>((row[x >> 1] & 0xF0) | (v & 0x0F));
    } else {
      row[x >> 1] = static_cast<uint8_t>((row[x >> 1] & 0x0F) | (v << 4));
    }
  };
  const size_t n = data.size();
  size_t pos = 0;
  int64_t x = 0;
  int64_t y = 0;
  while (pos < n && y < height) {
    if (pos + 1 >= n) return std::nullopt;
    const uint8_t count = data[pos];
    const uint8_t value = data[pos + 1];
    pos += 2;
    if (count > 0) {
      // x may already be beyond the width after an earlier run; the end then lies at or before x
      // and nothing is written.
      const int64_t end = std::min<int64_t>(x + count, width);
      for (int64_t i = x; i < end; ++i) {
        // 4-bit runs alternate two colours: five pixels of 0x3A are 3, A, 3, A, 3.
        put(i, y, four ? ((i - x) & 1 ? value & 0x0F : value >> 4) : value);
      }
      // x moves by the full count even when the run was clipped, so later runs on this line stay
      // outside too.
      x += count;
      continue;
    }
    if (value == 0) {  // end of line
      x = 0;
      ++y;
    } else if (value == 1) {  // end of bitmap
      break;
    } else if (value == 2) {  // delta
      if (pos + 1 >= n) return std::nullopt;
      // Deltas only move forward. The pixels they skip keep index 0 from the zero-filled bitmap.
      x += data[pos];
      y += data[pos + 1];
      pos += 2;
    } else {  // absolute run of `value` pixels, padded to a 16-bit boundary
      // Five 4-bit pixels take 3 bytes, and one byte of padding then brings the run to 4.
      const size_t bytes = four ? (value + 1u) / 2 : value;
      if (pos + bytes > n) return std::nullopt;
      for (int64_t i = 0; i < value && x + i < width; ++i) {
        const uint8_t b = data[pos + (four ? i / 2 : i)];
        put(x + i, y, four ? (i & 1 ? b & 0x0F : b >> 4) : b);
      }
      x += value;
      // The padding byte may be missing at the very end of the data: pos then becomes n + 1 and
      // the loop stops.
      pos += bytes + (bytes & 1);
    }
  }
  return dib;
}

}  // namespace

// The caller provides the buffer, and the writes reach byte 39. Fixed offsets keep the result
// independent of how the struct is laid out in memory.
void BitmapInfoHeader::WriteTo(uint8_t* out) const {
  WriteU32(out + 0, size);
  WriteU32(out + 4, static_cast<uint32_t>(width));
  WriteU32(out + 8, static_cast<uint32_t>(height));
  WriteU16(out + 12, planes);
  WriteU16(out + 14, bitCount);
  WriteU32(out + 16, compression);
  WriteU32(out + 20, sizeImage);
  WriteU32(out + 24, static_cast<uint32_t>(xPelsPerMeter));
  WriteU32(out + 28, static_cast<uint32_t>(yPelsPerMeter));
  WriteU32(out + 32, clrUsed);
  WriteU32(out + 36, clrImportant);
}

Dib::Dib(int32_t width, int32_t height, uint16_t bitCount, bool topDown) {
  if (width < 0 || height < 0) throw std::invalid_argument("Dib: negative size");
  if (!IsStorableBitCount(bitCount)) throw std::invalid_argument("Dib: unsupported bit count");
  // Both factors are widened first, so the product cannot wrap and slip under the limit.
  if (static_cast<uint64_t>(width) * static_cast<uint64_t>(height) > kMaxBitmapPixels) {
    throw std::length_error("Dib: too many pixels");
  }
  width_ = width;
  height_ = height;
  bitCount_ = bitCount;
  topDown_ = topDown;
  // Stride reads width_ and bitCount_, so they must be set before this. The zero fill means black,
  // or index 0 for palette bitmaps.
  bits_.assign(Stride() * static_cast<size_t>(height), 0);
  if (bitCount <= 8) palette_.assign(size_t{1} << bitCount, RgbQuad{});
}

size_t Dib::Stride() const {
  if (width_ <= 0) return 0;
  return static_cast<size_t>(StrideFor(static_cast<uint64_t>(width_), bitCount_));
}

uint8_t* Dib::Row(int32_t y) {
  // Dropping const is allowed because this overload runs on a non-const object.
  return const_cast<uint8_t*>(static_cast<const Dib*>(this)->Row(y));
}

const uint8_t* Dib::Row(int32_t y) const {
  if (y < 0 || y >= height_) return nullptr;
  const size_t stride = Stride();
  const size_t index = topDown_ ? static_cast<size_t>(y) : static_cast<size_t>(height_ - 1 - y);
  // Counts the whole rows really in the buffer, so a short one gives null instead of a bad
  // pointer. The zero test must come first, or the division would fail.
  if (stride == 0 || bits_.size() / stride <= index) return nullptr;
  return bits_.data() + index * stride;
}

ColorRef Dib::PixelColor(int32_t x, int32_t y) const {
  const uint8_t* row = Row(y);
  if (row == nullptr || x < 0 || x >= width_) return 0;
  return ColorIn(row, x, bitCount_, palette_);
}

// 0 also stands for a position outside the image or a bitmap without indexes, so callers cannot
// tell these from a real index 0.
uint8_t Dib::PixelIndex(int32_t x, int32_t y) const {
  const uint8_t* row = Row(y);
  if (row == nullptr || x < 0 || x >= width_ || bitCount_ > 8) return 0;
  return IndexIn(row, x, bitCount_);
}

namespace {
// Entries of the colour table that InfoBytes writes: the palette, but never an empty
// table for a bitmap that needs one.
size_t TableEntries(uint16_t bitCount, size_t paletteSize) {
  if (bitCount > 8) return 0;
  const size_t maxColors = size_t{1} << bitCount;
  const size_t n = std::min(paletteSize, maxColors);
  return n == 0 ? maxColors : n;
}
}  // namespace

BitmapInfoHeader Dib::InfoHeader() const {
  BitmapInfoHeader h;
  h.width = width_;
  // A negative height marks top-down rows, the same convention ReadHeader accepts.
  h.height = topDown_ ? -height_ : height_;
  h.bitCount = bitCount_;
  h.compression = kBiRgb;
  h.sizeImage = static_cast<uint32_t>(Stride() * static_cast<size_t>(std::max(height_, 0)));
  const size_t entries = TableEntries(bitCount_, palette_.size());
  // The count is written only for a table shorter than full, because a reader takes zero to mean
  // all 2^bitCount colours.
  if (bitCount_ <= 8 && entries != (size_t{1} << bitCount_)) {
    h.clrUsed = static_cast<uint32_t>(entries);
  }
  return h;
}

std::vector<uint8_t> Dib::InfoBytes() const {
  const size_t entries = TableEntries(bitCount_, palette_.size());
  std::vector<uint8_t> out(BitmapInfoHeader::kSize + 4 * entries, 0);
  InfoHeader().WriteTo(out.data());
  // Both limits are needed: with an empty palette entries is the full count, and those colours
  // stay zero, which is black.
  for (size_t i = 0; i < entries && i < palette_.size(); ++i) {
    uint8_t* p = out.data() + BitmapInfoHeader::kSize + 4 * i;
    p[0] = palette_[i].blue;
    p[1] = palette_[i].green;
    p[2] = palette_[i].red;
    p[3] = 0;
  }
  return out;
}

std::optional<Dib> Dib::FromPacked(std::span<const uint8_t> info, std::span<const uint8_t> bits,
                                   uint32_t colorUsage) {
  if (colorUsage != kDibRgbColors && colorUsage != kDibPalColors) return std::nullopt;
  const std::optional<PackedHeader> header = ReadHeader(info);
  if (!header) return std::nullopt;
  const PackedHeader& h = *header;
  const int64_t height = h.height < 0 ? -h.height : h.height;
  if (h.width <= 0 || height == 0) return std::nullopt;
  // This must come before any Dib is made, so that an oversized header gives an empty result and
  // not the constructor's exception.
  if (static_cast<uint64_t>(h.width) * static_cast<uint64_t>(height) > kMaxBitmapPixels) {
    return std::nullopt;
  }
  const auto width32 = static_cast<int32_t>(h.width);
  const auto height32 = static_cast<int32_t>(height);
  const bool topDown = h.height < 0;

  if (h.compression == kBiRle8 || h.compression == kBiRle4) {
    Dib dib(width32, height32, h.bitCount, false);
    if (!ReadPalette(info, h, colorUsage, dib.palette())) return std::nullopt;
    std::span<const uint8_t> data = bits;
    // A stated size can only shorten the data; one larger than the buffer is ignored.
    if (h.sizeImage != 0 && h.sizeImage < data.size()) data = data.first(h.sizeImage);
    return DecodeRle(h, data, std::move(dib));
  }

  const uint64_t srcStride = StrideFor(static_cast<uint64_t>(h.width), h.bitCount);
  // Dividing avoids an overflowing product, and a partly present last row counts as missing.
  // Surplus bytes are accepted.
  if (bits.size() / srcStride < static_cast<uint64_t>(height)) return std::nullopt;

  // 16-bit data must leave here, since the constructor below would throw for it.
  if (h.bitCount == 16 || h.compression != kBiRgb) return DecodeBitfields(h, bits, srcStride);

  Dib dib(width32, height32, h.bitCount, topDown);
  if (h.bitCount <= 8 && !ReadPalette(info, h, colorUsage, dib.palette())) return std::nullopt;
  // One copy is enough because source and target share stride and row order; the check above
  // guarantees the bytes.
  std::memcpy(dib.bits().data(), bits.data(), dib.bits().size());
  // Uncompressed 32-bit pixels count as having alpha only if a longer header names the top byte as
  // its mask.
  if (h.bitCount == 32 && h.hasMasks && h.masks[3] == 0xFF000000u) {
    dib.setHasAlpha(AnyAlpha(dib));
  }
  return dib;
}

Dib Dib::CopyRect(int32_t sx, int32_t sy, int32_t w, int32_t h, uint16_t targetBitCount) const {
  if (targetBitCount != 1 && targetBitCount != 24) {
    throw std::invalid_argument("Dib::CopyRect: target must have 1 or 24 bits per pixel");
  }
  // An empty or oversized rectangle returns a default Dib, while a wrong target depth throws.
  if (w <= 0 || h <= 0 ||
      static_cast<uint64_t>(w) * static_cast<uint64_t>(h) > kMaxBitmapPixels) {
    return Dib();
  }
  Dib out(w, h, targetBitCount, false);
  // Copying 1 bit to 1 bit keeps indexes and palette, so the colours survive. Other sources are
  // split into black and white by brightness.
  const bool keepIndexes = targetBitCount == 1 && bitCount_ == 1;
  uint8_t outsideIndex = 0;  // the index that shows black, for pixels outside the source
  if (targetBitCount == 1) {
    if (keepIndexes) {
      for (size_t i = 0; i < 2 && i < palette_.size(); ++i) out.palette_[i] = palette_[i];
      // The darker of the two colours stands in for black; equal ones give index 0.
      outsideIndex = Luminance(out.palette_[1]) < Luminance(out.palette_[0]) ? 1 : 0;
    } else {
      out.palette_[1] = RgbQuad{255, 255, 255, 0};
    }
  }
  // The part of the rectangle that overlaps the source, in target columns.
  const int64_t firstX = std::clamp<int64_t>(-static_cast<int64_t>(sx), 0, w);
  // With sx = -3, a source 5 wide and w = 10, columns 3 to 7 are copied. Using firstX as the lower
  // bound leaves an empty range when nothing overlaps, and 64-bit sums survive extreme offsets.
  const int64_t lastX = std::clamp<int64_t>(static_cast<int64_t>(width_) - sx, firstX, w);
  for (int32_t y = 0; y < h; ++y) {
    uint8_t* dst = out.Row(y);
    const int64_t srcY = static_cast<int64_t>(sy) + y;
    const uint8_t* src =
        srcY >= 0 && srcY < height_ ? Row(static_cast<int32_t>(srcY)) : nullptr;
    if (targetBitCount == 24) {
      if (src == nullptr) continue;  // already black
      for (int64_t x = firstX; x < lastX; ++x) {
        const ColorRef c = ColorIn(src, sx + x, bitCount_, palette_);
        uint8_t* p = dst + x * 3;
        p[0] = BlueOf(c);
        p[1] = GreenOf(c);
        p[2] = RedOf(c);
      }
      continue;
    }
    // The whole row is walked, not just the overlap, because the outside index may be 1.
    for (int64_t x = 0; x < w; ++x) {
      uint8_t index = outsideIndex;
      if (src != nullptr && x >= firstX && x < lastX) {
        if (keepIndexes) {
          index = IndexIn(src, sx + x, 1);
        } else {
          index = Luminance(ColorIn(src, sx + x, bitCount_, palette_)) >= 128 ? 1 : 0;
        }
      }
      // The row starts as zeros, so only set bits are written, the leftmost pixel in the top bit.
      if (index != 0) dst[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
    }
  }
  return out;
}

}  // namespace folium
