// Inline elements with a border: built from markup, printed through a paging copy onto a
// PDF page, and the rendering read back. The box of each element must stand exactly
// around its own text: its left border just before the element's first word, its right
// border where the text after it starts, its background behind its words and its bottom
// border below the descenders.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "html/build_test_support.h"
#include "layout/paged_copy_test_support.h"
#include "pdf/pdf_canvas.h"
#include "pdf/pdf_document.h"
#include "pdf/pdf_test_tools.h"

namespace folium {
namespace {

namespace fs = std::filesystem;
using testing_support::BuildFixture;
using testing_support::DrawnText;
using testing_support::TextsOf;

constexpr int32_t kPageWidth = 773;
constexpr int32_t kPageHeight = 1094;

struct BoxCase {
  const char* name;
  const char* element;  // the bordered element around the word `word`
  std::u16string word;
  ColorRef border;
  ColorRef background;  // NoColor: none
};

// Pixels in [x0, x1) x [y0, y1) within a few steps of `c` in each channel.
int CountNear(const test::RenderedImage& img, int x0, int y0, int x1, int y1, ColorRef c) {
  const auto near = [](int a, int b) { return std::abs(a - b) <= 8; };
  int n = 0;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const ColorRef got = img.At(x, y);
      n += near(RedOf(got), RedOf(c)) && near(GreenOf(got), GreenOf(c)) && near(BlueOf(got), BlueOf(c)) ? 1 : 0;
    }
  }
  return n;
}

class InlineBoxesTest : public BuildFixture {
 protected:
  // The first page of the document, printed the way the pager prints it; `texts` gets
  // the page's text runs.
  test::RenderedImage Print(const std::string& name) {
    std::unique_ptr<SectionList> copy = testing_support::PagingCopy(doc, screen, kPageWidth);
    const Metafile page = testing_support::PrintPage(*copy, 0, kPageWidth, kPageHeight);
    texts = TextsOf(page);
    const fs::path dir = fs::path(FOLIUM_TEST_TMP) / "inline_boxes";
    fs::create_directories(dir);
    const std::string pdf = (dir / (name + ".pdf")).string();
    PdfDocument document;
    document.AddPage();
    EXPECT_EQ(document.Canvas().DrawMetafile(page).status, EnumerateStatus::Completed);
    EXPECT_TRUE(document.WriteToFile(pdf));
    const std::string ppm = (dir / name).string();
    // At 96 pixels per inch a rendered pixel is a pixel of the page metafile.
    const test::ToolResult render = test::RunTool({"pdftoppm", "-r", "96", "-singlefile", pdf, ppm});
    if (!render.started || render.exitCode != 0) return {};
    return test::ReadPpm(ppm + ".ppm");
  }

  const DrawnText* Text(std::u16string_view text) const {
    for (const DrawnText& t : texts) {
      if (t.text == text) return &t;
    }
    return nullptr;
  }

  std::vector<DrawnText> texts;
};

TEST_F(InlineBoxesTest, BorderedPhraseAndLinkElementsShowTheirBoxesAroundTheirText) {
  const BoxCase cases[] = {
      {"span", "<span style='border:2px solid #ff0000; background:#ffff00'>spanned</span>", u"spanned",
       Rgb(255, 0, 0), Rgb(255, 255, 0)},
      {"link", "<a href='other.html' style='border:2px solid #ff00ff; background:#00ffff'>linked</a>", u"linked",
       Rgb(255, 0, 255), Rgb(0, 255, 255)},
      {"bold", "<b style='border:2px solid #00ff00'>bolded</b>", u"bolded", Rgb(0, 255, 0), NoColor},
  };
  for (const BoxCase& c : cases) {
    SCOPED_TRACE(c.name);
    Build(std::string("<body marginwidth=20 marginheight=20><p>before ") + c.element + " after</p>");
    const test::RenderedImage img = Print(c.name);
    if (img.width == 0) GTEST_SKIP() << "pdftoppm is needed to render the page";
    const DrawnText* word = Text(c.word);
    const DrawnText* after = Text(u" after");
    ASSERT_NE(word, nullptr);
    ASSERT_NE(after, nullptr);
    // The element's text is drawn at its own X; the text after it starts where it ends.
    const int left = word->at.x;
    const int right = after->at.x;
    const int baseline = word->at.y;
    ASSERT_GT(right - left, 10);
    // Two-pixel borders stand outside the box, beside the text's x-height, where the
    // spaces around the element leave the paper bare.
    EXPECT_EQ(CountNear(img, left - 2, baseline - 6, left, baseline - 1, c.border), 10) << "left border";
    EXPECT_EQ(CountNear(img, right, baseline - 6, right + 2, baseline - 1, c.border), 10) << "right border";
    EXPECT_EQ(CountNear(img, left - 20, baseline - 6, left - 4, baseline - 1, c.border), 0) << "nothing before";
    // The bottom border runs under the text band, below the baseline, where a descender
    // may at most touch it.
    int bottomRows = 0;
    for (int y = baseline; y < baseline + 12; ++y) {
      bottomRows += CountNear(img, left, y, right, y + 1, c.border) * 5 >= (right - left) * 4 ? 1 : 0;
    }
    EXPECT_EQ(bottomRows, 2) << "bottom border";
    EXPECT_EQ(CountNear(img, left, baseline - 1, right, baseline, c.border), 0) << "not on the baseline";
    if (c.background != NoColor) {
      // Behind the words, wherever the glyphs leave room.
      const int area = (right - left) * 8;
      EXPECT_GT(CountNear(img, left, baseline - 8, right, baseline, c.background), area / 3) << "background";
    }
  }
}

TEST_F(InlineBoxesTest, ElementsThatAreNotShownDrawNoBox) {
  const char* const cases[] = {
      "<p>before after<span style='display:none; border:2px solid #ff0000'>hidden</span></p>",
      "<p>before after</p><div style='display:none'><a href='x.html' style='border:2px solid #ff0000'>hidden</a></div>",
  };
  for (const char* html : cases) {
    SCOPED_TRACE(html);
    Build(std::string("<body marginwidth=20 marginheight=20>") + html);
    const test::RenderedImage img = Print("hidden");
    if (img.width == 0) GTEST_SKIP() << "pdftoppm is needed to render the page";
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(CountNear(img, 0, 0, img.width, img.height, Rgb(255, 0, 0)), 0);
  }
}

}  // namespace
}  // namespace folium
