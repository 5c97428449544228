#pragma once
// Between X positions on a laid-out line and character positions: the X where a
// character starts and the character under an X, both measured as the line is drawn
// (with its justification).
#include <cstdint>

namespace folium {

class Canvas;
class Section;
struct InlineContent;
struct LineRec;

// Pixels from the line's start to where character `pos` of the line starts.
int32_t XOfPosition(Canvas& canvas, const InlineContent& content, const LineRec& line, int32_t pos);

// The character position under `dx` pixels from the line's start: a point more than
// halfway into a character gives the position after it. Answers the line's end when dx
// lies beyond it.
int32_t PositionAtX(Canvas& canvas, const InlineContent& content, const LineRec& line, int32_t dx);

// The character whose box holds `dx` (not rounded to the nearer edge), or -1 beyond the
// line.
int32_t CharacterAtX(Canvas& canvas, const InlineContent& content, const LineRec& line, int32_t dx);

// The line holding position `pos` (relative to the section), or -1.
int32_t LineIndexOf(const Section& section, int32_t pos);

}  // namespace folium
