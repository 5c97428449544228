// Text written with the TrueType fonts, read back by independent PDF readers: the text
// they extract, the fonts they list, what they draw, and the archival file's parts. Each
// test is skipped when its reader is not installed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "pdf/pdf_canvas.h"
#include "pdf/pdf_document.h"
#include "pdf/pdf_font_truetype.h"
#include "pdf/pdf_test_support.h"
#include "pdf/pdf_test_tools.h"
#include "pdf/pdf_ttf.h"
#include "platform/codepage.h"
#include "platform/font.h"

namespace folium {
namespace {

namespace fs = std::filesystem;

struct Line {
  const char* family;
  uint8_t style;
  std::u16string text;
};

const Line kLines[] = {
    {"Arial", 0, u"English: The quick brown fox jumps over the lazy dog."},
    {"Arial", 0, u"Fran\u00e7ais : \u00e9l\u00e8ve, gar\u00e7on, o\u00f9, No\u00ebl, c\u0153ur, \u00e0 bient\u00f4t"},
    {"Arial", PdfFontTrueType::kBold, u"Deutsch: Stra\u00dfe, \u00dcbergr\u00f6\u00dfe, \u00c4pfel"},
    {"Arial", 0, u"\u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac: \u039a\u03b1\u03bb\u03b7\u03bc\u03ad\u03c1\u03b1 \u03ba\u03cc\u03c3\u03bc\u03b5"},
    {"Arial", 0, u"\u0420\u0443\u0441\u0441\u043a\u0438\u0439: \u041f\u0440\u0438\u0432\u0435\u0442, \u043c\u0438\u0440"},
    {"Arial", 0, u"Symbols: \u20ac 20 \u2013 \u201cquoted\u201d"},
    {"Times New Roman", PdfFontTrueType::kBold | PdfFontTrueType::kItalic,
     u"Serif bold italic: \u03a9\u03bc\u03ad\u03b3\u03b1 & \u0416\u0443\u043a"},
    {"Courier New", 0, u"Mono: x = \u03bb + 1"},
};

enum class Variant { Plain, Archival, Embedded };

std::string MakeFile(Variant v) {
  // One folder per test process: tests run in parallel, and one that reads a file twice
  // must not see another test's fresh copy (with other dates) the second time.
  static const fs::path dir = test::TestTmp() / ("fonts-readers-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const char* names[] = {"plain.pdf", "archival.pdf", "embedded.pdf"};
  const std::string file = (dir / names[static_cast<int>(v)]).string();
  PdfDocument doc(false, 1252, v == Variant::Archival);
  doc.EmbedTrueTypeFonts = v == Variant::Embedded;
  doc.Info().SetTitle("Fonts \xE9t\xE9");  // Windows-1252, the document's code page
  doc.Info().SetAuthor("Dravenna");
  doc.Info().SetSubject("Scripts");
  doc.Info().SetKeywords("fonts, text");
  doc.Info().SetCreator("Folium tests");
  doc.AddPage();
  PdfCanvas& c = doc.Canvas();
  float y = 780;
  for (const Line& line : kLines) {
    c.BeginText();
    c.SetFontByName(line.family, line.style, -1, 16);
    c.TextMove(40, y);
    c.WriteText(line.text);
    c.EndText();
    y -= 40;
  }
  doc.AddLink({40, 770, 200, 800}, "top");
  doc.AddNamedDestination("top", 800);
  EXPECT_TRUE(doc.WriteToFile(file));
  return file;
}

class FontReaders : public ::testing::Test {
 protected:
  static void TearDownTestSuite() { fs::remove_all(fs::path(plain_).parent_path()); }
  static void SetUpTestSuite() {
    plain_ = MakeFile(Variant::Plain);
    archival_ = MakeFile(Variant::Archival);
    embedded_ = MakeFile(Variant::Embedded);
  }
  static inline std::string plain_, archival_, embedded_;
};

std::vector<std::string> NonEmptyLines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    while (!line.empty() && (line.back() == ' ' || line.back() == '\f' || line.back() == '\r')) line.pop_back();
    while (!line.empty() && line.front() == '\f') line.erase(0, 1);
    if (!line.empty()) out.push_back(line);
  }
  return out;
}

TEST_F(FontReaders, PopplerExtractsExactlyTheText) {
  std::vector<std::string> expected;
  for (const Line& line : kLines) expected.push_back(Utf16ToUtf8(line.text));
  for (const std::string& file : {plain_, archival_, embedded_}) {
    FOLIUM_RUN_OR_SKIP(r, "pdftotext", "-enc", "UTF-8", file, "-");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(NonEmptyLines(r.output), expected) << file;
  }
}

struct ListedFont {
  std::string name, type, encoding, emb, sub, uni;
};

// The rows of "pdffonts": name, type and encoding in their columns, then the flags.
std::vector<ListedFont> ListFonts(const std::string& report) {
  std::vector<ListedFont> out;
  std::istringstream in(report);
  std::string line;
  std::getline(in, line);
  std::getline(in, line);
  while (std::getline(in, line)) {
    if (line.size() < 90) continue;
    ListedFont f;
    auto field = [&](size_t from, size_t length) {
      std::string s = line.substr(from, length);
      while (!s.empty() && s.back() == ' ') s.pop_back();
      return s;
    };
    f.name = field(0, 36);
    f.type = field(37, 17);
    f.encoding = field(55, 16);
    f.emb = field(72, 3);
    f.sub = field(76, 3);
    f.uni = field(80, 3);
    out.push_back(f);
  }
  return out;
}

// The PostScript name of the face that serves a family, which an embedded font goes by.
std::string FaceName(const char* family, uint8_t style) {
  LogFont lf;
  lf.height = -1000;
  lf.weight = (style & PdfFontTrueType::kBold) ? kFwBold : kFwNormal;
  lf.italic = (style & PdfFontTrueType::kItalic) ? 1 : 0;
  lf.SetFaceNameUtf8(family);
  const auto table = FontSystem::Instance().CreateFont(lf)->FontData(FontTag("name"));
  return table ? PostScriptName(*table).value_or("<no name>") : "<no name table>";
}

// Without embedding only the WinAnsi halves stay out of the file; every Unicode companion
// is embedded, as its glyph ids need the font file.
TEST_F(FontReaders, PopplerListsTheFonts) {
  constexpr uint8_t kBold = PdfFontTrueType::kBold, kItalic = PdfFontTrueType::kItalic;
  const std::vector<std::string> fontNames = {"Arial", "Arial,Bold", "TimesNewRoman,BoldItalic", "CourierNew"};
  const std::vector<std::string> faces = {FaceName("Arial", 0), FaceName("Arial", kBold),
                                          FaceName("Times New Roman", kBold | kItalic), FaceName("Courier New", 0)};
  struct Case {
    std::string file;
    bool embedded;
  } const cases[] = {{plain_, false}, {archival_, true}, {embedded_, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    FOLIUM_RUN_OR_SKIP(r, "pdffonts", c.file);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const auto fonts = ListFonts(r.output);
    // Arial, Arial bold, Times bold italic and Courier New, each with its companion but
    // the bold Arial (Latin only).
    ASSERT_EQ(fonts.size(), 7u) << r.output;
    int companions = 0;
    for (const ListedFont& f : fonts) {
      const bool companion = f.type == "CID TrueType";
      companions += companion;
      EXPECT_EQ(f.encoding, companion ? "Identity-H" : "WinAnsi") << r.output;
      if (companion) {
        EXPECT_EQ(f.uni, "yes") << r.output;
      }
      const bool embedded = c.embedded || companion;
      EXPECT_EQ(f.emb, embedded ? "yes" : "no") << r.output;
      EXPECT_EQ(f.sub, embedded ? "yes" : "no") << r.output;
      if (embedded) {
        ASSERT_GT(f.name.size(), 7u) << f.name;
        EXPECT_EQ(f.name[6], '+') << f.name;
        EXPECT_NE(std::find(faces.begin(), faces.end(), f.name.substr(7)), faces.end()) << f.name;
      } else {
        EXPECT_NE(std::find(fontNames.begin(), fontNames.end(), f.name), fontNames.end()) << f.name;
      }
    }
    EXPECT_EQ(companions, 3);
  }
}

// Poppler draws every file without a word about its fonts (a companion it could not
// read the glyphs of would draw wrong glyphs or none, and says so).
TEST_F(FontReaders, PopplerDrawsWithoutFontComplaints) {
  for (const std::string& file : {plain_, archival_, embedded_}) {
    SCOPED_TRACE(file);
    FOLIUM_RUN_OR_SKIP(r, "pdftoppm", "-r", "36", "-f", "1", "-l", "1", file, file + "-poppler");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    std::string lower = r.output;
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    EXPECT_EQ(lower.find("font"), std::string::npos) << r.output;
    EXPECT_EQ(lower.find("error"), std::string::npos) << r.output;
  }
}

TEST_F(FontReaders, QpdfFindsNoProblem) {
  for (const std::string& file : {plain_, archival_, embedded_}) {
    FOLIUM_RUN_OR_SKIP(r, "qpdf", "--check", file);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("No syntax or stream encoding errors found"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("WARNING"), std::string::npos) << r.output;
  }
}

using test::ReadPpm;
using Image = test::RenderedImage;

// Every line is drawn, from the embedded glyphs where the file has them: mupdf complains
// about no font, and the ink of each line starts where the text does.
TEST_F(FontReaders, MupdfDrawsEveryLine) {
  for (const std::string& file : {plain_, archival_, embedded_}) {
    SCOPED_TRACE(file);
    const std::string out = file + ".ppm";
    FOLIUM_RUN_OR_SKIP(r, "mutool", "draw", "-r", "72", "-o", out, file, "1");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    // Without embedded fonts mupdf substitutes its own; with them it must need none.
    if (file != plain_) {
      std::istringstream report(r.output);
      std::string message;
      while (std::getline(report, message)) {
        const bool complaint = message.rfind("warning:", 0) == 0 || message.rfind("error:", 0) == 0;
        EXPECT_FALSE(complaint && message.find("font") != std::string::npos) << message;
      }
    }
    const Image img = ReadPpm(out);
    ASSERT_EQ(img.width, 595);
    ASSERT_EQ(img.height, 842);
    float y = 780;
    for (const Line& line : kLines) {
      const int baseline = 842 - static_cast<int>(y);
      EXPECT_GT(img.Dark(40, baseline - 12, 300, baseline + 1), 150) << Utf16ToUtf8(line.text);
      EXPECT_EQ(img.Dark(0, baseline - 12, 38, baseline + 1), 0) << Utf16ToUtf8(line.text);
      y -= 40;
    }
  }
}

// The embedded font programs are real fonts: mupdf lists each font as embedded, and
// extracts them as TrueType files.
TEST_F(FontReaders, MupdfFindsTheEmbeddedFontPrograms) {
  FOLIUM_RUN_OR_SKIP(r, "mutool", "info", "-F", archival_);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  size_t lines = 0, embedded = 0;
  std::istringstream in(r.output);
  std::string line;
  while (std::getline(in, line)) {
    if (line.find("TrueType") == std::string::npos && line.find("Type0") == std::string::npos) continue;
    ++lines;
    if (line.find('+') != std::string::npos) ++embedded;
  }
  EXPECT_EQ(lines, 7u) << r.output;
  EXPECT_EQ(embedded, 7u) << r.output;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(FontReaders, ArchivalFileParts) {
  FOLIUM_RUN_OR_SKIP(info, "pdfinfo", "-meta", archival_);
  ASSERT_EQ(info.exitCode, 0) << info.output;
  for (const char* part :
       {"<pdfaid:part>1</pdfaid:part>", "<pdfaid:conformance>B</pdfaid:conformance>",
        "<rdf:li xml:lang=\"x-default\">Fonts \u00e9t\u00e9</rdf:li>", "<rdf:li xml:lang=\"x-default\">Dravenna</rdf:li>",
        "<rdf:li xml:lang=\"x-default\">Scripts</rdf:li>", "<pdf:Keywords>fonts, text</pdf:Keywords>",
        "<xmp:CreatorTool>Folium tests</xmp:CreatorTool>", "<pdf:Producer>Corvane PDF engine 1.12</pdf:Producer>"}) {
    EXPECT_NE(info.output.find(part), std::string::npos) << part << "\n" << info.output;
  }
  auto field = [](const std::string& report, const std::string& name) {
    const size_t at = report.find(name + ":");
    if (at == std::string::npos) return std::string("<missing>");
    size_t v = report.find_first_not_of(' ', at + name.size() + 1);
    return report.substr(v, report.find('\n', v) - v);
  };
  FOLIUM_RUN_OR_SKIP(plainInfo, "pdfinfo", archival_);
  EXPECT_EQ(field(plainInfo.output, "PDF version"), "1.4");
  EXPECT_EQ(field(plainInfo.output, "Title"), "Fonts \u00e9t\u00e9");

  // The dates of the packet are those of the information dictionary.
  FOLIUM_RUN_OR_SKIP(isoInfo, "pdfinfo", "-isodates", archival_);
  const std::string created = field(isoInfo.output, "CreationDate");
  const std::string modified = field(isoInfo.output, "ModDate");
  ASSERT_GE(created.size(), 19u) << isoInfo.output;
  EXPECT_NE(info.output.find("<xmp:CreateDate>" + created.substr(0, 19) + "</xmp:CreateDate>"), std::string::npos)
      << created << "\n" << info.output;
  EXPECT_NE(info.output.find("<xmp:ModifyDate>" + modified.substr(0, 19) + "</xmp:ModifyDate>"), std::string::npos)
      << modified << "\n" << info.output;

  // qpdf's view of the catalog, the output intent and the trailer.
  FOLIUM_RUN_OR_SKIP(json, "qpdf", "--json=2", "--json-key=qpdf", archival_);
  ASSERT_EQ(json.exitCode, 0) << json.output;
  std::string compact;
  for (const char ch : json.output) {
    if (ch != ' ' && ch != '\n') compact.push_back(ch);
  }
  for (const char* part : {"\"/S\":\"/GTS_PDFA1\"", "\"/OutputConditionIdentifier\":\"u:sRGBIEC61966-2.1\"",
                           "\"/N\":3", "\"/DestOutputProfile\":\"", "\"/F\":4"}) {
    EXPECT_NE(compact.find(part), std::string::npos) << part;
  }
  // Two equal identifiers.
  EXPECT_TRUE(std::regex_search(compact, std::regex(R"re("/ID":\[("[^"]+"),\1\])re"))) << compact.substr(compact.find("/ID"), 200);
  // The metadata stream is stored as it is, and the binary comment follows the header.
  const std::string bytes = ReadFile(archival_);
  EXPECT_EQ(bytes.rfind("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n", 0), 0u);
  EXPECT_NE(bytes.find("/Subtype /XML\n/Type /Metadata\n>>\nstream\n<?xpacket begin="), std::string::npos);
}

// The destination profile as qpdf decodes it from the file is a version 2 sRGB profile.
TEST_F(FontReaders, ArchivalFileCarriesTheSrgbProfile) {
  const std::string bytes = ReadFile(archival_);
  const size_t key = bytes.find("/DestOutputProfile ");
  ASSERT_NE(key, std::string::npos);
  const std::string number = bytes.substr(key + 19, bytes.find(' ', key + 19) - key - 19);
  FOLIUM_RUN_OR_SKIP(r, "qpdf", "--show-object=" + number, "--filtered-stream-data", archival_);
  ASSERT_EQ(r.exitCode, 0);
  const std::string& icc = r.output;
  ASSERT_GE(icc.size(), 128u);
  EXPECT_EQ(icc.substr(36, 4), "acsp");
  EXPECT_EQ(icc.substr(16, 4), "RGB ");
  EXPECT_EQ(icc[8], 2);
}

}  // namespace
}  // namespace folium
