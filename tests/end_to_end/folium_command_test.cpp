// The folium command end to end: small HTML documents in, PDF files out, read back with
// the PDF tools.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/test_files.h"
#include "end_to_end/end_to_end_support.h"
#include "pdf/pdf_test_tools.h"

namespace folium {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

using test::ExpectCleanPdf;
using test::Tmp;

// Runs the folium command on small documents and judges it from outside: by its exit status, by
// what it prints, and by what qpdf, pdftotext and pdfinfo read back from the PDF. The tests write
// into the shared Tmp() folder under file names of their own, convert, check the exit status first
// and only then look at the extracted words or the files left behind. The two tests of standard
// input go through std::system, because they need the shell's redirection; the others call
// Folium().
fs::path Fixture(const std::string& name) { return fs::path(FOLIUM_FIXTURES) / name; }

using test::ReadFile;
using test::WriteFile;

test::ToolResult Folium(std::vector<std::string> args) { return test::RunFolium(std::move(args)); }

// Splitting at whitespace drops line breaks, runs of blanks and the form feeds that pdftotext puts
// between pages, so that only the words themselves are compared.
std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// The number is read from just behind the six characters of "Pages:"; std::stoi skips the blanks
// and stops at the line's end. Without that label the result is -1, which fails a caller's check
// for a least number of pages.
int PageCount(const fs::path& pdf) {
  const std::string info = test::RunTool({"pdfinfo", pdf.string()}, true).output;
  const size_t at = info.find("Pages:");
  return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
}

// Pages count from 1. The same number as first and last page limits the text to that page, and "-"
// sends it to standard output.
std::vector<std::string> PageWords(const fs::path& pdf, int page) {
  const std::string n = std::to_string(page);
  return Words(test::RunTool({"pdftotext", "-f", n, "-l", n, pdf.string(), "-"}, true).output);
}

class FoliumCommand : public ::testing::Test {
 protected:
  // A skip in SetUp keeps the test's body from running, so the tests need not check for these
  // three tools themselves.
  void SetUp() override {
    for (const char* tool : {"qpdf", "pdftotext", "pdfinfo"}) {
      if (!test::ToolOnPath(tool)) GTEST_SKIP() << tool << " is not installed";
    }
  }
};

// Numbered lines of three words each, "L0001a L0001b L0001c", one line each.
std::string NumberedLines(int count) {
  std::string html = "<html><body><p>";
  for (int i = 1; i <= count; ++i) {
    // A line takes 25 characters and the terminator while numbers have at most four digits. The
    // fixed four digits also give each word a five-character line id, which the page-end test cuts
    // off with substr(0, 5).
    char line[32];
    std::snprintf(line, sizeof line, "L%04da L%04db L%04dc<br>\n", i, i, i);
    html += line;
  }
  return html + "</p></body></html>";
}

TEST_F(FoliumCommand, FixturesConvertToCleanPdfsWithEveryWordOnce) {
  struct Case {
    const char* fixture;
    std::vector<std::string> words;
  };
  const Case cases[] = {
      {"styled.html",
       {"Alpha", "heading", "Bravo", "charlie", "delta", "echo", "foxtrot.", "Golf", "item", "Hotel", "item",
        "India", "float", "Juliet", "kilo", "lima.", "Mike", "november", "Oscar", "papa."}},
      {"scripts.html", {"Grüße", "aus", "Köln.", "Καλημέρα", "κόσμε.", "Съешь", "ещё", "булок."}},
  };
  for (const Case& c : cases) {
    const fs::path pdf = Tmp() / (std::string(c.fixture) + ".pdf");
    // A PDF left from an earlier run must not pass for this run's output.
    fs::remove(pdf);
    const test::ToolResult run = Folium({Fixture(c.fixture).string(), pdf.string()});
    ASSERT_EQ(run.exitCode, 0) << c.fixture << ": " << run.output;
    EXPECT_EQ(run.output, "") << "nothing is printed when standard error is no terminal";
    ExpectCleanPdf(pdf);
    // Words are compared by count and not by position, since pdftotext may place a float or a
    // table cell elsewhere in the order. A lost, doubled or broken word still shows: "item" must
    // be found exactly twice in styled.html.
    std::map<std::string, int> expected;
    for (const std::string& w : c.words) ++expected[w];
    std::map<std::string, int> found;
    for (const std::string& w : Words(test::RunTool({"pdftotext", pdf.string(), "-"}, true).output)) ++found[w];
    EXPECT_EQ(found, expected) << c.fixture;
  }
}

TEST_F(FoliumCommand, LinesCrossingAPageEndMoveWholeToTheNextPage) {
  const int lines = 150;
  const fs::path html = WriteFile(Tmp() / "lines.html", NumberedLines(lines));
  const fs::path pdf = Tmp() / "lines.pdf";
  const test::ToolResult run = Folium({"-q", html.string(), pdf.string()});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  ExpectCleanPdf(pdf);
  const int pages = PageCount(pdf);
  // With a single page no line could cross a page end, and the checks below would prove nothing.
  ASSERT_GE(pages, 2);

  std::vector<std::string> all;
  std::map<std::string, int> pageOf;
  for (int page = 1; page <= pages; ++page) {
    for (const std::string& w : PageWords(pdf, page)) {
      all.push_back(w);
      // Each line collects one bit per page it has words on: a line wholly on page 2 ends with 4,
      // one spread over pages 1 and 2 with 2 | 4 = 6. An int holds these bits while page numbers
      // stay below 31.
      pageOf[w.substr(0, 5)] |= 1 << page;
    }
  }
  std::vector<std::string> expected;
  for (int i = 1; i <= lines; ++i) {
    char id[8];
    std::snprintf(id, sizeof id, "L%04d", i);
    for (const char* suffix : {"a", "b", "c"}) expected.push_back(std::string(id) + suffix);
  }
  EXPECT_EQ(all, expected) << "every word once, in order";
  for (const auto& [line, pageBits] : pageOf) {
    // Clearing the lowest set bit leaves zero only if there was one bit: 4 & 3 is 0, but 6 & 5 is
    // 4.
    EXPECT_EQ(pageBits & (pageBits - 1), 0) << line << " is on more than one page";
  }
}

TEST_F(FoliumCommand, OutputNameDefaultsToTheInputsWithPdf) {
  const fs::path html = WriteFile(Tmp() / "derived.htm", "<p>Derived name");
  // Removed first, so that the file found afterwards can only come from this run.
  fs::remove(Tmp() / "derived.pdf");
  ASSERT_EQ(Folium({html.string()}).exitCode, 0);
  EXPECT_TRUE(fs::exists(Tmp() / "derived.pdf"));
}

TEST_F(FoliumCommand, StandardInputToStandardOutput) {
  const fs::path pdf = Tmp() / "piped.pdf";
  // The first "-" stands for standard input, the second for standard output. The quotes keep paths
  // with spaces in one piece for the shell.
  const std::string command = std::string("'") + FOLIUM_COMMAND + "' - - < '" +
                              Fixture("scripts.html").string() + "' > '" + pdf.string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  ExpectCleanPdf(pdf);
  EXPECT_THAT(test::RunTool({"pdftotext", pdf.string(), "-"}, true).output, HasSubstr("Καλημέρα"));
}

// Standard input is read as a file is: the document's own declaration decides its
// encoding, once.
TEST_F(FoliumCommand, StandardInputIsReadAsAFileIs) {
  // The text is written as raw koi8-r bytes, as the meta tag declares. Decoding them by another
  // charset, or converting them twice, would give other letters than the UTF-8 word expected
  // below.
  const fs::path html = WriteFile(Tmp() / "koi8.html",
                                  "<meta http-equiv=Content-Type content='text/html; charset=koi8-r'>"
                                  "<p>\xF0\xD2\xC9\xD7\xC5\xD4 caf\xC5");
  const fs::path fromFile = Tmp() / "koi8-file.pdf";
  const fs::path piped = Tmp() / "koi8-piped.pdf";
  ASSERT_EQ(Folium({html.string(), fromFile.string()}).exitCode, 0);
  const std::string command = std::string("'") + FOLIUM_COMMAND + "' -q - '" + piped.string() + "' < '" +
                              html.string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  ExpectCleanPdf(piped);
  const std::string text = test::RunTool({"pdftotext", piped.string(), "-"}, true).output;
  EXPECT_THAT(text, HasSubstr("\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82"));  // "Привет"
  // Comparing with the conversion from the file covers the rest of the text too, not just the one
  // word looked for above.
  EXPECT_EQ(text, test::RunTool({"pdftotext", fromFile.string(), "-"}, true).output);
}

TEST_F(FoliumCommand, FontsAreEmbeddedUnlessAskedNot) {
  // Only this test needs pdffonts, so its absence skips this test alone.
  if (!test::ToolOnPath("pdffonts")) GTEST_SKIP() << "pdffonts is not installed";
  const fs::path html = Fixture("styled.html");
  const fs::path embedded = Tmp() / "embedded.pdf";
  const fs::path bare = Tmp() / "bare.pdf";
  ASSERT_EQ(Folium({html.string(), embedded.string()}).exitCode, 0);
  ASSERT_EQ(Folium({"--no-embed-fonts", html.string(), bare.string()}).exitCode, 0);
  // pdffonts: name, type, encoding, then "emb sub uni" as yes/no.
  const auto embeddedColumn = [](const fs::path& pdf) {
    std::vector<std::string> flags;
    std::istringstream lines(test::RunTool({"pdffonts", pdf.string()}, true).output);
    std::string line;
    // The first two lines are the column headings and the rule under them.
    for (int skip = 0; skip < 2 && std::getline(lines, line); ++skip) {
    }
    while (std::getline(lines, line)) {
      const std::vector<std::string> cols = Words(line);
      // Counted from the end, because a font type such as "Type 1" holds a space and would shift
      // columns counted from the start. A row ends in emb, sub, uni and the two numbers of the
      // object id, so in "yes yes yes 12 0" the fifth word from the end is emb.
      if (cols.size() >= 5) flags.push_back(cols[cols.size() - 5]);
    }
    return flags;
  };
  const std::vector<std::string> withFonts = embeddedColumn(embedded);
  // Each() accepts an empty list, so a PDF without fonts would pass the next check unnoticed.
  ASSERT_FALSE(withFonts.empty());
  EXPECT_THAT(withFonts, ::testing::Each("yes"));
  EXPECT_THAT(embeddedColumn(bare), ::testing::Contains("no"));
}

TEST_F(FoliumCommand, FailuresExitWithOneLineAndLeaveNoFile) {
  const fs::path existing = WriteFile(Tmp() / "existing.pdf", "earlier contents");
  const fs::path html = Fixture("styled.html");
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string said;
    // Left empty where the output path has no earlier file to compare.
    fs::path untouched;
  };
  // Status 1 goes with input or output that cannot be used, status 2 with wrong arguments: an
  // unknown paper name or one argument too many.
  const Case cases[] = {
      {{(Tmp() / "missing.html").string(), existing.string()}, 1, "missing.html", existing},
      {{Tmp().string(), existing.string()}, 1, "Is a directory", existing},
      {{html.string(), (Tmp() / "no-folder" / "x.pdf").string()}, 1, "no-folder/x.pdf", {}},
      {{"--paper", "Folio", html.string(), existing.string()}, 2, "--paper", existing},
      {{"-", existing.string(), "extra"}, 2, "extra", existing},
  };
  for (const Case& c : cases) {
    const test::ToolResult run = Folium(c.args);
    EXPECT_EQ(run.exitCode, c.status) << c.said << ": " << run.output;
    EXPECT_THAT(run.output, HasSubstr(c.said));
    EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output;
    if (!c.untouched.empty()) {
      EXPECT_EQ(ReadFile(c.untouched), "earlier contents");
    }
  }
  // The missing output folder must not be created on the way to the failure.
  EXPECT_FALSE(fs::exists(Tmp() / "no-folder"));
}

// Content too wide to shrink onto the paper is cut there, and the command says so once;
// content that shrinks onto it, or a page that asks for no shrinking, is silent.
TEST_F(FoliumCommand, ContentTooWideToShrinkIsToldOnce) {
  const auto page = [](int width) {
    return "<p>Before</p><table width=" + std::to_string(width) + "><tr><td>cell</td></tr></table>";
  };
  struct Case {
    int width;
    std::vector<std::string> options;
    bool told;
  };
  const Case cases[] = {{5000, {}, true}, {1500, {}, false}, {5000, {"--no-shrink"}, false}};
  for (const Case& c : cases) {
    const fs::path html = WriteFile(Tmp() / "wide.html", page(c.width));
    std::vector<std::string> args = c.options;
    // Every run is given -q, so the 5000-pixel case also shows that the warning is printed in
    // spite of it.
    args.insert(args.end(), {"-q", html.string(), (Tmp() / "wide.pdf").string()});
    const test::ToolResult run = Folium(args);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), c.told ? 1 : 0) << run.output;
    if (c.told) {
      EXPECT_THAT(run.output, HasSubstr("warning: " + html.string()));
    }
  }
}

// However the output names the input's file, the command refuses before it writes.
TEST_F(FoliumCommand, OutputNamingTheInputIsRefusedAndTheInputKept) {
  const fs::path dir = Tmp() / "over-input";
  // Cleared first, because creating the symbolic or the hard link throws if its name is already
  // taken by an earlier run.
  fs::remove_all(dir);
  fs::create_directories(dir / "sub");
  const std::string html = "<p>Keep me</p>\n";
  const fs::path input = WriteFile(dir / "page.html", html);
  fs::create_symlink(input, dir / "link.pdf");
  fs::create_hard_link(input, dir / "hard.pdf");
  struct Case {
    std::string in;
    std::string out;
  };
  // The paths differ as text but lead to one file: through "." and "..", through a symbolic link
  // on either side, and through a hard link, which no tidying of the path could reveal.
  const Case cases[] = {
      {input.string(), input.string()},
      {input.string(), (dir / "." / "page.html").string()},
      {input.string(), (dir / "sub" / ".." / "page.html").string()},
      {input.string(), (dir / "link.pdf").string()},
      {(dir / "link.pdf").string(), input.string()},
      {input.string(), (dir / "hard.pdf").string()},
  };
  for (const Case& c : cases) {
    const test::ToolResult run = Folium({c.in, c.out});
    EXPECT_EQ(run.exitCode, 1) << c.in << " to " << c.out << ": " << run.output;
    EXPECT_THAT(run.output, HasSubstr("over its input")) << c.out;
    EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output;
    EXPECT_EQ(ReadFile(input), html) << c.out;
    // The link itself must survive as well: output moved into place under its name would turn it
    // into an ordinary file.
    EXPECT_TRUE(fs::is_symlink(dir / "link.pdf")) << c.out;
  }
}

}  // namespace
}  // namespace folium
