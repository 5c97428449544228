#pragma once
// The grid of a table: every row lists its cells at the columns they start in, with
// placeholders for the places a cell to the left spans (COLSPAN) or a cell above reaches
// down into (ROWSPAN). Markup gives spans freely; the grid limits a row span to the rows
// that exist and drops trailing columns that only spanning cells reach into.
#include <cstdint>
#include <vector>

namespace folium {

struct CellSpans {
  int32_t ColSpan = 1;
  int32_t RowSpan = 1;
};

struct GridSlot {
  int32_t Cell = -1;    // index of the cell within its row; -1 for a placeholder
  // A cell's spans. A placeholder a cell to its left put there carries that cell's row
  // span (it reserves the rows below too); one a cell above put there carries 0.
  int32_t ColSpan = 0;
  int32_t RowSpan = 0;

  bool IsCell() const { return Cell >= 0; }
};

using GridRow = std::vector<GridSlot>;

struct TableGrid {
  std::vector<GridRow> Rows;
  int32_t ColumnCount = 0;  // the longest row
};

// Builds the grid of `rows` (each row's cells in order with their spans). Spans are
// corrected in place: a row span is limited to the rows left, a column span loses the
// trailing columns that were dropped.
TableGrid BuildTableGrid(std::vector<std::vector<CellSpans>>& rows);

}  // namespace folium
