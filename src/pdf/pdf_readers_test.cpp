// Files written by the engine, read back by independent PDF readers. Each test is skipped
// when its reader is not installed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "pdf/pdf_canvas.h"
#include "pdf/pdf_document.h"
#include "pdf/pdf_font.h"
#include "pdf/pdf_outline.h"
#include "pdf/pdf_test_support.h"
#include "pdf/pdf_test_tools.h"

namespace folium {
namespace {

namespace fs = std::filesystem;


std::string RemoveSpaces(const std::string& s) {
  std::string out;
  for (const char c : s) {
    // The cast keeps isspace defined for bytes above 0x7F, which a signed char would hand over as
    // negative numbers.
    if (!isspace(static_cast<unsigned char>(c))) out.push_back(c);
  }
  return out;
}

// The value of a "Name:   value" line of a report.
std::string Field(const std::string& report, const std::string& name) {
  const size_t at = report.find("\n" + name + ":");
  // The name must open a line. The search with a leading newline covers the later lines, and at +
  // 1 steps over that newline; the rfind limited to position 0 tests the first line, which has no
  // newline before it.
  const size_t start = at == std::string::npos ? (report.rfind(name + ":", 0) == 0 ? 0 : std::string::npos) : at + 1;
  if (start == std::string::npos) return "<missing>";
  size_t v = start + name.size() + 1;
  while (v < report.size() && report[v] == ' ') ++v;
  // On a last line without a newline, find gives npos; npos - v is still more than what is left,
  // so substr stops at the end of the report.
  return report.substr(v, report.find('\n', v) - v);
}

// A two-page document with shapes, text, an outline, a link to a later destination and
// compressed content.
class PdfReaders : public ::testing::Test {
 protected:
  // Both files are written once for the whole suite and only read by the tests. Each MakeSample
  // result is saved before the next call, because that call destroys the document.
  static void SetUpTestSuite() {
    dir_ = test::TestTmp() / "readers";
    fs::create_directories(dir_);
    file_ = (dir_ / "sample.pdf").string();
    pdfA_ = (dir_ / "sample-a1.pdf").string();
    ASSERT_TRUE(MakeSample(false).WriteToFile(file_));
    ASSERT_TRUE(MakeSample(true).WriteToFile(pdfA_));
  }

  // The document lives in a static pointer, so the returned reference lasts until the next call
  // replaces it.
  static PdfDocument& MakeSample(bool pdfA1) {
    static std::unique_ptr<PdfDocument> doc;
    doc = std::make_unique<PdfDocument>(true, 1252, pdfA1);
    doc->Info().SetTitle("Folium sample");
    doc->Info().SetAuthor("Dravenna");
    PdfCanvas& c = doc->Canvas();
    doc->AddPage();
    doc->AddOutlineEntry("Shapes", 1, 800);
    c.FillColor(Rgb(255, 0, 0));
    c.Rectangle(100, 600, 100, 100);
    c.Fill();
    c.FillColor(Rgb(0, 0, 255));
    c.Ellipse(300, 600, 100, 100);
    c.Fill();
    c.FillColor(Rgb(0, 160, 0));
    c.StrokeColor(Rgb(0, 0, 0));
    c.StrokeWidth(2);
    // The render probes find this shape at x 100 to 200 and y 400 to 500, so the third and fourth
    // arguments are the far corner, not a size as in Rectangle.
    c.RoundRect(100, 400, 200, 500, 40, 40);
    c.FillAndStroke();
    c.StrokeWidth(4);
    // An empty dash array means a solid line, so the probe at x 275 cannot land in a gap. At width
    // 4 the line covers y 298 to 302, which leaves the probe at y 305 white.
    c.DashPattern({}, 0);
    c.MoveTo(50, 300);
    c.LineTo(500, 300);
    c.Stroke();
    c.FillColor(Rgb(0, 0, 0));
    c.BeginText();
    c.SetFont(doc->StandardFont("Helvetica"), 24);
    c.TextMove(100, 200);
    c.WriteText(u"Hello Folium (caf\u00e9)");
    c.EndText();
    doc->AddOutlineEntry("Details", 2, 200);
    // The link names a destination that is added only after the next AddPage, so the engine has to
    // resolve a forward reference.
    doc->AddLink({100, 190, 300, 230}, "second");
    // The slivers stay within about x 20 to 25 and y 20 to 60, away from the points and the text
    // band that the render tests look at.
    for (int i = 0; i < 40; ++i) c.Rectangle(20, 20 + i, 5, 0.5f);  // enough to compress
    c.Stroke();
    doc->AddPage();
    doc->AddNamedDestination("second", 700);
    doc->AddOutlineEntry("Second page", 1, 700);
    c.BeginText();
    c.SetFont(doc->StandardFont("Times-Bold"), 18);
    c.TextMove(72, 700);
    c.WriteText(u"Second page");
    c.EndText();
    return *doc;
  }

  static inline fs::path dir_;
  static inline std::string file_;
  static inline std::string pdfA_;
};

TEST_F(PdfReaders, QpdfFindsNoProblem) {
  for (const std::string& f : {file_, pdfA_}) {
    // When qpdf is missing, the macro returns from the whole test, not just from this pass of the
    // loop.
    FOLIUM_RUN_OR_SKIP(r, "qpdf", "--check", f);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("No syntax or stream encoding errors found"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("WARNING"), std::string::npos) << r.output;
  }
}

TEST_F(PdfReaders, PopplerReadsInfoAndText) {
  FOLIUM_RUN_OR_SKIP(info, "pdfinfo", file_);
  EXPECT_EQ(info.exitCode, 0) << info.output;
  // The sample sets no producer, paper size or version itself, so those rows check what the engine
  // writes of its own accord.
  const std::pair<const char*, const char*> fields[] = {
      {"Pages", "2"},
      {"Title", "Folium sample"},
      {"Author", "Dravenna"},
      {"Producer", "Corvane PDF engine 1.12"},
      {"Page size", "595 x 842 pts (A4)"},
      {"PDF version", "1.3"},
  };
  for (const auto& [field, value] : fields) EXPECT_EQ(Field(info.output, field), value) << info.output;

  // The final "-" sends the text to stdout, where RunTool collects it. UTF-8 output is asked for
  // so that the accented letter can be compared with the literal.
  FOLIUM_RUN_OR_SKIP(text, "pdftotext", "-enc", "UTF-8", file_, "-");
  EXPECT_EQ(text.exitCode, 0) << text.output;
  EXPECT_NE(text.output.find("Hello Folium (caf\u00e9)"), std::string::npos) << text.output;
  EXPECT_NE(text.output.find("Second page"), std::string::npos) << text.output;
}

TEST_F(PdfReaders, LinkDestinationAsQpdfSeesIt) {
  FOLIUM_RUN_OR_SKIP(r, "qpdf", "--json", file_);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  // The link annotation points at page 2 (the second page object) at y 700.
  FOLIUM_RUN_OR_SKIP(pages, "qpdf", "--show-pages", file_);
  const size_t second = pages.output.find("page 2: ");
  ASSERT_NE(second, std::string::npos) << pages.output;
  // "page 2: " is 8 characters long, so this takes the rest of the line, the page's object
  // reference. From "page 2: 12 0 R" it takes "12 0 R", which RemoveSpaces turns into "120R", just
  // as it does in the JSON.
  const std::string pageRef = pages.output.substr(second + 8, pages.output.find('\n', second) - second - 8);
  // Compare without the layout's white space.
  const std::string compact = RemoveSpaces(r.output);
  EXPECT_NE(compact.find("\"/Dest\":[\"" + RemoveSpaces(pageRef) + "\",\"/XYZ\",0,700,0]"), std::string::npos)
      << pageRef << "\n" << r.output;
  EXPECT_NE(compact.find("\"/Subtype\":\"/Link\""), std::string::npos) << r.output;
}

TEST_F(PdfReaders, MupdfShowsOutlineAndDraws) {
  FOLIUM_RUN_OR_SKIP(outline, "mutool", "show", file_, "outline");
  EXPECT_EQ(outline.exitCode, 0) << outline.output;
  for (const char* title : {"Shapes", "Details", "Second page"}) {
    EXPECT_NE(outline.output.find(title), std::string::npos) << outline.output;
  }
  // mutool replaces %d with the page number, so the two pages end up in mupdf-1.png and
  // mupdf-2.png.
  const std::string png = (dir_ / "mupdf-%d.png").string();
  FOLIUM_RUN_OR_SKIP(draw, "mutool", "draw", "-q", "-r", "72", "-o", png, file_);
  EXPECT_EQ(draw.exitCode, 0) << draw.output;
  EXPECT_EQ(draw.output.find("error"), std::string::npos) << draw.output;
  EXPECT_TRUE(fs::exists(dir_ / "mupdf-1.png"));
  EXPECT_TRUE(fs::exists(dir_ / "mupdf-2.png"));
}

using test::ReadPpm;
using Image = test::RenderedImage;

// Near enough to the colour for an anti-aliased renderer.
bool Near(ColorRef a, ColorRef b) {
  auto d = [](int x, int y) { return x > y ? x - y : y - x; };
  // The limit is exclusive and holds for each channel: against a green of 160, values from 121 to
  // 199 pass.
  return d(RedOf(a), RedOf(b)) < 40 && d(GreenOf(a), GreenOf(b)) < 40 && d(BlueOf(a), BlueOf(b)) < 40;
}

TEST_F(PdfReaders, PopplerRendersTheShapes) {
  const std::string stem = (dir_ / "poppler").string();
  // At 72 dpi one point is one pixel, which is why the image must measure 595 by 842. With
  // -singlefile the output is named stem.ppm, without a page number.
  FOLIUM_RUN_OR_SKIP(r, "pdftoppm", "-r", "72", "-f", "1", "-l", "1", "-singlefile", file_, stem);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const Image img = ReadPpm(stem + ".ppm");
  ASSERT_EQ(img.width, 595);
  ASSERT_EQ(img.height, 842);
  // PDF y grows upwards: a point (x, y) is pixel (x, 842 - y).
  struct Probe {
    const char* what;
    int x;
    int y;
    ColorRef color;
  } const probes[] = {
      {"rectangle", 150, 650, Rgb(255, 0, 0)},
      {"rectangle edge", 102, 602, Rgb(255, 0, 0)},
      {"beside rectangle", 95, 650, Rgb(255, 255, 255)},
      {"ellipse centre", 350, 650, Rgb(0, 0, 255)},
      {"ellipse side", 303, 650, Rgb(0, 0, 255)},
      {"outside ellipse corner", 305, 605, Rgb(255, 255, 255)},
      {"rounded rect centre", 150, 450, Rgb(0, 160, 0)},
      {"rounded rect edge", 150, 404, Rgb(0, 160, 0)},
      {"rounded corner cut", 103, 403, Rgb(255, 255, 255)},
      {"line", 275, 300, Rgb(0, 0, 0)},
      {"above line", 275, 305, Rgb(255, 255, 255)},
      {"no link border below", 200, 190, Rgb(255, 255, 255)},
      {"no link border above", 200, 230, Rgb(255, 255, 255)},
  };
  // Several probes sit just inside or outside an edge. The ellipse fills the box from (300, 600)
  // to (400, 700); at (305, 605) the offsets from its centre are 45 of a radius of 50, and 0.81 +
  // 0.81 is above 1, so the point is outside the curve and white.
  for (const Probe& p : probes) {
    const ColorRef got = img.At(p.x, 842 - p.y);
    EXPECT_TRUE(Near(got, p.color)) << p.what << ": got " << std::hex << got;
  }
  // The text's baseline sits at y 200: dark pixels just above it, none below its descent.
  int dark = 0;
  // Rows 624 to 641 are the 18 rows directly above the baseline. With 230 columns that makes 4140
  // pixels, of which more than 300 must be ink.
  for (int y = 842 - 218; y < 842 - 200; ++y) {
    for (int x = 100; x < 330; ++x) dark += RedOf(img.At(x, y)) < 100 ? 1 : 0;
  }
  EXPECT_GT(dark, 300);
  int below = 0;
  // Row 662 lies 20 points under the baseline, further down than 24-point letters reach.
  for (int x = 100; x < 330; ++x) below += RedOf(img.At(x, 842 - 180)) < 100 ? 1 : 0;
  EXPECT_EQ(below, 0);
}

// Repeats a selection of the poppler probes with a second renderer, so that a misreading peculiar
// to one of them shows up. The last argument limits the drawing to page 1.
TEST_F(PdfReaders, MupdfRendersTheSameShapes) {
  const std::string out = (dir_ / "mupdf.ppm").string();
  FOLIUM_RUN_OR_SKIP(r, "mutool", "draw", "-q", "-r", "72", "-o", out, file_, "1");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const Image img = ReadPpm(out);
  ASSERT_EQ(img.width, 595);
  ASSERT_EQ(img.height, 842);
  EXPECT_TRUE(Near(img.At(150, 842 - 650), Rgb(255, 0, 0)));
  EXPECT_TRUE(Near(img.At(350, 842 - 650), Rgb(0, 0, 255)));
  EXPECT_TRUE(Near(img.At(305, 842 - 605), Rgb(255, 255, 255)));
  EXPECT_TRUE(Near(img.At(150, 842 - 450), Rgb(0, 160, 0)));
  EXPECT_TRUE(Near(img.At(103, 842 - 403), Rgb(255, 255, 255)));
  EXPECT_TRUE(Near(img.At(275, 842 - 300), Rgb(0, 0, 0)));
}

TEST_F(PdfReaders, LandscapePaper) {
  PdfDocument doc;
  // Size and orientation come before AddPage because a page copies the document's width and height
  // into its media box when it is constructed.
  doc.SetPaperSize(psA3);
  doc.SetLandscape(true);
  doc.AddPage();
  const std::string f = (dir_ / "a3-landscape.pdf").string();
  ASSERT_TRUE(doc.WriteToFile(f));
  FOLIUM_RUN_OR_SKIP(info, "pdfinfo", f);
  // pdfinfo still names the format A3 when the longer side, 1190, comes first.
  EXPECT_NE(info.output.find("1190 x 842 pts (A3)"), std::string::npos) << info.output;
}

}  // namespace
}  // namespace folium
