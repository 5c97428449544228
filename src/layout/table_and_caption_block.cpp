/*
 * Lays out a table and its caption as one block that has no padding, border or background of its
 * own. Assemble hands both children to the content list and marks the table block as sitting in a
 * pair, which makes that block give up its margins. ResolveWidth then works out the width for both
 * and leaves the table's part in the table's BlockWidth, where TableBlock::ResolveWidth picks it
 * up. It must therefore run before the table block resolves its own width.
 */
#include "layout/table_and_caption_block.h"

#include <algorithm>

#include "layout/scaled_math.h"
#include "layout/section_list.h"

namespace folium {
namespace {

using P = PropIndex;

int32_t NonAuto(int32_t v) { return v == AutoValue ? 0 : v; }

}  // namespace

// The table's alignment is copied here because ResolveWidth later overwrites the table block's own
// value with centre.
TableAndCaptionBlock::TableAndCaptionBlock(SectionList& document, TableBlock& tableBlock, CellBasic* parent,
                                           Properties& props)
    : Block(document, parent, props, false), TableBlk(&tableBlock), TableAlign(tableBlock.TableAlign) {
  TagAndClass = "TableAndCaption.";
  // The pair has no box of its own; the table block keeps the background picture.
  BgImageUrl.clear();
  BgImage.reset();
  BlockBorderStyle = bssNone;
  // The pair floats in the table's stead; ResolveWidth clears the float on the table itself, so
  // that it is not applied twice.
  if (tableBlock.IsFloating()) {
    Floating = tableBlock.Floating;
    if (ZIndex == 0) ZIndex = 1;
  }
  // The id names the table block, not the pair.
  Id = props.IdKey;
  if (!Id.empty()) document.IDNames.Add(Id, &tableBlock);
}

// The child pointers cannot be copied, since they would point into the source. They are looked up
// in the new content list by position: with the caption on top the table is at 1 and the caption
// at 0. If the list does not hold exactly two entries both stay null, which the measuring methods
// check for.
TableAndCaptionBlock::TableAndCaptionBlock(SectionList& document, const TableAndCaptionBlock& source)
    : Block(document, source), CaptionOnTop(source.CaptionOnTop), TableAlign(source.TableAlign), Id(source.Id) {
  const size_t tableAt = CaptionOnTop ? 1 : 0;
  if (ContentList->Count() == 2) {
    TableBlk = dynamic_cast<TableBlock*>((*ContentList)[tableAt]);
    Caption = dynamic_cast<Block*>((*ContentList)[1 - tableAt]);
  }
}

TableAndCaptionBlock::~TableAndCaptionBlock() = default;

std::unique_ptr<SectionBase> TableAndCaptionBlock::CloneInto(SectionList& document) const {
  return std::unique_ptr<SectionBase>(new TableAndCaptionBlock(document, *this));
}

void TableAndCaptionBlock::Assemble(std::unique_ptr<Block> caption, std::unique_ptr<TableBlock> table,
                                    bool captionOnTop) {
  CaptionOnTop = captionOnTop;
  // The plain pointers are taken before the moves below, which leave the unique_ptrs empty.
  Caption = caption.get();
  TableBlk = table.get();
  TableBlk->InCaptionBlock = true;
  // The pair stands where the table would: it takes the table's vertical margins.
  MargArray[P::MarginTop] = TableBlk->MargArray[P::MarginTop];
  MargArray[P::MarginBottom] = TableBlk->MargArray[P::MarginBottom];
  TopAuto = TableBlk->TopAuto;
  DefaultBottom = TableBlk->DefaultBottom;
  if (captionOnTop) {
    ContentList->Add(std::move(caption));
    ContentList->Add(std::move(table));
  } else {
    ContentList->Add(std::move(table));
    ContentList->Add(std::move(caption));
  }
}

// The pair is built from the table's properties, so the base resolves the table's paddings and
// borders for it too. They are cleared afterwards, or they would count once for the pair and once
// for the table.
void TableAndCaptionBlock::ResolveMargins(int32_t width, int32_t height, int& autoCount) {
  Block::ResolveMargins(width, height, autoCount);
  for (P p : {P::PaddingTop, P::PaddingRight, P::PaddingBottom, P::PaddingLeft, P::BorderTopWidth,
              P::BorderRightWidth, P::BorderBottomWidth, P::BorderLeftWidth}) {
    MargArray[p] = 0;
  }
  MargArray[P::BackgroundColor] = static_cast<int32_t>(NoColor);
}

// The caption's widest measure is left out on purpose of the maximum, so a long caption wraps
// instead of widening the pair. A table of 100 to 300 with a caption of 120 to 500 gives 120 to
// 300.
void TableAndCaptionBlock::MeasureWidths(Canvas& canvas, int32_t& minWidth, int32_t& maxWidth) {
  minWidth = maxWidth = 0;
  if (IsDisplayNone() || !TableBlk) return;
  int32_t tableMin = 0;
  int32_t tableMax = 0;
  TableBlk->MeasureWidths(canvas, tableMin, tableMax);
  int32_t captionMin = 0;
  int32_t captionMax = 0;
  if (Caption) Caption->MeasureWidths(canvas, captionMin, captionMax);
  minWidth = std::max(tableMin, captionMin);
  maxWidth = std::max(tableMax, captionMin);
}

int32_t TableAndCaptionBlock::SourceToDocPos(int32_t sourcePos, bool backwards) const {
  if (IsDisplayNone()) return -1;
  // Backwards the table comes first, forwards the caption.
  const Block* first = backwards ? static_cast<const Block*>(TableBlk) : Caption;
  const Block* second = backwards ? Caption : static_cast<const Block*>(TableBlk);
  for (const Block* b : {first, second}) {
    if (!b) continue;
    if (const int32_t pos = b->SourceToDocPos(sourcePos, backwards); pos >= 0) return pos;
  }
  return -1;
}

// Returns the width of the pair and stores the table's content width in BlockWidth. Auto margins
// become 0 first, so they can take part in the sums and in the alignment test at the end.
int32_t TableAndCaptionBlock::ResolveWidth(Canvas& canvas, int32_t available, int32_t height, int) {
  int32_t& left = MargArray[P::MarginLeft];
  int32_t& right = MargArray[P::MarginRight];
  left = NonAuto(left);
  right = NonAuto(right);
  if (!TableBlk) return std::max(0, available - left - right);
  TableBlock& tb = *TableBlk;
  HtmlTable& table = *tb.Table;
  tb.Floating = acNone;
  table.Floating = false;
  int32_t captionMin = 0;
  int32_t captionMax = 0;
  if (Caption) Caption->MeasureWidths(canvas, captionMin, captionMax);

  int autoCount = 0;
  // The table's margins must be resolved before its paddings and borders are read.
  tb.ResolveMargins(available, height, autoCount);
  const int32_t sides = tb.MargArray[P::PaddingLeft] + tb.MargArray[P::PaddingRight] +
                        tb.MargArray[P::BorderLeftWidth] + tb.MargArray[P::BorderRightWidth];
  int32_t tMin = 0;
  int32_t tMax = 0;
  int32_t inner;
  if (!tb.HasWidth()) {
    table.BlockWidth = 0;
    table.MeasureWidths(canvas, tMin, tMax);
    // Shrinks to fit: with 500 available and sides of 20, a table of 200 to 600 gets 480, one of
    // 100 to 300 gets 300, and one that needs at least 550 gets 550 and sticks out.
    inner = available - sides < tMax ? std::max(tMin, available - sides) : tMax;
  } else if (tb.TableWidthPercent) {
    // The width is in per mille here: 500 of 800 available is 400, limited to what the margins
    // leave, then less the sides.
    inner = std::min(MulDiv(available, tb.TableWidthSpec, 1000), available - left - right) - sides;
  } else {
    inner = tb.TableWidthSpec - sides;
  }
  table.BlockWidth = std::max(0, inner);
  table.MeasureWidths(canvas, tMin, tMax);
  // The columns' minimum wins over a smaller given width.
  table.BlockWidth = std::max(table.BlockWidth, tMin);
  const int32_t width = std::max(table.BlockWidth + sides, captionMin);
  // Alignment works by setting the left margin, and only if no margin is given and room is left:
  // 500 wide in 800 puts a centred pair at 150.
  if (left == 0 && right == 0 && width < available) {
    if (TableAlign == tbaCenter) {
      left = (available - width) / 2;
    } else if (TableAlign == tbaRight) {
      left = available - width;
    }
  }
  // From here on the pair carries the alignment; the table is centred within it, which shows when
  // the caption is the wider one.
  tb.TableAlign = tbaCenter;
  return width;
}

}  // namespace folium
