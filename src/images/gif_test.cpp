/*
 * Checks the GIF reader against streams built in memory. The LZW tests call DecodeGifLzw directly,
 * on output of LzwEncode or on hand-packed codes, and compare the index buffer it fills. The
 * GifRead tests describe a file as a GifLayout, bend one detail of it, turn it into bytes with
 * EncodeGif and look at what Gif::Read kept. Failures are compared by message through ReadError.
 * The pictures come from a seeded generator, so a test can call it again to get the expected
 * pixels.
 */
#include "images/gif.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "images/test_images.h"

namespace folium {
namespace {

using test_images::EncodeGif;
using test_images::GifFrameLayout;
using test_images::GifLayout;
using test_images::LzwEncode;
using test_images::PackCodes;

// Colours are written here as 0xRRGGBB, while the reader gives them back with red in the low byte:
// 0xFF0000 is read as 0xFF.
const std::vector<uint32_t> kFourColors = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};

// The same arguments always give the same picture, since the generator is seeded afresh in each
// call. Values stay within 0 to colors - 1. Without noise, x = 4, y = 2 and 4 colours give (4 / 3
// + 2) % 4 = 3.
std::vector<uint8_t> Pattern(int width, int height, int colors, uint32_t seed = 1) {
  std::vector<uint8_t> p(static_cast<size_t>(width) * height);
  std::mt19937 rng(seed);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      // Runs and noise together, so the table both grows long strings and fills up.
      p[static_cast<size_t>(y) * width + x] =
          static_cast<uint8_t>(((x / 3 + y) + (rng() % 5 == 0 ? rng() : 0)) % colors);
  return p;
}

GifFrameLayout Frame(int left, int top, int width, int height, std::vector<uint8_t> pixels) {
  GifFrameLayout f;
  f.left = left;
  f.top = top;
  f.width = width;
  f.height = height;
  f.pixels = std::move(pixels);
  return f;
}

GifLayout OneFrame(int width, int height, std::vector<uint8_t> pixels) {
  GifLayout layout;
  layout.width = width;
  layout.height = height;
  layout.globalTable = kFourColors;
  layout.frames.push_back(Frame(0, 0, width, height, std::move(pixels)));
  return layout;
}

// Only EInvalidGraphicOperation is turned into text; any other exception leaves the helper and
// fails the test. A file whose error comes after its first image also gives "no error", because
// Read then returns normally.
std::string ReadError(const std::vector<uint8_t>& bytes) {
  try {
    Gif gif;
    gif.Read(bytes);
  } catch (const EInvalidGraphicOperation& e) {
    return e.what();
  }
  return "no error";
}

// --- LZW -------------------------------------------------------------------------------

TEST(GifLzw, RoundTripsAcrossCodeSizesAndTableResets) {
  // `colors` may not exceed 1 << minCode, as every pixel needs a literal code: 5 colours need code
  // size 3, which has 8 literals. Two colours still use size 2, the smallest that GIF allows.
  struct Case {
    int width, height, minCode, colors;
  };
  const Case cases[] = {
      {1, 1, 2, 4},       {7, 5, 2, 2},       {64, 64, 2, 4}, {300, 200, 4, 16},
      {257, 129, 8, 256}, {500, 500, 8, 256},  // long enough to fill the 4096-entry table many
                                               // times
      {40, 30, 3, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " min " << c.minCode);
    const auto pixels = Pattern(c.width, c.height, c.colors);
    const auto data = LzwEncode(pixels, c.minCode);
    // The filler lies outside the small palettes, so a pixel the decoder leaves unwritten shows up
    // there as a mismatch.
    std::vector<uint8_t> out(pixels.size(), 0xEE);
    DecodeGifLzw(data, c.minCode, c.width, c.height, false, out);
    EXPECT_EQ(out, pixels);
  }
}

// Streams our own encoder never writes: a table that fills up and goes on without a clear
// code, a clear code that comes long after the table filled, and odd code sizes.
TEST(GifLzw, DecodesFullTablesWithLateOrNoClearCodes) {
  struct Case {
    const char* name;
    int minCode;
    int colors;
    int codesBeforeClear;  // once the table is full; negative: never
  };
  const Case cases[] = {
      {"no clear code once full", 8, 256, -1},
      {"clear 300 codes after the table filled", 8, 256, 300},
      {"clear right when full, code size 3", 3, 8, 0},
      {"no clear code, code size 3", 3, 8, -1},
      {"clear 1000 codes late, code size 5", 5, 32, 1000},
      {"no clear code, code size 7", 7, 128, -1},
      {"clear right when full, code size 7", 7, 128, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int width = 400, height = 300;
    // 120000 pixels with a seed of their own. Each case decodes to its full picture, wherever the
    // encoder puts its clear codes.
    const auto pixels = Pattern(width, height, c.colors, 7);
    test_images::LzwOptions options;
    options.codesBeforeClearWhenFull = c.codesBeforeClear;
    const auto data = LzwEncode(pixels, c.minCode, options);
    // The picture is long enough to fill the table, so a late or missing clear code
    // changes the stream.
    if (c.codesBeforeClear != 0) {
      ASSERT_NE(data, LzwEncode(pixels, c.minCode)) << "the table never filled";
    }
    std::vector<uint8_t> out(pixels.size(), 0xEE);
    DecodeGifLzw(data, c.minCode, width, height, false, out);
    EXPECT_EQ(out, pixels);
  }
}

TEST(GifLzw, InterlacedRowsLandInPassOrder) {
  // Row r of the stream holds the value r; ten rows arrive as rows 0, 8, 4, 2, 6, 1, 3, 5, 7, 9.
  const int width = 3, height = 10;
  std::vector<uint8_t> stream;
  for (int r = 0; r < height; ++r) stream.insert(stream.end(), width, static_cast<uint8_t>(r));
  // Code size 4 gives the literals 0 to 15, enough for the ten row values.
  const auto data = LzwEncode(stream, 4);
  std::vector<uint8_t> out(stream.size());
  DecodeGifLzw(data, 4, width, height, true, out);
  // order[r] is the picture row in which stream row r must land: the fourth row of the stream,
  // filled with 3, belongs in picture row 2.
  const int order[] = {0, 8, 4, 2, 6, 1, 3, 5, 7, 9};
  for (int r = 0; r < height; ++r)
    for (int x = 0; x < width; ++x)
      EXPECT_EQ(out[static_cast<size_t>(order[r]) * width + x], r) << "stream row " << r;
}

// When the first 6 arrives, entry 6 does not exist yet, so the decoder must form it from the
// previous string plus that string's own first pixel. The second 6 then finds it in the table. The
// pixels add up to 1 + 2 + 2 = 5.
TEST(GifLzw, CodeEqualToNextFreeSlotRepeatsThePreviousString) {
  // min 2: clear 4, end 5. "1" then code 6 (= next free: "1"+"1") then 6 again = "11".
  const auto data = PackCodes({{4, 3}, {1, 3}, {6, 3}, {6, 3}, {5, 3}});
  std::vector<uint8_t> out(5, 9);
  DecodeGifLzw(data, 2, 5, 1, false, out);
  EXPECT_EQ(out, (std::vector<uint8_t>{1, 1, 1, 1, 1}));
}

// The one code past the table that has a meaning is the next free slot. Anything beyond it must
// throw instead of reading an entry that was never made.
TEST(GifLzw, CodesPastTheTableAreRefused) {
  // After "1" the next free slot is 6; code 7 names nothing.
  const auto data = PackCodes({{4, 3}, {1, 3}, {7, 3}, {5, 3}});
  std::vector<uint8_t> out(4);
  EXPECT_THROW(DecodeGifLzw(data, 2, 4, 1, false, out), EInvalidGraphicOperation);
}

TEST(GifLzw, EndRightAfterClearIsRefusedAndAFirstUnknownCodeCountsAsZero) {
  // Filled with 9, so that the 0 expected in the first pixel can only have been written by the
  // decoder.
  std::vector<uint8_t> out(2, 9);
  EXPECT_THROW(DecodeGifLzw(PackCodes({{4, 3}, {5, 3}}), 2, 2, 1, false, out),
               EInvalidGraphicOperation);
  // Code 7 right after a clear is not in the table: it is taken as colour 0.
  DecodeGifLzw(PackCodes({{4, 3}, {7, 3}, {2, 3}, {5, 3}}), 2, 2, 1, false, out);
  EXPECT_EQ(out, (std::vector<uint8_t>{0, 2}));
}

// A minimum size of 12 would start with 13-bit codes, but GIF codes have at most 12 bits.
TEST(GifLzw, CodeSizesAboveTwelveAreRefused) {
  std::vector<uint8_t> out(1);
  EXPECT_THROW(DecodeGifLzw(PackCodes({{0, 13}}), 12, 1, 1, false, out), EInvalidGraphicOperation);
}

// Eight pixels go into a 2 x 2 picture. The first four are kept, and the others must neither raise
// an error nor be written past the buffer.
TEST(GifLzw, SurplusPixelsAreDropped) {
  const std::vector<uint8_t> stream = {1, 2, 3, 1, 2, 3, 3, 3};
  std::vector<uint8_t> out(4, 9);
  DecodeGifLzw(LzwEncode(stream, 2), 2, 2, 2, false, out);
  EXPECT_EQ(out, (std::vector<uint8_t>{1, 2, 3, 1}));
}

// --- File structure --------------------------------------------------------------------

TEST(GifRead, ReadsScreenTablesAndPixels) {
  const auto pixels = Pattern(20, 10, 4);
  GifLayout layout = OneFrame(20, 10, pixels);
  layout.signature = "GIF87a";
  Gif gif;
  gif.Read(EncodeGif(layout));
  EXPECT_EQ(gif.screenWidth(), 20);
  EXPECT_EQ(gif.screenHeight(), 10);
  // Asserted rather than expected, because the checks below index the first colour table; the
  // image count is asserted for the same reason.
  ASSERT_EQ(gif.globalTableIndex(), 0);
  EXPECT_EQ(gif.globalTableSize(), 4);
  EXPECT_EQ(gif.colorTables()[0].colors[1], 0xFFu);      // red: r + g*256 + b*65536
  EXPECT_EQ(gif.colorTables()[0].colors[3], 0xFF0000u);  // blue
  ASSERT_EQ(gif.images().size(), 1u);
  EXPECT_EQ(gif.images()[0].pixels, pixels);
  // The layout sets no loop count, and the reader reports that as -1, not as 0.
  EXPECT_EQ(gif.loopCount(), -1);
  EXPECT_FALSE(gif.HasTransparency());
}

// Lower-case letters pass, but the version digits must still match, so "GIF90a" is refused.
TEST(GifRead, SignatureIsComparedUpperCased) {
  GifLayout layout = OneFrame(2, 2, {0, 1, 2, 3});
  layout.signature = "gif89a";
  EXPECT_EQ(ReadError(EncodeGif(layout)), "no error");
  layout.signature = "GIF90a";
  EXPECT_EQ(ReadError(EncodeGif(layout)), "TGif: Invalid GIF Signature Code");
}

// Local tables sit in the same colorTables() list as the global one, and tableIndex tells which
// entry the image uses. The expected value is 0xABCDEF with its red and blue bytes swapped.
TEST(GifRead, LocalTableWinsOverGlobal) {
  GifLayout layout = OneFrame(2, 1, {0, 1});
  layout.frames[0].localTable = {0x123456, 0xABCDEF};
  Gif gif;
  gif.Read(EncodeGif(layout));
  const auto& im = gif.images()[0];
  ASSERT_TRUE(im.localTableFlag);
  EXPECT_EQ(gif.colorTables()[static_cast<size_t>(im.tableIndex)].colors[1], 0xEFCDABu);
}

// Data that ends just after a complete image counts as the end of the file, not as an error.
TEST(GifRead, MissingTrailerKeepsAllImages) {
  GifLayout layout = OneFrame(4, 4, Pattern(4, 4, 4));
  layout.frames.push_back(Frame(1, 1, 2, 2, {3, 3, 3, 3}));
  layout.trailer = false;
  Gif gif;
  gif.Read(EncodeGif(layout));
  EXPECT_EQ(gif.images().size(), 2u);
}

TEST(GifRead, ErrorsAfterTheFirstImageKeepWhatWasRead) {
  GifLayout layout = OneFrame(8, 8, Pattern(8, 8, 4));
  // Seed 2 makes this picture differ from the first, so the comparison below tells which of the
  // two was kept.
  layout.frames.push_back(Frame(0, 0, 8, 8, Pattern(8, 8, 4, 2)));
  // With no trailer byte at the end, all ten bytes cut off below belong to the second image.
  layout.trailer = false;
  auto cut = EncodeGif(layout);
  cut.resize(cut.size() - 10);  // inside the second image's data sub-blocks
  Gif gif;
  gif.Read(cut);
  ASSERT_EQ(gif.images().size(), 1u);
  EXPECT_EQ(gif.images()[0].pixels, Pattern(8, 8, 4));

  // An unknown extension label stops the reading the same way.
  GifLayout labelled = OneFrame(4, 4, Pattern(4, 4, 4));
  labelled.frames[0].rawAfter = {0x21, 0x02, 0};
  labelled.frames.push_back(Frame(0, 0, 4, 4, Pattern(4, 4, 4)));
  Gif second;
  second.Read(EncodeGif(labelled));
  EXPECT_EQ(second.images().size(), 1u);
}

TEST(GifRead, ErrorsBeforeAnyImageNameTheirCause) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* message;
  };
  // Puts the raw bytes straight after the smallest usable header: a 2 x 2 screen and, by flag byte
  // 0x80, a global table of two colours, black and white. The first raw byte is therefore read as
  // the start of a block.
  auto withRaw = [](std::vector<uint8_t> raw) {
    std::vector<uint8_t> b = {'G',  'I', 'F', '8', '9', 'a', 2,   0,   2,  0,
                              0x80, 0,   0,   0,   0,   0,   255, 255, 255};
    b.insert(b.end(), raw.begin(), raw.end());
    return b;
  };
  GifLayout noTable = OneFrame(2, 2, {0, 0, 0, 0});
  noTable.globalTable.clear();
  GifLayout zeroWidth = OneFrame(2, 2, {0, 0, 0, 0});
  zeroWidth.frames[0].width = 0;
  // The only image is the one cut short. With no finished image to keep, the error has to reach
  // the caller.
  std::vector<uint8_t> truncated = EncodeGif(OneFrame(16, 16, Pattern(16, 16, 4)));
  truncated.resize(truncated.size() - 12);
  const Case cases[] = {
      {"unknown label", withRaw({0x21, 0x02, 0}), "TGif: unknown extension: 0002"},
      {"unknown label hex", withRaw({0x21, 0xAB, 0}), "TGif: unknown extension: 00AB"},
      {"bad block", withRaw({0x55}), "TGif: Unknown Graphics Operation Code"},
      {"graphic control size", withRaw({0x21, 0xF9, 5, 0, 0, 0, 0, 0, 0}),
       "TGif: Invalid Extension Block Size"},
      {"graphic control terminator", withRaw({0x21, 0xF9, 4, 0, 0, 0, 0, 7}),
       "TGif: Invalid Extension Block Terminator"},
      {"plain text size", withRaw({0x21, 0x01, 11}), "TGif: Invalid Extension Block Size"},
      {"no image", withRaw({0x3B}), "TGif: No Image Description"},
      {"no table", EncodeGif(noTable), "TGif: No Local or Global Color Table for Image"},
      {"zero width", EncodeGif(zeroWidth), "TGif: Zero width or height"},
      {"truncated data", truncated, "TGif: Unexpected end of file"},
      {"short header", {'G', 'I', 'F', '8', '9', 'a', 1}, "TGif: Unexpected end of file"},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadError(c.bytes), c.message) << c.name;
}

TEST(GifRead, ExtensionsAttachToTheFollowingImage) {
  GifLayout layout = OneFrame(2, 2, {0, 1, 2, 3});
  layout.frames[0].graphicControl = true;
  layout.frames[0].delay = 50;
  layout.frames[0].disposal = 6;  // only the low two bits count
  layout.frames[0].transparentIndex = 2;
  // A comment and a plain-text record before the graphic control.
  layout.frames[0].rawBefore = {0x21, 0xFE, 3, 'a', 'b', 'c', 0, 0x21, 0x01, 12, 1,   0,   2,
                                0,    3,    0, 4,   0,   8,   9, 1,    0,    2,  'h', 'i', 0};
  const auto bytes = EncodeGif(layout);
  Gif gif;
  gif.Read(bytes);
  const auto& im = gif.images()[0];
  // Extensions keep their file order: comment, plain text, graphic control. std::get below throws
  // if an entry is of another type.
  ASSERT_EQ(im.extensions.size(), 3u);
  EXPECT_EQ(std::get<GifComment>(im.extensions[0]).data, (std::vector<uint8_t>{'a', 'b', 'c'}));
  // The 12-byte record holds left, top, width and height as 16-bit numbers with the low byte first
  // (1, 2, 3, 4), then the cell size 8 x 9 and two colour indexes. The text follows in sub-blocks.
  const auto& text = std::get<GifPlainText>(im.extensions[1]);
  EXPECT_EQ(text.width, 3);
  EXPECT_EQ(text.cellHeight, 9);
  EXPECT_EQ(text.text, (std::vector<uint8_t>{'h', 'i'}));
  EXPECT_EQ(im.Delay(), 50);
  // 6 is binary 110, and its low two bits leave 2.
  EXPECT_EQ(im.DisposalMethod(), 2);
  EXPECT_EQ(im.TransparentIndex(), 2);
  EXPECT_TRUE(gif.HasTransparency());
}

TEST(GifRead, LoopCountComesFromTheLoopingExtension) {
  // Each value must come back as it was set, so -1 and 0 stay distinct.
  for (int loops : {-1, 0, 2, 1000}) {
    GifLayout layout = OneFrame(2, 2, {0, 1, 2, 3});
    layout.loopCount = loops;
    Gif gif;
    gif.Read(EncodeGif(layout));
    EXPECT_EQ(gif.loopCount(), loops);
  }
}

TEST(GifRead, ImageHeightIsCutToTheScreen) {
  GifLayout layout = OneFrame(4, 3, Pattern(4, 6, 4));
  // The stream holds six rows and the frame now claims them, on a screen of three. The reader
  // keeps 3 x 4 = 12 pixels and drops the other 12 of the stream.
  layout.frames[0].height = 6;
  Gif gif;
  gif.Read(EncodeGif(layout));
  const auto& im = gif.images()[0];
  EXPECT_EQ(im.height, 3);
  const auto expected = Pattern(4, 6, 4);
  EXPECT_EQ(im.pixels, std::vector<uint8_t>(expected.begin(), expected.begin() + 12));
}

TEST(GifRead, ShortLzwStreamLeavesTheRestAtColourZero) {
  const int w = 40, h = 30;
  std::vector<uint8_t> pixels = Pattern(w, h, 3);
  // The values become 1 to 3, which still fit the four literals of code size 2.
  for (auto& p : pixels) ++p;  // no zero in the picture, so undecoded pixels show
  auto data = LzwEncode(pixels, 2);
  // Half of the codes are gone, and the end code with them. The reader must keep the image instead
  // of refusing it.
  data.resize(data.size() / 2);
  GifLayout layout = OneFrame(w, h, pixels);
  layout.frames[0].lzwData = data;
  Gif gif;
  gif.Read(EncodeGif(layout));
  const auto& got = gif.images()[0].pixels;
  size_t decoded = 0;
  while (decoded < got.size() && got[decoded] != 0) ++decoded;
  // A loose lower bound: strings grow as the table fills, so the first half of the data yields
  // fewer pixels than the second. More than 300 of the 1200 must still be there.
  EXPECT_GT(decoded, got.size() / 4);
  EXPECT_LT(decoded, got.size());
  // Exact up to the break and zero after it, so neither wrong pixels nor leftover memory can pass.
  for (size_t i = 0; i < got.size(); ++i) {
    if (i < decoded)
      ASSERT_EQ(got[i], pixels[i]) << i;
    else
      ASSERT_EQ(got[i], 0) << i;
  }
}

TEST(GifRead, AbsurdFrameSizesAreRefusedBeforeAllocating) {
  // A few bytes of LZW claiming a 65535 x 65535 frame on an equally large screen.
  GifLayout layout = OneFrame(65535, 65535, {});
  layout.frames[0].lzwData = PackCodes({{4, 3}, {1, 3}, {5, 3}});
  // The claim is 65535 x 65535 = 4294836225 pixels, against a stream that holds a single one. The
  // size must be judged from the header fields alone.
  EXPECT_EQ(ReadError(EncodeGif(layout)), "TGif: Value Out Of Range");

  // Frames that together exceed the budget: the ones before stay.
  GifLayout many = OneFrame(8000, 7500, {});
  many.frames[0].lzwData = PackCodes({{4, 3}, {1, 3}, {5, 3}});
  many.frames.push_back(many.frames[0]);
  Gif gif;
  gif.Read(EncodeGif(many));
  EXPECT_EQ(gif.images().size(), 1u);
}

}  // namespace
}  // namespace folium
