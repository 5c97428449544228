#pragma once
// Tag names and their symbols. Names are matched without regard to ASCII case (the reader
// hands them over upper-cased); nothing here allocates.
#include <optional>
#include <string_view>

#include "vocabulary/symbol.h"

namespace folium {

// Start or end symbol of a tag name. SymUnknownTag when the name is not a known tag, or
// for an end tag of a tag that has no end symbol (</br>, </img>). "H" is the heading tag;
// the reader splits the digit of H1..H6 off before looking the name up, so "H1" or "H7"
// are unknown names.
Symbol LookupTag(std::string_view name, bool endTag);

// Lower-case tag name of a start symbol ("h" for SymH, "td" for SymTd); empty when the
// symbol starts no tag. Used as the element name for style rules.
std::string_view TagName(Symbol startSymbol);

// Lower-case tag name of an end symbol ("p" for SymPEnd); empty when it ends no tag.
std::string_view EndTagName(Symbol endSymbol);

// End symbol that closes the tag of a start symbol; none for tags without one (SymBr)
// and for symbols that start no tag.
std::optional<Symbol> EndSymbolFor(Symbol startSymbol);

}  // namespace folium
