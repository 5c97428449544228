/*
 * Looks up the last entry at or above a Y by binary search over cached suffix minimums.
 */
#include "layout/y_order_list.h"

#include <algorithm>

#include "layout/section_base.h"

namespace folium {

std::optional<YOrderList::Found> YOrderList::FindY(int32_t y, int32_t layoutPass) const {
  if (items_.empty()) return std::nullopt;
  // Add and Clear empty the cache, so a size mismatch reveals a changed list.
  if (minFromEnd_.size() != items_.size() || builtForPass_ != layoutPass) {
    minFromEnd_.resize(items_.size());
    for (size_t i = items_.size(); i-- > 0;) {
      const int32_t anchor = items_[i]->AnchorY();
      // Anchors 0, 50, 30 give minimums 0, 30, 30, which never decrease; y 40 then finds index 2.
      minFromEnd_[i] = i + 1 == items_.size() ? anchor : std::min(anchor, minFromEnd_[i + 1]);
    }
    builtForPass_ = layoutPass;
  }
  // The last i whose suffix minimum is <= y is the last entry with AnchorY <= y.
  auto past = std::upper_bound(minFromEnd_.begin(), minFromEnd_.end(), y);
  if (past == minFromEnd_.begin()) return std::nullopt;
  const size_t index = static_cast<size_t>(past - minFromEnd_.begin()) - 1;
  return Found{items_[index], items_[index]->AnchorY(), index};
}

}  // namespace folium
