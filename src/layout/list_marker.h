#pragma once
// What marks a list item: the list kind the builder hands over, the marker style chosen
// from it (and from list-style-type), and the text of numbered markers.
#include <cstdint>
#include <string>

#include "styles/style_markers.h"

namespace folium {

enum class ListKind : uint8_t {
  None = 0,        // a block that is no list item (nothing is drawn)
  Ordered = 1,     // OL
  Unordered = 2,   // UL, DIR, MENU
  Definition = 3,  // DL: no marker
  Lone = 4,        // LI outside any list
};

// The marker style of a new item before list-style-type has its say. `typeChar` is the
// first character of an ordered list's TYPE ("A", "I", "a", "i"; anything else is
// decimal); `plain` is an unordered list without bullets; `level` counts the open lists
// (disc, circle, square, disc, ... from level 1).
ListStyle InitialListStyle(ListKind kind, char typeChar, bool plain, int level);

// The marker text of a numbered style, full stop included: "3.", "c.", "XIV.". Letters
// stop at z (item 26 on), roman numerals at twenty. Numbers below 1, which letters and
// roman numerals cannot show, are written as numbers. Empty for the drawn markers
// (disc, circle, square) and for blank and none.
std::u16string ListMarkerText(ListStyle style, int32_t number);

}  // namespace folium
