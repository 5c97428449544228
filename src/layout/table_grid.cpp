#include "layout/table_grid.h"

#include <algorithm>
#include <cstddef>

namespace folium {
namespace {

int32_t LongestRow(const std::vector<GridRow>& rows) {
  size_t longest = 0;
  for (const GridRow& r : rows) longest = std::max(longest, r.size());
  return static_cast<int32_t>(longest);
}

// Each cell followed by a placeholder for every further column it spans.
std::vector<GridRow> PlaceCells(std::vector<std::vector<CellSpans>>& rows) {
  const auto rowCount = static_cast<int32_t>(rows.size());
  std::vector<GridRow> grid(rows.size());
  for (int32_t i = 0; i < rowCount; ++i) {
    std::vector<CellSpans>& cells = rows[static_cast<size_t>(i)];
    GridRow& out = grid[static_cast<size_t>(i)];
    for (size_t c = 0; c < cells.size(); ++c) {
      CellSpans& s = cells[c];
      s.ColSpan = std::max(1, s.ColSpan);
      s.RowSpan = std::clamp(s.RowSpan, 1, rowCount - i);
      out.push_back(GridSlot{static_cast<int32_t>(c), s.ColSpan, s.RowSpan});
      for (int32_t k = 1; k < s.ColSpan; ++k) out.push_back(GridSlot{-1, 0, s.RowSpan});
    }
  }
  return grid;
}

// Every place that reaches down into later rows reserves its column there, column by
// column from the left, so that the cells of those rows move past it.
void ReserveRowSpans(std::vector<GridRow>& grid) {
  size_t longest = static_cast<size_t>(LongestRow(grid));
  for (size_t col = 0; col < longest; ++col) {
    for (size_t r = 0; r < grid.size(); ++r) {
      if (col >= grid[r].size()) continue;
      const int32_t span = std::min<int32_t>(grid[r][col].RowSpan, static_cast<int32_t>(grid.size() - r));
      for (int32_t k = 1; k < span; ++k) {
        GridRow& below = grid[r + static_cast<size_t>(k)];
        const GridSlot reserved{-1, 0, 0};
        if (col < below.size()) {
          below.insert(below.begin() + static_cast<std::ptrdiff_t>(col), reserved);
        } else {
          below.push_back(reserved);
        }
        longest = std::max(longest, below.size());
      }
    }
  }
}

// The cell of `row` that a placeholder at `col` continues: the nearest cell to its left.
GridSlot* SpanningCell(GridRow& row, size_t col) {
  for (size_t c = col; c-- > 0;) {
    if (row[c].IsCell()) return &row[c];
  }
  return nullptr;
}

// Columns at the end that only spanning cells reach into are dropped.
void DropTrailingColumns(std::vector<GridRow>& grid, std::vector<std::vector<CellSpans>>& rows) {
  for (;;) {
    const auto count = static_cast<size_t>(LongestRow(grid));
    if (count == 0) return;
    for (const GridRow& row : grid) {
      if (row.size() == count && row.back().IsCell()) return;
    }
    for (size_t r = 0; r < grid.size(); ++r) {
      GridRow& row = grid[r];
      if (row.size() != count) continue;
      const GridSlot last = row.back();
      row.pop_back();
      if (last.RowSpan < 1) continue;  // reserved from above: the spanning cell's own row loses it
      if (GridSlot* cell = SpanningCell(row, row.size())) {
        cell->ColSpan = std::max(1, cell->ColSpan - 1);
        rows[r][static_cast<size_t>(cell->Cell)].ColSpan = cell->ColSpan;
      }
    }
  }
}

}  // namespace

TableGrid BuildTableGrid(std::vector<std::vector<CellSpans>>& rows) {
  TableGrid grid;
  grid.Rows = PlaceCells(rows);
  ReserveRowSpans(grid.Rows);
  DropTrailingColumns(grid.Rows, rows);
  grid.ColumnCount = LongestRow(grid.Rows);
  return grid;
}

}  // namespace folium
