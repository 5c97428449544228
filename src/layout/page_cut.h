#pragma once
// Where the page being drawn ends, and what drawing has settled about it so far: the state
// of the paged drawing protocol. The pager owns one for a whole run and hands it to every
// drawing of the document in the paint context; any section may lower CutY (never raise
// it) to the top of something that must not be cut, and a table split over pages leaves
// its part record here for the pager. Drawing for the screen uses one that nobody reads.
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

  // Before each drawing of the document: the page ends at `bottom` (document Y) unless
  // the drawing settles on less. A split table and its record carry over to the next
  // drawing.
  void StartDrawing(int32_t bottom) {
    CutY = bottom;
    TableCut = false;
    FirstOnPage = true;
    TableDepth = 0;
    SkipRest = false;
  }
};

}  // namespace folium
