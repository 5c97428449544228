#pragma once
// The narrowest and widest a text section's characters can be laid out: the widest word
// (or character, when words may break anywhere), and the widest stretch between forced
// breaks.
#include <cstdint>

namespace folium {

class Canvas;
struct InlineContent;

// The widest stretch between forced breaks; the first gets the text indent (a percentage
// `indentPercent` widens it to width x 100 / (100 - percent)).
int32_t WidestSegment(Canvas& canvas, const InlineContent& content, int32_t indentPx, int32_t indentPercent);

// The widest word: words end where a line may break, a hyphen or question mark staying
// with the word before it; a soft hyphen adds the "-" it would show.
int32_t WidestWord(Canvas& canvas, const InlineContent& content);

// The widest single character.
int32_t WidestCharacter(Canvas& canvas, const InlineContent& content);

}  // namespace folium
