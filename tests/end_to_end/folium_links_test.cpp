// Links, destinations and bookmarks end to end: fixtures converted by the folium command,
// the PDF read back through qpdf's plain rewrite and the word boxes of pdftotext.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "platform/test_files.h"
#include "end_to_end/end_to_end_support.h"
#include "end_to_end/pdf_object_reader.h"
#include "pdf/pdf_test_tools.h"

namespace folium {
namespace {

namespace fs = std::filesystem;
using test::PdfValue;

// Checks the links, jump targets and bookmarks of converted fixtures against the places where the
// words really stand on the page. Convert() runs the command, ConvertedPdf rewrites the result in
// plain form and parses its objects, and WordBoxes() gives the words in the same upward-growing
// points, so that Covers() can compare an annotation with its text. Annotations hold pointers to
// values obtained from the ConvertedPdf's reader, and the tests keep that object alive while they
// use them.
fs::path Fixture(const std::string& name) { return fs::path(FOLIUM_FIXTURES) / name; }

// A rectangle in PDF points, y growing upwards.
struct Box {
  double left = 0, bottom = 0, right = 0, top = 0;
};

struct Word {
  int page = 0;  // from 1
  std::string text;
  Box box;
};

// Every word with its box, from pdftotext -bbox (whose y grows downwards from the top).
std::vector<Word> WordBoxes(const fs::path& pdf) {
  const std::string html = test::RunTool({"pdftotext", "-bbox", pdf.string(), "-"}, true).output;
  static const std::regex page(R"re(<page width="([0-9.]+)" height="([0-9.]+)">)re");
  static const std::regex word(
      R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
  std::vector<Word> words;
  // Word tags do not name their page, so the number and height of the latest page tag apply to the
  // words that follow it. The tags must therefore be visited in document order, which the combined
  // pattern does.
  int pageNumber = 0;
  double height = 0;
  static const std::regex tags(R"re(<page [^>]*>|<word [^>]*>[^<]*</word>)re");
  for (std::sregex_iterator it(html.begin(), html.end(), tags), end; it != end; ++it) {
    const std::string tag = it->str();
    std::smatch m;
    if (std::regex_match(tag, m, page)) {
      ++pageNumber;
      height = std::stod(m[2]);
    } else if (std::regex_match(tag, m, word)) {
      // The flip swaps the edges: on a page 842 points high, yMin 100 and yMax 112 become bottom
      // 730 and top 742.
      words.push_back({pageNumber, m[5], {std::stod(m[1]), height - std::stod(m[4]), std::stod(m[3]), height - std::stod(m[2])}});
    }
  }
  return words;
}

// A match at the start of the word is enough, so "Firstlink" also finds "Firstlink,". The first
// match in pdftotext's order wins, and the result is null if there is none. The pointer leads into
// `words`, which must stay alive and unchanged while it is used.
const Word* FindWord(const std::vector<Word>& words, const std::string& text) {
  for (const Word& w : words) {
    if (w.text.rfind(text, 0) == 0) return &w;
  }
  return nullptr;
}

// An empty uri means that there is no URI action, and destPage 0 that there is no destination or
// that its page was not found.
struct Annotation {
  int page = 0;  // from 1
  Box rect;
  std::string uri;     // of a URI action
  int destPage = 0;    // of a destination, from 1
  double destTop = 0;
  const PdfValue* dict = nullptr;
};

class ConvertedPdf {
 public:
  explicit ConvertedPdf(const fs::path& pdf) {
    // The rewrite lies beside the PDF, "links.pdf" giving "links.qdf"; the archival test reads it
    // again from there. Turning object streams off leaves each object written out on its own for
    // the reader.
    const fs::path plain = fs::path(pdf).replace_extension(".qdf");
    const test::ToolResult run =
        test::RunTool({"qpdf", "--qdf", "--object-streams=disable", pdf.string(), plain.string()});
    // A constructor cannot use ASSERT_EQ, which returns from the function it stands in, so a
    // failure is recorded here and the code goes on.
    EXPECT_EQ(run.exitCode, 0) << run.output;
    reader_ = std::make_unique<test::PdfObjectReader>(test::ReadFile(plain));
    pages_ = reader_->PageNumbers();
  }

  const test::PdfObjectReader& Reader() const { return *reader_; }
  int PageCount() const { return static_cast<int>(pages_.size()); }
  // Finds the page by its object reference and counts from 1. The result is 0 for null, for a
  // value that is no reference and for a reference to something other than a listed page.
  int PageIndex(const PdfValue* ref) const {
    for (size_t i = 0; ref && i < pages_.size(); ++i) {
      if (ref->kind == PdfValue::Kind::Ref && pages_[i] == ref->ref) return static_cast<int>(i) + 1;
    }
    return 0;
  }

  std::vector<Annotation> Annotations() const {
    std::vector<Annotation> all;
    for (size_t i = 0; i < pages_.size(); ++i) {
      const PdfValue* annots = reader_->Resolve(reader_->Object(pages_[i])->Get("Annots"));
      // A page without /Annots gives null here and is passed over. The entries may be references
      // themselves, hence the second Resolve.
      for (size_t k = 0; annots && k < annots->items.size(); ++k) {
        const PdfValue* a = reader_->Resolve(&annots->items[k]);
        Annotation out;
        out.page = static_cast<int>(i) + 1;
        out.dict = a;
        const std::vector<PdfValue>& r = a->Get("Rect")->items;
        // The four numbers are taken as left, bottom, right, top just as they are stored; the
        // corners are not sorted.
        out.rect = {r[0].number, r[1].number, r[2].number, r[3].number};
        if (const PdfValue* action = reader_->Resolve(a->Get("A"))) out.uri = action->Get("URI")->text;
        if (const PdfValue* dest = a->Get("Dest")) {
          // The destination is read as an array of the form [page /XYZ left top zoom]: item 0 is
          // the page's reference and item 3 the height to jump to.
          out.destPage = PageIndex(&dest->items[0]);
          out.destTop = dest->items[3].number;
        }
        all.push_back(out);
      }
    }
    return all;
  }

 private:
  std::unique_ptr<test::PdfObjectReader> reader_;
  std::vector<int> pages_;
};

// Allows for small differences between the rectangle in the PDF and the box that pdftotext works
// out from the font.
constexpr double kSlack = 1.0;  // points

// Each edge of `outer` may fall short by up to kSlack: a left edge at 72.8 still covers a word
// that starts at 72.0, one at 73.5 does not.
bool Covers(const Box& outer, const Box& inner) {
  return outer.left <= inner.left + kSlack && outer.right >= inner.right - kSlack &&
         outer.bottom <= inner.bottom + kSlack && outer.top >= inner.top - kSlack;
}

class FoliumLinks : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string missing = test::MissingTools({"qpdf", "pdftotext"});
    if (!missing.empty()) {
      // On CI a missing tool is a failure, since a skip there would let the whole suite go unrun
      // without notice. Elsewhere the test is only skipped.
      if (test::RunningOnCi()) FAIL() << "missing " << missing;
      GTEST_SKIP() << "missing " << missing;
    }
  }

  // Options go before the two paths on the command line. The tests pass different names, so
  // neither their PDFs nor the .qdf files beside them overwrite each other. The path is returned
  // even if the conversion failed, as ASSERT_EQ cannot be used in a function that returns a value.
  fs::path Convert(const std::string& fixture, std::vector<std::string> options, const std::string& name) {
    const fs::path pdf = test::Tmp() / name;
    fs::remove(pdf);
    options.push_back(Fixture(fixture).string());
    options.push_back(pdf.string());
    const test::ToolResult run = test::RunFolium(options);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    test::ExpectCleanPdf(pdf);
    return pdf;
  }
};

TEST_F(FoliumLinks, ExternalLinksCoverTheirTextLineByLine) {
  const fs::path pdf = Convert("links.html", {"-q"}, "links.pdf");
  const ConvertedPdf doc(pdf);
  const std::vector<Word> words = WordBoxes(pdf);
  const std::vector<Annotation> annots = doc.Annotations();

  struct Case {
    const char* uri;
    std::vector<const char*> words;
  };
  const Case cases[] = {
      {"https://example.org/first", {"Firstlink"}},
      {"mailto:someone@example.org", {"Mailme"}},
      {"other%20page.html", {"Otherfile"}},
      {"https://example.org/wrapped", {"Wrapone", "wraptwo", "wrapthree", "wrapfour", "wrapfive", "wrapsix"}},
  };
  for (const Case& c : cases) {
    std::vector<const Annotation*> mine;
    for (const Annotation& a : annots) {
      if (a.uri == c.uri) mine.push_back(&a);
    }
    std::set<long> lines;
    for (const char* text : c.words) {
      const Word* w = FindWord(words, text);
      ASSERT_NE(w, nullptr) << text;
      lines.insert(std::lround(w->box.top));
      bool covered = false;
      for (const Annotation* a : mine) covered = covered || (a->page == w->page && Covers(a->rect, w->box));
      EXPECT_TRUE(covered) << c.uri << " does not cover " << text;
    }
    // Rules out both one annotation per word and a single rectangle around all lines of a wrapped
    // link.
    EXPECT_EQ(mine.size(), lines.size()) << c.uri << ": one annotation per line of the link";
  }
  const std::set<long> wrappedLines = [&] {
    std::set<long> l;
    // FindWord cannot give null here: the loop above has already looked for the same words and
    // ends the test if one is missing.
    for (const char* t : cases[3].words) l.insert(std::lround(FindWord(words, t)->box.top));
    return l;
  }();
  // If the link stood on one line, the count per line above would say nothing about wrapping.
  EXPECT_GE(wrappedLines.size(), 2u) << "the fixture's narrow box wraps the link";

  for (const Annotation& a : annots) {
    EXPECT_TRUE(a.dict->Get("Subtype")->IsName("Link"));
    EXPECT_NE(a.uri, "javascript:alert(1)");
  }
}

TEST_F(FoliumLinks, InternalLinksJumpToTheirTargetsPageAndHeight) {
  // Not shrunk: the link drawn past the page must stay past it.
  const fs::path pdf = Convert("links.html", {"-q", "--no-shrink"}, "links-internal.pdf");
  const ConvertedPdf doc(pdf);
  // The forward jump needs its target on another page than the link, so the fixture must come out
  // at exactly two pages.
  ASSERT_EQ(doc.PageCount(), 2);
  const std::vector<Word> words = WordBoxes(pdf);

  struct Case {
    const char* linkWord;
    const char* targetWord;
  };
  const Case cases[] = {
      {"Jumpdown", "Part"},  // forwards, to a later page
      {"Jumpup", "Links"},   // backwards, with the name in another case
  };
  const std::vector<Annotation> annots = doc.Annotations();
  for (const Case& c : cases) {
    const Word* link = FindWord(words, c.linkWord);
    const Word* target = FindWord(words, c.targetWord);
    ASSERT_TRUE(link && target) << c.linkWord;
    const Annotation* found = nullptr;
    for (const Annotation& a : annots) {
      // Both the page and the place must agree, since equal coordinates occur on each page.
      if (a.page == link->page && Covers(a.rect, link->box)) found = &a;
    }
    ASSERT_NE(found, nullptr) << c.linkWord;
    EXPECT_EQ(found->destPage, target->page) << c.linkWord;
    // The jump shows the target whole, at most the gap above its line higher up.
    EXPECT_GE(found->destTop, target->box.top - kSlack) << c.linkWord;
    // Heights grow upwards, so a larger destTop lies higher. For a target whose top is at 700,
    // jumps to anything from 699 to 708 pass.
    EXPECT_LE(found->destTop, target->box.top + 8.0) << c.linkWord;
  }

  // "#missing" and the script link make nothing; nor does the link drawn past the page.
  std::map<std::string, int> byTarget;
  for (const Annotation& a : annots) {
    EXPECT_TRUE(a.dict->Get("Dest") || !a.uri.empty()) << "no annotation without a target";
    // Internal links are counted together under "#", which makes two for Jumpdown and Jumpup. The
    // wrapped link is left out because its number of annotations depends on where its lines break.
    if (a.uri != "https://example.org/wrapped") ++byTarget[a.dict->Get("Dest") ? "#" : a.uri];
  }
  const std::map<std::string, int> expected = {{"#", 2},
                                               {"https://example.org/first", 1},
                                               {"mailto:someone@example.org", 1},
                                               {"other%20page.html", 1},
                                               {"https://example.org/edge", 1}};
  // Comparing the whole map also catches an annotation that should not be there, under whatever
  // target it appears.
  EXPECT_EQ(byTarget, expected);
}

TEST_F(FoliumLinks, AnnotationsStayOnThePage) {
  // Without margins the page area reaches the paper's right edge; not shrunk, the edge
  // cuts the links that run past it.
  const fs::path pdf = Convert("links.html", {"-q", "--margin", "0", "--no-shrink"}, "links-edge.pdf");
  const ConvertedPdf doc(pdf);
  const PdfValue* firstPage = doc.Reader().Object(doc.Reader().PageNumbers()[0]);
  // The first page's box serves as the limit for the annotations of every page.
  const std::vector<PdfValue>& media = firstPage->Get("MediaBox")->items;
  bool edgeSeen = false;
  for (const Annotation& a : doc.Annotations()) {
    EXPECT_GE(a.rect.left, media[0].number);
    EXPECT_GE(a.rect.bottom, media[1].number);
    EXPECT_LE(a.rect.right, media[2].number);
    EXPECT_LE(a.rect.top, media[3].number);
    // Cutting at the edge must leave a rectangle with some width, not an empty one.
    EXPECT_LT(a.rect.left, a.rect.right);
    if (a.uri == "https://example.org/edge") {
      edgeSeen = true;
      // With the paper's edge at 595, the cut link has to end between 575 and 595: it reaches the
      // edge but does not pass it.
      EXPECT_GT(a.rect.right, media[2].number - 20) << "the link runs on to the page's edge";
    }
  }
  EXPECT_TRUE(edgeSeen) << "a link partly on the page keeps the part on it";
}

TEST_F(FoliumLinks, ArchivalFilesKeepPrintablePlainLinks) {
  const fs::path pdf = Convert("links.html", {"-q", "--pdfa"}, "links-pdfa.pdf");
  const ConvertedPdf doc(pdf);
  const std::vector<Annotation> annots = doc.Annotations();
  ASSERT_FALSE(annots.empty());
  for (const Annotation& a : annots) {
    const PdfValue* flags = a.dict->Get("F");
    ASSERT_NE(flags, nullptr);
    // Only the bit with the value 4 is tested, so other flags may be set beside it.
    EXPECT_EQ(static_cast<int>(flags->number) & 4, 4) << "print flag";
    // Leaves the visible ASCII characters, 33 to 126. A space has to be escaped, as in
    // "other%20page.html".
    for (char ch : a.uri) EXPECT_TRUE(ch > 32 && ch < 127) << a.uri;
    // Links within the document carry a Dest and no action, so they give null here and are passed
    // over.
    if (const PdfValue* action = doc.Reader().Resolve(a.dict->Get("A"))) {
      EXPECT_TRUE(action->Get("S")->IsName("URI"));
    }
  }
  // The plain rewrite made by ConvertedPdf is searched instead of the PDF itself, where compressed
  // objects could hide these names from a text search.
  const std::string bytes = test::ReadFile(fs::path(pdf).replace_extension(".qdf"));
  EXPECT_EQ(bytes.find("/JavaScript"), std::string::npos);
  EXPECT_EQ(bytes.find("/JS"), std::string::npos);
}

// A 24-bit BMP of one colour.
std::string SolidBmp(int width, int height) {
  // BMP rows are padded to a multiple of four bytes: a width of 40 needs 120 and stays so, a width
  // of 41 needs 123 and takes 124.
  const int row = (width * 3 + 3) / 4 * 4;
  // The pixels follow a file header of 14 bytes and an info header of 40. An image of 40 x 30 thus
  // takes 54 + 120 * 30 = 3654 bytes.
  const int size = 54 + row * height;
  std::string b(static_cast<size_t>(size), '\0');
  // Writes the lowest byte first, as BMP stores its numbers. Fields that are never put keep the
  // zero the string was filled with; for the compression field that means plain pixels.
  auto put = [&b](size_t at, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b[at + static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  b[0] = 'B';
  b[1] = 'M';
  put(2, static_cast<uint32_t>(size), 4);
  put(10, 54, 4);
  put(14, 40, 4);
  put(18, static_cast<uint32_t>(width), 4);
  put(22, static_cast<uint32_t>(height), 4);
  put(26, 1, 2);
  put(28, 24, 2);
  for (int y = 0; y < height; ++y) {
    // Lowest byte first turns 0x3366CC into CC, 66, 33, which is the blue, green, red order of a
    // BMP pixel.
    for (int x = 0; x < width; ++x) put(54 + static_cast<size_t>(y * row + x * 3), 0x3366CC, 3);
  }
  return b;
}

TEST_F(FoliumLinks, LinkedImagesAreClickableOverTheirBox) {
  // The page names the image by a relative path, so both files have to be in the same folder, and
  // the image must exist before the conversion runs.
  test::WriteFile(test::Tmp() / "linked.bmp", SolidBmp(40, 30));
  const fs::path html = test::WriteFile(
      test::Tmp() / "linked-image.html",
      "<p>See <a href=\"https://example.org/picture\"><img src=\"linked.bmp\" width=80 height=60></a> here</p>");
  const fs::path pdf = test::Tmp() / "linked-image.pdf";
  const test::ToolResult run = test::RunFolium({"-q", html.string(), pdf.string()});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const ConvertedPdf doc(pdf);
  const std::vector<Annotation> annots = doc.Annotations();
  // The checks below use annots[0], so the test must stop here if there is none.
  ASSERT_EQ(annots.size(), 1u);
  EXPECT_EQ(annots[0].uri, "https://example.org/picture");
  // 80 x 60 pixels are 60 x 45 points (with the image's border, if any).
  EXPECT_NEAR(annots[0].rect.right - annots[0].rect.left, 60.0, 2.0);
  // The height has only a lower limit, 44 points with the slack, while the width is held from both
  // sides.
  EXPECT_GE(annots[0].rect.top - annots[0].rect.bottom, 45.0 - kSlack);
  const std::vector<Word> words = WordBoxes(pdf);
  const Word* see = FindWord(words, "See");
  const Word* here = FindWord(words, "here");
  ASSERT_TRUE(see && here);
  // The words on either side bound the link: it may cover neither "See" nor "here".
  EXPECT_GE(annots[0].rect.left, see->box.right);
  EXPECT_LE(annots[0].rect.right, here->box.left);
}

// Rows too tall to keep whole are cut between their lines, and settling where takes
// several draws of the row; the pages still carry one annotation per link line.
TEST_F(FoliumLinks, SplitRowsGiveOneAnnotationPerLink) {
  std::string html = "<table border=1>";
  int links = 0;
  for (int row = 0; row < 4; ++row) {
    html += "<tr>";
    for (int cell = 0; cell < 3; ++cell) {
      // Font sizes of 12, 15 and 18 pixels make the lines of neighbouring cells end at different
      // heights, so no single straight cut suits all three cells by chance of equal lines.
      html += "<td style=\"font-size:" + std::to_string(12 + 3 * cell) + "px\">";
      // The number runs on through all cells, giving 4 * 3 * 20 = 240 links with an address each,
      // so that a link drawn twice shows up as a count of 2.
      for (int line = 0; line < 20; ++line, ++links) {
        html += "<a href=\"https://example.org/r" + std::to_string(row) + "/" + std::to_string(links) + "\">link " +
                std::to_string(links) + "</a> text<br>";
      }
      html += "</td>";
    }
    html += "</tr>";
  }
  const fs::path source = test::WriteFile(test::Tmp() / "split-row-links.html", html + "</table>");
  const fs::path pdf = test::Tmp() / "split-row-links.pdf";
  const test::ToolResult run = test::RunFolium({"-q", source.string(), pdf.string()});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  test::ExpectCleanPdf(pdf);
  const ConvertedPdf doc(pdf);
  ASSERT_GE(doc.PageCount(), 2);
  std::map<std::string, int> perUri;
  std::map<std::string, std::set<int>> rowPages;
  for (const Annotation& a : doc.Annotations()) {
    ++perUri[a.uri];
    // Cutting at the last slash leaves the row: ".../r2/130" is filed under ".../r2", together
    // with the other links of that row.
    rowPages[a.uri.substr(0, a.uri.rfind('/'))].insert(a.page);
  }
  // Together with the count of 1 for each address below, this shows that no link was lost and none
  // was repeated.
  EXPECT_EQ(perUri.size(), static_cast<size_t>(links));
  for (const auto& [uri, count] : perUri) EXPECT_EQ(count, 1) << uri;
  bool rowSplit = false;
  for (const auto& [row, pages] : rowPages) rowSplit = rowSplit || pages.size() > 1;
  // If no row were split, the case this test is about would not have arisen.
  EXPECT_TRUE(rowSplit) << "a row runs on over a page end";
}

// The titles under `first` and their nesting, as "A(B, C(D)), E".
std::string OutlineText(const ConvertedPdf& doc, const PdfValue* first, std::vector<int>& pages, int depth = 0) {
  std::string text;
  // Walks the siblings through Next and goes down through First. The depth limit ends the descent
  // even if the entries should refer back to one another.
  for (const PdfValue* entry = doc.Reader().Resolve(first); entry && depth < 16;
       entry = doc.Reader().Resolve(entry->Get("Next"))) {
    if (!text.empty()) text += ", ";
    text += entry->Get("Title")->text;
    // The page is noted before the children are visited, so `pages` has the same order as the
    // titles in the text.
    pages.push_back(doc.PageIndex(&entry->Get("Dest")->items[0]));
    if (const PdfValue* child = entry->Get("First")) text += "(" + OutlineText(doc, child, pages, depth + 1) + ")";
  }
  return text;
}

TEST_F(FoliumLinks, HeadingsMakeANestedOutlineInOrder) {
  const fs::path pdf = Convert("outline.html", {"-q"}, "outline.pdf");
  const ConvertedPdf doc(pdf);
  ASSERT_EQ(doc.PageCount(), 2);
  const PdfValue* outlines = doc.Reader().Resolve(doc.Reader().Catalog()->Get("Outlines"));
  ASSERT_NE(outlines, nullptr);
  // In an outline with its branches open, Count covers the entries of all levels, here the eight
  // titles listed below and not just the three at the top.
  EXPECT_EQ(outlines->Get("Count")->number, 8);
  std::vector<int> pages;
  // Titles of another script are UTF-16 text strings.
  static constexpr char kGreek[] = "\xFE\xFF\x03\x9A\x03\xB1\x03\xBB\x03\xB7\x03\xBC\x03\xAD\x03\xC1\x03\xB1"
                                   "\x00\x20\x03\xBA\x03\xCC\x03\xC3\x03\xBC\x03\xB5";
  // The length is given because the text holds a zero byte, at which a plain conversion from char*
  // would stop; the 1 taken off is the closing terminator.
  const std::string greek(kGreek, sizeof kGreek - 1);
  EXPECT_EQ(OutlineText(doc, outlines->Get("First"), pages),
            "Alpha(Alpha one(Alpha one a)), Bravo(Bravo skipped, Bravo two(Deep bold heading), " + greek + ")");
  // One page per title in reading order: Alpha and its two descendants on page 1, Bravo and
  // everything after it on page 2.
  EXPECT_EQ(pages, (std::vector<int>{1, 1, 1, 2, 2, 2, 2, 2}));
}

TEST_F(FoliumLinks, OptionsTurnLinksAndOutlineOff) {
  const ConvertedPdf noLinks(Convert("links.html", {"-q", "--no-links"}, "links-off.pdf"));
  EXPECT_TRUE(noLinks.Annotations().empty());
  const ConvertedPdf noOutline(Convert("outline.html", {"-q", "--no-outline"}, "outline-off.pdf"));
  // The entry must be missing from the catalog altogether; an outline without entries would not
  // do.
  EXPECT_EQ(noOutline.Reader().Catalog()->Get("Outlines"), nullptr);
}

}  // namespace
}  // namespace folium
