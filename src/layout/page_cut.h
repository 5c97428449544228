#pragma once
// Where the page being drawn ends, and what drawing has settled about it so far: the state
// of the paged drawing protocol. The pager owns one for a whole run and hands it to every
// drawing of the document in the paint context; any section may lower CutY (never raise
// it) to the top of something that must not be cut, and a table split over pages leaves
// its part record here for the pager. Drawing for the screen uses one that nobody reads.
#include <algorithm>
#include <cstdint>

namespace folium {

class SectionBase;
struct TablePartRec;

struct PageCut {
  int32_t CutY = 0;          // document Y where the page being drawn ends
  bool TableCut = false;     // a table row or a split table fixed the page end
  bool FirstOnPage = true;   // nothing has been drawn on this page yet
  bool SkipRest = false;     // the next block asked to draw draws nothing
  int32_t TableDepth = 0;    // tables being drawn around the current section
  SectionBase* SplitTable = nullptr;  // the table being split over pages
  TablePartRec* TablePart = nullptr;  // its part record, for the pager
  // The top of a heading drawn whole on this page with nothing drawn after it yet; -1
  // when there is none. A heading never ends a page: it goes with what follows it.
  int32_t KeepTop = -1;

  // Before each drawing of the document: the page ends at `bottom` (document Y) unless
  // the drawing settles on less. A split table and its record carry over to the next
  // drawing.
  void StartDrawing(int32_t bottom) {
    CutY = bottom;
    TableCut = false;
    FirstOnPage = true;
    TableDepth = 0;
    SkipRest = false;
    KeepTop = -1;
  }

  // A heading from `top` to `bottom` was drawn; it is kept with what follows when it is
  // whole on the page and below the page's top (at the top, moving it gains nothing).
  // Headings in a row go together, from the first.
  void HeadingDrawn(int32_t top, int32_t bottom, int32_t pageTop) {
    if (KeepTop < 0 && top > pageTop && bottom <= CutY) KeepTop = top;
  }
  // Something other than a heading is on the page after it, or the document breaks the
  // page after it: the heading stays where it is.
  void ReleaseHeading() { KeepTop = -1; }
  // A line or row from `top` to `bottom` does not fit and waits for the next page, and a
  // heading right above it goes along, unless the two would not fit on an empty page of
  // `pageHeight` either.
  void MoveToNextPage(int32_t top, int32_t bottom, int32_t pageHeight) {
    CutY = std::min(CutY, top);
    if (KeepTop >= 0 && top >= KeepTop && bottom - KeepTop <= pageHeight) CutY = std::min(CutY, KeepTop);
    KeepTop = -1;
  }
};

}  // namespace folium
