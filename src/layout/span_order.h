#pragma once
// Table cells are measured narrowest span first, so that a cell spanning several columns
// (rows) finds them already measured by the cells that lie in one. Within a span the cells
// keep their order.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace folium {

// Indices of `items` ordered by span(item) (values below 1 count as 1), stable; a counting
// sort, so any span costs the same.
template <typename Items, typename SpanOf>
std::vector<size_t> OrderBySpan(const Items& items, SpanOf spanOf) {
  const size_t n = items.size();
  size_t maxSpan = 1;
  for (const auto& item : items) maxSpan = std::max(maxSpan, static_cast<size_t>(std::max<int32_t>(1, spanOf(item))));
  std::vector<size_t> order(n);
  if (maxSpan == 1) {
    for (size_t i = 0; i < n; ++i) order[i] = i;
    return order;
  }
  std::vector<size_t> start(maxSpan + 2, 0);
  for (const auto& item : items) ++start[static_cast<size_t>(std::max<int32_t>(1, spanOf(item))) + 1];
  for (size_t s = 1; s < start.size(); ++s) start[s] += start[s - 1];
  for (size_t i = 0; i < n; ++i) order[start[static_cast<size_t>(std::max<int32_t>(1, spanOf(items[i])))]++] = i;
  return order;
}

}  // namespace folium
