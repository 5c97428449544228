#pragma once
// Declarations kept by name rather than among the 61 indexed properties: custom
// properties ("--name"), which inherit, and the properties of generated content
// (content, counter-reset, counter-increment, quotes), which do not.
#include <string_view>

namespace folium {

class Properties;

// Stores the declaration into the set's custom or content values when it is one of
// those; false for every other property name.
bool StoreNamedValue(Properties& props, std::string_view property, std::string_view value);

// Works out the values the cascade left open on `props`: inherit, initial and unset
// (from `parent`, or from `defaults`, the document's base values) and var() references
// to its custom properties. A reference that finds nothing gives the initial value.
void ResolveDeferredValues(Properties& props, const Properties* parent, const Properties* defaults);

}  // namespace folium
