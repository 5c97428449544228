#include "viewer/page_marks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "layout/section_list.h"
#include "platform/emf_format.h"
#include "platform/emf_records.h"
#include "platform/page_comments.h"
#include "viewer/document_viewer.h"
#include "viewer/page_cutter.h"

namespace folium {
namespace {

namespace fs = std::filesystem;

TEST(PlainUri, KeepsPrintableAsciiAndEscapesTheRest) {
  struct Case {
    const char* url;
    const char* plain;  // nullptr: no link at all
  };
  const Case cases[] = {
      {"https://example.org/a?b=c#d", "https://example.org/a?b=c#d"},
      {"  mailto:someone@example.org \n", "mailto:someone@example.org"},
      {"other page.html", "other%20page.html"},
      {"caf\xC3\xA9.html", "caf%C3%A9.html"},
      {"a\"b<c>d{e}f|g\\h^i`j", "a%22b%3Cc%3Ed%7Be%7Df%7Cg%5Ch%5Ei%60j"},
      {"already%20escaped", "already%20escaped"},
      {"http://ex\tample.org/\r\npath", "http://example.org/path"},
      {"", nullptr},
      {" \t ", nullptr},
      {"javascript:alert(1)", nullptr},
      {"  JavaScript:void(0)", nullptr},
      {"java\nscript:alert(1)", nullptr},
      {"VBScript:msgbox", nullptr},
      {"javascript-docs.html", "javascript-docs.html"},
  };
  for (const Case& c : cases) {
    const std::optional<std::string> plain = PlainUri(c.url);
    if (c.plain == nullptr) {
      EXPECT_FALSE(plain.has_value()) << c.url;
    } else {
      EXPECT_EQ(plain.value_or("(none)"), c.plain) << c.url;
    }
  }
}

// A document paged as the converter pages it: the link areas each page carries, and
// where the page was cut (page Y; the next page starts there).
struct PageLinks {
  int32_t cut = 0;
  std::vector<std::pair<std::string, Rect>> links;  // target, area
};

std::vector<PageLinks> PagedLinks(const std::string& html, int32_t width, int32_t height) {
  DocumentViewer viewer;
  viewer.SetHiddenForPaging(true);
  viewer.LoadHtmlText(html, (fs::path(FOLIUM_SOURCE_DIR) / "").string());
  viewer.SetDefBackground(0xFFFFFF);
  SectionList& doc = viewer.Document();
  std::vector<PageLinks> out;
  std::vector<int32_t> ends;
  PageCutterOptions options;
  options.width = width;
  options.height = height;
  options.marks = PageMarkOptions{true, false};
  options.pageEnds = &ends;
  const MetafileList pages = CutIntoPages(doc, options);
  int32_t top = 0;
  for (const int32_t end : ends) {
    out.push_back({end - top, {}});
    top = end;
  }
  EXPECT_EQ(pages.size(), out.size());
  for (size_t i = 0; i < pages.size() && i < out.size(); ++i) {
    pages[i].Enumerate([&](const EmfRecord& r) {
      if (r.type() != kEmrGdiComment) return true;
      const std::optional<PageComment> c = ReadPageComment(CommentView(r).data());
      if (c && (c->kind == PageCommentKind::Link || c->kind == PageCommentKind::UriLink)) {
        out[i].links.emplace_back(std::string(c->text), c->area);
      }
      return true;
    });
  }
  return out;
}

std::string LinkTo(const std::string& name) { return "<a href=\"https://example.org/" + name + "\">" + name + "</a>"; }

// Rows too tall to keep whole are cut between lines, and settling that cut draws a row
// more than once; a page still carries each link line once. Cells of different line
// heights side by side take several tries to settle.
TEST(PageLinkAreas, SplitRowsCarryEachLinkLineOnce) {
  std::string html = "<table border=1>";
  std::set<std::string> names;
  for (int row = 0; row < 3; ++row) {
    html += "<tr>";
    for (int cell = 0; cell < 3; ++cell) {
      html += "<td style=\"font-size:" + std::to_string(12 + 5 * cell) + "px\">";
      for (int line = 0; line < 14; ++line) {
        const std::string name = "r" + std::to_string(row) + "c" + std::to_string(cell) + "n" + std::to_string(line);
        names.insert(name);
        html += LinkTo(name) + " text<br>";
      }
      html += "</td>";
    }
    html += "</tr>";
  }
  html += "<tr><td colspan=3><div style=\"width:120px\">" + LinkTo("wrapped one two three four five six") +
          " and two " + LinkTo("same") + LinkTo("same") + "</div></td></tr></table>";
  const std::vector<PageLinks> pages = PagedLinks(html, 400, 300);
  ASSERT_GE(pages.size(), 3u);
  std::map<std::string, int> seen;
  for (size_t p = 0; p < pages.size(); ++p) {
    std::set<std::tuple<std::string, int32_t, int32_t, int32_t, int32_t>> areas;
    for (const auto& [target, a] : pages[p].links) {
      ++seen[target.substr(target.rfind('/') + 1)];
      EXPECT_TRUE(areas.insert({target, a.left, a.top, a.right, a.bottom}).second)
          << target << " twice on page " << p + 1;
    }
  }
  for (const std::string& name : names) EXPECT_EQ(seen[name], 1) << name;
  EXPECT_GE(seen["wrapped%20one%20two%20three%20four%20five%20six"], 2) << "one area per line of a wrapped link";
  EXPECT_EQ(seen["same"], 2) << "two links to one target are two links";
}

// Whatever is drawn below a page's cut line is not on that page, so no link area reaches
// there: neither one of a line that the cut later moved to the next page nor the part of
// an absolutely positioned box that hangs across the cut.
TEST(PageLinkAreas, NoneReachesBelowItsPagesCut) {
  std::string flow;
  for (int i = 0; i < 30; ++i) flow += LinkTo("flow" + std::to_string(i)) + " words<br>";
  std::string lines;
  for (int i = 0; i < 30; ++i) lines += "float line " + std::to_string(i) + "<br>";
  struct Case {
    const char* name;
    std::string html;
  };
  const Case cases[] = {
      {"an absolutely positioned box across the cut",
       "<div style=\"font-size:20px\">" + flow + "</div>"
       "<div style=\"position:absolute;top:270px;left:200px;width:180px;font-size:16px\">" +
           LinkTo("a") + "<br>" + LinkTo("b") + "<br>" + LinkTo("c") + "</div>"},
      {"links of the flow beside a float whose lines raise the cut",
       "<div style=\"float:right;width:150px;font-size:25px\">" + lines + "</div>"
       "<div style=\"font-size:32px\">" + flow + "</div>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<PageLinks> pages = PagedLinks(c.html, 400, 300);
    ASSERT_GE(pages.size(), 2u);
    ASSERT_LT(pages[0].cut, 300) << "the cut lies above the page's end";
    bool reachesCut = false;
    for (size_t p = 0; p < pages.size(); ++p) {
      for (const auto& [target, a] : pages[p].links) {
        EXPECT_LE(a.bottom, pages[p].cut) << target << " on page " << p + 1;
        if (p == 0 && a.bottom == pages[p].cut) reachesCut = true;
      }
    }
    EXPECT_TRUE(reachesCut) << "a link drawn across the first page's cut keeps its part above it";
  }
}

}  // namespace
}  // namespace folium
