/*
 * Checks DocumentViewer from the loading of HTML to the metafile pages it cuts. Results are read
 * back from the pages themselves: whole byte streams are compared, or the EMF records are walked
 * for drawn text, picture boxes and link comments. The paging tests set a hidden viewer against a
 * shown one, the loading tests write a small site to disk and follow names through it, and the
 * print tests cover media rules, document details, page heights and running heads. Settings such
 * as the hidden flag and the media are given to a viewer before its document is loaded.
 */
#include "viewer/document_viewer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>
#include <system_error>
#include <string>
#include <vector>

#include "layout/picture_test_support.h"
#include "layout/section_list.h"
#include "platform/codepage.h"
#include "platform/emf_format.h"
#include "platform/emf_records.h"
#include "platform/page_comments.h"
#include "platform/test_files.h"

namespace folium {
namespace {

namespace fs = std::filesystem;

// Long enough for tables, floats and lists to cross page ends, with a table whose header
// and footer rows repeat, a rule, form controls and links to names in the document.
std::string GeneratedDocument() {
  // The id is the target of the "#top" link that the paragraphs below carry, so links from later
  // pages lead back to the first.
  std::string html = "<html><body><h1 id=top>Start</h1><hr size=4>";
  for (int part = 0; part < 3; ++part) {
    html += "<h2>Part " + std::to_string(part) + "</h2><img align=left width=60 height=90 alt=x>";
    for (int p = 0; p < 12; ++p) {
      html += "<p style=\"text-align:justify\">Paragraph " + std::to_string(p) +
              " of part " + std::to_string(part) +
              " holds enough words to wrap over several lines beside the float and below it, "
              "with <b>bold</b>, <i>italic</i> and <a href=\"#top\">a link back</a>.</p>";
    }
    html += "<ul><li>one<li>two<li><input type=checkbox checked> three</ul>";
    // The footer stands before the body in the source, so its rows have to be held back and drawn
    // under the body rows.
    html += "<table border=1 cellpadding=3><thead><tr><th>N<th>Name</thead>"
            "<tfoot><tr><td colspan=2>foot</tfoot><tbody>";
    // Sixty rows for each of the three parts, 180 in all; the cells and rows have no end tags, so
    // the parser closes them.
    for (int r = 0; r < 60; ++r) {
      html += "<tr><td>" + std::to_string(r) + "<td>row " + std::to_string(r) + " of part " +
              std::to_string(part);
    }
    html += "</tbody></table><pre>  preformatted\n  text</pre>";
  }
  return html + "<form><input type=text value=name><select><option>a</select></form></body></html>";
}

using Pages = std::vector<std::vector<uint8_t>>;

// Returns the raw bytes of the pages so that two runs can be compared exactly. When the viewer
// gives no list the result is empty, which the paging test catches with an assertion before it
// compares anything.
Pages Paginate(DocumentViewer& viewer) {
  Pages pages;
  if (const std::optional<MetafileList> list = viewer.PaginateToMetafiles(773, 1094)) {
    for (const Metafile& page : *list) pages.push_back(page.bytes());
  }
  return pages;
}

// Both viewers of a comparison go through these same steps, so a difference in the bytes can come
// only from how they page.
Pages LoadAndPaginate(DocumentViewer& viewer, const std::string& html) {
  viewer.SetPageMarks(PageMarkOptions{true, true});
  // Joining an empty last part leaves a trailing separator, so the path reads as a folder and not
  // as a file called html.
  viewer.LoadHtmlText(html, (fs::path(FOLIUM_SOURCE_DIR) / "tests" / "fixtures" / "html" / "").string());
  viewer.SetDefBackground(0xFFFFFF);
  return Paginate(viewer);
}

// Paging the viewer's own document, as a hidden viewer does, must give exactly the pages
// that paging a copy of it gives: the converter relies on it to skip the copy.
TEST(HiddenViewerPaging, GivesThePagesOfACopy) {
  std::vector<std::pair<std::string, std::string>> documents{{"generated", GeneratedDocument()}};
  const fs::path root(FOLIUM_SOURCE_DIR);
  for (const fs::path& folder : {root / "tests" / "fixtures" / "html", root / "tests" / "fixtures" / "forms",
                                root / "examples"}) {
    for (const auto& entry : fs::directory_iterator(folder)) {
      if (entry.path().extension() == ".html") {
        documents.emplace_back(entry.path().filename().string(), test::ReadFile(entry.path()));
      }
    }
  }
  // Keeps the test from passing on the generated document alone if the folders yield too few
  // files.
  ASSERT_GT(documents.size(), 5u);
  for (const auto& [name, html] : documents) {
    SCOPED_TRACE(name);
    // New viewers for each document, so no setting or layout carries over from the one before.
    DocumentViewer shown;
    DocumentViewer hidden;
    hidden.SetHiddenForPaging(true);
    const Pages expected = LoadAndPaginate(shown, html);
    ASSERT_FALSE(expected.empty());
    // The page cutter sets PagedMode on the very list it cuts and does not reset it. The flag on
    // the viewer's own document therefore tells whether that list was paged or another one.
    EXPECT_FALSE(shown.Document().Settings.PagedMode) << "a shown viewer pages a copy";
    const Pages first = LoadAndPaginate(hidden, html);
    EXPECT_TRUE(hidden.Document().Settings.PagedMode) << "a hidden viewer pages its own document";
    EXPECT_EQ(first.size(), expected.size());
    // Wrapped in EXPECT_TRUE, a mismatch reports just false and not the bytes; the size check
    // above already tells a differing page count.
    EXPECT_TRUE(first == expected);
    // A second run over the already paged document starts afresh.
    EXPECT_TRUE(Paginate(hidden) == expected);
  }
}

// A height of 0 shows that the hidden viewer did no layout on loading, while the equal item counts
// show that it still built the whole document. Without the second check an empty document would
// pass too.
TEST(HiddenViewerPaging, SkipsTheLayoutAtItsOwnWidth) {
  DocumentViewer shown;
  DocumentViewer hidden;
  hidden.SetHiddenForPaging(true);
  for (DocumentViewer* viewer : {&shown, &hidden}) {
    viewer->LoadHtmlText("<p>some text</p>", (fs::path(FOLIUM_SOURCE_DIR) / "").string());
  }
  EXPECT_GT(shown.DocumentHeight(), 0);
  EXPECT_EQ(hidden.DocumentHeight(), 0);
  EXPECT_EQ(hidden.Document().Count(), shown.Document().Count());
}


// --- loading: where the names of a document and of its pictures, sheets and links lead ---

class ViewerLoading : public ::testing::Test {
 protected:
  void SetUp() override {
    // A folder of the test's own: parallel test processes would rewrite each other's files.
    site_ = fs::path(FOLIUM_TEST_TMP) / "viewer_loading" /
            ::testing::UnitTest::GetInstance()->current_test_info()->name() / "site";
    // Clears what an earlier run left behind; remove_all does not fail when the folder is absent.
    fs::remove_all(site_);
    fs::create_directories(site_ / "pics");
    fs::create_directories(site_ / "css");
    testing_support::WriteGreyPng(site_ / "pics" / "p.png", 30, 20);
    // The temporary stream closes at the end of the statement, so the sheet is on disk before a
    // test loads it. Its url climbs out of css, so it reaches the picture only when resolved from
    // the sheet's folder.
    std::ofstream(site_ / "css" / "s.css") << "div { background-image: url(../pics/p.png) }";
  }

  // Loads `html` as the file doc.html of the site (by a relative name when asked) and
  // pages it.
  MetafileList Load(const std::string& html, bool relativeName = false) {
    // Each call overwrites the same doc.html, and the stream is closed before the viewer opens the
    // file. Binary mode keeps the bytes as the test wrote them.
    std::ofstream(site_ / "doc.html", std::ios::binary | std::ios::trunc) << html;
    viewer_.SetPageMarks(PageMarkOptions{true, false});
    const fs::path file = site_ / "doc.html";
    viewer_.LoadHtmlFile(relativeName ? fs::relative(file).string() : file.string());
    viewer_.SetDefBackground(0xFFFFFF);
    std::optional<MetafileList> pages = viewer_.PaginateToMetafiles(773, 1094);
    // No pages become an empty list, which the two helpers below accept: one answers false, the
    // other gives no links.
    return pages ? std::move(*pages) : MetafileList{};
  }

  // Whether the first page shows the 30 x 20 picture itself (a picture that cannot be had
  // shows as its 16 x 16 placeholder).
  static bool ShowsThePicture(const MetafileList& pages) {
    // front() on an empty list would be undefined behaviour.
    if (pages.empty()) return false;
    for (const Rect& box : testing_support::PictureBoxes(pages.front())) {
      if (box.Width() == 30 && box.Height() == 20) return true;
    }
    return false;
  }

  // Collects link targets in page order and, within a page, in record order. Links to a place in
  // the document are not of the UriLink kind, which is why "#top" is missing from the lists the
  // tests expect.
  static std::vector<std::string> LinkUris(const MetafileList& pages) {
    std::vector<std::string> uris;
    for (const Metafile& page : pages) {
      page.Enumerate([&](const EmfRecord& r) {
        if (r.type() != kEmrGdiComment) return true;
        const std::optional<PageComment> comment = ReadPageComment(CommentView(r).data());
        if (comment && comment->kind == PageCommentKind::UriLink) uris.emplace_back(comment->text);
        return true;
      });
    }
    return uris;
  }

  fs::path site_;
  // One viewer serves all loads of a test, so what a test sets on it, such as ServerRoot, is still
  // there at the next Load. GoogleTest builds a new fixture for each test.
  DocumentViewer viewer_;
};

// Loads a good document first, then fails on a missing one, to show that the failure neither
// replaces the first document nor leaves the viewer marked as processing.
TEST_F(ViewerLoading, AMissingFileIsNamedAbsolutelyAndLeavesTheDocument) {
  Load("<p>kept</p>");
  const size_t items = viewer_.Document().Count();
  // fs::relative accepts a path whose last part does not exist, so the missing file can be named
  // this way.
  const fs::path missing = fs::relative(site_ / "missing.html");
  ASSERT_TRUE(missing.is_relative());
  try {
    viewer_.LoadHtmlFile(missing.string() + "#part");
    // FAIL returns from the test, so the checks after the catch run only when the error was
    // thrown.
    FAIL() << "no error for a missing file";
  } catch (const std::system_error& e) {
    EXPECT_EQ(e.code().value(), ENOENT);
    // rfind from position 0 can match only at the start, so this is a prefix test. The name must
    // be absolute, and whatever text system_error adds after it is left open.
    EXPECT_EQ(std::string(e.what()).rfind("Can't locate file: " + (site_ / "missing.html").string(), 0), 0u)
        << e.what();
  }
  EXPECT_EQ(viewer_.Document().Count(), items) << "the earlier document stays";
  EXPECT_FALSE(viewer_.Processing());
}

TEST_F(ViewerLoading, PicturesAreFoundWhereTheirNamesLead) {
  const std::string picture = (site_ / "pics" / "p.png").string();
  struct Case {
    std::string head;
    std::string src;
  };
  // Different spellings of one file: backslashes, dot segments, a percent-encoded dot, file URLs
  // with and without a host, and bases. A base counts up to its last slash, so "pics/index.html"
  // leads p.png to pics/p.png just as "pics/" does.
  const Case cases[] = {
      {"", "pics/p.png"},
      {"", "pics\\p.png"},
      {"", "./pics/../pics/p%2Epng"},
      {"", "file://" + picture},
      {"", "file:" + picture},
      {"", "FILE://localhost" + picture},
      {"", picture},
      {"<base href='pics/'>", "p.png"},
      {"<base href='pics/index.html'>", "p.png"},
      {"<base href='file://" + (site_ / "pics").string() + "/'>", "p.png"},
      {"<base href='" + (site_ / "css").string() + "/'>", "../pics/p.png"},
      {"<base href='pics/'><base href='css/'>", "p.png"},  // the first base counts
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.head + " " + c.src);
    EXPECT_TRUE(ShowsThePicture(Load("<html><head>" + c.head + "</head><body><img src=\"" + c.src + "\">")));
  }
  // The document's folder, not the current one, even for a document named relatively.
  EXPECT_TRUE(ShowsThePicture(Load("<img src=pics/p.png>", true)));
  // What leads elsewhere shows the placeholder.
  for (const std::string& src : {std::string("p.png"), "file://elsewhere" + picture, std::string("http://example.org/pics/p.png")}) {
    // The picture lies in pics alone, so a bare p.png finds nothing in the site folder. The second
    // name has the right path but a host other than localhost.
    EXPECT_FALSE(ShowsThePicture(Load("<img src='" + src + "'>"))) << src;
  }
  // A base belongs to its document: the next one without one finds names from its folder.
  EXPECT_FALSE(ShowsThePicture(Load("<img src=p.png>")));
}

TEST_F(ViewerLoading, LinkedSheetsAndTheirPicturesFollowTheBase) {
  // The div is larger than the 30 x 20 picture in both directions, so a whole picture fits in it.
  const std::string page = "<div style='width:40px;height:30px'>x</div>";
  // Needs two steps to work: the sheet is found from the document's folder, then the picture from
  // the sheet's. Taken from the document's folder, "../pics/p.png" would lead out of the site.
  EXPECT_TRUE(ShowsThePicture(Load("<link rel=stylesheet href=css/s.css>" + page)));
  EXPECT_TRUE(ShowsThePicture(Load("<link rel=stylesheet href='css\\s.css'>" + page)));
  EXPECT_TRUE(ShowsThePicture(Load("<link rel=stylesheet href='file://" + (site_ / "css" / "s.css").string() + "'>" + page)));
  EXPECT_TRUE(ShowsThePicture(Load("<base href=css/><link rel=stylesheet href=s.css>" + page)));
  // A picture a style attribute names is the document's name, and the base leads it too.
  EXPECT_TRUE(ShowsThePicture(
      Load("<base href=pics/x.html><div style='width:40px;height:30px;background-image:url(p.png)'>x</div>")));
}

TEST_F(ViewerLoading, LinksResolveAgainstTheBase) {
  const std::string links = "<a name=top href=next.html>n</a> <a href='sub\\x.html'>x</a> <a href=#top>t</a> "
                            "<a href=mailto:a@b.org>m</a>";
  // Without a base a link stays as written, for the reader to take relative to the PDF.
  EXPECT_THAT(LinkUris(Load(links)), ::testing::ElementsAre("next.html", "sub%5Cx.html", "mailto:a@b.org"));
  EXPECT_THAT(LinkUris(Load("<base href='http://example.org/dir/page.html'>" + links)),
              ::testing::ElementsAre("http://example.org/dir/next.html", "http://example.org/dir/sub/x.html",
                                     "mailto:a@b.org"));
  EXPECT_THAT(LinkUris(Load("<base href='" + (site_ / "css").string() + "/'>" + links)),
              ::testing::ElementsAre("file://" + (site_ / "css" / "next.html").string(),
                                     "file://" + (site_ / "css" / "sub" / "x.html").string(), "mailto:a@b.org"));
}

TEST_F(ViewerLoading, ExpandNameGivesTheFileANameLeadsTo) {
  Load("<p>x");
  const std::string site = site_.string();
  EXPECT_EQ(viewer_.ExpandName("pics/a%20b.png"), site + "/pics/a b.png");
  EXPECT_EQ(viewer_.ExpandName("pics\\a.png"), site + "/pics/a.png");
  EXPECT_EQ(viewer_.ExpandName("file:///srv/a.png"), "/srv/a.png");
  EXPECT_EQ(viewer_.ExpandName("/srv/a.png"), "/srv/a.png");
  EXPECT_EQ(viewer_.ExpandName("http://example.org/a.png"), "http://example.org/a.png");
  // Changes what a leading slash means: "/srv/a.png" above came back unchanged, while
  // "/pics/a.png" below is put under this folder.
  viewer_.ServerRoot = site;
  Load("<base href=css/><p>x");
  EXPECT_EQ(viewer_.ExpandName("a.png"), site + "/css/a.png");
  EXPECT_EQ(viewer_.ExpandName("/pics/a.png"), site + "/pics/a.png") << "under the server root";
  // The hook gets the name after the base has been applied and may change it in place. It is set
  // last because it would alter the names expected above.
  viewer_.OnFilenameExpanded = [](DocumentViewer&, std::string& name) { name += ".x"; };
  EXPECT_EQ(viewer_.ExpandName("a.png"), site + "/css/a.png.x");
}

// The text a page draws, its runs joined by spaces.
std::string PageText(const Metafile& page) {
  std::string text;
  page.Enumerate([&](const EmfRecord& r) {
    if (r.type() == kEmrExtTextOutW) {
      // The count is in UTF-16 units and the offset runs from the start of the record, so unit i
      // lies at offset + 2 * i.
      const uint32_t count = r.U32(44);
      const uint32_t offset = r.U32(48);
      std::u16string run;
      for (uint32_t i = 0; i < count; ++i) run.push_back(static_cast<char16_t>(r.U16(offset + 2 * i)));
      // A run is converted as a whole, which keeps surrogate pairs together. Every run, the last
      // included, is followed by a space, and the search for headings in
      // FirstPageHeightAndRunningHeads depends on that.
      text += Utf16ToUtf8(run) + " ";
    }
    return true;
  });
  return text;
}

// A4 is 210 x 297 mm; at 96 pixels to the inch the width is 210 / 25.4 * 96 = 793.7 and the height
// 1122.5.
const MediaContext kA4Print{mtPrint, 793.7, 1122.5, 300};

TEST(PrintViewer, MediaChoosesTheRulesThatCount) {
  const std::string html =
      "<style>@media print { .noprint { display: none } } @media screen { .noscreen { display: none } }</style>"
      "<p>always</p><p class=noprint>screenonly</p><p class=noscreen>printonly</p>";
  for (const bool print : {false, true}) {
    SCOPED_TRACE(print ? "print" : "screen");
    DocumentViewer viewer;
    viewer.SetHiddenForPaging(true);
    // The media is set before the load; without this call the viewer keeps its default, under
    // which the screen rules count.
    if (print) viewer.SetMedia(kA4Print);
    viewer.LoadHtmlText(html, (fs::path(FOLIUM_SOURCE_DIR) / "").string());
    const std::optional<MetafileList> pages = viewer.PaginateToMetafiles(773, 1094);
    ASSERT_TRUE(pages.has_value());
    const std::string text = PageText(pages->front());
    EXPECT_NE(text.find("always"), std::string::npos);
    // Comparing against the flag checks both ways at once: the word must be there on screen and
    // must be gone in print.
    EXPECT_EQ(text.find("screenonly") != std::string::npos, !print);
    EXPECT_EQ(text.find("printonly") != std::string::npos, print);
  }
}

TEST(PrintViewer, DetailsOfTheDocument) {
  DocumentViewer viewer;
  viewer.SetMedia(kA4Print);
  viewer.LoadHtmlText(
      "<html><head><title>The \xC3\xA9tude</title>"
      "<meta name=Author content=\"Ann \xC3\x85sen\"><meta name=description content=\"About it\">"
      "<meta name=keywords content=\"a, b\"><style>@page { size: letter; margin: 1in }</style></head>"
      "<body><p>x</body></html>",
      (fs::path(FOLIUM_SOURCE_DIR) / "").string());
  const DocumentDetails details = viewer.Details();
  EXPECT_EQ(details.title, "The \xC3\xA9tude");
  EXPECT_EQ(details.author, "Ann \xC3\x85sen");
  EXPECT_EQ(details.description, "About it");
  EXPECT_EQ(details.keywords, "a, b");
  ASSERT_TRUE(details.page.size.has_value());
  // Page measures come in points, 72 to the inch: letter paper is 8.5 * 72 = 612 wide, and the 1in
  // margin is 72.
  EXPECT_EQ(details.page.size->width, 612);
  EXPECT_EQ(*details.page.margins.left, 72);

  // An 8-bit document's meta text is read in its code page; a new load forgets the old.
  viewer.LoadHtmlText("<meta name=author content=\"Ren\xE9\"><p>y", (fs::path(FOLIUM_SOURCE_DIR) / "").string());
  // The single byte E9 is not valid UTF-8 but is an e with acute accent in the Western code page;
  // the details give it as the two UTF-8 bytes C3 A9.
  EXPECT_EQ(viewer.Details().author, "Ren\xC3\xA9");
  EXPECT_EQ(viewer.Details().description, "");
  EXPECT_FALSE(viewer.Details().page.size.has_value());
}

TEST(PrintViewer, FirstPageHeightAndRunningHeads) {
  std::string html;
  for (const char* chapter : {"One", "Two"}) {
    html += std::string("<h1>") + chapter + "</h1>";
    for (const char* part : {"a", "b"}) {
      html += std::string("<h2>") + chapter + part + "</h2>";
      // Forty lines under each h2 make 160 in all, enough for the four pages or more that are
      // asserted below.
      for (int i = 0; i < 40; ++i) html += "<p>line " + std::to_string(i) + "</p>";
    }
  }
  DocumentViewer viewer;
  viewer.SetHiddenForPaging(true);
  viewer.LoadHtmlText(html, (fs::path(FOLIUM_SOURCE_DIR) / "").string());
  // Pages are 600 wide and 1000 high, except the first, which is 700 high; the last value asks for
  // running heads.
  const std::optional<PagedDocument> paged = viewer.Paginate(PagingRequest{600, 1000, 700, true});
  ASSERT_TRUE(paged.has_value());
  ASSERT_GE(paged->pages.size(), 4u);
  EXPECT_EQ(paged->pages[0].height(), 700);
  for (size_t i = 1; i < paged->pages.size(); ++i) EXPECT_EQ(paged->pages[i].height(), 1000);
  // One head per page, in page order, so the loop below can use the same index for both lists.
  ASSERT_EQ(paged->heads.size(), paged->pages.size());
  // Every page names the h1 and h2 last begun by its end.
  std::string section;
  // Both names live outside the loop, so a page without a heading keeps those of the page before.
  std::string subsection;
  for (size_t i = 0; i < paged->pages.size(); ++i) {
    SCOPED_TRACE(i);
    // The headings in the order the page shows them.
    const std::string text = PageText(paged->pages[i]);
    // Keyed by position in the text, so headings come out in drawing order although they are
    // searched for name by name.
    std::map<size_t, std::string> shown;
    // The trailing space stops "One " from matching inside "Onea "; it is cut off again when the
    // name is stored.
    for (const char* name : {"One ", "Two ", "Onea ", "Oneb ", "Twoa ", "Twob "}) {
      for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) {
        if (at == 0 || text[at - 1] == ' ') shown[at] = std::string(name, std::string(name).size() - 1);
      }
    }
    for (const auto& [at, name] : shown) {
      // Chapters have three letters and parts four. A new chapter clears the part, so a page
      // ending between "Two" and "Twoa" expects an empty second name, not "Oneb".
      if (name.size() == 3) {
        section = name;
        subsection.clear();
      } else {
        subsection = name;
      }
    }
    // The outer parentheses are needed: the macro would otherwise split its arguments at the comma
    // inside the braces.
    EXPECT_EQ(paged->heads[i], (RunningHeads{section, subsection}));
  }
  EXPECT_EQ(paged->heads.back(), (RunningHeads{"Two", "Twob"}));
}

}  // namespace
}  // namespace folium
