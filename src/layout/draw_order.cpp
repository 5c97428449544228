/*
 * Keeps sections in drawing order with running extents, and draws the stretch of them near the
 * clip. Assign and UpdateExtents fill the two arrays that Visible searches, and Draw asks Visible
 * for its range. The extents are copies, so they must be read again after a layout moves the
 * sections.
 */
#include "layout/draw_order.h"

#include <algorithm>

#include "layout/section_base.h"
#include "platform/geometry.h"

namespace folium {

void DrawOrder::Clear() {
  order_.clear();
  maxBottom_.clear();
  minTop_.clear();
}

void DrawOrder::Assign(std::vector<SectionBase*> order) {
  order_ = std::move(order);
  UpdateExtents();
}

void DrawOrder::UpdateExtents() {
  const size_t n = order_.size();
  maxBottom_.resize(n);
  minTop_.resize(n);
  for (size_t i = 0; i < n; ++i) {
    const int32_t bottom = order_[i]->DrawExtent().second;
    maxBottom_[i] = i == 0 ? bottom : std::max(maxBottom_[i - 1], bottom);
  }
  for (size_t i = n; i-- > 0;) {
    const int32_t top = order_[i]->DrawExtent().first;
    minTop_[i] = i + 1 == n ? top : std::min(minTop_[i + 1], top);
  }
}

DrawOrder::Range DrawOrder::Visible(int32_t top, int32_t bottom) const {
  Range r;
  // Both running values are monotonic, so each end is one binary search.
  r.first = static_cast<size_t>(std::upper_bound(maxBottom_.begin(), maxBottom_.end(), top - 1) -
                                maxBottom_.begin());
  r.last = static_cast<size_t>(std::upper_bound(minTop_.begin(), minTop_.end(), bottom) - minTop_.begin());
  if (r.last < r.first) r.last = r.first;
  return r;
}

int32_t DrawOrder::Draw(const PaintContext& paint, const Rect& clip, int32_t scrollY, IndentManager& im, int32_t x,
                        int32_t xRef, int32_t yRef, int32_t emptyY) const {
  if (order_.empty()) return emptyY;
  const Range range = Visible(clip.top + scrollY - kDrawSlack, clip.bottom + scrollY + kDrawSlack);
  // Stands as the answer when the last child lies outside the range and is not drawn.
  int32_t result = order_.back()->YBelow();
  for (size_t i = range.first; i < range.last; ++i) {
    const int32_t below = order_[i]->Draw(paint, clip, im, x, xRef, yRef);
    if (i + 1 == order_.size()) result = below;
  }
  return result;
}

}  // namespace folium
