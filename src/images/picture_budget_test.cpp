/*
 * Checks the budget arithmetic on its own, then RowReducer with rows small enough to work out by
 * hand, and last the same limits through DecodeImageStream with encoded PNG, JPEG, BMP and GIF
 * bytes. The decoding test passes its own small budget as the last argument, so that tiny pictures
 * already count as too large.
 */
#include "images/picture_budget.h"

#include <gtest/gtest.h>

#include <vector>

#include "images/image_decode.h"
#include "images/test_images.h"

namespace folium {
namespace {

using test_images::PngLayout;

TEST(PictureBudget, ReductionFactorIsTheSmallestThatFits) {
  struct Case {
    uint64_t width, height, budget;
    uint32_t factor;
  };
  // The factor is where the rounded-up sides first fit: 60000 x 1 in 1000 needs 60, as 59 still
  // gives 1017 columns. A single column too many, as in 101 x 100, already halves both sides, and
  // a budget of 0 counts as 1.
  const Case cases[] = {
      {100, 100, 10000, 1},
      {101, 100, 10000, 2},
      {10000, 10000, kMaxPagePicturePixels, 3},  // 3334 x 3334
      {4096, 4096, kMaxPagePicturePixels, 1},
      {4097, 4096, kMaxPagePicturePixels, 2},
      {60000, 1, 1000, 60},
      {5, 5, 0, 5},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ReductionFactor(c.width, c.height, c.budget), c.factor)
        << c.width << " x " << c.height << " in " << c.budget;
}

TEST(PictureBudget, RowReducerAveragesBlocksAndWeighsColoursByAlpha) {
  // 3 x 3 by 2: blocks of 2 x 2, 1 x 2, 2 x 1 and 1 x 1 pixels.
  RowReducer grey(3, 3, 2, 24);
  const uint8_t rows[3][9] = {{10, 10, 10, 30, 30, 30, 7, 7, 7},
                              {50, 50, 50, 70, 70, 70, 9, 9, 9},
                              {1, 2, 3, 5, 6, 7, 100, 110, 120}};
  for (const auto& row : rows) grey.AddRow(row);
  const Dib small = grey.Finish();
  ASSERT_EQ(small.width(), 2);
  ASSERT_EQ(small.height(), 2);
  // (10 + 30 + 50 + 70) / 4 = 40. The third column has no neighbour, so its block averages just 7
  // and 9, giving 8.
  EXPECT_EQ(small.Row(0)[0], 40);
  EXPECT_EQ(small.Row(0)[3], 8);
  EXPECT_EQ(small.Row(1)[0], 3);  // (1 + 5) / 2
  EXPECT_EQ(small.Row(1)[2], 5);  // (3 + 7) / 2
  EXPECT_EQ(small.Row(1)[3], 100);

  // One opaque red pixel among three transparent black ones: still red, a quarter covered.
  RowReducer alpha(2, 2, 2, 32);
  const uint8_t top[8] = {0, 0, 255, 255, 0, 0, 0, 0};
  const uint8_t bottom[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  alpha.AddRow(top);
  alpha.AddRow(bottom);
  const Dib one = alpha.Finish();
  EXPECT_TRUE(one.hasAlpha());
  EXPECT_EQ(one.PixelColor(0, 0), Rgb(255, 0, 0));
  // Alpha is averaged over all four pixels: 255 / 4 = 63.75, rounded to 64.
  EXPECT_EQ(one.Row(0)[3], 64);
}

PngLayout Blocks(uint32_t side, bool interlaced) {
  // 2 x 2 blocks alternating red and blue, so that halving keeps every colour exact.
  PngLayout png;
  png.width = side;
  png.height = side;
  png.colorType = PNG_COLOR_TYPE_RGB;
  png.interlaced = interlaced;
  for (uint32_t y = 0; y < side; ++y)
    for (uint32_t x = 0; x < side; ++x) {
      // The blocks start at even coordinates, as the reducer's do at factor 2, so no average mixes
      // the two colours.
      const bool red = ((x / 2) + (y / 2)) % 2 == 0;
      png.rows.insert(png.rows.end(), {static_cast<uint8_t>(red ? 255 : 0), 0,
                                       static_cast<uint8_t>(red ? 0 : 255)});
    }
  return png;
}

TEST(PictureBudget, LargePicturesAreDecodedSmallerOrRefused) {
  ImageTransparency t = itNone;
  std::optional<Dib> mask;

  // PNG: halved, every block one pixel, the picture's own size kept for layout.
  auto png = DecodeImageStream(test_images::EncodePng(Blocks(10, false)), t, mask,
                               kMaxBitmapPixels, 30);
  // 10 x 10 is over the budget of 30; factor 2 leaves 5 x 5 = 25 pixels.
  ASSERT_TRUE(png);
  EXPECT_EQ(png->Width(), 10);
  EXPECT_EQ(png->Height(), 10);
  ASSERT_EQ(png->bitmap()->width(), 5);
  ASSERT_EQ(png->bitmap()->height(), 5);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 5; ++x)
      EXPECT_EQ(png->bitmap()->PixelColor(x, y), (x + y) % 2 == 0 ? Rgb(255, 0, 0) : Rgb(0, 0, 255));

  // JPEG: the largest eighth of the size that fits (4/8 of 64 x 48 = 32 x 24 = 768).
  const std::vector<uint8_t> grey(64 * 48 * 3, 120);
  // 5/8 would give 40 x 30 = 1200 pixels, over the budget of 1000.
  auto jpeg = DecodeImageStream(test_images::EncodeJpeg(64, 48, grey, false, 95, false), t, mask,
                                kMaxBitmapPixels, 1000);
  ASSERT_TRUE(jpeg);
  EXPECT_EQ(jpeg->Width(), 64);
  EXPECT_EQ(jpeg->Height(), 48);
  EXPECT_EQ(jpeg->bitmap()->width(), 32);
  EXPECT_EQ(jpeg->bitmap()->height(), 24);
  EXPECT_NEAR(RedOf(jpeg->bitmap()->PixelColor(10, 10)), 120, 2);

  // What cannot be read a row at a time is refused.
  test_images::BmpLayout bmp;
  bmp.width = 8;
  bmp.height = 8;
  bmp.bitCount = 24;
  // Eight pixels of three bytes make rows of 24 bytes, a multiple of four, so the BMP needs no row
  // padding.
  bmp.bits.assign(8 * 24, 0x40);
  test_images::GifLayout gif;
  gif.width = 8;
  gif.height = 8;
  gif.globalTable = {0x000000, 0xFFFFFF};
  test_images::GifFrameLayout frame;
  frame.width = 8;
  frame.height = 8;
  frame.pixels.assign(64, 1);
  gif.frames = {frame};
  const std::pair<const char*, std::vector<uint8_t>> refused[] = {
      {"interlaced PNG", test_images::EncodePng(Blocks(10, true))},
      {"BMP", test_images::EncodeBmp(bmp)},
      {"GIF", test_images::EncodeGif(gif)},
  };
  for (const auto& [name, bytes] : refused) {
    // The pictures have 100, 64 and 64 pixels. Accepting the same bytes under a budget of 100
    // shows that the refusal at 30 comes from the size and not from damaged data.
    EXPECT_TRUE(DecodeImageStream(bytes, t, mask, kMaxBitmapPixels, 100)) << name;
    EXPECT_FALSE(DecodeImageStream(bytes, t, mask, kMaxBitmapPixels, 30)) << name;
  }
}

}  // namespace
}  // namespace folium
