// The four fonts of a link: link, visited, hover, visited under the pointer.
#include <gtest/gtest.h>

#include "styles/my_font.h"
#include "styles/style_test_support.h"

namespace folium {
namespace {

using P = PropIndex;
using testing_support::kHoverRed;
using testing_support::kLinkBlue;
using testing_support::kVisitedPurple;
using testing_support::StyleFixture;

constexpr ColorRef kGreen = 0x008000;

class LinkFontsTest : public StyleFixture {
 protected:
  const FontInfoArray& OpenLink() {
    Properties& a = Open("a", "", "", nullptr, "link");
    EXPECT_TRUE(a.HasLinkFonts);
    EXPECT_NE(a.LinkFonts, nullptr);
    return *a.LinkFonts;
  }
};

TEST_F(LinkFontsTest, BuiltInColoursAndUnderline) {
  const int before = stack.Count();
  const FontInfoArray& f = OpenLink();
  EXPECT_EQ(stack.Count(), before + 1) << "the temporary sets are gone";
  const ColorRef expected[4] = {kLinkBlue, kVisitedPurple, kHoverRed, kHoverRed};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(f[i].Color, expected[i]);
    EXPECT_TRUE(f[i].Underline);
    EXPECT_FALSE(f[i].Bold);
    EXPECT_DOUBLE_EQ(f[i].Size, 12);
    EXPECT_EQ(f[i].Name, "Times New Roman");
  }
}

TEST_F(LinkFontsTest, AuthorRulesForEachState) {
  Rule(":visited", "color", "green");
  Rule("a:hover", "font-weight", "bold");
  Rule("a:hover", "text-decoration", "none");
  Rule("a.nav:visited", "font-style", "italic");
  Rule("a", "font-size", "15pt");
  Properties& a = Open("a", "nav", "", nullptr, "link");
  const FontInfoArray& f = *a.LinkFonts;
  EXPECT_TRUE(styles.LinkHoverActive);
  // link
  EXPECT_EQ(f[lfLink].Color, kLinkBlue);
  EXPECT_TRUE(f[lfLink].Underline);
  EXPECT_FALSE(f[lfLink].Bold);
  EXPECT_DOUBLE_EQ(f[lfLink].Size, 15);
  // visited: its colour, the class rule
  EXPECT_EQ(f[lfVisited].Color, kGreen);
  EXPECT_TRUE(f[lfVisited].Italic);
  EXPECT_TRUE(f[lfVisited].Underline);
  EXPECT_FALSE(f[lfVisited].Bold);
  EXPECT_DOUBLE_EQ(f[lfVisited].Size, 15);
  // hover: ":visited" also coloured the built-in hover rule
  EXPECT_EQ(f[lfHover].Color, kGreen);
  EXPECT_TRUE(f[lfHover].Bold);
  EXPECT_FALSE(f[lfHover].Underline);
  EXPECT_FALSE(f[lfHover].Italic);
  // visited under the pointer: visited, then hover on top
  EXPECT_EQ(f[lfVisitedHover].Color, kGreen);
  EXPECT_TRUE(f[lfVisitedHover].Bold);
  EXPECT_TRUE(f[lfVisitedHover].Italic);
  EXPECT_FALSE(f[lfVisitedHover].Underline);
}

TEST_F(LinkFontsTest, ElementsInsideALinkUpdateAllFourFonts) {
  OpenLink();
  Properties& b = Open("b");
  ASSERT_TRUE(b.HasLinkFonts);
  for (const FontInfo& f : *b.LinkFonts) EXPECT_TRUE(f.Bold);
  // Presentational font attributes reach them too.
  Properties& font = Open("font");
  font.SetIfNotSet(P::Color, kGreen);
  font.SetIfNotSet(P::FontSize, 18.0);
  font.SetIfNotSet(P::FontFamily, "Courier New");
  for (const FontInfo& f : *font.LinkFonts) {
    EXPECT_EQ(f.Color, kGreen);
    EXPECT_DOUBLE_EQ(f.Size, 18);
    EXPECT_EQ(f.Name, "Courier New");
  }
  // Rules with relative sizes are relative to each font.
  Rule("big", "font-size", "200%");
  const Properties& big = Open("big");
  EXPECT_DOUBLE_EQ((*big.LinkFonts)[lfHover].Size, 36);
}

TEST_F(LinkFontsTest, AnchorsWithoutHrefHaveNoLinkFonts) {
  EXPECT_FALSE(Open("a").HasLinkFonts);
}

TEST_F(LinkFontsTest, ClosingALinkAroundAnOpenElementDropsItsLinkFonts) {
  // <a href><b>x</a>y</b>
  OpenLink();
  Open("b");
  stack.PopElement("a");
  EXPECT_FALSE(stack.Top().HasLinkFonts);
  EXPECT_EQ(stack.Top().LinkFonts, nullptr);
}

TEST_F(LinkFontsTest, ALinkReinheritedKeepsFreshLinkFonts) {
  // <span><a href>x</span>y</a> with a bold span: the link stays a link, no longer bold.
  Rule("span", "font-weight", "bold");
  Open("span");
  OpenLink();
  EXPECT_TRUE((*stack.Top().LinkFonts)[lfLink].Bold);
  stack.PopElement("span");
  const Properties& a = stack.Top();
  ASSERT_TRUE(a.HasLinkFonts);
  EXPECT_FALSE((*a.LinkFonts)[lfLink].Bold);
  EXPECT_EQ((*a.LinkFonts)[lfVisited].Color, kVisitedPurple);
}

TEST_F(LinkFontsTest, RecomputedLinkFontsStillSeeTheStyleAttribute) {
  // <span><a href style="color:red"><b>x</span>: closing the span recomputes the link's
  // fonts from its style attribute, whose parsed set nobody but the link holds by then.
  Open("span");
  Open("a", "", "", StyleAttr({{"color", "red"}}), "link");
  Open("b");
  stack.PopElement("span");
  const Properties& a = stack[stack.TopIndex() - 1];
  ASSERT_EQ(a.TagName, "a");
  ASSERT_NE(a.StyleAttrProps, nullptr);
  for (const FontInfo& f : *a.LinkFonts) EXPECT_EQ(f.Color, Rgb(255, 0, 0));
}

TEST_F(LinkFontsTest, LinkBackgroundIsTheElementsOwn) {
  Properties& a = Open("a", "", "", StyleAttr({{"background-color", "yellow"}}), "link");
  EXPECT_EQ((*a.LinkFonts)[lfLink].BgColor, Rgb(255, 255, 0));
  EXPECT_EQ(a.InheritedBackground, Rgb(255, 255, 0));
}

TEST_F(LinkFontsTest, CharsetReachesTheLinkFonts) {
  Properties& a = Open("a", "", "", nullptr, "link");
  a.SetCharset(161);
  for (const FontInfo& f : *a.LinkFonts) EXPECT_EQ(f.Charset, 161);
}

}  // namespace
}  // namespace folium
