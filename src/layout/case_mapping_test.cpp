/*
 * Checks the case mapping of single characters both ways and of whole strings, with samples from
 * several scripts and some characters that must not change.
 */
#include "layout/case_mapping.h"

#include <gtest/gtest.h>

namespace folium {
namespace {

TEST(CaseMapping, PairsMapBothWays) {
  struct Case {
    char16_t upper;
    char16_t lower;
  } cases[] = {
      {u'A', u'a'},     {u'Z', u'z'},     {0x00C0, 0x00E0}, {0x00DE, 0x00FE}, {0x0100, 0x0101},
      {0x0139, 0x013A}, {0x0178, 0x00FF}, {0x0391, 0x03B1}, {0x03A3, 0x03C3}, {0x0386, 0x03AC},
      {0x0410, 0x0430}, {0x0401, 0x0451}, {0x0531, 0x0561}, {0x1E00, 0x1E01},
      {0xFF21, 0xFF41},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ToLowerChar(c.upper), c.lower) << std::hex << int(c.upper);
    EXPECT_EQ(ToUpperChar(c.lower), c.upper) << std::hex << int(c.lower);
  }
}

TEST(CaseMapping, CharactersWithoutASingleCounterpartStay) {
  // 0x00D7 and 0x00F7 are 32 apart like their letter neighbours but are signs, so the ranges must
  // leave them out; 0xD83D is half of a surrogate pair.
  for (char16_t c : {u'1', u' ', u'-', char16_t(0x00DF), char16_t(0x00D7), char16_t(0x00F7), char16_t(0x4E2D),
                     char16_t(0xD83D)}) {
    EXPECT_EQ(ToUpperChar(c), c) << std::hex << int(c);
    EXPECT_EQ(ToLowerChar(c), c) << std::hex << int(c);
  }
  // Capitals stay capitals and small letters stay small in their own direction.
  EXPECT_EQ(ToUpperChar(0x0100), 0x0100);
  EXPECT_EQ(ToLowerChar(0x0101), 0x0101);
  // One way only: 0x03A3 lowers to 0x03C3, so this pair cannot stand in the table of pairs above.
  EXPECT_EQ(ToUpperChar(0x03C2), 0x03A3);  // final sigma
}

TEST(CaseMapping, StringsKeepTheirLength) {
  std::u16string s = u"Stra\u00DFe \u00E9t\u00E9 \u0436";
  ToUpperInPlace(s);
  EXPECT_EQ(s, u"STRA\u00DFE \u00C9T\u00C9 \u0416");
  ToLowerInPlace(s);
  EXPECT_EQ(s, u"stra\u00DFe \u00E9t\u00E9 \u0436");
}

}  // namespace
}  // namespace folium
