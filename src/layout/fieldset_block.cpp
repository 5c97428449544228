/*
 * Lays out and draws a block whose legend is a separate cell on the top border. LayOut places the
 * legend first, because ResolveMargins needs LegendHeight to shift the top margin and padding
 * before the block's content is placed. Drawing paints the legend, then the block with the
 * legend's box cut out of the clip, which leaves the gap in the border. Position queries ask the
 * legend before the content.
 */
#include "layout/fieldset_block.h"

#include <algorithm>

#include "layout/indent_manager.h"
#include "layout/paint_context.h"
#include "layout/section_list.h"
#include "platform/canvas.h"
#include "styles/box_values.h"

namespace folium {
namespace {

using P = PropIndex;

bool IsUnset(const PropValue& v) { return !v.IsAssigned() || v.IsIntValue(NotSetValue); }

// Margin values that stand for no length at all.
bool IsMarker(const PropValue& v) {
  return v.IsIntValue(NotSetValue) || v.IsIntValue(AutoValue) || v.IsIntValue(AutoParagraphValue);
}

}  // namespace

FieldsetBlock::FieldsetBlock(SectionList& document, CellBasic* parent, Properties& props)
    : Block(document, parent, props) {
  LegendCell = std::make_unique<BlockCell>(&document, "legend", this);
  LegendCell->Depth = ContentList->Depth;
  SetFrameDefaults();
}

FieldsetBlock::FieldsetBlock(SectionList& document, const FieldsetBlock& source) : Block(document, source) {
  LegendCell = std::make_unique<BlockCell>(&document, "legend", this);
  LegendCell->Depth = ContentList->Depth;
  LegendCell->CloneItemsFrom(*source.LegendCell);
}

std::unique_ptr<SectionBase> FieldsetBlock::CloneInto(SectionList& document) const {
  // The copying constructor is private, so std::make_unique could not call it.
  return std::unique_ptr<SectionBase>(new FieldsetBlock(document, *this));
}

void FieldsetBlock::SetFrameDefaults() {
  // The loops below fill in only values that are still unset, so a style's own border or padding
  // stays.
  BlockBorderStyle = bssSolid;
  for (P p : {P::BorderTopStyle, P::BorderRightStyle, P::BorderBottomStyle, P::BorderLeftStyle}) {
    if (IsUnset(BoxProps[p])) BoxProps.Set(p, static_cast<int32_t>(bssSolid));
  }
  for (P p : {P::BorderTopColor, P::BorderRightColor, P::BorderBottomColor, P::BorderLeftColor}) {
    if (IsUnset(BoxProps[p])) BoxProps.Set(p, kDefaultBorderColor);
  }
  for (P p : {P::BorderTopWidth, P::BorderRightWidth, P::BorderBottomWidth, P::BorderLeftWidth}) {
    if (IsUnset(BoxProps[p])) BoxProps.Set(p, 1);
  }
  for (P p : {P::PaddingTop, P::PaddingRight, P::PaddingBottom, P::PaddingLeft}) {
    if (IsUnset(BoxProps[p])) BoxProps.Set(p, kDefaultPadding);
  }
}

int32_t FieldsetBlock::LayOut(Canvas& canvas, int32_t x, int32_t y, int32_t xRef, int32_t yRef, int32_t width,
                              int32_t availHeight, int32_t blockHeight, IndentManager& im, int32_t& maxWidth,
                              int32_t& position) {
  // A fieldset that is not displayed keeps this zero, and its top margin is then not moved for a
  // legend.
  LegendHeight = 0;
  if (!IsDisplayNone()) {
    int autoCount = 0;
    // The base version is called by name because the override would use a legend height not known
    // yet; the side widths are needed now to find the legend's room.
    Block::ResolveMargins(width, availHeight, autoCount);
    const int32_t left = LeftWidth();
    const int32_t contentWidth = std::max(0, width - left - RightWidth());
    const int32_t height = MargArray[P::Height];
    // The first usable height wins: a style height of 0 with 300 available gives 300, and
    // blockHeight serves when neither is at least 1.
    const int32_t legendBlockHeight = height >= 1 ? height : availHeight >= 1 ? availHeight : blockHeight;
    // The legend lies between edges of its own, at the fieldset's top.
    const void* active = im.ActiveBlock;
    im.ActiveBlock = this;
    const IndentManager::EdgeId leftEdge = im.AddLeftEdge(x + left, y);
    const IndentManager::EdgeId rightEdge = im.AddRightEdge(x + left + contentWidth, y);
    int32_t legendWidest = 0;
    LegendHeight = LegendCell->LayOutContent(canvas, x + left, y, xRef, yRef, contentWidth, legendBlockHeight,
                                             legendBlockHeight, im, legendWidest, position);
    // The legend's edges go and the former active block comes back before Block::LayOut uses the
    // same indent manager for the content.
    im.RemoveEdge(rightEdge);
    im.RemoveEdge(leftEdge);
    im.ActiveBlock = active;
    // The order is rebuilt when the number of legend items changes; otherwise the pointers are
    // kept and just their extents are read again.
    if (legendOrder_.Size() != LegendCell->Items.size()) {
      std::vector<SectionBase*> order;
      for (const auto& s : LegendCell->Items) order.push_back(s.get());
      legendOrder_.Assign(std::move(order));
    } else {
      legendOrder_.UpdateExtents();
    }
  }
  return Block::LayOut(canvas, x, y, xRef, yRef, width, availHeight, blockHeight, im, maxWidth, position);
}

void FieldsetBlock::ResolveMargins(int32_t width, int32_t height, int& autoCount) {
  Block::ResolveMargins(width, height, autoCount);
  const PropValue& given = BoxProps[P::MarginTop];
  int32_t& top = MargArray[P::MarginTop];
  // Replaces the top margin that the base call resolved: a value that is no length becomes
  // kDefaultMarginTop.
  top = IsMarker(given) ? kDefaultMarginTop
                        : LengthOrInt(given, false, width, kDefaultMarginTop, ExPixels, EmPixels);
  int32_t& paddingTop = MargArray[P::PaddingTop];
  // Room the legend needs beyond margin, border and padding is split around the border, the odd
  // pixel going to the margin. A legend of 30 with 10 + 1 + 10 lacks 9, so the margin becomes 15
  // and the padding 14, which puts the border in row 15 of 30. A legend that fits changes nothing.
  const int32_t over = LegendHeight - (top + MargArray[P::BorderTopWidth] + paddingTop);
  if (over > 0) {
    top += over - over / 2;
    paddingTop += over / 2;
  }
}

void FieldsetBlock::MeasureContentWidths(Canvas& canvas, int32_t& minWidth, int32_t& maxWidth) {
  Block::MeasureContentWidths(canvas, minWidth, maxWidth);
  int32_t legendMin = 0;
  int32_t legendMax = 0;
  LegendCell->MeasureWidths(canvas, legendMin, legendMax);
  // The legend can widen the fieldset but not narrow it, so both limits take the larger value.
  minWidth = std::max(minWidth, legendMin);
  maxWidth = std::max(maxWidth, legendMax);
}

void FieldsetBlock::DrawBlockAt(const PaintContext& paint, const Rect& clip, IndentManager& im, int32_t x, int32_t y,
                                int32_t xRef, int32_t yRef) {
  Canvas& canvas = paint.Surface;
  const int32_t legendX = x + LeftWidth();
  // The legend must be drawn before its box is excluded below, or the exclusion would hide it too.
  legendOrder_.Draw(paint, clip, Document->Settings.ScrollY, im, legendX, xRef, yRef, SectionY);
  const int32_t top = SectionY - Document->Settings.ScrollY;
  // In screen coordinates, with 2 pixels spare on each side: a legend at x 30 and 80 wide clears
  // 28 to 112.
  const Rect legendBox{legendX - 2, top, legendX + LegendCell->WidestLine + 2, top + LegendHeight};
  const int level = canvas.SaveDC();
  if (LegendHeight > 0) canvas.ExcludeClipRect(legendBox);
  try {
    Block::DrawBlockAt(paint, clip, im, x, y, xRef, yRef);
  } catch (...) {
    // The exclusion must not outlast this call, so the saved state comes back on an exception as
    // well.
    canvas.RestoreDC(level);
    throw;
  }
  canvas.RestoreDC(level);
}

// --- queries: the legend comes first -----------------------------------------------------

int32_t FieldsetBlock::SourceToDocPos(int32_t sourcePos, bool backwards) const {
  if (IsDisplayNone()) return -1;
  // A negative answer means not found, while 0 is a valid position, hence the test for >= 0.
  const int32_t found = LegendCell->SourceToDocPos(sourcePos, backwards);
  return found >= 0 ? found : Block::SourceToDocPos(sourcePos, backwards);
}

int32_t FieldsetBlock::DocToSourcePos(int32_t docPos) const {
  if (IsDisplayNone()) return -1;
  const int32_t found = LegendCell->DocToSourcePos(docPos);
  return found >= 0 ? found : Block::DocToSourcePos(docPos);
}

void FieldsetBlock::RegisterPositions() {
  if (IsDisplayNone()) return;
  LegendCell->RegisterPositions();
  Block::RegisterPositions();
}

}  // namespace folium
