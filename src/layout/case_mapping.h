#pragma once
// Upper- and lower-case forms of 16-bit text, for text-transform, small capitals and
// searches that ignore case. One character maps to one character, so positions in the
// text never move; characters whose case form needs more than one (German sharp s) or
// lies outside the basic plane stay as they are.
#include <string>
#include <string_view>

namespace folium {

char16_t ToUpperChar(char16_t c);
char16_t ToLowerChar(char16_t c);

void ToUpperInPlace(std::u16string& text);
void ToLowerInPlace(std::u16string& text);

}  // namespace folium
