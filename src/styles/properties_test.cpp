// Readers of a property set, character sets and fonts.
#include "styles/properties.h"

#include <gtest/gtest.h>

#include "styles/my_font.h"
#include "styles/style_test_support.h"

namespace folium {
namespace {

using P = PropIndex;
using testing_support::StyleFixture;

// The expected position for one text: x is the horizontal axis and y the vertical one, whatever
// order the words of the text come in.
struct PosCase {
  const char* text;
  BgPosition x;
  BgPosition y;
};

// A side keyword picks its own axis, so "top left" and "left top" agree, while lengths and
// percentages fill x first and then y. When the text gives one value, the other axis is centred:
// "top" leaves x at bpCenter and "50%" leaves y there. Keywords are listed with Value 0 because
// the defaulted comparison covers Value as well as Kind.
TEST(BackgroundPositionTest, KeywordsPercentagesAndLengths) {
  const PosCase cases[] = {
      {"top left", {bpLeft, 0}, {bpTop, 0}},
      {"left top", {bpLeft, 0}, {bpTop, 0}},
      {"bottom right", {bpRight, 0}, {bpBottom, 0}},
      {"center left", {bpLeft, 0}, {bpCenter, 0}},
      {"top center", {bpCenter, 0}, {bpTop, 0}},
      {"center", {bpCenter, 0}, {bpCenter, 0}},
      {"left", {bpLeft, 0}, {bpCenter, 0}},
      {"top", {bpCenter, 0}, {bpTop, 0}},
      {"50%", {bpPercent, 50}, {bpCenter, 0}},
      {"25% 75%", {bpPercent, 25}, {bpPercent, 75}},
      {"10px 2em", {bpDim, 10}, {bpDim, 32}},
      {" right   20px ", {bpRight, 0}, {bpDim, 20}},
  };
  for (const PosCase& c : cases) {
    SCOPED_TRACE(c.text);
    Properties props;
    // No font is built here, so the pixel sizes that relative units need are set by hand: "2em"
    // becomes 2 * 16 = 32.
    props.EmPixels = 16;
    props.ExPixels = 8;
    props[P::BackgroundPosition] = c.text;
    const BackgroundPositionRec rec = props.GetBackgroundPos();
    EXPECT_EQ(rec.X, c.x);
    EXPECT_EQ(rec.Y, c.y);
  }
  // With no text at all both axes stay at a length of 0, unlike a text with one value, where the
  // missing axis is centred.
  Properties none;
  const BackgroundPositionRec rec = none.GetBackgroundPos();
  EXPECT_EQ(rec.X, (BgPosition{bpDim, 0}));
  EXPECT_EQ(rec.Y, (BgPosition{bpDim, 0}));
}

TEST(BackgroundPositionTest, RepeatAndAttachment) {
  const struct {
    const char* repeat;
    bool x, y;
  } cases[] = {{"repeat", true, true}, {"no-repeat", false, false}, {"repeat-x", true, false}, {"repeat-y", false, true}};
  for (const auto& c : cases) {
    Properties props;
    props[P::BackgroundRepeat] = c.repeat;
    const BackgroundPositionRec rec = props.GetBackgroundPos();
    EXPECT_EQ(rec.RepeatX, c.x) << c.repeat;
    EXPECT_EQ(rec.RepeatY, c.y) << c.repeat;
    EXPECT_FALSE(rec.Fixed);
  }
  Properties fixed;
  fixed[P::BackgroundAttachment] = "fixed";
  EXPECT_TRUE(fixed.GetBackgroundPos().Fixed);
}

// Each row stores a text and reads it back as a number. Words without a code of their own, such as
// "armenian" or a z-index of "auto", read as 0. For readers that may return nothing, value_or
// supplies a stand-by code different from the one a recognised word must give, so an empty result
// cannot pass for it; float "inherit" expects that stand-by code, acTop, which GetFloat does not
// return itself.
TEST(PropertyReadersTest, CodesFromWords) {
  const struct {
    P index;
    const char* text;
    // A plain function pointer is enough because the lambdas capture nothing; the int result lets
    // readers with different enum types share one table.
    int (*read)(const Properties&);
    int expected;
  } cases[] = {
      {P::Display, "block", [](const Properties& p) { return static_cast<int>(p.GetDisplay()); }, 1},
      {P::Display, "inline-block", [](const Properties& p) { return static_cast<int>(p.GetDisplay()); }, 3},
      {P::Display, "none", [](const Properties& p) { return static_cast<int>(p.GetDisplay()); }, 6},
      {P::Display, "table", [](const Properties& p) { return static_cast<int>(p.GetDisplay()); }, 0},
      {P::ListStyleType, "disc", [](const Properties& p) { return static_cast<int>(p.GetListStyleType()); }, 3},
      {P::ListStyleType, "upper-roman", [](const Properties& p) { return static_cast<int>(p.GetListStyleType()); }, 9},
      {P::ListStyleType, "armenian", [](const Properties& p) { return static_cast<int>(p.GetListStyleType()); }, 0},
      {P::Position, "absolute", [](const Properties& p) { return static_cast<int>(p.GetPosition()); }, 1},
      {P::Position, "relative", [](const Properties& p) { return static_cast<int>(p.GetPosition()); }, 2},
      {P::Position, "fixed", [](const Properties& p) { return static_cast<int>(p.GetPosition()); }, 0},
      {P::ZIndex, "7", [](const Properties& p) { return p.GetZIndex(); }, 7},
      {P::ZIndex, "-2", [](const Properties& p) { return p.GetZIndex(); }, -2},
      {P::ZIndex, "auto", [](const Properties& p) { return p.GetZIndex(); }, 0},
      {P::Float, "right", [](const Properties& p) { return static_cast<int>(p.GetFloat().value_or(acTop)); }, acRight},
      {P::Float, "none", [](const Properties& p) { return static_cast<int>(p.GetFloat().value_or(acTop)); }, acNone},
      {P::Float, "inherit", [](const Properties& p) { return static_cast<int>(p.GetFloat().value_or(acTop)); }, acTop},
      {P::VerticalAlign, "text-top", [](const Properties& p) { return static_cast<int>(p.GetVertAlign().value_or(acNone)); }, acTop},
      {P::VerticalAlign, "super", [](const Properties& p) { return static_cast<int>(p.GetVertAlign().value_or(acNone)); }, acSuper},
      {P::VerticalAlign, "10px", [](const Properties& p) { return static_cast<int>(p.GetVertAlign().value_or(acNone)); }, acNone},
      {P::BorderStyle, "groove", [](const Properties& p) { return static_cast<int>(p.GetBorderStyle().value_or(bssDouble)); }, bssGroove},
      {P::Overflow, "hidden", [](const Properties& p) { return static_cast<int>(p.IsOverflowHidden()); }, 1},
      {P::BorderCollapse, "collapse", [](const Properties& p) { return static_cast<int>(p.IsCollapsed()); }, 1},
      {P::EmptyCells, "show", [](const Properties& p) { return static_cast<int>(p.ShowEmptyCells()); }, 1},
      {P::EmptyCells, "hide", [](const Properties& p) { return static_cast<int>(p.ShowEmptyCells()); }, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(PropName(c.index)) + ": " + c.text);
    Properties props;
    props[c.index] = c.text;
    EXPECT_EQ(c.read(props), c.expected);
  }
  // On an unset property some readers return an empty optional and others a usable default, so
  // callers have to test the first kind before using the value.
  Properties empty;
  EXPECT_EQ(empty.GetDisplay(), Display::NotSet);
  EXPECT_EQ(empty.GetZIndex(), 0);
  EXPECT_FALSE(empty.GetFloat());
  EXPECT_FALSE(empty.GetBorderStyle());
  EXPECT_EQ(empty.GetVisibility(), Visibility::Visible);
  EXPECT_EQ(empty.GetFontVariant(), "normal");
  EXPECT_EQ(empty.GetTextTransform(), TextTransform::None);
  EXPECT_EQ(empty.BackgroundImageUrl(), "");
}

TEST(PropertyReadersTest, ClearActsOnce) {
  Properties props;
  props[P::Clear] = "both";
  // The order of these two reads matters: the first removes the value, so code that needs it twice
  // must keep the result.
  EXPECT_EQ(props.GetClear(), ClearSide::Both);
  EXPECT_EQ(props.GetClear(), std::nullopt);
}

TEST(PropertyReadersTest, LineHeightAndTextIndent) {
  Properties props;
  props.EmPixels = 16;
  props.ExPixels = 8;
  // The normal height passed in is 20 and the em is 16, which tells the bases apart: "1.5" gives
  // 1.5 * 20 = 30, but "150%" gives 1.5 * 16 = 24. The last row holds a number instead of text and
  // reads as normal, -1.
  const struct {
    PropValue value;
    int expected;
  } lineHeights[] = {{PropValue(), -1}, {PropValue("normal"), -1}, {PropValue("1.5"), 30},
                     {PropValue("2em"), 32}, {PropValue("150%"), 24}, {PropValue("18px"), 18}, {PropValue(20), -1}};
  for (const auto& c : lineHeights) {
    props[P::LineHeight] = c.value;
    EXPECT_EQ(props.GetLineHeight(20), c.expected) << c.value.Text();
  }
  // Starts as true so that the first call has to clear it; a reader that set the flag for
  // percentages alone would leave it wrong for "2em".
  bool percent = true;
  props[P::TextIndent] = "2em";
  EXPECT_EQ(props.GetTextIndent(percent), 32);
  EXPECT_FALSE(percent);
  // ExPixels is 8, so measuring by it would give 16 instead of 32.
  props[P::TextIndent] = "2ex";  // ex counts as em here
  EXPECT_EQ(props.GetTextIndent(percent), 32);
  // The result is the bare percentage, 10, not pixels; the caller has to apply it to a width once
  // the flag is set.
  props[P::TextIndent] = "10%";
  EXPECT_EQ(props.GetTextIndent(percent), 10);
  EXPECT_TRUE(percent);
}

TEST(PropertyReadersTest, BordersImagesAndPageBreaks) {
  Properties props;
  EXPECT_FALSE(props.HasBorderWidth());
  props[P::BorderLeftWidth] = "1px";
  EXPECT_TRUE(props.HasBorderWidth());
  props[P::BorderStyle] = "none";
  EXPECT_FALSE(props.HasBorderStyle());
  props[P::BorderStyle] = "dotted";
  EXPECT_TRUE(props.HasBorderStyle());
  // The url( ) wrapper and the quotes are both stripped, and the unquoted list image below reads
  // the same way.
  props[P::BackgroundImage] = "url('img/bg.png')";
  EXPECT_EQ(props.BackgroundImageUrl(), "img/bg.png");
  props[P::BackgroundImage] = "none";
  EXPECT_EQ(props.BackgroundImageUrl(), "");
  props[P::ListStyleImage] = "url(dot.gif)";
  EXPECT_EQ(props.GetListStyleImage(), "dot.gif");
  props[P::PageBreakBefore] = "always";
  props[P::PageBreakInside] = "avoid";
  // PageBreakAfter was left unset, so After must stay false although the other two are on.
  const PageBreaks b = props.GetPageBreaks();
  EXPECT_TRUE(b.Before);
  EXPECT_FALSE(b.After);
  EXPECT_TRUE(b.InsideAvoid);
}

// The parent's text colour reaches the child but does not count as the child's own, and its
// background colour is not passed on. Writing through operator[] changes Values and leaves SetHere
// alone, so the child's own background goes in through SetIfNotSet.
TEST(PropertyReadersTest, OwnColoursOnlyWhenSetHere) {
  Properties parent;
  parent[P::Color] = ColorRef{0x123456};
  parent[P::BackgroundColor] = ColorRef{0x654321};
  Properties child;
  child.InheritFrom("p", parent);
  EXPECT_EQ(child.GetOriginalForegroundColor(), NoColor);
  EXPECT_EQ(child.GetTextColor(), 0x123456u);
  EXPECT_EQ(child.GetBackgroundColor(), NoColor);
  child.SetIfNotSet(P::BackgroundColor, ColorRef{0x111111});
  EXPECT_EQ(child.GetBackgroundColor(), 0x111111u);
  // Storing a background colour does not yet put it behind the text; that takes the separate
  // SetInheritedBackground call.
  EXPECT_EQ(child.InheritedBackground, NoColor);
  child.SetInheritedBackground();
  EXPECT_EQ(child.InheritedBackground, 0x111111u);
}

TEST(CharsetTest, CharsetsChooseCodePages) {
  const struct {
    uint8_t charset;
    uint8_t expectedCharset;
    int codePage;
  } cases[] = {{31, 238, 28592}, {204, 204, 1251}, {238, 238, 1250}, {0, 0, 1252}, {128, 128, 932}, {161, 161, 1253}};
  for (const auto& c : cases) {
    Properties props;
    props.SetCharset(c.charset);
    EXPECT_EQ(props.FontCharset, c.expectedCharset) << int(c.charset);
    EXPECT_EQ(props.TextCodePage, c.codePage) << int(c.charset);
  }
  Properties props;
  // 1253 differs from the initial 1252, so the check can tell a code page that was kept from one
  // that was reset.
  props.TextCodePage = 1253;
  props.SetCharset(99);  // not in the table: the code page stays
  EXPECT_EQ(props.TextCodePage, 1253);
  // FontCharset starts at 1, so the 0 expected below is a value that SetUtf8 stores.
  props.SetUtf8();
  EXPECT_EQ(props.TextCodePage, 65001);
  EXPECT_EQ(props.FontCharset, 0);
}

TEST_F(StyleFixture, BaseSetComesFromTheDefaults) {
  const Properties& base = stack[0];
  EXPECT_EQ(stack.Count(), 1);
  EXPECT_EQ(base.TagName, "default");
  EXPECT_EQ(base.DefaultFontName, "Times New Roman");
  EXPECT_EQ(base[P::FontSize], PropValue(12));
  // 12 points at 96 pixels per inch are 12 * 96 / 72 = 16 pixels.
  EXPECT_EQ(base.EmPixels, 16);  // its font is built at once
  EXPECT_EQ(base.ExPixels, 8);
}

// Whatever form the default rule set gives its font size in, the base set ends up with a number of
// points: "large" becomes 18, a missing size 12, and a number is kept as it is.
TEST(BaseSetTest, TextOrMissingBaseSizesBecomePoints) {
  const struct {
    PropValue size;
    double points;
  } cases[] = {{PropValue("10pt"), 10}, {PropValue("large"), 18}, {PropValue(), 12}, {PropValue(11), 11}};
  for (const auto& c : cases) {
    StyleList styles;
    auto def = std::make_unique<Properties>();
    (*def)[P::FontSize] = c.size;
    // The list takes ownership, so the size has to be stored before this move, and the set has to
    // be in the list before Reset builds the base set from it.
    styles.Add("default", std::move(def));
    HtmlPropStack stack;
    stack.Reset(styles);
    EXPECT_DOUBLE_EQ(stack[0][P::FontSize].Number(), c.points);
  }
}

TEST_F(StyleFixture, FontsFollowTheProperties) {
  Rule("h1", "font-size", "24pt");
  Rule("h1", "font-weight", "bold");
  // The first family does not exist, so the generic name after it decides and yields Courier New.
  Rule("h1", "font-family", "NoSuchFont, monospace");
  Rule("h1", "letter-spacing", "0.5em");
  Rule("h1", "text-decoration", "line-through");
  Properties& h1 = Open("h1");
  const FontInfo info = h1.DescribeFont();
  EXPECT_EQ(info.Name, "Courier New");
  EXPECT_TRUE(info.Bold);
  EXPECT_TRUE(info.StrikeOut);
  EXPECT_DOUBLE_EQ(info.Size, 24);
  // This call also fills EmPixels and ExPixels, so it has to come before the checks on them.
  const std::shared_ptr<const MyFont> font = h1.BuildFont();
  ASSERT_NE(font, nullptr);
  // 24 points are 32 pixels. A negative height follows the Windows convention of giving the
  // character height without internal leading, which is why the cell height tmHeight is larger
  // than 32. The letter spacing of 0.5em is 0.5 * 32 = 16.
  EXPECT_EQ(font->Height(), -32);
  EXPECT_TRUE(font->Bold());
  EXPECT_TRUE(font->StrikeOut());
  EXPECT_EQ(h1.EmPixels, 32);
  EXPECT_EQ(h1.ExPixels, 16);
  EXPECT_EQ(font->LetterSpacing, 16);
  EXPECT_GT(font->tmHeight, 32);
  EXPECT_GT(font->tmAveCharWidth, 0);
  // Fonts never change once made: every call shares the one font.
  EXPECT_EQ(h1.BuildFont().get(), font.get());
}

// Elements styled alike share one font object; any difference in the description, the
// letter spacing included, gives a font of its own.
TEST_F(StyleFixture, ElementsStyledAlikeShareOneFont) {
  Rule("span.wide", "letter-spacing", "2px");
  // Holding the pointers keeps the fonts alive, so a later font cannot take over an address and
  // equal pointers really mean one object.
  const std::shared_ptr<const MyFont> p = Open("p").BuildFont();
  const std::shared_ptr<const MyFont> div = Open("div").BuildFont();
  EXPECT_EQ(p.get(), div.get());
  FontInfo info = Open("span").DescribeFont();
  // Asking with a description directly finds the same font that BuildFont returned for p; the rule
  // above does not touch this span, which has no class.
  EXPECT_EQ(MyFont::Shared(info).get(), p.get());
  info.Color = 0x0000FF;
  const std::shared_ptr<const MyFont> blue = MyFont::Shared(info);
  EXPECT_NE(blue.get(), p.get());
  EXPECT_EQ(blue->Color, 0x0000FFu);
  const std::shared_ptr<const MyFont> spaced = Open("span", "wide").BuildFont();
  EXPECT_NE(spaced.get(), p.get());
  EXPECT_EQ(spaced->LetterSpacing, 2);
}

// Together the two weights place the limit for bold above 500 and no higher than 600.
TEST_F(StyleFixture, NumericWeightsAndUnknownFamilies) {
  Rule("p", "font-weight", "600");
  Rule("p", "font-family", "NoSuchFont");
  const FontInfo info = Open("p").DescribeFont();
  EXPECT_TRUE(info.Bold);
  EXPECT_EQ(info.Name, "Times New Roman");  // the default font name
  Rule("q", "font-weight", "500");
  EXPECT_FALSE(Open("q").DescribeFont().Bold);
}

TEST_F(StyleFixture, ChangingAPropertyDropsTheCachedFont) {
  Properties& p = Open("p");
  // The result is dropped on purpose: the call fills the cache, and if the new size did not clear
  // it, the next BuildFont would return the old font instead of one of 24 points, or 32 pixels.
  p.BuildFont();
  p.SetIfNotSet(P::FontSize, 24.0);
  EXPECT_EQ(p.BuildFont()->Height(), -32);
}

}  // namespace
}  // namespace folium
