#pragma once
// Column widths of a table. First each column's minimum and maximum (and percentage) is
// gathered from the cells that lie in it, the cells that span several columns spreading
// what they need over them; then an available width is distributed over the columns.
//
// Two ways of gathering exist: the pixel variant for tables whose cells give pixel widths
// and whose own width is not given (a pixel width then fixes its column), and the
// percentage variant for everything else (a pixel width counts as its share of the
// available width). Three distributions follow: the pixel variant's interpolation, the
// fixed-width distribution for a table of given width, and the auto distribution for a
// table that takes what its columns want.
#include <cstdint>
#include <span>
#include <vector>

namespace folium {

// What one cell brings to the column measures.
struct CellWidthInfo {
  int32_t Column = 0;    // first column
  int32_t Span = 1;      // number of columns, at least 1
  int32_t MinWidth = 0;  // narrowest the content can be
  int32_t MaxWidth = 0;  // widest the content wants to be
  int32_t Extra = 0;     // horizontal paddings and borders plus the cell spacing
  int32_t WidthSpec = 0;  // WIDTH: pixels, or per mille with WidthPerMille
  bool WidthPerMille = false;

  bool HasPixelWidth() const { return WidthSpec > 0 && !WidthPerMille; }
};

struct ColumnMeasures {
  std::vector<int32_t> Min;
  std::vector<int32_t> Max;
  std::vector<int32_t> PerMille;  // 0: the column has no percentage

  void Reset(int32_t columnCount);
  int32_t SumMin() const;
  int32_t SumMax() const;
};

// Gathering; `cells` row by row, each row left to right.
void MeasureColumnsPx(std::span<const CellWidthInfo> cells, int32_t columnCount, ColumnMeasures& out);
void MeasureColumnsPct(std::span<const CellWidthInfo> cells, int32_t columnCount, int32_t available,
                       ColumnMeasures& out);

// The pixel variant's widths for `available`: minimums when narrower than their sum,
// maximums when wider, interpolated between; then single pixels make the sum meet it.
std::vector<int32_t> PixelVariantWidths(const ColumnMeasures& m, int32_t available);

// A table of given width: exactly `available`, percentages first.
std::vector<int32_t> FixedWidthDistribution(const ColumnMeasures& m, int32_t available);

// A table without width. Percentages may make the table narrower than `available`; when
// they cannot all be met, the percent columns' minimum and maximum in `m` are rewritten to
// what they get.
std::vector<int32_t> AutoDistribution(ColumnMeasures& m, int32_t available);

// Sum of a width list.
int32_t SumOf(std::span<const int32_t> values);

}  // namespace folium
