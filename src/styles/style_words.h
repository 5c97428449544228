#pragma once
// Single style words and values read into codes: URLs inside url(...), HTML alignment
// words and border style names.
#include <string_view>

#include "styles/style_markers.h"

namespace folium {

// The URL inside "url(" ... ")": quoted (single or double quotes) or bare, where a bare
// URL ends at a blank or at a ")" that closes no "(" of the URL itself. A view into
// `value`; empty when there is no "url(".
std::string_view UrlOfValue(std::string_view value);

// HTML align and valign words, any case: top; middle, absmiddle, center; baseline;
// bottom; left; right; justify. Anything else is acNone.
AlignmentCode AlignmentFromString(std::string_view word);

// none, solid, inset, outset, groove, ridge, dashed, dotted, double (any case); anything
// else draws no border (bssNone).
BorderStyleType BorderStyleCode(std::string_view word);

}  // namespace folium
