/*
 * Feeds tables of colour texts to ParseColorText and compares each result with the expected
 * optional colour. The first test covers hexadecimal, rgb() and names, the second alpha and hsl,
 * and the third the desktop colour names against SystemColor. Rejected text is expected as nullopt
 * and transparent text as NoColor, so mixing up the two fails a case.
 */
#include "styles/colors.h"

#include <gtest/gtest.h>

#include <optional>

#include "styles/style_markers.h"

namespace folium {
namespace {

// requireHash matters only for bare digits: "ff0000" is red without it and no colour with it.
struct ColorCase {
  const char* text;
  bool requireHash;
  std::optional<ColorRef> expected;
};

TEST(ParseColorTextTest, HexRgbAndNames) {
  // Red sits in the lowest byte of a ColorRef. As a plain literal, this also pins the byte order,
  // which comparing one Rgb call with another would not.
  constexpr ColorRef kRed = 0x0000FF;
  // The 50% case expects 127 and not 128: 2.55 is stored slightly below its decimal value, so 50 *
  // 2.55 lands just under 127.5.
  const ColorCase cases[] = {
      // hexadecimal
      {"#f00", true, kRed},
      {"#ff0000", true, kRed},
      {"#FF0000", true, kRed},
      {"  #ff0000  ", true, kRed},
      {"#f0a", true, Rgb(0xFF, 0x00, 0xAA)},
      {"#123456", true, Rgb(0x12, 0x34, 0x56)},
      {"#00ff00", true, Rgb(0, 255, 0)},
      {"#0000ff", true, Rgb(0, 0, 255)},
      {"ff0000", false, kRed},
      {"ff0000", true, std::nullopt},
      {"#", true, std::nullopt},
      {"#ggg", true, std::nullopt},
      {"#123456789", true, std::nullopt},
      {"", false, std::nullopt},
      {"   ", false, std::nullopt},
      // rgb()
      {"rgb(255,0,0)", true, kRed},
      {"rgb(100%,0%,0%)", true, kRed},
      {"RGB( 0 , 128 , 255 )", true, Rgb(0, 128, 255)},
      {"rgb(300,-5,0)", true, kRed},  // clamped
      {"rgb(20%, 50%, 100%)", true, Rgb(51, 127, 255)},
      {"rgb(1.5, x, 7)", true, Rgb(0, 0, 7)},  // non-whole numbers count as 0
      {"rgb(10)", true, Rgb(10, 0, 0)},
      {"rgb 255,0,0", true, std::nullopt},
      {"rgb(255,0,0", true, std::nullopt},
      // names
      {"red", true, kRed},
      {"Red", true, kRed},
      {"white", true, Rgb(255, 255, 255)},
      {"grey", true, Rgb(128, 128, 128)},
      {"darkslategrey", true, Rgb(0x2F, 0x4F, 0x4F)},
      {"lightgoldenrodyellow", true, Rgb(0xFA, 0xFA, 0xD2)},
      {"yellowgreen", true, Rgb(0x9A, 0xCD, 0x32)},
      {"aliceblue", true, Rgb(0xF0, 0xF8, 0xFF)},
      {"transparent", true, NoColor},
      {"notacolour", true, std::nullopt},
      {"notacolour", false, std::nullopt},
      {"red !important", true, std::nullopt},
  };
  for (const ColorCase& c : cases) {
    // All cases share one EXPECT line, so the traced text is what tells which of them failed; the
    // loop carries on after a failure.
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseColorText(c.text, c.requireHash), c.expected);
  }
}

// Colours with an alpha below 1 are drawn over the paper: they blend with white.
TEST(ParseColorTextTest, ColourFunctionsAndAlpha) {
  // In "#f008" the alpha is 0x88 / 255, about 0.533, so green and blue become 255 * 0.467 = 119
  // while red stays 255. "#ff000080" has 128 / 255 and leaves 127. A slash with nothing after it
  // keeps the colour opaque.
  const ColorCase cases[] = {
      {"rgba(255, 0, 0, 1)", true, Rgb(255, 0, 0)},
      {"rgba(0,0,0,.5)", true, Rgb(128, 128, 128)},
      {"rgba(0, 0, 0, 0)", true, NoColor},
      {"rgb(0 128 255)", true, Rgb(0, 128, 255)},
      {"rgb(0 0 0 / 25%)", true, Rgb(191, 191, 191)},
      {"rgb(0 0 0 /)", true, Rgb(0, 0, 0)},
      {"hsl(0, 100%, 50%)", true, Rgb(255, 0, 0)},
      {"hsl(120deg 100% 25%)", true, Rgb(0, 128, 0)},
      {"hsl(0.5turn, 100%, 50%)", true, Rgb(0, 255, 255)},
      {"hsla(240, 100%, 50%, 0.5)", true, Rgb(128, 128, 255)},
      {"HSL(60, 100%, 50%)", true, Rgb(255, 255, 0)},
      {"hsl(0, 100%)", true, std::nullopt},
      {"hsl(red, 1%, 1%)", true, std::nullopt},
      {"#f008", true, Rgb(255, 119, 119)},
      {"#ff000080", true, Rgb(255, 127, 127)},
      {"#0000", true, NoColor},
      {"rebeccapurple", true, Rgb(0x66, 0x33, 0x99)},
  };
  for (const ColorCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseColorText(c.text, c.requireHash), c.expected);
  }
}

// Some names share a number, such as buttonface and threedface with 15, so the cases also hold
// those pairs together.
TEST(ParseColorTextTest, SystemColoursComeFromTheFixedLightTheme) {
  const struct {
    const char* name;
    int number;
  } cases[] = {
      {"window", 5},          {"windowtext", 8},         {"buttonface", 15},     {"threedface", 15},
      {"highlight", 13},      {"highlighttext", 14},     {"scrollbar", 0},       {"infobackground", 24},
      {"threedlightshadow", 20}, {"buttonhighlight", 20}, {"threedhighlight", 22}, {"graytext", 17},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ParseColorText(c.name, true), SystemColor(c.number));
  }
  // The loop above only compares two ways of reading the system colours; these literals fix what
  // two of the numbers really look like.
  EXPECT_EQ(SystemColor(5), Rgb(255, 255, 255));
  EXPECT_EQ(SystemColor(8), Rgb(0, 0, 0));
  // A number outside the table gives 0, which is also black, the colour of number 8, so the result
  // alone does not reveal a bad number.
  EXPECT_EQ(SystemColor(99), 0u);
}

}  // namespace
}  // namespace folium
