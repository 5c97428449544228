/*
 * Reads the placeholder pictures back pixel by pixel and checks their size, colour depth, colours
 * and identity across calls. Every pixel of the mask is compared, while the globe is held to rough
 * colour counts and the icon to sample points, so the art can change a little without failing
 * here.
 */
#include "images/placeholders.h"

#include <gtest/gtest.h>

namespace folium {
namespace {

constexpr ColorRef kWhite = Rgb(255, 255, 255);

int CountColor(const Dib& dib, ColorRef color) {
  int n = 0;
  for (int y = 0; y < dib.height(); ++y)
    for (int x = 0; x < dib.width(); ++x) n += dib.PixelColor(x, y) == color;
  return n;
}

TEST(Placeholders, SmallSixteenColourPicturesMadeOnce) {
  for (const ImageObject* image : {&PendingImage(), &BrokenImage()}) {
    ASSERT_EQ(image->kind(), ImageObjectKind::Bitmap);
    EXPECT_EQ(image->Width(), 16);
    EXPECT_EQ(image->Height(), 16);
    EXPECT_EQ(image->bitmap()->bitCount(), 4);
    EXPECT_TRUE(IsPlaceholder(image));
  }
  // Addresses are compared, not contents: a second call must hand back the same object.
  EXPECT_EQ(&PendingImage(), &PendingImage());
  EXPECT_EQ(&BrokenImageMask(), &BrokenImageMask());
  EXPECT_FALSE(IsPlaceholder(nullptr));
}

TEST(Placeholders, GlobeIsBlueAndGreenOnWhite) {
  const Dib& globe = *PendingImage().bitmap();
  EXPECT_EQ(globe.PixelColor(0, 0), kWhite);
  EXPECT_EQ(globe.PixelColor(15, 15), kWhite);
  EXPECT_GT(CountColor(globe, Rgb(0, 0, 255)), 60);  // sea
  EXPECT_GT(CountColor(globe, Rgb(0, 255, 0)), 20);  // land
}

TEST(Placeholders, BrokenImageIsAYellowSquareWithAnExclamationMark) {
  const Dib& icon = *BrokenImage().bitmap();
  const Dib& mask = BrokenImageMask();
  ASSERT_EQ(mask.width(), 16);
  ASSERT_EQ(mask.height(), 16);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      const bool margin = x == 0 || y == 0 || x == 15 || y == 15;
      // Index 1 marks a transparent pixel and 0 an opaque one. The one-pixel margin has 256 - 14 *
      // 14 = 60 pixels.
      EXPECT_EQ(mask.PixelIndex(x, y), margin ? 1 : 0) << x << "," << y;
    }
  }
  const ColorRef black = Rgb(0, 0, 0);
  const ColorRef yellow = Rgb(255, 255, 0);
  // The mark: a bar and a dot in the middle two columns, yellow between and around them.
  for (int y : {3, 8, 11, 12}) EXPECT_EQ(icon.PixelColor(7, y), black) << y;
  // Column 8 is the other middle column; these rows lie above, between and below the two black
  // parts.
  for (int y : {2, 9, 10, 13}) EXPECT_EQ(icon.PixelColor(8, y), yellow) << y;
  EXPECT_EQ(icon.PixelColor(4, 6), yellow);
  EXPECT_EQ(icon.PixelColor(1, 6), black);  // the frame
}

}  // namespace
}  // namespace folium
