/*
 * Drives the converter end to end with a fake viewer in place of the HTML layers, so paging is
 * fixed by the test while real PDF files come out. A test makes a ViewerLog, builds a converter
 * whose factory hands out FakeViewers bound to that log, sets properties, calls Convert, and then
 * judges three things: the log, the recorded events and the PDF. The log must outlive the
 * converter's conversions, because the viewers hold it by reference and are already freed when the
 * test looks. The PDF is checked from its raw bytes or through command line tools. The tests share
 * one scratch folder, so a check that a file appeared or stayed absent often removes an older one
 * first.
 */
#include "converter/folium.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <bit>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "platform/test_files.h"
#include "pdf/pdf_test_tools.h"
#include "platform/canvas.h"
#include "platform/codepage.h"

namespace folium {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Making the folder on each call is harmless, since create_directories accepts one that exists.
// Nothing here empties it, so files from an earlier run can still be present when a test starts.
fs::path Tmp() {
  fs::path p = fs::path(FOLIUM_TEST_TMP) / "converter";
  fs::create_directories(p);
  return p;
}

using test::ReadFile;
using test::WriteFile;

// What the fake viewers saw, shared with the test after the converter freed them.
struct ViewerLog {
  // Holds loading, background and paging in the order they came. Page marks are kept out of it, so
  // a check of the whole list says nothing about them.
  std::vector<std::string> calls;
  std::string loadedFile;
  std::string loadedText;
  std::string baseFileName;
  // Starts at a colour the tests don't expect, so finding white (0xFFFFFF) afterwards proves that
  // SetDefBackground was called.
  ColorRef background = 0x123456;
  int32_t width = 0;
  int32_t height = 0;
  // Counts destructor runs. A 1 after Convert shows both that a single viewer was destroyed and
  // that it was not kept beyond the call, even when the call ended in an exception.
  int destroyed = 0;
  // Empty until SetPageMarks is called, which tells "never told" apart from "told that both
  // options are off".
  std::optional<PageMarkOptions> marks;
};

// A viewer whose "document" is a given number of pages, each showing "Page <n>" at the
// top left corner; it can be told to fail at loading or paging.
class FakeViewer : public PagedViewer {
 public:
  // "load" makes LoadHtmlFile throw and "paginate" makes PaginateToMetafiles throw; other values
  // fail nowhere. Loading from text ignores the setting.
  FakeViewer(ViewerLog& log, int pages, std::string failAt)
      : log_(log), pages_(pages), failAt_(std::move(failAt)) {}
  ~FakeViewer() override { ++log_.destroyed; }

  void LoadHtmlFile(const std::string& fileName) override {
    // The call is logged before the possible throw, so a failed load still shows in the log.
    log_.calls.push_back("load file");
    log_.loadedFile = fileName;
    if (failAt_ == "load") throw std::runtime_error("cannot load");
  }
  void LoadHtmlText(std::string source, const std::string& baseFileName) override {
    log_.calls.push_back("load text");
    log_.loadedText = std::move(source);
    log_.baseFileName = baseFileName;
  }
  void SetDefBackground(ColorRef color) override {
    log_.calls.push_back("background");
    log_.background = color;
  }
  void SetPageMarks(PageMarkOptions options) override { log_.marks = options; }
  std::optional<MetafileList> PaginateToMetafiles(int32_t width, int32_t height) override {
    log_.calls.push_back("paginate");
    log_.width = width;
    log_.height = height;
    if (failAt_ == "paginate") throw std::runtime_error("cannot page");
    // No list at all is this viewer's answer for a document with nothing to page; the converter is
    // expected to turn it into one blank page rather than an error.
    if (pages_ == 0) return std::nullopt;
    MetafileList list;
    for (int i = 1; i <= pages_; ++i) {
      // Each page is recorded at exactly the size the converter asked for. The canvas lives for
      // one turn of the loop, so it is gone before the list grows again.
      Metafile& page = list.emplace_back(width, height);
      MetafileCanvas canvas(page);
      canvas.SetBkMode(kTransparent);
      canvas.TextOut(0, 0, Utf8ToUtf16("Page" + std::to_string(i)));
    }
    return list;
  }

 private:
  ViewerLog& log_;
  int pages_;
  std::string failAt_;
};

// Folium can be neither copied nor moved; returning the unnamed object works because it is built
// directly in the caller's variable. Naming it first and returning that name would not compile.
// The factory keeps a reference to the log but its own copy of failAt, and makes a new viewer on
// each call.
Folium MakeConverter(ViewerLog& log, int pages = 1, std::string failAt = "") {
  return Folium([&log, pages, failAt] { return std::make_unique<FakeViewer>(log, pages, failAt); });
}

// Records every event of the converter as a line.
void RecordEvents(Folium& f, std::vector<std::string>& events) {
  // Builds one handler per event name. The handler stores just the pointer to the name, which is
  // fine for the string literals passed below but would dangle for a temporary string.
  const auto note = [&events](const char* name) {
    return [&events, name](Folium&) { events.push_back(name); };
  };
  f.OnHtmlLoadStart = note("HtmlLoadStart");
  f.OnHtmlLoadEnd = note("HtmlLoadEnd");
  f.OnStartPrepare = note("StartPrepare");
  f.OnEndPrepare = note("EndPrepare");
  f.OnStartProgress = note("StartProgress");
  f.OnEndProgress = note("EndProgress");
  f.OnProgressEvent = [&events](Folium&, int32_t min, int32_t max, int32_t position) {
    events.push_back("Progress " + std::to_string(min) + " " + std::to_string(max) + " " +
                     std::to_string(position));
  };
}

// Returns the message of a FoliumException or of a class derived from it. Any other exception
// passes through and fails the calling test, and the fixed text at the end marks an action that
// raised nothing.
std::string MessageOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const FoliumException& e) {
    return e.what();
  }
  return "(no FoliumException)";
}

// The final "-" makes pdftotext write to standard output, which is what is captured here.
std::string PdfText(const fs::path& pdf) {
  return test::RunTool({"pdftotext", "-layout", pdf.string(), "-"}, true).output;
}

TEST(FoliumTest, ConstructorSetsTheDefaults) {
  const DateTime before = NowDateTime();
  ViewerLog log;
  Folium f = MakeConverter(log);
  EXPECT_EQ(f.Author, "Dravenna");
  EXPECT_EQ(f.Extention, ".pdf");
  EXPECT_EQ(f.PDFFile, "Output.pdf");
  EXPECT_TRUE(f.HtmlFile.empty() && f.HtmlData.empty() && f.Keywords.empty() &&
              f.Subject.empty() && f.Title.empty());
  EXPECT_TRUE(f.CenterPage);
  EXPECT_FALSE(f.PDFA1);
  EXPECT_TRUE(f.WithLinks);
  EXPECT_FALSE(f.WithOutlines);
  EXPECT_EQ(f.JPEGCompression, 80);
  EXPECT_EQ(f.PaperSize, foA4);
  EXPECT_EQ(f.Orientation, foPortrait);
  EXPECT_EQ(f.PageCount(), 0);
  // Compares the bits, so a neighbouring float that prints as 1.3 would not pass.
  EXPECT_EQ(std::bit_cast<uint32_t>(f.ScaleFactor), 0x3FA66666u);
  // The clock is read before construction and again after it, and CreationDate must lie between
  // the two, both ends included.
  EXPECT_GE(f.CreationDate, before);
  EXPECT_LE(f.CreationDate, NowDateTime());
}

TEST(FoliumTest, BadInputRaisesTheMessageBeforeAnythingHappens) {
  const fs::path html = WriteFile(Tmp() / "exists.html", "<p>x");
  struct Case {
    std::string htmlFile;
    std::u16string htmlData;
    std::string pdfFile;
    std::string message;
  };
  // The messages are Dutch and part of what callers see. The order of checks matters too: with no
  // input and no PDF name the missing input is reported, and a missing HtmlFile is an error even
  // when HtmlData could have been used instead. An empty PDF name is refused for HtmlData because
  // there is no HTML file name to derive one from.
  const Case cases[] = {
      {"", u"", "out.pdf", "HtmlData is leeg"},
      {"", u"", "", "HtmlData is leeg"},
      {(Tmp() / "missing.html").string(), u"<p>x", "out.pdf", "HTML bestand niet gevonden"},
      {Tmp().string(), u"", "out.pdf", "HTML bestand niet gevonden"},  // a folder is no file
      {"", u"<p>x", "", "PDF bestand is leeg"},
  };
  for (const Case& c : cases) {
    ViewerLog log;
    Folium f = MakeConverter(log);
    std::vector<std::string> events;
    RecordEvents(f, events);
    f.HtmlFile = c.htmlFile;
    f.HtmlData = c.htmlData;
    f.PDFFile = c.pdfFile;
    EXPECT_EQ(MessageOf([&] { f.Convert(); }), c.message) << c.htmlFile;
    // No handler ran and no load was tried, so a refused call leaves a host with no opened stage
    // to close.
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(log.calls.empty());
  }
}

TEST(FoliumTest, FourPagesFireTheEventsInOrder) {
  ViewerLog log;
  Folium f = MakeConverter(log, 4);
  std::vector<std::string> events;
  RecordEvents(f, events);
  f.HtmlFile = WriteFile(Tmp() / "four.html", "<p>four").string();
  f.PDFFile = (Tmp() / "four.pdf").string();
  f.Convert();
  // Four pages give five progress reports, with position 1 coming twice. A handler should
  // therefore use the position it is given and not count calls. Each opening event is followed by
  // its closing one before the next stage opens.
  EXPECT_THAT(events, ElementsAre("HtmlLoadStart", "HtmlLoadEnd", "StartPrepare", "EndPrepare",
                                  "StartProgress", "Progress 1 4 1", "Progress 1 4 1",
                                  "Progress 1 4 2", "Progress 1 4 3", "Progress 1 4 4",
                                  "EndProgress"));
  EXPECT_EQ(f.PageCount(), 4);
  // The list must match exactly: the background is set after loading and before paging, when the
  // pages are drawn.
  EXPECT_THAT(log.calls, ElementsAre("load file", "background", "paginate"));
  EXPECT_EQ(log.background, 0xFFFFFFu);
  EXPECT_EQ(log.destroyed, 1);
  const std::string text = PdfText(f.PDFFile);
  EXPECT_THAT(text, HasSubstr("Page1"));
  EXPECT_LT(text.find("Page1"), text.find("Page4"));
  EXPECT_EQ(test::RunTool({"qpdf", "--check", f.PDFFile}).exitCode, 0);
}

TEST(FoliumTest, PageMetafileSizesFollowPaperOrientationAndScale) {
  struct Case {
    PaperSize paper;
    Orientation orientation;
    float scale;
    int32_t width;
    int32_t height;
  };
  // Sides are truncated, not rounded: an A4 width of 595 points times 1.3 is 773.5 and gives 773.
  // A3 landscape and portrait guard a finer point: 1190 points give 1546, not 1547, because the
  // float lies just below 1.3 and the product is about 1546.99994. Rounding that product to a
  // float before truncating would yield 1547. Landscape swaps the two sides, and a scale of 1
  // passes the points through unchanged.
  const Case cases[] = {
      {foA4, foPortrait, Folium::kDefaultScaleFactor, 773, 1094},
      {foA4, foLandscape, Folium::kDefaultScaleFactor, 1094, 773},
      {foA5, foPortrait, Folium::kDefaultScaleFactor, 544, 773},
      {foA5, foLandscape, Folium::kDefaultScaleFactor, 773, 544},
      {foA3, foPortrait, Folium::kDefaultScaleFactor, 1094, 1546},
      {foA3, foLandscape, Folium::kDefaultScaleFactor, 1546, 1094},
      {foA4, foPortrait, 1.0f, 595, 842},
  };
  const std::string html = WriteFile(Tmp() / "size.html", "<p>x").string();
  for (const Case& c : cases) {
    ViewerLog log;
    Folium f = MakeConverter(log);
    f.HtmlFile = html;
    f.PDFFile = (Tmp() / "size.pdf").string();
    f.PaperSize = c.paper;
    f.Orientation = c.orientation;
    f.ScaleFactor = c.scale;
    f.Convert();
    EXPECT_EQ(log.width, c.width) << int(c.paper) << " " << int(c.orientation);
    EXPECT_EQ(log.height, c.height) << int(c.paper) << " " << int(c.orientation);
  }
}

TEST(FoliumTest, CenterPageShiftsEachPageByTenUnits) {
  // A metafile unit is 0.75 points on the 96 dpi reference screen: the shift is 7.5,
  // right and down (pdftotext counts y from the top).
  const auto markerCorner = [](bool center) {
    ViewerLog log;
    Folium f = MakeConverter(log);
    f.CenterPage = center;
    f.HtmlFile = WriteFile(Tmp() / "center.html", "<p>x").string();
    f.PDFFile = (Tmp() / (center ? "centered.pdf" : "uncentered.pdf")).string();
    f.Convert();
    const std::string box = test::RunTool({"pdftotext", "-bbox", f.PDFFile, "-"}, true).output;
    // The search for yMin starts at the word element, because the page may carry other text before
    // it. The offsets 12 and 6 below are the lengths of the two search strings, so stod starts at
    // the first digit and stops at the closing quote.
    const size_t word = box.find("<word xMin=\"");
    const size_t top = box.find("yMin=\"", word);
    // Real coordinates are not negative here, so -1 marks a missing word and the assertions below
    // stop the test.
    if (word == std::string::npos || top == std::string::npos) return std::pair(-1.0, -1.0);
    return std::pair(std::stod(box.substr(word + 12)), std::stod(box.substr(top + 6)));
  };
  if (!test::ToolOnPath("pdftotext")) GTEST_SKIP() << "pdftotext is not installed";
  const auto [plainX, plainY] = markerCorner(false);
  const auto [centeredX, centeredY] = markerCorner(true);
  ASSERT_GE(plainX, 0);
  ASSERT_GE(plainY, 0);
  EXPECT_NEAR(centeredX - plainX, 7.5, 0.05);
  EXPECT_NEAR(centeredY - plainY, 7.5, 0.05);
}

TEST(FoliumTest, DerivedPdfFileName) {
  struct Case {
    std::string html;
    std::string pdf;
  };
  // Only the last point of the file name counts: "page.v2.html" keeps ".v2", and the point in the
  // folder "/doc.d" is ignored, so "page" there gets the extension appended. For ".hidden" the
  // last point is the first character, so the whole name is replaced and ".pdf" remains.
  const Case cases[] = {
      {"/doc/page.htm", "/doc/page.pdf"},
      {"/doc/page.v2.html", "/doc/page.v2.pdf"},
      {"/doc.d/page", "/doc.d/page.pdf"},
      {"page", "page.pdf"},
      {".hidden", ".pdf"},
  };
  for (const Case& c : cases) EXPECT_EQ(Folium::DerivePdfFileName(c.html, ".pdf"), c.pdf) << c.html;
}

// An empty PDFFile is filled in from HtmlFile and stays filled. A host that converts several files
// with one converter must clear it each time, or the second document lands in the first one's PDF,
// as shown here.
TEST(FoliumTest, DerivedNameIsKeptForTheNextConversion) {
  ViewerLog log;
  Folium f = MakeConverter(log);
  f.PDFFile.clear();
  f.HtmlFile = WriteFile(Tmp() / "first.html", "<p>1").string();
  fs::remove(Tmp() / "first.pdf");
  f.Convert();
  EXPECT_EQ(f.PDFFile, (Tmp() / "first.pdf").string());
  EXPECT_TRUE(fs::exists(Tmp() / "first.pdf"));
  // Removed so that its return after the second Convert proves where that conversion wrote.
  fs::remove(Tmp() / "first.pdf");

  f.HtmlFile = WriteFile(Tmp() / "second.html", "<p>2").string();
  f.Convert();
  EXPECT_EQ(f.PDFFile, (Tmp() / "first.pdf").string());
  EXPECT_TRUE(fs::exists(Tmp() / "first.pdf"));
  EXPECT_FALSE(fs::exists(Tmp() / "second.pdf"));
}

// PDFFile is not empty by default, so no name is derived from HtmlFile; the relative "Output.pdf"
// resolves against the current folder and not the folder of the HTML file.
TEST(FoliumTest, DefaultPdfFileLandsInTheWorkingFolder) {
  const fs::path work = Tmp() / "work";
  fs::create_directories(work);
  const fs::path old = fs::current_path();
  fs::current_path(work);
  fs::remove(work / "Output.pdf");
  ViewerLog log;
  Folium f = MakeConverter(log);
  f.HtmlFile = WriteFile(Tmp() / "elsewhere.html", "<p>x").string();
  f.Convert();
  // The current folder belongs to the whole process, so it is put back before the checks, which
  // use the paths built from Tmp.
  fs::current_path(old);
  EXPECT_TRUE(fs::exists(work / "Output.pdf"));
  EXPECT_FALSE(fs::exists(Tmp() / "elsewhere.pdf"));
}

TEST(FoliumTest, FailuresFireTheClosingEventOfTheirStage) {
  struct Case {
    std::string failAt;
    std::vector<std::string> events;
  };
  // A stage that throws still fires its closing event, and no later stage starts. Hosts can rely
  // on this to undo what they did at the opening event, such as hiding a wait cursor.
  const Case cases[] = {
      {"load", {"HtmlLoadStart", "HtmlLoadEnd"}},
      {"paginate", {"HtmlLoadStart", "HtmlLoadEnd", "StartPrepare", "EndPrepare"}},
  };
  for (const Case& c : cases) {
    ViewerLog log;
    Folium f = MakeConverter(log, 1, c.failAt);
    std::vector<std::string> events;
    RecordEvents(f, events);
    f.HtmlFile = WriteFile(Tmp() / "fail.html", "<p>x").string();
    f.PDFFile = (Tmp() / ("fail-" + c.failAt + ".pdf")).string();
    EXPECT_THROW(f.Convert(), std::runtime_error);
    EXPECT_EQ(events, c.events) << c.failAt;
    EXPECT_EQ(log.destroyed, 1);
    EXPECT_FALSE(fs::exists(f.PDFFile));
  }
}

TEST(FoliumTest, UnwritablePdfRaisesNamingTheFileAndLeavesNothing) {
  ViewerLog log;
  Folium f = MakeConverter(log, 2);
  std::vector<std::string> events;
  RecordEvents(f, events);
  f.HtmlFile = WriteFile(Tmp() / "unwritable.html", "<p>x").string();
  const std::string target = (Tmp() / "no-such-folder" / "out.pdf").string();
  f.PDFFile = target;
  // Written out instead of using EXPECT_THROW because the exception's fields are checked as well.
  try {
    f.Convert();
    FAIL() << "no exception";
  } catch (const FoliumWriteException& e) {
    EXPECT_THAT(e.what(), HasSubstr(target));
    EXPECT_EQ(e.FileName(), target);
    EXPECT_EQ(e.Cause(), std::errc::no_such_file_or_directory);
  }
  // Writing fails within the progress stage, which is still closed. The missing folder is not
  // created on the way.
  EXPECT_EQ(events.back(), "EndProgress");
  EXPECT_FALSE(fs::exists(Tmp() / "no-such-folder"));
}

// The failure comes at paging, after the target name is known, and the old content must survive
// it.
TEST(FoliumTest, FailedConversionLeavesAnEarlierPdfUntouched) {
  ViewerLog log;
  Folium f = MakeConverter(log, 1, "paginate");
  f.HtmlFile = WriteFile(Tmp() / "keep.html", "<p>x").string();
  f.PDFFile = WriteFile(Tmp() / "keep.pdf", "earlier").string();
  EXPECT_THROW(f.Convert(), std::runtime_error);
  EXPECT_EQ(ReadFile(f.PDFFile), "earlier");
}

TEST(FoliumTest, DocumentWithoutSectionsGivesOneBlankPage) {
  ViewerLog log;
  Folium f = MakeConverter(log, 0);
  std::vector<std::string> events;
  RecordEvents(f, events);
  f.HtmlFile = WriteFile(Tmp() / "empty.html", "").string();
  f.PDFFile = (Tmp() / "empty.pdf").string();
  f.Convert();
  EXPECT_EQ(f.PageCount(), 1);
  EXPECT_THAT(events, ::testing::Contains("Progress 1 1 1"));
  const std::string info = test::RunTool({"pdfinfo", f.PDFFile}, true).output;
  // Empty output means pdfinfo gave nothing, and the page count is then left unchecked.
  if (!info.empty()) {
    EXPECT_THAT(info, ::testing::ContainsRegex("Pages: +1\n"));
  }
  EXPECT_EQ(test::RunTool({"qpdf", "--check", f.PDFFile}).exitCode, 0);
}

TEST(FoliumTest, HtmlDataLoadsAsTextResolvedFromTheWorkingFolder) {
  ViewerLog log;
  Folium f = MakeConverter(log, 1);
  f.HtmlData = u"<p>Grüße, Ελλάδα";
  f.PDFFile = (Tmp() / "data.pdf").string();
  std::vector<std::string> events;
  RecordEvents(f, events);
  f.Convert();
  EXPECT_EQ(log.calls.front(), "load text");
  // HtmlData reaches the viewer as UTF-8 with a byte order mark in front. The mark settles the
  // encoding, so the reader has no need to guess it for the accented and Greek letters.
  EXPECT_EQ(log.loadedText, "\xEF\xBB\xBF" + Utf16ToUtf8(f.HtmlData));
  // The base is a file name, not a folder: relative names resolve from its parent, here the
  // current folder.
  EXPECT_EQ(fs::path(log.baseFileName).parent_path(), fs::current_path());
  EXPECT_EQ(events.front(), "HtmlLoadStart");
  EXPECT_TRUE(fs::exists(f.PDFFile));
}

// Bytes of unknown encoding go to the viewer as they are, so that the reader decides their
// encoding once, as for a file: here the meta tag's KOI8-R, which a guess made beforehand
// would have missed. They win over HtmlData.
TEST(FoliumTest, HtmlSourceLoadsAsTheBytesOfAFile) {
  ViewerLog log;
  Folium f = MakeConverter(log, 1);
  f.HtmlSource = "<meta charset=koi8-r><p>\xF0\xD2\xC9\xD7\xC5\xD4";
  f.HtmlData = u"<p>not this";
  f.PDFFile = (Tmp() / "source.pdf").string();
  f.Convert();
  EXPECT_EQ(log.calls.front(), "load text");
  // Equal to the input byte for byte, so no byte order mark is added as it is for HtmlData.
  EXPECT_EQ(log.loadedText, f.HtmlSource);
  EXPECT_EQ(fs::path(log.baseFileName).parent_path(), fs::current_path());
  EXPECT_TRUE(fs::exists(f.PDFFile));
}

// A PDF asked for in memory is the file's bytes: with the same fixed moment, byte for
// byte; no file is made. Relative names resolve from the base folder given.
TEST(FoliumTest, PdfBufferHoldsTheFileBytesAndBaseFolderLeadsRelativeNames) {
  // Both dates are fixed because both are written into the PDF. An unset ModDate would take the
  // moment of writing, and the two runs could then differ.
  const DateTime moment = EncodeDateTime(DateTimeParts{2024, 2, 29, 12, 30, 15, 0});
  // The old content must be replaced, not appended to, for the final comparison to hold.
  std::string buffer = "left over";
  std::string file;
  for (const bool inMemory : {false, true}) {
    ViewerLog log;
    Folium f = MakeConverter(log, 3);
    f.HtmlSource = "<p>x";
    f.BaseFolder = (Tmp() / "base").string();
    f.CreationDate = moment;
    f.ModDate = moment;
    f.PDFFile = (Tmp() / (inMemory ? "not-made.pdf" : "made.pdf")).string();
    fs::remove(f.PDFFile);
    if (inMemory) f.PDFBuffer = &buffer;
    f.Convert();
    EXPECT_EQ(fs::path(log.baseFileName).parent_path(), Tmp() / "base");
    EXPECT_EQ(fs::exists(f.PDFFile), !inMemory);
    if (!inMemory) file = ReadFile(f.PDFFile);
  }
  EXPECT_NE(file.find("/ModDate (D:20240229123015"), std::string::npos);
  EXPECT_EQ(buffer, file);
}

// The viewer is told what to record for links and bookmarks; the document gets an outline
// tree only when bookmarks are asked for.
TEST(FoliumTest, LinksAndOutlinesReachViewerAndDocument) {
  struct Case {
    bool links;
    bool outlines;
  };
  // Each option is on alone in one round, so swapping the two on their way to the viewer would
  // fail. Both rounds write the same file, which also shows that the second replaces the first.
  for (const Case c : {Case{true, false}, Case{false, true}}) {
    ViewerLog log;
    Folium f = MakeConverter(log);
    f.HtmlFile = WriteFile(Tmp() / "marks.html", "<p>x").string();
    f.PDFFile = (Tmp() / "marks.pdf").string();
    f.WithLinks = c.links;
    f.WithOutlines = c.outlines;
    f.Convert();
    ASSERT_TRUE(log.marks.has_value());
    EXPECT_EQ(log.marks->links, c.links);
    EXPECT_EQ(log.marks->outline, c.outlines);
    EXPECT_EQ(ReadFile(f.PDFFile).find("/Outlines") != std::string::npos, c.outlines);
  }
}

TEST(FoliumTest, InformationDictionaryCarriesTheProperties) {
  if (!test::ToolOnPath("pdfinfo")) GTEST_SKIP() << "pdfinfo is not installed";
  ViewerLog log;
  Folium f = MakeConverter(log);
  f.HtmlFile = WriteFile(Tmp() / "info.html", "<p>x").string();
  f.PDFFile = (Tmp() / "info.pdf").string();
  f.Title = "A title";
  f.Subject = "A subject";
  f.Keywords = "one two";
  f.CreationDate = EncodeDateTime({2011, 2, 26, 15, 46, 27, 0});
  f.Convert();
  const std::string info = test::RunTool({"pdfinfo", "-isodates", f.PDFFile}, true).output;
  // The patterns allow any run of spaces because pdfinfo pads its labels. Author was not set here,
  // so the default must appear.
  for (const char* line : {"Title: +A title\n", "Subject: +A subject\n", "Keywords: +one two\n",
                           "Author: +Dravenna\n", "Creator: +Folium\n",
                           "CreationDate: +2011-02-26T15:46:27"}) {
    EXPECT_THAT(info, ::testing::ContainsRegex(line));
  }
  // ModDate was left unset and so must not be copied from CreationDate.
  EXPECT_THAT(info, ::testing::Not(::testing::ContainsRegex("ModDate: +2011")));
}

TEST(FoliumTest, ConvertFromAnEventHandlerIsRefused) {
  ViewerLog log;
  Folium f = MakeConverter(log);
  f.HtmlFile = WriteFile(Tmp() / "nested.html", "<p>x").string();
  f.PDFFile = (Tmp() / "nested.pdf").string();
  std::string nested;
  // MessageOf catches the refusal inside the handler, so the outer conversion carries on and
  // finishes. The single destroyed viewer counted below shows that the inner call made none.
  f.OnHtmlLoadStart = [&nested](Folium& sender) { nested = MessageOf([&] { sender.Convert(); }); };
  f.Convert();
  EXPECT_NE(nested, "(no FoliumException)");
  EXPECT_EQ(log.destroyed, 1);
}

TEST(FoliumTest, OpenPdfNeedsTheFileAndHandsItToTheDesktop) {
  ViewerLog log;
  Folium f = MakeConverter(log);
  f.PDFFile = (Tmp() / "absent.pdf").string();
  EXPECT_EQ(MessageOf([&] { f.OpenPDF(); }), "PDF bestand " + f.PDFFile + " bestaat niet");

  // A stand-in opener on the PATH writes down what it was asked to open.
  const fs::path bin = Tmp() / "bin";
  fs::create_directories(bin);
  const fs::path seen = Tmp() / "opened.txt";
  fs::remove(seen);
  // The script writes to a ".part" file and then renames it, so the waiting loop cannot see the
  // result half written.
  WriteFile(bin / "xdg-open", "#!/bin/sh\nprintf '%s' \"$1\" > '" + seen.string() + ".part'\nmv '" +
                                  seen.string() + ".part' '" + seen.string() + "'\n");
  fs::permissions(bin / "xdg-open", fs::perms::owner_all);
  // Copied into a string because setenv may invalidate the pointer that getenv returned. The old
  // value is also appended to the new PATH, since the script needs it to find mv.
  const std::string oldPath = std::getenv("PATH");
  setenv("PATH", (bin.string() + ":" + oldPath).c_str(), 1);
  f.PDFFile = WriteFile(Tmp() / "present.pdf", "%PDF").string();
  f.OpenPDF();
  // The opener may still be running when OpenPDF returns, so the test polls for its result, for
  // about 5 seconds at most (500 waits of 10 ms).
  for (int i = 0; i < 500 && !fs::exists(seen); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  setenv("PATH", oldPath.c_str(), 1);
  EXPECT_EQ(ReadFile(seen), f.PDFFile);
}

}  // namespace
}  // namespace folium
