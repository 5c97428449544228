/*
 * Parses HTML source into a section tree, counts its nodes, lays the tree out once and then draws
 * it a page at a time, handing back the totals. The page loop reuses that one layout and changes
 * only the scroll position. Each page starts where the cut left by the previous draw says.
 */
#include "html/document_check.h"

#include <algorithm>
#include <utility>

#include "html/document_builder.h"
#include "layout/indent_manager.h"
#include "layout/block.h"
#include "layout/document_defaults.h"
#include "layout/page_cut.h"
#include "layout/paint_context.h"
#include "layout/section_list.h"
#include "platform/canvas.h"

namespace folium {
namespace {

// Counts depth first: each item is one, and a Block adds whatever its ContentList holds, so a
// block with two plain sections gives 3.
size_t CountSections(const CellBasic& list) {
  size_t n = 0;
  for (const auto& item : list.Items) {
    ++n;
    if (const auto* block = dynamic_cast<const Block*>(item.get())) n += CountSections(*block->ContentList);
  }
  return n;
}

}  // namespace

CheckedDocument BuildAndLayOut(std::string source, const BuilderHooks& hooks, int32_t width, int32_t pageHeight,
                               int maxPages) {
  SectionList doc;
  SetDefaults(doc, DocumentDefaults());
  ParseHtmlDocument(std::move(source), doc, hooks);

  CheckedDocument out;
  out.Sections = CountSections(doc);
  Canvas canvas;
  int32_t position = 0;
  out.Height = doc.LayOut(canvas, 0, width, pageHeight, pageHeight, out.Widest, position);

  doc.Settings.PagedMode = true;
  const Rect page{0, 0, width, pageHeight};
  PageCut cut;
  for (int32_t top = 0; top < out.Height && out.Pages < maxPages; ++out.Pages) {
    doc.Settings.ScrollY = top;
    doc.Draw(PaintContext{canvas, cut}, page, width, 0, -top, 0, 0);
    // A page always moves on, even when something asked to end it at its top.
    top = std::max(cut.CutY, top + 1);
  }
  return out;
}

}  // namespace folium
