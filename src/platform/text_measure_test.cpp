/*
 * Checks the measuring functions against each other and against sums of the font's own fractional
 * advances. Most tests take a font from Create and compare widths, fits or advances for the same
 * text, so a change to one function that the others do not follow shows up here. A few expected
 * numbers depend on the metrics of the fonts that the face names resolve to.
 */
#include "platform/text_measure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

namespace folium {
namespace {

// The tests use negative heights as pixels per em: -1000 makes an em 1000 pixels, which keeps
// rounding small beside the advances.
std::shared_ptr<const Font> Create(const char* face, int32_t height, int32_t weight = kFwNormal) {
  LogFont lf;
  lf.height = height;
  lf.weight = weight;
  lf.SetFaceNameUtf8(face);
  return FontSystem::Instance().CreateFont(lf);
}

// Sum of the font's sub-pixel advances, rounded once: the width a run must have.
int32_t ExpectedWidth(const Font& font, std::u16string_view text) {
  // Works in fractional pixels rather than design units, so it reaches the width by a different
  // route than the code under test.
  double sum = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t cp = text[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      // The ++i both reads the low surrogate and steps past it. An unpaired surrogate skips this
      // branch and is summed under its own value.
      cp = 0x10000 + ((cp - 0xD800) << 10) + (text[++i] - 0xDC00);
    }
    sum += font.Advance(cp);
  }
  return static_cast<int32_t>(std::lround(sum));
}

// The empty string must measure 0 and yield no advances. The long run of one narrow letter would
// expose an error that grows with each rounded character.
const std::u16string kSamples[] = {
    u"",
    u"A",
    u"Hello, world",
    u"The quick brown fox jumps over the lazy dog.",
    u"  leading and trailing  ",
    u"fi\u00E9\u00E8\u00FC \u03A9\u03C9 \u0416",  // accents, Greek, Cyrillic
    u"smile \U0001F600 twice \U0001F600",           // surrogate pairs
    u"lone \xD800 high and \xDC00 low",               // unpaired surrogates
    u"iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiii",
};

TEST(TextMeasureTest, WidthIsTheRoundedSumOfTheAdvances) {
  for (const char* face : {"Arial", "Times New Roman", "Courier New"}) {
    for (int32_t height : {-1000, -16, -13, 17}) {
      auto font = Create(face, height);
      for (const auto& text : kSamples) {
        EXPECT_EQ(MeasureTextWidth(*font, text), ExpectedWidth(*font, text))
            << face << " " << height;
      }
    }
  }
  auto font = Create("Arial", -1000);
  EXPECT_EQ(MeasureTextWidth(*font, u"AAA"), 2001);  // 3 x 666.99, rounded once
}

TEST(TextMeasureTest, CharacterExtraIsAddedOncePerCharacter) {
  auto font = Create("Arial", -13);
  const std::u16string text = u"spacing";
  // The text has seven characters, so an extra of 3 must add exactly 21 pixels; -1 checks that
  // narrowing takes the same path.
  for (int32_t extra : {1, 3, -1}) {
    TextSpacing spacing;
    spacing.charExtra = extra;
    EXPECT_EQ(MeasureTextWidth(*font, text, spacing),
              MeasureTextWidth(*font, text) + extra * static_cast<int32_t>(text.size()));
  }
  // A surrogate pair is one character.
  TextSpacing spacing;
  // Three UTF-16 units but two characters, hence 10 pixels more and not 15.
  spacing.charExtra = 5;
  EXPECT_EQ(MeasureTextWidth(*font, u"a\U0001F600", spacing),
            MeasureTextWidth(*font, u"a\U0001F600") + 10);
}

TEST(TextMeasureTest, JustificationSpreadsTheExtraOverTheBreaks) {
  auto font = Create("Times New Roman", -16);
  const std::u16string text = u"one two three four five";  // four spaces
  std::vector<int32_t> plain;
  // The baseline without spacing. Extras are whole pixels added after rounding, so subtracting it
  // leaves exactly the share of each space.
  TextAdvances(*font, text, {}, plain);
  // For 7 over 3 the quotient is 2 and the remainder 1, giving 3, 2, 2. For 2 over 4 the quotient
  // is 0, so only the first two spaces get a pixel.
  const struct {
    int32_t extra;
    int32_t count;
    std::vector<int32_t> shares;  // per space, in order
  } cases[] = {
      {7, 3, {3, 2, 2, 0}},    // remainder to the first breaks; the fourth is not counted
      {8, 4, {2, 2, 2, 2}},
      {-5, 2, {-3, -2, 0, 0}},  // narrowing works the same way
      {3, 0, {0, 0, 0, 0}},     // no break count: no justification
      {2, 4, {1, 1, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.extra) + " over " + std::to_string(c.count));
    TextSpacing spacing;
    spacing.breakExtra = c.extra;
    spacing.breakCount = c.count;
    std::vector<int32_t> justified;
    TextAdvances(*font, text, spacing, justified);
    ASSERT_EQ(justified.size(), text.size());
    std::vector<int32_t> shares;
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] == u' ') {
        shares.push_back(justified[i] - plain[i]);
      } else {
        EXPECT_EQ(justified[i], plain[i]) << i;
      }
    }
    EXPECT_EQ(shares, c.shares);
    EXPECT_EQ(MeasureTextWidth(*font, text, spacing),
              MeasureTextWidth(*font, text) + std::accumulate(c.shares.begin(), c.shares.end(), 0));
  }
}

TEST(TextMeasureTest, RemainingSpacingCarriesTheJustificationAcrossRuns) {
  auto font = Create("Arial", -16);
  // The four spaces match the breakCount below and fall at the end, at the start and in the middle
  // of runs; the second run has none and must pass the spacing on unchanged.
  const std::u16string runs[] = {u"alpha beta ", u"gamma", u" delta epsilon"};
  for (int32_t extra : {11, 4, -7}) {
    TextSpacing spacing{0, extra, 4};
    int32_t added = 0;
    for (const auto& run : runs) {
      // With 11 extra pixels the first run takes 3 + 3, "gamma" nothing, and the last run the
      // remaining 5 as 3 + 2.
      added += MeasureTextWidth(*font, run, spacing) - MeasureTextWidth(*font, run);
      spacing = RemainingSpacing(spacing, run);
    }
    EXPECT_EQ(added, extra);
    EXPECT_EQ(spacing.breakCount, 0);
    EXPECT_EQ(spacing.breakExtra, 0);
  }
}

TEST(TextMeasureTest, FitCountsAtExactBoundaries) {
  auto font = Create("Arial", -13);
  const std::u16string text = u"Fitting words into a line";
  for (size_t k = 1; k <= text.size(); ++k) {
    const int32_t w = MeasureTextWidth(*font, std::u16string_view(text).substr(0, k));
    const TextFitResult exact = FitText(*font, text, w);
    // At least k and not exactly k, because a following character whose advance adds no whole
    // pixel fits as well.
    EXPECT_GE(exact.count, static_cast<int32_t>(k)) << k;
    EXPECT_EQ(exact.width,
              MeasureTextWidth(*font, std::u16string_view(text).substr(0, exact.count)));
    EXPECT_LE(exact.width, w);
    // Without negative spacing the width never shrinks as text is added, so one pixel less must
    // exclude character k and everything after it.
    const TextFitResult under = FitText(*font, text, w - 1);
    EXPECT_LT(under.count, static_cast<int32_t>(k)) << k;
    EXPECT_LE(under.width, w - 1);
  }
  EXPECT_EQ(FitText(*font, text, 100000).count, static_cast<int32_t>(text.size()));
  EXPECT_EQ(FitText(*font, text, 100000).width, MeasureTextWidth(*font, text));
  EXPECT_EQ(FitText(*font, text, 0).count, 0);
  EXPECT_EQ(FitText(*font, text, -5).count, 0);
  EXPECT_EQ(FitText(*font, u"", 10).count, 0);

  // Extra spacing counts towards the fit as it does towards the width.
  TextSpacing spacing{2, 9, 4};
  // The spacing adds 2 pixels for each of 25 characters and 9 over the four spaces, 59 in all.
  const int32_t wide = MeasureTextWidth(*font, text, spacing);
  EXPECT_EQ(FitText(*font, text, wide, spacing).count, static_cast<int32_t>(text.size()));
  EXPECT_LT(FitText(*font, text, wide - 1, spacing).count, static_cast<int32_t>(text.size()));
}

TEST(TextMeasureTest, FitNeverSplitsASurrogatePair) {
  auto font = Create("Arial", -16);
  const std::u16string text = u"ab\U0001F600cd";  // the pair is units 2 and 3
  const int32_t beforePair = MeasureTextWidth(*font, u"ab");
  const int32_t withPair = MeasureTextWidth(*font, u"ab\U0001F600");
  // If the pair added no width, the loop below would not run and the test would prove nothing.
  ASSERT_GT(withPair, beforePair);
  for (int32_t width = beforePair; width < withPair; ++width) {
    EXPECT_EQ(FitText(*font, text, width).count, 2) << width;
  }
  EXPECT_EQ(FitText(*font, text, withPair).count, 4);
}

TEST(TextMeasureTest, AdvancesAddUpToTheWidth) {
  // With seven breaks, samples that have fewer spaces leave part of the 100 pixels unused, and
  // both functions must leave out the same part.
  const TextSpacing spacings[] = {{}, {1, 0, 0}, {0, 13, 3}, {-1, -4, 2}, {2, 100, 7}};
  std::vector<int32_t> advances;
  for (const char* face : {"Arial", "Times New Roman", "Courier New", "DejaVu Sans"}) {
    for (int32_t height : {-1000, -13, -16, -11, 23}) {
      auto font = Create(face, height);
      for (const auto& text : kSamples) {
        for (const TextSpacing& spacing : spacings) {
          TextAdvances(*font, text, spacing, advances);
          ASSERT_EQ(advances.size(), text.size());
          EXPECT_EQ(std::accumulate(advances.begin(), advances.end(), 0),
                    MeasureTextWidth(*font, text, spacing))
              << face << " " << height;
        }
      }
    }
  }
  // The second unit of a surrogate pair advances by nothing; the pair by the default glyph.
  auto font = Create("Arial", -1000);
  TextAdvances(*font, u"\U0001F600x", {}, advances);
  ASSERT_EQ(advances.size(), 3u);
  EXPECT_EQ(advances[0], std::lround(font->GlyphAdvance(0)));
  EXPECT_EQ(advances[1], 0);
}

TEST(TextMeasureTest, AdvancesRoundTheRunningSumNotEachCharacter) {
  // 'i' is 455 units: 2.888 pixels at 13 pixels per em. Rounding each would give 3 per
  // character and drift; rounding the running sum keeps the run exact.
  auto font = Create("Arial", -13);
  // Twenty letters make 57.76 pixels, so the run must end at 58, where rounding each letter would
  // reach 60.
  const std::u16string text(20, u'i');
  std::vector<int32_t> advances;
  TextAdvances(*font, text, {}, advances);
  double cumulative = 0;
  int32_t sum = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    cumulative += font->Advance(U'i');
    sum += advances[i];
    // Compared after every letter, so each prefix has to be right and not just the total.
    EXPECT_EQ(sum, std::lround(cumulative)) << i;
  }
}

TEST(TextMeasureTest, MeasuringFromTwoThreadsAgrees) {
  const std::u16string text =
      u"Two documents may be laid out on two threads at once, each measuring its own text "
      u"with fonts created on the way \u00E9\u00E8 \U0001F600.";
  // At 2048 pixels per em one pixel is one design unit of these fonts, so this is the
  // text's advance in design units; every size must measure as its scaled, rounded value.
  const int32_t serifUnits = MeasureTextWidth(*Create("Times New Roman", -2048), text);
  const int32_t sansUnits = MeasureTextWidth(*Create("Arial", -2048), text);
  // The font scale is px / 2048, so multiplying the unit total by it and rounding once repeats
  // what measuring does.
  auto expected = [](int32_t units, int32_t px) {
    return static_cast<int32_t>(std::lround(units * (px / 2048.0)));
  };

  auto work = [&](bool& ok) {
    ok = true;
    std::vector<int32_t> advances;
    // No other test in this file uses these sizes, so the fonts are not already there from an
    // earlier test.
    for (int32_t px = 300; px < 500; ++px) {
      // Both threads create the same new fonts at the same time, and measure them.
      auto serif = Create("Times New Roman", -px);
      auto sans = Create("Arial", -px);
      const int32_t w = MeasureTextWidth(*serif, text);
      TextAdvances(*sans, text, {}, advances);
      // Once false, `ok` stays false, so a mismatch at one size is not hidden by later matches.
      ok = ok && w == expected(serifUnits, px) &&
           std::accumulate(advances.begin(), advances.end(), 0) == expected(sansUnits, px) &&
           FitText(*serif, text, w).count == static_cast<int32_t>(text.size());
    }
  };
  bool okA = false, okB = false;
  std::thread ta(work, std::ref(okA));
  // std::thread copies its arguments, so std::ref is needed for the work to reach these flags.
  // Each thread writes its own flag, and both are read only after the joins.
  std::thread tb(work, std::ref(okB));
  ta.join();
  tb.join();
  EXPECT_TRUE(okA);
  EXPECT_TRUE(okB);
}

}  // namespace
}  // namespace folium
