#pragma once
// The block box around a table: the table's margins, border, background, alignment and
// width. Its width comes from the table's columns unless the table gives one; a table
// aligned left or right floats; it sits between the floats beside it. In paged output a
// table that would start near the page end moves to the next page as a whole.
#include <cstdint>
#include <memory>
#include <optional>

#include "layout/block.h"
#include "layout/html_table.h"

namespace folium {

struct PageCut;
class TagAttrs;

enum TableAlignCode : uint8_t { tbaNone = 0, tbaCenter = 2, tbaRight = 3 };

class TableBlock : public Block {
 public:
  // The block of `table` (which becomes its only child), to be appended to `parent`.
  TableBlock(SectionList& document, const TagAttrs& attrs, std::unique_ptr<HtmlTable> table, CellBasic* parent,
             Properties& props);
  ~TableBlock() override;

  std::unique_ptr<SectionBase> CloneInto(SectionList& document) const override;
  int32_t Draw(const PaintContext& paint, const Rect& clip, IndentManager& im, int32_t x, int32_t xRef,
               int32_t yRef) override;
  int32_t LayOut(Canvas& canvas, int32_t x, int32_t y, int32_t xRef, int32_t yRef, int32_t width,
                 int32_t availHeight, int32_t blockHeight, IndentManager& im, int32_t& maxWidth,
                 int32_t& position) override;
  void MeasureWidths(Canvas& canvas, int32_t& minWidth, int32_t& maxWidth) override;
  void RegisterPositions() override;
  void ResolveMargins(int32_t width, int32_t height, int& autoCount) override;
  int32_t DefaultBorderWidth() const override { return Table->Border; }
  void MeasureContentWidths(Canvas& canvas, int32_t& minWidth, int32_t& maxWidth) override;
  int32_t ResolveWidth(Canvas& canvas, int32_t width, int32_t height, int autoCount) override;
  bool IsTableBox() const override { return true; }

  // The border widths the table's paged drawing reckons with above and below its rows.
  int32_t TableBorderTop() const;
  int32_t TableBorderBottom() const;
  bool HasWidth() const { return TableWidthSpec > 0; }
  // The table's width for an available width, less `sides` (what surrounds the table's
  // content horizontally): a percentage of `available`, or pixels less paddings and
  // borders.
  int32_t GivenWidth(int32_t available, int32_t sides) const;

  HtmlTable* Table = nullptr;  // owned by the content list
  int32_t TableWidthSpec = 0;  // pixels, or per mille with TableWidthPercent
  bool TableWidthPercent = false;
  std::optional<ColorRef> BgColorAttr;
  int32_t HSpace = 0;
  int32_t VSpace = 0;
  bool HasSideStyles = false;
  bool InCaptionBlock = false;
  TableAlignCode TableAlign = tbaNone;
  int32_t XShift = 0;  // how far the table moved right to clear floats

 protected:
  bool HoldForNextPage(PageCut& cut, const Rect& clip) override;

 private:
  TableBlock(SectionList& document, const TableBlock& source);
  void ReadAttributes(const TagAttrs& attrs, Properties& props);
  void ApplyHtmlBorder(bool borderColorGiven);
  int32_t PaddingsAndBorders() const;
  std::optional<BorderStyleType> SideStyle(PropIndex style) const;

  // Which side colours no rule or attribute gave, left, top, right, bottom.
  std::array<bool, 4> colorUnset_{};
};

}  // namespace folium
