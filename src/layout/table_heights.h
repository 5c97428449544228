#pragma once
// Row heights of a table: each row is as tall as its tallest cell (content plus paddings
// and borders, or a given height), cells spanning several rows spread what they need over
// them, and a table of given height shares what is left among its rows.
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace folium {

// What one cell brings to the row heights.
struct CellHeightInfo {
  int32_t Row = 0;
  int32_t Span = 1;           // rows spanned, at least 1 and not past the last row
  int32_t HeightSpec = 0;     // a height in pixels, 0 for none
  int32_t HeightSpecPct = 0;  // a height in percent of the table's, 0 for none
  int32_t VertExtra = 0;      // vertical paddings and borders
};

// Lays out the content of cells[index] for an available content height and answers the
// height the content takes.
using CellContentLayout = std::function<int32_t(size_t index, int32_t availHeight)>;

// The height a cell may fill: its pixel height, its share of what a table of
// `forRows` pixels leaves its rows, the whole of it for a table of one row, or 0.
int32_t CellHeightTarget(const CellHeightInfo& cell, int32_t forRows, int32_t rowCount);

// The height of each of `rowCount` rows, spacing included; the grid is their sum plus one
// more `cellSpacing`. `tableHeight` is the height the table must fill (0 for none). Cells
// are laid out once each, row by row, narrower spans first.
std::vector<int32_t> ComputeRowHeights(std::span<const CellHeightInfo> cells, int32_t rowCount,
                                       int32_t tableHeight, int32_t cellSpacing, const CellContentLayout& layout);

// The last step alone: rows with their minimum and desired heights and whether a height
// was given for them, fitted to `available` (the table's height less one spacing).
std::vector<int32_t> DistributeRowHeights(std::span<const int32_t> minimum, std::span<const int32_t> desired,
                                          const std::vector<bool>& fixed, int32_t available);

}  // namespace folium
