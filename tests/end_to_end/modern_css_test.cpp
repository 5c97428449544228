// A page written in the CSS of today's documents: attribute, sibling and structural
// selectors, colour functions, custom properties, calc(), @import and @supports, and
// generated content with counters, which must come out as real text.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "end_to_end/end_to_end_support.h"
#include "pdf/pdf_test_tools.h"

namespace folium {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

class ModernCss : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"qpdf", "pdftotext"}) {
      if (!test::ToolOnPath(tool)) GTEST_SKIP() << tool << " is not installed";
    }
  }
};

TEST_F(ModernCss, SelectorsImportsAndGeneratedTextReachThePdf) {
  const fs::path pdf = test::Tmp() / "modern_css.pdf";
  fs::remove(pdf);
  const test::ToolResult run =
      test::RunFolium({(fs::path(FOLIUM_FIXTURES) / "modern_css.html").string(), pdf.string()});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  test::ExpectCleanPdf(pdf);
  std::string text = test::RunTool({"pdftotext", "-raw", pdf.string(), "-"}, true).output;
  for (char& c : text) {
    if (c == '\n') c = ' ';
  }

  // Only the paragraph the attribute selector names is hidden, and the empty one.
  EXPECT_THAT(text, Not(HasSubstr("Hidden paragraph")));
  for (const char* p : {"one", "two", "three", "four", "five", "six", "seven"}) {
    EXPECT_THAT(text, HasSubstr(std::string("Visible paragraph ") + p));
  }
  // Counters, quotes and attr() as text.
  EXPECT_THAT(text, HasSubstr("Chapter I. Selectors"));
  EXPECT_THAT(text, HasSubstr("Chapter II. Values"));
  EXPECT_THAT(text, HasSubstr("1.1 Lists"));
  EXPECT_THAT(text, HasSubstr("1.2 Tables"));
  EXPECT_THAT(text, HasSubstr("1. First item"));
  EXPECT_THAT(text, HasSubstr("2. Second item"));
  EXPECT_THAT(text, HasSubstr("3. Last item"));
  EXPECT_THAT(text, Not(HasSubstr(". Skipped item")));
  EXPECT_THAT(text, HasSubstr("the example [http://example.org/]"));
  EXPECT_THAT(text, HasSubstr("\xE2\x80\x9C" "a quote" "\xE2\x80\x9D"));
  // Sheets read through @import, two deep, and a @supports block we can honour.
  EXPECT_THAT(text, HasSubstr("Imported-Indented"));
  EXPECT_THAT(text, HasSubstr("nested sheet.-Nested"));
  EXPECT_THAT(text, HasSubstr("supports block. (supported)"));
  EXPECT_THAT(text, HasSubstr("Only where grids are laid out."));
}

}  // namespace
}  // namespace folium
