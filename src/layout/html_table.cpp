/*
 * Turns rows of cells into a laid-out table. Layout builds the grid once, divides the available
 * width among the columns, lays the cells out to find the row heights, derives row tops and the
 * header and footer figures from those, and finally puts each cell in its box. Each step reads
 * what the one before it stored, so their order is fixed. A nested table goes through the same
 * steps while its outer table sizes its rows, but leaves the final placing of its cells to a later
 * call. Column and row offsets are kept relative to the table, and drawing reads them from there.
 */
#include "layout/html_table.h"

#include <algorithm>

#include "layout/count_up.h"
#include "layout/indent_manager.h"
#include "layout/section_list.h"
#include "layout/table_block.h"
#include "layout/table_heights.h"
#include "layout/tag_attrs.h"
#include "platform/canvas.h"

namespace folium {

// --- building --------------------------------------------------------------------------

HtmlTable::HtmlTable(SectionList& document, Properties& props, const TagAttrs& attrs)
    : SectionSubsBase(&document, props.GetDisplay()), cellIndents_(std::make_unique<IndentManager>()) {
  // A border the style sheet sizes is not the HTML border.
  if (!props.HasBorderWidth()) Border = std::clamp(attrs.Number(SymBorder).value_or(0), 0, 100);
  // Without the attribute the member's default goes through the clamp unchanged. Spacing may go
  // down to -1, which the collapsed case below also uses.
  CellPadding = std::clamp(attrs.Number(SymCellpadding).value_or(CellPadding), 0, 50);
  CellSpacing = std::clamp(attrs.Number(SymCellspacing).value_or(CellSpacing), -1, 40);
  // Collapsed borders overlap their neighbours by a pixel.
  if (props.IsCollapsed()) CellSpacing = -1;
  BorderColor = attrs.Color(SymBordercolor).value_or(NoColor);
  BorderColorLight = attrs.Color(SymBordercolorlight).value_or(BorderColorLight);
  BorderColorDark = attrs.Color(SymBordercolordark).value_or(BorderColorDark);
}

// The copy starts with GridReady false and no Owner, so it builds its own grid and sizes its own
// columns and rows at its first layout. The cells get an indent manager of their own rather than
// sharing the source's.
HtmlTable::HtmlTable(SectionList& document, const HtmlTable& source)
    : SectionSubsBase(&document, source),
      Border(source.Border),
      Floating(source.Floating),
      CellPadding(source.CellPadding),
      CellSpacing(source.CellSpacing),
      BorderColor(source.BorderColor),
      BorderColorLight(source.BorderColorLight),
      BorderColorDark(source.BorderColorDark),
      ColumnSpecs(source.ColumnSpecs),
      cellIndents_(std::make_unique<IndentManager>()) {
  // When backgrounds are not printed the copy keeps HasBgColor false, and so Initialise does not
  // hand the table's colour to the cells.
  if (document.Settings.BackgroundsInPrint) {
    HasBgColor = source.HasBgColor;
    BgColor = source.BgColor;
  }
  RowList.reserve(source.RowList.size());
  for (const auto& row : source.RowList) RowList.push_back(row->CloneFor(document, *this));
}

HtmlTable::~HtmlTable() = default;

std::unique_ptr<SectionBase> HtmlTable::CloneInto(SectionList& document) const {
  return std::unique_ptr<SectionBase>(new HtmlTable(document, *this));
}

// To be called once the other rows are in: drawing takes the first HeadRows rows as the header and
// everything from FirstFootRow to the end as the footer.
void HtmlTable::MoveFooterRowsLast(std::vector<std::unique_ptr<CellList>> footer) {
  for (auto& row : footer) RowList.push_back(std::move(row));
}

// --- the grid ----------------------------------------------------------------------------

void HtmlTable::Initialise() {
  // Both measuring and layout come through here, and the grid is built by whichever is first. Rows
  // added afterwards would have no slots.
  if (GridReady) return;
  GridReady = true;
  HasPixelWidths = false;
  std::vector<std::vector<CellSpans>> spans(RowList.size());
  for (size_t r = 0; r < RowList.size(); ++r) {
    CellList& row = *RowList[r];
    for (auto it = row.Cells.rbegin(); it != row.Cells.rend(); ++it) {
      CellObj& cell = **it;
      // A cell's own colour wins, then its row's, then, further down, the table's. The order of
      // these tests is what sets that precedence.
      if (cell.BgColor == NoColor) cell.BgColor = row.BgColor;
      cell.ApplyTableDefaults(CellPadding, Border);
      // The image and its position are taken from the row together, so a row's position is not
      // applied to a cell's own image.
      if (cell.BgImageUrl.empty()) {
        cell.BgImageUrl = row.BgImageUrl;
        cell.BgPosition = row.BgPosition;
      }
      if (HasBgColor && cell.BgColor == NoColor) cell.BgColor = BgColor;
      HasPixelWidths = HasPixelWidths || cell.HasPixelWidth();
    }
    for (const auto& cell : row.Cells) spans[r].push_back(CellSpans{cell->ColSpan, cell->RowSpan});
  }
  TableGrid grid = BuildTableGrid(spans);
  for (size_t r = 0; r < RowList.size(); ++r) {
    CellList& row = *RowList[r];
    for (size_t c = 0; c < row.Cells.size(); ++c) {
      // The spans go back into the cells as BuildTableGrid left them, since later steps read
      // ColSpan and RowSpan from the cells and must agree with the slots.
      row.Cells[c]->ColSpan = spans[r][c].ColSpan;
      row.Cells[c]->RowSpan = spans[r][c].RowSpan;
    }
    row.Slots = std::move(grid.Rows[r]);
    for (size_t k = 0; k < row.Slots.size(); ++k) {
      // A slot's Cell is an index into this row's Cells, while its place k is the grid column. The
      // two differ as soon as a span takes up columns before the cell.
      if (row.Slots[k].IsCell()) row.Cells[static_cast<size_t>(row.Slots[k].Cell)]->Column = static_cast<int32_t>(k);
    }
  }
  ColumnCount = grid.ColumnCount;
  ApplyColumnSpecs();
  const auto n = static_cast<size_t>(ColumnCount);
  ColumnWidths.assign(n, 0);
  ColumnMin.assign(n, 0);
  ColumnMax.assign(n, 0);
  ColumnPerMille.assign(n, 0);
}

// Moves the COL widths onto the cells that stand in each column, replacing a width the cell had.
// It needs the slots, so it runs after the grid is built, and a column record without a positive
// width changes nothing.
void HtmlTable::ApplyColumnSpecs() {
  if (ColumnSpecs.empty()) return;
  bool pixelWidths = false;
  for (const auto& row : RowList) {
    const size_t limit = std::min({row->Slots.size(), static_cast<size_t>(ColumnCount), ColumnSpecs.size()});
    for (size_t k = 0; k < limit; ++k) {
      const GridSlot& slot = row->Slots[k];
      const ColObj& col = ColumnSpecs[k];
      if (!slot.IsCell() || col.Width <= 0) continue;
      CellObj& cell = *row->Cells[static_cast<size_t>(slot.Cell)];
      cell.WidthSpec = col.Width;
      cell.WidthSpecPerMille = col.Percent;
    }
    for (const auto& cell : row->Cells) pixelWidths = pixelWidths || cell->HasPixelWidth();
  }
  // Worked out afresh because a percentage from a column may have replaced the pixel width that
  // set the flag.
  HasPixelWidths = pixelWidths;
  // From here on the widths live in the cells, so the records are no longer needed.
  ColumnSpecs.clear();
  ColumnSpecs.shrink_to_fit();
}

// --- widths ------------------------------------------------------------------------------

ColumnMeasures HtmlTable::MeasureColumns(Canvas& canvas, int32_t available, bool pixelVariant) {
  std::vector<CellWidthInfo> cells;
  for (const auto& row : RowList) {
    for (const auto& cellPtr : row->Cells) {
      CellObj& cell = *cellPtr;
      CellWidthInfo info;
      info.Column = cell.Column;
      info.Span = cell.ColSpan;
      cell.ContentWidths(canvas, info.MinWidth, info.MaxWidth);
      // A column's width includes one spacing for its cells. The one spacing left over at the
      // table's far edge is added by the callers to the column sums.
      info.Extra = cell.HorzExtra + CellSpacing;
      info.WidthSpec = cell.WidthSpec;
      info.WidthPerMille = cell.WidthSpecPerMille;
      cells.push_back(info);
    }
  }
  ColumnMeasures m;
  if (pixelVariant) {
    MeasureColumnsPx(cells, ColumnCount, m);
  } else {
    MeasureColumnsPct(cells, ColumnCount, available, m);
  }
  return m;
}

void HtmlTable::MeasureWidths(Canvas& canvas, int32_t& minWidth, int32_t& maxWidth) {
  minWidth = maxWidth = 0;
  if (IsDisplayNone()) return;
  Initialise();
  const ColumnMeasures m = MeasureColumns(canvas, BlockWidth, HasPixelWidths && BlockWidth == 0);
  // A set BlockWidth is a lower bound for both results, so content wider than it still widens the
  // table.
  minWidth = std::max(m.SumMin() + CellSpacing, BlockWidth);
  maxWidth = std::max(m.SumMax() + CellSpacing, BlockWidth);
}

// Picks one of four distributions. Pixel widths count only while the block has no width of its
// own. Otherwise, columns whose minimums already fill the room get just those minimums, even if
// the table then overflows, and what is left is shared out by the fixed or the automatic rule.
void HtmlTable::ComputeColumnWidths(Canvas& canvas, int32_t available) {
  const bool pixelVariant = HasPixelWidths && BlockWidth == 0;
  ColumnMeasures m = MeasureColumns(canvas, available, pixelVariant);
  if (pixelVariant) {
    ColumnWidths = PixelVariantWidths(m, available);
  } else if (m.SumMin() >= available) {
    ColumnWidths = m.Min;
  } else if (BlockWidth > 0) {
    ColumnWidths = FixedWidthDistribution(m, available);
  } else {
    ColumnWidths = AutoDistribution(m, available);
  }
  ColumnMin = std::move(m.Min);
  ColumnMax = std::move(m.Max);
  ColumnPerMille = std::move(m.PerMille);
  // Running sums with one more entry than there are columns: widths 50, 70 and 30 give lefts 0,
  // 50, 120 and 150, and with a spacing of 2 a GridWidth of 152.
  columnLeft_.assign(ColumnWidths.size() + 1, 0);
  for (size_t k = 0; k < ColumnWidths.size(); ++k) columnLeft_[k + 1] = columnLeft_[k] + ColumnWidths[k];
  GridWidth = CellSpacing + columnLeft_.back();
}

// --- heights -----------------------------------------------------------------------------

void HtmlTable::SizeRows(Canvas& canvas, int32_t y, int32_t tableHeight, int32_t& position) {
  SectionList& doc = *Document;
  // A table nested in a cell is laid out once while its outer table sizes its rows and
  // again when the outer table places its cells; its rows come out the same.
  if (sizedPass_ == doc.LayoutPass && sizedWidths_ == ColumnWidths && sizedTableHeight_ == tableHeight) return;
  // While this count is up, a table nested in one of the cells sees it in its own LayOut and does
  // not place its cells for good.
  CountUp sizing(doc.TableLayoutCount);
  const auto rowCount = static_cast<int32_t>(RowList.size());
  // Each row's share of spacing comes off first: a height of 100 with 3 rows and a spacing of 2
  // leaves 94 for the rows.
  const int32_t forRows = std::max(0, tableHeight - rowCount * CellSpacing);
  std::vector<CellHeightInfo> infos;
  std::vector<CellObj*> cells;
  // Cells are laid out in document order where they will most likely stay: at the top of
  // their row, the rows above as tall as their own cells make them. Placing the cells
  // then finds most of them laid out already.
  int32_t rowTop = y;
  for (size_t r = 0; r < RowList.size(); ++r) {
    int32_t rowHeight = 0;
    for (const GridSlot& slot : RowList[r]->Slots) {
      if (!slot.IsCell()) continue;
      CellObj& cell = *RowList[r]->Cells[static_cast<size_t>(slot.Cell)];
      infos.push_back(CellHeightInfo{static_cast<int32_t>(r), cell.RowSpan, cell.HeightSpec, cell.HeightSpecPct,
                                     cell.VertExtra});
      cells.push_back(&cell);
      const int32_t target = CellHeightTarget(infos.back(), forRows, rowCount);
      LayOutCell(canvas, cell, rowTop, ColumnSpan(cell), std::max(0, target - cell.VertExtra), position);
      // Cells that span several rows are left out of this provisional height, as it is not yet
      // known how their height divides; ComputeRowHeights gets them with the rest.
      if (cell.RowSpan == 1) rowHeight = std::max({rowHeight, cell.ContentHeight + cell.VertExtra, cell.HeightSpec});
    }
    rowTop += rowHeight + CellSpacing;
  }
  // The callback's index runs over infos, and cells was filled in step with it. The heights come
  // from the layout just done, so no cell is laid out again here.
  RowHeights = ComputeRowHeights(infos, rowCount, tableHeight, CellSpacing,
                                 [&](size_t i, int32_t) { return cells[i]->ContentHeight; });
  sizedPass_ = doc.LayoutPass;
  sizedWidths_ = ColumnWidths;
  sizedTableHeight_ = tableHeight;
}

// With column lefts 0, 50, 120 and 150, a cell in column 1 spanning 2 columns gets 150 - 50 = 100.
// The end is cut off at the last column, so a span reaching past it stays in range.
int32_t HtmlTable::ColumnSpan(const CellObj& cell) const {
  const size_t first = static_cast<size_t>(cell.Column);
  const size_t last = std::min(first + static_cast<size_t>(cell.ColSpan), ColumnWidths.size());
  return columnLeft_[last] - columnLeft_[first];
}

void HtmlTable::LayOutCell(Canvas& canvas, CellObj& cell, int32_t rowTop, int32_t boxWidth, int32_t availHeight,
                           int32_t& position) {
  // The content starts below the spacing, padding and border, moved by the vertical alignment. The
  // shift is read from the cell, so PlaceCells sets it before calling here. Negative padding
  // counts as none.
  const int32_t top = rowTop + CellSpacing + std::max(0, cell.PaddingTopPx) + cell.BorderTopPx + cell.VAlignShift;
  cell.LayOutContent(canvas, top, boxWidth - CellSpacing - cell.HorzExtra, availHeight, position);
}

// Needs RowHeights from SizeRows. Heights of 30 and 40 with a spacing of 2 give tops 0, 30 and 70
// and a GridHeight of 72.
void HtmlTable::SettleRows() {
  const size_t n = RowList.size();
  rowTop_.assign(n + 1, 0);
  for (size_t r = 0; r < n; ++r) rowTop_[r + 1] = rowTop_[r] + RowHeights[r];
  GridHeight = rowTop_[n] + CellSpacing;
  // Cleared because the loop below adds to them, and a table may be laid out more than once.
  HeadHeight = HeadRows = TailHeight = 0;
  FirstFootRow = -1;
  FootRowOffset = 0;
  bool hasBody = false;
  rowReach_.assign(n, 0);
  for (size_t r = 0; r < n; ++r) {
    CellList& row = *RowList[r];
    row.RowHeightPx = RowHeights[r];
    switch (row.Kind) {
      case rkHeader:
        HeadHeight += row.RowHeightPx;
        ++HeadRows;
        break;
      case rkFooter:
        if (FirstFootRow < 0) {
          FirstFootRow = static_cast<int32_t>(r);
          FootRowOffset = rowTop_[r];
        }
        TailHeight += row.RowHeightPx;
        break;
      case rkBody:
        hasBody = true;
        break;
    }
    row.SpanHeightPx = 0;
    for (const auto& cell : row.Cells) {
      const size_t last = std::min(r + static_cast<size_t>(cell->RowSpan), n);
      row.SpanHeightPx = std::max(row.SpanHeightPx, rowTop_[last] - rowTop_[r]);
    }
    // A running maximum, so the list does not decrease and drawing can search it by halves. If row
    // 0 has a cell reaching down to 90 and row 1 ends at 60, both entries are 90, and row 0 is
    // still drawn when the clip starts at 80.
    rowReach_[r] = std::max(r > 0 ? rowReach_[r - 1] : 0, rowTop_[r] + row.SpanHeightPx);
  }
  // Repeating header or footer rows makes sense only around a body, so a table without body rows
  // is drawn in the ordinary way.
  HasHeadFoot = (HeadHeight > 0 || TailHeight > 0) && hasBody;
}

void HtmlTable::PlaceCells(Canvas& canvas, int32_t y, bool final, int32_t& position) {
  const size_t n = RowList.size();
  for (size_t r = 0; r < n; ++r) {
    CellList& row = *RowList[r];
    for (const GridSlot& slot : row.Slots) {
      if (!slot.IsCell()) continue;
      CellObj& cell = *row.Cells[static_cast<size_t>(slot.Cell)];
      cell.BoxX = columnLeft_[static_cast<size_t>(cell.Column)];
      cell.BoxY = rowTop_[r];
      cell.BoxWidth = ColumnSpan(cell);
      cell.BoxHeight = rowTop_[std::min(r + static_cast<size_t>(cell.RowSpan), n)] - rowTop_[r];
      // The height the content leaves unused: a box of 62 with content of 40, a spacing of 2 and 4
      // for padding and borders leaves 16, so middle alignment shifts by 8. Baseline is handled as
      // bottom.
      const int32_t free = cell.BoxHeight - cell.ContentHeight - CellSpacing - cell.VertExtra;
      switch (cell.VAlign) {
        case acMiddle: cell.VAlignShift = free / 2; break;
        case acBaseline:
        case acBottom: cell.VAlignShift = free; break;
        default: cell.VAlignShift = 0; break;
      }
      // During sizing the boxes and shifts are enough; the content is laid out against them in the
      // final round.
      if (!final) continue;
      if (cell.HasContent()) {
        const int32_t availHeight = cell.BoxHeight - cell.VertExtra - CellSpacing;
        // A cell laid out in place, with these document positions, while the rows were
        // sized stays as it is.
        if (cell.CellContent->FirstPos == position &&
            cell.LaidOutFor(y + cell.BoxY + CellSpacing, cell.BoxWidth - CellSpacing, availHeight)) {
          // The positions the cell took while sizing must still be counted, or the next cell would
          // start at the wrong position and fail the same test.
          position += cell.CellContent->PosCount;
        } else {
          LayOutCell(canvas, cell, y + cell.BoxY, cell.BoxWidth, availHeight, position);
        }
      }
      cell.PrepareBackground();
    }
  }
}

int32_t HtmlTable::LayOut(Canvas& canvas, int32_t, int32_t y, int32_t, int32_t, int32_t, int32_t availHeight,
                          int32_t, IndentManager& im, int32_t& maxWidth, int32_t& position) {
  SectionList& doc = *Document;
  FirstPos = position;
  SectionY = AnchorYValue = PaintTop = y;
  maxWidth = 0;
  if (IsDisplayNone()) {
    FlowHeight = PaintHeight = PosCount = 0;
    PaintBottom = InnerBottom = y;
    return 0;
  }
  CountUp nesting(doc.TableNestLevel);
  // Text in the cells does not answer for the table: a list item beside a table stands on
  // the table's bottom.
  int32_t* const baseline = doc.FirstBaselineTarget;
  // Cleared before any cell is laid out, and the table's bottom is written through the saved
  // pointer at the end.
  doc.FirstBaselineTarget = nullptr;

  Initialise();
  // Reset here for the empty table, which does not reach SettleRows.
  HasHeadFoot = false;
  if (RowList.empty() || ColumnCount == 0) {
    GridWidth = 0;
    GridHeight = std::max(0, CellSpacing);
    RowHeights.clear();
    rowTop_.assign(RowList.size() + 1, 0);
    rowReach_.assign(RowList.size(), 0);
  } else {
    // A table without a set width takes the room between the indents at its top, so floats beside
    // it narrow it. One spacing is then held back for the far edge.
    const int32_t edges = BlockWidth > 0 ? BlockWidth : im.RightEdgeAt(y) - im.LeftEdgeAt(y);
    ComputeColumnWidths(canvas, edges - CellSpacing);
    // Cells are placed for good only once the outermost table being laid out has sized
    // its rows; tables laid out while rows are being sized only size themselves.
    const bool final = doc.TableLayoutCount == 0;
    // Sizing counts positions in a copy, so PlaceCells starts from the same number and can
    // recognise cells already laid out. When placing is not final it does not advance the
    // position, and the sizing count is used.
    int32_t sized = position;
    SizeRows(canvas, y, std::max(0, availHeight), sized);
    SettleRows();
    PlaceCells(canvas, y, final, position);
    if (!final) position = sized;
  }
  FlowHeight = PaintHeight = GridHeight;
  InnerBottom = PaintBottom = y + FlowHeight;
  maxWidth = GridWidth;
  PosCount = position - FirstPos;
  if (baseline) *baseline = y + FlowHeight;
  return FlowHeight;
}

// Answers 0 for a table without body rows. The height is the one SettleRows stored, so it is valid
// after layout.
int32_t HtmlTable::FirstBodyRowHeight() const {
  for (const auto& row : RowList) {
    if (row->Kind == rkBody) return row->RowHeightPx;
  }
  return 0;
}

int32_t HtmlTable::BorderTop() const { return Owner ? Owner->TableBorderTop() : 0; }
int32_t HtmlTable::BorderBottom() const { return Owner ? Owner->TableBorderBottom() : 0; }

// --- queries -------------------------------------------------------------------------------

template <typename F>
void HtmlTable::ForEachCell(F f) const {
  for (const auto& row : RowList) {
    for (const auto& cell : row->Cells) {
      // The callback answers true to stop the walk, which covers rows in order and the cells of
      // each in turn.
      if (f(*cell)) return;
    }
  }
}

int32_t HtmlTable::SourceToDocPos(int32_t sourcePos, bool backwards) const {
  if (IsDisplayNone()) return -1;
  std::vector<const CellObj*> cells;
  ForEachCell([&](const CellObj& cell) {
    cells.push_back(&cell);
    return false;
  });
  // Searching backwards turns the cell order round as well as passing the flag on, so the first
  // cell that answers is the last one in the document.
  if (backwards) std::reverse(cells.begin(), cells.end());
  for (const CellObj* cell : cells) {
    if (const int32_t pos = cell->CellContent->SourceToDocPos(sourcePos, backwards); pos >= 0) return pos;
  }
  return -1;
}

int32_t HtmlTable::DocToSourcePos(int32_t docPos) const {
  if (IsDisplayNone()) return -1;
  int32_t found = -1;
  // The walk stops at the first cell that knows the position. If none does, the last cell's
  // negative answer is what remains.
  ForEachCell([&](const CellObj& cell) { return (found = cell.CellContent->DocToSourcePos(docPos)) >= 0; });
  return found;
}

}  // namespace folium
