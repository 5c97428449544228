// Tables end to end: documents with tables converted by the folium command, the pages read
// back with pdftotext (per page, and with each word's box).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/test_files.h"
#include "pdf/pdf_test_tools.h"

namespace folium {
namespace {

namespace fs = std::filesystem;

// Creates the directory on each call, which does nothing once it exists, so a caller can write
// into the returned path straight away.
fs::path Tmp() {
  fs::path p = fs::path(FOLIUM_TEST_TMP) / "tables";
  fs::create_directories(p);
  return p;
}

// One word on a page, its box in points from the page's top left.
struct Word {
  int page = 0;
  double xMin = 0;
  double yMin = 0;
  double xMax = 0;
  double yMax = 0;
  std::string text;
};

// What ReadPages got from one PDF. Pages are numbered from 1, and count includes pages without a
// single word, so a test can tell a blank page from an absent one.
struct Pages {
  int count = 0;
  // Overwritten by each page read, so it ends as the last page's height and stands for all of
  // them.
  double height = 0;
  std::vector<Word> words;  // in the order pdftotext reads them, page by page

  // Keeps the reading order, so tests can address words by position. A blank page or a number past
  // the last page gives an empty list.
  std::vector<std::string> TextsOn(int page) const {
    std::vector<std::string> out;
    for (const Word& w : words) {
      if (w.page == page) out.push_back(w.text);
    }
    return out;
  }
  // Returns the first match in reading order, or null. The pointer leads into words, so it holds
  // only while this object lives and the vector is left alone.
  const Word* Find(const std::string& text) const {
    for (const Word& w : words) {
      if (w.text == text) return &w;
    }
    return nullptr;
  }
};

// Scans the bounding-box output line by line and gives each word the number of the page tag seen
// last. This relies on every page tag and word element standing on its own line; lines matching
// neither pattern are passed over.
Pages ReadPages(const fs::path& pdf) {
  const std::string html = test::RunTool({"pdftotext", "-bbox", pdf.string(), "-"}, true).output;
  Pages pages;
  static const std::regex page(R"re(<page width="([0-9.]+)" height="([0-9.]+)">)re");
  // The text group stops at the next tag and entities are not decoded, so words to be looked up
  // should be plain letters and digits.
  static const std::regex word(
      R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
  std::istringstream lines(html);
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    if (std::regex_search(line, m, page)) {
      ++pages.count;
      pages.height = std::stod(m[2]);
    } else if (std::regex_search(line, m, word)) {
      pages.words.push_back(
          Word{pages.count, std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4]), m[5]});
    }
  }
  return pages;
}

class TablePages : public ::testing::Test {
 protected:
  // The skip returns from SetUp at the first missing tool, and the test body then does not run.
  void SetUp() override {
    for (const char* tool : {"pdftotext", "qpdf"}) {
      if (!test::ToolOnPath(tool)) GTEST_SKIP() << tool << " is not installed";
    }
  }

  // The name must differ between tests, since it forms both the source and the PDF path. The
  // checks here are non-fatal, so pages come back even after a failed run and callers assert on
  // the count before indexing.
  Pages Convert(const std::string& name, const std::string& html) {
    const fs::path source = test::WriteFile(Tmp() / (name + ".html"), html);
    const fs::path pdf = Tmp() / (name + ".pdf");
    // Without this, a PDF left by an earlier run could be read as the result of a conversion that
    // wrote nothing.
    fs::remove(pdf);
    const test::ToolResult run = test::RunTool({FOLIUM_COMMAND, "-q", source.string(), pdf.string()});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    const test::ToolResult check = test::RunTool({"qpdf", "--check", pdf.string()});
    EXPECT_EQ(check.exitCode, 0) << check.output;
    return ReadPages(pdf);
  }
};

// Pads the number to three digits, so 'B', 7, "a" gives "B007a". Up to 999 the first four
// characters identify the row, which the tests rely on.
std::string Id(char prefix, int n, const char* suffix) {
  char id[16];
  std::snprintf(id, sizeof id, "%c%03d%s", prefix, n, suffix);
  return id;
}

TEST_F(TablePages, HeaderAndFooterRowsFrameEveryPageAndEveryBodyRowIsWholeOnOne) {
  const int rows = 60;
  std::string html =
      "<html><body><table border=1 cellspacing=0 cellpadding=3 width=100%>"
      "<thead><tr><th>HeadA</th><th>HeadB</th></tr></thead>"
      "<tfoot><tr><td>FootA</td><td>FootB</td></tr></tfoot><tbody>\n";
  for (int r = 1; r <= rows; ++r) {
    // The second cell has two lines, so a cut inside the row would put its b and c words on
    // different pages.
    html += "<tr><td>" + Id('B', r, "a") + "</td><td>" + Id('B', r, "b") + "<br>" + Id('B', r, "c") + "</td></tr>\n";
  }
  html += "</tbody></table></body></html>";
  const Pages pages = Convert("head-foot", html);
  ASSERT_GE(pages.count, 3);

  std::map<std::string, int> pageOfRow;
  std::map<std::string, int> seen;
  for (int p = 1; p <= pages.count; ++p) {
    const std::vector<std::string> texts = pages.TextsOn(p);
    // Must be fatal: with fewer than two words, size() - 2 below would wrap around to a huge
    // index.
    ASSERT_GE(texts.size(), 4u) << "page " << p;
    EXPECT_EQ(texts[0], "HeadA") << "page " << p;
    EXPECT_EQ(texts[1], "HeadB") << "page " << p;
    EXPECT_EQ(texts[texts.size() - 2], "FootA") << "page " << p;
    EXPECT_EQ(texts[texts.size() - 1], "FootB") << "page " << p;
    // Skips two header words and two footer words: with six words on the page, only indexes 2 and
    // 3 are body text.
    for (size_t i = 2; i + 2 < texts.size(); ++i) {
      const std::string& t = texts[i];
      ++seen[t];
      const std::string row = t.substr(0, 4);
      if (pageOfRow.count(row) && pageOfRow[row] != p) ADD_FAILURE() << "row " << row << " is cut across pages";
      pageOfRow[row] = p;
    }
  }
  for (int r = 1; r <= rows; ++r) {
    for (const char* part : {"a", "b", "c"}) {
      // Looking up a missing word inserts it with count 0, so a lost row fails here, as does a
      // repeated one.
      EXPECT_EQ(seen[Id('B', r, part)], 1) << Id('B', r, part);
    }
  }
  // The loop above has put all 180 expected words into the map, so a larger size means stray text.
  EXPECT_EQ(seen.size(), static_cast<size_t>(3 * rows)) << "nothing but header, body and footer rows";
}

TEST_F(TablePages, HeaderRowsRepeatAfterARowThatAsksForAPageBreak) {
  std::string html =
      "<html><body><table border=1><thead><tr><th>HeadA</th><th>HeadB</th></tr></thead><tbody>\n";
  for (int r = 1; r <= 6; ++r) {
    // Even rows ask for the break, which puts rows 1 and 2 on page 1, 3 and 4 on page 2, 5 and 6
    // on page 3.
    const char* breakAfter = r % 2 == 0 ? " style='page-break-after:always'" : "";
    html += "<tr" + std::string(breakAfter) + "><td>" + Id('B', r, "a") + "</td><td>" + Id('B', r, "b") + "</td></tr>\n";
  }
  html += "</tbody></table></body></html>";
  const Pages pages = Convert("break-after", html);
  ASSERT_GE(pages.count, 3);
  for (int p = 1; p <= 3; ++p) {
    const std::vector<std::string> texts = pages.TextsOn(p);
    ASSERT_EQ(texts.size(), 6u) << "page " << p << ": the header and two body rows";
    EXPECT_EQ(texts[0], "HeadA") << "page " << p;
    EXPECT_EQ(texts[1], "HeadB") << "page " << p;
    // On page 2 the body runs from B003a to B004b.
    EXPECT_EQ(texts[2], Id('B', 2 * p - 1, "a")) << "page " << p;
    EXPECT_EQ(texts[5], Id('B', 2 * p, "b")) << "page " << p;
  }
  // The last row's break leaves the table's bottom edge, not a header over nothing.
  for (int p = 4; p <= pages.count; ++p) EXPECT_TRUE(pages.TextsOn(p).empty()) << "page " << p;
}

TEST_F(TablePages, HeaderRowsTallerThanAPageDoNotSwallowTheBody) {
  std::string html = "<html><body><table border=1><thead><tr><th>";
  for (int i = 1; i <= 80; ++i) html += Id('H', i, "") + "<br>";
  html += "</th></tr></thead><tbody>\n";
  const int rows = 40;
  for (int r = 1; r <= rows; ++r) html += "<tr><td>" + Id('B', r, "a") + "</td></tr>\n";
  html += "</tbody></table></body></html>";
  const Pages pages = Convert("tall-header", html);
  std::map<std::string, int> seen;
  for (const Word& w : pages.words) ++seen[w.text];
  for (int r = 1; r <= rows; ++r) EXPECT_EQ(seen[Id('B', r, "a")], 1) << Id('B', r, "a");
  // A count of exactly one also means that this header is not repeated on later pages.
  for (int i = 1; i <= 80; ++i) EXPECT_EQ(seen[Id('H', i, "")], 1) << Id('H', i, "");
}

TEST_F(TablePages, ANestedThreeLevelLayoutTable) {
  const std::string html = test::ReadFile(fs::path(FOLIUM_FIXTURES) / "nested_layout_tables.html");
  ASSERT_FALSE(html.empty());
  const Pages pages = Convert("nested", html);
  ASSERT_EQ(pages.count, 1);
  std::map<std::string, const Word*> at;
  for (const char* text : {"Sidebar", "Menu", "Title", "Left", "Right", "InnerHead", "InnerCell", "Inner2", "Below"}) {
    at[text] = pages.Find(text);
    // Fatal, because the comparisons below dereference these pointers.
    ASSERT_NE(at[text], nullptr) << text;
  }
  EXPECT_LT(at["Sidebar"]->yMax, at["Menu"]->yMax) << "the sidebar's lines one below the other";
  // The content column stands right of the sidebar, its tables inside it.
  for (const char* text : {"Title", "Left", "InnerHead", "InnerCell"}) {
    EXPECT_GT(at[text]->xMin, at["Sidebar"]->xMax) << text;
  }
  EXPECT_GT(at["Right"]->xMin, at["Left"]->xMax) << "second column right of the first";
  EXPECT_NEAR(at["Right"]->yMin, at["Left"]->yMin, 1.0) << "on one row";
  // Vertical positions grow downwards, so a top edge beyond the other word's bottom edge means the
  // boxes do not overlap.
  EXPECT_GT(at["InnerHead"]->yMin, at["Left"]->yMax) << "the inner table in the next row";
  EXPECT_GT(at["InnerCell"]->yMin, at["InnerHead"]->yMax);
  EXPECT_GT(at["Inner2"]->xMin, at["InnerCell"]->xMax) << "the innermost table beside its sibling cell";
  EXPECT_GT(at["Below"]->yMin, at["InnerCell"]->yMax) << "what follows comes below the whole table";
  EXPECT_LT(at["Below"]->xMin, at["Title"]->xMin);
}

TEST_F(TablePages, ARowTallerThanAPageIsCutBetweenTextLines) {
  const int lines = 150;
  std::string html = "<html><body><table border=1><tr><td valign=top>";
  for (int i = 1; i <= lines; ++i) html += Id('T', i, "") + "<br>";
  html += "</td><td valign=top><font size=5>";
  // Half as many lines in a larger font give the two columns different line heights, so one cut
  // height need not fall between lines in both.
  for (int i = 1; i <= lines / 2; ++i) html += Id('U', i, "") + "<br>";
  html += "</font></td></tr></table><p>After</p></body></html>";
  const Pages pages = Convert("tall-row", html);
  ASSERT_GE(pages.count, 3);
  std::map<std::string, int> seen;
  for (const Word& w : pages.words) {
    ++seen[w.text];
    EXPECT_GE(w.yMin, 0.0) << w.text << " on page " << w.page;
    EXPECT_LE(w.yMax, pages.height) << w.text << " on page " << w.page;
  }
  for (int i = 1; i <= lines; ++i) EXPECT_EQ(seen[Id('T', i, "")], 1) << Id('T', i, "");
  for (int i = 1; i <= lines / 2; ++i) EXPECT_EQ(seen[Id('U', i, "")], 1) << Id('U', i, "");
  // Each column's lines go on in order from page to page.
  for (const char prefix : {'T', 'U'}) {
    int last = 0;
    for (const Word& w : pages.words) {
      // Filtering by prefix lets the columns interleave in reading order, and the length test
      // drops "After" before its tail could reach stoi.
      if (w.text.size() != 4 || w.text[0] != prefix) continue;
      const int n = std::stoi(w.text.substr(1));
      EXPECT_EQ(n, last + 1) << w.text;
      // Continues from the number found, so 1, 2, 4, 5 fails once, at 4, and not at every later
      // line.
      last = n;
    }
  }
}

}  // namespace
}  // namespace folium
