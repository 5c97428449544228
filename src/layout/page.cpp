#include "layout/page.h"

#include <algorithm>

#include "layout/page_cut.h"
#include "layout/paint_context.h"
#include "layout/section_list.h"
#include "styles/properties.h"

namespace folium {

Page::Page(SectionList& document, const Properties& props) : SectionSubsBase(&document, props.GetDisplay()) {}

std::unique_ptr<SectionBase> Page::CloneInto(SectionList& document) const {
  return std::unique_ptr<SectionBase>(new Page(document, *this));
}

int32_t Page::Draw(const PaintContext& paint, const Rect& clip, IndentManager&, int32_t, int32_t, int32_t) {
  SectionList& doc = *Document;
  if (doc.Settings.PagedMode && !IsDisplayNone()) {
    const int32_t screenY = SectionY - doc.Settings.ScrollY;
    // clip.top is 0 on a normal page; the pager moves it only while it draws the rest of a
    // split table, and the cut must then stay in the same frame.
    if (clip.top + kTopTolerance < screenY && screenY < clip.bottom) {
      paint.Cut.CutY = std::min(paint.Cut.CutY, SectionY + clip.top - 1);
      paint.Cut.ReleaseHeading();
    }
  }
  return YBelow();
}

}  // namespace folium
