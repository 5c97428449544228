/*
 * Lays out short texts in the fixture's document, draws them to a recorded page and compares the
 * texts and shapes read back from it with the section's LineList. Drawing does not lay out, so
 * each test calls LayOut first; settings changed afterwards, such as the selection or
 * BackgroundsInPrint, act on the next drawing alone. Expected positions are mostly derived from
 * line records and measured widths instead of fixed pixels, so they follow the font in use. The
 * paged tests draw with the print flag set and use the page tops to see where pages are cut.
 */
#include "layout/text_draw.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

#include "layout/inline_list.h"
#include "layout/text_test_support.h"

namespace folium::layout_test {
namespace {

using ::testing::ElementsAre;

class TextDrawTest : public TextFixture {
 protected:
  // The drawn texts of a whole page (screen pass, no paging).
  std::vector<DrawnText> Draw(int32_t width = 300, int32_t height = 1000, int32_t scrollY = 0) {
    return ReadTexts(DrawPage(scrollY, width, height, false));
  }
  // Nothing is put between the texts, so a space missing at a line end shows up as two words run
  // together.
  static std::u16string Joined(const std::vector<DrawnText>& texts) {
    std::u16string out;
    for (const DrawnText& t : texts) out += t.text;
    return out;
  }
};

TEST_F(TextDrawTest, LinesAreDrawnOnTheirBaselines) {
  Section& s = AddText(doc, u"first second third fourth");
  // Exactly the width of two words: the space after "second" must not push that word to the next
  // line.
  LayOut(TextWidth(s, u"first second"));
  const auto texts = Draw();
  ASSERT_EQ(texts.size(), s.LineList.size());
  for (size_t i = 0; i < texts.size(); ++i) {
    const LineRec& line = s.LineList[i];
    EXPECT_EQ(texts[i].x, line.StartX);
    EXPECT_EQ(texts[i].y, line.Top + line.GapAbove + line.LineTextHeight - line.FontDescent);
  }
  // The space that ends each line is not drawn.
  EXPECT_THAT(texts[0].text, ::testing::Eq(u"first second"));
  EXPECT_EQ(Joined(texts), u"first secondthird fourth");
}

TEST_F(TextDrawTest, JustifiedAdvancesAddUpToTheLineAndTheLastLineIsNatural) {
  Section& s = StartText({{"text-align", "justify"}});
  Add(s, u"alpha beta gamma ");
  AddStyled(s, u"delta epsilon", {{"font-weight", "bold"}});
  Add(s, u" zeta eta theta iota kappa lambda mu");
  Finish(doc, s);
  LayOut(160);
  ASSERT_GT(s.LineList.size(), 2u);
  // The map sorts by baseline, so walking it goes down the page in the same order as LineList.
  std::map<int32_t, std::pair<int32_t, int32_t>> lines;  // baseline -> (left, width)
  for (const DrawnText& t : Draw()) {
    // The first text of a baseline sets the left edge with width 0; each later one must start at
    // left plus the width gathered so far, so a gap or overlap between the plain and bold runs
    // fails here.
    auto [it, added] = lines.try_emplace(t.y, t.x, 0);
    EXPECT_EQ(t.x, it->second.first + it->second.second) << "runs of a line follow each other";
    it->second.second += t.Width();
  }
  ASSERT_EQ(lines.size(), s.LineList.size());
  size_t i = 0;
  for (const auto& [y, line] : lines) {
    const LineRec& rec = s.LineList[i++];
    EXPECT_EQ(line.first, 0);
    // A line that ends before the section does is stretched to the full 160 pixels; the last one
    // keeps its natural width.
    if (rec.End() < s.Length()) {
      // The index was already advanced above, so the message counts lines from 1.
      EXPECT_EQ(line.second, 160) << "line " << i;
    } else {
      EXPECT_LT(line.second, 160);
      // The last character of the section is the space that closes the text, which is not drawn,
      // hence CharCount - 1.
      EXPECT_EQ(line.second, TextWidth(s, s.Text().substr(rec.Start, rec.CharCount - 1)));
    }
  }
}

TEST_F(TextDrawTest, LetterSpacingIsMeasuredAsItIsDrawn) {
  Section& s = AddText(doc, u"spaced out words", {{"letter-spacing", "3px"}, {"text-align", "right"}});
  ASSERT_EQ(s.FontRuns[0].TheFont().LetterSpacing, 3);
  LayOut(400);
  const auto texts = Draw(400);
  ASSERT_EQ(texts.size(), 1u);
  // Right-aligned: the measured width put the line's start where the drawn text ends at 400.
  EXPECT_EQ(texts[0].x + texts[0].Width(), 400);
  EXPECT_EQ(texts[0].Width(), TextWidth(s, u"spaced out words"));
  std::vector<int32_t> plain;
  TextAdvances(*s.FontRuns[0].TheFont().PlatformFont(), u"spaced out words", {}, plain);
  // Every one of the 16 characters gets the 3 pixels, spaces and the last letter included, which
  // adds 48 pixels to the plain text.
  for (size_t i = 0; i < plain.size(); ++i) EXPECT_EQ(texts[0].advances[i], plain[i] + 3) << i;
}

TEST_F(TextDrawTest, ALineEndingAtASoftHyphenShowsTheHyphen) {
  Section& s = AddText(doc, u"extra\u00ADordinary");
  // Leaves room for the hyphen as well as "extra"; the fitter gives up a break at a soft hyphen
  // when the hyphen itself does not fit.
  LayOut(TextWidth(s, u"extra-") + 2);
  EXPECT_THAT(Joined(Draw()), u"extra-ordinary");
  // With everything on one line the soft hyphen is no line end and leaves no trace in the drawn
  // text.
  LayOut(400);
  EXPECT_THAT(Joined(Draw()), u"extraordinary");
}

TEST_F(TextDrawTest, SubAndSuperscriptsMoveOffTheBaseline) {
  Section& s = StartText();
  Add(s, u"x");
  AddStyled(s, u"2", {{"vertical-align", "super"}});
  Add(s, u"y");
  AddStyled(s, u"i", {{"vertical-align", "sub"}});
  Finish(doc, s);
  LayOut(300);
  const auto texts = Draw();
  ASSERT_EQ(texts.size(), 4u);
  const int32_t baseline = texts[0].y;
  EXPECT_EQ(texts[2].y, baseline);
  // At takes a text position: in "x2yi" the superscript is character 1 and the subscript character
  // 3.
  const FontObj& super = s.FontRuns.At(1);
  const FontObj& sub = s.FontRuns.At(3);
  EXPECT_EQ(super.ScriptKind, acSuper);
  // Both shifts use whole-number division: a superscript 20 high rises by 6, and a subscript with
  // a descent of 5 drops by 5 / 2 + 1 = 3.
  EXPECT_EQ(texts[1].y, baseline - super.FullFontHeight / 3);
  EXPECT_EQ(texts[3].y, baseline + sub.FontDescent / 2 + 1);
}

TEST_F(TextDrawTest, MixedSizesShareOneBaseline) {
  Section& s = StartText();
  Add(s, u"small ");
  AddStyled(s, u"BIG", {{"font-size", "30pt"}});
  Finish(doc, s);
  LayOut(1000);
  const auto texts = Draw(1000);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].y, texts[1].y);
  EXPECT_LT(texts[0].fontHeight, 0);
  EXPECT_LT(texts[1].fontHeight, texts[0].fontHeight);  // more negative: taller
  // The line's height and descent come from its largest run, so the small text is moved down to
  // the baseline of the big one.
  EXPECT_EQ(texts[0].y, s.LineList[0].LineTextHeight - s.LineList[0].FontDescent);
}

TEST_F(TextDrawTest, SelectedTextIsDrawnInverted) {
  Section& s = AddText(doc, u"pick this word", {{"color", "#102030"}});
  LayOut(400);
  // The end is exclusive: "pick " takes offsets 0 to 4 and "this" 5 to 8, so the range 5 to 9
  // splits the single run into three texts.
  doc.Settings.SelStart = s.FirstPos + 5;
  doc.Settings.SelEnd = s.FirstPos + 9;
  const auto texts = Draw(400);
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[1].text, u"this");
  EXPECT_EQ(texts[1].bkMode, kOpaque);
  // Flipping all colour bits turns (0x10, 0x20, 0x30) into (0xEF, 0xDF, 0xCF).
  EXPECT_EQ(texts[1].color, Rgb(0x10, 0x20, 0x30) ^ 0xFFFFFF);
  EXPECT_EQ(texts[0].bkMode, kTransparent);
  EXPECT_EQ(texts[0].color, Rgb(0x10, 0x20, 0x30));
  EXPECT_EQ(texts[1].x, texts[0].x + texts[0].Width());
}

TEST_F(TextDrawTest, LightTextPrintsGreyWithoutBackgrounds) {
  AddText(doc, u"pale", {{"color", "#f0f0ff"}});
  LayOut(300);
  // Without backgrounds a near-white text would vanish on white paper, so it is printed in a fixed
  // grey; with them it keeps its own colour.
  doc.Settings.BackgroundsInPrint = false;
  auto texts = ReadTexts(DrawPage(0, 300, 500, true));
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].color, Rgb(160, 160, 160));
  doc.Settings.BackgroundsInPrint = true;
  texts = ReadTexts(DrawPage(0, 300, 500, true));
  EXPECT_EQ(texts[0].color, Rgb(0xf0, 0xf0, 0xff));
}

TEST_F(TextDrawTest, OnlyLinesNearTheClipAreDrawn) {
  std::u16string words;
  for (int i = 0; i < 200; ++i) words += u"word ";
  Section& s = AddText(doc, words);
  LayOut(100);
  const int32_t lineHeight = s.LineList[1].Top - s.LineList[0].Top;
  ASSERT_GT(s.LineList.size(), 50u);
  const int32_t scroll = 20 * lineHeight;
  // The window shows five lines starting at the twentieth, so there are undrawn lines both above
  // and below it.
  const auto texts = Draw(100, 5 * lineHeight, scroll);
  ASSERT_FALSE(texts.empty());
  for (const DrawnText& t : texts) {
    EXPECT_GT(t.y, -40 - lineHeight);
    EXPECT_LT(t.y, 5 * lineHeight + 40 + lineHeight);
  }
  EXPECT_LT(texts.size(), 5u + 2u * (40u / lineHeight + 2u));
}

TEST_F(TextDrawTest, InlineBordersBoxTheirTextOnEachLine) {
  // Has to be there before LayOut, because lines are marked for measuring only when the document
  // has a non-empty inline list.
  doc.Inlines = std::make_shared<InlineList>();
  Section& s = StartText();
  Add(s, u"before ");
  // The bordered element covers source positions of "boxed words" (1007 .. 1017).
  Properties& boxed = Open("span", "", "", Style({{"border", "2px solid #ff0000"}, {"background-color", "#00ff00"}}));
  doc.Inlines->Open(boxed, 1007);
  s.ChangeFont(boxed);
  Add(s, u"boxed words");
  doc.Inlines->Close(boxed, 1018);
  stack.PopElement("span");
  // Once the element is popped the font must be set back, or " after" would carry on in the boxed
  // style.
  s.ChangeFont(stack.Top());
  Add(s, u" after");
  Finish(doc, s);
  // The width of "before boxed" forces the break inside the element, so its box is split over two
  // lines.
  LayOut(TextWidth(s, u"before boxed"));
  ASSERT_THAT(Lines(s), ElementsAre(u"before boxed ", u"words after "));
  const Metafile page = DrawPage(0, 300, 300, false);
  const auto greens = FilledWith(ReadShapes(page), Rgb(0, 255, 0));
  ASSERT_EQ(greens.size(), 2u);  // one box on each line the element spans
  const auto texts = ReadTexts(page);
  // The first box starts where "boxed" is drawn and ends with the line's last drawn text.
  auto boxedText = std::find_if(texts.begin(), texts.end(), [](const DrawnText& t) { return t.text == u"boxed"; });
  ASSERT_NE(boxedText, texts.end());
  EXPECT_EQ(greens[0].bounds.left, boxedText->x);
  EXPECT_EQ(greens[0].bounds.right, boxedText->x + boxedText->Width());
  // It stands on the bottom of the line's text, below the descenders.
  EXPECT_EQ(greens[0].bounds.bottom, boxedText->y + s.LineList[0].FontDescent);
  ASSERT_EQ(s.LineList[0].BorderRecs.size(), 1u);
  // The side where the element continues on another line is open: the end on the first line, the
  // start on the second.
  EXPECT_TRUE(s.LineList[0].BorderRecs[0].OpenEnd);
  EXPECT_FALSE(s.LineList[0].BorderRecs[0].OpenStart);
  EXPECT_TRUE(s.LineList[1].BorderRecs[0].OpenStart);
  EXPECT_FALSE(s.LineList[1].BorderRecs[0].OpenEnd);
  EXPECT_FALSE(FilledWith(ReadShapes(page), Rgb(255, 0, 0)).empty());
}

TEST_F(TextDrawTest, PreformattedTextIsClippedToTheContentWidth) {
  AddPre(doc, u"a preformatted line far wider than the page it is printed on");
  LayOut(100);
  const auto texts = Draw(100, 300);
  ASSERT_EQ(texts.size(), 1u);
  // The text is handed over whole and wider than the page; only the clip rectangle keeps it within
  // the 100 pixels.
  EXPECT_GT(texts[0].Width(), 100);
  EXPECT_TRUE(texts[0].options & kEtoClipped);
  EXPECT_EQ(texts[0].rect.left, 0);
  EXPECT_EQ(texts[0].rect.right, 100);
}

// --- paged drawing ----------------------------------------------------------------

class PagedTextTest : public TextDrawTest {};

TEST_F(PagedTextTest, ALineCrossingThePageEndMovesToTheNextPage) {
  std::u16string words;
  for (int i = 0; i < 60; ++i) words += u"w" + std::u16string(1, char16_t(u'a' + i % 26)) + u" ";
  Section& s = AddText(doc, words);
  const int32_t height = LayOut(80);
  const int32_t lineHeight = s.LineList[1].Top - s.LineList[0].Top;
  const int32_t pageHeight = 3 * lineHeight + lineHeight / 2;  // three and a half lines
  const auto tops = PageTops(80, pageHeight, height);
  ASSERT_GT(tops.size(), 2u);
  for (size_t i = 1; i < tops.size(); ++i) EXPECT_EQ(tops[i] - tops[i - 1], 3 * lineHeight);
  // Every line is drawn on exactly one page.
  std::u16string all;
  for (int32_t top : tops) {
    for (const DrawnText& t : ReadTexts(DrawPage(top, 80, pageHeight, true))) {
      EXPECT_GE(t.y, 0);
      EXPECT_LE(t.y, pageHeight);
      // Puts back the undrawn space at each line end, so the result equals the source text only if
      // no line is lost or repeated.
      all += t.text + u" ";
    }
  }
  EXPECT_EQ(all, s.Text());
}

TEST_F(PagedTextTest, ALineTallerThanThePageIsDrawnAndDoesNotLoop) {
  AddText(doc, u"tall", {{"line-height", "300px"}});
  AddText(doc, u"next");
  const int32_t height = LayOut(200);
  DrawPage(0, 200, 100, true);
  // Moving a 300 pixel line to the next page would never make it fit, so the page is cut at its
  // full height through the line.
  EXPECT_EQ(cut.CutY, 100);
  EXPECT_FALSE(cut.FirstOnPage);
  const auto tops = PageTops(200, 100, height);
  // Each page must advance by about its height; a cut that stood still would give more tops than
  // this.
  EXPECT_LE(tops.size(), static_cast<size_t>(height / 100 + 1));
  const auto first = ReadTexts(DrawPage(0, 200, 100, true));
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].text, u"tall");
}

TEST_F(PagedTextTest, LinesAboveThePageAreNotDrawnAgain) {
  Section& s = AddText(doc, u"one two three four five six");
  LayOut(TextWidth(s, u"three"));
  const int32_t second = s.LineList[1].Top;
  const auto texts = ReadTexts(DrawPage(second, 200, 1000, true));
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts[0].text, Lines(s)[1].substr(0, Lines(s)[1].size() - 1));
  // Line Top is missing from the sum because the page starts at this line, which makes its own top
  // 0.
  EXPECT_EQ(texts[0].y, s.LineList[1].GapAbove + s.LineList[1].LineTextHeight - s.LineList[1].FontDescent);
}

}  // namespace
}  // namespace folium::layout_test
