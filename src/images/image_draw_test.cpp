// Pictures drawn for paged output, checked where they end up: the recorded page is
// replayed into a PDF page as the converter does it, and the image objects, their masks
// and a rasterised page are looked at.
#include "images/image_draw.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "images/gif_image.h"
#include "images/image_decode.h"
#include "images/placeholders.h"
#include "images/test_images.h"
#include "pdf/pdf_canvas.h"
#include "pdf/pdf_document.h"
#include "pdf/pdf_image.h"
#include "pdf/pdf_page.h"
#include "pdf/pdf_test_support.h"
#include "pdf/pdf_test_tools.h"
#include "platform/canvas.h"
#include "platform/metafile.h"

namespace folium {
namespace {

namespace fs = std::filesystem;

constexpr ColorRef kBlack = Rgb(0, 0, 0);
constexpr ColorRef kRed = Rgb(255, 0, 0);
constexpr ColorRef kGreen = Rgb(0, 255, 0);
constexpr ColorRef kBlue = Rgb(0, 0, 255);
constexpr ColorRef kWhite = Rgb(255, 255, 255);
constexpr ColorRef kPageGreen = Rgb(160, 230, 160);
// Any colour: a pixel whose mask lets the page show.
constexpr ColorRef kSeeThrough = 0xFFFFFFFF;

using Picture = std::vector<std::vector<ColorRef>>;  // rows from the top

// --- Pictures in every format -----------------------------------------------------------

test_images::GifFrameLayout Frame(int width, int height, std::vector<uint8_t> pixels,
                                  int transparentIndex) {
  test_images::GifFrameLayout f;
  f.width = width;
  f.height = height;
  f.pixels = std::move(pixels);
  f.transparentIndex = transparentIndex;
  return f;
}

std::vector<uint8_t> Gif(std::vector<test_images::GifFrameLayout> frames) {
  test_images::GifLayout gif;
  gif.width = 3;
  gif.height = 2;
  gif.globalTable = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
  gif.frames = std::move(frames);
  return test_images::EncodeGif(gif);
}

std::vector<uint8_t> TransparentGif() { return Gif({Frame(3, 2, {2, 0, 2, 3, 3, 0}, 0)}); }

// Three frames; the first has a transparent corner, the later ones paint over it.
std::vector<uint8_t> AnimatedGif() {
  return Gif({Frame(3, 2, {0, 1, 1, 1, 1, 1}, 0), Frame(3, 2, {0, 0, 0, 0, 0, 3}, 0),
              Frame(3, 2, {2, 2, 2, 2, 2, 2}, -1)});
}

std::vector<uint8_t> Rgba3x2(std::vector<uint8_t> rows) {
  test_images::PngLayout png;
  png.width = 3;
  png.height = 2;
  png.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
  png.rows = std::move(rows);
  return test_images::EncodePng(png);
}

// Some pixels partly covered (alpha 100 and 200).
std::vector<uint8_t> AlphaPng() {
  return Rgba3x2({255, 0, 0, 255, 0, 255, 0, 0, 0, 0, 255, 100,  //
                  0, 0, 255, 200, 0, 0, 0, 0, 255, 255, 255, 255});
}

// Every pixel wholly covered or not at all.
std::vector<uint8_t> CutOutPng() {
  return Rgba3x2({255, 0, 0, 255, 0, 255, 0, 0, 0, 0, 255, 0,  //
                  0, 0, 255, 255, 0, 0, 0, 0, 255, 255, 255, 255});
}

std::vector<uint8_t> PalettePng() {
  test_images::PngLayout png;
  png.width = 3;
  png.height = 2;
  png.colorType = PNG_COLOR_TYPE_PALETTE;
  png.palette = {{255, 0, 0}, {0, 0, 255}};
  png.rows = {0, 1, 0, 1, 1, 0};
  return test_images::EncodePng(png);
}

std::vector<uint8_t> PaletteBmp() {
  test_images::BmpLayout bmp;
  bmp.width = 3;
  bmp.height = 2;
  bmp.bitCount = 8;
  bmp.palette = {0xFF0000, 0x00FF00, 0xFFFFFF};
  bmp.bits = {2, 2, 0, 0,   // bottom row: white white red
              1, 0, 2, 0};  // top row: green red white
  return test_images::EncodeBmp(bmp);
}

std::vector<uint8_t> GreyJpeg() {
  return test_images::EncodeJpeg(8, 8, std::vector<uint8_t>(8 * 8 * 3, 90), false, 95, false);
}

// A picture decoded as the cache keeps it: the image and the mask that came with it.
struct Decoded {
  std::unique_ptr<ImageObject> image;
  std::optional<Dib> mask;
  const Dib* Mask() const { return mask ? &*mask : nullptr; }
};

Decoded Decode(const std::vector<uint8_t>& bytes, ImageTransparency request = itNone) {
  Decoded d;
  d.image = DecodeImageStream(bytes, request, d.mask);
  return d;
}

// --- Replaying a recorded page into PDF -------------------------------------------------

constexpr int kPageWidth = 300;
constexpr int kPageHeight = 200;

Metafile Record(const std::function<void(Canvas&)>& draw) {
  Metafile page(kPageWidth, kPageHeight);
  MetafileCanvas canvas(page);
  draw(canvas);
  canvas.Finish();
  return page;
}

struct Replayed {
  std::unique_ptr<PdfDocument> doc = std::make_unique<PdfDocument>(false, 1252);
  std::vector<PdfImage*> images;  // in the order they were made

  void AddPage(const Metafile& page) {
    doc->AddPage();
    doc->Canvas().DrawMetafile(page);
    images.clear();
    for (int i = 0; i < doc->XObjectList().ItemCount(); ++i)
      images.push_back(dynamic_cast<PdfImage*>(doc->XObjectList().ItemAt(i)));
  }
};

Replayed Replay(const std::function<void(Canvas&)>& draw) {
  Replayed r;
  r.AddPage(Record(draw));
  return r;
}

PdfStream* StencilOf(PdfImage& image) { return dynamic_cast<PdfStream*>(image.StreamDict().ValueOf("Mask")); }

// The pixels of an RGB image object, kSeeThrough where its stencil leaves the page.
Picture PixelsOf(PdfImage& image) {
  const std::string rgb = image.Data().ReadAll();
  PdfStream* stencil = StencilOf(image);
  const std::string mask = stencil ? stencil->Data().ReadAll() : std::string();
  const size_t maskRow = (static_cast<size_t>(image.Width()) + 7) / 8;
  Picture p;
  for (int y = 0; y < image.Height(); ++y) {
    std::vector<ColorRef> row;
    for (int x = 0; x < image.Width(); ++x) {
      const size_t i = (static_cast<size_t>(y) * image.Width() + x) * 3;
      ColorRef c = Rgb(static_cast<uint8_t>(rgb[i]), static_cast<uint8_t>(rgb[i + 1]),
                       static_cast<uint8_t>(rgb[i + 2]));
      if (stencil && (static_cast<uint8_t>(mask[y * maskRow + x / 8]) & (0x80 >> (x % 8))) != 0)
        c = kSeeThrough;
      row.push_back(c);
    }
    p.push_back(row);
  }
  return p;
}

// --- Each format, drawn once ------------------------------------------------------------

struct FormatCase {
  const char* name;
  std::vector<uint8_t> bytes;
  ImageTransparency request;
  Picture expected;  // the image object's pixels
};

std::vector<FormatCase> FormatCases() {
  const ColorRef X = kSeeThrough;
  return {
      {"transparent GIF", TransparentGif(), itNone, {{kGreen, X, kGreen}, {kBlue, kBlue, X}}},
      {"animated GIF, first frame", AnimatedGif(), itNone, {{X, kRed, kRed}, {kRed, kRed, kRed}}},
      {"PNG with alpha 0 and 255 only", CutOutPng(), itNone, {{kRed, X, X}, {kBlue, X, kWhite}}},
      {"palette PNG", PalettePng(), itCorner, {{kRed, kBlue, kRed}, {kBlue, kBlue, kRed}}},
      {"palette BMP, corner mask", PaletteBmp(), itCorner, {{kGreen, kRed, X}, {X, X, kRed}}},
      {"palette BMP", PaletteBmp(), itNone, {{kGreen, kRed, kWhite}, {kWhite, kWhite, kRed}}},
  };
}

TEST(ImageDraw, EachFormatBecomesOneImageWithTheMaskItNeeds) {
  for (const FormatCase& c : FormatCases()) {
    SCOPED_TRACE(c.name);
    const Decoded picture = Decode(c.bytes, c.request);
    ASSERT_TRUE(picture.image);
    Replayed r = Replay([&](Canvas& canvas) {
      DrawImagePrint(canvas, *picture.image, picture.Mask(), 10, 20, 60, 40);
    });
    ASSERT_EQ(r.images.size(), 1u);
    EXPECT_EQ(PixelsOf(*r.images[0]), c.expected);
    // One pixel is 0.75 points; y counts up from the foot of the A4 page (842 points).
    const std::string content = test::PageContent(r.doc->Pages().back());
    EXPECT_NE(content.find("45 0 0 30 7.5 797 cm\n/CorImg0 Do\n"), std::string::npos) << content;
  }
}

// A picture whose pixels are partly covered is blended by their coverage where the file
// may carry it: a soft mask, and PDF 1.4 for it; an archival file keeps a stencil of the
// pixels at least half covered. The colours come back as the picture had them.
TEST(ImageDraw, PartlyCoveredPixelsGoThroughASoftMaskUnlessArchival) {
  const Decoded png = Decode(AlphaPng());
  ASSERT_TRUE(png.image);
  for (const bool archival : {false, true}) {
    SCOPED_TRACE(archival ? "PDF/A-1" : "not archival");
    Replayed r;
    r.doc = std::make_unique<PdfDocument>(false, 1252, archival);
    r.AddPage(Record([&](Canvas& c) { DrawImagePrint(c, *png.image, nullptr, 10, 20, 60, 40); }));
    ASSERT_EQ(r.images.size(), 1u);
    PdfImage& image = *r.images[0];
    auto* soft = dynamic_cast<PdfStream*>(image.StreamDict().ValueOf("SMask"));
    const std::string header = r.doc->HeaderText();
    const ColorRef X = kSeeThrough;
    if (archival) {
      EXPECT_EQ(soft, nullptr);
      EXPECT_EQ(PixelsOf(image), (Picture{{kRed, X, X}, {kBlue, X, kWhite}}));
      EXPECT_EQ(header.substr(0, 9), "%PDF-1.4\n");
      continue;
    }
    ASSERT_NE(soft, nullptr);
    EXPECT_EQ(StencilOf(image), nullptr);
    EXPECT_EQ(soft->StreamDict().PdfTextOf("ColorSpace")->Value(), "DeviceGray");
    EXPECT_EQ(soft->Data().ReadAll(), std::string("\xFF\x00\x64\xC8\x00\xFF", 6));
    const Picture colours = PixelsOf(image);
    EXPECT_EQ(colours[0][0], kRed);
    EXPECT_EQ(colours[0][2], kBlue);
    EXPECT_EQ(colours[1][0], kBlue);
    EXPECT_EQ(colours[1][2], kWhite);
    EXPECT_EQ(header, "%PDF-1.4\n");
  }
}

// A page without partly covered pixels keeps the oldest header.
TEST(ImageDraw, PicturesCutOutByAStencilKeepPdf13) {
  const Decoded png = Decode(CutOutPng());
  const Decoded gif = Decode(TransparentGif());
  ASSERT_TRUE(png.image && gif.image);
  Replayed r = Replay([&](Canvas& c) {
    DrawImagePrint(c, *png.image, nullptr, 0, 0, 30, 20);
    DrawImagePrint(c, *gif.image, gif.Mask(), 40, 0, 30, 20);
  });
  ASSERT_EQ(r.images.size(), 2u);
  for (PdfImage* image : r.images) {
    EXPECT_NE(StencilOf(*image), nullptr);
    EXPECT_EQ(image->StreamDict().ValueOf("SMask"), nullptr);
  }
  EXPECT_EQ(r.doc->HeaderText(), "%PDF-1.3\n");
}

TEST(ImageDraw, JpegIsOpaque) {
  const Decoded jpeg = Decode(GreyJpeg(), itCorner);
  ASSERT_TRUE(jpeg.image);
  EXPECT_EQ(jpeg.Mask(), nullptr);
  Replayed r = Replay([&](Canvas& canvas) { DrawImagePrint(canvas, *jpeg.image, nullptr, 0, 0, 8, 8); });
  ASSERT_EQ(r.images.size(), 1u);
  EXPECT_EQ(r.images[0]->Width(), 8);
  EXPECT_EQ(StencilOf(*r.images[0]), nullptr);
  for (const auto& row : PixelsOf(*r.images[0]))
    for (ColorRef c : row) EXPECT_NEAR(RedOf(c), 90, 3);
}

TEST(ImageDraw, APictureShownOftenIsOneImageAndOneMask) {
  const Decoded gif = Decode(TransparentGif());
  const Decoded png = Decode(AlphaPng());
  const Decoded animation = Decode(AnimatedGif());
  ASSERT_TRUE(gif.image && png.image && animation.image);
  // Each image element animates a copy of the cached animation; paged output prints the
  // first frame of whichever copy.
  auto copy = ImageObject::FromGif(animation.image->gif()->Copy());
  auto drawAll = [&](Canvas& canvas, int shift) {
    for (int i = 0; i < 3; ++i) {
      DrawImagePrint(canvas, *gif.image, gif.Mask(), shift + i * 30, 0, 3 * (i + 1), 2 * (i + 1));
      DrawImagePrint(canvas, *png.image, nullptr, shift + i * 30, 50, 30, 20);
      DrawImagePrint(canvas, i == 0 ? *animation.image : *copy, nullptr, shift + i * 30, 100, 6, 4);
    }
  };
  Replayed r;
  r.AddPage(Record([&](Canvas& c) { drawAll(c, 0); }));
  r.AddPage(Record([&](Canvas& c) { drawAll(c, 5); }));
  ASSERT_EQ(r.images.size(), 3u);
  const std::string file = [&] {
    HeapMemoryStream out;
    r.doc->WriteToStream(out, 0);
    return out.ReadAll();
  }();
  const auto count = [&file](std::string_view what) {
    size_t n = 0;
    for (size_t at = file.find(what); at != std::string::npos; at = file.find(what, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("/ImageMask true"), 2u) << "the GIFs' stencils";
  EXPECT_EQ(count("/SMask "), 1u) << "the PNG's soft mask";
}

TEST(ImageDraw, GifDrawsItsCurrentFrameWhileVisible) {
  const Decoded animation = Decode(AnimatedGif());
  ASSERT_TRUE(animation.image);
  GIFImage& gif = *animation.image->gif();
  EXPECT_TRUE(Replay([&](Canvas& c) { gif.Draw(c, 1, 2, 30, 20); }).images.empty());
  EXPECT_EQ(gif.destination(), (Rect{1, 2, 31, 22}));

  gif.setVisible(true);
  gif.SetCurrentFrame(2);
  Replayed r = Replay([&](Canvas& c) { gif.Draw(c, 0, 0, 30, 20); });
  ASSERT_EQ(r.images.size(), 1u);
  // Frame 2 over frame 1: blue in a corner, the first frame's red elsewhere, its
  // transparent corner still transparent.
  const ColorRef X = kSeeThrough;
  EXPECT_EQ(PixelsOf(*r.images[0]), (Picture{{X, kRed, kRed}, {kRed, kRed, kBlue}}));

  gif.SetCurrentFrame(1);
  r = Replay([&](Canvas& c) { gif.Draw(c, 0, 0, 30, 20); });
  ASSERT_EQ(r.images.size(), 1u);
  EXPECT_EQ(PixelsOf(*r.images[0]), (Picture{{X, kRed, kRed}, {kRed, kRed, kRed}}));
}

TEST(ImageDraw, MaskedPrintOfABandDrawsOnlyThoseRows) {
  const Decoded gif = Decode(TransparentGif());
  ASSERT_TRUE(gif.image && gif.mask);
  Replayed r = Replay([&](Canvas& c) { DrawMaskedPrint(c, 0, 0, 1, 1, *gif.mask, *gif.image->bitmap(), 10, 30); });
  ASSERT_EQ(r.images.size(), 1u);
  EXPECT_EQ(PixelsOf(*r.images[0]), (Picture{{kBlue, kBlue, kSeeThrough}}));
}

TEST(ImageDraw, PlaceholdersAndBitmapsOfImages) {
  // The broken-image picture through its mask: its white margin lets the page show.
  Replayed r = Replay([](Canvas& c) { DrawImagePrint(c, BrokenImage(), &BrokenImageMask(), 0, 0, 16, 16); });
  ASSERT_EQ(r.images.size(), 1u);
  const Picture broken = PixelsOf(*r.images[0]);
  EXPECT_EQ(broken[0][0], kSeeThrough);
  EXPECT_EQ(broken[15][8], kSeeThrough);
  EXPECT_EQ(broken[1][1], kBlack);
  EXPECT_EQ(broken[2][2], Rgb(255, 255, 0));

  EXPECT_EQ(BitmapOfImage(BrokenImage()), nullptr);
  EXPECT_EQ(BitmapOfImage(PendingImage()), PendingImage().bitmap());
  const Decoded animation = Decode(AnimatedGif());
  ASSERT_TRUE(animation.image);
  const Dib* first = BitmapOfImage(*animation.image);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, &animation.image->gif()->FirstFrameBitmap());
  EXPECT_EQ(first->width(), 3);
  EXPECT_EQ(first->PixelColor(1, 0), kRed);
}

TEST(ImageDraw, AHugePictureReachesThePageWithinTheBudget) {
  // 10000 x 10000 pixels, a white and a black half.
  const std::vector<uint8_t> bytes = test_images::EncodePngByRows(
      10000, 10000, PNG_COLOR_TYPE_GRAY, 1, [](uint32_t, std::vector<uint8_t>& row) {
        std::fill(row.begin(), row.begin() + 625, 0xFF);
        std::fill(row.begin() + 625, row.end(), 0);
      });
  const Decoded huge = Decode(bytes);
  ASSERT_TRUE(huge.image);
  const ImageObject* image = huge.image.get();
  EXPECT_EQ(image->Width(), 10000);
  Replayed r = Replay([&](Canvas& c) { DrawImagePrint(c, *image, nullptr, 0, 0, 200, 200); });
  ASSERT_EQ(r.images.size(), 1u);
  // Shrunk by three, the smallest factor within the budget; the halves stay white and black.
  EXPECT_EQ(image->bitmap()->width(), 3334);
  EXPECT_LE(uint64_t{3334} * 3334, kMaxPagePicturePixels);
  EXPECT_EQ(r.images[0]->Width(), 3334);
  EXPECT_EQ(r.images[0]->Height(), 3334);
  const std::string rgb = r.images[0]->Data().ReadAll();
  ASSERT_EQ(rgb.size(), size_t{3334} * 3334 * 3);
  EXPECT_EQ(rgb.substr(0, 3), "\xFF\xFF\xFF");
  EXPECT_EQ(rgb.substr(rgb.size() - 3), std::string(3, '\0'));
}

// --- Seen by independent readers ---------------------------------------------------------

fs::path TestDir() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  const fs::path dir = fs::path(FOLIUM_TEST_TMP) / "draw" / info->name();
  fs::create_directories(dir);
  return dir;
}

// The page: a light green background, and on it a transparent GIF, a PNG with alpha (10
// page pixels per picture pixel, the GIF twice) and the broken-image picture (4 per pixel).
// Below four times its size a rasteriser smooths a picture, which blurs its pixels.
Metafile ShowcasePage(const ImageObject& gif, const Dib& gifMask, const ImageObject& png) {
  return Record([&](Canvas& c) {
    c.SetBrush({kPageGreen, BrushStyle::Solid});
    c.FillRect({0, 0, kPageWidth, kPageHeight});
    DrawImagePrint(c, gif, &gifMask, 10, 10, 30, 20);
    DrawImagePrint(c, gif, &gifMask, 10, 50, 30, 20);
    DrawImagePrint(c, png, nullptr, 60, 10, 30, 20);
    DrawImagePrint(c, BrokenImage(), &BrokenImageMask(), 110, 10, 64, 64);
  });
}

// Rasterisers round colours and edges a little.
::testing::AssertionResult Shows(const test::RenderedImage& page, int x, int y, ColorRef expected) {
  return test::ShowsColor(page, x, y, expected);
}

TEST(ImageDraw, ReadersListEachPictureOnceAndShowThePageThroughIt) {
  const Decoded gif = Decode(TransparentGif());
  const Decoded png = Decode(AlphaPng());
  ASSERT_TRUE(gif.image && gif.mask && png.image);
  for (bool archival : {false, true}) {
    SCOPED_TRACE(archival ? "PDF/A-1" : "not archival");
    PdfDocument doc(false, 1252, archival);
    doc.AddPage();
    doc.Canvas().DrawMetafile(ShowcasePage(*gif.image, *gif.mask, *png.image));
    const fs::path pdf = TestDir() / (archival ? "archival.pdf" : "plain.pdf");
    ASSERT_TRUE(doc.WriteToFile(pdf.string()));

    // Rows of "page num type width height color comp bpc enc interp object generation
    // ...", one per drawing: each picture is one object at its own size, with a stencil.
    FOLIUM_RUN_OR_SKIP(list, "pdfimages", "-list", pdf.string());
    std::istringstream rows(list.output);
    std::string line;
    std::map<std::string, std::string> pictures;  // object -> size
    int drawings = 0;
    std::map<std::string, int> masks;  // kind -> drawings
    while (std::getline(rows, line)) {
      std::istringstream fields(line);
      std::string page, num, type, width, height, color, comp, bpc, enc, interp, object;
      fields >> page >> num >> type >> width >> height >> color >> comp >> bpc >> enc >> interp >> object;
      if (type == "image") {
        pictures[object] = width + "x" + height;
        ++drawings;
      }
      if (type == "mask" || type == "smask") ++masks[type];
    }
    std::multiset<std::string> sizes;
    for (const auto& [object, size] : pictures) sizes.insert(size);
    EXPECT_EQ(sizes, (std::multiset<std::string>{"3x2", "3x2", "16x16"})) << list.output;
    EXPECT_EQ(drawings, 4) << list.output;
    // The PNG's pixels are partly covered: a soft mask where the file may have one.
    const std::map<std::string, int> expectedMasks =
        archival ? std::map<std::string, int>{{"mask", 4}} : std::map<std::string, int>{{"mask", 3}, {"smask", 1}};
    EXPECT_EQ(masks, expectedMasks) << list.output;

    // At 96 dots per inch a page pixel is a rendered pixel; sample the middle of each
    // picture pixel.
    const fs::path prefix = TestDir() / (archival ? "archival" : "plain");
    FOLIUM_RUN_OR_SKIP(render, "pdftoppm", "-r", "96", "-singlefile", pdf.string(), prefix.string());
    const test::RenderedImage page = test::ReadPpm(prefix.string() + ".ppm");
    ASSERT_GT(page.width, 0) << render.output;
    for (int top : {10, 50}) {
      EXPECT_TRUE(Shows(page, 15, top + 5, kGreen));
      EXPECT_TRUE(Shows(page, 25, top + 5, kPageGreen));  // transparent: the background, not black
      EXPECT_TRUE(Shows(page, 35, top + 15, kPageGreen));
      EXPECT_TRUE(Shows(page, 25, top + 15, kBlue));
    }
    EXPECT_TRUE(Shows(page, 65, 15, kRed));
    EXPECT_TRUE(Shows(page, 75, 15, kPageGreen));
    // Blue at alpha 100 and 200 of 255 over the page's green: blended, or in an archival
    // file shown where at least half covered.
    EXPECT_TRUE(Shows(page, 85, 15, archival ? kPageGreen : Rgb(97, 140, 197)));
    EXPECT_TRUE(Shows(page, 65, 25, archival ? kBlue : Rgb(34, 50, 235)));
    EXPECT_TRUE(Shows(page, 85, 25, kWhite));
    EXPECT_TRUE(Shows(page, 112, 12, kPageGreen));  // the broken-image picture's margin
    EXPECT_TRUE(Shows(page, 144, 20, Rgb(255, 255, 0)));
    EXPECT_TRUE(Shows(page, 140, 32, kBlack));
  }
}

}  // namespace
}  // namespace folium
