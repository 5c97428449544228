#pragma once
// One laid-out line of a text section.
#include <cstdint>
#include <memory>
#include <vector>

#include "layout/border_rec.h"

namespace folium {

struct LineRec {
  int32_t Start = 0;  // index of the first character
  int32_t GapAbove = 0;  // pixels above and below the line's text
  int32_t GapBelow = 0;
  int32_t LineTextHeight = 0;  // the tallest run's FullFontHeight; 0 without text
  int32_t FullHeight = 0;      // with the objects that hang below
  int32_t CharCount = 0;
  int32_t FontDescent = 0;     // the largest descent of its runs
  int32_t StartX = 0;          // relative to the section's X
  int32_t DrawX = 0;           // where the last draw put it
  int32_t DrawY = 0;
  int32_t AvailWidth = 0;
  int32_t SpaceCount = 0;   // spaces that justification widens
  int32_t ExtraPixels = 0;  // and the pixels spread over them
  std::vector<BorderRec> BorderRecs;  // inline boxes on this line, made by the first draw
  bool NeedsMeasure = false;  // the first draw must measure the inline boxes
  bool BordersMade = false;
  int32_t MeasuredX = 0;      // the X the inline boxes were measured at
  bool SoftHyphenEnd = false;
  int32_t Top = 0;  // the line's top relative to the section's Y (lines are found by it)

  // How far the next line starts below this one's top.
  int32_t Advance() const { return GapAbove + LineTextHeight + GapBelow; }
  int32_t End() const { return Start + CharCount; }
};

}  // namespace folium
