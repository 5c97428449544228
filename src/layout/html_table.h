#pragma once
// The table itself, inside its TableBlock: it owns the rows and cells, builds the grid,
// computes column widths and row heights, places the cells and draws them. In paged
// output no row of up to 100 pixels is cut across pages (taller rows are cut between
// their text lines), and a table with header or footer rows that runs over several pages
// repeats them on every page through its part record, which the pager drives.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "layout/cell_list.h"
#include "layout/section_base.h"
#include "layout/table_part_rec.h"
#include "layout/table_widths.h"
#include "platform/system_colors.h"

namespace folium {

struct PaintContext;
struct PageCut;
class TableBlock;
class TagAttrs;

// A COL element's column record.
struct ColObj {
  int32_t Width = 0;       // pixels, or per mille with Percent
  bool Percent = false;
  AlignmentCode VAlign = acNone;
  std::string Align;       // the horizontal alignment as text-align takes it; empty for none
};

// Rows at most this tall are never cut across pages.
inline constexpr int32_t kUncutRowHeight = 100;

class HtmlTable : public SectionSubsBase {
 public:
  HtmlTable(SectionList& document, Properties& props, const TagAttrs& attrs);
  ~HtmlTable() override;

  // --- building ----------------------------------------------------------------------

  void AddRow(std::unique_ptr<CellList> row) { RowList.push_back(std::move(row)); }
  void AddColumnSpec(const ColObj& col) { ColumnSpecs.push_back(col); }
  // The rows of the footer group go after all other rows.
  void MoveFooterRowsLast(std::vector<std::unique_ptr<CellList>> footer);

  // --- the shared operations ---------------------------------------------------------

  std::unique_ptr<SectionBase> CloneInto(SectionList& document) const override;
  int32_t Draw(const PaintContext& paint, const Rect& clip, IndentManager& im, int32_t x, int32_t xRef,
               int32_t yRef) override;
  int32_t LayOut(Canvas& canvas, int32_t x, int32_t y, int32_t xRef, int32_t yRef, int32_t width,
                 int32_t availHeight, int32_t blockHeight, IndentManager& im, int32_t& maxWidth,
                 int32_t& position) override;
  int32_t SourceToDocPos(int32_t sourcePos, bool backwards) const override;
  int32_t DocToSourcePos(int32_t docPos) const override;
  void MeasureWidths(Canvas& canvas, int32_t& minWidth, int32_t& maxWidth) override;

  // The indent manager the cells share: they are laid out and drawn one after another.
  IndentManager& CellIndents() { return *cellIndents_; }

  // --- paging ------------------------------------------------------------------------

  // In paged drawing, a table with header or footer rows that starts below the page top
  // does not start on this page when its header rows, first body row and footer rows
  // would not fit above the page's cut but fit on a page: the cut moves up to `cutAt`.
  // Answers whether the table waits for the next page.
  bool WaitsForNextPage(PageCut& cut, const Rect& clip, int32_t top, int32_t cutAt);

  // --- fields ------------------------------------------------------------------------

  TablePartRec SplitRec;
  int32_t HeadHeight = 0;
  int32_t HeadRows = 0;
  int32_t TailHeight = 0;
  int32_t FirstFootRow = -1;
  int32_t FootRowOffset = 0;  // the first footer row's Y from the table's
  int32_t ContinueY = 0;      // the page bottom at the last split
  bool HasHeadFoot = false;
  std::vector<std::unique_ptr<CellList>> RowList;
  bool GridReady = false;
  int32_t Border = 0;
  bool Floating = false;
  int32_t ColumnCount = 0;
  int32_t GridWidth = 0;
  int32_t BlockWidth = 0;
  bool HasPixelWidths = false;
  int32_t GridHeight = 0;
  int32_t CellPadding = 1;
  int32_t CellSpacing = 2;
  ColorRef BorderColor = NoColor;
  ColorRef BorderColorLight = SystemColor(20);  // the desktop's 3-D highlight
  ColorRef BorderColorDark = SystemColor(16);   // and shadow
  int32_t DrawX = 0;
  int32_t DrawY = 0;
  bool HasBgColor = false;
  ColorRef BgColor = NoColor;
  std::vector<ColObj> ColumnSpecs;
  std::vector<int32_t> ColumnWidths;
  std::vector<int32_t> ColumnMax;
  std::vector<int32_t> ColumnMin;
  std::vector<int32_t> ColumnPerMille;
  std::vector<int32_t> RowHeights;
  TableBlock* Owner = nullptr;  // the block around the table

 private:
  HtmlTable(SectionList& document, const HtmlTable& source);

  // Layout.
  void Initialise();
  void ApplyColumnSpecs();
  ColumnMeasures MeasureColumns(Canvas& canvas, int32_t available, bool pixelVariant);
  void ComputeColumnWidths(Canvas& canvas, int32_t available);
  void SizeRows(Canvas& canvas, int32_t y, int32_t tableHeight, int32_t& position);
  void SettleRows();
  void PlaceCells(Canvas& canvas, int32_t y, bool final, int32_t& position);
  // The width of the columns a cell spans.
  int32_t ColumnSpan(const CellObj& cell) const;
  // Lays a cell's content out in its box whose row starts at `rowTop`.
  void LayOutCell(Canvas& canvas, CellObj& cell, int32_t rowTop, int32_t boxWidth, int32_t availHeight,
                  int32_t& position);
  int32_t FirstBodyRowHeight() const;
  int32_t BorderTop() const;
  int32_t BorderBottom() const;

  // Drawing.
  void DrawRows(const PaintContext& paint, const Rect& clip, int32_t x, size_t first, size_t last);
  void DrawRow(const PaintContext& paint, const Rect& clip, int32_t x, size_t row);
  void DrawCells(const PaintContext& paint, const Rect& clip, int32_t x, size_t row);
  void SettleCutInsideRow(PageCut& cut, const Rect& clip, int32_t x, size_t row);
  void DrawInParts(const PaintContext& paint, const Rect& clip, int32_t x);
  void SplitTail(PageCut& cut);
  // The height of the footer rows drawn below a page's cut, 0 without footer rows.
  int32_t FooterBand() const;
  // What the cut is lowered by on the first page of a split, so that the footer rows fit
  // below it.
  int32_t FooterReserve() const;
  // The header and footer rows repeated on every page leave room for body rows.
  bool RepeatsLeaveRoom(const Rect& page) const;
  // Something in the rows drawn (a forced page break) cut the page between the table's
  // header rows and the end of its body.
  bool CutInsideBody(const PageCut& cut) const;
  // A table without footer rows whose rows all end above the cut leaves nothing but its
  // bottom edge for the next page: it ends there rather than repeat its header over
  // nothing.
  bool RowsAllAboveCut(const PageCut& cut) const;

  // Position mapping.
  template <typename F>
  void ForEachCell(F f) const;

  std::unique_ptr<IndentManager> cellIndents_;
  // Row tops from the table's Y (one more entry: the grid's bottom less the last spacing),
  // and the lowest span bottom of the rows up to each: what lets a draw skip to the rows
  // near the page.
  std::vector<int32_t> rowTop_;
  std::vector<int32_t> rowReach_;
  std::vector<int32_t> columnLeft_;  // column lefts from the table's X, one more entry
  // While a split table's body is continued on a new page: where the last page was cut.
  int32_t continuedFrom_ = INT32_MIN;
  // The row heights were sized in this layout pass for these widths and table height.
  int32_t sizedPass_ = -1;
  std::vector<int32_t> sizedWidths_;
  int32_t sizedTableHeight_ = -1;
};

}  // namespace folium
