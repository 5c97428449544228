#include "platform/text_shaper.h"

#include <gtest/gtest.h>

#include <numeric>

namespace folium {
namespace {

std::shared_ptr<const Font> Arial() {
  LogFont lf;
  lf.height = -20;
  lf.SetFaceNameUtf8("Arial");
  return FontSystem::Instance().CreateFont(lf);
}

// The face that shows the text's first character: Arial itself or its fallback.
std::shared_ptr<const Font> FaceFor(const std::u16string& text) {
  auto base = Arial();
  if (base->GlyphIndex(text[0]) != 0) return base;
  return FontSystem::Instance().FallbackFont(*base, text[0]);
}

TEST(TextShaperTest, NeedsShapingOnlyWhereGlyphsDependOnNeighbours) {
  struct Case {
    const char16_t* text;
    bool needs;
  } const cases[] = {
      {u"Hello, world", false},
      {u"\u039A\u03B1\u03BB\u03B7\u03BC\u03AD\u03C1\u03B1", false},  // Greek, precomposed
      {u"\u041F\u0440\u0438\u0432\u0435\u0442", false},              // Cyrillic
      {u"\u4E2D\u6587\u3002", false},                                // Chinese
      {u"\u05E9\u05DC\u05D5\u05DD", false},                          // Hebrew without points
      {u"", false},
      {u"\u0645\u0631\u062D\u0628\u0627", true},                     // Arabic
      {u"\u0723\u0720\u0721\u0710", true},                           // Syriac
      {u"\u05E9\u05B8\u05C1\u05DC\u05D5\u05B9\u05DD", true},         // Hebrew with points
      {u"\u0939\u093F\u0928\u094D\u0926\u0940", true},               // Devanagari
      {u"\u0E44\u0E17\u0E22", true},                                 // Thai
      {u"\u0EA5\u0EB2\u0EA7", true},                                 // Lao
      {u"\u1781\u17D2\u1798\u17C2\u179A", true},                     // Khmer
      {u"\u1019\u103C\u1014\u103A", true},                           // Myanmar
      {u"\u0F56\u0F7C\u0F51", true},                                 // Tibetan
      {u"Cafe\u0301", true},                                         // a combining mark
  };
  for (const Case& c : cases) EXPECT_EQ(NeedsShaping(c.text), c.needs) << std::u16string_view(c.text).size();
}

TEST(TextShaperTest, UnshapedTextGivesTheCharacterMapsGlyphsAndAdvances) {
  const auto font = Arial();
  const std::u16string text = u"Hello";
  const auto run = ShapeText(font, text);
  ASSERT_EQ(run->glyphs.size(), text.size());
  EXPECT_FALSE(run->rightToLeft);
  for (size_t i = 0; i < text.size(); ++i) {
    EXPECT_EQ(run->glyphs[i], font->GlyphIndex(text[i]));
    EXPECT_EQ(run->clusters[i], i);
  }
  EXPECT_NEAR(run->width, std::accumulate(run->advances.begin(), run->advances.end(), 0.0), 1e-9);
  // Kerning aside, the advances are the measured widths.
  EXPECT_NEAR(run->advances[0], font->Advance(u'H'), 1e-6);
}

TEST(TextShaperTest, ArabicLettersJoinAndComeOutRightToLeft) {
  // Three behs: initial, medial and final forms, none of them the isolated glyph.
  const std::u16string text = u"\u0628\u0628\u0628";
  const auto font = FaceFor(text);
  ASSERT_NE(font, nullptr);
  const auto run = ShapeText(font, text);
  ASSERT_EQ(run->glyphs.size(), 3u);
  EXPECT_TRUE(run->rightToLeft);
  const uint32_t isolated = font->GlyphIndex(u'\u0628');
  for (const uint32_t g : run->glyphs) EXPECT_NE(g, isolated);
  EXPECT_NE(run->glyphs[0], run->glyphs[1]);
  EXPECT_NE(run->glyphs[1], run->glyphs[2]);
  // Visual order: the leftmost glyph is the last letter.
  EXPECT_EQ(run->clusters.front(), 2u);
  EXPECT_EQ(run->clusters.back(), 0u);
}

TEST(TextShaperTest, DevanagariFormsConjuncts) {
  // KA + VIRAMA + SSA is the conjunct KSSA: fewer glyphs than characters, one cluster.
  const std::u16string text = u"\u0915\u094D\u0937";
  const auto font = FaceFor(text);
  ASSERT_NE(font, nullptr);
  const auto run = ShapeText(font, text);
  ASSERT_FALSE(run->glyphs.empty());
  EXPECT_LT(run->glyphs.size(), text.size());
  for (const uint32_t c : run->clusters) EXPECT_EQ(c, 0u);
  for (const uint32_t g : run->glyphs) EXPECT_NE(g, 0u);
}

TEST(TextShaperTest, RunsAreShapedOncePerFontAndText) {
  const std::u16string text = u"\u0645\u0631\u062D\u0628\u0627";
  const auto font = FaceFor(text);
  ASSERT_NE(font, nullptr);
  const auto first = ShapeText(font, text);
  EXPECT_EQ(ShapeText(font, text), first);
  EXPECT_NE(ShapeText(font, text + u"\u0627"), first);
  EXPECT_NE(ShapeText(Arial(), text), first);
}

TEST(TextShaperTest, RecordedAdvancesPlaceEveryGlyphWithinHalfAPixel) {
  ShapedRun run;
  run.glyphs = {1, 2, 3, 4};
  run.advances = {10.4, 0, 10.4, 10.4};
  run.xOffsets = {0, -6.3, 0, 0.2};  // the second glyph is a mark set back over the first
  run.yOffsets = {0, 0, 0, 0};
  run.width = 31.2;
  const std::vector<int32_t> advances = RecordedAdvances(run);
  ASSERT_EQ(advances.size(), 4u);
  double pen = 0;
  int64_t recorded = 0;
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(static_cast<double>(recorded), pen + run.xOffsets[i], 0.5) << i;
    recorded += advances[i];
    pen += run.advances[i];
  }
  EXPECT_EQ(recorded, 31);
}

}  // namespace
}  // namespace folium
