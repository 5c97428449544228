/*
 * Checks that a run mirrors its font's metrics, switches fonts with the link state and passes its
 * letter spacing to the canvas. The fonts come from properties opened on the fixture's style
 * stack.
 */
#include "layout/font_obj.h"

#include <gtest/gtest.h>

#include "layout/text_test_support.h"

namespace folium::layout_test {
namespace {

class FontObjTest : public TextFixture {};

TEST_F(FontObjTest, MetricsFollowTheFont) {
  Properties& props = Open("i", "", "", Style({{"font-size", "20pt"}, {"vertical-align", "super"}}));
  FontObj run(props, 7);
  const MyFont& f = run.TheFont();
  EXPECT_EQ(run.Pos, 7);
  EXPECT_TRUE(f.Italic());
  EXPECT_EQ(run.FullFontHeight, f.tmHeight + f.tmExternalLeading);
  EXPECT_EQ(run.FontDescent, f.tmDescent);
  // The i element makes the font italic, so a tenth of its height is expected here instead of 0.
  EXPECT_EQ(run.ItalicOverhang, f.tmHeight / 10);
  EXPECT_EQ(run.ScriptKind, acSuper);
}

TEST_F(FontObjTest, LinkStatesSwitchFontsAndTheCopyKeepsThem) {
  Properties& a = Open("a", "", "", nullptr, "link");
  ASSERT_TRUE(a.HasLinkFonts);
  FontObj run(a, 0);
  run.SetLinkFonts(*a.LinkFonts);
  EXPECT_EQ(run.TheFont().Color, testing_support::kLinkBlue);
  EXPECT_TRUE(run.TheFont().Underline());
  run.SetHover(true);
  EXPECT_EQ(run.TheFont().Color, testing_support::kHoverRed);
  // Hover is cleared before visited is set, because the two together select a fourth font that is
  // not checked here.
  run.SetHover(false);
  run.SetVisited(true);
  EXPECT_EQ(run.TheFont().Color, testing_support::kVisitedPurple);
  const auto copy = run.Clone();
  EXPECT_EQ(copy->TheFont().Color, testing_support::kVisitedPurple);
  // The copy starts out visited; clearing that must bring back link blue, which shows it also took
  // over the set of link fonts.
  copy->SetVisited(false);
  EXPECT_EQ(copy->TheFont().Color, testing_support::kLinkBlue);
}

TEST_F(FontObjTest, SelectingSetsTheLetterSpacingForMeasuringAndDrawing) {
  Properties& props = Open("x", "", "", Style({{"letter-spacing", "2px"}}));
  FontObj run(props, 0);
  Canvas canvas;
  // A leftover spacing of 9 proves that Select overwrites the value and does not add to it.
  canvas.SetTextCharacterExtra(9);
  run.Select(canvas);
  EXPECT_EQ(canvas.textSpacing().charExtra, 2);
  EXPECT_EQ(canvas.font(), run.TheFont().PlatformFont());
  // Three characters with 2 extra pixels each make the 6.
  EXPECT_EQ(canvas.TextWidth(u"abc"), MeasureTextWidth(*run.TheFont().PlatformFont(), u"abc") + 6);
}

}  // namespace
}  // namespace folium::layout_test
