#pragma once
// Colour words of style sheets and HTML attributes: #rgb and #rrggbb, rgb(r, g, b) with
// numbers or percentages, and colour names (the CSS colour keywords, "transparent" and the
// desktop's user-interface colour names).
#include <optional>
#include <string_view>

#include "platform/geometry.h"
#include "platform/system_colors.h"  // SystemColor, for callers naming desktop colours

namespace folium {

// The colour of a colour word, or none when the text is not a colour. Without `requireHash`
// a bare hexadecimal text ("ff0000") counts as well. "transparent" gives NoColor.
//
// Our display is always a true-colour one, so colours never carry a palette-relative flag.
std::optional<ColorRef> ParseColorText(std::string_view text, bool requireHash);


}  // namespace folium
