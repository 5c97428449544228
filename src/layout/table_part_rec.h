#pragma once
// How a table split over pages tells the pager what to draw next: the table writes it
// while it draws in paged mode, the pager reads and advances it between its draws.
#include <cstdint>

namespace folium {

enum SplitState : uint8_t {
  ptNone = 0,             // nothing pending: draw the page normally
  ptHeaderNext = 1,       // the next page starts with the header rows at ResumeY
  ptBodyAfterHeader = 2,  // the header is on this page; the body continues from ResumeY
  ptBodyDrawing = 3,      // between the pager's measuring draw and its real draw
  ptBodyNoHeader = 4,     // the body continues from ResumeY at the top of the next page
  ptFooterNext = 5,       // the footer rows at ResumeY go right below this page's cut
};

struct TablePartRec {
  SplitState State = ptNone;
  int32_t ResumeY = 0;     // document Y where the part to be drawn next begins
  int32_t BandHeight = 0;  // height of that part
  int32_t TailHeight = 0;  // kept by the table for itself
};

}  // namespace folium
