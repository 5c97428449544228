// The printed page end to end: real documents through the converter, read back with
// pdftotext and pdfinfo.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "converter/folium.h"
#include "pdf/pdf_test_tools.h"
#include "platform/test_files.h"

namespace folium {
namespace {

namespace fs = std::filesystem;
using test::WriteFile;

constexpr double kMm = 72 / 25.4;

// No two tests here share a file name, but the cases within a test overwrite each other's files,
// so each result has to be read before the next conversion.
fs::path Tmp() {
  fs::path p = fs::path(FOLIUM_TEST_TMP) / "print_pages";
  fs::create_directories(p);
  return p;
}

struct Word {
  int page = 0;  // from 1
  double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  std::string text;
};

// Every page overwrites the size, so it is that of the last page read.
struct ReadBack {
  double width = 0;
  double height = 0;
  std::vector<Word> words;
  int pages = 0;
};

// The PDF's page size and every word with its box (y from the top).
ReadBack Read(const std::string& pdf) {
  ReadBack r;
  // With -bbox pdftotext writes a page element followed by that page's word elements; "-" sends
  // them to standard output.
  const std::string box = test::RunTool({"pdftotext", "-bbox", pdf, "-"}, true).output;
  // Matches either a page, in groups 1 and 2, or a word, in groups 3 to 7. Whether group 1 took
  // part tells the two apart below.
  static const std::regex kAny(R"re(<page width="([\d.]+)" height="([\d.]+)">|<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
  for (std::sregex_iterator it(box.begin(), box.end(), kAny), end; it != end; ++it) {
    const std::smatch& m = *it;
    if (m[1].matched) {
      // A page's element comes before its words, so the running count is also the page number of
      // the words that follow.
      ++r.pages;
      r.width = std::stod(m[1]);
      r.height = std::stod(m[2]);
    } else {
      std::string text = m[7];
      // &amp; comes last, or else &amp;lt; would turn into &lt; and then into <. Each search goes
      // on behind the character just put in, so a restored & does not start another entity.
      for (auto [entity, c] : {std::pair{"&lt;", "<"}, std::pair{"&gt;", ">"}, std::pair{"&quot;", "\""},
                               std::pair{"&apos;", "'"}, std::pair{"&amp;", "&"}}) {
        for (size_t at = text.find(entity); at != std::string::npos; at = text.find(entity, at + 1)) {
          text.replace(at, std::string_view(entity).size(), c);
        }
      }
      r.words.push_back({r.pages, std::stod(m[3]), std::stod(m[4]), std::stod(m[5]), std::stod(m[6]), text});
    }
  }
  return r;
}

// The words of one page between two heights, joined by spaces.
std::string Line(const ReadBack& r, int page, double top, double bottom) {
  // A word counts only when its whole height lies between the two edges; one that crosses an edge
  // is left out. The order is that of the tool's output.
  std::string line;
  for (const Word& w : r.words) {
    if (w.page == page && w.yMin >= top && w.yMax <= bottom) line += (line.empty() ? "" : " ") + w.text;
  }
  return line;
}

// Three chapters of 25 wrapping paragraphs, enough for the several pages the tests ask for.
// "Chapter1" has no space so that it comes back as one word. `head` is put into the head element
// as it stands, for style sheets.
std::string LongDocument(const char* head = "") {
  std::string html = std::string("<html><head><title>Long Test</title>") + head + "</head><body>";
  for (int chapter = 1; chapter <= 3; ++chapter) {
    html += "<h1>Chapter" + std::to_string(chapter) + "</h1>";
    for (int p = 0; p < 25; ++p) {
      html += "<p>Paragraph " + std::to_string(p) +
              " has words enough to wrap over more than one line of the page area, so that every line "
              "must find its place between the margins on whatever page it lands on.</p>";
    }
    html += "<table border=1 width=100%><tr><td>a wide table cell</td><td>another cell</td></tr></table>";
  }
  return html + "</body></html>";
}

// A macro rather than a function, because GTEST_SKIP returns from the function it stands in, which
// has to be the test's body.
#define NEEDS_POPPLER()                                                                              \
  if (!test::ToolOnPath("pdftotext")) GTEST_SKIP() << "pdftotext is not installed"

TEST(PrintPages, MarginsHoldEveryWordButTheBands) {
  NEEDS_POPPLER();
  Folium f;
  f.HtmlFile = WriteFile(Tmp() / "long.html", LongDocument()).string();
  f.PDFFile = (Tmp() / "long.pdf").string();
  // The four margins all differ, so two sides exchanged would show.
  f.MarginTop = 20 * kMm;
  f.MarginRight = 15 * kMm;
  f.MarginBottom = 25 * kMm;
  f.MarginLeft = 10 * kMm;
  f.Header.Left = "[title]";
  f.Header.Right = "[section]";
  f.Footer.Center = "Page [page] of [topage]";
  f.Convert();
  const ReadBack r = Read(f.PDFFile);
  ASSERT_GE(r.pages, 4);
  EXPECT_EQ(r.pages, f.PageCount());
  double leftmost = r.width;
  for (const Word& w : r.words) {
    // A word that ends above the top margin's edge or begins below the bottom one, give or take a
    // point, belongs to a band. Body text that slipped into the footer's margin is passed over
    // here but would spoil the exact footer line compared below.
    if (w.yMax < 20 * kMm + 1 || w.yMin > r.height - 25 * kMm - 1) continue;  // header and footer
    SCOPED_TRACE(w.text + " on page " + std::to_string(w.page));
    EXPECT_GE(w.xMin, 10 * kMm);
    EXPECT_LE(w.xMax, r.width - 15 * kMm);
    EXPECT_GE(w.yMin, 20 * kMm);
    EXPECT_LE(w.yMax, r.height - 25 * kMm);
    leftmost = std::min(leftmost, w.xMin);
  }
  // The lower bounds alone would also hold for content far to the right. The 12 points leave room
  // for the body's own margin of 7.5.
  EXPECT_LT(leftmost, 10 * kMm + 12) << "content starts at the left margin";
  const std::string pages = std::to_string(r.pages);
  for (int page = 1; page <= r.pages; ++page) {
    SCOPED_TRACE(page);
    EXPECT_EQ(Line(r, page, r.height - 25 * kMm, r.height), "Page " + std::to_string(page) + " of " + pages);
    // Which chapter a middle page falls in depends on the line breaks, so only the start is
    // compared here; the first and last pages are compared in full below.
    EXPECT_THAT(Line(r, page, 0, 20 * kMm + 1), ::testing::StartsWith("Long Test Chapter"));
  }
  EXPECT_EQ(Line(r, 1, 0, 20 * kMm + 1), "Long Test Chapter1");
  EXPECT_EQ(Line(r, r.pages, 0, 20 * kMm + 1), "Long Test Chapter3");
}

TEST(PrintPages, PageRulesSizeThePaperWhenPrinting) {
  NEEDS_POPPLER();
  // A5 landscape is 210 x 148 mm, or 595 x 420 points. The :first rule sets only the top margin,
  // so the first page's left margin must still come from the general rule's 1 cm.
  const std::string html = LongDocument("<style>@page { size: A5 landscape; margin: 1cm } "
                                        "@page :first { margin-top: 5cm }</style>");
  // `left` and `firstTop` are the expected page margins in points, without what the body and the
  // heading add.
  struct Case {
    const char* name;
    MediaType media;
    bool keepPaper;
    std::optional<double> marginLeft;
    double width, height, left, firstTop;
  };
  const Case cases[] = {
      {"screen ignores the rules", mtScreen, false, std::nullopt, 595, 842, 7.5, 7.5},
      {"print", mtPrint, false, std::nullopt, 595, 420, 10 * kMm, 50 * kMm},
      {"the host's paper", mtPrint, true, std::nullopt, 595, 842, 10 * kMm, 50 * kMm},
      {"the host's margin", mtPrint, false, 30 * kMm, 595, 420, 30 * kMm, 50 * kMm},
  };
  // The screen case measures this offset and the print cases are held to it, so that case must
  // stay first in the table.
  double firstOffset = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Folium f;
    f.HtmlFile = WriteFile(Tmp() / "a5.html", html).string();
    f.PDFFile = (Tmp() / "a5.pdf").string();
    f.MediaType = c.media;
    f.KeepPaper = c.keepPaper;
    f.MarginLeft = c.marginLeft;
    f.Convert();
    const ReadBack r = Read(f.PDFFile);
    EXPECT_EQ(r.width, c.width);
    EXPECT_EQ(r.height, c.height);
    // Indexed by page number, so entry 0 goes unused. Starting from the page's full size lets any
    // word on the page lower the value.
    double left[3] = {r.width, r.width, r.width};
    double top[3] = {r.height, r.height, r.height};
    for (const Word& w : r.words) {
      if (w.page > 2) continue;
      left[w.page] = std::min(left[w.page], w.xMin);
      top[w.page] = std::min(top[w.page], w.yMin);
    }
    // The body's own margin and the heading's come on top of the page's: as far below
    // the first page's top margin as on the screen's unmargined page.
    if (c.media == mtScreen) firstOffset = top[1] - c.firstTop;
    EXPECT_NEAR(top[1] - c.firstTop, firstOffset, 0.5);
    EXPECT_NEAR(left[1], c.left + 7.5, 0.5) << "the body's margin of 10 pixels";
    EXPECT_NEAR(left[2], c.left + 7.5, 0.5);
    if (c.media == mtPrint) {
      // The range is 28.3 to 48.3 points, so the first page's top margin of 50 mm, about 142
      // points, would fail here.
      EXPECT_GE(top[2], 10 * kMm) << "later pages keep the margin of every page";
      EXPECT_LT(top[2], 10 * kMm + 20);
    }
  }
}

TEST(PrintPages, PaperByNameOrSize) {
  NEEDS_POPPLER();
  struct Case {
    PaperSize paper;
    int32_t width, height;
    Orientation orientation;
    double expectedWidth, expectedHeight;
  };
  // A width and height in points win over the named paper, and the orientation turns either kind:
  // Legal is 612 x 1008 upright and 1008 x 612 here.
  const Case cases[] = {
      {foLetter, 0, 0, foPortrait, 612, 792},
      {foLegal, 0, 0, foLandscape, 1008, 612},
      {foA4, 499, 709, foPortrait, 499, 709},
      {foA4, 499, 709, foLandscape, 709, 499},
  };
  for (const Case& c : cases) {
    Folium f;
    f.HtmlFile = WriteFile(Tmp() / "paper.html", "<p>paper").string();
    f.PDFFile = (Tmp() / "paper.pdf").string();
    f.PaperSize = c.paper;
    f.PageWidth = c.width;
    f.PageHeight = c.height;
    f.Orientation = c.orientation;
    f.Convert();
    const ReadBack r = Read(f.PDFFile);
    EXPECT_EQ(r.width, c.expectedWidth);
    EXPECT_EQ(r.height, c.expectedHeight);
  }
}

TEST(PrintPages, PrintMediaAndMarginBoxes) {
  NEEDS_POPPLER();
  const std::string html =
      "<html><head><style>"
      "@media print { .noprint { display: none } }"
      "@page { margin: 2cm; @top-right { content: 'Top ' counter(page) } "
      "@bottom-center { content: \"Sheet \" counter(page) \" of \" counter(pages) } }"
      "</style></head><body><p>kept</p><p class=noprint>hidden</p></body></html>";
  // The host's footer text replaces the sheet's bottom centre box, while the top right box, for
  // which the host has no text, stays in both rounds.
  for (const bool hostFooter : {false, true}) {
    Folium f;
    f.HtmlFile = WriteFile(Tmp() / "boxes.html", html).string();
    f.PDFFile = (Tmp() / "boxes.pdf").string();
    f.MediaType = mtPrint;
    if (hostFooter) f.Footer.Center = "[page]/[topage]";
    f.Convert();
    const ReadBack r = Read(f.PDFFile);
    std::string all;
    for (const Word& w : r.words) all += w.text + " ";
    EXPECT_THAT(all, ::testing::HasSubstr("kept"));
    EXPECT_THAT(all, ::testing::Not(::testing::HasSubstr("hidden")));
    EXPECT_EQ(Line(r, 1, 0, 20 * kMm), "Top 1");
    EXPECT_EQ(Line(r, 1, r.height - 20 * kMm, r.height), hostFooter ? "1/1" : "Sheet 1 of 1");
  }
}

TEST(PrintPages, HtmlBandsCarryTheVariables) {
  NEEDS_POPPLER();
  Folium f;
  f.HtmlFile = WriteFile(Tmp() / "band-doc.html", LongDocument()).string();
  f.PDFFile = (Tmp() / "band.pdf").string();
  f.MarginTop = 25 * kMm;
  // The file holds both variables and text that is already escaped. The title's value must come
  // out as typed, its <b> shown as letters, while the file's own &lt;ok&gt; is read as markup and
  // shows <ok>.
  f.Header.HtmlFile =
      WriteFile(Tmp() / "band.html", "<body style=\"margin:0\"><p>H[page]of[topage] <b>[title]</b> [section] &lt;ok&gt;</p>")
          .string();
  f.Title = "A <b>&";
  f.Convert();
  const ReadBack r = Read(f.PDFFile);
  ASSERT_GE(r.pages, 2);
  EXPECT_EQ(Line(r, 1, 0, 25 * kMm), "H1of" + std::to_string(r.pages) + " A <b>& Chapter1 <ok>");
  EXPECT_THAT(Line(r, 2, 0, 25 * kMm), ::testing::StartsWith("H2of" + std::to_string(r.pages) + " A <b>& Chapter"));

  // Only the band's file has changed since the conversion that worked, so the exception comes from
  // the missing file.
  f.Header.HtmlFile = (Tmp() / "missing-band.html").string();
  EXPECT_THROW(f.Convert(), std::exception);
}

TEST(PrintPages, InformationFromTheDocument) {
  if (!test::ToolOnPath("pdfinfo")) GTEST_SKIP() << "pdfinfo is not installed";
  const std::string html =
      "<html><head><title>Doc title</title><meta name=author content=\"Doc author\">"
      "<meta name=description content=\"Doc subject\"><meta name=keywords content=\"doc, words\"></head>"
      "<body><p>x</body></html>";
  struct Case {
    bool fromDocument;
    const char* title;  // the property
    const char* expectedTitle;
    const char* expectedAuthor;
  };
  // A title property that is set wins over the document's. The author property is not empty by
  // default, so the document's author does not replace it in these cases.
  const Case cases[] = {
      {true, "", "Doc title", "Dravenna"},  // the component's own author stays
      {true, "Own title", "Own title", "Dravenna"},
      {false, "", "", "Dravenna"},
  };
  for (const Case& c : cases) {
    Folium f;
    f.HtmlFile = WriteFile(Tmp() / "info.html", html).string();
    f.PDFFile = (Tmp() / "info.pdf").string();
    f.InfoFromDocument = c.fromDocument;
    f.Title = c.title;
    f.Convert();
    const std::string info = test::RunTool({"pdfinfo", f.PDFFile}, true).output;
    // An empty expected title leaves the label, spaces and the line's end in the pattern: the
    // entry must be present but blank.
    EXPECT_THAT(info, ::testing::ContainsRegex(std::string("Title: +") + c.expectedTitle + "\n"));
    EXPECT_THAT(info, ::testing::ContainsRegex(std::string("Author: +") + c.expectedAuthor + "\n"));
    EXPECT_EQ(info.find("Doc subject") != std::string::npos, c.fromDocument);
    EXPECT_EQ(info.find("doc, words") != std::string::npos, c.fromDocument);
  }
  // With the author property cleared, the document's author is used. The HTML is the file that the
  // loop above wrote.
  Folium f;
  f.HtmlFile = (Tmp() / "info.html").string();
  f.PDFFile = (Tmp() / "info.pdf").string();
  f.InfoFromDocument = true;
  f.Author.clear();
  f.Convert();
  EXPECT_THAT(test::RunTool({"pdfinfo", f.PDFFile}, true).output, ::testing::ContainsRegex("Author: +Doc author\n"));
}

// A page whose preformatted line is `lineWidth` pixels wide beside a table as wide, with
// a link in the paragraph after them.
std::string WideDocument(int lineWidth) {
  // A width of 1400 gives 17 words. The "lineEnd" after them shows, by its absence from the text
  // read back, that the line was cut.
  const int words = lineWidth / 80;  // "wordNN " in 10 px monospace letters is 70-80 px
  std::string line;
  for (int i = 0; i < words; ++i) line += "word" + std::to_string(i) + "   ";
  line += "lineEnd";
  return "<html><body style=\"margin:0\"><pre style=\"font: 13px monospace\">" + line +
         "</pre><table width=" + std::to_string(lineWidth) + " border=1><tr><td>firstCell</td><td align=right>"
         "lastCell</td></tr></table><p>A paragraph of ordinary text, <a href=\"https://example.org/\">linked</a> "
         "at its end.</p></body></html>";
}

// The words of every page, with the widest line's words and the table's last cell kept
// whole on the paper: content wider than the page shrinks to it by one factor, at most
// to a third; past that, and when shrinking is off, it is cut at the paper's edge.
TEST(PrintPages, WideContentShrinksToThePaper) {
  NEEDS_POPPLER();
  struct Case {
    const char* name;
    int lineWidth;
    bool shrink;
    bool cut;  // something is past the paper's edge
  };
  const Case cases[] = {
      {"1,400 pixels, shrunk", 1400, true, false},
      {"1,400 pixels, not shrunk", 1400, false, true},
      {"five pages wide, shrunk to a third and cut", 4000, true, true},
  };
  double plainHeight = 0;
  {
    Folium f;
    f.HtmlFile = WriteFile(Tmp() / "narrow.html", WideDocument(400)).string();
    f.PDFFile = (Tmp() / "narrow.pdf").string();
    f.ShrinkToFit = true;
    f.Convert();
    EXPECT_FALSE(f.ContentCut());
    for (const Word& w : Read(f.PDFFile).words) {
      if (w.text == "paragraph") plainHeight = w.yMax - w.yMin;
    }
  }
  // Zero would mean that the word was not found, and the heights below are divided by this one.
  ASSERT_GT(plainHeight, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Folium f;
    f.HtmlFile = WriteFile(Tmp() / "wide.html", WideDocument(c.lineWidth)).string();
    f.PDFFile = (Tmp() / "wide.pdf").string();
    f.ShrinkToFit = c.shrink;
    f.Convert();
    EXPECT_EQ(f.ContentCut(), c.cut);
    const ReadBack r = Read(f.PDFFile);
    int outside = 0;
    std::string all;
    double paragraphHeight = 0;
    for (const Word& w : r.words) {
      if (w.xMin < 0 || w.xMax > r.width) ++outside;
      all += w.text + " ";
      if (w.text == "paragraph") paragraphHeight = w.yMax - w.yMin;
    }
    // Text past the edge may come back with a box outside the page or not at all, so either counts
    // as cut.
    EXPECT_EQ(outside > 0 || all.find("lineEnd") == std::string::npos, c.cut) << all;
    EXPECT_THAT(all, ::testing::HasSubstr("firstCell"));
    EXPECT_THAT(all, ::testing::HasSubstr("linked at its end."));
    // One factor for the whole page: the ordinary paragraph shrinks with the wide line,
    // by the content's width over the page area's, down to a third.
    const double pageArea = Folium::MetafileSide(595, Folium::kDefaultScaleFactor);
    // At 4000 pixels the page area is less than a third of the content's width, so the limit of a
    // third applies; at 1400 the proportion itself is expected.
    const double expected = c.shrink ? std::max(pageArea / c.lineWidth, 1.0 / Folium::kMaxShrink) : 1.0;
    EXPECT_NEAR(paragraphHeight / plainHeight, expected, 0.05);
  }
}

// A page with nothing wider than the page area converts to the same bytes whether
// shrinking is on or off.
TEST(PrintPages, ShrinkingLeavesPagesThatFitAlone) {
  std::string pdfs[2];
  for (const bool shrink : {false, true}) {
    Folium f;
    f.HtmlFile = WriteFile(Tmp() / "fits.html", LongDocument()).string();
    f.PDFBuffer = &pdfs[shrink];
    // Comparing bytes needs equal dates in both files, so the modification date is set to the
    // creation date.
    f.ModDate = f.CreationDate;
    f.ShrinkToFit = shrink;
    f.Convert();
    EXPECT_FALSE(f.ContentCut());
    EXPECT_GE(f.PageCount(), 3);
  }
  // EXPECT_EQ would print both PDFs on a failure; this only tells that they differ.
  EXPECT_TRUE(pdfs[0] == pdfs[1]);
}

// However many lines come before it, a heading is never the last line of a page: it goes
// to the next page with the first line after it, and headings in a row go together.
TEST(PrintPages, HeadingsStayWithWhatFollows) {
  NEEDS_POPPLER();
  struct Case {
    const char* name;
    const char* html;  // after the lines; "Follower" is the first word after the headings
    std::vector<std::string> kept;  // words that must share the page of "Follower"
  };
  const Case cases[] = {
      {"a paragraph", "<h2>Heading</h2><p style=\"margin:0\">Follower text</p>", {"Heading"}},
      {"a table", "<h2>Heading</h2><table border=1><tr><td>Follower</td></tr><tr><td>row</td></tr></table>",
       {"Heading"}},
      {"two headings", "<h1>Heading</h1><h3>Second</h3><p style=\"margin:0\">Follower text</p>",
       {"Heading", "Second"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool moved = false;  // some count of lines brought the headings to the page's end
    // How many lines fill a page is not assumed: twenty counts are tried, so that the headings
    // land at different heights around the page's end.
    for (int lines = 44; lines < 64; ++lines) {
      SCOPED_TRACE(lines);
      std::string html = "<html><body>";
      for (int i = 0; i < lines; ++i) html += "<p style=\"margin:0\">Line " + std::to_string(i) + "</p>";
      html += std::string(c.html) + "<p>After the headings, more text.</p></body></html>";
      Folium f;
      f.HtmlFile = WriteFile(Tmp() / "keep.html", html).string();
      f.PDFFile = (Tmp() / "keep.pdf").string();
      f.Convert();
      const ReadBack r = Read(f.PDFFile);
      // Gives the first page with exactly this word, or 0 when there is none. The "headings," of
      // the closing paragraph does not match "Heading".
      const auto pageOf = [&r](const std::string& text) {
        for (const Word& w : r.words) {
          if (w.text == text) return w.page;
        }
        return 0;
      };
      const int page = pageOf("Follower");
      // Checked first, because two missing words would both give 0 and pass as sharing a page.
      ASSERT_GT(page, 0);
      for (const std::string& word : c.kept) EXPECT_EQ(pageOf(word), page) << word;
      // The lines before stay where they fit: only the headings move.
      const std::string lastLine = std::to_string(lines - 1);
      // This holds when the page ended between the last line and the headings. With 50 lines the
      // last one is found by the word "49".
      if (page == 2 && pageOf(lastLine) == 1) moved = true;
    }
    // Without such a count the checks above would pass without ever meeting a page's end. A change
    // in line height may call for another range of counts.
    EXPECT_TRUE(moved) << "no count of lines put the headings at a page's end";
  }

  // A page break the document asks for after a heading is where the page ends.
  for (const char* breaking : {"<h1 style=\"page-break-before: always\">Next</h1>", "<page>",
                               "<br style=\"page-break-after: always\"><p>Next</p>"}) {
    SCOPED_TRACE(breaking);
    Folium f;
    // Two headings stand right before the break. They have to stay on page 1, as following the
    // text to page 2 would go against the break the document asks for.
    f.HtmlFile = WriteFile(Tmp() / "keep-break.html", std::string("<h1>First</h1><p>Text</p><h2>Kept</h2><h3>Too</h3>") +
                                                          breaking + "<p>Last words</p>")
                     .string();
    f.PDFFile = (Tmp() / "keep-break.pdf").string();
    f.Convert();
    const ReadBack r = Read(f.PDFFile);
    EXPECT_EQ(r.pages, 2);
    // Only the first page is compared, since the second differs between the forms: the one with
    // <page> has no "Next".
    EXPECT_EQ(Line(r, 1, 0, r.height), "First Text Kept Too");
  }
}

}  // namespace
}  // namespace folium
