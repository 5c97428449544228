#pragma once
// Widths of stretches of a text section: text chunks in their runs' fonts (with letter
// spacing and whatever justification the canvas has), objects with their spaces.
#include <cstdint>

namespace folium {

class Canvas;
class FontObj;
struct InlineContent;
struct TextChunk;

// Width of `count` characters from `start`. With `ignoreTrailing`, trailing spaces and
// forced breaks are left out. Justification set on the canvas is used up chunk by chunk,
// so the canvas ends with what is left of it.
int32_t RunWidth(Canvas& canvas, const InlineContent& content, int32_t start, int32_t count,
                 bool ignoreTrailing);

// Width of one chunk as RunWidth counts it (a floating image takes no room in the line).
int32_t ChunkWidth(Canvas& canvas, const InlineContent& content, const TextChunk& chunk);

// Characters left after dropping trailing spaces and breaks from [start, start + count).
int32_t WithoutTrailing(const InlineContent& content, int32_t start, int32_t count);

// Width of "-" in a run's font, for a line that ends at a soft hyphen.
int32_t HyphenWidth(Canvas& canvas, const FontObj& run);

}  // namespace folium
