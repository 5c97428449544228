#include "viewer/document_viewer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "layout/section_list.h"

namespace folium {
namespace {

namespace fs = std::filesystem;

std::string ReadFixture(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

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

struct Pages {
  std::vector<std::vector<uint8_t>> bytes;
};

Pages PageWith(DocumentViewer& viewer, const std::string& html) {
  viewer.SetPageMarks(PageMarkOptions{true, true});
  viewer.LoadHtmlText(html, (fs::path(FOLIUM_SOURCE_DIR) / "tests" / "fixtures" / "html" / "").string());
  viewer.SetDefBackground(0xFFFFFF);
  Pages pages;
  const std::optional<MetafileList> list = viewer.PaginateToMetafiles(773, 1094);
  if (list) {
    for (const Metafile& page : *list) pages.bytes.push_back(page.bytes());
  }
  return pages;
}

// Paging the viewer's own document, as a hidden viewer does, must give exactly the pages
// that paging a copy of it gives: the converter relies on it to skip the copy.
TEST(HiddenViewerPaging, GivesThePagesOfACopy) {
  std::vector<std::pair<std::string, std::string>> documents{{"generated", GeneratedDocument()}};
  const fs::path root(FOLIUM_SOURCE_DIR);
  for (const fs::path folder : {root / "tests" / "fixtures" / "html", root / "tests" / "fixtures" / "forms",
                                root / "examples"}) {
    for (const auto& entry : fs::directory_iterator(folder)) {
      if (entry.path().extension() == ".html") {
        documents.emplace_back(entry.path().filename().string(), ReadFixture(entry.path()));
      }
    }
  }
  ASSERT_GT(documents.size(), 5u);
  for (const auto& [name, html] : documents) {
    SCOPED_TRACE(name);
    DocumentViewer shown;
    DocumentViewer hidden;
    hidden.SetHiddenForPaging(true);
    const Pages expected = PageWith(shown, html);
    const Pages first = PageWith(hidden, html);
    ASSERT_FALSE(expected.bytes.empty());
    ASSERT_EQ(first.bytes.size(), expected.bytes.size());
    for (size_t i = 0; i < expected.bytes.size(); ++i) {
      EXPECT_TRUE(first.bytes[i] == expected.bytes[i]) << "page " << i + 1;
    }
    // A second run over the already paged document starts afresh.
    const std::optional<MetafileList> again = hidden.PaginateToMetafiles(773, 1094);
    ASSERT_TRUE(again.has_value());
    ASSERT_EQ(again->size(), expected.bytes.size());
    for (size_t i = 0; i < expected.bytes.size(); ++i) {
      EXPECT_TRUE((*again)[i].bytes() == expected.bytes[i]) << "second run, page " << i + 1;
    }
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
