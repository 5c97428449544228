#include "viewer/document_viewer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "layout/section_list.h"
#include "platform/test_files.h"

namespace folium {
namespace {

namespace fs = std::filesystem;

// Long enough for tables, floats and lists to cross page ends, with a table whose header
// and footer rows repeat, a rule, form controls and links to names in the document.
std::string GeneratedDocument() {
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
    html += "<table border=1 cellpadding=3><thead><tr><th>N<th>Name</thead>"
            "<tfoot><tr><td colspan=2>foot</tfoot><tbody>";
    for (int r = 0; r < 60; ++r) {
      html += "<tr><td>" + std::to_string(r) + "<td>row " + std::to_string(r) + " of part " +
              std::to_string(part);
    }
    html += "</tbody></table><pre>  preformatted\n  text</pre>";
  }
  return html + "<form><input type=text value=name><select><option>a</select></form></body></html>";
}

using Pages = std::vector<std::vector<uint8_t>>;

Pages Paginate(DocumentViewer& viewer) {
  Pages pages;
  if (const std::optional<MetafileList> list = viewer.PaginateToMetafiles(773, 1094)) {
    for (const Metafile& page : *list) pages.push_back(page.bytes());
  }
  return pages;
}

Pages LoadAndPaginate(DocumentViewer& viewer, const std::string& html) {
  viewer.SetPageMarks(PageMarkOptions{true, true});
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
  ASSERT_GT(documents.size(), 5u);
  for (const auto& [name, html] : documents) {
    SCOPED_TRACE(name);
    DocumentViewer shown;
    DocumentViewer hidden;
    hidden.SetHiddenForPaging(true);
    const Pages expected = LoadAndPaginate(shown, html);
    ASSERT_FALSE(expected.empty());
    EXPECT_FALSE(shown.Document().Settings.PagedMode) << "a shown viewer pages a copy";
    const Pages first = LoadAndPaginate(hidden, html);
    EXPECT_TRUE(hidden.Document().Settings.PagedMode) << "a hidden viewer pages its own document";
    EXPECT_EQ(first.size(), expected.size());
    EXPECT_TRUE(first == expected);
    // A second run over the already paged document starts afresh.
    EXPECT_TRUE(Paginate(hidden) == expected);
  }
}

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

}  // namespace
}  // namespace folium
