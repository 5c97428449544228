#include "styles/lengths.h"

#include <gtest/gtest.h>


namespace folium {
namespace {

struct DecodeCase {
  const char* text;
  bool ok;
  double value;
  const char* unit;
};

TEST(DecodeSizeTest, SplitsNumberAndUnit) {
  const DecodeCase cases[] = {
      {"12", true, 12, ""},
      {"12px", true, 12, "px"},
      {"  -1.5 em ", true, -1.5, "em"},
      {"+3pt", true, 3, "pt"},
      {".5in", true, 0.5, "in"},
      {"7.", true, 7, ""},
      {"2e3", true, 2000, ""},      // exponent when the whole text is the number
      {"2em", true, 2, "em"},       // ... but "e" starts a unit otherwise
      {"3ex", true, 3, "ex"},
      {"1e5px", true, 1, "e5px"},
      {"50%", true, 50, "%"},
      {"abc", false, 0, ""},
      {"", false, 0, ""},
      {"-", false, 0, ""},
      {".", false, 0, ""},
      {"px12", false, 0, ""},
  };
  for (const DecodeCase& c : cases) {
    SCOPED_TRACE(c.text);
    const DecodedSize d = DecodeSize(c.text);
    EXPECT_EQ(d.ok, c.ok);
    if (c.ok) {
      EXPECT_DOUBLE_EQ(d.value, c.value);
      EXPECT_EQ(d.unit, c.unit);
    }
  }
}

struct LengthCase {
  const char* text;
  bool relative;
  int base;
  int defaultValue;
  int expected;
};

TEST(LengthToPixelsTest, ConvertsEveryUnitAt96Dpi) {
  // ex 8 and em 16 throughout.
  const LengthCase cases[] = {
      {"50%", false, 600, 0, 300},
      {"2em", false, 600, 0, 32},
      {"3ex", false, 600, 0, 24},
      {"1in", false, 0, 0, 96},
      {"2.54cm", false, 0, 0, 96},
      {"25.4mm", false, 0, 0, 96},
      {"12pt", false, 0, 0, 16},
      {"1pc", false, 0, 0, 16},
      {"7px", false, 0, 0, 7},
      {"7PX", false, 0, 0, 7},   // units in any case
      {"12 px", false, 0, 0, 12},
      {"-4px", false, 0, 0, -4},
      {"3xx", false, 0, 7, 7},   // unknown unit: the default as it is
      {"abc", false, 0, 7, 7},
      {"", false, 0, 7, 7},
      {"auto", false, 0, -12348765, -12348765},
      {"20", false, 600, 0, 20},   // bare number, absolute
      {"2.5", false, 0, 0, 2},     // halves to even
      {"3.5", false, 0, 0, 4},
      {"-2.5", false, 0, 0, -2},
      {"2.5", true, 10, 0, 25},    // bare number, relative to the base
      {"1e3", false, 0, 0, 1000},
      {"1e99", false, 0, 0, 1000000000},  // clamped
  };
  for (const LengthCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(LengthToPixels(c.text, c.relative, c.base, c.defaultValue, 8, 16), c.expected);
  }
}

// Units against the document (root font size, page box) and calc() over mixed units.
TEST(LengthToPixelsTest, DocumentUnitsAndCalc) {
  SetDocumentLengthBasis({/*RemPixels=*/20, /*PageWidth=*/800, /*PageHeight=*/1000});
  const LengthCase cases[] = {
      {"1.5rem", false, 0, 0, 30},
      {"2ch", false, 0, 0, 16},
      {"10vw", false, 0, 0, 80},
      {"10vh", false, 0, 0, 100},
      {"10vmin", false, 0, 0, 80},
      {"10vmax", false, 0, 0, 100},
      {"calc(50% - 2rem)", false, 600, 0, 260},
      {"calc( 2 * (1em + 4px) )", false, 0, 0, 40},
      {"calc(100px / 3)", false, 0, 0, 33},
      {"CALC(1in - 6px)", false, 0, 0, 90},
      {"calc(10px + 2)", false, 0, 7, 7},      // a length plus a number is no length
      {"calc(10px * 2px)", false, 0, 7, 7},
      {"calc(10px / 0)", false, 0, 7, 7},
      {"calc(10px + 1xx)", false, 0, 7, 7},
      {"calc(10px", false, 0, 7, 7},
  };
  for (const LengthCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(LengthToPixels(c.text, c.relative, c.base, c.defaultValue, 8, 16), c.expected);
  }
  SetDocumentLengthBasis({});
}

TEST(LengthToPixelsTest, RoundsPercentagesHalfToEven) {
  EXPECT_EQ(LengthToPixels("50%", false, 5, 0, 0, 0), 2);   // 2.5
  EXPECT_EQ(LengthToPixels("50%", false, 7, 0, 0, 0), 4);   // 3.5
  EXPECT_EQ(LengthToPixels("10%", false, -100, 0, 0, 0), -10);
}

}  // namespace
}  // namespace folium
