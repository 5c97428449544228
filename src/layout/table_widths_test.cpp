/*
 * Checks column widths in their two stages, each on its own. The distributions start from column
 * measures written by hand, and the gathering functions start from cell descriptions whose
 * resulting minimums, maximums and per mille values are compared. One more test checks only the
 * sum of the fixed-width distribution, over several shapes and widths. Two small helpers build the
 * inputs and leave out what a case does not need.
 */
#include "layout/table_widths.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace folium {
namespace {

using Widths = std::vector<int32_t>;

// The lists must be equally long, because the distributions size their loops by `Min` and index
// the other two with the same number.
ColumnMeasures Measures(Widths min, Widths max, Widths perMille = {}) {
  ColumnMeasures m;
  m.Min = std::move(min);
  m.Max = std::move(max);
  // Left out, the percentages become one 0 per column. The count comes from `m.Min`, since `min`
  // has already been moved from.
  m.PerMille = perMille.empty() ? Widths(m.Min.size(), 0) : std::move(perMille);
  return m;
}

// The distributions, each case with the column measures, the available width and what
// the columns get.
TEST(TableWidths, Distributions) {
  enum Kind { Auto, Fixed, Pixel };
  struct Case {
    const char* name;
    Kind kind;
    ColumnMeasures m;
    int32_t available;
    Widths expected;
  };
  const Case cases[] = {
      {"auto without percentages interpolates between minimum and maximum", Auto,
       Measures({50, 50}, {100, 300}), 250, {75, 175}},
      {"auto with equal minimum and maximum shares the rest evenly, the first column the remainder", Auto,
       Measures({10, 10, 10}, {10, 10, 10}), 40, {14, 13, 13}},
      {"auto: a 25% column beside an auto column in a table as wide as the maxima", Auto,
       Measures({30, 40}, {100, 100}, {250, 0}), 200, {50, 150}},
      {"auto: a 100% column leaves the auto column its minimum", Auto, Measures({50, 60}, {80, 200}, {1000, 0}),
       280, {220, 60}},
      {"auto: percentages that can be met make the table as wide as they ask, no wider", Auto,
       Measures({10, 10}, {50, 50}, {500, 0}), 1000, {50, 50}},
      {"auto: a percentage too small for its column's minimum is dropped", Auto,
       Measures({80, 20}, {80, 100}, {100, 0}), 150, {80, 70}},
      {"fixed: equal auto columns, the last auto column takes the rounding", Fixed,
       Measures({100, 100, 100}, {100, 100, 100}), 400, {133, 133, 134}},
      {"fixed: a 50% column gets half, the auto column the rest", Fixed, Measures({20, 20}, {40, 300}, {500, 0}),
       400, {200, 200}},
      {"fixed: auto columns grow in proportion to what they want beyond their minimum", Fixed,
       Measures({10, 10}, {110, 310}), 420, {110, 310}},
      {"fixed: a percent column below its minimum keeps the minimum", Fixed,
       Measures({150, 10}, {150, 50}, {100, 0}), 300, {150, 150}},
      {"fixed: only percent columns share a shortfall by their percentages", Fixed,
       Measures({10, 10}, {10, 10}, {200, 200}), 400, {200, 200}},
      {"fixed: percent columns over the width give it back in proportion", Fixed,
       Measures({10, 10}, {10, 10}, {750, 750}), 400, {200, 200}},
      {"fixed: a percent column that would fall below its minimum is held there", Fixed,
       Measures({250, 10}, {250, 10}, {600, 600}), 400, {250, 150}},
      {"pixel: narrower than the minimums gives the minimums, less a pixel where one may", Pixel,
       Measures({100, 100}, {100, 200}), 150, {100, 99}},
      {"pixel: wider than the maximums gives the maximums and spreads single pixels", Pixel,
       Measures({50, 50}, {100, 100}), 201, {101, 100}},
      {"pixel: between them interpolates", Pixel, Measures({50, 50}, {150, 250}), 200, {83, 117}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A copy, because the auto distribution may rewrite the minimums and maximums it is given and
    // the cases are const.
    ColumnMeasures m = c.m;
    Widths got;
    switch (c.kind) {
      // With 25% beside an auto column, the first column's maximum of 100 would need a table of
      // 400. Only 200 are there, so it is fixed at 50 and the other column gets 150. A 100% column
      // first claims all 280, then is scaled down to the 220 that the auto column's minimum of 60
      // leaves.
      case Auto: got = AutoDistribution(m, c.available); break;
      // Two columns of 600 per mille ask for 240 each out of 400. That is already under the first
      // one's minimum of 250, so it is held there, and the second alone gives back the 90 pixels
      // too many: 240 - 90 = 150.
      case Fixed: got = FixedWidthDistribution(m, c.available); break;
      // The single-pixel correction passes over the columns once, so it need not reach the
      // available width. For 150 the minimums 100 and 100 lose one pixel in total, as only the
      // second column has a maximum above its minimum.
      case Pixel: got = PixelVariantWidths(m, c.available); break;
    }
    EXPECT_EQ(got, c.expected);
  }
}

TEST(TableWidths, FixedDistributionAlwaysFillsTheWidth) {
  // The shapes mix auto and percent columns, ask for slightly or far more than 1000 per mille, or
  // want nothing at all, which leaves the auto columns no wishes to divide by.
  const ColumnMeasures shapes[] = {
      Measures({7, 13, 1}, {90, 13, 40}, {0, 333, 0}),
      Measures({3, 3, 3, 3}, {3, 3, 3, 3}, {250, 250, 250, 251}),
      Measures({0, 0, 0}, {0, 0, 0}),
      Measures({40, 40}, {90, 90}, {900, 900}),
  };
  for (const ColumnMeasures& m : shapes) {
    for (int32_t available : {1, 97, 100, 333, 1000}) {
      const Widths w = FixedWidthDistribution(m, available);
      // Minimums are not squeezed, so a width below their sum cannot be met. With minimums of 7,
      // 13 and 1, for example, the width 1 is skipped and 97 is checked.
      if (m.SumMin() <= available) {
        EXPECT_EQ(SumOf(w), available) << "available " << available;
      }
    }
  }
}

// Arguments follow the field order of the struct. With the last three left out, the cell has no
// paddings, borders or spacing and no width of its own.
CellWidthInfo Cell(int32_t column, int32_t span, int32_t min, int32_t max, int32_t extra = 0, int32_t width = 0,
                   bool perMille = false) {
  return CellWidthInfo{column, span, min, max, extra, width, perMille};
}

// Gathering the columns' measures from their cells, in both variants: with the pixel
// variant a pixel width fixes its column, with the percentage variant it counts as its
// share of the available width.
TEST(TableWidths, ColumnMeasures) {
  struct Case {
    const char* name;
    bool pixelVariant;
    std::vector<CellWidthInfo> cells;
    int32_t columns;
    // Read by the percentage variant only; the pixel cases leave it at 0.
    int32_t available;
    Widths min;
    Widths max;
    Widths perMille;
  };
  const Case cases[] = {
      {"pixel: a pixel width wider than the content fixes its column, paddings and spacing added", true,
       {Cell(0, 1, 30, 60, 4, 200), Cell(1, 1, 10, 20, 4)}, 2, 0, {204, 14}, {204, 24}, {0, 0}},
      {"pixel: content wider than the pixel width wins", true, {Cell(0, 1, 300, 400, 4, 200)}, 1, 0, {304}, {304},
       {0}},
      {"pixel: a spanning cell widens its columns in proportion", true,
       {Cell(0, 1, 10, 10), Cell(1, 1, 30, 30), Cell(0, 2, 80, 100)}, 2, 0, {20, 60}, {25, 75}, {0, 0}},
      {"pixel: a spanning cell over unmeasured columns puts it all in the first", true, {Cell(0, 2, 80, 100)}, 2, 0,
       {80, 0}, {100, 0}, {0, 0}},
      {"pixel: a spanning cell of pixel width asks for that width only", true,
       {Cell(0, 1, 10, 50), Cell(1, 1, 10, 50), Cell(0, 2, 10, 500, 0, 60)}, 2, 0, {30, 30}, {50, 50}, {0, 0}},
      {"percent: a percentage is kept per column, the largest wins", false,
       {Cell(0, 1, 5, 9, 0, 300, true), Cell(0, 1, 5, 9, 0, 500, true), Cell(1, 1, 5, 9)}, 2, 0, {5, 5}, {9, 9},
       {500, 0}},
      {"percent: a pixel width counts as its share of the available width and does not widen", false,
       {Cell(0, 1, 5, 9, 0, 100)}, 1, 400, {5}, {9}, {250}},
      {"percent: without an available width a pixel width is no percentage", false, {Cell(0, 1, 5, 9, 0, 100)}, 1, 0,
       {5}, {9}, {0}},
      {"percent: a spanning cell without percentages scales its columns to its need", false,
       {Cell(0, 1, 10, 10), Cell(1, 1, 30, 30), Cell(0, 2, 80, 80)}, 2, 0, {20, 60}, {20, 60}, {0, 0}},
      {"percent: a spanning cell's percentage goes to its columns without one", false,
       {Cell(0, 1, 10, 10), Cell(1, 1, 10, 10), Cell(0, 2, 10, 10, 0, 600, true)}, 2, 0, {10, 10}, {10, 10},
       {300, 300}},
      {"percent: a spanning cell across the whole table does not widen it below the available width", false,
       {Cell(0, 1, 10, 10), Cell(1, 1, 10, 10), Cell(0, 2, 90, 90)}, 2, 100, {10, 10}, {10, 10}, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ColumnMeasures m;
    if (c.pixelVariant) {
      // In the proportional case the columns have 10 and 30 and the spanning cell needs 80, so the
      // missing 40 goes out as 10 and 30, giving 20 and 60. The maximums miss 60 and grow by 15
      // and 45. Single cells are measured first, wherever the spanning cell is listed.
      MeasureColumnsPx(c.cells, c.columns, m);
    } else {
      // A width of 100 out of 400 becomes 250 per mille and leaves the minimum and maximum alone.
      // The cell across the whole table needs 90, but its columns count as having at least the
      // available 100, so their 10 and 10 stay.
      MeasureColumnsPct(c.cells, c.columns, c.available, m);
    }
    EXPECT_EQ(m.Min, c.min);
    EXPECT_EQ(m.Max, c.max);
    // The pixel variant expects zeros here even for cells with a width, since it resets the
    // percentages and does not set them.
    EXPECT_EQ(m.PerMille, c.perMille);
  }
}

}  // namespace
}  // namespace folium
