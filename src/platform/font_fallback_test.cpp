#include "platform/font_fallback.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/codepage.h"
#include "platform/font_face.h"

namespace folium {
namespace {

std::shared_ptr<const Font> MakeFont(const char* family, int32_t weight = kFwNormal, bool italic = false) {
  LogFont lf;
  lf.height = -16;
  lf.weight = weight;
  lf.italic = italic ? 1 : 0;
  lf.SetFaceNameUtf8(family);
  return FontSystem::Instance().CreateFont(lf);
}

std::u16string U16(char32_t cp) {
  if (cp < 0x10000) return std::u16string(1, static_cast<char16_t>(cp));
  const char32_t v = cp - 0x10000;
  return {static_cast<char16_t>(0xD800 + (v >> 10)), static_cast<char16_t>(0xDC00 + (v & 0x3FF))};
}

// Characters the Latin faces lack, from scripts whose faces the installation provides.
struct ForeignCase {
  const char* name;
  const char* base;
  std::u16string text;  // characters of one script, none of which the base face has
};

class ForeignTextTest : public ::testing::TestWithParam<ForeignCase> {};

TEST_P(ForeignTextTest, LackingCharactersGoToOneFaceThatHasThemAndTheRestStays) {
  const ForeignCase& c = GetParam();
  const auto base = MakeFont(c.base, kFwBold);
  for (const char16_t ch : c.text) ASSERT_EQ(base->GlyphIndex(ch), 0u) << c.name;
  const std::u16string text = u"ab " + c.text + u" cd";

  const auto runs = SplitRunsByFace(base, text);
  ASSERT_EQ(runs.size(), 3u) << c.name;
  EXPECT_EQ(runs[0].font, base);
  EXPECT_EQ(runs[0].length, 3u);
  EXPECT_EQ(runs[2].font, base);
  EXPECT_EQ(runs[2].start, 3 + c.text.size());
  const Font& fallback = *runs[1].font;
  EXPECT_EQ(runs[1].start, 3u);
  EXPECT_EQ(runs[1].length, c.text.size());
  EXPECT_NE(&fallback.face(), &base->face());
  for (const char16_t ch : c.text) EXPECT_NE(fallback.GlyphIndex(ch), 0u) << c.name;
  // Same size and style; only the face differs.
  EXPECT_EQ(fallback.logFont().height, base->logFont().height);
  EXPECT_EQ(fallback.logFont().weight, base->logFont().weight);
  // The record names the face: making a font of it again (as the page recording's
  // reader does) gives the same face, and the name counts as installed.
  const auto again = FontSystem::Instance().CreateFont(fallback.logFont());
  EXPECT_EQ(&again->face(), &fallback.face()) << c.name;
  EXPECT_TRUE(FontSystem::Instance().IsInstalled(Utf16ToUtf8(fallback.logFont().FaceName()))) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, ForeignTextTest,
    ::testing::Values(ForeignCase{"Chinese", "Times New Roman", u"\u4E2D\u6587"},
                      ForeignCase{"Japanese", "Arial", u"\u3072\u3089\u304C\u306A"},
                      ForeignCase{"Korean", "Arial", u"\uD55C\uAD6D\uC5B4"},
                      ForeignCase{"Arabic", "Times New Roman", u"\u0639\u0631\u0628\u064A"},
                      ForeignCase{"Devanagari", "Arial", u"\u0939\u093F\u0928\u094D\u0926\u0940"},
                      ForeignCase{"Thai", "Courier New", u"\u0E44\u0E17\u0E22"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FontFallbackTest, CoveredTextIsOneRunOfTheFontItself) {
  const auto base = MakeFont("Arial");
  const std::u16string text = u"Caf\u00E9 \u03A9\u03BC\u03AD\u03B3\u03B1 \u041C\u0438\u0440 e\u0301";
  const auto runs = SplitRunsByFace(base, text);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].font, base);
  EXPECT_EQ(runs[0].length, text.size());
  EXPECT_TRUE(SplitRunsByFace(base, std::u16string_view()).empty());
}

TEST(FontFallbackTest, CharactersNoFaceHasStayWithTheFontAndPairsStayWhole) {
  const auto base = MakeFont("Arial");
  // Private-use characters of the last plane, which no text face gives a glyph.
  const std::u16string text = u"a" + U16(0x10FFFD) + U16(0x10FFFC) + u"b";
  for (const auto& run : SplitRunsByFace(base, text)) {
    EXPECT_EQ(run.font, base);
  }
  const std::u32string wide = U"a\U0010FFFD\u4E2Db";
  const auto runs = SplitRunsByFace(base, wide);
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[0].length, 2u);  // 'a' and the unserved character together
  EXPECT_NE(runs[1].font, base);
  EXPECT_EQ(runs[1].length, 1u);
}

TEST(FontFallbackTest, MarksAndJoinersStayInTheirCluster) {
  const auto base = MakeFont("Arial");
  // A Devanagari conjunct (KA, VIRAMA, SSA) with a zero-width joiner, then a vowel sign.
  const std::u16string text = u"\u0915\u094D\u200D\u0937\u093Fx";
  const auto runs = SplitRunsByFace(base, text);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].length, 5u);
  EXPECT_NE(runs[0].font, base);
  EXPECT_EQ(runs[1].font, base);
}

TEST(FontFallbackTest, FacesAreFoundOncePerScriptAndKeptForEveryCharacter) {
  const auto base = MakeFont("Arial");
  const auto first = FontSystem::Instance().FallbackFont(*base, U'\u4E2D');
  ASSERT_NE(first, nullptr);
  // Another ideograph the face found has comes from that face again.
  char32_t other = 0;
  for (const char32_t c : {U'\u4E8C', U'\u4E09', U'\u5927', U'\u4EBA', U'\u5C71'}) {
    if (first->GlyphIndex(c) != 0) {
      other = c;
      break;
    }
  }
  ASSERT_NE(other, 0u);
  EXPECT_EQ(FontSystem::Instance().FallbackFont(*base, other), first);
  EXPECT_EQ(FontSystem::Instance().FallbackFont(*base, U'\U0010FFFD'), nullptr);
}

// An ideograph goes to a face made for ideographs, not to one that holds a few of them
// beside another script: every common ideograph asked for alone comes from a face that
// has nearly all of them.
TEST(FontFallbackTest, IdeographsGoToAFaceMadeForThem) {
  const auto base = MakeFont("Arial");
  const std::u32string common = U"\u4E00\u4E8C\u4E09\u4EBA\u5927\u5C71\u6C34\u65E5\u6708\u6728";
  for (const char32_t c : common) {
    SCOPED_TRACE(static_cast<uint32_t>(c));
    const auto fallback = FontSystem::Instance().FallbackFont(*base, c);
    ASSERT_NE(fallback, nullptr);
    int has = 0;
    for (const char32_t other : common) has += fallback->GlyphIndex(other) != 0 ? 1 : 0;
    EXPECT_GE(has, 9) << fallback->familyName();
  }
}

TEST(FontFallbackTest, TheLanguageChoosesAmongFacesOfOneScript) {
  const auto base = MakeFont("Arial");
  // The same ideograph is drawn differently in Japanese and Chinese typography.
  const auto japanese = FontSystem::Instance().FallbackFont(*base, U'\u76F4', "ja");
  const auto chinese = FontSystem::Instance().FallbackFont(*base, U'\u76F4', "zh-cn");
  ASSERT_NE(japanese, nullptr);
  ASSERT_NE(chinese, nullptr);
  EXPECT_NE(japanese->familyName(), chinese->familyName());
}

}  // namespace
}  // namespace folium
