/*
 * Runs the normalizer over short texts and compares characters, break codes and sources once all
 * its passes are done. Break codes are written as one letter per character: y lets the line break
 * after it, n forbids that, s records a soft hyphen and a a zero-width space. Most expected texts
 * end in a space with code y, the one the normalizer appends.
 */
#include "layout/text_normalizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace folium {
namespace {

SectionText Make(std::u16string_view text, std::string_view codes) {
  // Sources count from 100, so a surviving character shows its original index. The codes must be
  // as long as the text, because the normalizer indexes both by the same position.
  SectionText t;
  std::vector<int32_t> sources;
  for (size_t i = 0; i < text.size(); ++i) sources.push_back(static_cast<int32_t>(100 + i));
  t.Text.assign(text);
  t.BreakCodes.assign(codes);
  t.Sources = sources;
  return t;
}

TEST(TextNormalizer, CleansTextOnce) {
  struct Case {
    const char* name;
    std::u16string in;
    std::string inCodes;
    std::u16string out;
    std::string outCodes;
  } cases[] = {
      {"leading and doubled spaces", u"  a  b ", "yyyyyyy", u"a b ", "yyyy"},
      {"soft hyphen marks the character before", u"ab\u00ADcd", "yyyyy", u"abcd ", "ysyyy"},
      {"soft hyphen inside nobr stays invisible", u"ab\u00ADcd", "nnnnn", u"abcd ", "nnnny"},
      {"zero-width space marks a break", u"ab\u200Bcd", "yyyyy", u"abcd ", "yayyy"},
      {"zero-width space inside nobr goes unmarked", u"ab\u200Bcd", "nnnnn", u"abcd ", "nnnny"},
      {"zero-width space after a soft hyphen", u"ab\u00AD\u200Bcd", "yyyyyy", u"abcd ", "ysyyy"},
      {"a leading zero-width space just goes", u"\u200Bab", "yyy", u"ab ", "yyy"},
      {"spaces around a break go", u"a \x08 b", "yyyyy", u"a\x08" u"b ", "yyyy"},
      {"a final break goes", u"a b\x08", "yyyy", u"a b ", "yyyy"},
      {"a text already ending in a space", u"word ", "yyyyy", u"word ", "yyyyy"},
      {"a lone break stays", u"\x08", "y", u"\x08", "y"},
      {"only spaces leave nothing", u"   ", "yyy", u"", ""},
      {"no-break spaces keep the later one", u"a  b", "ynny", u"a b ", "ynyy"},
      {"mixed pair keeps the breakable first", u"a  b", "yyny", u"a b ", "yyyy"},
      {"three spaces collapse to one", u"a   b", "yyyyy", u"a b ", "yyyy"},
  };
  for (const Case& c : cases) {
    SectionText t = Make(c.in, c.inCodes);
    // Empty hooks are allowed: no image then counts as floating, and removals are reported to
    // nobody.
    NormalizeText(t, 999, {});
    EXPECT_EQ(t.Text, c.out) << c.name;
    EXPECT_EQ(t.BreakCodes, c.outCodes) << c.name;
    // Sources must shrink and grow together with the text, through removals and the appended space
    // alike.
    EXPECT_EQ(t.Sources.size(), t.Text.size()) << c.name;
  }
}

TEST(TextNormalizer, SpaceAfterAFloatingImageGoes) {
  for (bool floating : {true, false}) {
    SectionText t = Make(u"\x04 a", "yyy");
    NormalizeHooks hooks;
    hooks.floatingImageAt = [&](int32_t pos) { return pos == 0 && floating; };
    NormalizeText(t, 0, hooks);
    // The literal is split because the a would otherwise be read as another hex digit of the
    // escape.
    EXPECT_EQ(t.Text, floating ? u"\x04" u"a " : u"\x04 a ");
  }
}

TEST(TextNormalizer, RemovalsMovePositionsAndTheAppendedSpaceTakesTheClosingSource) {
  SectionText t = Make(u"  ab \x04", "yyyyyy");
  int32_t objectPos = 5;
  int32_t runStart = 1;  // a run that began among the leading spaces
  NormalizeHooks hooks;
  // Only the two leading spaces go here, so this runs once: position 5 becomes 3, and the removed
  // position 1 becomes 0, where the first kept character lands.
  hooks.remap = [&](std::span<const int32_t> newPos) {
    objectPos = newPos[objectPos];
    runStart = newPos[runStart];
  };
  const int32_t oldLength = NormalizeText(t, 777, hooks);
  EXPECT_EQ(t.Text, u"ab \x04 ");
  EXPECT_EQ(objectPos, 3);
  EXPECT_EQ(runStart, 0);
  // Four characters remain before the closing space, which therefore stands at index 4 with source
  // 777.
  EXPECT_EQ(oldLength, 4);
  EXPECT_EQ(t.Sources, (std::vector<int32_t>{102, 103, 104, 105, 777}));
}

}  // namespace
}  // namespace folium
