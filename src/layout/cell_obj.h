#pragma once
// One cell of a table: its spans, given sizes, paddings, borders and background, and its
// content, an ordinary content list laid out at the width its columns give. The table
// sets the box (the spanned columns' widths and rows' heights) at layout and draws the
// cell inside it.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "layout/background_image.h"
#include "layout/border_painter.h"
#include "layout/cell.h"
#include "layout/url_target.h"
#include "styles/properties.h"
#include "styles/style_markers.h"

namespace folium {

struct PaintContext;
class Canvas;
class HtmlTable;
class IndentManager;
class SectionList;
class TagAttrs;

// Cell border colours nobody gave.
inline constexpr ColorRef kCellBorderGrey = Rgb(192, 192, 192);

class CellObj {
 public:
  // A cell of `table` for the element with `props`; `valign` is the alignment of its row
  // (or COL) that applies unless the cell's own properties say otherwise.
  CellObj(SectionList& document, Properties& props, const TagAttrs& attrs, AlignmentCode valign, HtmlTable& table);
  ~CellObj();
  CellObj(const CellObj&) = delete;
  CellObj& operator=(const CellObj&) = delete;

  // The cell as it was built, for `table` of another document (the paging copy).
  std::unique_ptr<CellObj> CloneFor(SectionList& document, HtmlTable& table) const;

  bool HasContent() const { return CellContent->Count() > 0; }
  bool HasPixelWidth() const { return WidthSpec > 0 && !WidthSpecPerMille; }
  // A border style of any kind: the element's border-style or a side's.
  bool HasBorderStyle() const;
  // Paddings not given take the table's; with an HTML table border, a cell without border
  // styles keeps a pixel on each side for the table's lines.
  void ApplyTableDefaults(int32_t cellPadding, int32_t tableBorder);

  // The content's minimum and maximum widths, measured once per layout pass.
  void ContentWidths(Canvas& canvas, int32_t& minWidth, int32_t& maxWidth);
  // Lays the content out at `y` (its top) for a width and available height; answers and
  // keeps its height.
  int32_t LayOutContent(Canvas& canvas, int32_t y, int32_t width, int32_t availHeight, int32_t& position);
  // Whether the content is laid out as it would be in a box at `boxTop` (document Y of the
  // box's top, spacing excluded) `boxWidth` wide (less the spacing) with `availHeight`:
  // at the same place and width, and for the same height or for text that does not
  // depend on it.
  bool LaidOutFor(int32_t boxTop, int32_t boxWidth, int32_t availHeight) const;
  // Sizes the background picture: a broken one is dropped, others are rebuilt at the next
  // draw.
  void PrepareBackground();

  // Draws the cell whose box starts at (x, y) (document Y), `spacing` being the table's
  // cell spacing.
  void Draw(const PaintContext& paint, const Rect& clip, int32_t x, int32_t y, int32_t spacing);

  // --- fields ------------------------------------------------------------------------

  int32_t ColSpan = 1;
  int32_t RowSpan = 1;
  int32_t BoxWidth = 0;   // spanned columns' widths (set at layout)
  int32_t BoxHeight = 0;  // spanned rows' heights
  int32_t ContentHeight = 0;
  int32_t ContentWidest = 0;  // the widest the content came out at layout
  int32_t HeightSpec = 0;     // pixels
  int32_t HeightSpecPct = 0;  // percent of the table's height
  int32_t VAlignShift = 0;
  AlignmentCode VAlign = acMiddle;
  int32_t WidthSpec = 0;  // pixels, or per mille with WidthSpecPerMille
  bool WidthSpecPerMille = false;
  int32_t EmPixels = 0;
  int32_t ExPixels = 0;
  BackgroundPositionRec BgPosition;
  // -1 until given by the cell or the table.
  int32_t PaddingTopPx = -1;
  int32_t PaddingRightPx = -1;
  int32_t PaddingBottomPx = -1;
  int32_t PaddingLeftPx = -1;
  int32_t BorderTopPx = 0;
  int32_t BorderRightPx = 0;
  int32_t BorderBottomPx = 0;
  int32_t BorderLeftPx = 0;
  int32_t HorzExtra = 0;  // paddings and borders left and right
  int32_t VertExtra = 0;  // above and below
  BorderStyleType BlockBorderStyle = bssNone;
  BorderSides Sides;  // per-side colours and styles, background
  bool HasSideStyles = false;
  bool ShowEmpty = false;  // empty-cells: show
  std::unique_ptr<CellObjCell> CellContent;
  std::unique_ptr<UrlTarget> Link;  // HREF: the whole cell is a link
  ColorRef BgColor = NoColor;
  std::string BgImageUrl;
  std::unique_ptr<BackgroundImage> BgImage;
  bool BgNeedsBuild = false;
  bool PageBreakBefore = false;
  bool PageBreakAfter = false;
  bool AvoidBreakInside = false;

  // Where the table put it: its first column, and its box from the table's X and Y.
  int32_t Column = 0;
  int32_t BoxX = 0;
  int32_t BoxY = 0;

 private:
  CellObj(SectionList& document, HtmlTable& table);
  void ReadSpansAndSizes(const Properties& props, const TagAttrs& attrs);
  void ReadBox(Properties& props);
  void ComputeExtras();
  void PaintBackground(Canvas& canvas, const Rect& padding, const Rect& clip);
  void DrawContent(const PaintContext& paint, const Rect& clip, const Rect& box, int32_t x, int32_t y, int32_t spacing);
  // The content stays inside the box it was laid out for.
  bool ContentFits(int32_t spacing) const;

  int32_t laidAvailHeight_ = -1;
  int32_t measuredPass_ = -1;
  int32_t measuredMin_ = 0;
  int32_t measuredMax_ = 0;
};

}  // namespace folium
