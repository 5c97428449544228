#pragma once
// Colour words of style sheets and HTML attributes: #rgb and #rrggbb, rgb(r, g, b) with
// numbers or percentages, and colour names (the CSS colour keywords, "transparent" and the
// desktop's user-interface colour names).
#include <optional>
#include <string_view>

#include "platform/geometry.h"

namespace folium {

// The colour of a colour word, or none when the text is not a colour. Without `requireHash`
// a bare hexadecimal text ("ff0000") counts as well. "transparent" gives NoColor.
//
// Our display is always a true-colour one, so colours never carry a palette-relative flag.
std::optional<ColorRef> ParseColorText(std::string_view text, bool requireHash);

// The user-interface colour number n of the desktop (0 scroll bar .. 24 tooltip background,
// as the system colour names number them). There is no desktop theme to ask, so these are
// the fixed colours of a light theme: white windows with black text, light grey buttons
// and menus, a blue selection. Numbers outside 0..24 give black.
ColorRef SystemColor(int n);

}  // namespace folium
