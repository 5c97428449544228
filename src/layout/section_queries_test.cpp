/*
 * Checks the queries on small documents built in code: the tests add text, lay it out at a chosen
 * width and compare the answers with offsets from a section's FirstPos. Where a line break
 * matters, the width is measured from the sample words, so the break falls at a known offset
 * whatever the font.
 */
#include <gtest/gtest.h>

#include "layout/text_test_support.h"
#include "layout/section_queries.h"

namespace folium::layout_test {
namespace {

class SectionQueriesTest : public TextFixture {
 protected:
  // Counts first and then copies, with one extra character for the terminator. The '#' fill would
  // show in the result if the copy wrote less than it reported.
  std::u16string Selected() {
    const int32_t length = SelectedTextLength(doc);
    std::u16string buffer(static_cast<size_t>(length) + 1, u'#');
    const int32_t stored = CopySelectedText(doc, buffer.data(), length + 1);
    buffer.resize(static_cast<size_t>(std::max(stored - 1, 0)));
    return buffer;
  }
};

TEST_F(SectionQueriesTest, SelectionTextCrossesLinesAndSections) {
  Section& a = AddText(doc, u"first paragraph here");
  Section& b = AddText(doc, u"second one");
  LayOut(TextWidth(a, u"first paragraph"));
  // The offsets below rely on this break: the first line holds 16 characters with its space, so
  // "here" starts at 16.
  ASSERT_EQ(a.LineList.size(), 2u);
  struct Case {
    int32_t start;
    int32_t end;
    std::u16string text;
  } cases[] = {
      {a.FirstPos + 6, a.FirstPos + 15, u"paragraph"},
      // Across the line break inside the section: the space that ended the line stays.
      {a.FirstPos + 6, a.FirstPos + 20, u"paragraph here"},
      // The whole last line: its final space goes; past the section, a line break.
      {a.FirstPos + 16, b.FirstPos + 6, u"here\r\nsecond"},
      {b.FirstPos, b.FirstPos + b.Length(), u"second one"},
  };
  for (const Case& c : cases) {
    doc.Settings.SelStart = c.start;
    doc.Settings.SelEnd = c.end;
    EXPECT_EQ(Selected(), c.text);
  }
}

TEST_F(SectionQueriesTest, PlaceholdersAndBreaksAreNotCopied) {
  Section& s = StartText();
  Add(s, u"ab");
  s.AppendChar(u'\x08', 1, TextContext{});
  Add(s, u"cd");
  Finish(doc, s);
  LayOut(300);
  doc.Settings.SelStart = s.FirstPos;
  // Five positions: two letters, the inserted character and two more letters.
  doc.Settings.SelEnd = s.FirstPos + 5;
  // The count leaves out only object placeholders; the copy leaves out the break too.
  EXPECT_EQ(SelectedTextLength(doc), 5);
  EXPECT_EQ(Selected(), u"abcd");
}

TEST_F(SectionQueriesTest, PositionsMapToSourceAndBack) {
  Section& a = AddText(doc, u"alpha beta");
  Section& b = AddText(doc, u"gamma");
  LayOut(300);
  EXPECT_EQ(b.FirstPos, a.Length());
  // The sample text begins at source position 1000, so offset 6 corresponds to 1006.
  EXPECT_EQ(a.DocToSourcePos(a.FirstPos + 6), 1006);
  EXPECT_EQ(a.SourceToDocPos(1006, false), a.FirstPos + 6);
  EXPECT_EQ(doc.SourceToDocPos(1002, false), a.FirstPos + 2);
  char16_t ch = 0;
  IDObject* object = nullptr;
  EXPECT_TRUE(CharAtPos(b, b.FirstPos + 1, ch, object));
  EXPECT_EQ(ch, u'a');
  EXPECT_EQ(object, nullptr);
  // The position belongs to b, so a must refuse it.
  EXPECT_FALSE(CharAtPos(a, b.FirstPos + 1, ch, object));
}

TEST_F(SectionQueriesTest, FindTextIgnoresCaseUnlessAsked) {
  Section& s = AddText(doc, u"One two ONE two one");
  LayOut(300);
  EXPECT_EQ(FindText(s, s.FirstPos, u"one", false), s.FirstPos);
  // Starting at 1 puts the match at 0 out of reach, so the next is "ONE" at 8.
  EXPECT_EQ(FindText(s, s.FirstPos + 1, u"one", false), s.FirstPos + 8);
  EXPECT_EQ(FindText(s, s.FirstPos, u"one", true), s.FirstPos + 16);
  EXPECT_EQ(FindText(s, s.FirstPos, u"three", false), -1);
  // A match must start before 16, which rules out the one at 16 itself.
  EXPECT_EQ(FindTextBack(s, s.FirstPos + 16, u"one", false), s.FirstPos + 8);
  // "ONE" at 8 is not before 8, and "One" at 0 differs in case.
  EXPECT_EQ(FindTextBack(s, s.FirstPos + 8, u"ONE", true), -1);
}

TEST_F(SectionQueriesTest, CaretAndPointAgree) {
  Section& s = AddText(doc, u"click somewhere here", {{"text-align", "justify"}});
  // The 7 spare pixels all go to the single space between the two words of the first line.
  LayOut(TextWidth(s, u"click somewhere") + 7);
  ASSERT_EQ(s.LineList.size(), 2u);
  // The second line starts at 16, so both lines are covered.
  for (int32_t pos : {0, 3, 6, 10, 16, 18}) {
    int32_t x = 0;
    int32_t y = 0;
    ASSERT_TRUE(CaretToPoint(s, &screen, s.FirstPos + pos, x, y)) << pos;
    int32_t cx = 0, cy = 0, ch = 0;
    bool inside = false;
    // One pixel to the right puts the point inside the character, and the caret must snap back to
    // x.
    EXPECT_EQ(PointToCaret(s, screen, x + 1, y + 2, cx, cy, ch, inside), s.FirstPos + pos) << pos;
    EXPECT_EQ(cx, x);
    EXPECT_TRUE(inside);
  }
  // Justification widens the first line's space: "somewhere" starts right of its natural place.
  int32_t x = 0, y = 0;
  CaretToPoint(s, nullptr, s.FirstPos + 6, x, y);
  EXPECT_EQ(x, TextWidth(s, u"click ") + 7);
  int32_t cx = 0, cy = 0, ch = 0;
  bool inside = false;
  // 20 pixels left of the line is beyond the slack of 10.
  EXPECT_EQ(PointToCaret(s, screen, -20, y, cx, cy, ch, inside), -1);
}

TEST_F(SectionQueriesTest, LinkAtFindsTheRunUnderThePoint) {
  Section& s = StartText();
  Add(s, u"see ");
  UrlTarget target;
  target.Set("http://example.org/", "", 0, {});
  Properties& a = Open("a", "", "", Style({{"color", "#0000ff"}}));
  a.ElementTitle = "the title";
  s.StartLinkRun(a, target);
  Add(s, u"here");
  stack.PopElement("a");
  UrlTarget none;
  // Starting a run with an empty target ends the link, so " now" lies outside it.
  s.StartLinkRun(stack.Top(), none);
  Add(s, u" now");
  Finish(doc, s);
  EXPECT_EQ(doc.Links.Count(), 1u);
  LayOut(300);
  // LinkAt finds lines by DrawX and DrawY, so the page is drawn before the point is tested.
  DrawPage(0, 300, 300, false);
  const LineRec& line = s.LineList[0];
  const int32_t y = line.DrawY + line.GapAbove + line.LineTextHeight / 2;
  LinkHit hit;
  const uint8_t flags = LinkAt(s, screen, TextWidth(s, u"see ") + 2, y, hit);
  EXPECT_EQ(flags, laLink | laTitle);
  ASSERT_NE(hit.Target, nullptr);
  EXPECT_EQ(hit.Target->URL, "http://example.org/");
  EXPECT_EQ(hit.Title, "the title");
  LinkHit miss;
  // x = 2 falls in "see ", ahead of the link.
  EXPECT_EQ(LinkAt(s, screen, 2, y, miss), 0);
}

}  // namespace
}  // namespace folium::layout_test
