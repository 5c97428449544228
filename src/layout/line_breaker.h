#pragma once
// Where a line of a text section ends, given how many characters fit on it: at a space,
// an object, a hyphen, a marked break or between ideographs, never inside a no-break run;
// a word longer than the line runs on to its end (or is cut with break-anywhere).
#include <cstdint>
#include <string_view>

namespace folium {

struct LineBreakInput {
  std::u16string_view text;   // the whole section text
  std::string_view codes;     // break codes, one more than the text (the final 'y')
  int32_t start = 0;          // first character of the line
  int32_t remaining = 0;      // characters from start to the end of the text
  int32_t fit = 0;            // characters that fit by measurement
  int32_t floatDrop = 0;      // with fit 0: distance down to where a float ends
  bool wrapAnywhere = false;  // word-wrap: break-word
  bool wholeRest = false;     // preformatted text: the line takes everything
};

struct LineBreak {
  bool spacer = false;    // nothing can start here: move down by floatDrop and retry
  int32_t count = 0;      // characters on the line
  bool overlong = false;  // a word longer than the line that had to run on
};

LineBreak ChooseLineEnd(const LineBreakInput& in);

}  // namespace folium
