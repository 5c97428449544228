// Shaped runs through the page recording: recorded as glyph indices with their advances
// after a comment with their characters, replayed as glyphs of the embedded subset placed
// by those advances, inside marked content whose actual text readers extract.
#include <gtest/gtest.h>

#include <string>

#include "pdf/metafile_test_support.h"
#include "pdf/pdf_canvas.h"
#include "pdf/pdf_document.h"
#include "pdf/pdf_test_support.h"
#include "pdf/pdf_test_tools.h"
#include "platform/canvas.h"
#include "platform/codepage.h"
#include "platform/font.h"
#include "platform/font_fallback.h"
#include "platform/metafile.h"
#include "platform/text_shaper.h"

namespace folium {
namespace {

struct ShapedCase {
  const char* name;
  std::u16string text;  // one script that needs shaping, in logical order
};

class ShapedTextTest : public ::testing::TestWithParam<ShapedCase> {};

TEST_P(ShapedTextTest, RecordedAsGlyphsAndExtractedInLogicalOrder) {
  const ShapedCase& c = GetParam();
  LogFont lf;
  lf.height = -32;
  lf.SetFaceNameUtf8("Arial");
  const auto base = FontSystem::Instance().CreateFont(lf);
  const auto runs = SplitRunsByFace(base, c.text);
  ASSERT_EQ(runs.size(), 1u);
  ASSERT_NE(runs[0].font, base);
  const auto shaped = ShapeText(runs[0].font, c.text);
  const std::vector<int32_t> advances = RecordedAdvances(*shaped);

  Metafile m(794, 1123);
  {
    MetafileCanvas canvas(m);
    canvas.SetTextAlign(kTaBaseline);
    canvas.SetBkMode(kTransparent);
    canvas.SetFont(runs[0].font);
    canvas.GlyphTextOut(100, 200, 0, shaped->glyphs, advances, shaped->clusters, c.text);
    // Unshaped text after it keeps its ordinary form.
    canvas.SetFont(base);
    canvas.TextOut(100, 300, u"Latin");
  }
  test::ReplayPage page;
  ASSERT_EQ(page.Draw(m).status, EnumerateStatus::Completed);
  const std::string content = page.Content();
  // Every glyph is inside marked content whose actual text is its cluster's characters;
  // together the clusters hold every character once.
  const size_t begin = content.find("/Span<</ActualText<FEFF");
  ASSERT_NE(begin, std::string::npos) << content;
  const size_t lastEnd = content.rfind("EMC\n");
  ASSERT_NE(lastEnd, std::string::npos) << content;
  std::string hexOfText;
  for (size_t at = begin; at < lastEnd; at = content.find("/Span<</ActualText<FEFF", at + 1)) {
    const size_t from = at + std::string("/Span<</ActualText<FEFF").size();
    hexOfText += content.substr(from, content.find('>', from) - from);
    const size_t shown = content.find("] TJ\nEMC\n", at);
    ASSERT_NE(shown, std::string::npos) << content;
  }
  size_t characters = 0;
  for (const char16_t ch : c.text) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "%04X", static_cast<unsigned>(ch));
    EXPECT_NE(hexOfText.find(hex), std::string::npos) << hexOfText;
    ++characters;
  }
  EXPECT_EQ(hexOfText.size(), characters * 4) << hexOfText;
  EXPECT_NE(content.find("(Latin) Tj\n", lastEnd), std::string::npos) << content;
  EXPECT_EQ(content.find("BDC", lastEnd), std::string::npos) << "only the shaped run is marked";

  const std::string file = (test::TestTmp() / (std::string("shaped-") + c.name + ".pdf")).string();
  ASSERT_TRUE(page.doc.WriteToFile(file));
  FOLIUM_RUN_OR_SKIP(text, "pdftotext", "-enc", "UTF-8", file, "-");
  EXPECT_NE(text.output.find(Utf16ToUtf8(c.text)), std::string::npos) << text.output;
  FOLIUM_RUN_OR_SKIP(check, "qpdf", "--check", file);
  EXPECT_EQ(check.exitCode, 0) << check.output;
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, ShapedTextTest,
    ::testing::Values(ShapedCase{"Arabic", u"\u0645\u0631\u062D\u0628\u0627"},
                      ShapedCase{"Devanagari", u"\u0939\u093F\u0928\u094D\u0926\u0940"},
                      ShapedCase{"Thai", u"\u0E20\u0E32\u0E29\u0E32\u0E44\u0E17\u0E22"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace folium
