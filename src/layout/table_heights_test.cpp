/*
 * Checks the row heights at two levels. The closing distribution gets ready-made minimum and
 * desired heights, while the full computation gets cells and a callback that answers for their
 * content. Two tests loop over case lists, and the last records the callback's calls to pin down
 * their order and the heights offered.
 */
#include "layout/table_heights.h"

#include <gtest/gtest.h>

#include <vector>

namespace folium {
namespace {

using Heights = std::vector<int32_t>;

TEST(TableHeights, DistributionOverATableHeight) {
  struct Case {
    const char* name;
    Heights minimum;
    Heights desired;
    std::vector<bool> fixed;
    int32_t available;
    Heights expected;
  };
  // An available height of -2 is a table height of 0 less a spacing of 2. In the third case the
  // rows want 100 pixels beyond their minimums and 50 are there, so each gets half its gap: 40 +
  // 30 and 60 + 20. Beside a given row of 20, the others share 41 as 20 and 21.
  const Case cases[] = {
      {"rows without heights share what the table leaves", {40, 60}, {40, 60}, {false, false}, 200, {90, 110}},
      {"without a table height rows keep their minimum", {40, 60}, {40, 60}, {false, false}, -2, {40, 60}},
      {"a table shorter than the desired heights takes rows part of the way", {40, 60}, {100, 100},
       {false, false}, 150, {70, 80}},
      {"rows with given heights all grow in proportion", {20, 30}, {20, 30}, {true, true}, 100, {40, 60}},
      {"rows with given heights keep them, the others share the rest", {20, 30, 10}, {20, 30, 10},
       {true, false, false}, 101, {20, 50, 31}},
      {"fractions round halves to even", {10, 10}, {11, 11}, {false, false}, 21, {10, 11}},
      {"a table shorter than the minimums does not squeeze the rows", {40, 60}, {90, 90}, {true, true}, 80,
       {40, 60}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DistributeRowHeights(c.minimum, c.desired, c.fixed, c.available), c.expected);
  }
}

TEST(TableHeights, RowsFromTheirCells) {
  struct Case {
    const char* name;
    std::vector<CellHeightInfo> cells;
    // Indexed like `cells`, so it holds whatever order the cells are laid out in.
    Heights content;  // what each cell's content takes
    int32_t rows;
    int32_t tableHeight;
    int32_t spacing;
    Heights expected;
  };
  // A pixel height includes paddings and borders but not the spacing: 50 + 2 gives 52. The
  // spanning cell needs 101 where its rows have 20, so the excess of 81 splits into 40 and 41.
  const Case cases[] = {
      {"content, paddings and borders, and the spacing", {{0, 1, 0, 0, 2}, {1, 1, 0, 0, 2}}, {10, 20}, 2, 0, 2,
       {14, 24}},
      {"the tallest cell of a row sets it", {{0, 1, 0, 0, 0}, {0, 1, 0, 0, 0}}, {10, 30}, 1, 0, 0, {30}},
      {"a pixel height taller than the content", {{0, 1, 50, 0, 2}}, {10}, 1, 0, 2, {52}},
      {"content taller than a pixel height", {{0, 1, 5, 0, 2}}, {10}, 1, 0, 0, {12}},
      {"a row span spreads its excess evenly, the last row the rest",
       {{0, 2, 0, 0, 0}, {0, 1, 0, 0, 0}, {1, 1, 0, 0, 0}}, {101, 10, 10}, 2, 0, 0, {50, 51}},
      {"a row span that fits its rows changes nothing", {{0, 2, 0, 0, 0}, {0, 1, 0, 0, 0}, {1, 1, 0, 0, 0}},
       {15, 10, 10}, 2, 0, 0, {10, 10}},
      {"a percentage height wants its share of the table; rows without one take the rest",
       {{0, 1, 0, 75, 0}, {1, 1, 0, 0, 0}}, {10, 10}, 2, 200, 0, {150, 50}},
      {"a single row fills the table", {{0, 1, 0, 0, 4}}, {10}, 1, 100, 2, {98}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Heights rows = ComputeRowHeights(c.cells, c.rows, c.tableHeight, c.spacing,
                                           [&](size_t i, int32_t) { return c.content[i]; });
    EXPECT_EQ(rows, c.expected);
  }
}

TEST(TableHeights, CellsAreLaidOutOnceNarrowSpansFirstWithTheHeightTheyMayFill) {
  const std::vector<CellHeightInfo> cells = {
      {0, 2, 0, 0, 0},   // spans both rows: laid out last
      {0, 1, 0, 50, 4},  // half of what the table leaves its rows, less paddings and borders
      {1, 1, 30, 0, 4},  // its pixel height less paddings and borders
  };
  std::vector<size_t> order;
  std::vector<int32_t> avail;
  ComputeRowHeights(cells, 2, 104, 2, [&](size_t i, int32_t h) {
    order.push_back(i);
    avail.push_back(h);
    return 0;
  });
  EXPECT_EQ(order, (std::vector<size_t>{1, 2, 0}));
  // Listed in call order, so 46 belongs to cell 1: half of 100, less its 4. Cell 2 gets 30 - 4,
  // and the cell without a height gets 0.
  EXPECT_EQ(avail, (std::vector<int32_t>{46, 26, 0}));
}

}  // namespace
}  // namespace folium
