/*
 * Builds small paragraphs and checks where their lines break, how wide and high they become and
 * where they start. A typical test fills the fixture's document, in one call with AddText or
 * piecewise with StartText, Add and Finish, then runs LayOut with a width in pixels and reads
 * LineList or the lines' text. Expected widths are measured with TextWidth on a section of the
 * same style, so the checks do not depend on the exact font the platform supplies. A finished text
 * ends with a space, which belongs to its line but does not count in the line's width.
 */
#include "layout/section.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "layout/text_test_support.h"

namespace folium::layout_test {
namespace {

using ::testing::ElementsAre;

class SectionTest : public TextFixture {};

TEST_F(SectionTest, BuildingCollapsesSpacesAndEndsWithOneSpace) {
  // The spaces on both sides of the forced break \x08 are dropped, so "four" follows the break
  // directly.
  Section& s = AddText(doc, u"  one   two\u00ADthree \x08 four");
  EXPECT_EQ(s.Text(), u"one twothree\x08" u"four ");
  // The soft hyphen left its mark on the "o" before it.
  EXPECT_EQ(s.BreakCodes()[6], 's');
  // The final space came from the closing tag's position; the others keep theirs.
  EXPECT_EQ(s.DocToSourcePos(s.FirstPos + s.Length() - 1), 5000);
  // The two leading spaces took source positions 1000 and 1001. Dropping them must not shift the
  // "o" that now comes first.
  EXPECT_EQ(s.DocToSourcePos(s.FirstPos), 1002);
}

TEST_F(SectionTest, EmptyTextIsDiscardedWhenAppended) {
  Section& kept = AddText(doc, u"x");
  Section& empty = StartText();
  // Three spaces collapse to nothing, and the space that ends a text is not enough to keep the
  // section in the document.
  Add(empty, u"   ");
  Finish(doc, empty);
  ASSERT_EQ(doc.Count(), 1u);
  EXPECT_EQ(doc[0], &kept);
}

TEST_F(SectionTest, TextThatFitsExactlyStaysOnOneLine) {
  Section& s = AddText(doc, u"aaa bbb ccc");
  const int32_t all = TextWidth(s, u"aaa bbb ccc");
  // The width excludes the closing space, so a line exactly as wide as its visible text still
  // fits. One pixel less sends the whole last word to the next line.
  LayOut(all);
  EXPECT_THAT(Lines(s), ElementsAre(u"aaa bbb ccc "));
  LayOut(all - 1);
  EXPECT_THAT(Lines(s), ElementsAre(u"aaa bbb ", u"ccc "));
  const int32_t two = TextWidth(s, u"aaa bbb");
  // The same limit holds at a break inside the text: the space after "bbb" may hang over the edge,
  // and only a missing pixel of the word itself moves "bbb" down.
  LayOut(two);
  EXPECT_EQ(Lines(s)[0], u"aaa bbb ");
  LayOut(two - 1);
  EXPECT_EQ(Lines(s)[0], u"aaa ");
}

TEST_F(SectionTest, LinesBreakAtSpacesAndNeverExceedTheWidth) {
  Section& s = AddText(doc, u"The quick brown fox jumps over the lazy dog and keeps on running far away");
  const int32_t width = 120;
  LayOut(width);
  const auto lines = Lines(s);
  ASSERT_GT(lines.size(), 3u);
  std::u16string joined;
  for (const auto& line : lines) {
    joined += line;
    EXPECT_EQ(line.back(), u' ');
    // The line's last character is the space checked above, so it is cut off before measuring.
    EXPECT_LE(TextWidth(s, std::u16string_view(line).substr(0, line.size() - 1)), width);
  }
  // Joining the lines gives back the whole text, which shows that no character is lost or taken
  // twice where one line ends and the next starts.
  EXPECT_EQ(joined, s.Text());
  EXPECT_EQ(s.PosCount, s.Length());
}

TEST_F(SectionTest, NoBreakTextStaysTogether) {
  Section& s = StartText();
  Add(s, u"start ");
  // The third argument marks the piece as no-break. Its inner spaces then offer no break, while
  // the ordinary spaces before and after it still do.
  Add(s, u"aaa bbb ccc", true);
  Add(s, u" end");
  Finish(doc, s);
  // Only "aaa" would fit, so the no-break piece is wider than the line and has to stick out rather
  // than split.
  LayOut(TextWidth(s, u"aaa"));
  EXPECT_THAT(Lines(s), ElementsAre(u"start ", u"aaa bbb ccc ", u"end "));
}

TEST_F(SectionTest, SoftHyphenBreaksOnlyWhenNeeded) {
  Section& s = AddText(doc, u"extra\u00ADordinary");
  LayOut(TextWidth(s, u"extraordinary") + 10);
  EXPECT_THAT(Lines(s), ElementsAre(u"extraordinary "));
  EXPECT_FALSE(s.LineList[0].SoftHyphenEnd);
  // Room for "extra" and its hyphen but not for the whole word, so the soft hyphen is used. The
  // hyphen is no character of the text: the line reads "extra" and SoftHyphenEnd tells that one is
  // shown.
  LayOut(TextWidth(s, u"extra-") + 2);
  EXPECT_THAT(Lines(s), ElementsAre(u"extra", u"ordinary "));
  EXPECT_TRUE(s.LineList[0].SoftHyphenEnd);
  // The hyphen it shows counts in the line's width.
  EXPECT_EQ(s.WidestLine, std::max(TextWidth(s, u"extra-"), TextWidth(s, u"ordinary")));
}

TEST_F(SectionTest, AWordLongerThanTheLineSticksOutUnlessItMayBreak) {
  const std::u16string word(60, u'm');
  Section& s = AddText(doc, u"a " + word + u" b");
  int32_t widest = 0;
  int32_t position = 0;
  // The document is called directly because this check needs the widest extent it reports. That
  // extent must cover the overlong word although only 100 pixels were offered.
  doc.LayOut(screen, 0, 100, 0, 0, widest, position);
  EXPECT_THAT(Lines(s), ElementsAre(u"a ", word + u" ", u"b "));
  EXPECT_GE(widest, TextWidth(s, word));

  // With break-word the same 60 letters may split between any two characters, so the section's
  // widest line stays within the 100 pixels.
  Section& wrapped = AddText(doc, word, {{"word-wrap", "break-word"}});
  LayOut(100);
  const auto lines = Lines(wrapped);
  ASSERT_GT(lines.size(), 3u);
  for (const auto& line : lines) EXPECT_LE(wrapped.WidestLine, 100) << std::string(line.begin(), line.end());
}

TEST_F(SectionTest, TextTransformAndSmallCaps) {
  Section& upper = AddText(doc, u"Hello World", {{"text-transform", "uppercase"}});
  Section& lower = AddText(doc, u"Hello World", {{"text-transform", "lowercase"}});
  EXPECT_EQ(upper.Text(), u"HELLO WORLD ");
  EXPECT_EQ(lower.Text(), u"hello world ");

  Rule("small", "font-size", "smaller");
  Section& caps = AddText(doc, u"Ab 12c", {{"font-variant", "small-caps"}});
  EXPECT_EQ(caps.Text(), u"AB 12C ");
  // "A" in the element's font, "b" smaller, " 12" no switch, "C" smaller.
  ASSERT_GE(caps.FontRuns.Count(), 3u);
  // Absolute values are compared because a font height may be negative, as it is where it gives
  // the character height instead of the cell height.
  const int32_t normal = std::abs(caps.FontRuns.At(0).TheFont().Height());
  EXPECT_LT(std::abs(caps.FontRuns.At(1).TheFont().Height()), normal);
  EXPECT_LT(std::abs(caps.FontRuns.At(5).TheFont().Height()), normal);
  // The space at position 2 stays in the run of the small "B" at position 1. A character without a
  // small capital form starts no new run.
  EXPECT_EQ(&caps.FontRuns.At(2), &caps.FontRuns.At(1));
}

TEST_F(SectionTest, TextIndentMovesTheFirstLineOnly) {
  Section& px = AddText(doc, u"one two three four five six seven eight nine ten", {{"text-indent", "20px"}});
  Section& pct = AddText(doc, u"one two three four five six seven eight nine ten", {{"text-indent", "10%"}});
  // The percentage is taken of the layout width: 10% of 300 gives the 30 pixels expected below.
  LayOut(300);
  ASSERT_GT(px.LineList.size(), 1u);
  EXPECT_EQ(px.LineList[0].StartX, 20);
  EXPECT_EQ(px.LineList[1].StartX, 0);
  EXPECT_EQ(pct.LineList[0].StartX, 30);
  EXPECT_EQ(pct.LineList[1].StartX, 0);
}

TEST_F(SectionTest, AlignmentPlacesTheLine) {
  Section& left = AddText(doc, u"word", {{"text-align", "left"}});
  Section& center = AddText(doc, u"word", {{"text-align", "center"}});
  Section& right = AddText(doc, u"word", {{"text-align", "right"}});
  LayOut(300);
  const int32_t w = TextWidth(left, u"word");
  EXPECT_EQ(left.LineList[0].StartX, 0);
  // The rest of the line goes half to the left, rounded down: a word 41 pixels wide would start at
  // (300 - 41) / 2 = 129.
  EXPECT_EQ(center.LineList[0].StartX, (300 - w) / 2);
  EXPECT_EQ(right.LineList[0].StartX, 300 - w);
}

TEST_F(SectionTest, JustifiedLinesSpreadTheRestOverTheirSpacesButNotTheLast) {
  Section& s = StartText({{"text-align", "justify"}});
  Add(s, u"one two three four five six seven eight nine ten eleven twelve\x08" u"after break and more");
  Finish(doc, s);
  LayOut(150);
  ASSERT_GT(s.LineList.size(), 3u);
  for (const LineRec& line : s.LineList) {
    // The line that reaches the end of the text keeps its natural spacing, so it must carry
    // neither extra pixels nor counted spaces.
    const bool last = line.End() == s.Length();
    if (last) {
      EXPECT_EQ(line.ExtraPixels, 0);
      EXPECT_EQ(line.SpaceCount, 0);
      continue;
    }
    const std::u16string_view text = s.Text().substr(line.Start, line.CharCount);
    // Cuts the final space or forced break, which takes no share of the extra pixels.
    const std::u16string_view visible = text.substr(0, text.size() - 1);
    EXPECT_EQ(line.SpaceCount, std::count(visible.begin(), visible.end(), u' '));
    // A line holding a single word has no space to widen, so it need not fill the 150 pixels.
    if (line.SpaceCount > 0) {
      EXPECT_EQ(TextWidth(s, visible) + line.ExtraPixels, 150);
    }
  }
  // The line ended by the forced break is justified too.
  auto forced = std::find_if(s.LineList.begin(), s.LineList.end(),
                             [&](const LineRec& l) { return s.Text()[l.End() - 1] == u'\x08'; });
  ASSERT_NE(forced, s.LineList.end());
  EXPECT_GT(forced->SpaceCount, 0);
}

TEST_F(SectionTest, LineHeightSplitsTheDifferenceAboveAndBelow) {
  // One line height above the text height and one below it, so the difference is tested with both
  // signs.
  for (int32_t lineHeight : {40, 5}) {
    SCOPED_TRACE(lineHeight);
    // Removes the section of the previous round, whose lines would otherwise add to the height
    // compared at the end.
    doc.Clear();
    const std::string value = std::to_string(lineHeight) + "px";
    Section& s = AddText(doc, u"one two three four five six", {{"line-height", value}});
    const int32_t height = LayOut(60);
    const int32_t text = s.FontRuns[0].FullFontHeight;
    const int32_t d = lineHeight - text;
    ASSERT_GT(s.LineList.size(), 1u);
    for (const LineRec& line : s.LineList) {
      EXPECT_EQ(line.LineTextHeight, text);
      // Division rounds toward zero and the gap below takes what is left, so the two always add up
      // to d. Text 18 pixels high in a line of 5 gives d = -13, split into -6 above and -7 below.
      EXPECT_EQ(line.GapAbove, d / 2);
      EXPECT_EQ(line.GapBelow, d - d / 2);
    }
    EXPECT_EQ(height, lineHeight * static_cast<int32_t>(s.LineList.size()));
  }
}

TEST_F(SectionTest, MixedFontSizesTakeTheTallestRun) {
  Section& s = StartText();
  Add(s, u"small ");
  AddStyled(s, u"BIG", {{"font-size", "30pt"}});
  Add(s, u" small");
  Finish(doc, s);
  LayOut(1000);
  ASSERT_EQ(s.LineList.size(), 1u);
  // "small " fills positions 0 to 5, so position 6 is the "B" of the large run.
  const FontObj& big = s.FontRuns.At(6);
  EXPECT_GT(big.FullFontHeight, s.FontRuns[0].FullFontHeight);
  EXPECT_EQ(s.LineList[0].LineTextHeight, big.FullFontHeight);
  EXPECT_EQ(s.LineList[0].FontDescent, big.FontDescent);
  EXPECT_EQ(s.FlowHeight, big.FullFontHeight);
}

TEST_F(SectionTest, LinesBesideAFloatStartAtItsEdgeAndReturnBelowIt) {
  Body();
  BodyBlock& body = static_cast<BodyBlock&>(*doc[0]);
  AddBlock(body, "div", {{"float", "left"}, {"width", "100px"}, {"height", "40px"}});
  Section& s = AddText(*body.ContentList, u"one two three four five six seven eight nine ten eleven twelve "
                                          u"thirteen fourteen fifteen sixteen seventeen eighteen nineteen twenty");
  LayOut(300);
  ASSERT_GT(s.LineList.size(), 3u);
  for (const LineRec& line : s.LineList) {
    // Line tops count from the section's top, while the float's 40 pixels count from the top of
    // the body, so SectionY is added before comparing.
    const int32_t top = s.SectionY + line.Top;
    EXPECT_EQ(line.StartX, top < 40 ? 100 : 0) << top;
    EXPECT_LE(line.AvailWidth, top < 40 ? 200 : 300);
  }
}

TEST_F(SectionTest, AWordTooLongForTheRoomBesideAFloatMovesBelowIt) {
  Body();
  BodyBlock& body = static_cast<BodyBlock&>(*doc[0]);
  AddBlock(body, "div", {{"float", "left"}, {"width", "200px"}, {"height", "40px"}});
  // A word wider than the 100 pixels beside the float but narrower than the whole line.
  Section& probe = AddText(*body.ContentList, u"m");
  // Grows the word letter by letter until it passes 120 pixels, which makes it too wide for the
  // 100 beside the float in whatever font is used. The assertion after the loop makes sure it
  // still fits the full 300.
  std::u16string word = u"m";
  while (TextWidth(probe, word) <= 120) word += u'm';
  ASSERT_LT(TextWidth(probe, word), 300);
  Section& s = AddText(*body.ContentList, word);
  LayOut(300);
  // Taken from the back because a line without text may stand before it to bridge the float's
  // height.
  const LineRec& text = s.LineList.back();
  EXPECT_EQ(s.SectionY + text.Top, 40);
  // The section itself still begins beside the float; only its line of text moves down.
  EXPECT_LT(s.SectionY, 40);
  EXPECT_EQ(text.StartX, 0);
  EXPECT_EQ(Lines(s), std::vector<std::u16string>{word + u" "});
}

TEST_F(SectionTest, ProgressIsReportedEveryFiftyParagraphs) {
  std::vector<int32_t> reports;
  doc.OnProgress = [&](int32_t percent) { reports.push_back(percent); };
  // Layout covers the part from 20 to 100 percent. With 120 paragraphs, the 50th reports 20 + 4000
  // / 120 = 53 and the 100th 20 + 8000 / 120 = 86; the remaining 20 paragraphs give no report.
  doc.ProgressStart = 20;
  for (int i = 0; i < 120; ++i) AddText(doc, u"paragraph");
  EXPECT_EQ(doc.TextSectionCount, 120);
  LayOut(300);
  EXPECT_THAT(reports, ElementsAre(20 + 50 * 80 / 120, 20 + 100 * 80 / 120));
  LayOut(300);
  EXPECT_EQ(reports.size(), 4u);  // once per pass
}

TEST_F(SectionTest, TheFirstLineGivesTheBaselineAskedFor) {
  Section& s = AddText(doc, u"marker text", {{"line-height", "30px"}});
  int32_t baseline = -1;
  doc.FirstBaselineTarget = &baseline;
  LayOut(300);
  const LineRec& line = s.LineList[0];
  // The baseline lies above the line's bottom by the gap below plus the descent, here counted down
  // from the line's top.
  EXPECT_EQ(baseline, line.GapAbove + line.LineTextHeight - line.FontDescent);
  // The target is served once and then cleared, so later lines and layouts cannot overwrite the
  // value. It has to be set again for another layout.
  EXPECT_EQ(doc.FirstBaselineTarget, nullptr);
}

TEST_F(SectionTest, AnEmptySectionWithClearTakesTheClearDistance) {
  Body();
  BodyBlock& body = static_cast<BodyBlock&>(*doc[0]);
  AddBlock(body, "div", {{"float", "left"}, {"width", "100px"}, {"height", "40px"}});
  Properties& props = Open("br", "", "", Style({{"clear", "left"}}));
  auto br = std::make_unique<Section>(&doc, props, false, nullptr);
  stack.PopElement("br");
  br->AppendChar(u'\x08', 10, TextContext{});
  br->FinishText(11);
  // Taken before the move below; the section stays at its address when the list becomes its owner.
  Section& s = *br;
  body.ContentList->Add(std::move(br));
  Section& after = AddText(*body.ContentList, u"below");
  LayOut(300);
  EXPECT_EQ(s.LineList.front().LineTextHeight, 40);  // the gap that clears the float
  EXPECT_GE(after.SectionY, 40);
  EXPECT_EQ(after.LineList[0].StartX, 0);
}

TEST_F(SectionTest, MeasuredWidthsAreTheWidestWordAndTheWholeText) {
  Section& s = AddText(doc, u"aa bbbbbb c\x08" u"dd ee");
  int32_t minWidth = 0;
  int32_t maxWidth = 0;
  s.MeasureWidths(screen, minWidth, maxWidth);
  // The narrowest usable width is that of the widest word, since lines can break at each space.
  EXPECT_EQ(minWidth, TextWidth(s, u"bbbbbb"));
  // The forced break splits the text even with unlimited room, so the larger of its two parts
  // counts, not their sum.
  EXPECT_EQ(maxWidth, std::max(TextWidth(s, u"aa bbbbbb c"), TextWidth(s, u"dd ee")));

  Section& hyphen = AddText(doc, u"extra\u00ADordinary well-known");
  hyphen.MeasureWidths(screen, minWidth, maxWidth);
  // A part that ends at a soft hyphen is measured with the hyphen it would show, and a written
  // hyphen also allows a break after it.
  EXPECT_EQ(minWidth, std::max({TextWidth(hyphen, u"extra-"), TextWidth(hyphen, u"ordinary"),
                                TextWidth(hyphen, u"well-")}));

  Section& any = AddText(doc, u"wide", {{"word-wrap", "break-word"}});
  any.MeasureWidths(screen, minWidth, maxWidth);
  // Any character may end a line here, so the widest single letter, "w", is the minimum.
  EXPECT_EQ(minWidth, TextWidth(any, u"w"));
}

TEST_F(SectionTest, PreformattedTextKeepsItsSpacesOnOneLine) {
  PreFormated& pre = AddPre(doc, u"  a\tb   c");
  EXPECT_EQ(pre.Text(), u"  a b   c ");
  int32_t widest = 0;
  int32_t position = 0;
  // Offers 20 pixels, and the line still neither wraps nor shrinks: the widest extent reports its
  // full width without the closing space.
  doc.LayOut(screen, 0, 20, 0, 0, widest, position);
  EXPECT_THAT(Lines(pre), ElementsAre(u"  a b   c "));
  EXPECT_EQ(widest, TextWidth(pre, u"  a b   c"));
  int32_t minWidth = 0;
  int32_t maxWidth = 0;
  pre.MeasureWidths(screen, minWidth, maxWidth);
  // Without places to wrap, the narrowest and the widest layout are the same.
  EXPECT_EQ(minWidth, maxWidth);
  EXPECT_EQ(maxWidth, TextWidth(pre, u"  a b   c"));
}

TEST_F(SectionTest, PreformattedLineWaitsBelowAFloat) {
  Body();
  BodyBlock& body = static_cast<BodyBlock&>(*doc[0]);
  AddBlock(body, "div", {{"float", "left"}, {"width", "100px"}, {"height", "40px"}});
  PreFormated& pre = AddPre(*body.ContentList, u"code");
  // The float leaves 200 pixels free, yet the preformatted line starts below it at the left edge
  // instead of beside it.
  LayOut(300);
  const LineRec& text = pre.LineList.back();
  EXPECT_EQ(pre.SectionY + text.Top, 40);
  EXPECT_EQ(text.StartX, 0);
}

TEST_F(SectionTest, TheCopyForPagingLaysOutTheSameLines) {
  Section& s = AddText(doc, u"one two three four five six seven", {{"text-align", "justify"}});
  LayOut(100);
  auto copy = doc.CreateCopy();
  int32_t widest = 0;
  int32_t position = 0;
  // The copy is laid out with the same width as the source, so equal lines show that text, fonts
  // and alignment came across.
  copy->LayOut(screen, 0, 100, 0, 0, widest, position);
  const auto& cs = static_cast<const Section&>(*(*copy)[0]);
  EXPECT_NE(&cs, &s);
  EXPECT_EQ(cs.Text(), s.Text());
  EXPECT_EQ(Lines(cs), Lines(s));
  EXPECT_EQ(cs.FlowHeight, s.FlowHeight);
  EXPECT_EQ(cs.TextAlignCode, taJustify);
}

}  // namespace
}  // namespace folium::layout_test
