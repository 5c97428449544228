/*
 * Builds bitmap headers, colour tables and pixel rows byte by byte, feeds them to Dib::FromPacked
 * and compares the decoded pixels with colours or indexes worked out by hand. The byte helpers
 * come first: a header is made at its exact size, With joins the tables or masks that must follow
 * it, and Rows turns rows written top first into padded storage order. Table-driven tests then
 * cover accepted layouts, run-length data and malformed input. The later tests fill Dib objects
 * directly to check CopyRect, the header output and the bounds of the constructor and accessors.
 */
#include "platform/dib.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace folium {
namespace {

using Bytes = std::vector<uint8_t>;

// Writes in place, low byte first. The vector must already hold off + 2 bytes, because indexing
// does not grow it.
void Put16(Bytes& v, size_t off, uint16_t x) {
  v[off] = static_cast<uint8_t>(x);
  v[off + 1] = static_cast<uint8_t>(x >> 8);
}
void Put32(Bytes& v, size_t off, uint32_t x) {
  for (int i = 0; i < 4; ++i) v[off + i] = static_cast<uint8_t>(x >> (8 * i));
}
// Grows the vector before calling Put32, which only overwrites bytes that already exist.
void Append32(Bytes& v, uint32_t x) {
  v.resize(v.size() + 4);
  Put32(v, v.size() - 4, x);
}
// Takes red, green, blue but stores blue, green, red, zero, the order of a four-byte colour table
// entry. Core headers use three-byte entries, so their table is built separately.
void AppendQuad(Bytes& v, uint8_t r, uint8_t g, uint8_t b) {
  v.insert(v.end(), {b, g, r, 0});
}

// A BITMAPINFOHEADER-style header of the given size (40, 52, 56, 108 or 124).
Bytes Header(uint32_t size, int32_t w, int32_t h, uint16_t bpp, uint32_t compression = kBiRgb,
             uint32_t clrUsed = 0) {
  // At least 40 bytes are allocated even for a smaller header, since the writes below reach offset
  // 35. A size of 20 would otherwise put the compression and clrUsed writes out of range.
  Bytes v(std::max<size_t>(size, 40), 0);
  Put32(v, 0, size);
  Put32(v, 4, static_cast<uint32_t>(w));
  // A negative height keeps its two's complement bits through the cast, which is how a top-down
  // bitmap is marked.
  Put32(v, 8, static_cast<uint32_t>(h));
  Put16(v, 12, 1);
  Put16(v, 14, bpp);
  Put32(v, 16, compression);
  // Zero stands for a full table of 2^bpp entries, so callers that leave the default must append
  // all of them for bit counts up to 8.
  Put32(v, 32, clrUsed);
  v.resize(size);  // a header size we do not read still starts the same way
  return v;
}

// The 12-byte form has 16-bit width and height, which moves planes and bit count to offsets 8 and
// 10. It has no compression or clrUsed field, so an 8-bit image needs all 256 table entries.
Bytes CoreHeader(uint16_t w, uint16_t h, uint16_t bpp) {
  Bytes v(12, 0);
  Put32(v, 0, 12);
  Put16(v, 4, w);
  Put16(v, 6, h);
  Put16(v, 8, 1);
  Put16(v, 10, bpp);
  return v;
}

// Rows given top first, each padded to 4 bytes, stored bottom-up unless topDown.
Bytes Rows(const std::vector<Bytes>& topFirst, bool topDown = false) {
  Bytes out;
  for (size_t i = 0; i < topFirst.size(); ++i) {
    // Bottom-up storage begins with the lowest row, so the list is walked backwards: with three
    // rows, i = 0 picks row 2.
    const Bytes& row = topDown ? topFirst[i] : topFirst[topFirst.size() - 1 - i];
    out.insert(out.end(), row.begin(), row.end());
    // Rounding the total length pads just the row added last, because the earlier rows already end
    // on a multiple of 4. A 6-byte row, for instance, grows to 8.
    out.resize((out.size() + 3) / 4 * 4, 0);
  }
  return out;
}

// PixelColor returns the same ColorRef type, so these compare directly with decoded pixels. Rgb
// takes red first, while the pixel bytes in the tables below mostly start with blue.
constexpr ColorRef kRed = Rgb(255, 0, 0);
constexpr ColorRef kGreen = Rgb(0, 255, 0);
constexpr ColorRef kBlue = Rgb(0, 0, 255);
constexpr ColorRef kWhite = Rgb(255, 255, 255);
constexpr ColorRef kBlack = Rgb(0, 0, 0);

// The position in the list becomes the palette index. The result may be shorter than 2^bitCount
// entries, in which case the caller has to pad it or set clrUsed.
Bytes Palette4(std::initializer_list<ColorRef> colours) {
  Bytes v;
  for (ColorRef c : colours) AppendQuad(v, RedOf(c), GreenOf(c), BlueOf(c));
  return v;
}

// One 2 x 2 image that must be accepted. The rows are raw source bytes without padding, and
// outBitCount is the depth after decoding, which differs from the source depth for 16-bit and some
// bit-field images.
struct PackedCase {
  std::string name;
  Bytes info;
  std::vector<Bytes> rowsTopFirst;
  ColorRef expected[2][2];  // [y][x], y from the top
  uint16_t outBitCount;
  bool hasAlpha;
};

// The first argument is taken by value and extended, so a temporary header can be passed and the
// result used directly as the info span.
Bytes With(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Masks sit inside the header at offsets 40 to 55 here, instead of following it as they do after a
// 40-byte header. The size must therefore be at least 56; the cases below use 108 and 124.
Bytes BitfieldsV5(uint16_t bpp, uint32_t r, uint32_t g, uint32_t b, uint32_t a,
                  uint32_t compression = kBiBitfields, uint32_t size = 124) {
  Bytes v = Header(size, 2, 2, bpp, compression);
  Put32(v, 40, r);
  Put32(v, 44, g);
  Put32(v, 48, b);
  Put32(v, 52, a);
  return v;
}

std::vector<PackedCase> PackedCases() {
  std::vector<PackedCase> cases;
  // The leftmost pixel is the highest bit: 0b01000000 reads as index 0, then 1, giving red and
  // blue.
  cases.push_back({"1bit", With(Header(40, 2, 2, 1), Palette4({kRed, kBlue})),
                   {{0b01000000}, {0b10000000}},
                   {{kRed, kBlue}, {kBlue, kRed}}, 1, false});
  {
    Bytes pal = Palette4({kBlack, kRed, kGreen});
    // clrUsed is 0, so the decoder expects all 16 entries; the ones not set here stay black. In
    // the rows the high nibble comes first, so 0x12 is index 1 and then index 2.
    pal.resize(16 * 4, 0);
    Put32(pal, 15 * 4, 0x00FFFFFF);  // entry 15 white
    cases.push_back({"4bit", With(Header(40, 2, 2, 4), pal),
                     {{0x12}, {0xF0}},
                     {{kRed, kGreen}, {kWhite, kBlack}}, 4, false});
  }
  {
    Bytes pal(256 * 4, 0);
    Put32(pal, 200 * 4, 0x000000FF);  // blue byte first: B=FF -> blue
    Put32(pal, 7 * 4, 0x00FF0000);    // red
    cases.push_back({"8bit", With(Header(40, 2, 2, 8), pal),
                     {{200, 7}, {0, 200}},
                     {{kBlue, kRed}, {kBlack, kBlue}}, 8, false});
  }
  // Without masks a 16-bit pixel has five bits per channel with red on top. Bytes 0x00, 0x7C form
  // 0x7C00, full red, and 31 has to widen to 255.
  cases.push_back({"16bit 555 default", Header(40, 2, 2, 16),
                   {{0x00, 0x7C, 0xE0, 0x03}, {0x1F, 0x00, 0xFF, 0x7F}},
                   {{kRed, kGreen}, {kBlue, kWhite}}, 24, false});
  // The three masks follow the 40-byte header in the order red, green, blue. The last pixel,
  // 0x8410, holds 16, 32 and 16: scaled from 31 and 63 with rounding they give 132, 130 and 132,
  // where a bare left shift would give 128 for each.
  cases.push_back({"16bit 565 bit fields",
                   With(Header(40, 2, 2, 16, kBiBitfields), [] {
                     Bytes m;
                     Append32(m, 0xF800);
                     Append32(m, 0x07E0);
                     Append32(m, 0x001F);
                     return m;
                   }()),
                   {{0x00, 0xF8, 0xE0, 0x07}, {0x1F, 0x00, 0x10, 0x84}},
                   {{kRed, kGreen}, {kBlue, Rgb(132, 130, 132)}}, 24, false});
  cases.push_back({"24bit", Header(40, 2, 2, 24),
                   {{0, 0, 255, 0, 255, 0}, {255, 0, 0, 255, 255, 255}},
                   {{kRed, kGreen}, {kBlue, kWhite}}, 24, false});
  // The fourth bytes are nonzero on purpose: without an alpha mask they must not turn hasAlpha on.
  cases.push_back({"32bit without alpha mask ignores the fourth byte", Header(40, 2, 2, 32),
                   {{0, 0, 255, 10, 0, 255, 0, 20}, {255, 0, 0, 30, 1, 2, 3, 40}},
                   {{kRed, kGreen}, {kBlue, Rgb(3, 2, 1)}}, 32, false});
  // The compression is kBiRgb, yet the alpha mask in the longer header still counts. A pixel with
  // alpha 0 keeps its colour, since PixelColor ignores alpha.
  cases.push_back({"32bit V4 with alpha mask", BitfieldsV5(32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, kBiRgb, 108),
                   {{0, 0, 255, 128, 0, 255, 0, 255}, {255, 0, 0, 0, 0, 0, 0, 0}},
                   {{kRed, kGreen}, {kBlue, kBlack}}, 32, true});
  // Red is in the lowest byte here, the reverse of the stored B, G, R, A order, so the channels
  // have to be moved: source bytes 9, 8, 7 read back as red 9, green 8, blue 7.
  cases.push_back({"32bit V5 bit fields RGBA order",
                   BitfieldsV5(32, 0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000),
                   {{255, 0, 0, 255, 0, 255, 0, 255}, {0, 0, 255, 255, 9, 8, 7, 1}},
                   {{kRed, kGreen}, {kBlue, Rgb(9, 8, 7)}}, 32, true});
  // The last pixel is 0xC0000000, whose two set bits lie outside all three masks, so it must
  // decode to black. With no alpha mask the result has 24 bits.
  cases.push_back({"32bit 40-byte bit fields without alpha",
                   With(Header(40, 2, 2, 32, kBiBitfields), [] {
                     Bytes m;
                     Append32(m, 0x3FF00000);  // 10-bit channels
                     Append32(m, 0x000FFC00);
                     Append32(m, 0x000003FF);
                     return m;
                   }()),
                   {{0x00, 0x00, 0xF0, 0x3F, 0x00, 0xFC, 0x0F, 0x00},
                    {0xFF, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC0}},
                   {{kRed, kGreen}, {kBlue, kBlack}}, 24, false});
  // This compression value carries a fourth mask for alpha, so a 16-bit source comes out with 32
  // bits. The pixel 0x8888 has 8 of 15 in each channel, which scales to 136.
  cases.push_back({"16bit 4444 alpha bit fields",
                   With(Header(40, 2, 2, 16, 6 /* alpha bit fields */), [] {
                     Bytes m;
                     Append32(m, 0x0F00);
                     Append32(m, 0x00F0);
                     Append32(m, 0x000F);
                     Append32(m, 0xF000);
                     return m;
                   }()),
                   {{0x00, 0xFF, 0xF0, 0x00}, {0x0F, 0x80, 0x88, 0x88}},
                   {{kRed, kGreen}, {kBlue, Rgb(136, 136, 136)}}, 32, true});
  cases.push_back({"core header 8bit", With(CoreHeader(2, 2, 8), [] {
                     Bytes t(256 * 3, 0);
                     t[3 * 1 + 2] = 255;  // entry 1 red (B, G, R triples)
                     t[3 * 2 + 0] = 255;  // entry 2 blue
                     return t;
                   }()),
                   {{1, 2}, {2, 1}},
                   {{kRed, kBlue}, {kBlue, kRed}}, 8, false});
  cases.push_back({"core header 24bit", CoreHeader(2, 2, 24),
                   {{0, 0, 255, 0, 255, 0}, {255, 0, 0, 255, 255, 255}},
                   {{kRed, kGreen}, {kBlue, kWhite}}, 24, false});
  return cases;
}

// The height is positive in all cases, so Rows stores them bottom-up and the expected colours,
// listed from the top, also check the row order.
TEST(DibFromPacked, ReadsEveryPackedForm) {
  for (const PackedCase& c : PackedCases()) {
    SCOPED_TRACE(c.name);
    const Bytes bits = Rows(c.rowsTopFirst);
    const std::optional<Dib> dib = Dib::FromPacked(c.info, bits);
    ASSERT_TRUE(dib.has_value());
    EXPECT_EQ(dib->width(), 2);
    EXPECT_EQ(dib->height(), 2);
    EXPECT_EQ(dib->bitCount(), c.outBitCount);
    EXPECT_EQ(dib->hasAlpha(), c.hasAlpha);
    for (int y = 0; y < 2; ++y) {
      for (int x = 0; x < 2; ++x) {
        EXPECT_EQ(dib->PixelColor(x, y), c.expected[y][x]) << "x=" << x << " y=" << y;
      }
    }
  }
}

TEST(DibFromPacked, KeepsAlphaBytesWhenTheMaskSaysSo) {
  const Bytes info = BitfieldsV5(32, 0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000);
  const Bytes bits = Rows({{1, 2, 3, 200, 4, 5, 6, 100}, {0, 0, 0, 0, 0, 0, 0, 50}});
  const std::optional<Dib> dib = Dib::FromPacked(info, bits);
  ASSERT_TRUE(dib.has_value());
  // Offsets 3 and 7 are the fourth bytes of the two pixels in a row, where alpha is stored after
  // the channels have been put in B, G, R, A order.
  EXPECT_EQ(dib->Row(0)[3], 200);
  EXPECT_EQ(dib->Row(0)[7], 100);
  EXPECT_EQ(dib->Row(1)[7], 50);
}

// Many writers declare an alpha mask and leave the bytes at zero. Taken literally the whole image
// would be invisible, so hasAlpha must be false while the colours stay readable.
TEST(DibFromPacked, AllZeroAlphaIsNotCoverage) {
  const Bytes info = BitfieldsV5(32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, kBiRgb, 108);
  const Bytes bits = Rows({{1, 2, 3, 0, 4, 5, 6, 0}, {7, 8, 9, 0, 1, 1, 1, 0}});
  const std::optional<Dib> dib = Dib::FromPacked(info, bits);
  ASSERT_TRUE(dib.has_value());
  EXPECT_FALSE(dib->hasAlpha());
  EXPECT_EQ(dib->PixelColor(1, 1), Rgb(1, 1, 1));
}

// The same rows are packed twice, reversed with height 3 and in order with height -3. Both must
// read the same through PixelColor, although topDown and the stored order differ.
TEST(DibFromPacked, TopDownAndBottomUpGiveTheSamePixels) {
  struct Case {
    uint16_t bpp;
    std::vector<Bytes> rows;  // 3 x 3 pixels, top first
  };
  const Case cases[] = {
      {1, {{0b10100000}, {0b01000000}, {0b11100000}}},
      {4, {{0x12, 0x30}, {0x45, 0x60}, {0x78, 0x90}}},
      {8, {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}},
      {16, {{1, 0, 2, 0, 3, 0}, {4, 0x10, 5, 0x20, 6, 0x30}, {0xFF, 0x7F, 0, 0, 9, 9}}},
      {24, {{1, 2, 3, 4, 5, 6, 7, 8, 9}, {10, 11, 12, 13, 14, 15, 16, 17, 18},
            {19, 20, 21, 22, 23, 24, 25, 26, 27}}},
      {32, {{1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0}, {10, 11, 12, 0, 13, 14, 15, 0, 16, 17, 18, 0},
            {19, 20, 21, 0, 22, 23, 24, 0, 25, 26, 27, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bpp);
    Bytes pal;
    if (c.bpp <= 8) {
      // Red equals the index, so no two entries are alike and a mixed-up index shows as a wrong
      // colour. The product i * 7 simply wraps to a byte for larger indexes.
      for (int i = 0; i < (1 << c.bpp); ++i) AppendQuad(pal, i, 255 - i, i * 7);
    }
    const std::optional<Dib> up =
        Dib::FromPacked(With(Header(40, 3, 3, c.bpp), pal), Rows(c.rows, false));
    const std::optional<Dib> down =
        Dib::FromPacked(With(Header(40, 3, -3, c.bpp), pal), Rows(c.rows, true));
    ASSERT_TRUE(up && down);
    EXPECT_FALSE(up->topDown());
    EXPECT_TRUE(down->topDown());
    for (int y = 0; y < 3; ++y) {
      for (int x = 0; x < 3; ++x) {
        EXPECT_EQ(up->PixelColor(x, y), down->PixelColor(x, y)) << x << "," << y;
      }
    }
    // The top row is the one given first (16-bit rows come out converted).
    if (c.bpp != 16) {
      // Compares stored bytes, padding included: Rows pads the single row with zeros to the same
      // length as Stride, such as 9 bytes to 12 at 24 bits.
      EXPECT_EQ(0, std::memcmp(up->Row(0), Rows({c.rows[0]}).data(), up->Stride()));
    }
  }
}

TEST(DibFromPacked, ShortColourTableIsPaddedAndIndexesBeyondItAreBlack) {
  // clrUsed is 2, so two entries are enough here and the decoder must not ask for 256.
  const Bytes info = With(Header(40, 3, 1, 8, kBiRgb, 2), Palette4({kRed, kGreen}));
  const std::optional<Dib> dib = Dib::FromPacked(info, Rows({{0, 1, 255}}));
  ASSERT_TRUE(dib.has_value());
  EXPECT_EQ(dib->palette().size(), 256u);
  EXPECT_EQ(dib->PixelColor(0, 0), kRed);
  EXPECT_EQ(dib->PixelColor(1, 0), kGreen);
  EXPECT_EQ(dib->PixelColor(2, 0), kBlack);
  // The pixel keeps its index 255; only the colour lookup lands on a black entry added as filler.
  EXPECT_EQ(dib->PixelIndex(2, 0), 255);
}

// With kDibPalColors an entry takes two bytes instead of four. At 1 bit, index 1 becomes 1 * 255 /
// 1 = 255, white; at 8 bits, index 128 stays 128, and 272 is cut to 255.
TEST(DibFromPacked, PaletteIndexesResolveToGreyLevels) {
  Bytes mono = Header(40, 2, 1, 1);
  mono.insert(mono.end(), {0, 0, 1, 0});  // two 16-bit indexes: 0 and 1
  std::optional<Dib> dib = Dib::FromPacked(mono, Rows({{0b01000000}}), kDibPalColors);
  ASSERT_TRUE(dib.has_value());
  EXPECT_EQ(dib->PixelColor(0, 0), kBlack);
  EXPECT_EQ(dib->PixelColor(1, 0), kWhite);

  Bytes eight = Header(40, 2, 1, 8, kBiRgb, 2);
  eight.insert(eight.end(), {128, 0, 0x10, 0x01});  // indexes 128 and 272 (clamped)
  dib = Dib::FromPacked(eight, Rows({{0, 1}}), kDibPalColors);
  ASSERT_TRUE(dib.has_value());
  EXPECT_EQ(dib->PixelColor(0, 0), Rgb(128, 128, 128));
  EXPECT_EQ(dib->PixelColor(1, 0), kWhite);
}

// Pixels of a decoded RLE bitmap as palette indexes, top row first.
std::vector<std::vector<int>> Indexes(const Dib& dib) {
  std::vector<std::vector<int>> out(dib.height(), std::vector<int>(dib.width()));
  for (int y = 0; y < dib.height(); ++y) {
    // PixelIndex counts y from the top, so the result matches the expected tables although decoded
    // RLE images are stored bottom-up.
    for (int x = 0; x < dib.width(); ++x) out[y][x] = dib.PixelIndex(x, y);
  }
  return out;
}

// The data goes to the decoder as it stands, not through Rows, because RLE rows have no fixed
// length and end with their own codes.
struct RleCase {
  std::string name;
  uint32_t compression;
  int32_t width, height;
  Bytes data;
  std::vector<std::vector<int>> expected;  // top row first
};

TEST(DibFromPacked, DecodesRunLengthData) {
  // Pixels never written must stay at index 0, and runs crossing the right edge are cut without
  // wrapping. In the first case the cursor is at x = 4 after 7 8 9, and the upward delta keeps
  // that x, so the following run draws nothing. In the last case five nibbles fill three bytes
  // plus one of padding; if the padding were not skipped, 0, 1 would read as end of bitmap and the
  // sixth pixel would stay 0 instead of 14.
  const RleCase cases[] = {
      {"rle8 runs, end of line, delta, absolute with padding", kBiRle8, 4, 3,
       {3, 5,            // bottom row: 5 5 5
        0, 0,            // end of line
        0, 2, 1, 0,      // delta: right 1, same row
        0, 3, 7, 8, 9, 0,  // absolute 7 8 9, padded
        0, 2, 0, 1,      // delta: up 1 row
        1, 4,            // 4 at x = 4: past the row, clipped
        0, 1},
       {{0, 0, 0, 0}, {0, 7, 8, 9}, {5, 5, 5, 0}}},
      {"rle8 run past the row is clipped", kBiRle8, 3, 2,
       {10, 6, 0, 0, 2, 1, 0, 1},
       {{1, 1, 0}, {6, 6, 6}}},
      {"rle8 delta past the image stops drawing", kBiRle8, 2, 2,
       {2, 3, 0, 2, 0, 200, 2, 9, 0, 1},
       {{0, 0}, {3, 3}}},
      {"rle8 without end of bitmap", kBiRle8, 2, 1, {2, 4}, {{4, 4}}},
      {"rle4 runs alternate nibbles, absolute run of odd length", kBiRle4, 5, 2,
       {5, 0x12,              // 1 2 1 2 1
        0, 0,                 // end of line
        0, 2, 1, 0,           // delta right 1
        0, 3, 0x34, 0x50,     // absolute 3 4 5 (two bytes, already even)
        0, 1},
       {{0, 3, 4, 5, 0}, {1, 2, 1, 2, 1}}},
      {"rle4 absolute run padded to a word", kBiRle4, 6, 1,
       {0, 5, 0x12, 0x34, 0x50, 0, 1, 0xEE, 0, 1},
       {{1, 2, 3, 4, 5, 14}}},
  };
  for (const RleCase& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes pal;
    const int colours = c.compression == kBiRle8 ? 256 : 16;
    // clrUsed is 0, so the full table of 256 or 16 entries has to be present even though only
    // indexes are compared.
    for (int i = 0; i < colours; ++i) AppendQuad(pal, i, i, i);
    const std::optional<Dib> dib =
        Dib::FromPacked(With(Header(40, c.width, c.height, c.compression == kBiRle8 ? 8 : 4,
                                    c.compression),
                             pal),
                        c.data);
    ASSERT_TRUE(dib.has_value());
    EXPECT_EQ(dib->bitCount(), c.compression == kBiRle8 ? 8 : 4);
    EXPECT_EQ(Indexes(*dib), c.expected);
  }
}

// The colour usage has a default because only the cases about palette indexes and unknown usage
// need another value.
struct MalformedCase {
  std::string name;
  Bytes info;
  Bytes bits;
  uint32_t colorUsage = kDibRgbColors;
};

TEST(DibFromPacked, RefusesMalformedInput) {
  const Bytes pal2 = Palette4({kBlack, kWhite});
  // Two rows of 6 bytes padded to 8 make 16 bytes, exactly what a 2 x 2 image at 24 bits needs.
  // One case drops the last byte to fall just short.
  const Bytes row24 = Rows({{1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6}});
  Bytes truncatedHeader = Header(40, 2, 2, 24);
  // Only the vector is cut; the size field inside still says 40.
  truncatedHeader.resize(30);
  // A complete table for the last four RLE cases, so that a missing palette cannot be what gets
  // them refused.
  Bytes pal256(256 * 4, 0);
  // Some limits to keep in mind: 20000 x 20000 is 400 million pixels, four times kMaxBitmapPixels,
  // and INT32_MIN cannot be negated in 32 bits, so the row count needs a wider type. A table with
  // clrUsed 256 or 0 at 8 bits needs 1024 bytes, and the core form 768. RLE data that stops in the
  // middle of a code is refused, unlike data that merely lacks the end-of-bitmap code.
  const MalformedCase cases[] = {
      {"no header", {1, 0}, row24},
      {"header shorter than it says", truncatedHeader, row24},
      {"unknown header size", Header(20, 2, 2, 24), row24},
      {"OS/2 header size", Header(64, 2, 2, 24), row24},
      {"zero width", Header(40, 0, 2, 24), row24},
      {"negative width", Header(40, -2, 2, 24), row24},
      {"zero height", Header(40, 2, 0, 24), row24},
      {"huge dimensions", Header(40, 20000, 20000, 1), Bytes(64, 0)},
      {"extreme dimensions", Header(40, INT32_MAX, INT32_MIN, 32), Bytes(64, 0)},
      {"bits one byte short", Header(40, 2, 2, 24), Bytes(row24.begin(), row24.end() - 1)},
      {"no bits", Header(40, 2, 2, 24), {}},
      {"colour table beyond the data", With(Header(40, 2, 2, 8, kBiRgb, 256), pal2),
       Rows({{0, 1}, {1, 0}})},
      {"full table expected", With(Header(40, 2, 2, 8), pal2), Rows({{0, 1}, {1, 0}})},
      {"core table beyond the data", With(CoreHeader(2, 2, 8), Bytes(30, 0)),
       Rows({{0, 1}, {1, 0}})},
      {"palette indexes beyond the data", With(Header(40, 2, 2, 1), {0, 0}),
       Rows({{0}, {0}}), kDibPalColors},
      {"bit count 2", Header(40, 2, 2, 2), row24},
      {"bit count 0", Header(40, 2, 2, 0), row24},
      {"core header 32 bits", CoreHeader(2, 2, 32), Bytes(16, 0)},
      {"JPEG compression", Header(40, 2, 2, 24, 4), row24},
      {"RLE8 with 4 bits", With(Header(40, 2, 2, 4, kBiRle8), pal2), {0, 1}},
      {"RLE4 top-down", With(Header(40, 2, -2, 4, kBiRle4), pal2), {0, 1}},
      {"bit fields with 24 bits", With(Header(40, 2, 2, 24, kBiBitfields), Bytes(12, 0xFF)), row24},
      {"bit fields masks missing", Header(40, 2, 2, 16, kBiBitfields), Rows({{0, 0, 0, 0}})},
      {"unknown colour usage", Header(40, 2, 2, 24), row24, 2},
      {"RLE8 absolute run past the end of the data", With(Header(40, 8, 2, 8, kBiRle8), pal256),
       {0, 6, 1, 2, 3}},
      {"RLE8 count without value", With(Header(40, 8, 2, 8, kBiRle8), pal256), {2, 1, 3}},
      {"RLE8 delta cut short", With(Header(40, 8, 2, 8, kBiRle8), pal256), {0, 2, 1}},
      {"RLE4 absolute run past the end of the data", With(Header(40, 8, 2, 4, kBiRle4), pal256),
       {0, 5, 0x12, 0x34}},
  };
  for (const MalformedCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(Dib::FromPacked(c.info, c.bits, c.colorUsage).has_value());
  }
}

TEST(DibFromPacked, RefusesEveryTruncationOfAValidBitmap) {
  const Bytes info = With(Header(40, 5, 3, 4), Palette4({kRed, kGreen, kBlue, kWhite}));
  Bytes fullInfo = info;
  // With clrUsed at 0 a 4-bit image needs 16 entries, so the four given are padded to a 64-byte
  // table and the info part has 104 bytes.
  fullInfo.resize(40 + 16 * 4, 0);
  const Bytes bits = Rows({{0x01, 0x23, 0x00}, {0x32, 0x10, 0x00}, {0x00, 0x00, 0x30}});
  // Proves the untouched input is accepted; otherwise the loops below could pass for an unrelated
  // reason.
  ASSERT_TRUE(Dib::FromPacked(fullInfo, bits).has_value());
  for (size_t n = 0; n < fullInfo.size(); ++n) {
    EXPECT_FALSE(Dib::FromPacked(std::span(fullInfo).first(n), bits)) << n;
  }
  // A row of five 4-bit pixels uses 3 bytes and is padded to 4, so 12 bytes are required. Even 11
  // must be refused, although only padding is lost.
  for (size_t n = 0; n < bits.size(); ++n) {
    EXPECT_FALSE(Dib::FromPacked(fullInfo, std::span(bits).first(n))) << n;
  }
}

TEST(DibCopyRect, TwentyFourBitCopyOfThreeByTwo) {
  Dib src(4, 3, 24);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 4; ++x) {
      // Each pixel encodes its own position, x in blue and y in green, so a shifted or flipped
      // copy is detected at once.
      uint8_t* p = src.Row(y) + 3 * x;
      p[0] = static_cast<uint8_t>(x);  // blue
      p[1] = static_cast<uint8_t>(y);  // green
      p[2] = 100;                      // red
    }
  }
  // The rectangle ends exactly at the right and bottom edges of the source, so pixel (x, y) of the
  // copy comes from (x + 1, y + 1) and none is filled in.
  const Dib copy = src.CopyRect(1, 1, 3, 2, 24);
  EXPECT_EQ(copy.width(), 3);
  EXPECT_EQ(copy.height(), 2);
  EXPECT_EQ(copy.bitCount(), 24);
  EXPECT_FALSE(copy.topDown());
  EXPECT_EQ(copy.Stride(), 12u);
  EXPECT_EQ(copy.bits().size(), 24u);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) {
      EXPECT_EQ(copy.PixelColor(x, y), Rgb(100, y + 1, x + 1)) << x << "," << y;
    }
  }
  // Bottom-up: the first stored row is the lowest one.
  EXPECT_EQ(copy.bits()[1], 2);
}

TEST(DibCopyRect, ResolvesPalettesAndBlackensPixelsOutsideTheSource) {
  // A top-down source copied to a bottom-up result: rows must be matched by their position from
  // the top, not by storage order.
  Dib src(2, 2, 8, true);
  src.palette()[1] = RgbQuad{0, 0, 255, 0};    // red
  src.palette()[2] = RgbQuad{255, 0, 0, 0};    // blue
  src.Row(0)[0] = 1;
  src.Row(0)[1] = 2;
  src.Row(1)[0] = 2;
  src.Row(1)[1] = 1;
  // Source columns -1 to 2 and rows 1 to 2 are requested. Only columns 0 and 1 of row 1 exist,
  // which leaves blue and red in the middle of the first row and black elsewhere.
  const Dib copy = src.CopyRect(-1, 1, 4, 2, 24);
  const ColorRef expected[2][4] = {{kBlack, kBlue, kRed, kBlack},
                                   {kBlack, kBlack, kBlack, kBlack}};
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 4; ++x) EXPECT_EQ(copy.PixelColor(x, y), expected[y][x]) << x << "," << y;
  }
}

TEST(DibCopyRect, MonochromeSourceKeepsItsPalette) {
  // An inverted palette: index 0 white, index 1 black.
  const Bytes info = With(Header(40, 3, 2, 1), Palette4({kWhite, kBlack}));
  const std::optional<Dib> src = Dib::FromPacked(info, Rows({{0b10100000}, {0b01000000}}));
  ASSERT_TRUE(src.has_value());
  // Columns 1 to 3 are copied from a source three wide, so the last one is outside. Leaving it at
  // index 0 would show white with this palette; the copy has to choose the index whose colour is
  // black.
  const Dib copy = src->CopyRect(1, 0, 3, 2, 1);
  EXPECT_EQ(copy.bitCount(), 1);
  ASSERT_EQ(copy.palette().size(), 2u);
  EXPECT_EQ(copy.palette()[0], (RgbQuad{255, 255, 255, 0}));
  EXPECT_EQ(copy.palette()[1], (RgbQuad{0, 0, 0, 0}));
  const int expected[2][3] = {{0, 1, 1}, {1, 0, 1}};  // last column outside: black = index 1
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) EXPECT_EQ(copy.PixelIndex(x, y), expected[y][x]) << x << "," << y;
  }
}

TEST(DibCopyRect, ColourSourceToOneBitThresholdsLuminance) {
  Dib src(4, 1, 24);
  // Pure blue and pure green have the same channel average, 85, but must fall on different sides
  // of the threshold. Channels therefore have to be weighted, with green counting far more than
  // blue.
  const ColorRef colours[4] = {kWhite, Rgb(200, 200, 200), kBlue, Rgb(0, 255, 0)};
  for (int x = 0; x < 4; ++x) {
    uint8_t* p = src.Row(0) + 3 * x;
    p[0] = BlueOf(colours[x]);
    p[1] = GreenOf(colours[x]);
    p[2] = RedOf(colours[x]);
  }
  // Five columns from a source of four: the fifth is outside and must become index 0, black in the
  // new palette.
  const Dib copy = src.CopyRect(0, 0, 5, 1, 1);
  EXPECT_EQ(copy.palette()[0], (RgbQuad{0, 0, 0, 0}));
  EXPECT_EQ(copy.palette()[1], (RgbQuad{255, 255, 255, 0}));
  const int expected[5] = {1, 1, 0, 1, 0};
  for (int x = 0; x < 5; ++x) EXPECT_EQ(copy.PixelIndex(x, 0), expected[x]) << x;
}

TEST(DibCopyRect, RefusesEmptyAndOversizedRectangles) {
  const Dib src(2, 2, 24);
  EXPECT_TRUE(src.CopyRect(0, 0, 0, 2, 24).empty());
  EXPECT_TRUE(src.CopyRect(0, 0, 2, -1, 24).empty());
  // Too large a copy gives an empty bitmap, whereas the constructor throws for the same size, so
  // CopyRect has to test the limit before it builds the result.
  EXPECT_TRUE(src.CopyRect(0, 0, 20000, 20000, 24).empty());
  EXPECT_THROW(src.CopyRect(0, 0, 2, 2, 8), std::invalid_argument);
  // Far outside the source: all black, no overflow.
  const Dib far = src.CopyRect(INT32_MAX - 1, INT32_MIN, 2, 2, 24);
  // The right edge would be 2147483646 + 2, one more than int32_t can hold, so source coordinates
  // must be compared in a wider type. Black at 24 bits means all stored bytes are zero, padding
  // too.
  for (uint8_t b : far.bits()) EXPECT_EQ(b, 0);
}

TEST(Dib, InfoBytesRoundTripThroughFromPacked) {
  struct Case {
    uint16_t bpp;
    bool topDown;
    size_t paletteSize;
  };
  // Palette sizes 5 and 3 are shorter than the bit count allows and exercise the clrUsed path; the
  // full sizes 2, 16 and 256 exercise the zero case.
  const Case cases[] = {{1, false, 2},  {4, true, 16},  {4, false, 5}, {8, false, 256},
                        {8, true, 3},   {24, false, 0}, {24, true, 0}, {32, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.bpp << " bits, top-down " << c.topDown);
    Dib dib(5, 3, c.bpp, c.topDown);
    if (c.bpp <= 8) {
      dib.palette().resize(c.paletteSize);
      for (size_t i = 0; i < c.paletteSize; ++i) {
        dib.palette()[i] = RgbQuad{static_cast<uint8_t>(i * 3), static_cast<uint8_t>(i + 1),
                                   static_cast<uint8_t>(255 - i), 0};
      }
    }
    for (size_t i = 0; i < dib.bits().size(); ++i) {
      // The remainder keeps the indexes within the palette even when it is short. At 24 and 32
      // bits any byte value will do.
      dib.bits()[i] = static_cast<uint8_t>((i * 37) % (c.bpp <= 8 ? c.paletteSize : 256));
    }
    const Bytes info = dib.InfoBytes();
    const size_t entries = c.bpp <= 8 ? c.paletteSize : 0;
    EXPECT_EQ(info.size(), 40 + 4 * entries);
    const BitmapInfoHeader h = dib.InfoHeader();
    EXPECT_EQ(h.sizeImage, dib.Stride() * 3);
    EXPECT_EQ(h.height, c.topDown ? -3 : 3);
    // A full table is announced as 0, but a short one must state its count: with 5 entries at 4
    // bits, a 0 would make the reader expect 16 and refuse the info bytes.
    EXPECT_EQ(h.clrUsed, c.bpp <= 8 && entries != (1u << c.bpp) ? entries : 0u);

    const std::optional<Dib> back = Dib::FromPacked(info, dib.bits());
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->bitCount(), c.bpp);
    EXPECT_EQ(back->topDown(), c.topDown);
    // Compares everything stored, including row padding and the fourth byte of 32-bit pixels, so
    // decoding these depths must carry the bytes over unchanged.
    EXPECT_EQ(back->bits(), dib.bits());
    for (int y = 0; y < 3; ++y) {
      for (int x = 0; x < 5; ++x) EXPECT_EQ(back->PixelColor(x, y), dib.PixelColor(x, y));
    }
  }
}

TEST(Dib, HeaderIsWrittenLittleEndian) {
  BitmapInfoHeader h;
  // Four different bytes reveal any wrong byte order. The height -2 must appear as FE FF FF FF,
  // and the default resolution 3780 is 0x0EC4, hence C4 0E.
  h.width = 0x01020304;
  h.height = -2;
  h.bitCount = 24;
  h.compression = kBiRle8;
  h.sizeImage = 0xA0B0C0D0;
  h.clrUsed = 7;
  uint8_t out[BitmapInfoHeader::kSize];
  h.WriteTo(out);
  const Bytes expected = {40, 0, 0, 0,  4, 3, 2, 1,  0xFE, 0xFF, 0xFF, 0xFF, 1, 0, 24, 0,
                          1, 0, 0, 0,   0xD0, 0xC0, 0xB0, 0xA0,  0xC4, 0x0E, 0, 0,
                          0xC4, 0x0E, 0, 0,  7, 0, 0, 0,  0, 0, 0, 0};
  EXPECT_EQ(Bytes(out, out + sizeof out), expected);
}

TEST(Dib, ConstructorAndAccessorsGuardTheirBounds) {
  Dib dib(3, 2, 4);
  // Three 4-bit pixels take 12 bits, so 2 bytes, rounded up to 4. Two such rows make the 8 bytes
  // checked next.
  EXPECT_EQ(dib.Stride(), 4u);
  EXPECT_EQ(dib.bits().size(), 8u);
  EXPECT_EQ(dib.palette().size(), 16u);
  EXPECT_EQ(dib.Row(-1), nullptr);
  EXPECT_EQ(dib.Row(2), nullptr);
  // A 4-byte row has room for eight nibbles, so x = 3 falls in the padding; the check must use the
  // width, not the stored length.
  EXPECT_EQ(dib.PixelColor(3, 0), kBlack);
  // Row 0 is the last stored row of a bottom-up bitmap.
  EXPECT_EQ(dib.Row(0), dib.bits().data() + 4);
  // One pixel past a full 32-bit word: 33 bits need 5 bytes, which round up to 8.
  EXPECT_EQ(Dib(33, 1, 1).Stride(), 8u);
  EXPECT_EQ(Dib(3, 1, 24).Stride(), 12u);

  EXPECT_THROW(Dib(-1, 2, 8), std::invalid_argument);
  // FromPacked accepts 16-bit input but converts it, so a Dib itself cannot be created at that
  // depth.
  EXPECT_THROW(Dib(2, 2, 16), std::invalid_argument);
  // At 1 bit these rows would take just 50 million bytes; the limit counts pixels, whatever their
  // depth.
  EXPECT_THROW(Dib(20000, 20000, 1), std::length_error);
}

}  // namespace
}  // namespace folium
