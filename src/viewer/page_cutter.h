#pragma once
// Cuts a document (a paging copy, or one that is not shown again) into page
// metafiles: the driver of the paged drawing protocol. It is laid out once, on the
// first page's canvas, then drawn once per page with a growing vertical offset; the
// document lowers the cutter's page cut while it draws so that no text line, kept-together block
// or table row is cut, and a table split over pages says through its part record what
// to draw next.
//
// Each page shows only what lies above its cut line: the normal part of a page is drawn
// onto the page and, once the drawing has settled the cut line, confined by a clip region
// that ends at the cut (Canvas::ConfineSince). A line that moves to the next page is
// therefore nowhere on this one, not even under the background paint below the cut.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/geometry.h"
#include "viewer/paged_viewer.h"

namespace folium {

class SectionList;

struct PageCutterOptions {
  int32_t width = 0;
  int32_t height = 0;
  // Called after each finished page (the host hook lets pending window messages run).
  std::function<void()> afterPage;
  // Link areas, destinations and outline entries written into the pages.
  PageMarkOptions marks;
  // Finished pages wait as they were recorded until their records pass this many bytes;
  // later pages wait packed (deflated on a helper thread), which caps the memory of very
  // long documents at the price of packing and unpacking them.
  size_t unpackedBytes = size_t{32} << 20;
  // The first page's height; 0 when it is `height` too.
  int32_t firstHeight = 0;
  // When set, receives the headings that head each page, one entry a page.
  std::vector<RunningHeads>* runningHeads = nullptr;
  // When set, receives the document Y where each page ends (where the next one starts).
  std::vector<int32_t>* pageEnds = nullptr;
  // Above `width`: a document whose widest line or box is wider than `width` is laid out
  // again at that width, up to this one, with every page as much taller, so that a
  // replay scaled by one factor fits the pages to `width`. The pages then say the width
  // they were made at.
  int32_t fitWidth = 0;
  // When set, receives the widest line or box of the layout the pages come from.
  int32_t* widest = nullptr;
};

// Pages of width x height units from `doc` (PagedMode is set here). On an exception the
// pages made so far are freed and it passes on.
MetafileList CutIntoPages(SectionList& doc, const PageCutterOptions& options);

}  // namespace folium
