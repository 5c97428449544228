#pragma once
// Writers for small image files, used by the tests, the benchmark and the fuzz seeds to
// make their input: a GIF writer with its own LZW encoder (and a way to write chosen
// codes), BMP files put together byte by byte, and PNG and JPEG files from the libraries.
// Header-only so that test and benchmark programs can share it without a library.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>  // before jpeglib.h, which uses FILE
#include <cstdlib>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <jpeglib.h>
#include <png.h>

namespace folium::test_images {

// ---------------------------------------------------------------------------------------
// GIF

// Codes packed least-significant bit first, each with its own width.
inline std::vector<uint8_t> PackCodes(const std::vector<std::pair<int, int>>& codes) {
  std::vector<uint8_t> out;
  uint32_t acc = 0;
  int bits = 0;
  for (auto [code, width] : codes) {
    acc |= static_cast<uint32_t>(code) << bits;
    bits += width;
    while (bits >= 8) {
      out.push_back(static_cast<uint8_t>(acc));
      acc >>= 8;
      bits -= 8;
    }
  }
  if (bits > 0) out.push_back(static_cast<uint8_t>(acc));
  return out;
}

struct LzwOptions {
  // Codes written with a full table before the clear code that empties it; negative: no
  // clear at all, the full table serves to the end. Our encoder clears at once (0); other
  // encoders defer the clear or never send one.
  int codesBeforeClearWhenFull = 0;
};

// Variable-length LZW as GIF uses it: a clear code first, a clear code when the table
// fills (as the options say), the end code last.
inline std::vector<uint8_t> LzwEncode(std::span<const uint8_t> indices, int minCodeSize,
                                      LzwOptions options = {}) {
  const int clear = 1 << minCodeSize;
  const int end = clear + 1;
  // Entry (prefix, k) lives at prefix * 256 + k, valid while its stamp is the current one,
  // so a table reset costs nothing.
  std::vector<uint16_t> dict(4096 * 256, 0);
  std::vector<uint32_t> stamp(4096 * 256, 0);
  uint32_t generation = 1;
  int next = clear + 2;
  auto width = [&](int n) {
    int s = minCodeSize + 1;
    while (s < 12 && (1 << s) < n) ++s;
    return s;
  };
  std::vector<uint8_t> out;
  uint32_t acc = 0;
  int bits = 0;
  auto put = [&](int code, int w) {
    acc |= static_cast<uint32_t>(code) << bits;
    bits += w;
    while (bits >= 8) {
      out.push_back(static_cast<uint8_t>(acc));
      acc >>= 8;
      bits -= 8;
    }
  };
  put(clear, minCodeSize + 1);
  if (indices.empty()) {
    put(end, minCodeSize + 1);
    if (bits > 0) out.push_back(static_cast<uint8_t>(acc));
    return out;
  }
  int w = indices[0];
  int sinceClear = 0;
  int whileFull = 0;  // codes written since the table filled
  for (size_t i = 1; i < indices.size(); ++i) {
    const int k = indices[i];
    const size_t key = static_cast<size_t>(w) * 256 + static_cast<size_t>(k);
    if (stamp[key] == generation) {
      w = dict[key];
      continue;
    }
    put(w, width(next));
    ++sinceClear;
    if (next < 4096) {
      dict[key] = static_cast<uint16_t>(next++);
      stamp[key] = generation;
    } else {
      ++whileFull;
    }
    const int delay = options.codesBeforeClearWhenFull;
    if (next == 4096 && delay >= 0 && whileFull >= delay) {
      put(clear, 12);
      ++generation;
      next = clear + 2;
      sinceClear = 0;
      whileFull = 0;
    }
    w = k;
  }
  put(w, width(next));
  ++sinceClear;
  put(end, width(sinceClear >= 2 ? next + 1 : next));
  if (bits > 0) out.push_back(static_cast<uint8_t>(acc));
  return out;
}

inline void PutWord(std::vector<uint8_t>& out, int v) {
  out.push_back(static_cast<uint8_t>(v & 0xFF));
  out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

inline void PutSubBlocks(std::vector<uint8_t>& out, std::span<const uint8_t> data) {
  for (size_t pos = 0; pos < data.size(); pos += 255) {
    const size_t n = std::min<size_t>(255, data.size() - pos);
    out.push_back(static_cast<uint8_t>(n));
    out.insert(out.end(), data.begin() + static_cast<ptrdiff_t>(pos),
               data.begin() + static_cast<ptrdiff_t>(pos + n));
  }
  out.push_back(0);
}

// Entries as 0xRRGGBB; the table is padded with black to a power of two.
inline int PutColorTable(std::vector<uint8_t>& out, const std::vector<uint32_t>& table) {
  int bits = 0;
  while ((2 << bits) < static_cast<int>(table.size()) && bits < 7) ++bits;
  for (int i = 0; i < (2 << bits); ++i) {
    const uint32_t c = i < static_cast<int>(table.size()) ? table[static_cast<size_t>(i)] : 0;
    out.push_back(static_cast<uint8_t>(c >> 16));
    out.push_back(static_cast<uint8_t>(c >> 8));
    out.push_back(static_cast<uint8_t>(c));
  }
  return bits;
}

struct GifFrameLayout {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // width x height indexes, top row first
  bool interlaced = false;      // the writer reorders the rows itself
  std::vector<uint32_t> localTable;
  bool graphicControl = false;
  int disposal = 0;
  int delay = 0;
  int transparentIndex = -1;
  int minCodeSize = 0;                          // 0: from the colour table size
  std::optional<std::vector<uint8_t>> lzwData;  // written instead of the encoded pixels
  std::vector<uint8_t> rawBefore;               // bytes written before the frame's extensions
  std::vector<uint8_t> rawAfter;                // bytes written after the frame
};

struct GifLayout {
  std::string signature = "GIF89a";
  int width = 0;
  int height = 0;
  std::vector<uint32_t> globalTable;
  int loopCount = -1;  // -1: no looping extension
  std::vector<GifFrameLayout> frames;
  bool trailer = true;
};

inline std::vector<uint8_t> EncodeGif(const GifLayout& layout) {
  std::vector<uint8_t> out(layout.signature.begin(), layout.signature.end());
  PutWord(out, layout.width);
  PutWord(out, layout.height);
  const size_t packedAt = out.size();
  out.push_back(0);
  out.push_back(0);  // background
  out.push_back(0);  // aspect
  int globalBits = 0;
  if (!layout.globalTable.empty()) {
    globalBits = PutColorTable(out, layout.globalTable);
    out[packedAt] = static_cast<uint8_t>(0x80 | 0x70 | globalBits);
  }
  if (layout.loopCount >= 0) {
    const uint8_t app[] = {0x21,
                           0xFF,
                           11,
                           'N',
                           'E',
                           'T',
                           'S',
                           'C',
                           'A',
                           'P',
                           'E',
                           '2',
                           '.',
                           '0',
                           3,
                           1,
                           static_cast<uint8_t>(layout.loopCount & 0xFF),
                           static_cast<uint8_t>(layout.loopCount >> 8),
                           0};
    out.insert(out.end(), std::begin(app), std::end(app));
  }
  for (const GifFrameLayout& f : layout.frames) {
    out.insert(out.end(), f.rawBefore.begin(), f.rawBefore.end());
    if (f.graphicControl || f.transparentIndex >= 0) {
      out.insert(out.end(), {0x21, 0xF9, 4});
      out.push_back(
          static_cast<uint8_t>(((f.disposal & 7) << 2) | (f.transparentIndex >= 0 ? 1 : 0)));
      PutWord(out, f.delay);
      out.push_back(static_cast<uint8_t>(f.transparentIndex >= 0 ? f.transparentIndex : 0));
      out.push_back(0);
    }
    out.push_back(0x2C);
    PutWord(out, f.left);
    PutWord(out, f.top);
    PutWord(out, f.width);
    PutWord(out, f.height);
    uint8_t packed = f.interlaced ? 0x40 : 0;
    int tableBits = globalBits;
    std::vector<uint8_t> local;
    if (!f.localTable.empty()) {
      tableBits = PutColorTable(local, f.localTable);
      packed |= static_cast<uint8_t>(0x80 | tableBits);
    }
    out.push_back(packed);
    out.insert(out.end(), local.begin(), local.end());
    const int minCode = f.minCodeSize > 0 ? f.minCodeSize : std::max(2, tableBits + 1);
    out.push_back(static_cast<uint8_t>(minCode));
    std::vector<uint8_t> data;
    if (f.lzwData) {
      data = *f.lzwData;
    } else if (!f.interlaced) {
      data = LzwEncode(f.pixels, minCode);
    } else {
      std::vector<uint8_t> rows;
      rows.reserve(f.pixels.size());
      const int starts[4] = {0, 4, 2, 1};
      const int steps[4] = {8, 8, 4, 2};
      for (int pass = 0; pass < 4; ++pass)
        for (int y = starts[pass]; y < f.height; y += steps[pass])
          rows.insert(rows.end(), f.pixels.begin() + static_cast<ptrdiff_t>(y) * f.width,
                      f.pixels.begin() + static_cast<ptrdiff_t>(y + 1) * f.width);
      data = LzwEncode(rows, minCode);
    }
    PutSubBlocks(out, data);
    out.insert(out.end(), f.rawAfter.begin(), f.rawAfter.end());
  }
  if (layout.trailer) out.push_back(0x3B);
  return out;
}

// ---------------------------------------------------------------------------------------
// BMP

inline void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

struct BmpLayout {
  int32_t width = 0;
  int32_t height = 0;  // negative: top-down
  uint16_t bitCount = 24;
  uint32_t compression = 0;
  std::vector<uint32_t> palette;  // 0xRRGGBB
  std::vector<uint8_t> bits;      // rows as stored (or run-length data)
};

// A BITMAPFILEHEADER, a 40-byte header, the colour table and the bits.
inline std::vector<uint8_t> EncodeBmp(const BmpLayout& s) {
  std::vector<uint8_t> out = {'B', 'M'};
  const uint32_t offBits = 14 + 40 + static_cast<uint32_t>(s.palette.size()) * 4;
  PutU32(out, offBits + static_cast<uint32_t>(s.bits.size()));
  PutU32(out, 0);
  PutU32(out, offBits);
  PutU32(out, 40);
  PutU32(out, static_cast<uint32_t>(s.width));
  PutU32(out, static_cast<uint32_t>(s.height));
  out.push_back(1);
  out.push_back(0);
  out.push_back(static_cast<uint8_t>(s.bitCount));
  out.push_back(static_cast<uint8_t>(s.bitCount >> 8));
  PutU32(out, s.compression);
  PutU32(out, static_cast<uint32_t>(s.bits.size()));
  PutU32(out, 3780);
  PutU32(out, 3780);
  PutU32(out, static_cast<uint32_t>(s.palette.size()));
  PutU32(out, 0);
  for (uint32_t c : s.palette) {
    out.push_back(static_cast<uint8_t>(c));
    out.push_back(static_cast<uint8_t>(c >> 8));
    out.push_back(static_cast<uint8_t>(c >> 16));
    out.push_back(0);
  }
  out.insert(out.end(), s.bits.begin(), s.bits.end());
  return out;
}

// ---------------------------------------------------------------------------------------
// PNG

struct PngLayout {
  uint32_t width = 0;
  uint32_t height = 0;
  int colorType = PNG_COLOR_TYPE_RGB_ALPHA;
  int bitDepth = 8;
  bool interlaced = false;
  std::vector<uint8_t> rows;  // height rows of packed samples as PNG stores them
  std::vector<png_color> palette;
  std::vector<uint8_t> paletteAlpha;  // tRNS for palette images
};

// The libpng write callback that appends to the std::vector<uint8_t> given as io pointer.
inline void AppendPngBytes(png_structp png, png_bytep data, png_size_t n) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + n);
}

inline std::vector<uint8_t> EncodePng(const PngLayout& s) {
  std::vector<uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fprintf(stderr, "EncodePng failed\n");
    std::abort();
  }
  png_set_write_fn(png, &out, AppendPngBytes, nullptr);
  png_set_IHDR(png, info, s.width, s.height, s.bitDepth, s.colorType,
               s.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (!s.palette.empty())
    png_set_PLTE(png, info, s.palette.data(), static_cast<int>(s.palette.size()));
  if (!s.paletteAlpha.empty())
    png_set_tRNS(png, info, s.paletteAlpha.data(), static_cast<int>(s.paletteAlpha.size()),
                 nullptr);
  png_write_info(png, info);
  const size_t rowBytes = s.rows.size() / s.height;
  std::vector<png_bytep> rows(s.height);
  for (uint32_t y = 0; y < s.height; ++y)
    rows[y] = const_cast<png_bytep>(s.rows.data() + y * rowBytes);
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

// A picture too large to hold, written a row at a time: `fill(y, row)` packs row y's
// samples into `row` (sized for them). Not interlaced, fastest compression.
template <class Fill>
std::vector<uint8_t> EncodePngByRows(uint32_t width, uint32_t height, int colorType, int bitDepth,
                                     Fill fill) {
  std::vector<uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(png, &out, AppendPngBytes, nullptr);
  png_set_IHDR(png, info, width, height, bitDepth, colorType, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, 1);
  png_write_info(png, info);
  std::vector<uint8_t> row(png_get_rowbytes(png, info));
  for (uint32_t y = 0; y < height; ++y) {
    fill(y, row);
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

// ---------------------------------------------------------------------------------------
// JPEG

// `samples` holds width x height x 3 samples (or width x height for grey).
// Colour is written with full-resolution chroma unless `subsampled` (2 x 2, the usual).
inline std::vector<uint8_t> EncodeJpeg(int width, int height, std::span<const uint8_t> samples,
                                       bool grey, int quality, bool progressive,
                                       bool subsampled = false) {
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr err{};
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = static_cast<JDIMENSION>(width);
  cinfo.image_height = static_cast<JDIMENSION>(height);
  cinfo.input_components = grey ? 1 : 3;
  cinfo.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  if (!grey && !subsampled) {
    // Full-resolution chroma keeps small test pictures comparable pixel by pixel.
    for (int c = 0; c < 3; ++c) {
      cinfo.comp_info[c].h_samp_factor = 1;
      cinfo.comp_info[c].v_samp_factor = 1;
    }
  }
  if (progressive) jpeg_simple_progression(&cinfo);
  jpeg_start_compress(&cinfo, TRUE);
  const size_t stride = static_cast<size_t>(width) * (grey ? 1 : 3);
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(samples.data() + cinfo.next_scanline * stride);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  std::vector<uint8_t> out(buffer, buffer + size);
  jpeg_destroy_compress(&cinfo);
  std::free(buffer);
  return out;
}

}  // namespace folium::test_images
