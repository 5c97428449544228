// Text that fits the page stays on it: markup shaped like the navigation tables, headers
// and member summaries of generated manuals, laid out at a page's width and printed, must
// draw every run inside the page, none over another.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "html/build_test_support.h"
#include "layout/text_test_support.h"

namespace folium {
namespace {

using layout_test::DrawnText;
using testing_support::BuildFixture;

constexpr int32_t kPageWidth = 700;
constexpr int32_t kPageHeight = 1000;

std::string Show(const DrawnText& t) {
  return "'" + Utf16ToUtf8(t.text) + "' at " + std::to_string(t.x) + ".." + std::to_string(t.x + t.Width());
}

class TextOnPage : public BuildFixture {
 protected:
  std::vector<DrawnText> PrintFirstPage(const std::string& html) {
    Build(html);
    const int32_t height = LayOut(kPageWidth);
    EXPECT_GT(height, 0);
    return layout_test::ReadTexts(DrawPage(0, kPageWidth, kPageHeight, true));
  }
};

TEST_F(TextOnPage, RunsStayWithinThePageWidth) {
  struct Case {
    const char* name;
    std::string html;
    std::u16string last;  // a word of the rightmost column, which must be drawn
  };
  // A long member name joined to its arguments by a zero-width space, as javadoc writes
  // them: the space is where the cell's line may end.
  const std::string member = "convertFileCollectionToFileArray&#8203;(java.util.Collection&lt;java.io.File&gt;&nbsp;files)";
  const Case cases[] = {
      {"zero-width spaces are break opportunities",
       "<table width=100%><tr><td><code>static java.io.File[]</code></td><td><code>" + member +
           "</code></td><td>Converts a Collection into an array.</td></tr></table>",
       u"Converts"},
      // A see-also entry longer than the page runs over the edge by itself; it must not
      // widen its section, whose paragraphs fit.
      {"an overlong word does not widen the text beside it",
       "<div><p>This method checks to see if the two files are different lengths or if they point to the "
       "same file, before resorting to a comparison of the contents, byte by byte.</p><dl><dt>See Also:</dt>"
       "<dd><code>" + std::string(120, 'x') + "</code></dd></dl></div>",
       u"contents,"},
  };
  // Content wider than the page itself is not this test's business.
  const std::u16string overlong(40, u'x');
  for (const Case& c : cases) {
    const std::vector<DrawnText> texts = PrintFirstPage(c.html);
    bool lastSeen = false;
    for (const DrawnText& t : texts) {
      if (t.text.find(overlong) != std::u16string::npos) continue;
      EXPECT_GE(t.x, 0) << c.name << ": " << Show(t);
      EXPECT_LE(t.x + t.Width(), kPageWidth) << c.name << ": " << Show(t);
      EXPECT_EQ(t.text.find(u'\u200B'), std::u16string::npos) << c.name << ": " << Show(t);
      lastSeen |= t.text.find(c.last) != std::u16string::npos;
    }
    EXPECT_TRUE(lastSeen) << c.name;
  }
}

// Transparent text takes its place on the line but leaves nothing on the page: neither
// white letters over what lies beneath nor words a reader would find.
TEST_F(TextOnPage, TransparentTextIsNotDrawn) {
  const std::vector<DrawnText> texts = PrintFirstPage(
      "<p>Seen <span style=\"color: transparent\">unseen</span> and <span style=\"color: rgba(0, 0, 0, 0)\">"
      "gone</span> <span style=\"color: rgba(0, 0, 0, 0.5)\">half</span> end</p>");
  std::u16string all;
  int32_t andEnd = 0;
  int32_t halfStart = 0;
  for (const DrawnText& t : texts) {
    all += t.text;
    if (t.text.find(u"and") != std::u16string::npos) andEnd = t.x;
    if (t.text.find(u"half") != std::u16string::npos) halfStart = t.x;
  }
  EXPECT_EQ(all.find(u"unseen"), std::u16string::npos) << Utf16ToUtf8(all);
  EXPECT_EQ(all.find(u"gone"), std::u16string::npos) << Utf16ToUtf8(all);
  EXPECT_NE(all.find(u"Seen"), std::u16string::npos) << Utf16ToUtf8(all);
  EXPECT_NE(all.find(u"half"), std::u16string::npos) << Utf16ToUtf8(all);
  // "gone" still stands between "and" and "half".
  EXPECT_GT(halfStart - andEnd, 40);
}

}  // namespace
}  // namespace folium
