/*
 * Checks BuildTableGrid by drawing each resulting row as a short string and comparing it with the
 * expected picture, so that a failure shows the layout at a glance. The spans in the cases are
 * written column span first, then row span.
 */
#include "layout/table_grid.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace folium {
namespace {

using Spans = std::vector<std::vector<CellSpans>>;

// A row of the grid as text: the cell's index in its row for a cell, "-" for a place a
// cell to the left spans, "|" for one a cell above reaches into.
std::string Picture(const GridRow& row) {
  std::string out;
  // A placeholder left by a cell to its left carries a row span of at least 1, one reserved from
  // above carries 0.
  for (const GridSlot& s : row) out += s.IsCell() ? std::to_string(s.Cell) : s.RowSpan > 0 ? "-" : "|";
  return out;
}

std::vector<std::string> Pictures(const TableGrid& grid) {
  std::vector<std::string> out;
  for (const GridRow& r : grid.Rows) out.push_back(Picture(r));
  return out;
}

TEST(TableGrid, PlacesCellsPastTheSpansOfOthers) {
  struct Case {
    const char* name;
    Spans rows;
    std::vector<std::string> grid;
    int32_t columns;
  };
  const Case cases[] = {
      {"plain rows", {{{1, 1}, {1, 1}}, {{1, 1}}}, {"01", "0"}, 2},
      {"a column span leaves placeholders after its cell", {{{2, 1}, {1, 1}}, {{1, 1}, {1, 1}, {1, 1}}},
       {"0-1", "012"}, 3},
      {"a row span moves the cells of the rows below to the right", {{{1, 2}, {1, 1}}, {{1, 1}}}, {"01", "|0"}, 2},
      {"a cell spanning columns and rows reserves both below", {{{2, 2}, {1, 1}}, {{1, 1}}, {{1, 1}, {1, 1}}},
       {"0-1", "||0", "01"}, 3},
      {"a row span past the last row is limited", {{{1, 5}}, {{1, 1}}}, {"0", "|0"}, 2},
      {"trailing columns only a spanning cell reaches are dropped", {{{5, 1}}, {{1, 1}, {1, 1}}}, {"0-", "01"}, 2},
      {"an empty table has no columns", {{}, {}}, {"", ""}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // BuildTableGrid corrects the spans in place, so it gets a copy of the constant case.
    Spans rows = c.rows;
    const TableGrid grid = BuildTableGrid(rows);
    EXPECT_EQ(Pictures(grid), c.grid);
    EXPECT_EQ(grid.ColumnCount, c.columns);
  }
}

TEST(TableGrid, CorrectsTheSpansOfTheCells) {
  // The first row is five columns long but ends in placeholders, so columns five and four go; at
  // three the second row ends in a cell of its own and the dropping stops.
  Spans rows = {{{5, 1}}, {{1, 9}, {1, 1}, {1, 1}}};
  const TableGrid grid = BuildTableGrid(rows);
  EXPECT_EQ(grid.ColumnCount, 3);
  EXPECT_EQ(rows[0][0].ColSpan, 3) << "the dropped columns leave the cell spanning what remains";
  EXPECT_EQ(rows[1][0].RowSpan, 1) << "a row span stops at the last row";
  EXPECT_EQ(Pictures(grid), (std::vector<std::string>{"0--", "012"}));
}

}  // namespace
}  // namespace folium
