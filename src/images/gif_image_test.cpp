/*
 * Checks GIF compositing, playback, sharing and size limits on small files built in memory. Most
 * tests describe a GIF as a GifLayout, encode it, decode the bytes again and compare strip pixels,
 * frame records or animation state with values worked out by hand. ThreeFrames is the common
 * sample, and Cell turns one strip cell into text so that whole pictures compare at once. The last
 * group goes through DecodeImageStream instead, to see whether a GIF comes out as a plain bitmap
 * with a mask or as an animation.
 */
#include "images/gif_image.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "images/gif.h"
#include "images/image_decode.h"
#include "images/test_images.h"

namespace folium {
namespace {

using test_images::EncodeGif;
using test_images::GifFrameLayout;
using test_images::GifLayout;

constexpr ColorRef kBlack = Rgb(0, 0, 0);
constexpr ColorRef kRed = Rgb(255, 0, 0);
constexpr ColorRef kGreen = Rgb(0, 255, 0);
constexpr ColorRef kBlue = Rgb(0, 0, 255);
// Entries are written as 0xRRGGBB, so index 1 in a pixel list decodes to kRed, 2 to kGreen and 3
// to kBlue.
const std::vector<uint32_t> kTable = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};

// Pixels are palette indices, row by row from the top. Transparency, disposal, delay and
// interlacing keep the layout's defaults until the caller sets them.
GifFrameLayout Frame(int left, int top, int width, int height, std::vector<uint8_t> pixels) {
  GifFrameLayout f;
  f.left = left;
  f.top = top;
  f.width = width;
  f.height = height;
  f.pixels = std::move(pixels);
  return f;
}

// Three frames on a 4 x 3 screen, colour 0 transparent throughout:
//   1: the whole screen red but its top-left pixel, left in place (disposal 1), no delay;
//   2: a green 2 x 2 square at (1, 1) whose own top-left pixel is transparent, disposal 2,
//      half a second;
//   3: a blue 3 x 2 block at (3, 0) of which only the first column is on the screen,
//      disposal 3, one hundredth of a second.
GifLayout ThreeFrames(int loopCount = -1) {
  GifLayout layout;
  layout.width = 4;
  layout.height = 3;
  layout.globalTable = kTable;
  layout.loopCount = loopCount;
  GifFrameLayout a = Frame(0, 0, 4, 3, {0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
  a.transparentIndex = 0;
  a.disposal = 1;
  a.delay = 0;
  GifFrameLayout b = Frame(1, 1, 2, 2, {0, 2, 2, 2});
  b.transparentIndex = 0;
  b.disposal = 2;
  b.delay = 50;
  GifFrameLayout c = Frame(3, 0, 3, 2, {3, 3, 3, 3, 3, 3});
  c.transparentIndex = 0;
  c.disposal = 3;
  c.delay = 1;
  layout.frames = {a, b, c};
  return layout;
}

// A null result means the file was refused, so the tests assert on it before use. The encoded
// bytes are a temporary that lives just long enough for the call.
std::unique_ptr<GIFImage> Decode(const GifLayout& layout) { return DecodeGif(EncodeGif(layout)); }

// The colours and mask of one cell of the strip, as text rows: a letter per pixel
// (k black, r red, g green, b blue) upper-cased where the mask says transparent.
std::vector<std::string> Cell(const GIFImage& gif, int frame) {
  std::vector<std::string> rows;
  const MaskedBitmap& strip = gif.strip();
  for (int y = 0; y < gif.height(); ++y) {
    std::string row;
    for (int x = 0; x < gif.width(); ++x) {
      // Frames count from 1 as in currentFrame(): on a 4-pixel screen, x = 1 of frame 3 is strip
      // column 9.
      const int sx = (frame - 1) * gif.width() + x;
      const ColorRef c = strip.bitmap.PixelColor(sx, y);
      char ch = c == kBlack ? 'k' : c == kRed ? 'r' : c == kGreen ? 'g' : c == kBlue ? 'b' : '?';
      // Upper-casing keeps the colour readable beneath a transparent pixel, which is how a test
      // can tell that disposal changed the mask and left the colours alone.
      if (strip.maskUsed && strip.mask.PixelIndex(sx, y) == 1)
        ch = static_cast<char>(ch - 'a' + 'A');
      row += ch;
    }
    rows.push_back(row);
  }
  return rows;
}

TEST(GifImage, AnimatedFramesAreCompositedCellByCell) {
  auto gif = Decode(ThreeFrames());
  ASSERT_TRUE(gif);
  EXPECT_TRUE(gif->animated());
  EXPECT_TRUE(gif->transparent());
  EXPECT_EQ(gif->frameCount(), 3);
  EXPECT_EQ(gif->strip().bitmap.width(), 12);
  EXPECT_EQ(gif->strip().bitmap.height(), 3);
  EXPECT_EQ(gif->strip().bitmap.bitCount(), 24);
  EXPECT_EQ(gif->strip().mask.bitCount(), 1);

  EXPECT_EQ(Cell(*gif, 1), (std::vector<std::string>{"Krrr", "rrrr", "rrrr"}));
  // Frame 2's transparent pixel keeps what frame 1 left there.
  EXPECT_EQ(Cell(*gif, 2), (std::vector<std::string>{"Krrr", "rrgr", "rggr"}));
  // Frame 2 was disposed of (2): its area turns transparent with its colours kept; frame 3
  // shows only its column on the screen.
  EXPECT_EQ(Cell(*gif, 3), (std::vector<std::string>{"Krrb", "rRGb", "rGGr"}));
}

TEST(GifImage, FrameListCarriesPlacesDelaysAndDisposals) {
  auto gif = Decode(ThreeFrames());
  ASSERT_TRUE(gif);
  const gfFrameList& frames = gif->frames();
  ASSERT_EQ(frames.size(), 3u);
  struct Expected {
    int disposal, left, top, width, height, delay;
  };
  // Delays in the sample are 0, 50 and 1 hundredths: 0 and 10 ms are raised to 30, and 50 becomes
  // 500. Frame 3 keeps its full width of 3 although one column is visible.
  const Expected expected[] = {{1, 0, 0, 4, 3, 30}, {2, 1, 1, 2, 2, 500}, {3, 3, 0, 3, 2, 30}};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(frames[i].disposalMethod, expected[i].disposal);
    EXPECT_EQ(frames[i].left, expected[i].left);
    EXPECT_EQ(frames[i].top, expected[i].top);
    EXPECT_EQ(frames[i].width, expected[i].width);
    EXPECT_EQ(frames[i].height, expected[i].height);
    EXPECT_EQ(frames[i].delay, expected[i].delay);
  }
}

TEST(GifImage, FirstFrameIsABitmapAndMaskOfTheScreenSize) {
  auto gif = Decode(ThreeFrames());
  ASSERT_TRUE(gif);
  const Dib& first = gif->FirstFrameBitmap();
  ASSERT_EQ(first.width(), 4);
  ASSERT_EQ(first.height(), 3);
  // The transparent corner pixel still has a defined colour, black, beneath the mask.
  EXPECT_EQ(first.PixelColor(0, 0), kBlack);
  EXPECT_EQ(first.PixelColor(3, 2), kRed);
  const Dib* mask = gif->FirstFrameMask();
  ASSERT_NE(mask, nullptr);
  EXPECT_EQ(mask->PixelIndex(0, 0), 1);
  EXPECT_EQ(mask->PixelIndex(1, 0), 0);
  EXPECT_EQ(mask->palette()[1], (RgbQuad{255, 255, 255, 0}));
  EXPECT_EQ(&gif->FirstFrameBitmap(), &first);  // made once

  GifLayout opaque = ThreeFrames();
  // It has to go from all frames, because a single transparent one gives the whole strip a mask.
  for (auto& f : opaque.frames) f.transparentIndex = -1;
  auto plain = Decode(opaque);
  ASSERT_TRUE(plain);
  EXPECT_FALSE(plain->transparent());
  EXPECT_EQ(plain->FirstFrameMask(), nullptr);
  EXPECT_EQ(plain->FirstFrameBitmap().PixelColor(0, 0), kBlack);  // colour 0 is black
}

TEST(GifImage, InterlacedPictureDecodesToTheSameRows) {
  // Eleven rows put at least one row in each of the four interlace passes: 0 and 8, then 4, then
  // 2, 6 and 10, then the odd ones.
  const int w = 5, h = 11;
  std::vector<uint8_t> pixels(w * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      pixels[static_cast<size_t>(y * w + x)] = static_cast<uint8_t>((x + y) % 4);
  GifLayout layout;
  layout.width = w;
  layout.height = h;
  layout.globalTable = kTable;
  layout.frames = {Frame(0, 0, w, h, pixels)};
  layout.frames[0].interlaced = true;
  auto gif = Decode(layout);
  ASSERT_TRUE(gif);
  const ColorRef colors[] = {kBlack, kRed, kGreen, kBlue};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      EXPECT_EQ(gif->strip().bitmap.PixelColor(x, y), colors[(x + y) % 4]) << x << "," << y;
}

TEST(GifImage, AnimationPlaysItsIterationsAndStopsOnTheLastFrame) {
  struct Case {
    int loopCount;
    int iterations;
    int framesUntilStop;  // -1: never stops
  };
  // Stopping on the last frame takes frames x iterations - 1 changes: 3 x 1 - 1 = 2 for one play
  // and 3 x 3 - 1 = 8 for three.
  const Case cases[] = {{-1, 1, 2}, {0, 0, -1}, {2, 3, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.loopCount);
    auto gif = Decode(ThreeFrames(c.loopCount));
    ASSERT_TRUE(gif);
    EXPECT_EQ(gif->iterations(), c.iterations);
    gif->SetAnimate(true, 1000);
    EXPECT_EQ(gif->currentDelay(), 30);
    EXPECT_FALSE(gif->AnimationTick(1029));  // the first frame's 30 ms have not passed
    uint64_t now = 1000;
    int changes = 0;
    // Each step moves the clock by exactly the current delay, so a tick is due every time and
    // false can only mean the end. Twenty steps exceed the 8 changes of the longest finite case.
    for (int step = 0; step < 20; ++step) {
      now += static_cast<uint64_t>(gif->currentDelay());
      if (!gif->AnimationTick(now)) break;
      ++changes;
    }
    if (c.framesUntilStop < 0) {
      EXPECT_EQ(changes, 20);
      EXPECT_TRUE(gif->animate());
    } else {
      EXPECT_EQ(changes, c.framesUntilStop);
      EXPECT_FALSE(gif->animate());
      EXPECT_EQ(gif->currentFrame(), 3);
      EXPECT_EQ(gif->currentIteration(), c.iterations);
    }
  }
}

TEST(GifImage, TickWaitsForTheCurrentFramesDelay) {
  auto gif = Decode(ThreeFrames(0));
  ASSERT_TRUE(gif);
  // However late the time, a tick does nothing before SetAnimate.
  EXPECT_FALSE(gif->AnimationTick(100000));  // not animating
  gif->SetAnimate(true, 0);
  ASSERT_TRUE(gif->AnimationTick(30));
  EXPECT_EQ(gif->currentFrame(), 2);
  EXPECT_EQ(gif->currentDelay(), 500);
  EXPECT_EQ(gif->leavingDisposal(), 1);
  EXPECT_EQ(gif->CurrentCell(), (Rect{4, 0, 8, 3}));
  // The delay of 500 counts from the tick at 30, so 529 is one millisecond short and 530 is due.
  // Frame 3 then lasts 30 ms, until 560.
  EXPECT_FALSE(gif->AnimationTick(529));
  ASSERT_TRUE(gif->AnimationTick(530));
  EXPECT_EQ(gif->currentFrame(), 3);
  EXPECT_EQ(gif->leavingDisposal(), 2);
  ASSERT_TRUE(gif->AnimationTick(560));
  EXPECT_EQ(gif->currentFrame(), 1);
  // Leaving the last frame is what raises the iteration, not reaching it.
  EXPECT_EQ(gif->currentIteration(), 2);
}

TEST(GifImage, SetCurrentFrameWrapsOutOfRangeValues) {
  auto gif = Decode(ThreeFrames());
  ASSERT_TRUE(gif);
  // The cases run in turn on one image. Values out of range are not taken modulo the count: -5
  // gives the last frame, just as 0 does. The final 3 asks for the frame already current.
  const std::pair<int, int> cases[] = {{2, 2}, {4, 1}, {0, 3}, {-5, 3}, {3, 3}};
  for (auto [n, expected] : cases) {
    gif->SetCurrentFrame(n);
    EXPECT_EQ(gif->currentFrame(), expected) << n;
  }
}

TEST(GifImage, CopySharesTheStripAndStartsAtTheFirstFrame) {
  auto gif = Decode(ThreeFrames(0));
  ASSERT_TRUE(gif);
  gif->SetAnimate(true, 0);
  // The original moves on to frame 2 first; otherwise a copy that took over its position would
  // pass unnoticed.
  gif->AnimationTick(30);
  auto copy = gif->Copy();
  EXPECT_TRUE(copy->isCopy());
  EXPECT_FALSE(gif->isCopy());
  EXPECT_EQ(&copy->strip(), &gif->strip());
  EXPECT_EQ(copy->currentFrame(), 1);
  EXPECT_EQ(copy->currentIteration(), 1);
  EXPECT_EQ(copy->frames().size(), 3u);
  EXPECT_EQ(copy->iterations(), 0);
  EXPECT_TRUE(copy->transparent());
  // The strip outlives the original.
  gif.reset();
  // The first-frame bitmap is built here for the first time, so its pixels must come from the
  // shared strip.
  EXPECT_EQ(copy->FirstFrameBitmap().PixelColor(1, 0), kRed);
}

TEST(GifImage, OnlyAnUnsharedStillGivesItsStripAway) {
  auto animation = Decode(ThreeFrames());
  ASSERT_TRUE(animation);
  // More than one frame is reason enough to refuse, even with no copy around.
  EXPECT_FALSE(animation->TakeStill());

  GifLayout one = ThreeFrames();
  one.frames.resize(1);
  auto still = Decode(one);
  ASSERT_TRUE(still);
  auto copy = still->Copy();
  EXPECT_FALSE(still->TakeStill());  // the copy still draws from it
  // With the copy gone the strip has a single owner again, and the same call now succeeds.
  copy.reset();
  auto taken = still->TakeStill();
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->bitmap.width(), 4);
  EXPECT_TRUE(taken->maskUsed);
  EXPECT_EQ(taken->mask.PixelIndex(0, 0), 1);
  // A 4-pixel row uses the high half of its byte. The low half was set when the mask strip was
  // filled and must be cleared on handing over.
  EXPECT_EQ(taken->mask.Row(0)[0] & 0x0F, 0);  // no stray bits past the width
}

TEST(GifImage, StripsBeyondTheSizeLimitsAreRefused) {
  // The frame is a single pixel, so the size of the logical screen alone decides whether the strip
  // is refused.
  auto tiny = [](int screenW, int screenH, bool transparent) {
    GifLayout layout;
    layout.width = screenW;
    layout.height = screenH;
    layout.globalTable = kTable;
    layout.frames = {Frame(0, 0, 1, 1, {1})};
    if (transparent) layout.frames[0].transparentIndex = 0;
    return EncodeGif(layout);
  };
  // 3 x 10000 x 7000 + 54 bytes is above 200 million.
  EXPECT_EQ(DecodeGif(tiny(10000, 7000, false)), nullptr);
  // 3 x 6000 x 6000 + 54 bytes is below 200 million but above the 100 million a mask allows.
  EXPECT_EQ(DecodeGif(tiny(6000, 6000, true)), nullptr);
  // Same screen as the refusal above: without transparency the 108 million bytes fall under the
  // larger limit.
  EXPECT_NE(DecodeGif(tiny(6000, 6000, false)), nullptr);
  // An empty logical screen has nothing to show.
  EXPECT_EQ(DecodeGif(tiny(0, 5, false)), nullptr);

  // DecodeGif turns the exception into a null result, so the message can only be checked by
  // calling the constructor directly. Read accepts the file; the strip is what fails.
  Gif gif;
  gif.Read(tiny(10000, 7000, false));
  try {
    GIFImage image(gif);
    ADD_FAILURE() << "strip accepted";
  } catch (const EInvalidGraphicOperation& e) {
    EXPECT_STREQ(e.what(), "TGif: Animated GIF too large");
  }
}

TEST(GifImage, FramesOutsideTheScreenAreClipped) {
  GifLayout layout;
  layout.width = 3;
  layout.height = 2;
  layout.globalTable = kTable;
  layout.frames = {Frame(0, 0, 3, 2, {1, 1, 1, 1, 1, 1}),
                   Frame(2, 1, 4, 4, std::vector<uint8_t>(16, 3)), Frame(9, 9, 2, 2, {2, 2, 2, 2})};
  auto gif = Decode(layout);
  ASSERT_TRUE(gif);
  // Of the 4 x 4 block at (2, 1) only its top-left pixel lies on the 3 x 2 screen. The third frame
  // starts at (9, 9), paints nothing and leaves its cell equal to the one before.
  EXPECT_EQ(Cell(*gif, 2), (std::vector<std::string>{"rrr", "rrb"}));
  EXPECT_EQ(Cell(*gif, 3), Cell(*gif, 2));
}

// --- Handing GIFs on as image objects ---------------------------------------------------

TEST(GifImage, StillTransparentGifBecomesABitmapWithItsOwnMask) {
  GifLayout layout;
  layout.width = 3;
  layout.height = 2;
  layout.globalTable = kTable;
  layout.frames = {Frame(0, 0, 3, 2, {2, 0, 2, 3, 3, 0})};
  layout.frames[0].transparentIndex = 0;
  const auto bytes = EncodeGif(layout);
  // The transparency argument is both input and output: whichever mode is requested, the GIF's own
  // mask wins and itKey comes back.
  for (ImageTransparency requested : {itNone, itCorner}) {
    ImageTransparency t = requested;
    std::optional<Dib> mask;
    auto image = DecodeImageStream(bytes, t, mask);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->kind(), ImageObjectKind::Bitmap);
    EXPECT_EQ(t, itKey);
    ASSERT_TRUE(mask);
    const Dib& bmp = *image->bitmap();
    EXPECT_EQ(bmp.PixelColor(0, 0), kGreen);
    EXPECT_EQ(bmp.PixelColor(1, 0), kBlack);  // transparent pixels of the first frame are black
    EXPECT_EQ(bmp.PixelColor(0, 1), kBlue);
    // Ones mark the two pixels of index 0, at (1, 0) and (2, 1).
    const uint8_t expectedMask[2][3] = {{0, 1, 0}, {0, 0, 1}};
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x)
        EXPECT_EQ(mask->PixelIndex(x, y), expectedMask[y][x]) << x << "," << y;
  }
}

TEST(GifImage, StillOpaqueGifGetsACornerMaskOnlyWhenAsked) {
  GifLayout layout;
  layout.width = 2;
  layout.height = 2;
  layout.globalTable = kTable;
  layout.frames = {Frame(0, 0, 2, 2, {3, 1, 1, 1})};  // lower-left is red
  const auto bytes = EncodeGif(layout);

  ImageTransparency t = itNone;
  std::optional<Dib> mask;
  ASSERT_TRUE(DecodeImageStream(bytes, t, mask));
  EXPECT_FALSE(mask);
  EXPECT_EQ(t, itNone);

  t = itCorner;
  ASSERT_TRUE(DecodeImageStream(bytes, t, mask));
  EXPECT_EQ(t, itCorner);
  ASSERT_TRUE(mask);
  // The corner colour is the red at the lower left, so red pixels become transparent wherever they
  // are.
  EXPECT_EQ(mask->PixelIndex(0, 0), 0);  // blue stays
  EXPECT_EQ(mask->PixelIndex(1, 0), 1);
  EXPECT_EQ(mask->PixelIndex(0, 1), 1);
}

TEST(GifImage, SeveralFramesStayAnAnimationWithoutMask) {
  ImageTransparency t = itCorner;
  // Starts out filled, so that finding it empty afterwards proves the call reset it.
  std::optional<Dib> mask = Dib(1, 1, 1);
  auto image = DecodeImageStream(EncodeGif(ThreeFrames()), t, mask);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->kind(), ImageObjectKind::AnimatedGif);
  ASSERT_NE(image->gif(), nullptr);
  EXPECT_EQ(image->Width(), 4);
  EXPECT_EQ(image->Height(), 3);
  EXPECT_FALSE(mask);

  // Cut inside the second frame: what is left is a still picture.
  auto bytes = EncodeGif(ThreeFrames());
  GifLayout first = ThreeFrames();
  first.frames.resize(1);
  first.trailer = false;
  // A file with the first frame alone and no trailer ends where the second frame's data begins, so
  // 14 more bytes stop partway into that frame.
  bytes.resize(EncodeGif(first).size() + 14);
  t = itNone;
  image = DecodeImageStream(bytes, t, mask);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->kind(), ImageObjectKind::Bitmap);
  // The surviving first frame has a transparent pixel, so its own mask is used although itNone was
  // passed.
  EXPECT_EQ(t, itKey);
}

}  // namespace
}  // namespace folium
