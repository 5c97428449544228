// Characters beyond U+FFFF (surrogate pairs in the text) shown in a TrueType font that has
// their glyphs: the glyph goes into the Unicode companion's run, its text map gives the
// character back as a UTF-16 pair, and a PDF reader extracts it.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "pdf/pdf_canvas.h"
#include "pdf/pdf_document.h"
#include "pdf/pdf_font.h"
#include "pdf/pdf_stream.h"
#include "pdf/pdf_test_support.h"
#include "pdf/pdf_test_tools.h"
#include "platform/codepage.h"
#include "platform/font.h"

namespace folium {
namespace {

std::string Hex4(uint32_t v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%04X", v & 0xFFFF);
  return buf;
}

// A family from the fonts every installation has, and a character above U+FFFF whose
// glyph the face for that family really holds (a face without it would show glyph 0, and
// glyph 0 maps to nothing, which proves nothing).
struct AstralSample {
  const char* family = nullptr;
  char32_t character = 0;
  uint32_t glyph = 0;
};

AstralSample FindFaceWithAnAstralGlyph() {
  const AstralSample candidates[] = {
      {"DejaVu Sans", U'\U0001F600'},  // grinning face
      {"DejaVu Sans", U'\U0001D538'},  // double-struck capital A
      {"DejaVu Serif", U'\U0001D538'},
  };
  for (AstralSample s : candidates) {
    LogFont lf;
    lf.height = -16;
    lf.SetFaceNameUtf8(s.family);
    s.glyph = FontSystem::Instance().CreateFont(lf)->GlyphIndex(s.character);
    if (s.glyph != 0) return s;
  }
  return {};
}

std::u16string Utf16Of(char32_t c) {
  const char32_t v = c - 0x10000;
  return {static_cast<char16_t>(0xD800 + (v >> 10)), static_cast<char16_t>(0xDC00 + (v & 0x3FF))};
}

TEST(SupplementaryPlaneText, GlyphTextMapAndExtractedTextGiveTheCharacterBack) {
  const AstralSample sample = FindFaceWithAnAstralGlyph();
  ASSERT_NE(sample.glyph, 0u) << "no installed face has any of the sample characters";
  const std::u16string pair = Utf16Of(sample.character);

  PdfDocument doc(false, 1252);
  PdfPage* page = doc.AddPage();
  PdfCanvas& canvas = doc.Canvas();
  canvas.BeginText();
  canvas.SetFontByName(sample.family, 0, -1, 24);
  canvas.TextMove(72, 700);
  canvas.WriteText(u"x" + pair + u"y");
  canvas.EndText();
  const std::string file = (test::TestTmp() / "supplementary-plane.pdf").string();
  ASSERT_TRUE(doc.WriteToFile(file));

  // One glyph for the pair, in the companion's hex run between the two WinAnsi runs.
  const std::string content = test::PageContent(page);
  EXPECT_NE(content.find("(x) Tj\n/F1 24 Tf\n<" + Hex4(sample.glyph) + "> Tj\n"), std::string::npos) << content;
  ASSERT_EQ(doc.Fonts().size(), 2u);
  auto* map = dynamic_cast<PdfStream*>(doc.Fonts()[1]->Data()->ValueOf("ToUnicode"));
  ASSERT_NE(map, nullptr);
  const std::string mapText = map->Data().ReadAll();
  EXPECT_NE(mapText.find("<" + Hex4(sample.glyph) + "> <" + Hex4(pair[0]) + Hex4(pair[1]) + ">"),
            std::string::npos)
      << mapText;

  FOLIUM_RUN_OR_SKIP(text, "pdftotext", "-enc", "UTF-8", file, "-");
  ASSERT_EQ(text.exitCode, 0) << text.output;
  EXPECT_NE(text.output.find(Utf16ToUtf8(u"x" + pair + u"y")), std::string::npos) << text.output;
}

}  // namespace
}  // namespace folium
