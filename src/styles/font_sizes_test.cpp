/*
 * Checks the step tables, the reading of font-size text and the stepping between table entries.
 * Most cases use a default size of 12, where the entries are whole numbers; other defaults show
 * that the tables scale with it. The calc() test also sets the document's length basis, which is
 * state shared with later tests on the thread.
 */
#include "styles/font_sizes.h"

#include <gtest/gtest.h>

#include "styles/lengths.h"

namespace folium {
namespace {

TEST(FontSizeScaleTest, TablesFollowTheDefaultSize) {
  const FontSizeScale twelve(12);
  const double expected[] = {8, 10, 12, 14, 18, 24, 36};
  const double expectedPre[] = {7, 8, 10, 12, 15, 20, 30};
  for (int i = 1; i <= 7; ++i) {
    EXPECT_DOUBLE_EQ(twelve.FontSizeTable(i), expected[i - 1]) << i;
    EXPECT_DOUBLE_EQ(twelve.PreFontSizeTable(i), expectedPre[i - 1]) << i;
  }
  const FontSizeScale ten(10);
  EXPECT_DOUBLE_EQ(ten.FontSizeTable(7), 30);
  EXPECT_DOUBLE_EQ(ten.PreFontSizeTable(3), 10 * 10.0 / 12);
  // Out-of-range steps stay inside the table.
  EXPECT_DOUBLE_EQ(twelve.FontSizeTable(0), 8);
  // Step 0 reads entry 1 and step 9 reads entry 7.
  EXPECT_DOUBLE_EQ(twelve.FontSizeTable(9), 36);
}

// Both sizes are in points, whatever unit the text uses.
struct SizeCase {
  const char* text;
  double parent;
  double expected;
};

TEST(FontSizeFromTextTest, UnitsKeywordsAndRelativeSizes) {
  const FontSizeScale scale(12);
  // The absolute keywords and the unknown unit are given a parent of 20, so a result that wrongly
  // depended on the parent would show up.
  const SizeCase cases[] = {
      // units
      {"10pt", 12, 10},
      {"16px", 12, 12},
      {"16", 12, 12},  // a bare number is pixels
      {"1in", 12, 72},
      {"2.54cm", 12, 72},
      {"25.4mm", 12, 72},
      {"2pc", 12, 24},
      {"1.17em", 12, 14.04},
      {"2ex", 12, 12},
      {"150%", 10, 15},
      {"50%", 12, 6},
      {"12furlongs", 20, 12},  // unknown unit: the default size
      // absolute keywords
      {"xx-small", 20, 8},
      {"x-small", 20, 10},
      {"small", 20, 12},
      {"medium", 20, 14},
      {"large", 20, 18},
      {"x-large", 20, 24},
      {"xx-large", 20, 36},
      // relative keywords
      {"smaller", 12, 10},
      {"larger", 12, 14},
      {"larger", 36, 54},
      {"smaller", 8, 6.4},
      {"larger", 13, 13 * 14.0 / 12},  // 13 is nearer to 12: one step up from 12
      {"smaller", 17, 17 * 14.0 / 18},  // 17 is nearer to 18
      {"bigger", 12, 12},  // unknown words: the default size
  };
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(c.text);
    // Conversions such as centimetres and table ratios are not exact in binary, hence the
    // tolerance.
    EXPECT_NEAR(FontSizeFromText(c.text, c.parent, scale), c.expected, 1e-9);
  }
}

TEST(FontSizeFromTextTest, RootUnitsAndCalc) {
  const FontSizeScale scale(12);
  // One vw is then 800 / 100 = 8 pixels, which is 6 points.
  SetDocumentLengthBasis({/*RemPixels=*/16, /*PageWidth=*/800, /*PageHeight=*/1000});
  EXPECT_DOUBLE_EQ(FontSizeFromText("1.5rem", 10, scale), 18);  // 24 pixels
  EXPECT_DOUBLE_EQ(FontSizeFromText("1vw", 10, scale), 6);       // 8 pixels
  EXPECT_DOUBLE_EQ(FontSizeFromText("calc(1em + 2pt)", 10, scale), 12);
  // 150% of 20 is 30 points, and 1rem is 16 pixels or 12 points, which leaves 18.
  EXPECT_DOUBLE_EQ(FontSizeFromText("calc(150% - 1rem)", 20, scale), 18);
  EXPECT_DOUBLE_EQ(FontSizeFromText("calc(1em + 1)", 10, scale), 12) << "not a size: the default";
  // The basis outlives the test, so it is put back to its initial values for those that follow.
  SetDocumentLengthBasis({});
}

TEST(FontSizeFromTextTest, KeywordsFollowAnotherDefaultSize) {
  const FontSizeScale scale(10);
  // "medium" is one step above the default size, so it gives about 11.67 here and not 10.
  EXPECT_DOUBLE_EQ(FontSizeFromText("medium", 10, scale), 10 * 14.0 / 12);
  EXPECT_DOUBLE_EQ(FontSizeFromText("nonsense", 10, scale), 10);
  EXPECT_DOUBLE_EQ(FontSizeFromText("12furlongs", 10, scale), 10);
}

struct StepCase {
  int step;
  double size;
  double expected;
};

TEST(StepFontSizeTest, StepsAlongTheTable) {
  const FontSizeScale scale(12);
  // For 6.4 the nearest entry is still 8, so the ratio 8/10 applies again and gives 5.12. For 100
  // it is 36, and one step down multiplies by 24/36.
  const StepCase cases[] = {
      {-1, 12, 10}, {+1, 12, 14}, {+1, 14, 18}, {-1, 18, 14}, {+1, 24, 36}, {-1, 10, 8},
      {+1, 36, 54},     // beyond the top: ratio 36/24
      {-1, 8, 6.4},     // beyond the bottom: ratio 8/10
      {-1, 6.4, 5.12},  // and further still
      {+1, 16, 16 * 24.0 / 18},  // halfway between 14 and 18, approached from below: 18
      {-1, 100, 100 * 24.0 / 36},
  };
  for (const StepCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.step << " from " << c.size);
    EXPECT_NEAR(StepFontSize(c.step, c.size, scale), c.expected, 1e-9);
  }
}

TEST(StepFontSizeTest, SurvivesAZeroDefaultSize) {
  const FontSizeScale scale(0);
  // Each table entry is 0 here, so no ratio can be formed and the size must come back unchanged.
  EXPECT_DOUBLE_EQ(StepFontSize(+1, 12, scale), 12);
}

}  // namespace
}  // namespace folium
