// Pictures end to end: a document showing a picture of every format (inline, floated, as
// a list marker, as a box's and a table cell's background, missing and corrupt)
// converted by the folium command, and the PDF read back: each picture is in the file
// once at its own size, and a rendering shows it where the layout put it, with what lies
// beneath showing through its transparent parts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "images/test_images.h"
#include "pdf/pdf_test_tools.h"
#include "platform/test_files.h"

namespace folium {
namespace {

namespace fs = std::filesystem;

constexpr ColorRef kRed = Rgb(255, 0, 0);
constexpr ColorRef kBlue = Rgb(0, 0, 255);
constexpr ColorRef kDarkGreen = Rgb(0, 128, 0);
constexpr ColorRef kMagenta = Rgb(255, 0, 255);
constexpr ColorRef kCyan = Rgb(0, 255, 255);
constexpr ColorRef kOrange = Rgb(255, 128, 0);
constexpr ColorRef kNavy = Rgb(0, 0, 128);
constexpr ColorRef kGrey = Rgb(90, 90, 90);
constexpr ColorRef kWhite = Rgb(255, 255, 255);
constexpr ColorRef kBoxGreen = Rgb(0xa0, 0xe6, 0xa0);

// Every picture is 20 x 10: its left half one thing, its right half another.
constexpr int kW = 20;
constexpr int kH = 10;

std::vector<uint8_t> Halves(uint8_t left, uint8_t right, int samples = 1) {
  std::vector<uint8_t> pixels;
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      for (int s = 0; s < samples; ++s) pixels.push_back(x < kW / 2 ? left : right);
    }
  }
  return pixels;
}

test_images::GifFrameLayout GifFrame(std::vector<uint8_t> pixels, int transparent) {
  test_images::GifFrameLayout f;
  f.width = kW;
  f.height = kH;
  f.pixels = std::move(pixels);
  f.transparentIndex = transparent;
  f.graphicControl = true;
  f.delay = 10;
  return f;
}

std::vector<uint8_t> Gif(std::vector<test_images::GifFrameLayout> frames) {
  test_images::GifLayout gif;
  gif.width = kW;
  gif.height = kH;
  gif.globalTable = {0x000000, 0xFF0000, 0x0000FF, 0xFFFF00};
  gif.frames = std::move(frames);
  return test_images::EncodeGif(gif);
}

// Red, then transparent.
std::vector<uint8_t> TransparentGif() { return Gif({GifFrame(Halves(1, 0), 0)}); }

// First frame blue, then transparent; the later frames would paint it all yellow.
std::vector<uint8_t> AnimatedGif() {
  return Gif({GifFrame(Halves(2, 0), 0), GifFrame(Halves(3, 3), -1), GifFrame(Halves(1, 3), -1)});
}

// Dark green, then fully transparent.
std::vector<uint8_t> AlphaPng() {
  test_images::PngLayout png;
  png.width = kW;
  png.height = kH;
  png.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      const bool left = x < kW / 2;
      png.rows.insert(png.rows.end(), {0, static_cast<uint8_t>(left ? 128 : 0), 0, static_cast<uint8_t>(left ? 255 : 0)});
    }
  }
  return test_images::EncodePng(png);
}

// Magenta, then cyan.
std::vector<uint8_t> PalettePng() {
  test_images::PngLayout png;
  png.width = kW;
  png.height = kH;
  png.colorType = PNG_COLOR_TYPE_PALETTE;
  png.palette = {{255, 0, 255}, {0, 255, 255}};
  png.rows = Halves(0, 1);
  return test_images::EncodePng(png);
}

// Orange, then navy; rows of 20 bytes need no padding.
std::vector<uint8_t> PaletteBmp() {
  test_images::BmpLayout bmp;
  bmp.width = kW;
  bmp.height = kH;
  bmp.bitCount = 8;
  bmp.palette = {0xFF8000, 0x000080};
  bmp.bits = Halves(0, 1);
  return test_images::EncodeBmp(bmp);
}

std::vector<uint8_t> GreyJpeg() {
  return test_images::EncodeJpeg(16, 16, std::vector<uint8_t>(16 * 16 * 3, 90), false, 95, false);
}

void Write(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void Write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Boxes placed absolutely, so that the test knows where the layout puts each picture; the
// inline pictures are 40 x 40 each, side by side on a light green box.
constexpr const char* kDocument = R"html(<html><body marginwidth=0 marginheight=0>
<div style="position:absolute;left:0px;top:0px;width:400px;height:60px;background-color:#a0e6a0"><img
 src="t.gif" width=40 height=40><img src="anim.gif" width=40 height=40><img src="alpha.png" width=40
 height=40><img src="palette.png" width=40 height=40><img src="b.bmp" width=40 height=40><img src="j.jpg"
 width=40 height=40></div>
<div style="position:absolute;left:300px;top:100px;width:200px"><img src="t.gif" width=40 height=40
 align=left>Beside the float</div>
<div style="position:absolute;left:0px;top:200px;width:100px;height:40px;background-image:url(t.gif)"></div>
<ul style="position:absolute;left:0px;top:300px;list-style-image:url(alpha.png)"><li>Marked item</ul>
<table style="position:absolute;left:0px;top:500px" border=0 cellspacing=0 cellpadding=0><tr><td
 style="width:100px;height:60px;background-image:url(t.gif)"><img src="alpha.png" width=40 height=40></td></tr></table>
<div style="position:absolute;left:0px;top:400px;width:400px"><img src="missing.png" alt="Lost picture"><img
 src="corrupt.png"> Text after the broken pictures</div>
</body></html>)html";

// Where the document's top left corner lies on the rendered page: the first pixel that is
// not white, which is the first picture's top left corner.
Point DocumentOrigin(const test::RenderedImage& page) {
  for (int y = 0; y < page.height; ++y) {
    for (int x = 0; x < page.width; ++x) {
      if (page.At(x, y) != Rgb(255, 255, 255)) return Point{x, y};
    }
  }
  return Point{0, 0};
}

// The rendered pixel at layout position (x, y) is near `expected`; pictures reach the file
// compressed with loss, so colours come back a little off.
::testing::AssertionResult Shows(const test::RenderedImage& page, int x, int y, ColorRef expected, int slack = 12) {
  const Point origin = DocumentOrigin(page);
  return test::ShowsColor(page, origin.x + x, origin.y + y, expected, slack);
}

class Pictures : public ::testing::Test {
 protected:
  void SetUp() override {
    FOLIUM_REQUIRE_TOOLS("pdfimages", "pdftoppm", "pdftotext");
    // A folder of each test's own: ctest runs the tests side by side.
    dir = fs::path(FOLIUM_TEST_TMP) / "pictures" / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::create_directories(dir);
    Write(dir / "t.gif", TransparentGif());
    Write(dir / "anim.gif", AnimatedGif());
    Write(dir / "alpha.png", AlphaPng());
    Write(dir / "palette.png", PalettePng());
    Write(dir / "b.bmp", PaletteBmp());
    Write(dir / "j.jpg", GreyJpeg());
    std::vector<uint8_t> corrupt = AlphaPng();
    corrupt.resize(40);  // the signature and a header cut short
    Write(dir / "corrupt.png", corrupt);
    fs::remove(dir / "missing.png");
    Write(dir / "pictures.html", std::string(kDocument));
    pdf = Convert("pictures.pdf", {});
  }

  // The document converted with the options into the named file.
  fs::path Convert(const std::string& name, std::vector<std::string> options) {
    const fs::path out = dir / name;
    fs::remove(out);
    // Pictures are looked for from the paper's top left corner: no margins.
    options.insert(options.begin(), {FOLIUM_COMMAND, "-q", "--margin", "0"});
    options.insert(options.end(), {(dir / "pictures.html").string(), out.string()});
    const test::ToolResult run = test::RunTool(options);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    return out;
  }

  fs::path dir;
  fs::path pdf;
};

TEST_F(Pictures, EachPictureIsInTheFileOnceAtItsOwnSize) {
  FOLIUM_RUN_OR_SKIP(list, "pdfimages", "-list", pdf.string());
  // Rows of "page num type width height color comp bpc enc interp object ...".
  std::istringstream rows(list.output);
  std::map<std::string, std::string> pictures;  // object -> size
  int drawings = 0;
  for (std::string line; std::getline(rows, line);) {
    std::istringstream fields(line);
    std::string page, num, type, width, height, color, comp, bpc, enc, interp, object;
    fields >> page >> num >> type >> width >> height >> color >> comp >> bpc >> enc >> interp >> object;
    if (type != "image") continue;
    pictures[object] = width + "x" + height;
    ++drawings;
  }
  std::multiset<std::string> sizes;
  for (const auto& [object, size] : pictures) sizes.insert(size);
  // Five 20 x 10 pictures, the JPEG and the broken-image sign (shown twice).
  EXPECT_EQ(sizes, (std::multiset<std::string>{"20x10", "20x10", "20x10", "20x10", "20x10", "16x16", "16x16"}))
      << list.output;
  // Six inline, the float, 5 x 4 background tiles, the marker, two broken pictures, and
  // a table cell's 5 x 6 background tiles with the picture in it.
  EXPECT_EQ(drawings, 6 + 1 + 20 + 1 + 2 + 30 + 1) << list.output;
}

// The rendered page shows each picture where the layout put it; see kDocument.
void ExpectPicturesInPlace(const test::RenderedImage& page) {
  ASSERT_GT(page.width, 0);
  ASSERT_TRUE(Shows(page, 0, 0, kRed)) << "the document starts with the first picture";
  // Inline, side by side from (0, 0): the left half of each picture, then its right half.
  EXPECT_TRUE(Shows(page, 10, 20, kRed));
  EXPECT_TRUE(Shows(page, 30, 20, kBoxGreen)) << "a transparent GIF shows the box, not black";
  EXPECT_TRUE(Shows(page, 50, 20, kBlue)) << "an animation prints its first frame";
  EXPECT_TRUE(Shows(page, 70, 20, kBoxGreen));
  EXPECT_TRUE(Shows(page, 90, 20, kDarkGreen));
  EXPECT_TRUE(Shows(page, 110, 20, kBoxGreen)) << "alpha 0 shows the box";
  EXPECT_TRUE(Shows(page, 130, 20, kMagenta));
  EXPECT_TRUE(Shows(page, 150, 20, kCyan));
  EXPECT_TRUE(Shows(page, 170, 20, kOrange));
  EXPECT_TRUE(Shows(page, 190, 20, kNavy));
  EXPECT_TRUE(Shows(page, 220, 20, kGrey, 8));
  EXPECT_TRUE(Shows(page, 250, 20, kBoxGreen)) << "nothing after the last picture";
  // The float: 3 pixels of space, then the picture, on the page's white.
  EXPECT_TRUE(Shows(page, 301, 120, kWhite));
  EXPECT_TRUE(Shows(page, 313, 120, kRed));
  EXPECT_TRUE(Shows(page, 333, 120, kWhite));
  // Background tiles at their own size over the box from (0, 200).
  for (int tileX : {0, 20, 80}) {
    for (int tileY : {200, 230}) {
      EXPECT_TRUE(Shows(page, tileX + 5, tileY + 5, kRed));
      EXPECT_TRUE(Shows(page, tileX + 15, tileY + 5, kWhite));
    }
  }
  EXPECT_TRUE(Shows(page, 105, 205, kWhite)) << "the tiles end with the box";
  // A table cell's tiles from (0, 500), and a picture in the cell whose transparent half
  // shows the cell's tiles.
  EXPECT_TRUE(Shows(page, 45, 505, kRed));
  EXPECT_TRUE(Shows(page, 55, 505, kWhite));
  EXPECT_TRUE(Shows(page, 85, 555, kRed));
  EXPECT_TRUE(Shows(page, 10, 520, kDarkGreen));
  EXPECT_TRUE(Shows(page, 25, 520, kRed)) << "the cell's picture through the transparent half";
  EXPECT_TRUE(Shows(page, 35, 520, kWhite));
}

TEST_F(Pictures, PicturesLandWhereTheLayoutPutThemWithTheBackgroundThroughTransparentParts) {
  for (const bool archival : {false, true}) {
    SCOPED_TRACE(archival ? "PDF/A-1" : "PDF 1.3");
    const fs::path file = archival ? Convert("archival.pdf", {"--pdfa"}) : pdf;
    // At 96 dots per inch a rendered pixel is a layout pixel.
    const fs::path prefix = dir / (archival ? "archival" : "page");
    FOLIUM_RUN_OR_SKIP(render, "pdftoppm", "-r", "96", "-f", "1", "-l", "1", "-singlefile", file.string(),
                       prefix.string());
    ExpectPicturesInPlace(test::ReadPpm(prefix.string() + ".ppm"));
  }
}

// A soft shadow: black, its alpha 100 of 255 on the left half and 200 on the right, over a
// coloured box. The page shows the box darkened by each pixel's coverage where the file
// may carry it; an archival file keeps a stencil (the left half out, the right half in).
// Pictures whose pixels are only shown or not leave the file at PDF 1.3.
TEST_F(Pictures, PartlyCoveredPixelsBlendWithWhatLiesBeneath) {
  FOLIUM_REQUIRE_TOOLS("qpdf");
  test_images::PngLayout png;
  png.width = kW;
  png.height = kH;
  png.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
  for (const uint8_t a : Halves(100, 200)) png.rows.insert(png.rows.end(), {0, 0, 0, a});
  Write(dir / "shadow.png", test_images::EncodePng(png));
  Write(dir / "shadow.html", std::string("<body marginwidth=0 marginheight=0><div style='position:absolute;left:0px;"
                                         "top:0px;width:100px;height:60px;background-color:#a0e6a0'><img "
                                         "src=shadow.png width=80 height=40></div>"));
  EXPECT_EQ(test::ReadFile(pdf).substr(0, 9), "%PDF-1.3\n");
  const auto green = [](int coverage) {
    const auto darker = [coverage](int c) { return static_cast<uint8_t>(c * (255 - coverage) / 255); };
    return Rgb(darker(0xa0), darker(0xe6), darker(0xa0));
  };
  for (const bool archival : {false, true}) {
    SCOPED_TRACE(archival ? "PDF/A-1" : "PDF");
    const fs::path out = dir / (archival ? "shadow-archival.pdf" : "shadow.pdf");
    // Pixels are looked for from the paper's top left corner: no margins.
    std::vector<std::string> args = {FOLIUM_COMMAND, "-q", "--margin", "0", (dir / "shadow.html").string(),
                                     out.string()};
    if (archival) args.insert(args.begin() + 1, "--pdfa");
    const test::ToolResult run = test::RunTool(args);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const test::ToolResult check = test::RunTool({"qpdf", "--check", out.string()});
    EXPECT_EQ(check.exitCode, 0) << check.output;
    EXPECT_EQ(check.output.find("WARNING"), std::string::npos) << check.output;
    const std::string file = test::ReadFile(out);
    EXPECT_EQ(file.substr(0, 9), "%PDF-1.4\n");
    EXPECT_EQ(file.find("/SMask") != std::string::npos, !archival);
    const fs::path prefix = dir / (archival ? "shadow-archival" : "shadow");
    FOLIUM_RUN_OR_SKIP(render, "pdftoppm", "-r", "96", "-f", "1", "-l", "1", "-singlefile", out.string(),
                       prefix.string());
    const test::RenderedImage page = test::ReadPpm(prefix.string() + ".ppm");
    ASSERT_GT(page.width, 0) << render.output;
    EXPECT_TRUE(Shows(page, 20, 20, archival ? green(0) : green(100)));
    EXPECT_TRUE(Shows(page, 60, 20, archival ? green(255) : green(200)));
    EXPECT_TRUE(Shows(page, 90, 20, green(0))) << "the box beside the picture";
  }
}

TEST_F(Pictures, MissingAndCorruptPicturesShowTheBrokenSignAndTheRestConverts) {
  FOLIUM_RUN_OR_SKIP(text, "pdftotext", pdf.string(), "-");
  for (const char* words : {"Beside the float", "Marked item", "Lost picture", "Text after the broken pictures"}) {
    EXPECT_NE(text.output.find(words), std::string::npos) << words << " in\n" << text.output;
  }
  const fs::path prefix = dir / "broken";
  FOLIUM_RUN_OR_SKIP(render, "pdftoppm", "-r", "96", "-f", "1", "-l", "1", "-singlefile", pdf.string(),
                     prefix.string());
  const test::RenderedImage page = test::ReadPpm(prefix.string() + ".ppm");
  ASSERT_GT(page.width, 0) << render.output;
  // Each sign sits 4 pixels inside its box; the first box starts at (0, 400).
  const Point origin = DocumentOrigin(page);
  const auto yellowIn = [&](int left, int top) {
    int yellow = 0;
    for (int y = top + 4; y < top + 20; ++y) {
      for (int x = left + 4; x < left + 20; ++x) {
        const ColorRef c = page.At(origin.x + x, origin.y + y);
        yellow += RedOf(c) > 200 && GreenOf(c) > 200 && BlueOf(c) < 100 ? 1 : 0;
      }
    }
    return yellow;
  };
  EXPECT_GT(yellowIn(0, 400), 40) << "the missing picture's sign";
  EXPECT_EQ(yellowIn(0, 300), 0) << "no sign where there is none";
}

}  // namespace
}  // namespace folium
