/*
 * Lays out and paints the block that holds the page's content across the full width of the indent
 * manager. Construction hands its background to the document. LayOut resolves margins, lays out
 * the content between two temporary edges, derives the heights from where that content ended and
 * finally orders the children. DrawBlockAt paints from that order, so layout has to come first.
 */
#include "layout/body_block.h"

#include <algorithm>

#include "layout/indent_manager.h"
#include "layout/section_list.h"

namespace folium {
namespace {
using P = PropIndex;
}  // namespace

BodyBlock::BodyBlock(SectionList& document, CellBasic* parent, Properties& props) : Block(document, parent, props) {
  Position = folium::Position::Static;
  // Without a private manager the content uses the one passed to LayOut, so that one's lowest
  // float bottom covers the body's floats.
  ContentList->PrivateIMgr.reset();
  ZIndex = IsFloating() ? 1 : 0;
  // The body's picture and colour are the page's: the viewer paints them behind everything.
  document.BackgroundUrl = BgImageUrl;
  document.BackgroundPos = BgPosition;
  // Cleared so that the block does not paint the picture a second time.
  BgImageUrl.clear();
  if (const ColorRef color = props.GetBackgroundColor(); color != NoColor) document.BackgroundColor = color;
}

std::unique_ptr<SectionBase> BodyBlock::CloneInto(SectionList& document) const {
  return std::unique_ptr<SectionBase>(new BodyBlock(document, *this));
}

// The references and the width are ignored; the width comes from im. With im.Width 500 and 10 on
// each side, the content gets 480.
int32_t BodyBlock::LayOut(Canvas& canvas, int32_t x, int32_t y, int32_t, int32_t, int32_t, int32_t availHeight,
                          int32_t blockHeight, IndentManager& im, int32_t& maxWidth, int32_t& position) {
  if (IsDisplayNone()) return LayOutAsNothing(y, position, maxWidth);
  FirstPos = position;
  SectionY = y;
  int autoCount = 0;
  ResolveMargins(im.Width, availHeight, autoCount);
  // Auto margins become 0 before the side widths are summed, or the marker value would enter the
  // sums.
  for (P side : {P::MarginLeft, P::MarginRight}) {
    if (MargArray[side] == AutoValue) MargArray[side] = 0;
  }
  const int32_t lw = LeftWidth();
  const int32_t rw = RightWidth();
  const int32_t marginTop = MargArray[P::MarginTop];
  const int32_t marginBottom = MargArray[P::MarginBottom];
  const int32_t belowContent = MargArray[P::PaddingBottom] + MargArray[P::BorderBottomWidth];
  ContentWidth = im.Width - lw - rw;
  ContentX = lw;
  ClearShift = 0;
  PaintTop = y + marginTop;
  const int32_t innerTop = y + marginTop + MargArray[P::PaddingTop] + MargArray[P::BorderTopWidth];
  AnchorYValue = innerTop;
  InnerLeft = x + lw;

  const void* savedActive = im.ActiveBlock;
  im.ActiveBlock = this;
  const IndentManager::EdgeId left = im.AddLeftEdge(InnerLeft, innerTop);
  const IndentManager::EdgeId right = im.AddRightEdge(InnerLeft + ContentWidth, innerTop);
  int32_t widest = 0;
  ContentList->LayOutContent(canvas, InnerLeft, innerTop, 0, 0, ContentWidth, availHeight - marginTop - marginBottom,
                             blockHeight, im, widest, position);
  // The edges hold for this content only; left in place, they would narrow whatever is laid out
  // next.
  im.RemoveEdge(right);
  im.RemoveEdge(left);
  im.ActiveBlock = savedActive;

  // With no content the bottom is still no higher than the inner top.
  ContentBottom = std::max(innerTop, ContentList->ContentBottom);
  const int32_t base = ContentBottom + belowContent;
  InnerBottom = base + marginBottom;
  PaintBottom = std::max(base, ContentList->PaintBottom + belowContent);
  // Measured from PaintBottom, so content painted past the flow's end adds height. Floats reaching
  // lower count only in PaintHeight.
  FlowHeight = PaintBottom + marginBottom - y;
  PaintHeight = std::max(FlowHeight, im.LowestFloatBottom() - y);
  PosCount = position - FirstPos;
  maxWidth = std::max(im.Width, std::max(widest, ContentWidth) + NonAutoMargins());
  OrderChildren();
  return FlowHeight;
}

// Relies on LayOut having turned auto margins into 0.
int32_t BodyBlock::NonAutoMargins() const { return MargArray[P::MarginLeft] + MargArray[P::MarginRight]; }

// Children start from zero offsets, with the scroll position passed along.
void BodyBlock::DrawBlockAt(const PaintContext& paint, const Rect& clip, IndentManager& im, int32_t, int32_t, int32_t,
                            int32_t) {
  const void* savedActive = im.ActiveBlock;
  im.ActiveBlock = this;
  ZOrderList.Draw(paint, clip, Document->Settings.ScrollY, im, im.ContentLeftX + LeftWidth(), im.ContentLeftX, 0,
                  0);
  im.ActiveBlock = savedActive;
}

}  // namespace folium
