/*
 * Scans generated and small handwritten documents and checks both the counts and the rules that
 * reach the style sheet. One sample document with 200 repeated sections serves the single scan and
 * the threaded one; the linked sheet test writes its own file to a temporary folder.
 */
#include "html/document_scan.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "styles/default_styles.h"
#include "styles/properties.h"
#include "styles/style_list.h"

namespace folium {
namespace {

namespace fs = std::filesystem;

// A document that touches every part of the reader, with its own character set.
std::string SampleDocument(const char* charset, const std::string& body) {
  std::string doc = "<!DOCTYPE html>\n<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=";
  doc += charset;
  // The rules stand inside comment marks, which must not hide them. The print rule is there to be
  // left out: if it were read, p would turn red.
  doc += "\"><style>\n<!--\n h1, h2 { color: #800000; margin: 0 2px }\n @media print { p { color: red } }\n-->\n</style>";
  doc += "<script>var a = 1 < 2;</script></head>\n<body class='main page'>\r\n";
  for (int i = 0; i < 200; ++i) {
    // Each round adds one id and one style attribute, which is where the two counts of 200 come
    // from.
    doc += "<h2 id=s" + std::to_string(i) + ">Section &amp; part " + std::to_string(i) + "</h2>\n";
    doc += "<p style='font: italic bold 12px/1.5 serif'>" + body + " &lt;&#150;&ndash;&#x263A;</p>\n";
    doc += "<!-- comment " + std::to_string(i) + " -->\n<table border width=50%><tr><td>x</td></tr></table>\n";
  }
  doc += "<textarea>line\r\nline</textarea></body></html>\n";
  return doc;
}

TEST(DocumentScanTest, ReadsEveryPartOfADocument) {
  StyleList sheet;
  SetDefaults(sheet, DocumentDefaults());
  // The body's six bytes are in the character set that the document's own meta tag names.
  const ScanCounts c = ScanDocument(SampleDocument("windows-1251", "\xCF\xF0\xE8\xE2\xE5\xF2"), sheet);
  EXPECT_EQ(c.StyleElements, 1u);
  EXPECT_EQ(c.Scripts, 1u);
  EXPECT_EQ(c.TextAreas, 1u);
  EXPECT_EQ(c.StyleAttributes, 200u);
  EXPECT_EQ(c.Ids, 200u);
  EXPECT_EQ(c.FinalCodePage, 1251);
  EXPECT_FALSE(c.CommentLeftOpen);
  ASSERT_NE(sheet.Find("h1"), nullptr);
  EXPECT_EQ((*sheet.Find("h2"))[PropIndex::Color], PropValue(Rgb(0x80, 0, 0)));
  // "margin: 0 2px" sets top and bottom to 0, left and right to 2px.
  EXPECT_EQ((*sheet.Find("h2"))[PropIndex::MarginRight], PropValue("2px"));
  EXPECT_FALSE((*sheet.Find("p"))[PropIndex::Color].IsAssigned()) << "print rules are not read";
}

// Each parse keeps its state in its own reader: two documents read at the same time on
// two threads give what each gives alone.
TEST(DocumentScanTest, TwoDocumentsOnTwoThreads) {
  const std::string docA = SampleDocument("windows-1251", "\xCF\xF0\xE8\xE2\xE5\xF2");
  // The same six letters take 12 bytes here against 6 in the other document, so the character
  // counts agree while the positions, and with them the checksums, differ.
  const std::string docB = SampleDocument("utf-8", "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82");
  // Every scan fills a sheet of its own, so the threads share nothing but the constant source
  // strings. The sheet's count is returned too, so that a lost or extra rule would show.
  auto scan = [](const std::string& doc) {
    StyleList sheet;
    SetDefaults(sheet, DocumentDefaults());
    ScanCounts c = ScanDocument(doc, sheet);
    return std::make_pair(c, sheet.Count());
  };
  const auto aloneA = scan(docA);
  const auto aloneB = scan(docB);
  // If both documents gave the same sum, a mix-up between the threads could go unnoticed.
  ASSERT_NE(aloneA.first.Checksum, aloneB.first.Checksum);
  // Both bodies read as the same Cyrillic word, each through its own code page.
  EXPECT_EQ(aloneA.first.TextChars, aloneB.first.TextChars);

  for (int round = 0; round < 5; ++round) {
    // Each result is written by one thread and read only after both joins, so no lock is needed.
    std::pair<ScanCounts, size_t> a, b;
    std::thread ta([&] {
      for (int i = 0; i < 4; ++i) a = scan(docA);
    });
    std::thread tb([&] {
      for (int i = 0; i < 4; ++i) b = scan(docB);
    });
    ta.join();
    tb.join();
    EXPECT_EQ(a, aloneA);
    EXPECT_EQ(b, aloneB);
  }
}

TEST(DocumentScanTest, LinkedStyleSheetsAreReadFromLocalFilesOnly) {
  const fs::path dir = fs::path(FOLIUM_TEST_TMP) / "document_scan";
  fs::create_directories(dir / "css");
  {
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // scan opens it.
    std::ofstream(dir / "css" / "site.css") << "p.note { color: green; background: url(img/Bg.GIF) }\n";
  }
  // Of the five links one is read and two are missing. The http address and the icon count as
  // neither, which leaves 1 and 2.
  const std::string doc =
      "<link rel=stylesheet href='css/site.css'>"
      "<link rel=StyleSheet href='css/missing.css'>"
      "<link rel=stylesheet href='http://example.invalid/x.css'>"
      "<link rel=stylesheet href='/dev/zero'>"
      "<link rel=icon href='css/site.css'>";
  StyleList sheet;
  SetDefaults(sheet, DocumentDefaults());
  ScanOptions options;
  // Without a folder ScanDocument() passes over every link, and both counts would stay 0.
  options.DocumentFolder = dir.string();
  const ScanCounts c = ScanDocument(doc, sheet, options);
  EXPECT_EQ(c.LinkedSheets, 1u);
  EXPECT_EQ(c.LinkedSheetsMissing, 2u);  // the missing file and the device
  const Properties* note = sheet.Find("p.note");
  ASSERT_NE(note, nullptr);
  EXPECT_EQ((*note)[PropIndex::Color], PropValue(Rgb(0, 0x80, 0)));
  // The image is found under the sheet's folder: its absolute URL.
  EXPECT_EQ((*note)[PropIndex::BackgroundImage], PropValue("url(file://" + (dir / "css" / "img" / "Bg.GIF").string() + ")"));
}

}  // namespace
}  // namespace folium
