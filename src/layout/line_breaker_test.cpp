/*
 * Table test of ChooseLineEnd: the loop turns a row into a LineBreakInput, makes one call and
 * compares the result with the row. Input and result are built afresh for each row, so rows don't
 * depend on their order. The checks are EXPECTs, so a failing row is reported by name and the rest
 * still run.
 */
#include "layout/line_breaker.h"

#include <gtest/gtest.h>

#include <string>

namespace folium {
namespace {

// The defaulted members come last so that a plain row can stop after count. A row that needs a
// later one must spell out those before it, as the float rows do with two false values.
struct Case {
  const char* name;
  std::u16string text;
  std::string codes;  // without the final 'y', which is added
  int32_t start;
  int32_t fit;
  int32_t count;
  bool overlong = false;
  bool wrapAnywhere = false;
  int32_t floatDrop = 0;
  bool spacer = false;
  bool wholeRest = false;
};

TEST(LineBreaker, ChoosesTheLineEnd) {
  const std::u16string words = u"aaa bbb ccc ";
  const std::string ys(words.size(), 'y');
  // "x aa bb y " with "aa bb" inside NOBR.
  const std::u16string nobr = u"x aa bb y ";
  // The n codes cover indexes 2 to 6, the inner space at 4 included. A line from 2 therefore runs
  // on through the space at 7 and takes 8 - 2 = 6 characters.
  const std::string nobrCodes = "yynnnnnyyy";
  const Case cases[] = {
      {"everything fits", words, ys, 0, 12, 12},
      {"back to the last space", words, ys, 0, 5, 4},
      {"a fitting space takes the spaces after it", words, ys, 0, 4, 4},
      {"a space right after the fit", words, ys, 0, 3, 4},
      {"a word longer than the line runs on", words, ys, 0, 2, 4, true},
      {"nothing fits: the word runs on", words, ys, 0, 0, 4, true},
      {"break-word cuts the word", words, ys, 0, 2, 2, false, true},
      {"after a hyphen", u"well-known words ", std::string(17, 'y'), 0, 7, 5},
      {"at a soft hyphen", u"abcdef ", "ysyyyyy", 0, 4, 2},
      {"at a marked break", u"abcdef ", "yyayyyy", 0, 5, 3},
      {"never inside nobr", nobr, nobrCodes, 0, 5, 2},
      {"a nobr run longer than the line stays whole", nobr, nobrCodes, 2, 3, 6, true},
      {"between ideographs", u"\u4e2d\u6587\u5b57\u7b26 ", "yyyyy", 0, 2, 2},
      {"before an ideograph", u"ab\u4e2d\u6587 ", "yyyyy", 0, 3, 3},
      {"before an object", u"ab\x04" u"cd ", "yyyyyy", 0, 2, 2},
      {"at a forced break", u"ab\x08" u"cd ", "yyyyyy", 0, 3, 3},
      {"beside a float a word waits below", words, ys, 0, 0, 0, false, false, 20, true},
      {"beside a float a space may start", u" ab ", "yyyy", 0, 0, 1, false, false, 20},
      {"beside a float a break is taken", u"\x08" u"ab ", "yyyy", 0, 0, 1, false, false, 20},
      {"preformatted takes the rest", u"a b c", "nnnnn", 0, 0, 5, false, false, 0, false, true},
      {"a surrogate pair is never split", u"\xD83D\xDE00\xD83D\xDE01 ", "yyyyy", 0, 0, 2, false, true},
  };
  for (const Case& c : cases) {
    // in.codes is only a view, so the joined string needs a name that outlives the call.
    const std::string codes = c.codes + "y";
    LineBreakInput in;
    in.text = c.text;
    in.codes = codes;
    in.start = c.start;
    in.remaining = static_cast<int32_t>(c.text.size()) - c.start;
    in.fit = c.fit;
    in.floatDrop = c.floatDrop;
    in.wrapAnywhere = c.wrapAnywhere;
    in.wholeRest = c.wholeRest;
    const LineBreak b = ChooseLineEnd(in);
    EXPECT_EQ(b.spacer, c.spacer) << c.name;
    if (!c.spacer) {
      EXPECT_EQ(b.count, c.count) << c.name;
    }
    EXPECT_EQ(b.overlong, c.overlong) << c.name;
  }
}

}  // namespace
}  // namespace folium
