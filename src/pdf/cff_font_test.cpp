// Faces with CFF outlines: their text goes through a CIDFontType0 companion whose program
// is embedded as a CFF subset, in ordinary and archival files alike, and readers show and
// extract it.
#include <gtest/gtest.h>

#include <string>

#include "pdf/pdf_canvas.h"
#include "pdf/pdf_document.h"
#include "pdf/pdf_font_truetype.h"
#include "pdf/pdf_stream.h"
#include "pdf/pdf_test_support.h"
#include "pdf/pdf_test_tools.h"
#include "platform/codepage.h"
#include "platform/font.h"

namespace folium {
namespace {

struct CffCase {
  const char* name;
  bool pdfA;
  std::u16string text;  // its characters come from a CFF face
};

// The face's name as a logical-font record gives it: Latin text by the PostScript name of
// a CFF face the installation provides, ideographs by the face fallback finds for them.
std::string CffFaceFor(const std::u16string& text) {
  LogFont lf;
  lf.height = -16;
  lf.SetFaceNameUtf8("Arial");
  auto base = FontSystem::Instance().CreateFont(lf);
  if (base->GlyphIndex(text[0]) != 0) return "NimbusSans-Regular";
  auto fallback = FontSystem::Instance().FallbackFont(*base, text[0]);
  return fallback ? Utf16ToUtf8(fallback->logFont().FaceName()) : std::string();
}

class CffFontTest : public ::testing::TestWithParam<CffCase> {};

TEST_P(CffFontTest, EmbeddedAsCffSubsetAndExtractable) {
  const CffCase& c = GetParam();
  const std::string face = CffFaceFor(c.text);
  ASSERT_FALSE(face.empty());
  ASSERT_TRUE(FontSystem::Instance().IsInstalled(face)) << face;

  PdfDocument doc(false, 1252, c.pdfA);
  PdfPage* page = doc.AddPage();
  PdfCanvas& canvas = doc.Canvas();
  canvas.BeginText();
  canvas.SetFontByName(face, 0, -1, 24);
  auto* font = dynamic_cast<PdfFontTrueType*>(page->CurrentFont);
  ASSERT_NE(font, nullptr);
  EXPECT_TRUE(font->IsCff()) << face;
  EXPECT_TRUE(font->IsUnicode()) << "a CFF face shows its text through the companion";
  canvas.TextMove(72, 700);
  canvas.WriteText(c.text);
  canvas.EndText();
  const std::string file = (test::TestTmp() / (std::string("cff-") + c.name + ".pdf")).string();
  ASSERT_TRUE(doc.WriteToFile(file));

  // Every character went out as a glyph of the companion, none as a WinAnsi byte.
  EXPECT_EQ(test::PageContent(page).find("("), std::string::npos) << test::PageContent(page);
  auto* descendants = dynamic_cast<PdfArray*>(font->Data()->ValueOf("DescendantFonts"));
  ASSERT_NE(descendants, nullptr);
  auto* descendant = dynamic_cast<PdfDictionary*>(descendants->ItemAt(0));
  ASSERT_NE(descendant, nullptr);
  EXPECT_EQ(test::ValueText(*descendant->ValueOf("Subtype")), "/CIDFontType0");
  EXPECT_EQ(descendant->ValueOf("CIDToGIDMap"), nullptr);
  ASSERT_NE(font->FontDescriptor(), nullptr);
  EXPECT_EQ(font->FontDescriptor()->ValueOf("FontFile2"), nullptr);
  auto* program = dynamic_cast<PdfStream*>(font->FontDescriptor()->ValueOf("FontFile3"));
  ASSERT_NE(program, nullptr);
  EXPECT_EQ(test::ValueText(*program->StreamDict().ValueOf("Subtype")), "/CIDFontType0C");
  // A CFF program starts with its header: major version 1.
  const std::string bytes = program->Data().ReadAll();
  ASSERT_GT(bytes.size(), 4u);
  EXPECT_EQ(bytes[0], '\x01');
  if (c.pdfA) EXPECT_NE(font->FontDescriptor()->ValueOf("CIDSet"), nullptr);

  FOLIUM_RUN_OR_SKIP(check, "qpdf", "--check", file);
  EXPECT_EQ(check.exitCode, 0) << check.output;
  FOLIUM_RUN_OR_SKIP(fonts, "pdffonts", file);
  EXPECT_NE(fonts.output.find("CID Type 0C"), std::string::npos) << fonts.output;
  EXPECT_EQ(fonts.output.find(" no  "), std::string::npos) << "every font embedded\n" << fonts.output;
  FOLIUM_RUN_OR_SKIP(text, "pdftotext", "-enc", "UTF-8", file, "-");
  EXPECT_NE(text.output.find(Utf16ToUtf8(c.text)), std::string::npos) << text.output;
  // The glyphs really draw: a reader renders them without complaint.
  FOLIUM_RUN_OR_SKIP(render, "mutool", "draw", "-q", "-o", file + ".ppm", file);
  EXPECT_EQ(render.exitCode, 0) << render.output;
  EXPECT_EQ(render.output.find("error"), std::string::npos) << render.output;
}

INSTANTIATE_TEST_SUITE_P(
    Faces, CffFontTest,
    ::testing::Values(CffCase{"Ideographs", false, u"\u4E2D\u6587\u6F22\u5B57"},
                      CffCase{"IdeographsArchival", true, u"\u4E2D\u6587\u6F22\u5B57"},
                      CffCase{"LatinArchival", true, u"Nimbus"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace folium
