/*
 * Keeps the displayed, laid-out headings up to level 2, sorted by position, then walks them with a
 * cursor that only moves forward, so pages must be asked for from first to last.
 */
#include "viewer/running_heads.h"

#include <algorithm>

#include "layout/block.h"
#include "layout/section_list.h"
#include "viewer/page_marks.h"

namespace folium {

RunningHeadFinder::RunningHeadFinder(const SectionList& doc) {
  for (const Block* heading : doc.Headings) {
    const int level = heading->HeadingLevel();
    const int32_t y = heading->AnchorY();
    if (level > 2 || heading->IsDisplayNone() || y == kNotLaidOutY) continue;
    headings_.push_back({y, level, HeadingTitle(*heading)});
  }
  // Stable, so headings at the same Y keep their order from the document.
  std::stable_sort(headings_.begin(), headings_.end(),
                   [](const Heading& a, const Heading& b) { return a.y < b.y; });
}

RunningHeads RunningHeadFinder::PageEndingAt(std::optional<int32_t> bottom) {
  for (; next_ < headings_.size(); ++next_) {
    const Heading& h = headings_[next_];
    // A heading exactly at the bottom belongs to the next page.
    if (bottom && h.y >= *bottom) break;
    if (h.level == 1) {
      current_.section = h.title;
      current_.subsection.clear();
    } else {
      current_.subsection = h.title;
    }
  }
  return current_;
}

}  // namespace folium
