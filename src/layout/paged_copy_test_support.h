#pragma once
// Printing a document the way paging does: the document laid out and drawn once on screen
// (which places its form controls), then a paging copy laid out at the same width and
// drawn page by page with the paged protocol.
#include <cstdint>
#include <memory>

#include "layout/page_cut.h"
#include "layout/paint_context.h"
#include "layout/section_list.h"
#include "platform/canvas.h"
#include "platform/metafile.h"

namespace folium::testing_support {

// Lays `doc` out at `width`, draws it on screen and answers its paging copy, laid out
// at `width` too; `docHeight` gets the document's height.
inline std::unique_ptr<SectionList> PagingCopy(SectionList& doc, Canvas& screen, int32_t width,
                                               int32_t* docHeight = nullptr) {
  int32_t widest = 0;
  int32_t position = 0;
  const int32_t height = doc.LayOut(screen, 0, width, 0, 0, widest, position);
  if (docHeight != nullptr) *docHeight = height;
  doc.Settings.PagedMode = false;
  doc.Settings.ScrollY = 0;
  PageCut cut;
  doc.Draw(PaintContext{screen, cut}, Rect{0, 0, width, height}, width, 0, 0, 0, 0);
  std::unique_ptr<SectionList> copy = doc.CreateCopy();
  position = 0;
  copy->LayOut(screen, 0, width, 0, 0, widest, position);
  return copy;
}

// The page of `doc` that starts at document Y `top`, drawn with the paged protocol unless
// `paged` is false; `cut` then tells where the next one starts.
inline Metafile PrintPage(SectionList& doc, PageCut& cut, int32_t top, int32_t width, int32_t height,
                          bool paged = true) {
  Metafile page(width, height);
  MetafileCanvas canvas(page);
  doc.Settings.PagedMode = paged;
  doc.Settings.ScrollY = top;
  doc.Draw(PaintContext{canvas, cut}, Rect{0, 0, width, height}, width, 0, 0, 0, 0);
  canvas.Finish();
  return page;
}

// The same for a caller that does not ask where the page ended.
inline Metafile PrintPage(SectionList& doc, int32_t top, int32_t width, int32_t height, bool paged = true) {
  PageCut cut;
  return PrintPage(doc, cut, top, width, height, paged);
}

}  // namespace folium::testing_support
