/*
 * Checks that BMP, PNG and JPEG data decode to the expected pixels and that unusable or oversized
 * data gives no image. The pictures are encoded in memory, decoded through Decode or
 * DecodeImageStream, and compared as grids of colours or rows of bytes; lossy JPEG gets a
 * tolerance instead. The BMP and PNG tables are shared: several tests pick a case by its position,
 * such as BmpCases()[3] for 24 bits and PngCases()[5] for the interlaced picture, so a new case
 * belongs at the end of its table.
 */
#include "images/image_decode.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "images/image_alpha.h"
#include "images/test_images.h"

namespace folium {
namespace {

using test_images::BmpLayout;
using test_images::EncodeBmp;
using test_images::EncodeJpeg;
using test_images::EncodePng;
using test_images::PngLayout;

constexpr ColorRef R = Rgb(255, 0, 0);
constexpr ColorRef G = Rgb(0, 255, 0);
constexpr ColorRef B = Rgb(0, 0, 255);
constexpr ColorRef K = Rgb(0, 0, 0);
constexpr ColorRef W = Rgb(255, 255, 255);
constexpr ColorRef Grey = Rgb(0x80, 0x80, 0x80);
// Three different channel values, so a swap of red and blue shows up; greys, black, white and
// green would hide it.
constexpr ColorRef Odd = Rgb(10, 20, 30);

using Picture = std::vector<std::vector<ColorRef>>;  // rows from the top

// Reads through PixelColor, which gives colours rather than palette indices, so bitmaps of every
// depth compare with the same kind of table.
Picture PictureOf(const Dib& dib) {
  Picture p;
  for (int y = 0; y < dib.height(); ++y) {
    std::vector<ColorRef> row;
    for (int x = 0; x < dib.width(); ++x) row.push_back(dib.PixelColor(x, y));
    p.push_back(row);
  }
  return p;
}

// For tests that look at the image alone: the mask and any change to the transparency request are
// dropped, and the default pixel limit applies.
std::unique_ptr<ImageObject> Decode(const std::vector<uint8_t>& bytes,
                                    ImageTransparency t = itNone) {
  std::optional<Dib> mask;
  return DecodeImageStream(bytes, t, mask);
}

// --- Format recognition -----------------------------------------------------------------

TEST(SniffImageKind, TellsFormatsByTheirFirstBytes) {
  struct Case {
    std::vector<uint8_t> bytes;
    ImageKind kind;
  };
  // Four bytes of GIF signature are enough, and without the 89a version they count as the older
  // kind. Three bytes of a GIF or PNG signature are not enough, and neither is a lone B.
  const Case cases[] = {
      {{'G', 'I', 'F', '8', '7', 'a'}, ikGif87},
      {{'G', 'I', 'F', '8', '9', 'a'}, ikGif89},
      {{'G', 'I', 'F', '8'}, ikGif87},
      {{'B', 'M', 0}, ikBmp},
      {{0x89, 'P', 'N', 'G', 13, 10}, ikPng},
      {{0xFF, 0xD8, 0xFF}, ikJpeg},
      {{'G', 'I', 'F'}, ikOther},
      {{0x89, 'P', 'N'}, ikOther},
      {{'B'}, ikOther},
      {{}, ikOther},
      {{'<', 'h', 't', 'm', 'l'}, ikOther},
  };
  for (const Case& c : cases) EXPECT_EQ(SniffImageKind(c.bytes), c.kind) << c.bytes.size();
}

// --- BMP --------------------------------------------------------------------------------

struct BmpCase {
  const char* name;
  // A negative height in the layout means rows stored from the top. Palette entries are written
  // 0xRRGGBB, while 24 and 32-bit pixels are stored blue first.
  BmpLayout layout;
  Picture expected;
};

// The bits are raw file data, padded to four bytes a row when not run-length coded; the expected
// colours always run from the top. In the 1-bit case the first stored byte 0x20 is 001, so the
// bottom row is black, black, white. In the RLE8 case the move skips the first pixel of the top
// row and the end of bitmap comes before its last; both keep index 0, which is red here.
std::vector<BmpCase> BmpCases() {
  return {
      {"1 bit, bottom-up",
       {3, 2, 1, kBiRgb, {0x000000, 0xFFFFFF}, {0x20, 0, 0, 0, 0xA0, 0, 0, 0}},
       {{W, K, W}, {K, K, W}}},
      {"4 bits, top-down",
       {3, -2, 4, kBiRgb, {0xFF0000, 0x00FF00, 0x0000FF}, {0x01, 0x20, 0, 0, 0x22, 0x00, 0, 0}},
       {{R, G, B}, {B, B, R}}},
      {"8 bits, bottom-up",
       {3, 2, 8, kBiRgb, {0xFF0000, 0x00FF00, 0x0000FF, 0x808080}, {2, 2, 3, 0, 3, 0, 1, 0}},
       {{Grey, R, G}, {B, B, Grey}}},
      {"24 bits, bottom-up",
       {3, 2, 24, kBiRgb, {},
        {255, 255, 255, 0, 0, 0, 30, 20, 10, 0, 0, 0,  // bottom row, padded to 12 bytes
         0, 0, 255, 0, 255, 0, 255, 0, 0, 0, 0, 0}},
       {{R, G, B}, {W, K, Odd}}},
      {"32 bits, top-down",
       {2, -2, 32, kBiRgb, {}, {0, 0, 255, 0, 30, 20, 10, 0, 255, 0, 0, 0, 255, 255, 255, 0}},
       {{R, Odd}, {B, W}}},
      {"RLE8",
       {4, 3, 8, kBiRle8, {0xFF0000, 0x00FF00, 0x0000FF, 0x000000},
        {4, 1, 0, 0,                    // bottom row: four times colour 1
         0, 3, 0, 1, 2, 0, 1, 3, 0, 0,  // absolute run of three (padded), then one colour 3
         0, 2, 1, 0, 2, 2, 0, 1}},      // move one right, two of colour 2, end of bitmap
       {{R, B, B, R}, {R, G, B, K}, {G, G, G, G}}},
      {"RLE4",
       {5, 2, 4, kBiRle4, {0xFF0000, 0x00FF00, 0x0000FF, 0x000000},
        {5, 0x12, 0, 0,              // bottom row: 1 2 1 2 1
         0, 5, 0x30, 0x12, 0x30, 0,  // absolute 3 0 1 2 3, padded
         0, 1}},
       {{K, R, G, B, K}, {G, B, G, B, G}}},
  };
}

TEST(BmpDecode, ReadsEveryDepthAndRowOrder) {
  for (const BmpCase& c : BmpCases()) {
    SCOPED_TRACE(c.name);
    auto image = Decode(EncodeBmp(c.layout));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->kind(), ImageObjectKind::Bitmap);
    EXPECT_EQ(PictureOf(*image->bitmap()), c.expected);
  }
}

TEST(BmpDecode, RefusesWhatDoesNotFit) {
  const auto good = EncodeBmp(BmpCases()[2].layout);
  // Overwrites four bytes, lowest first as BMP stores its numbers. Offset 10 holds the position of
  // the bits, 14 the size of the bitmap header, 18 the width and 22 the height.
  auto patched = [&](size_t at, uint32_t value) {
    auto b = good;
    for (int i = 0; i < 4; ++i)
      b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
    return b;
  };
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  auto truncated = good;
  // The last stored row is three pixels and a padding byte, so taking off three bytes leaves it
  // one pixel.
  truncated.resize(truncated.size() - 3);
  const Case cases[] = {
      {"bits offset past the end", patched(10, static_cast<uint32_t>(good.size() + 1))},
      {"bits offset inside the file header", patched(10, 4)},
      {"bits offset inside the bitmap header", patched(10, 20)},
      {"huge offset", patched(10, 0xFFFFFFF0u)},
      {"too many pixels",
       [&] {
         // 20000 is 0x4E20, stored as 0x20, 0x4E; the upper two height bytes are already zero
         // because the good height is 2. That claims 400 million pixels.
         auto b = patched(18, 20000);
         b[22] = 0x20;  // height 20000 as well
         b[23] = 0x4E;
         return b;
       }()},
      {"negative width", patched(18, 0xFFFFFFFDu)},
      {"unknown header size", patched(14, 41)},
      {"rows cut short", truncated},
      {"19 bytes", std::vector<uint8_t>(good.begin(), good.begin() + 19)},
  };
  for (const Case& c : cases) EXPECT_EQ(Decode(c.bytes), nullptr) << c.name;

  // Run-length data that runs past the row, the picture and the data does not write
  // outside the bitmap.
  BmpLayout wild = BmpCases()[5].layout;
  // A run of 255 in a row of four, a move by 200 both ways, then an absolute run of nine with two
  // bytes left. Only the bottom row is checked: the first run fills it with colour 1, green.
  wild.bits = {255, 1, 0, 2, 200, 200, 0, 9, 1, 2};
  auto image = Decode(EncodeBmp(wild));
  ASSERT_TRUE(image);
  EXPECT_EQ(PictureOf(*image->bitmap()).back(), (std::vector<ColorRef>{G, G, G, G}));
}

// --- JPEG -------------------------------------------------------------------------------

std::vector<uint8_t> Gradient(int w, int h) {
  // Widened before multiplying, so the size is worked out in size_t and not in int.
  std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = rgb.data() + (static_cast<size_t>(y) * w + x) * 3;
      // The products stay within a byte at the sizes used here: at most 47 * 5 = 235 and 31 * 7 =
      // 217. A larger picture would wrap and put hard edges into the gradient, which JPEG
      // reproduces badly.
      p[0] = static_cast<uint8_t>(x * 5);
      p[1] = static_cast<uint8_t>(y * 7);
      p[2] = 128;
    }
  return rgb;
}

TEST(JpegDecode, ProgressiveColourPictureMatchesItsSource) {
  const int w = 48, h = 32;
  const auto rgb = Gradient(w, h);
  const auto bytes = EncodeJpeg(w, h, rgb, false, 95, true);
  // Asks for a corner mask on purpose, to see the request turned back to itNone.
  ImageTransparency t = itCorner;
  std::optional<Dib> mask;
  auto image = DecodeImageStream(bytes, t, mask);
  ASSERT_TRUE(image);
  EXPECT_EQ(t, itNone);  // no mask for JPEG, even when asked
  EXPECT_FALSE(mask);
  const Dib& dib = *image->bitmap();
  ASSERT_EQ(dib.width(), w);
  ASSERT_EQ(dib.height(), h);
  EXPECT_EQ(dib.bitCount(), 24);
  // The largest error of any channel at any pixel; one bound on it replaces a comparison per
  // pixel, since JPEG does not return exact values.
  int worst = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const ColorRef c = dib.PixelColor(x, y);
      const uint8_t* p = rgb.data() + (static_cast<size_t>(y) * w + x) * 3;
      worst = std::max({worst, std::abs(RedOf(c) - p[0]), std::abs(GreenOf(c) - p[1]),
                        std::abs(BlueOf(c) - p[2])});
    }
  EXPECT_LE(worst, 6);
}

TEST(JpegDecode, GreyPictureComesOutAsColour) {
  const int w = 16, h = 8;
  std::vector<uint8_t> grey(static_cast<size_t>(w) * h);
  // The first 64 of 128 samples are dark, which makes rows 0 to 3 dark and rows 4 to 7 light. The
  // pixels checked, in rows 1 and 6, keep away from that edge, where compression errors are
  // largest.
  for (size_t i = 0; i < grey.size(); ++i)
    grey[i] = static_cast<uint8_t>(i < grey.size() / 2 ? 40 : 200);
  auto image = Decode(EncodeJpeg(w, h, grey, true, 90, false));
  ASSERT_TRUE(image);
  const Dib& dib = *image->bitmap();
  EXPECT_EQ(dib.bitCount(), 24);
  const ColorRef top = dib.PixelColor(3, 1);
  const ColorRef bottom = dib.PixelColor(3, 6);
  // Exact, unlike the checks below: a single grey channel has to give equal red and blue whatever
  // the compression did to its value.
  EXPECT_EQ(RedOf(top), BlueOf(top));
  EXPECT_NEAR(RedOf(top), 40, 4);
  EXPECT_NEAR(GreenOf(bottom), 200, 4);
}

TEST(JpegDecode, DamagedDataNeverEndsTheProcess) {
  const auto good = EncodeJpeg(48, 32, Gradient(48, 32), false, 90, true);
  // A header claiming more pixels than any bitmap may have.
  auto huge = good;
  bool patched = false;
  // Looks for the frame header, marker 0xC0 (baseline) or 0xC2 (progressive). After the marker
  // come two bytes of length and one of precision, so height and width lie at i + 5 to i + 8.
  for (size_t i = 2; i + 9 < huge.size(); ++i)
    if (huge[i] == 0xFF && (huge[i + 1] == 0xC0 || huge[i + 1] == 0xC2)) {
      huge[i + 5] = huge[i + 6] = huge[i + 7] = huge[i + 8] = 0xFF;  // 65535 x 65535
      patched = true;
      break;
    }
  ASSERT_TRUE(patched);
  EXPECT_EQ(Decode(huge), nullptr);

  std::vector<uint8_t> garbage = {0xFF, 0xD8};
  // Starts like a JPEG, but the byte after the start marker is 0 and not the 0xFF that every
  // marker begins with.
  for (int i = 0; i < 200; ++i) garbage.push_back(static_cast<uint8_t>(i * 37));
  EXPECT_EQ(Decode(garbage), nullptr);

  auto headerOnly = good;
  // Cut near the start, this one must give nothing, unlike the cut inside the last scan below.
  headerOnly.resize(100);
  EXPECT_EQ(Decode(headerOnly), nullptr);

  // Scan data that stops early still gives a picture of the full size. (A cut inside the
  // tables between scans is an error, so the cut goes into the last scan.)
  size_t lastScan = 0;
  // Within scan data a 0xFF byte is followed by a zero or a restart marker, so 0xFF 0xDA found
  // there is a real start of scan. Zero can stand for not found because the file opens with 0xFF
  // 0xD8.
  for (size_t i = 0; i + 1 < good.size(); ++i)
    if (good[i] == 0xFF && good[i + 1] == 0xDA) lastScan = i;
  ASSERT_GT(lastScan, 0u);
  auto cut = good;
  // Keeps the scan's header and about half of what follows, so the earlier scans are whole.
  cut.resize(lastScan + (good.size() - lastScan) / 2);
  auto image = Decode(cut);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->Width(), 48);
  EXPECT_EQ(image->Height(), 32);
}

// --- PNG --------------------------------------------------------------------------------

struct PngCase {
  const char* name;
  PngLayout layout;
  // 32 where the source has transparency, else 24. The test also derives hasAlpha and the bytes
  // per pixel from it.
  uint16_t bitCount;
  std::vector<uint8_t> expected;  // B G R (A) rows from the top, unpadded
};

// The rows are samples as PNG packs them, from the top: several to a byte below 8 bits, high byte
// first at 16.
PngLayout Png(uint32_t w, uint32_t h, int colorType, int depth, bool interlaced,
              std::vector<uint8_t> rows) {
  PngLayout layout;
  layout.width = w;
  layout.height = h;
  layout.colorType = colorType;
  layout.bitDepth = depth;
  layout.interlaced = interlaced;
  layout.rows = std::move(rows);
  return layout;
}

std::vector<PngCase> PngCases() {
  std::vector<PngCase> cases;
  cases.push_back({"RGBA",
                   Png(3, 2, PNG_COLOR_TYPE_RGB_ALPHA, 8, false,
                       {255, 0,  0,  255, 0,   255, 0,   128, 0, 0, 255, 0,  //
                        10,  20, 30, 40,  255, 255, 255, 255, 0, 0, 0,   1}),
                   32,
                   {0,  0,  255, 255, 0,   255, 0,   128, 255, 0, 0, 0,  //
                    30, 20, 10,  40,  255, 255, 255, 255, 0,   0, 0, 1}});
  // Indices 0, 1, 2, 1 get alpha 0, 200, 255, 200. A fully transparent pixel still keeps its
  // palette colour, red.
  PngLayout palette = Png(4, 1, PNG_COLOR_TYPE_PALETTE, 8, false, {0, 1, 2, 1});
  palette.palette = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
  palette.paletteAlpha = {0, 200};  // colour 2 has no entry: opaque
  cases.push_back({"palette with transparency",
                   palette,
                   32,
                   {0, 0, 255, 0, 0, 255, 0, 200, 255, 0, 0, 255, 0, 255, 0, 200}});
  // 0b00011011 splits into indices 0, 1, 2, 3, and the fifth pixel takes the top two bits of the
  // next byte.
  PngLayout small = Png(5, 1, PNG_COLOR_TYPE_PALETTE, 2, false, {0b00011011, 0b00000000});
  small.palette = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {10, 20, 30}};
  cases.push_back(
      {"2-bit palette", small, 24, {0, 0, 255, 0, 255, 0, 255, 0, 0, 30, 20, 10, 0, 0, 255}});
  // Sixteen-bit samples come down to eight: 0x8080 becomes 0x80 and alpha 0xFFFF becomes 0xFF.
  // Grey is repeated in blue, green and red.
  cases.push_back(
      {"16-bit grey with alpha",
       Png(2, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 16, false, {0x80, 0x80, 0xFF, 0xFF, 0, 0, 0, 0}),
       32,
       {0x80, 0x80, 0x80, 0xFF, 0, 0, 0, 0}});
  cases.push_back({"1-bit grey",
                   Png(3, 1, PNG_COLOR_TYPE_GRAY, 1, false, {0b10100000}),
                   24,
                   {255, 255, 255, 0, 0, 0, 255, 255, 255}});
  // Interlacing works on 8 x 8 tiles, so 9 x 9 also covers the partly filled tiles at the right
  // and bottom. Each pixel's colour tells its place: x * 20 in red, y * 25 in green.
  PngLayout interlaced = Png(9, 9, PNG_COLOR_TYPE_RGB, 8, true, {});
  std::vector<uint8_t> expected;
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 9; ++x) {
      const uint8_t r = static_cast<uint8_t>(x * 20), g = static_cast<uint8_t>(y * 25), b = 7;
      interlaced.rows.insert(interlaced.rows.end(), {r, g, b});
      expected.insert(expected.end(), {b, g, r});
    }
  cases.push_back({"interlaced RGB", interlaced, 24, expected});
  return cases;
}

TEST(PngDecode, ExpandsEveryColourTypeAndKeepsAlpha) {
  for (const PngCase& c : PngCases()) {
    SCOPED_TRACE(c.name);
    ImageTransparency t = itCorner;
    std::optional<Dib> mask;
    auto image = DecodeImageStream(EncodePng(c.layout), t, mask);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->kind(), ImageObjectKind::GpImage);
    // The alpha travels in the pixels, so the corner request is withdrawn and no separate mask
    // comes back.
    EXPECT_EQ(t, itNone);
    EXPECT_FALSE(mask);
    const Dib& dib = *image->bitmap();
    ASSERT_EQ(dib.width(), static_cast<int32_t>(c.layout.width));
    ASSERT_EQ(dib.height(), static_cast<int32_t>(c.layout.height));
    ASSERT_EQ(dib.bitCount(), c.bitCount);
    EXPECT_EQ(dib.hasAlpha(), c.bitCount == 32);
    std::vector<uint8_t> got;
    // Only the pixel bytes, without the padding at the end of a row: nine pixels of 24 bits are 27
    // bytes.
    const size_t rowBytes = static_cast<size_t>(dib.width()) * (c.bitCount / 8);
    for (int y = 0; y < dib.height(); ++y) got.insert(got.end(), dib.Row(y), dib.Row(y) + rowBytes);
    EXPECT_EQ(got, c.expected);
  }
}

TEST(PngDecode, DamagedOrOversizedDataGivesNoImage) {
  const auto good = EncodePng(PngCases()[5].layout);
  auto cut = good;
  // The closing IEND chunk takes 12 bytes, so 30 also cuts into what stands before it.
  cut.resize(good.size() - 30);
  EXPECT_EQ(Decode(cut), nullptr);

  // 20000 x 20000 in a header with a correct checksum.
  auto huge = good;
  const uint8_t dims[] = {0, 0, 0x4E, 0x20, 0, 0, 0x4E, 0x20};
  // The signature takes bytes 0 to 7, the IHDR length 8 to 11 and its type 12 to 15; width and
  // height follow at 16, highest byte first.
  std::copy(std::begin(dims), std::end(dims), huge.begin() + 16);
  // The checksum covers the type and the 13 data bytes, 17 in all from offset 12, and is stored at
  // 29. Without renewing it the file would be refused for its checksum and the size would go
  // untested.
  const uLong crc = crc32(0, huge.data() + 12, 17);
  for (int i = 0; i < 4; ++i)
    huge[29 + static_cast<size_t>(i)] = static_cast<uint8_t>(crc >> (24 - 8 * i));
  EXPECT_EQ(Decode(huge), nullptr);

  auto flipped = good;
  flipped[good.size() / 2] ^= 0x5A;  // breaks the data checksum
  EXPECT_EQ(Decode(flipped), nullptr);
}

// --- Masks ------------------------------------------------------------------------------

TEST(BuildMask, LowerLeftColourBecomesTransparent) {
  // Each bitmap's lower-left pixel has the colour that must turn white in the mask.
  for (const BmpCase& c : BmpCases()) {
    SCOPED_TRACE(c.name);
    auto image = Decode(EncodeBmp(c.layout));
    ASSERT_TRUE(image);
    const Dib& dib = *image->bitmap();
    // With false as the second argument the colour passed is not used; the key is the lower-left
    // pixel.
    auto mask = BuildMask(dib, false, 0);
    ASSERT_TRUE(mask);
    EXPECT_EQ(mask->bitCount(), 1);
    // The expected rows run from the top, so the last row's first colour is the lower-left one.
    const ColorRef key = c.expected.back().front();
    for (int y = 0; y < dib.height(); ++y)
      for (int x = 0; x < dib.width(); ++x)
        EXPECT_EQ(mask->PixelIndex(x, y),
                  c.expected[static_cast<size_t>(y)][static_cast<size_t>(x)] == key ? 1 : 0)
            << x << "," << y;
  }
}

TEST(BuildMask, GivenColourAndPaletteDuplicates) {
  Dib dib(3, 1, 8);
  // RgbQuad lists blue, green, red, so this is red and the next entry green.
  dib.palette()[0] = RgbQuad{0, 0, 255, 0};
  dib.palette()[1] = RgbQuad{0, 255, 0, 0};
  dib.palette()[2] = RgbQuad{0, 0, 255, 0};  // red again under another index
  dib.Row(0)[0] = 0;
  dib.Row(0)[1] = 1;
  dib.Row(0)[2] = 2;
  // The match goes by colour and not by index: pixels 0 and 2 both turn transparent though their
  // indices differ. An empty bitmap gives no mask.
  auto mask = BuildMask(dib, true, R);
  ASSERT_TRUE(mask);
  EXPECT_EQ(mask->PixelIndex(0, 0), 1);
  EXPECT_EQ(mask->PixelIndex(1, 0), 0);
  EXPECT_EQ(mask->PixelIndex(2, 0), 1);
  EXPECT_FALSE(BuildMask(Dib(), false, 0));
}

TEST(BuildMask, CornerRequestOnABitmapFileBuildsIt) {
  ImageTransparency t = itCorner;
  std::optional<Dib> mask;
  auto image = DecodeImageStream(EncodeBmp(BmpCases()[3].layout), t, mask);  // 24 bits
  ASSERT_TRUE(image);
  // A bitmap file keeps the corner request, where JPEG and PNG reset it to itNone.
  EXPECT_EQ(t, itCorner);
  ASSERT_TRUE(mask);
  EXPECT_EQ(mask->PixelIndex(0, 1), 1);  // white, the lower-left colour
  EXPECT_EQ(mask->PixelIndex(1, 1), 0);
  EXPECT_EQ(mask->PixelIndex(0, 0), 0);
}

TEST(ImageAlpha, FlattenOnWhiteAndAlphaMask) {
  Dib picture(3, 1, 32);
  picture.setHasAlpha(true);
  // Three red pixels, blue byte first, with alpha 0, 255 and 128.
  const uint8_t px[] = {0, 0, 255, 0, 0, 0, 255, 255, 0, 0, 255, 128};
  std::copy(std::begin(px), std::end(px), picture.Row(0));
  const Dib flat = FlattenOnWhite(picture);
  EXPECT_EQ(flat.bitCount(), 24);
  EXPECT_EQ(flat.PixelColor(0, 0), W);
  EXPECT_EQ(flat.PixelColor(1, 0), R);
  // Half covered red over white: green and blue become 255 * (255 - 128) / 255 = 127, while red
  // stays 255.
  EXPECT_EQ(flat.PixelColor(2, 0), Rgb(255, 127, 127));
  auto mask = BuildAlphaMask(picture);
  ASSERT_TRUE(mask);
  EXPECT_EQ(mask->PixelIndex(0, 0), 1);
  EXPECT_EQ(mask->PixelIndex(1, 0), 0);
  // Only alpha 0 counts as transparent in this mask; 128 still shows.
  EXPECT_EQ(mask->PixelIndex(2, 0), 0);
  picture.setHasAlpha(false);
  EXPECT_FALSE(BuildAlphaMask(picture));
  EXPECT_EQ(FlattenOnWhite(picture).PixelColor(0, 0), R);  // the fourth byte is ignored
}

// --- Files and short data ---------------------------------------------------------------

TEST(DecodeImageFile, ReadsFilesAndRefusesWhatIsNotOne) {
  const std::filesystem::path dir = std::filesystem::path(FOLIUM_TEST_TMP) / "decode_file";
  std::filesystem::create_directories(dir);
  const auto bytes = EncodeBmp(BmpCases()[3].layout);
  const auto file = dir / "picture.bmp";
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // the file is read back.
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  ImageTransparency t = itNone;
  std::optional<Dib> mask;
  auto image = DecodeImageFile(file.string(), t, mask);
  ASSERT_TRUE(image);
  EXPECT_EQ(PictureOf(*image->bitmap()), BmpCases()[3].expected);
  EXPECT_EQ(DecodeImageFile((dir / "missing.bmp").string(), t, mask), nullptr);
  // A directory exists but has no bytes to read, so it must fail just as a missing file does.
  EXPECT_EQ(DecodeImageFile(dir.string(), t, mask), nullptr);
  EXPECT_EQ(DecodeImageFile("", t, mask), nullptr);
}

TEST(DecodeImageStream, ShortAndUnknownDataGiveNothing) {
  const auto png = EncodePng(PngCases()[0].layout);
  // Nothing at all, three recognised signatures with too little behind them, and data long enough
  // but of no known format: a hundred times the letter B.
  const std::vector<std::vector<uint8_t>> cases = {
      {},
      std::vector<uint8_t>(png.begin(), png.begin() + 19),
      {'B', 'M'},
      {'G', 'I', 'F', '8', '9', 'a'},
      std::vector<uint8_t>(100, 0x42),
  };
  for (const auto& bytes : cases) {
    ImageTransparency t = itCorner;
    // Starts with a mask in place, so the check below shows that a failed decode clears an old
    // one.
    std::optional<Dib> mask = Dib(1, 1, 1);
    EXPECT_EQ(DecodeImageStream(bytes, t, mask), nullptr) << bytes.size();
    EXPECT_FALSE(mask);
  }
}

TEST(DecodeImageStream, ALowerPixelBoundRefusesLargerPictures) {
  test_images::GifLayout gif;
  gif.width = 4;
  gif.height = 3;
  gif.globalTable = {0xFF0000, 0x00FF00};
  test_images::GifFrameLayout frame;
  frame.width = 1;
  frame.height = 1;
  frame.pixels = {1};
  gif.frames = {frame};  // one pixel of frame, but a strip of the screen's 4 x 3
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    uint64_t pixels;
  };
  const Case cases[] = {
      {"BMP", EncodeBmp(BmpCases()[5].layout), 12},
      {"PNG", EncodePng(PngCases()[5].layout), 81},
      {"JPEG", EncodeJpeg(48, 32, Gradient(48, 32), false, 90, false), 48 * 32},
      {"GIF", test_images::EncodeGif(gif), 12},
  };
  for (const Case& c : cases) {
    ImageTransparency t = itNone;
    std::optional<Dib> mask;
    // The bound is inclusive: exactly as many pixels as the picture has is accepted, one fewer is
    // refused.
    EXPECT_TRUE(DecodeImageStream(c.bytes, t, mask, c.pixels)) << c.name;
    EXPECT_FALSE(DecodeImageStream(c.bytes, t, mask, c.pixels - 1)) << c.name;
  }
}

}  // namespace
}  // namespace folium
