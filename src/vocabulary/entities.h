#pragma once
// Named character references (&amp; and friends).
#include <optional>
#include <string_view>

namespace folium {

// Code point of a character reference name without its ampersand and semicolon. Names are
// case-sensitive: "Agrave" and "agrave" differ, "AMP" is not a name. Binary search, no
// allocation.
std::optional<char16_t> LookupEntity(std::string_view name);

}  // namespace folium
