#pragma once
// Attribute names and their symbols. Names are matched without regard to ASCII case (the
// reader hands them over upper-cased); nothing here allocates.
#include <string_view>

#include "vocabulary/symbol.h"

namespace folium {

// Symbol of an attribute name, SymUnknownAttr when the name is not known. Some attributes
// share the symbol of a tag with the same name (TITLE gives SymTitle), and TEXT gives SymText.
Symbol LookupAttribute(std::string_view name);

// Lower-case name of an attribute symbol; empty when no attribute has that symbol.
std::string_view AttributeName(Symbol symbol);

}  // namespace folium
