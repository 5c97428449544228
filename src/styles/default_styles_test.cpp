/*
 * Checks the built-in rules at two levels: as they are stored in the sheet, read through Rule, and
 * as an element ends up with them once it is pushed on a property stack, read through Open. Both
 * helpers read the fixture's one sheet, so a test has to call SetDefaults before it uses either.
 */
#include "styles/default_styles.h"

#include <gtest/gtest.h>

#include "styles/prop_stack.h"
#include "styles/properties.h"
#include "styles/style_list.h"
#include "styles/style_sheet_parser.h"

namespace folium {
namespace {

using P = PropIndex;

class DefaultStylesTest : public ::testing::Test {
 protected:
  const PropValue& Rule(std::string_view key, P p) {
    const Properties* props = sheet.Find(key);
    EXPECT_NE(props, nullptr) << key;
    // The function returns a reference, so the fallback has to outlive the call. A missing key is
    // recorded as a failure and the test carries on with this empty value instead of dereferencing
    // null.
    static const PropValue kNone;
    return props ? (*props)[p] : kNone;
  }

  // The computed set of the innermost of `path`, opened from the top.
  const Properties& Open(std::initializer_list<std::string_view> path) {
    // Starting again from the sheet drops the elements of the previous path and picks up rules
    // changed since. A reference from an earlier call should therefore be read before the next
    // one.
    stack.Reset(sheet);
    for (std::string_view name : path) stack.PushElement(name, "", "", nullptr, "", "");
    return stack.Top();
  }

  StyleList sheet;
  HtmlPropStack stack;
};

TEST_F(DefaultStylesTest, HeadingAndPreformattedSizesFollowTheFontSize) {
  struct Case {
    int fontSize;
    double h[6];
    double pre;
  };
  // The second row is the first scaled by 10/12: h3 is 14 * 10 / 12 = 35/3, and preformatted text
  // 10 * 10 / 12 = 25/3.
  const Case cases[] = {{12, {24, 18, 14, 12, 10, 8}, 10}, {10, {20, 15, 35.0 / 3, 10, 25.0 / 3, 20.0 / 3}, 25.0 / 3}};
  for (const Case& c : cases) {
    DocumentDefaults d;
    d.FontSize = c.fontSize;
    // The same sheet is filled again on the second pass; SetDefaults clears it first, so no
    // 12-point rule survives into the 10-point case.
    SetDefaults(sheet, d);
    EXPECT_EQ(sheet.FontSizes().DefaultFontSize(), c.fontSize);
    for (int level = 1; level <= 6; ++level) {
      const std::string key = "h" + std::to_string(level);
      EXPECT_DOUBLE_EQ(Rule(key, P::FontSize).Number(), c.h[level - 1]) << key;
      EXPECT_DOUBLE_EQ(Open({"body", key}).Values[Idx(P::FontSize)].Number(), c.h[level - 1]) << key;
    }
    EXPECT_DOUBLE_EQ(Open({"pre"})[P::FontSize].Number(), c.pre);
    EXPECT_EQ(Rule("default", P::FontSize), PropValue(c.fontSize));
    // Code is 0.83 of its parent's size, whatever that is.
    EXPECT_DOUBLE_EQ(Open({"h1", "code"})[P::FontSize].Number(), c.h[0] * 0.83);
  }
}

TEST_F(DefaultStylesTest, BaseValuesComeFromTheViewerDefaults) {
  DocumentDefaults d;
  d.FontName = "Arial";
  d.MarginWidth = 7;
  d.MarginHeight = 3;
  d.Charset = 204;
  d.FontColor = Rgb(1, 2, 3);
  SetDefaults(sheet, d);
  const Properties* base = sheet.DefaultProperties();
  ASSERT_NE(base, nullptr);
  // Compares addresses: the base set is the very object stored under "default", not a copy of it.
  EXPECT_EQ(base, sheet.Find("default"));
  EXPECT_EQ(base->DefaultFontName, "Arial");
  EXPECT_EQ(base->FontCharset, 204);
  EXPECT_EQ((*base)[P::FontFamily], PropValue("Arial"));
  EXPECT_EQ((*base)[P::Color], PropValue(Rgb(1, 2, 3)));
  EXPECT_EQ((*base)[P::MarginLeft], PropValue(7));
  EXPECT_EQ((*base)[P::MarginTop], PropValue(3));
  EXPECT_EQ((*base)[P::Visibility], PropValue(2));
  EXPECT_EQ((*base)[P::TextTransform], PropValue(0));
  // Only FontName was changed above, so text areas still show the untouched PreFontName.
  EXPECT_EQ(Rule("textarea", P::FontFamily), PropValue("Courier New"));
  EXPECT_EQ(Rule("input", P::FontFamily), PropValue("Arial Unicode MS, Arial"));
  EXPECT_EQ(Rule("select", P::Color), PropValue(Rgb(1, 2, 3)));
}

TEST_F(DefaultStylesTest, LinksFollowTheUnderlineOption) {
  for (bool underline : {true, false}) {
    DocumentDefaults d;
    d.UnderlineLinks = underline;
    d.LinkColor = Rgb(0, 0, 200);
    // Hover is set opposite to underlining, so a mix-up of the two flags would fail in both
    // passes.
    d.HoverActive = !underline;
    SetDefaults(sheet, d);
    EXPECT_EQ(Rule("::link", P::TextDecoration), PropValue(underline ? "underline" : "none"));
    EXPECT_EQ(Rule("::link", P::Color), PropValue(Rgb(0, 0, 200)));
    // VisitedColor is left at its initial 0x800080, which is red 128 and blue 128.
    EXPECT_EQ(Rule("::visited", P::Color), PropValue(Rgb(128, 0, 128)));
    EXPECT_EQ(sheet.LinkHoverActive, !underline);
  }
}

TEST_F(DefaultStylesTest, ElementsWithoutRulesLookAsExpected) {
  SetDefaults(sheet, DocumentDefaults());
  for (std::string_view name : {"b", "strong", "th"}) EXPECT_EQ(Open({name})[P::FontWeight], PropValue("bold")) << name;
  for (std::string_view name : {"i", "em", "cite", "var", "address"}) {
    EXPECT_EQ(Open({name})[P::FontStyle], PropValue("italic")) << name;
  }
  EXPECT_EQ(Open({"u"})[P::TextDecoration], PropValue("underline"));
  EXPECT_EQ(Open({"strike"})[P::TextDecoration], PropValue("line-through"));
  EXPECT_EQ(Open({"center"})[P::TextAlign], PropValue("center"));
  EXPECT_EQ(Open({"caption"})[P::TextAlign], PropValue("center"));
  EXPECT_EQ(Open({"dl"})[P::PaddingLeft], PropValue(0));
  // The indent belongs to the dd: the dl around it has none, as the line before checks.
  EXPECT_EQ(Open({"dl", "dd"})[P::PaddingLeft], PropValue(35));
  EXPECT_EQ(Open({"ul"})[P::MarginTop], PropValue(AutoParagraphValue));
  EXPECT_EQ(Open({"p"})[P::MarginTop], PropValue(AutoParagraphValue));
  EXPECT_EQ(Open({"pre", "p"})[P::MarginTop], PropValue(0)) << "a paragraph inside preformatted text";
  EXPECT_EQ(Open({"pre", "p"})[P::MarginBottom], PropValue(AutoParagraphValue));
  EXPECT_EQ(Open({"sup"})[P::VerticalAlign], PropValue("super"));
}

// Elements that look alike by default must each own their rule, or a page that restyles one would
// restyle the other. The test changes strong and ol, then looks at b and ul.
TEST_F(DefaultStylesTest, SharedRowsAreSeparateRules) {
  SetDefaults(sheet, DocumentDefaults());
  ParseLinkedStyleSheet(sheet, "strong { color: red } ol { padding-left: 10px }", {});
  EXPECT_EQ(Open({"strong"})[P::Color], PropValue(Rgb(255, 0, 0)));
  EXPECT_NE(Open({"b"})[P::Color], PropValue(Rgb(255, 0, 0)));
  // A length from a parsed sheet is kept as its text, while the built-in padding below is a
  // number.
  EXPECT_EQ(Open({"ol"})[P::PaddingLeft], PropValue("10px"));
  EXPECT_EQ(Open({"ul"})[P::PaddingLeft], PropValue(35));
}

}  // namespace
}  // namespace folium
