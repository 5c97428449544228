/*
 * Two table tests, one for the text of a marker and one for the style a list starts with. Both
 * functions depend on their arguments alone, so the rows need no setup and can stand in any order.
 * A scoped trace built from the row's values tells which row failed, as the rows have no names.
 */
#include "layout/list_marker.h"

#include <gtest/gtest.h>

namespace folium {
namespace {

TEST(ListMarkerTest, MarkerTexts) {
  struct Case {
    ListStyle style;
    int32_t number;
    std::u16string text;
  };
  const Case cases[] = {
      {ListStyle::Decimal, 1, u"1."},
      {ListStyle::Decimal, 42, u"42."},
      {ListStyle::Decimal, -3, u"-3."},
      {ListStyle::LowerAlpha, 1, u"a."},
      {ListStyle::LowerAlpha, 26, u"z."},
      {ListStyle::UpperAlpha, 27, u"Z."},  // letters stop at z
      {ListStyle::LowerRoman, 4, u"iv."},
      {ListStyle::LowerRoman, 19, u"xix."},
      {ListStyle::LowerRoman, 25, u"xx."},  // numerals stop at twenty
      {ListStyle::UpperRoman, 14, u"XIV."},
      {ListStyle::UpperAlpha, 0, u"0."},  // below 1: written as a number
      {ListStyle::LowerRoman, -1, u"-1."},
      {ListStyle::Disc, 3, u""},
      {ListStyle::Circle, 3, u""},
      {ListStyle::Square, 3, u""},
      {ListStyle::None, 3, u""},
      {ListStyle::Blank, 3, u""},
  };
  for (const Case& c : cases) {
    // Packs style and number into one integer. The numbers here run from -3 to 42, far less than
    // 1000 apart, so no two styles share a trace value.
    SCOPED_TRACE(static_cast<int>(c.style) * 1000 + c.number);
    EXPECT_EQ(ListMarkerText(c.style, c.number), c.text);
  }
}

TEST(ListMarkerTest, StyleFromTheList) {
  struct Case {
    ListKind kind;
    char typeChar;
    bool plain;
    int level;
    ListStyle style;
  };
  // The '1' in the rows that aren't ordered is a filler, as typeChar is read for ordered lists
  // only.
  const Case cases[] = {
      {ListKind::Ordered, '1', false, 1, ListStyle::Decimal},
      {ListKind::Ordered, 'A', false, 1, ListStyle::UpperAlpha},
      {ListKind::Ordered, 'a', false, 2, ListStyle::LowerAlpha},
      {ListKind::Ordered, 'I', false, 1, ListStyle::UpperRoman},
      {ListKind::Ordered, 'i', false, 1, ListStyle::LowerRoman},
      {ListKind::Ordered, 'x', false, 1, ListStyle::Decimal},
      // Nested unordered lists: disc, circle, square, disc, ...
      {ListKind::Unordered, '1', false, 1, ListStyle::Disc},
      {ListKind::Unordered, '1', false, 2, ListStyle::Circle},
      {ListKind::Unordered, '1', false, 3, ListStyle::Square},
      {ListKind::Unordered, '1', false, 4, ListStyle::Disc},
      {ListKind::Unordered, '1', true, 1, ListStyle::None},
      {ListKind::Lone, '1', false, 0, ListStyle::Disc},
      {ListKind::Definition, '1', false, 1, ListStyle::Blank},
  };
  for (const Case& c : cases) {
    // The trace leaves out typeChar and plain, so rows can share a value: every ordered row at
    // level 1 shows 101. The styles in the failure message then help to tell them apart.
    SCOPED_TRACE(static_cast<int>(c.kind) * 100 + c.level);
    EXPECT_EQ(InitialListStyle(c.kind, c.typeChar, c.plain, c.level), c.style);
  }
}

}  // namespace
}  // namespace folium
