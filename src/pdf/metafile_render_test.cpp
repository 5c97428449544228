// End to end: a page recorded on the metafile canvas becomes a PDF that a checker accepts
// and that a rasteriser draws where the recording put things; and the command-line
// converter over whole files.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "pdf/metafile_test_support.h"
#include "pdf/pdf_test_tools.h"
#include "platform/canvas.h"
#include "platform/font.h"

namespace folium {
namespace {

namespace fs = std::filesystem;

// A scratch folder of the running test's own: ctest runs tests side by side.
fs::path TestDir() {
  // The suite and test names make the folder's name, so this works only while a test runs: outside
  // one, current_test_info() is null. Repeated calls in one test give the same folder.
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  const fs::path dir = test::TestTmp() / (std::string(info->test_suite_name()) + "." + info->name());
  fs::create_directories(dir);
  return dir;
}

// Exit status of a shell command, its output in `out` when given.
int RunCommand(const std::string& command, std::string* out = nullptr) {
  // One capture file serves all commands of a test and each run overwrites it, so output that is
  // wanted later must be taken through `out` at once.
  const fs::path capture = TestDir() / "command-output.txt";
  // Error output joins standard output, so a failing tool's message lands in the log that the
  // tests print or search.
  const int raw = std::system((command + " >" + capture.string() + " 2>&1").c_str());
  if (out) {
    std::ifstream in(capture);
    std::stringstream s;
    s << in.rdbuf();
    *out = s.str();
  }
  // A shell ended by a signal has no exit status; -1 matches none of the statuses the tests
  // expect.
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// Pixels of a page image, three bytes each, rows from the top without padding. Coordinates are not
// checked against the size, so a test asserts the least width and height before it samples.
struct Raster {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;
  ColorRef At(int x, int y) const {
    // In an image 794 wide, pixel (150, 100) starts at byte (100 * 794 + 150) * 3 = 238650.
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
    return Rgb(rgb[i], rgb[i + 1], rgb[i + 2]);
  }
  // The sum runs to 765, and saturated colours can fall below 300 too: kRed gives 260 and kBlue
  // 290. Counts of dark pixels therefore mean ink of text or lines only where no filled shape
  // reaches.
  bool Dark(int x, int y) const {
    const ColorRef c = At(x, y);
    return RedOf(c) + GreenOf(c) + BlueOf(c) < 300;
  }
};

// A binary PPM as the rasteriser writes it.
bool ReadPpm(const fs::path& path, Raster& r) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int maxValue = 0;
  in >> magic >> r.width >> r.height >> maxValue;
  // A file that could not be opened leaves `magic` empty and is refused here, before any size is
  // used.
  if (magic != "P6" || maxValue != 255 || r.width <= 0 || r.height <= 0) return false;
  // Exactly one whitespace byte parts the header from the pixels. Skipping whitespace with >>
  // instead would also swallow first pixels whose bytes happen to look like blanks.
  in.get();
  r.rgb.resize(static_cast<size_t>(r.width) * static_cast<size_t>(r.height) * 3);
  in.read(reinterpret_cast<char*>(r.rgb.data()), static_cast<std::streamsize>(r.rgb.size()));
  return static_cast<size_t>(in.gcount()) == r.rgb.size();
}

// Compares channel by channel, so a large difference in one channel is not evened out by the
// others; the tolerance leaves room for JPEG loss and blended edges.
bool Near(ColorRef a, ColorRef b, int tolerance = 30) {
  return std::abs(RedOf(a) - RedOf(b)) <= tolerance && std::abs(GreenOf(a) - GreenOf(b)) <= tolerance &&
         std::abs(BlueOf(a) - BlueOf(b)) <= tolerance;
}

std::string Hex(ColorRef c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "#%02X%02X%02X", RedOf(c), GreenOf(c), BlueOf(c));
  return buf;
}

// A negative height is that of the characters, without the cell's internal leading: -24 at 96
// pixels per inch is an 18-point font.
std::shared_ptr<const Font> MakeFont(std::u16string_view face, int32_t height, bool bold = false,
                                     bool underline = false) {
  LogFont lf;
  lf.height = height;
  lf.weight = bold ? kFwBold : kFwNormal;
  lf.underline = underline ? 1 : 0;
  lf.SetFaceName(face);
  return FontSystem::Instance().CreateFont(lf);
}

// Any two of these colours differ by well over Near()'s tolerance of 30 in some channel; the
// closest pair, blue and teal, is 70 apart in green. A new colour must keep that distance, or a
// swapped shape would pass.
constexpr ColorRef kRed = Rgb(200, 30, 30);
constexpr ColorRef kBlue = Rgb(30, 60, 200);
constexpr ColorRef kGreen = Rgb(30, 160, 60);
constexpr ColorRef kYellow = Rgb(250, 220, 0);
constexpr ColorRef kPurple = Rgb(120, 0, 160);
constexpr ColorRef kOrange = Rgb(250, 120, 0);
constexpr ColorRef kTeal = Rgb(0, 130, 140);
constexpr ColorRef kWhite = Rgb(255, 255, 255);

// Where the test page put its text, for the checks.
struct TextSpots {
  // Widths as the recording canvas measured them, in metafile pixels; the raster checks use them
  // unchanged because both grids have 96 pixels per inch.
  int32_t sansWidth = 0;
  int32_t serifWidth = 0;
  int32_t underlinedWidth = 0;
};

// A4 at 96 pixels per inch: one metafile pixel is one raster pixel at 96 dpi.
Metafile RecordTestPage(TextSpots& spots) {
  // 210 by 297 mm at 96 pixels per inch is 793.7 by 1122.5, rounded up.
  Metafile m(794, 1123);
  MetafileCanvas c(m);
  // A filled rectangle without outline, an outlined ellipse, a triangle.
  c.SetPen(Pen{0, 1, PenStyle::Null});
  c.SetBrush(Brush{kRed});
  c.Rectangle(50, 50, 250, 150);
  c.SetPen(Pen{0, 3, PenStyle::Solid});
  c.SetBrush(Brush{kBlue});
  c.Ellipse({300, 50, 500, 150});
  c.SetPen(Pen{0, 1, PenStyle::Null});
  c.SetBrush(Brush{kGreen});
  const Point triangle[] = {{550, 150}, {650, 50}, {750, 150}};
  c.Polygon(triangle);
  // A solid and a dashed line.
  c.SetPen(Pen{0, 2, PenStyle::Solid});
  c.MoveTo(50, 200);
  c.LineTo(750, 200);
  // The replay draws this style as 4 points on and 4 off, about 5.3 pixels each; the ink counts of
  // the test rest on that.
  c.SetPen(Pen{0, 1, PenStyle::Dash});
  c.MoveTo(50, 230);
  c.LineTo(750, 230);

  // Text in two fonts, a clipped text and an underlined one.
  c.SetTextAlign(kTaBaseline);
  c.SetBkMode(kTransparent);
  c.SetTextColor(0);
  c.SetFont(MakeFont(u"Arial", -24));
  c.TextOut(50, 300, u"Folium sans");
  // Measured while the font of the text is still selected; after the next SetFont() the width
  // would be that of another font.
  spots.sansWidth = c.TextWidth(u"Folium sans");
  c.SetFont(MakeFont(u"Times New Roman", -32, true));
  c.TextOut(50, 350, u"Serif Bold");
  spots.serifWidth = c.TextWidth(u"Serif Bold");
  c.SetFont(MakeFont(u"Arial", -24));
  // The box is 100 pixels wide and the text much longer, so ink to the right of x = 150 would show
  // that the clip was lost.
  const Rect clip{50, 395, 150, 430};
  c.ExtTextOut(50, 420, kEtoClipped, &clip, u"CLIPPED CLIPPED CLIPPED CLIPPED");
  c.SetFont(MakeFont(u"Arial", -24, false, true));
  c.TextOut(300, 420, u"Underlined");
  spots.underlinedWidth = c.TextWidth(u"Underlined");

  // Two bitmaps: a 4 x 4 checkerboard stretched to 80 x 80, and an 8 x 8 monochrome
  // bitmap, left half one colour, right half the other, through a block transfer.
  Dib checker(4, 4, 24);
  for (int32_t y = 0; y < 4; ++y) {
    for (int32_t x = 0; x < 4; ++x) {
      const ColorRef col = (x + y) % 2 ? kPurple : kYellow;
      uint8_t* p = checker.Row(y) + 3 * x;
      // A 24-bit pixel is stored blue first, then green and red.
      p[0] = BlueOf(col);
      p[1] = GreenOf(col);
      p[2] = RedOf(col);
    }
  }
  // Each cell becomes 20 by 20 pixels. With an even number of cells a side, mirroring the picture
  // either way swaps the two colours, so the spot checks also catch a bitmap drawn upside down.
  c.StretchDIBits(50, 500, 80, 80, 0, 0, 4, 4, checker);
  Dib mono(8, 8, 1);
  mono.palette()[0] = {BlueOf(kOrange), GreenOf(kOrange), RedOf(kOrange), 0};
  mono.palette()[1] = {BlueOf(kTeal), GreenOf(kTeal), RedOf(kTeal), 0};
  // The highest bit is the leftmost pixel: four 0 bits pick palette entry 0 (orange), four 1 bits
  // entry 1 (teal). Stretched tenfold from x = 200, the colours meet at x = 240.
  for (int32_t y = 0; y < 8; ++y) mono.Row(y)[0] = 0x0F;
  c.StretchBlt(200, 500, 80, 80, mono, 0, 0, 8, 8, kSrcCopy);
  // Finished before the return, because the canvas is destroyed only after `m` has been handed to
  // the caller.
  c.Finish();
  return m;
}

class RenderedPage : public ::testing::Test {
 protected:
  void SetUp() override { FOLIUM_REQUIRE_TOOLS("qpdf", "pdftoppm", "pdftotext"); }
};

// Records, replays and saves the page, then looks at the file in three ways: its structure with
// qpdf, its text with pdftotext and its pixels with pdftoppm. Steps whose result the later ones
// read are asserted; the rest only expected, so that one run reports as many failures as it can.
TEST_F(RenderedPage, RecordedPageIsAValidPdfDrawnWhereTheRecordingPutThings) {
  TextSpots spots;
  const Metafile m = RecordTestPage(spots);
  PdfDocument doc(false, 1252);
  doc.AddPage();
  const EnumerateResult replay = doc.Canvas().DrawMetafile(m, 1, 0, 0);
  // A replay that stopped halfway still leaves a page that can be saved, so the status is checked
  // before anything is read from the file.
  ASSERT_EQ(replay.status, EnumerateStatus::Completed) << replay.error;
  const fs::path pdf = TestDir() / "rendered-page.pdf";
  ASSERT_TRUE(doc.WriteToFile(pdf.string()));

  std::string out;
  // qpdf exits with 3 for mere warnings, so 0 asks for a file without those as well.
  EXPECT_EQ(RunCommand("qpdf --check " + pdf.string(), &out), 0) << out;

  ASSERT_EQ(RunCommand("pdftotext -layout " + pdf.string() + " -", &out), 0) << out;
  for (const char* word : {"Folium sans", "Serif Bold", "Underlined", "CLIPPED"}) {
    EXPECT_NE(out.find(word), std::string::npos) << word << " in:\n" << out;
  }

  const fs::path prefix = TestDir() / "rendered-page";
  // With -singlefile the image is named after the prefix alone, without a page number, which is
  // the name read below.
  ASSERT_EQ(RunCommand("pdftoppm -r 96 -singlefile " + pdf.string() + " " + prefix.string(), &out), 0) << out;
  Raster r;
  ASSERT_TRUE(ReadPpm(prefix.string() + ".ppm", r));
  // The bounds let the rasteriser round the page size either way.
  ASSERT_GE(r.width, 793);
  ASSERT_GE(r.height, 1122);

  struct Spot {
    const char* what;
    int x;
    int y;
    ColorRef color;
  };
  // Spots inside a shape are paired with spots just outside it. (306, 56) lies in the ellipse's
  // bounding box but beyond its curve: (94 / 100)² + (44 / 50)² is about 1.66, more than 1. At y =
  // 65 the triangle's left edge is at x = 635, far right of 565.
  const Spot spots_[] = {
      {"rectangle", 150, 100, kRed},
      {"left of the rectangle", 44, 100, kWhite},
      {"ellipse inside", 400, 100, kBlue},
      {"corner outside the ellipse", 306, 56, kWhite},
      {"triangle", 650, 130, kGreen},
      {"beside the triangle", 565, 65, kWhite},
      {"solid line", 400, 200, 0},
      {"below the line", 400, 206, kWhite},
      {"checker top left", 60, 510, kYellow},
      {"checker next", 80, 510, kPurple},
      {"checker second row", 60, 530, kPurple},
      {"checker bottom right", 120, 570, kYellow},
      {"monochrome left half", 220, 540, kOrange},
      {"monochrome right half", 260, 540, kTeal},
      {"right of the bitmaps", 300, 540, kWhite},
  };
  for (const Spot& s : spots_) {
    EXPECT_TRUE(Near(r.At(s.x, s.y), s.color)) << s.what << " at " << s.x << "," << s.y << ": " << Hex(r.At(s.x, s.y))
                                               << " instead of " << Hex(s.color);
  }
  // The leftmost point of the ellipse, where the 3-pixel outline is centred.
  EXPECT_TRUE(r.Dark(300, 100)) << "ellipse outline";

  // The dashed line is about half ink, in runs; the solid one all ink.
  // (A hairline may land on the pixel row above or below its centre.)
  const auto dashInk = [&](int x) { return r.Dark(x, 229) || r.Dark(x, 230) || r.Dark(x, 231); };
  // At about 10.7 pixels a period, 680 columns hold some 64 dashes: about 340 inked columns and
  // 127 changes. Ink alone would also accept one unbroken line of half the length; counting the
  // changes rules that out.
  int inked = 0;
  int changes = 0;
  for (int x = 60; x < 740; ++x) {
    inked += dashInk(x);
    changes += dashInk(x) != dashInk(x + 1);
  }
  EXPECT_GT(inked, 680 * 3 / 10);
  EXPECT_LT(inked, 680 * 7 / 10);
  EXPECT_GT(changes, 60);
  for (int x = 52; x < 748; ++x) ASSERT_TRUE(r.Dark(x, 200)) << "solid line at " << x;

  // Counts dark pixels in a box whose right and bottom edges are excluded; the box must lie within
  // the raster.
  const auto inkIn = [&](int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) n += r.Dark(x, y);
    }
    return n;
  };
  // Text sits on its baseline within its measured width.
  EXPECT_GT(inkIn(50, 282, 50 + spots.sansWidth, 301), 100);
  // From 3 pixels past the measured width to the page edge the band must be blank, so text set
  // wider than it was measured fails here.
  EXPECT_EQ(inkIn(50 + spots.sansWidth + 3, 270, 794, 310), 0);
  EXPECT_GT(inkIn(50, 326, 50 + spots.serifWidth, 351), 100);
  EXPECT_EQ(inkIn(50 + spots.serifWidth + 3, 320, 794, 360), 0);
  // The clipped text shows inside its frame only.
  EXPECT_GT(inkIn(50, 400, 150, 421), 100);
  // The gap between the clip's right edge at 150 and the underlined word, which starts at 300.
  EXPECT_EQ(inkIn(151, 390, 290, 440), 0);
  // The underline runs under the whole word, 3 pixels below the baseline.
  for (int x = 302; x < 300 + spots.underlinedWidth - 2; ++x) {
    // Looks at one column at a time over four rows around y = 423, an eighth of the 24-pixel size
    // below the baseline at 420. A break of a single pixel column fails.
    ASSERT_GT(inkIn(x, 422, x + 1, 426), 0) << "underline at " << x;
  }
}

// Lines of text down a page, cut at `cut` pixels when it is not 0: what the pager does to
// a drawing longer than a page.
Metafile RecordLines(int32_t cut) {
  Metafile m(794, 1123);
  MetafileCanvas c(m);
  c.SetTextAlign(kTaBaseline);
  c.SetBkMode(kTransparent);
  c.SetFont(MakeFont(u"Arial", -24));
  // The clip is set between SaveDC() and RestoreDC() so that it ends with the drawing.
  if (cut != 0) {
    c.SaveDC();
    c.IntersectClipRect({0, 0, 794, cut});
  }
  const char16_t* lines[] = {u"First visible line", u"Second visible line", u"Hidden below the cut",
                             u"Also hidden"};
  // Baselines fall at 100, 250, 400 and 550, so a cut at 330 runs between the second and the third
  // line and touches no letter.
  for (int i = 0; i < 4; ++i) c.TextOut(50, 100 + 150 * i, lines[i]);
  c.SetBrush(Brush{kBlue});
  c.Rectangle(500, 250, 700, 500);  // straddles the cut
  if (cut != 0) c.RestoreDC();
  c.Finish();
  return m;
}

// Renders the same drawing with and without the cut and compares the two. A PDF clip by itself
// only hides text, which readers could still find and copy; the replay has to leave such runs out
// of the page altogether.
TEST_F(RenderedPage, TextBelowTheClipIsNeitherDrawnNorFound) {
  struct Rendered {
    std::string text;
    test::RenderedImage image;
  };
  // Uses EXPECT throughout, since ASSERT returns without a value and cannot stand in a function
  // that has a result.
  const auto render = [](const Metafile& m, const std::string& name) {
    PdfDocument doc(false, 1252);
    doc.AddPage();
    EXPECT_EQ(doc.Canvas().DrawMetafile(m, 1, 0, 0).status, EnumerateStatus::Completed);
    const fs::path pdf = TestDir() / (name + ".pdf");
    EXPECT_TRUE(doc.WriteToFile(pdf.string()));
    Rendered r;
    EXPECT_EQ(RunCommand("qpdf --check " + pdf.string(), &r.text), 0) << r.text;
    // Replaces the qpdf log in `text`, so what the caller gets is the page's text alone.
    EXPECT_EQ(RunCommand("pdftotext -layout " + pdf.string() + " -", &r.text), 0) << r.text;
    const fs::path prefix = TestDir() / name;
    std::string log;
    EXPECT_EQ(RunCommand("pdftoppm -r 96 -singlefile " + pdf.string() + " " + prefix.string(), &log), 0) << log;
    r.image = test::ReadPpm(prefix.string() + ".ppm");
    return r;
  };
  const Rendered whole = render(RecordLines(0), "whole");
  const Rendered cut = render(RecordLines(330), "cut");
  // Equal widths and enough rows keep the pixel loop below inside both images.
  ASSERT_GE(cut.image.height, 1122);
  ASSERT_EQ(cut.image.width, whole.image.width);

  for (const char* line : {"First visible line", "Second visible line"}) {
    EXPECT_NE(cut.text.find(line), std::string::npos) << line << " in:\n" << cut.text;
  }
  for (const char* line : {"Hidden below the cut", "Also hidden"}) {
    // Finding the line in the uncut page shows that its absence from the other comes from the cut
    // and not from a failed extraction.
    EXPECT_NE(whole.text.find(line), std::string::npos) << line << " in:\n" << whole.text;
    EXPECT_EQ(cut.text.find(line), std::string::npos) << line << " in:\n" << cut.text;
  }
  // Above the cut the page is the same as without it; below, nothing is drawn.
  for (int y = 0; y < 329; ++y) {
    // The comparison stops a row short of the cut and the blank check starts a row past it, as the
    // row at the edge itself may be blended.
    for (int x = 0; x < cut.image.width; ++x) {
      ASSERT_EQ(cut.image.At(x, y), whole.image.At(x, y)) << "at " << x << "," << y;
    }
  }
  // Shows that there is ink below the cut to lose; without it the zero on the next line would
  // prove nothing.
  EXPECT_GT(whole.image.Dark(0, 331, cut.image.width, 1123), 500);
  EXPECT_EQ(cut.image.Dark(0, 331, cut.image.width, 1123), 0);
}

// A 500-point letter: above the page canvas's font size limit, drawn at its size.
TEST_F(RenderedPage, TextLargerThanTheFontLimitIsDrawnAtItsSize) {
  Metafile m(794, 1123);
  {
    // The canvas has a block of its own, so its life ends before `m` is replayed.
    MetafileCanvas c(m);
    c.SetTextAlign(kTaBaseline);
    c.SetBkMode(kTransparent);
    // 667 pixels are 500.25 points. With a limit of 300 the replay rounds 500.25 / 300 up to 2,
    // sets the font at about 250 points and doubles it through the text matrix.
    c.SetFont(MakeFont(u"Arial", -667));
    c.TextOut(50, 800, u"H");
  }
  PdfDocument doc(false, 1252);
  doc.AddPage();
  ASSERT_EQ(doc.Canvas().DrawMetafile(m, 1, 0, 0).status, EnumerateStatus::Completed);
  const fs::path pdf = TestDir() / "large.pdf";
  ASSERT_TRUE(doc.WriteToFile(pdf.string()));
  std::string log;
  ASSERT_EQ(RunCommand("pdftotext " + pdf.string() + " -", &log), 0) << log;
  EXPECT_NE(log.find('H'), std::string::npos) << log;
  const fs::path prefix = TestDir() / "large";
  ASSERT_EQ(RunCommand("pdftoppm -r 72 -singlefile " + pdf.string() + " " + prefix.string(), &log), 0) << log;
  const test::RenderedImage image = test::ReadPpm(prefix.string() + ".ppm");
  ASSERT_GT(image.height, 0);
  // At 72 dots per inch a point is a pixel: the capital stands about 0.72 em tall, 360.
  int top = image.height, bottom = -1;
  // Finds the first and last rows with ink. On a blank page `bottom` stays -1 and `top` the image
  // height, so the checks below fail rather than pass by chance.
  for (int y = 0; y < image.height; ++y) {
    if (image.Dark(0, y, image.width, y + 1) > 0) {
      top = std::min(top, y);
      bottom = y;
    }
  }
  // The margin admits capitals of about 0.69 to 0.75 em, which leaves room for a substitute font.
  EXPECT_NEAR(bottom - top, 360, 15);
  EXPECT_NEAR(bottom, 600, 3);  // on its baseline, 800 pixels = 600 points down
}

// --- fuzz seeds ------------------------------------------------------------------------------

// The seed metafiles of the replay's fuzz target, each checked to replay whole, written to
// the scratch folder as metafile_render_fuzz/<name> (from where they were copied to
// tests/fuzz/metafile_render_fuzz/).
TEST(MetafileRenderSeeds, ReplayWhole) {
  struct Seed {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  std::vector<Seed> seeds;
  {
    test::EmfBuilder b;
    // Handles start at 1: the replay refuses 0 as outside the object table.
    b.CreateBrush(1, kBsSolid, 0xFFFFFF).Select(1).PatBlt(0, 0, 794, 1123);
    b.CreatePen(2, kPsSolid, 1, 0x000000).Select(2).MoveTo(10, 10).LineTo(100, 10);
    seeds.push_back({"worked-example.emf", b.Bytes()});
  }
  {
    TextSpots spots;
    seeds.push_back({"recorded-page.emf", RecordTestPage(spots).bytes()});
  }
  {
    test::EmfBuilder b;
    b.PointRecord(kEmrSetWindowExtEx, 200, 200).PointRecord(kEmrSetViewportExtEx, 100, 100);
    b.PointRecord(kEmrSetWindowOrgEx, 10, 10).PointRecord(kEmrSetViewportOrgEx, 20, 0);
    // Window and viewport halve lengths while this transform doubles them. Logical x = 40 becomes
    // 2 * 40 + 10 = 90, then (90 - 10) / 2 + 20 = 60, and x = 0 lands on 20, so the ellipse keeps
    // its width of 40.
    b.SaveDc().WorldTransform({2, 0, 0, 2, 10, 20});
    b.CreatePen(1, kPsDashDot, 2, Rgb(0, 0, 255)).Select(1).CreateBrush(2, kBsSolid, Rgb(9, 99, 199)).Select(2);
    b.Box(kEmrEllipse, {0, 0, 40, 20});
    const Point pts[] = {{0, 0}, {30, 5}, {10, 40}};
    // One record with 16-bit points and one with 32-bit points, so that both ways of reading them
    // are in the seed.
    b.Poly(kEmrPolygon16, pts).Poly(kEmrPolyline, pts);
    b.RestoreDc().SelectStock(kNullBrush).Box(kEmrRectangle, {5, 5, 50, 50});
    const uint8_t dest[] = {1, 'h', 'e', 'r', 'e'};
    const uint8_t outline[] = {0, 1, 'T', 'i', 't', 'l', 'e'};
    uint8_t link[] = {2, 10, 0, 0, 0, 20, 0, 0, 0, 90, 0, 0, 0, 40, 0, 0, 0, 'h', 'e', 'r', 'e'};
    // The move comes first because outline entries and destinations take their height on the page
    // from the current position.
    b.MoveTo(0, 300).Comment(dest).Comment(outline).Comment(link);
    seeds.push_back({"mapping-and-comments.emf", b.Bytes()});
  }
  {
    test::EmfBuilder b;
    LogFont lf;
    lf.height = -20;
    lf.underline = 1;
    lf.strikeOut = 1;
    lf.SetFaceName(u"Arial");
    LogFont rotated = lf;
    // In tenths of a degree, so the text runs at 45 degrees. The replay falls back on the
    // escapement because the orientation is left at 0.
    rotated.escapement = 450;
    // One advance for each of the five characters, 46 in all. The replay aligns the text by this
    // sum, and may widen its two spaces if the sum exceeds the width it measures.
    const int32_t dx[] = {12, 5, 12, 5, 12};
    b.CreateFont(1, lf).Select(1).TextAlign(kTaCenter | kTaBottom).TextColor(Rgb(200, 0, 0));
    b.U32Record(kEmrSetBkColor, Rgb(255, 255, 0));
    b.Text(100, 100, u"a b c", dx, kEtoOpaque | kEtoClipped, {50, 80, 150, 110});
    b.CreateFont(2, rotated).Select(2).TextAlign(kTaRight).Text(200, 200, u"\u03b1\u03b2 x");
    // With this flag the two values are glyph numbers, not characters. No glyph text comment comes
    // before them, so the replay writes the glyphs without a text to extract.
    b.Text(10, 300, std::u16string(u"\x0024\x0025"), {}, kEtoGlyphIndex);
    seeds.push_back({"text-options.emf", b.Bytes()});
  }
  const fs::path dir = test::TestTmp() / "metafile_render_fuzz";
  fs::create_directories(dir);
  for (const Seed& seed : seeds) {
    // Keeps the seeds small, since a fuzzer replays and mutates them over and over.
    EXPECT_LT(seed.bytes.size(), 16384u) << seed.name;
    const std::optional<Metafile> m = Metafile::FromBytes(seed.bytes);
    ASSERT_TRUE(m) << seed.name;
    test::ReplayPage p;
    const EnumerateResult r = p.Draw(*m);
    // Stricter than the fuzz target, which accepts any outcome: a seed that stops early would
    // leave its later records unexercised.
    EXPECT_EQ(r.status, EnumerateStatus::Completed) << seed.name << ": " << r.error;
    std::ofstream f(dir / seed.name, std::ios::binary);
    f.write(reinterpret_cast<const char*>(seed.bytes.data()), static_cast<std::streamsize>(seed.bytes.size()));
  }
}

// --- the command-line converter ----------------------------------------------------------

fs::path Converter() { return fs::path(FOLIUM_TEST_TMP) / ".." / ".." / "cli" / "folium-emf2pdf"; }

class Emf2Pdf : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skipping in SetUp() keeps the test body from running, so a build without the converter does
    // not fail.
    if (!fs::exists(Converter())) GTEST_SKIP() << "folium-emf2pdf is not built";
    dir_ = TestDir() / "files";
    // Clears what an earlier run left behind; an old out.pdf would fail the test that expects no
    // output file.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  std::string Exe() const { return Converter().string(); }
  fs::path dir_;
};

TEST_F(Emf2Pdf, ConvertsSeveralMetafilesIntoOnePagePerFile) {
  TextSpots spots;
  const Metafile page = RecordTestPage(spots);
  ASSERT_TRUE(page.SaveToFile((dir_ / "page.emf").string()));
  const fs::path other = fs::path(FOLIUM_SOURCE_DIR) / "tests" / "fixtures" / "emf" / "other-program.emf";
  const fs::path out = dir_ / "out.pdf";
  std::string log;
  // The options differ from what the checks could meet by accident: the page box shows the paper
  // and its orientation, the image filter shows that JPEG was used.
  ASSERT_EQ(RunCommand(Exe() + " --paper A5 --landscape --jpeg-quality 80 -o " + out.string() + " " +
                    (dir_ / "page.emf").string() + " " + other.string(),
                &log),
            0)
      << log;
  ASSERT_TRUE(fs::exists(out));
  std::ifstream in(out, std::ios::binary);
  const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A5 on its side, 210 by 148 mm, in whole points.
  EXPECT_NE(file.find("/MediaBox [0 0 595 419 ]"), std::string::npos);
  EXPECT_NE(file.find("/DCTDecode"), std::string::npos);

  // Asked for only here, after the checks that need no outside tool.
  FOLIUM_REQUIRE_TOOLS("qpdf");
  ASSERT_EQ(RunCommand("qpdf --show-npages " + out.string(), &log), 0) << log;
  EXPECT_EQ(log, "2\n");
  EXPECT_EQ(RunCommand("qpdf --check " + out.string(), &log), 0) << log;
}

TEST_F(Emf2Pdf, RefusesBadInputAndWritesNothing) {
  TextSpots spots;
  const Metafile page = RecordTestPage(spots);
  const fs::path good = dir_ / "good.emf";
  ASSERT_TRUE(page.SaveToFile(good.string()));
  // Cut short: the header promises more bytes than there are.
  std::vector<uint8_t> bytes = page.bytes();
  bytes.resize(bytes.size() / 2);
  {
    std::ofstream f(dir_ / "truncated.emf", std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  // A record whose size overruns the file.
  bytes = page.bytes();
  // The first record after the header starts with its type, and its size follows 4 bytes in. The
  // new size is still a multiple of 4, as record sizes must be, so it is wrong only in its length.
  EmfWriter(bytes).PatchU32(kEmrHeaderSize + 4, 0x7FFFFFF0);
  {
    std::ofstream f(dir_ / "overrun.emf", std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  {
    std::ofstream f(dir_ / "text.emf");
    f << "not a metafile";
  }
  struct Case {
    const char* name;
    std::string args;
    int status;
    const char* message;
  };
  const std::string out = (dir_ / "out.pdf").string();
  // Status 1 stands for an input that cannot be converted, 2 for a command line that makes no
  // sense. Two cases name a good metafile before the bad one: even after a first page that
  // converts, nothing may be written.
  const Case cases[] = {
      {"missing file", "-o " + out + " " + good.string() + " " + (dir_ / "missing.emf").string(), 1, "missing.emf"},
      {"not a metafile", "-o " + out + " " + (dir_ / "text.emf").string(), 1, "not an enhanced metafile"},
      {"truncated", "-o " + out + " " + (dir_ / "truncated.emf").string(), 1, "truncated"},
      {"record overrunning the file", "-o " + out + " " + good.string() + " " + (dir_ / "overrun.emf").string(), 1,
       "damaged metafile"},
      {"no output", good.string(), 2, "no output file"},
      {"no input", "-o " + out, 2, "no metafile"},
      {"unknown paper", "--paper B6 -o " + out + " " + good.string(), 2, "Letter, Legal or Tabloid"},
      {"quality out of range", "--jpeg-quality 101 -o " + out + " " + good.string(), 2, "0 to 100"},
      {"unknown option", "--fast -o " + out + " " + good.string(), 2, "not expected: --fast"},
  };
  for (const Case& c : cases) {
    std::string log;
    EXPECT_EQ(RunCommand(Exe() + " " + c.args, &log), c.status) << c.name << ": " << log;
    EXPECT_NE(log.find(c.message), std::string::npos) << c.name << ": " << log;
    // All cases share one output name, so a file left by one would also fail those after it; the
    // first failure listed is the one to look at.
    EXPECT_FALSE(fs::exists(out)) << c.name;
  }
  std::string help;
  EXPECT_EQ(RunCommand(Exe() + " --help", &help), 0);
  EXPECT_NE(help.find("usage: folium-emf2pdf"), std::string::npos);
}

}  // namespace
}  // namespace folium
