/*
 * Checks the word readers of style_words.h and also FirstInstalledFamily, mostly with tables of
 * input and expected result. Each table loop names its input with SCOPED_TRACE, so a failed EXPECT
 * shows which row it came from and the remaining rows still run.
 */
#include "styles/style_words.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/font.h"
#include "styles/font_families.h"

namespace folium {
namespace {

TEST(UrlOfValueTest, QuotedBareAndNested) {
  const struct {
    const char* value;
    const char* url;
  } cases[] = {
      {"url(a.png)", "a.png"},
      {"url( 'a b.png' )", "a b.png"},
      {"url(\"x.gif\") no-repeat", "x.gif"},
      {"url(x(1).gif)", "x(1).gif"},
      {"url(x(1).gif) top", "x(1).gif"},
      {"#fff url(bg.gif) repeat-x", "bg.gif"},
      {"url(\n\r a.png)", "a.png"},
      {"url(a.png", "a.png"},          // unterminated: to the end
      {"url('a.png", "a.png"},
      {"url(a b.png)", "a"},           // a bare URL ends at a blank
      {"URL(a.png)", "a.png"},
      {"none", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(UrlOfValue(c.value), c.url);
  }
}

// "texttop" and the empty word stand for the unknown words, which must give acNone and not a near
// match such as acTop.
TEST(AlignmentFromStringTest, HtmlAlignWords) {
  const struct {
    const char* word;
    AlignmentCode code;
  } cases[] = {
      {"top", acTop},       {"middle", acMiddle}, {"absmiddle", acMiddle}, {"center", acMiddle},
      {"CENTER", acMiddle}, {"baseline", acBaseline}, {"bottom", acBottom}, {"left", acLeft},
      {"right", acRight},   {"justify", acJustify}, {"texttop", acNone},   {"", acNone},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(AlignmentFromString(c.word), c.code);
  }
}

TEST(BorderStyleCodeTest, EveryStyleName) {
  const char* names[] = {"none", "solid", "inset", "outset", "groove", "ridge", "dashed", "dotted", "double"};
  // Comparing with the loop index pins the numeric values too, from none at 0 to double at 8,
  // which the cast in BorderStyleCode relies on.
  for (int i = 0; i < 9; ++i) EXPECT_EQ(BorderStyleCode(names[i]), i) << names[i];
  EXPECT_EQ(BorderStyleCode("DOTTED"), bssDotted);
  EXPECT_EQ(BorderStyleCode("hidden"), bssNone);
  EXPECT_EQ(BorderStyleCode(""), bssNone);
}

// Passes its own list of installed fonts, so the results don't depend on the machine. A family
// matched by name comes back as the style list spells it ("dejavu sans", not "DejaVu Sans"),
// without quotes or outer blanks, while a generic name or helvetica comes back as the face it
// stands for. Names that lead to no installed face are passed over, and an empty result means none
// was left.
TEST(FirstInstalledFamilyTest, GenericFamiliesQuotesAndCase) {
  const std::vector<std::string> installed = {"Arial", "Courier New", "Times New Roman", "DejaVu Sans"};
  const struct {
    const char* list;
    const char* expected;
  } cases[] = {
      {"Foo, 'Courier New', serif", "Courier New"},
      {"foo, serif", "Times New Roman"},
      {"SANS-SERIF", "Arial"},
      {"monospace", "Courier New"},
      {"helvetica, serif", "Arial"},
      {"cursive, serif", "Times New Roman"},  // the cursive face is not installed here
      {"\"dejavu sans\"", "dejavu sans"},
      {"  arial  ,times new roman", "arial"},
      {"Foo, Bar", ""},
      {"", ""},
      {",,", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.list);
    EXPECT_EQ(FirstInstalledFamily(c.list, installed), c.expected);
  }
}

// No list is passed here, so the fonts the platform offers decide the result, and these
// expectations need Courier New, Times New Roman and Arial to be found there.
TEST(FirstInstalledFamilyTest, UsesTheInstalledFonts) {
  EXPECT_EQ(FirstInstalledFamily("NoSuchFontAnywhere, 'Courier New', serif"), "Courier New");
  EXPECT_EQ(FirstInstalledFamily("serif"), "Times New Roman");
  EXPECT_EQ(FirstInstalledFamily("sans-serif"), "Arial");
  EXPECT_EQ(FirstInstalledFamily("NoSuchFontAnywhere"), "");
}

}  // namespace
}  // namespace folium
