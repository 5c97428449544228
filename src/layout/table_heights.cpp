/*
 * Works out the row heights of a table from its cells. ComputeRowHeights lays out each cell
 * through the callback, gathers a minimum and a desired height per row, and spreads the needs of
 * spanning cells over rows that single cells have already sized. DistributeRowHeights then fits
 * these rows to the table's height, without going below any minimum total.
 */
#include "layout/table_heights.h"

#include <algorithm>

#include "layout/scaled_math.h"
#include "layout/span_order.h"
#include "layout/table_widths.h"

namespace folium {
namespace {

// What the cells of one row that span the same number of rows need together.
struct SpanNeed {
  // Minimum covers content and pixel heights, desired also percentages; fixed is set once one cell
  // gives either kind of height.
  int32_t minimum = 0;
  int32_t desired = 0;
  bool fixed = false;
};

// Spreads a span's need over the rows it covers: evenly, the last row taking the rest.
void SpreadOver(std::vector<int32_t>& rows, size_t first, size_t span, int32_t need) {
  int64_t have = 0;
  for (size_t r = first; r < first + span; ++r) have += rows[r];
  if (need <= have) return;
  // Only the shortfall is spread: rows of 10, 20 and 10 with a need of 50 lack 10 and become 13,
  // 23 and 14.
  const auto excess = static_cast<int32_t>(need - have);
  const auto s = static_cast<int32_t>(span);
  for (size_t r = first; r < first + span; ++r) rows[r] += excess / s;
  rows[first + span - 1] += excess - s * (excess / s);
}

}  // namespace

// A pixel height goes before a percentage, and 25 percent of 400 gives 100. Without either, the
// cell of a one-row table aims at the full height; 0 means no target.
int32_t CellHeightTarget(const CellHeightInfo& cell, int32_t forRows, int32_t rowCount) {
  if (cell.HeightSpec > 0) return cell.HeightSpec;
  if (cell.HeightSpecPct > 0) return MulDiv(forRows, cell.HeightSpecPct, 100);
  return rowCount == 1 ? forRows : 0;
}

// The three arrays must have one entry per row. If the minimums already reach `available` they are
// returned as they are, so the sum may exceed it; otherwise the rows add up to it exactly.
std::vector<int32_t> DistributeRowHeights(std::span<const int32_t> minimum, std::span<const int32_t> desired,
                                          const std::vector<bool>& fixed, int32_t available) {
  const size_t n = minimum.size();
  std::vector<int32_t> rows(minimum.begin(), minimum.end());
  if (n == 0) return rows;
  const int32_t sMin = SumOf(minimum);
  const int32_t sDes = SumOf(desired);
  if (sMin >= available) return rows;
  const auto openCount = static_cast<int32_t>(std::count(fixed.begin(), fixed.end(), false));
  // The last row is what the others leave, which absorbs their rounding.
  auto lastTakesRest = [&] {
    int64_t others = 0;
    for (size_t r = 0; r + 1 < n; ++r) others += rows[r];
    rows[n - 1] = static_cast<int32_t>(available - others);
  };
  if (sDes >= available) {
    // Between minimum and desired, in the same proportion for every row.
    const double f = static_cast<double>(available - sMin) / (sDes - sMin);
    for (size_t r = 0; r + 1 < n; ++r) rows[r] = RoundHalfEven(minimum[r] + f * (desired[r] - minimum[r]));
    lastTakesRest();
    return rows;
  }
  if (openCount == 0 && sDes > 0) {
    // Every row has a given height: all grow in proportion.
    const double f = static_cast<double>(available) / sDes;
    for (size_t r = 0; r + 1 < n; ++r) rows[r] = RoundHalfEven(f * desired[r]);
    lastTakesRest();
    return rows;
  }
  // Rows get what they want; those without a given height share the rest.
  std::copy(desired.begin(), desired.end(), rows.begin());
  const int32_t rest = available - sDes;
  // If no row is open here, the desired heights add up to nothing, and all rows share.
  const int32_t sharers = openCount > 0 ? openCount : static_cast<int32_t>(n);
  size_t lastSharer = 0;
  int32_t given = 0;
  for (size_t r = 0; r < n; ++r) {
    if (openCount > 0 && fixed[r]) continue;
    rows[r] += rest / sharers;
    given += rest / sharers;
    lastSharer = r;
  }
  // The remainder of the division goes to the last sharer: 10 among three gives 3, 3 and 4.
  rows[lastSharer] += rest - given;
  return rows;
}

std::vector<int32_t> ComputeRowHeights(std::span<const CellHeightInfo> cells, int32_t rowCount,
                                       int32_t tableHeight, int32_t cellSpacing, const CellContentLayout& layout) {
  const size_t rows = static_cast<size_t>(std::max(0, rowCount));
  std::vector<int32_t> minimum(rows, 0);
  std::vector<int32_t> desired(rows, 0);
  std::vector<bool> fixed(rows, false);
  const int32_t forRows = std::max(0, tableHeight - rowCount * cellSpacing);

  // Narrower spans first, row order within a span: a row's cells of one span are then
  // next to each other.
  const std::vector<size_t> order = OrderBySpan(cells, [](const CellHeightInfo& c) { return c.Span; });

  size_t k = 0;
  while (k < order.size()) {
    const CellHeightInfo& lead = cells[order[k]];
    const auto row = static_cast<size_t>(lead.Row);
    const auto span = static_cast<size_t>(std::max(1, lead.Span));
    SpanNeed need;
    int32_t percentTarget = 0;
    // Gathers the cells of one row and span. This relies on the input listing a row's cells
    // together; a second group for the same row would overwrite the first below.
    for (; k < order.size(); ++k) {
      const size_t index = order[k];
      const CellHeightInfo& c = cells[index];
      if (static_cast<size_t>(c.Row) != row || static_cast<size_t>(std::max(1, c.Span)) != span) break;
      const int32_t target = CellHeightTarget(c, forRows, rowCount);
      // A percentage raises only the desired height, so it gives way when the table is short of
      // room.
      if (c.HeightSpec <= 0 && c.HeightSpecPct > 0) percentTarget = std::max(percentTarget, target);
      // The callback gets the height inside the cell, without its vertical extras.
      const int32_t content = layout(index, std::max(0, target - c.VertExtra));
      int32_t cellMin = content + c.VertExtra;
      // A pixel height includes the extras: content of 30 with extras of 6 makes 50 if 50 is
      // given, and 36 if 20 is given.
      if (c.HeightSpec > 0) cellMin = std::max(cellMin, std::max(content, c.HeightSpec));
      need.minimum = std::max(need.minimum, cellMin);
      need.fixed = need.fixed || c.HeightSpec > 0 || c.HeightSpecPct > 0;
    }
    // Cells outside the table's rows have been laid out by now but do not affect any height; a
    // negative row turns into a huge index and ends here too.
    if (row >= rows) continue;
    need.desired = std::max(need.minimum, percentTarget) + cellSpacing;
    need.minimum += cellSpacing;
    if (span == 1) {
      // Plain assignment is enough, because single-row groups come before all spans and each row
      // has one such group.
      minimum[row] = need.minimum;
      desired[row] = need.desired;
      fixed[row] = need.fixed;
      continue;
    }
    // Spanning cells that need nothing beyond the spacing leave their rows alone.
    if (need.minimum <= cellSpacing) continue;
    // A span that runs past the last row is cut, which keeps the writes below within the arrays.
    const size_t covered = std::min(span, rows - row);
    if (need.fixed) std::fill(fixed.begin() + static_cast<std::ptrdiff_t>(row),
                              fixed.begin() + static_cast<std::ptrdiff_t>(row + covered), true);
    SpreadOver(minimum, row, covered, need.minimum);
    SpreadOver(desired, row, covered, need.desired);
  }
  return DistributeRowHeights(minimum, desired, fixed, tableHeight - cellSpacing);
}

}  // namespace folium
