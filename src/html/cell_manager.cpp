/*
 * Keeps one string per table row, with 'o' for a free COL place and 'x' for a taken one; both
 * lookups start at the row's first 'o', so FindColNum has to be asked before AddCell takes that
 * place.
 */
#include "html/cell_manager.h"

#include <algorithm>

namespace folium {

void CellManager::EnsureRows(size_t count) {
  while (map_.size() < count) map_.emplace_back(static_cast<size_t>(std::max(0, columns_)), 'o');
}

int32_t CellManager::FindColNum(int32_t row) {
  if (row < 0) return -1;
  EnsureRows(static_cast<size_t>(row) + 1);
  const size_t p = map_[static_cast<size_t>(row)].find('o');
  return p == std::string::npos ? -1 : static_cast<int32_t>(p);
}

void CellManager::AddCell(int32_t row, int32_t& colSpan, int32_t rowSpan) {
  if (row < 0) return;
  rowSpan = std::max(1, rowSpan);
  EnsureRows(static_cast<size_t>(row) + static_cast<size_t>(rowSpan));
  const size_t p = map_[static_cast<size_t>(row)].find('o');
  if (p == std::string::npos) return;
  for (int32_t r = row; r < row + rowSpan; ++r) {
    std::string& places = map_[static_cast<size_t>(r)];
    int32_t taken = 0;
    for (size_t c = p; c < places.size() && taken < colSpan && places[c] == 'o'; ++c, ++taken) places[c] = 'x';
    // With places "xxoo" a span of 3 takes two and is cut to 2, which the rows below then use.
    if (taken < colSpan) colSpan = std::max(1, taken);
  }
}

}  // namespace folium
