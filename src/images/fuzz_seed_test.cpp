// The seed pictures of the image decoding fuzz target: one small file of each form the
// decoders know, each checked to decode, and written to the scratch folder as
// image_decode_fuzz/<name> (from where they were copied to tests/fuzz/image_decode_fuzz/).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "images/image_decode.h"
#include "images/test_images.h"

namespace folium {
namespace {

using namespace test_images;

// A picture, the file name it is written under, and the object kind the decoder must report for
// it.
struct Seed {
  std::string name;
  std::vector<uint8_t> bytes;
  ImageObjectKind kind;
};

// The test below picks up whatever is pushed here. Names must differ, because two seeds of one
// name would write the same file.
std::vector<Seed> Seeds() {
  std::vector<Seed> seeds;
  const std::vector<uint32_t> table = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF,
                                       0xFFFF00, 0x00FFFF, 0xFF00FF, 0xFFFFFF};

  // Three 8 x 6 frames step by (2, 1), so the last one ends exactly at the corner of the 12 x 8
  // screen: 4 + 8 = 12 and 2 + 6 = 8. Disposal takes the values 1, 2 and 3, and the delays 0, 10
  // and 20 include the zero that GifImageData::Delay raises to 1.
  GifLayout anim;
  anim.width = 12;
  anim.height = 8;
  anim.globalTable = table;
  anim.loopCount = 0;
  for (int i = 0; i < 3; ++i) {
    GifFrameLayout f;
    f.left = i * 2;
    f.top = i;
    f.width = 8;
    f.height = 6;
    for (int p = 0; p < 48; ++p) f.pixels.push_back(static_cast<uint8_t>((p + i) % 8));
    f.transparentIndex = 0;
    f.disposal = i + 1;
    f.delay = 10 * i;
    // A comment extension in raw bytes: introducer, label, one sub-block of 4 bytes, and the zero
    // that ends the sub-blocks.
    if (i == 1) f.rawBefore = {0x21, 0xFE, 4, 'f', 'r', 'a', 'm', 0};
    anim.frames.push_back(f);
  }
  seeds.push_back({"animated.gif", EncodeGif(anim), ImageObjectKind::AnimatedGif});

  // The colours come from the frame's own table, as no global one is set. Ten rows give every
  // interlace pass something to fill: rows 0 and 8, row 4, rows 2 and 6, then the odd rows.
  GifLayout interlaced;
  interlaced.signature = "GIF87a";
  interlaced.width = 16;
  interlaced.height = 10;
  GifFrameLayout f;
  f.width = 16;
  f.height = 10;
  f.interlaced = true;
  f.localTable = table;
  for (int p = 0; p < 160; ++p) f.pixels.push_back(static_cast<uint8_t>((p / 3 + p / 16) % 8));
  f.transparentIndex = 7;
  interlaced.frames.push_back(f);
  seeds.push_back({"interlaced.gif", EncodeGif(interlaced), ImageObjectKind::Bitmap});

  // Three one-byte pixels make a row, so each row carries a fourth byte of padding.
  seeds.push_back(
      {"8bit.bmp",
       EncodeBmp(
           {3, 2, 8, kBiRgb, {0xFF0000, 0x00FF00, 0x0000FF, 0x808080}, {2, 2, 3, 0, 3, 0, 1, 0}}),
       ImageObjectKind::Bitmap});
  // Covers the RLE8 forms: a run (4, 1), an end of line (0, 0), three literal pixels with a pad
  // byte (0, 3, 0, 1, 2, 0), a move by one column (0, 2, 1, 0), and the end of the bitmap (0, 1).
  seeds.push_back(
      {"rle8.bmp",
       EncodeBmp(
           {4, 3, 8, kBiRle8, {0xFF0000, 0x00FF00, 0x0000FF, 0x000000}, {4, 1, 0, 0, 0, 3, 0, 1,
                                                                         2, 0, 1, 3, 0, 0, 0, 2,
                                                                         1, 0, 2, 2, 0, 1}}),
       ImageObjectKind::Bitmap});
  // In RLE4 the run (5, 0x12) alternates the two nibbles, giving 1 2 1 2 1. The five literal
  // pixels 3 0 1 2 3 take three bytes and a pad byte to reach an even count.
  seeds.push_back({"rle4.bmp",
                   EncodeBmp({5,
                              2,
                              4,
                              kBiRle4,
                              {0xFF0000, 0x00FF00, 0x0000FF, 0x000000},
                              {5, 0x12, 0, 0, 0, 5, 0x30, 0x12, 0x30, 0, 0, 1}}),
                   ImageObjectKind::Bitmap});
  // The negative height marks the rows as stored top first.
  seeds.push_back(
      {"32bit_topdown.bmp",
       EncodeBmp(
           {2, -2, 32, kBiRgb, {}, {0, 0, 255, 0, 30, 20, 10, 0, 255, 0, 0, 0, 255, 255, 255, 0}}),
       ImageObjectKind::Bitmap});

  // Two 4-bit pixels share a byte, so a row of 6 takes 3 bytes. Alpha is given for the first two
  // palette entries; PNG treats the others as opaque.
  PngLayout palette;
  palette.width = 6;
  palette.height = 4;
  palette.colorType = PNG_COLOR_TYPE_PALETTE;
  palette.bitDepth = 4;
  palette.palette = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {9, 9, 9}};
  palette.paletteAlpha = {0, 128};
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 3; ++x)
      palette.rows.push_back(static_cast<uint8_t>(((x + y) % 4) << 4 | ((x + y + 1) % 4)));
  seeds.push_back({"palette.png", EncodePng(palette), ImageObjectKind::GpImage});

  PngLayout rgba;
  rgba.width = rgba.height = 8;
  rgba.interlaced = true;
  for (int i = 0; i < 64; ++i)
    for (int c = 0; c < 4; ++c) rgba.rows.push_back(static_cast<uint8_t>(i * 4 + c * 60));
  seeds.push_back({"rgba_interlaced.png", EncodePng(rgba), ImageObjectKind::GpImage});

  std::vector<uint8_t> rgb;
  for (int i = 0; i < 16 * 16; ++i)
    rgb.insert(rgb.end(), {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), 90});
  seeds.push_back(
      {"progressive.jpg", EncodeJpeg(16, 16, rgb, false, 80, true, true), ImageObjectKind::Bitmap});
  std::vector<uint8_t> grey(8 * 8);
  for (size_t i = 0; i < grey.size(); ++i) grey[i] = static_cast<uint8_t>(i * 4);
  seeds.push_back({"grey.jpg", EncodeJpeg(8, 8, grey, true, 75, false), ImageObjectKind::Bitmap});
  return seeds;
}

// A seed is written after it has decoded, and ASSERT_TRUE leaves the test at the first one that
// does not, so the seeds after it are not written in that run.
TEST(FuzzSeeds, EachSeedDecodesAndIsSmall) {
  const auto dir = std::filesystem::path(FOLIUM_TEST_TMP) / "image_decode_fuzz";
  std::filesystem::create_directories(dir);
  for (const Seed& seed : Seeds()) {
    SCOPED_TRACE(seed.name);
    EXPECT_LT(seed.bytes.size(), 4096u);
    // Declared inside the loop so that no seed starts with the transparency or mask left by the
    // one before.
    ImageTransparency t = itCorner;
    std::optional<Dib> mask;
    auto image = DecodeImageStream(seed.bytes, t, mask);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->kind(), seed.kind);
    std::ofstream(dir / seed.name, std::ios::binary)
        .write(reinterpret_cast<const char*>(seed.bytes.data()),
               static_cast<std::streamsize>(seed.bytes.size()));
  }
}

}  // namespace
}  // namespace folium
