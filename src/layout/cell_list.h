#pragma once
// A row of a table: its cells in order, what the row gives its cells (height, background,
// page-break wishes) and which row group it belongs to. After the table has laid its grid
// out, the row also lists its places: cells at the columns they start in and placeholders
// where cells to its left or above reach.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "layout/cell_obj.h"
#include "layout/table_grid.h"
#include "styles/properties.h"

namespace folium {

class HtmlTable;
class SectionList;
class TagAttrs;

enum RowKind : uint8_t { rkHeader = 0, rkBody = 1, rkFooter = 2 };

class CellList {
 public:
  // A row of the element with `props`; `attrs` null for a row that markup only implied.
  CellList(const TagAttrs* attrs, Properties& props);
  ~CellList();
  CellList(const CellList&) = delete;
  CellList& operator=(const CellList&) = delete;

  // The row as it was built, for `table` of another document.
  std::unique_ptr<CellList> CloneFor(SectionList& document, HtmlTable& table) const;

  // Appends a cell: its page-break wishes join the row's, and the row's height is the
  // least the cell asks for.
  void AddCell(std::unique_ptr<CellObj> cell);

  int32_t RowHeightPx = 0;    // set at layout
  int32_t HeightSpec = 0;     // HEIGHT in pixels
  int32_t HeightSpecPct = 0;  // HEIGHT in percent, 0 ... 100
  ColorRef BgColor = NoColor;
  std::string BgImageUrl;
  BackgroundPositionRec BgPosition;
  int32_t SpanHeightPx = 0;  // the tallest of its cells' spans
  bool PageBreakBefore = false;
  bool PageBreakAfter = false;
  bool AvoidBreakInside = false;
  RowKind Kind = rkBody;
  std::vector<std::unique_ptr<CellObj>> Cells;
  GridRow Slots;  // the row's places (set when the table builds its grid)

 private:
  CellList() = default;
};

}  // namespace folium
