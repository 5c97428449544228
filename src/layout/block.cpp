/*
 * Lays out and draws one block box with its margins, borders, background and content cell.
 * Creation reads the style and merges the top margin with what stands before; LayOut turns the
 * style into pixels, settles the width, places floats and absolute boxes, lays out the content and
 * records the extents. Draw works from those recorded members, so a block must be laid out before
 * it is drawn. MargArray is shared by all these steps and holds the margins, borders, paddings and
 * sizes in pixels.
 */
#include "layout/block.h"

#include <algorithm>
#include <optional>

#include "layout/border_painter.h"
#include "layout/box_background.h"
#include "layout/indent_manager.h"
#include "layout/page_cut.h"
#include "layout/paint_context.h"
#include "layout/saved_canvas_state.h"
#include "layout/section_list.h"
#include "platform/canvas.h"
#include "styles/my_font.h"

namespace folium {
namespace {

using P = PropIndex;

// An auto margin counts as 0 wherever a number is needed before it is resolved.
int32_t NonAuto(int32_t v) { return v == AutoValue ? 0 : v; }

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// Two positive margins give the larger, two negative ones the more negative, and mixed signs add
// up: 20 and 12 give 20, -5 and -8 give -8, 20 and -5 give 15.
int32_t CombineMargins(int32_t a, int32_t b) {
  if (a >= 0 && b >= 0) return std::max(a, b);
  if (a < 0 && b < 0) return std::min(a, b);
  return a + b;
}

// Any other text, an unset value included, counts as left.
BlockAlignCode AlignOf(const PropValue& v) {
  const std::string_view text = v.TextView();
  if (text == "center") return baCenter;
  if (text == "right") return baRight;
  return baLeft;
}

Rect Inset(const Rect& r, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  return {r.left + left, r.top + top, r.right - right, r.bottom - bottom};
}

}  // namespace

// --- creation ------------------------------------------------------------------------------

Block::Block(SectionList& document, CellBasic* parent, Properties& props) : Block(document, parent, props, true) {}

// The order matters: ReadProperties sets Position, which IsAbsolute needs, and TagAndClass must be
// set before CollapseMargins and HeadingLevel read it.
Block::Block(SectionList& document, CellBasic* parent, Properties& props, bool collapseMargins)
    : BlockBase(&document, props.GetDisplay()) {
  ParentList = parent ? &parent->Target() : nullptr;
  Depth = ParentList ? ParentList->Depth + 1 : 1;
  ContentList = std::make_unique<BlockCell>(&document, props.TagName, this);
  ContentList->Depth = Depth;
  ReadProperties(props);
  // An absolute box keeps its own float bookkeeping, so floats outside do not narrow its content.
  if (IsAbsolute()) ContentList->PrivateIMgr = std::make_unique<IndentManager>();
  TagAndClass = props.TagName + "." + props.ClassKey;
  ResolveVerticalMargins();
  // A flattened block stops here: it merges no margins and is entered neither as an id nor as a
  // heading.
  if (IsFlattened()) return;
  if (collapseMargins && ParentList) CollapseMargins(*ParentList);
  if (!props.IdKey.empty()) document.IDNames.Add(props.IdKey, this);
  if (HeadingLevel() > 0) document.Headings.push_back(this);
}

// Copies the style together with MargArray, whose margins were already collapsed when the source
// was created, so the copy does not collapse them again.
Block::Block(SectionList& document, const Block& source)
    : BlockBase(&document, source),
      MargArray(source.MargArray),
      EmPixels(source.EmPixels),
      ExPixels(source.ExPixels),
      TextColor(source.TextColor),
      BlockBorderStyle(source.BlockBorderStyle),
      Floating(source.Floating),
      ClearCode(source.ClearCode),
      BgPosition(source.BgPosition),
      Position(source.Position),
      Visibility(source.Visibility),
      TopAuto(source.TopAuto),
      DefaultBottom(source.DefaultBottom),
      PageBreakBefore(source.PageBreakBefore),
      PageBreakAfter(source.PageBreakAfter),
      AvoidBreakInside(source.AvoidBreakInside),
      ClipOverflow(source.ClipOverflow),
      BlockAlign(source.BlockAlign),
      BoxProps(source.BoxProps),
      TagAndClass(source.TagAndClass),
      Title(source.Title),
      Depth(source.Depth),
      overflowHidden_(source.overflowHidden_) {
  // Before the content, so that the copy's headings keep document order.
  if (HeadingLevel() > 0) document.Headings.push_back(this);
  ContentList = std::make_unique<BlockCell>(&document, source.ContentList->OwnerTag, this);
  ContentList->CloneItemsFrom(*source.ContentList);
  if (IsAbsolute()) ContentList->PrivateIMgr = std::make_unique<IndentManager>();
  // Otherwise BgImageUrl stays empty, and PrepareBackground does nothing for the copy.
  if (document.Settings.BackgroundsInPrint) {
    BgImageUrl = source.BgImageUrl;
    if (source.BgImage) BgImage = source.BgImage->CloneFor(document);
  }
}

Block::~Block() = default;

// Reads the level from the tag in front of the dot: "h2.intro" gives 2, while "hr." fails the
// digit test and "html." has no dot in third place, so both give 0.
int Block::HeadingLevel() const {
  if (TagAndClass.size() < 3 || TagAndClass[0] != 'h' || TagAndClass[2] != '.') return 0;
  const char digit = TagAndClass[1];
  return digit >= '1' && digit <= '6' ? digit - '0' : 0;
}

std::unique_ptr<SectionBase> Block::CloneInto(SectionList& document) const {
  return std::unique_ptr<SectionBase>(new Block(document, *this));
}

void Block::ReadProperties(Properties& props) {
  // The em and ex sizes are needed below to turn margins into pixels; 0 means that the font has
  // not been built yet.
  if (props.EmPixels == 0) props.BuildFont();
  EmPixels = props.EmPixels;
  ExPixels = props.ExPixels;
  BoxProps = Document->BoxValueSets.Share(props.GetBoxValues());
  ClearCode = props.GetClear().value_or(ClearSide::None);
  const std::optional<AlignmentCode> side = props.GetFloat();
  Floating = side && (*side == acLeft || *side == acRight) ? *side : acNone;
  BlockBorderStyle = props.GetBorderStyle().value_or(bssNone);
  TextColor = props.GetTextColor();
  Title = props.ElementTitle;
  BgImageUrl = props.BackgroundImageUrl();
  BgPosition = props.GetBackgroundPos();
  Position = props.GetPosition();
  // Absolute positioning wins over float, so the two are never both true for a block.
  if (IsAbsolute()) Floating = acNone;
  Visibility = props.GetVisibility();
  const PageBreaks breaks = props.GetPageBreaks();
  PageBreakBefore = breaks.Before;
  PageBreakAfter = breaks.After;
  AvoidBreakInside = breaks.InsideAvoid;
  // The clamp keeps the product within 32 bits: at most 1,000,000,000. A z-index of 1 becomes 10
  // and stays above a float's 1.
  if (Position != folium::Position::Static) {
    // Stacking keys leave room between the z-index steps for floats (1).
    ZIndex = std::clamp(props.GetZIndex(), -100000000, 100000000) * 10;
    // Without a z-index of its own, an absolute box still draws after the flow.
    if (ZIndex == 0 && IsAbsolute()) ZIndex = 1;
  }
  if (IsFloating() && ZIndex == 0) ZIndex = 1;
  overflowHidden_ = props.IsOverflowHidden();
  ClipOverflow = overflowHidden_;
  BlockAlign = AlignOf(props[P::TextAlign]);
}

void Block::ResolveVerticalMargins() {
  // Done at creation, as CollapseMargins needs the vertical margins in pixels before any layout
  // has run.
  const VerticalMargins vm = VerticalMarginsToPixels(BoxProps, 400, ExPixels, EmPixels);
  MargArray[P::MarginTop] = vm.top;
  MargArray[P::MarginBottom] = vm.bottom;
  TopAuto = vm.topAuto;
  DefaultBottom = vm.bottomAuto;
  if (IsAbsolute() && TopAuto) MargArray[P::MarginTop] = 0;
}

// Keeps the merged margin in this block's top and sets the earlier block's bottom to 0, so the gap
// counts once: a bottom of 16 followed by a top of 10 leaves 0 and 16. Absolute and floating
// blocks take no part as the later block.
void Block::CollapseMargins(CellBasic& parent) {
  if (IsAbsolute() || IsFloating()) return;
  int32_t& top = MargArray[P::MarginTop];
  SectionBase* prev = nullptr;
  // Looks backwards for the nearest section that is not absolute. This block is skipped in case it
  // is already in the list.
  for (auto it = parent.Items.rbegin(); it != parent.Items.rend(); ++it) {
    SectionBase* s = it->get();
    const auto* block = dynamic_cast<const Block*>(s);
    if (s == this || (block && block->IsAbsolute())) continue;
    prev = s;
    break;
  }
  if (!prev) {
    // A default top margin vanishes at the start of any container; a margin given in the style is
    // kept, except for the overlap below.
    if (TopAuto) {
      top = 0;
    } else if (parent.OwnerTag == "default" || parent.OwnerTag == "body") {
      // The first block's margin and the body's overlap.
      const auto* cell = dynamic_cast<const BlockCell*>(&parent);
      const int32_t containerTop = cell && cell->OwnerBlock ? cell->OwnerBlock->MargArray[P::MarginTop] : 0;
      // With a container margin of 8, a block margin of 20 leaves 12, and one of 5 leaves 0.
      top = std::max(0, top - containerTop);
    }
    return;
  }
  if (auto* before = dynamic_cast<Block*>(prev)) {
    // After a floating table only the default top margin is dropped; the table keeps its bottom
    // margin.
    if (before->IsTableBox() && before->IsFloating() && TopAuto) {
      top = 0;
      return;
    }
    int32_t& bottom = before->MargArray[P::MarginBottom];
    top = CombineMargins(bottom, top);
    bottom = 0;
    return;
  }
  // Reached only when something other than a block stands before, such as the item's text: a
  // nested list then follows without its default gap.
  if (parent.OwnerTag == "li" && TopAuto && (StartsWith(TagAndClass, "ul.") || StartsWith(TagAndClass, "ol."))) {
    top = 0;
  }
}

// Follows the chain of last blocks downwards and clears each bottom margin that came from a
// default; a margin given in the style stays, but the walk continues past it. The result is true
// only if the outermost last block lost its margin, because `first` holds in the first round
// alone.
bool DropDefaultBottomMargin(CellBasic& list) {
  CellBasic* current = &list.Target();
  bool dropped = false;
  for (bool first = true; current; first = false) {
    Block* last = nullptr;
    for (auto it = current->Items.rbegin(); it != current->Items.rend(); ++it) {
      auto* block = dynamic_cast<Block*>(it->get());
      if (block && block->IsAbsolute()) continue;
      // A last section that is not a block leaves this null, which ends the walk: the margins
      // before it are not at the end.
      last = block;
      break;
    }
    if (!last) break;
    if (last->DefaultBottom) {
      last->MargArray[PropIndex::MarginBottom] = 0;
      dropped |= first;
    }
    current = last->DropsDefaultMarginInside() ? last->ContentList.get() : nullptr;
  }
  return dropped;
}

// --- widths ------------------------------------------------------------------------------

void Block::ResolveMargins(int32_t width, int32_t height, int& autoCount) {
  // Fills MargArray afresh from the values in BoxProps. autoCount tells ResolveWidth how many of
  // the width and the side margins are still open.
  BoxValuesToPixels(BoxProps, width, height, MargArray, autoCount, DefaultBorderWidth(), ExPixels, EmPixels);
  // A side colour nobody gave is the text colour.
  for (P side : {P::BorderTopColor, P::BorderRightColor, P::BorderBottomColor, P::BorderLeftColor}) {
    // No number, or either of the two "not given" markers, means that the style set no colour for
    // this side.
    const PropValue& v = BoxProps[side];
    if (!v.IsInt() || v.Int() == NotSetValue || v.Int() == static_cast<int32_t>(NoColor)) {
      MargArray[side] = static_cast<int32_t>(TextColor);
    }
  }
}

// The distance from the margin edge to the content: margin 10, padding 5 and border 2 give 17.
// MargArray must have been resolved first.
int32_t Block::LeftWidth() const {
  return NonAuto(MargArray[P::MarginLeft]) + MargArray[P::PaddingLeft] + MargArray[P::BorderLeftWidth];
}

int32_t Block::RightWidth() const {
  return NonAuto(MargArray[P::MarginRight]) + MargArray[P::PaddingRight] + MargArray[P::BorderRightWidth];
}

void Block::MeasureContentWidths(Canvas& canvas, int32_t& minWidth, int32_t& maxWidth) {
  // Every block measures its content when it lays out and again when its parent measures
  // it; one measurement per layout pass keeps nested blocks linear.
  const int32_t pass = Document ? Document->LayoutPass : 0;
  // The cached widths hold for one value of LayoutPass; content changed within a pass is not
  // measured again.
  if (measuredPass_ != pass) {
    ContentList->MeasureWidths(canvas, measuredMin_, measuredMax_);
    measuredPass_ = pass;
  }
  minWidth = measuredMin_;
  maxWidth = measuredMax_;
}

// Reports the narrowest and widest sizes the block can use, margins included. Blocks that take no
// room in the parent's width report 0.
void Block::MeasureWidths(Canvas& canvas, int32_t& minWidth, int32_t& maxWidth) {
  minWidth = maxWidth = 0;
  if (IsDisplayNone() || IsAbsolute() || IsFlattened()) return;
  // Measuring resolves MargArray against other sizes than layout does, so the values are put back
  // at the end.
  const MarginArray laidOut = MargArray;
  int autoCount = 0;
  ResolveMargins(0, 400, autoCount);
  const int32_t width = MargArray[P::Width];
  const int32_t given = width == AutoValue ? 0 : width;
  int32_t minC = 0;
  int32_t maxC = 0;
  // With overflow hidden, wide content is cut off and cannot widen the box, so it need not be
  // measured.
  if (overflowHidden_ && width != AutoValue && width > 20) {
    minC = maxC = width;
  } else {
    MeasureContentWidths(canvas, minC, maxC);
  }
  const int32_t sides = LeftWidth() + RightWidth();
  // With sides of 20 and a minimum content width of 80, a given width of 100 makes both results
  // 120. With no width given and a maximum content width of 300, they are 100 and 320.
  minWidth = sides + std::max(minC, given);
  maxWidth = given < 1 ? sides + std::max(maxC, given) : minWidth;
  MargArray = laidOut;
}

// A block in the flow takes the width it is given, even when a word, a preformatted line
// or a table inside is wider: that content runs over the edge, as in a browser, while the
// block's other text still wraps within the width (widening the block would push text that
// fits past the page edge).
int32_t Block::ComputedWidth(int32_t available, int32_t maxC) const {
  const int32_t lrm = LeftWidth() + RightWidth();
  int32_t width;
  if (IsAbsolute()) {
    // An available width of 500 with sides of 20 and a left offset of 100 leaves 380.
    width = available - lrm - OffsetLeft;
  } else if (IsFloating()) {
    // A float shrinks to its content: a maximum of 120 in 480 free pixels gives 120.
    width = std::min(maxC, available - lrm);
  } else {
    width = available - lrm;
  }
  return std::max(0, width);
}

// Replaces what is still auto among the width and the side margins, writing the results into
// MargArray through the references. autoCount picks the case: nothing open, one value, two, or all
// three.
int32_t Block::ResolveWidth(Canvas& canvas, int32_t available, int32_t, int autoCount) {
  int32_t minC = 0;
  int32_t maxC = 0;
  MeasureContentWidths(canvas, minC, maxC);
  int32_t& width = MargArray[P::Width];
  int32_t& left = MargArray[P::MarginLeft];
  int32_t& right = MargArray[P::MarginRight];
  // Only a fixed width of some size hides what overflows; otherwise the content widens it.
  ClipOverflow = overflowHidden_ && width != AutoValue && width > 20;
  const bool fixed = ClipOverflow;
  const int32_t lr = MargArray[P::PaddingLeft] + MargArray[P::PaddingRight] + MargArray[P::BorderLeftWidth] +
                     MargArray[P::BorderRightWidth];
  switch (autoCount) {
    case 0:
      if (!fixed) width = std::max(minC, width);
      // Centre and right alignment move the block itself only when it is static, not floating and
      // has no side margins. With 500 available, a width of 200 and 20 of padding and border, 280
      // is free: 140 on each side for centre, all 280 on the left for right.
      if ((BlockAlign == baCenter || BlockAlign == baRight) && Position == folium::Position::Static &&
          !IsFloating() && left == 0 && right == 0) {
        const int32_t free = std::max(0, available - width - lr);
        if (BlockAlign == baCenter) {
          left = right = free / 2;
        } else {
          left = free;
        }
      }
      break;
    case 1:
      if (width == AutoValue) {
        width = ComputedWidth(available, maxC);
      } else {
        if (!fixed) width = std::max(width, minC);
        // The open margin takes what is left over: 500 - 20 - 30 - 200 = 250 for a right margin of
        // 30. A float does not stretch its right margin this way.
        if (right != AutoValue) {
          left = std::max(0, available - lr - right - width);
        } else if (!IsFloating()) {
          right = std::max(0, available - lr - left - width);
        } else {
          right = 0;
        }
      }
      break;
    case 2:
      // An open width takes the room and the open margin becomes 0. If the width is given, both
      // margins are open and share the rest equally, which centres the block.
      if (width == AutoValue) {
        (left == AutoValue ? left : right) = 0;
        width = ComputedWidth(available, maxC);
      } else {
        if (!fixed) width = std::max(width, minC);
        left = right = std::max(0, available - width - lr) / 2;
      }
      break;
    default:
      left = right = 0;
      width = ComputedWidth(available, maxC);
      break;
  }
  return width;
}

// --- layout ------------------------------------------------------------------------------

void Block::ResolveOffsets(int32_t width, int autoCount) {
  // Must run before ResolveWidth, since ComputedWidth takes OffsetLeft off the width of an
  // absolute box.
  OffsetTop = MargArray[P::Top];
  OffsetLeft = MargArray[P::Left];
  if (IsAbsolute()) {
    if (OffsetTop == AutoValue) OffsetTop = 0;
    if (OffsetLeft == AutoValue) {
      const int32_t right = MargArray[P::Right];
      // The right offset counts only when nothing is auto, because Width may still be open here.
      // For a width of 500, a right offset of 10 and a box of 200 with sides of 20, the left
      // offset is 270.
      OffsetLeft = right == AutoValue || autoCount > 0
                       ? 0
                       : width - right - MargArray[P::Width] - LeftWidth() - RightWidth();
    }
  } else if (IsRelative()) {
    if (OffsetTop == AutoValue) OffsetTop = 0;
    if (OffsetLeft == AutoValue) OffsetLeft = 0;
  } else {
    // Static boxes ignore any offsets in the style.
    OffsetTop = OffsetLeft = 0;
  }
}

// Sets ContentX, the distance from x to the content box. A left float may also be moved down,
// which changes `top` for the caller.
void Block::PlaceHorizontally(IndentManager& im, int32_t x, int32_t width, int32_t& top) {
  const int32_t lw = LeftWidth();
  const int32_t rw = RightWidth();
  if (Floating == acLeft) {
    int32_t placedTop = top;
    const int32_t placedX = im.PlaceLeftFloat(placedTop, x, width, lw + ContentWidth + rw);
    ContentX = lw + placedX - x;
    // Drawing starts again from the section's y, so the drop is added to ClearShift to be repeated
    // there.
    ClearShift += placedTop - top;
    top = placedTop;
  } else if (Floating == acRight) {
    // Both sides measured from the manager's origin (the available width from x).
    const int32_t right = std::min(x + width, im.RightEdgeAt(top));
    // With x at 0, a right edge at 400, right sides of 10 and a content width of 100, the content
    // starts at 290. It never starts left of x.
    ContentX = std::max(0, right - x - rw - ContentWidth);
  } else {
    ContentX = lw;
  }
}

// Places the block and its content, records the positions Draw needs, and returns the height it
// takes in the flow, which is 0 for floats and absolute boxes.
int32_t Block::LayOut(Canvas& canvas, int32_t x, int32_t y, int32_t xRef, int32_t yRef, int32_t width,
                      int32_t availHeight, int32_t blockHeight, IndentManager& im, int32_t& maxWidth,
                      int32_t& position) {
  if (IsDisplayNone()) return LayOutAsNothing(y, position, maxWidth);
  FirstPos = position;
  SectionY = y;
  ClearShift = IsAbsolute() ? 0 : im.ClearDistance(ClearCode, y);
  maxWidth = width;
  int autoCount = 0;
  ResolveMargins(width, availHeight, autoCount);
  ResolveOffsets(width, autoCount);
  if (IsAbsolute()) {
    // An absolute box leaves the flow position and counts from its reference instead.
    x = OffsetLeft;
    y = OffsetTop + yRef;
  }
  ContentWidth = ResolveWidth(canvas, width, availHeight, autoCount);

  IndentManager* m = &im;
  if (IsAbsolute()) {
    // The private manager is emptied on each layout, so floats of an earlier pass do not linger,
    // and it spans just the content width.
    SavedIMgr = &im;
    m = ContentList->PrivateIMgr.get();
    m->Clear();
    m->Init(0, ContentWidth);
  }
  // Nested blocks set this too, so the previous value is put back before returning.
  const void* savedActive = m->ActiveBlock;
  m->ActiveBlock = this;

  int32_t top = y + ClearShift;
  PlaceHorizontally(*m, x, width, top);
  const int32_t marginTop = MargArray[P::MarginTop];
  // A negative margin pulls the painted area up: a top of 100 with a margin of -10 gives 90. A
  // positive margin stays inside the painted area.
  PaintTop = marginTop < 1 ? top + marginTop : top;
  const int32_t innerTop = top + marginTop + MargArray[P::BorderTopWidth] + MargArray[P::PaddingTop];
  AnchorYValue = innerTop;
  InnerLeft = x + ContentX;
  // The edges bound the lines of the content while it is laid out; both are removed again below,
  // so that later siblings do not see them.
  const IndentManager::EdgeId leftEdge = m->AddLeftEdge(InnerLeft, innerTop);
  const IndentManager::EdgeId rightEdge = m->AddRightEdge(InnerLeft + ContentWidth, innerTop);

  const int32_t height = MargArray[P::Height];
  // Children see this block's own height if it has one, then the available height, then the one
  // handed down.
  const int32_t childBlockHeight = height >= 1 ? height : availHeight >= 1 ? availHeight : blockHeight;
  const int32_t contentBottom =
      LayOutContentBox(canvas, innerTop, xRef, yRef, x, height, childBlockHeight, *m, maxWidth, position);
  // From an inner top of 50 with height 100 and content down to 180, the bottom is 150 when
  // overflow is clipped and 180 otherwise.
  ContentBottom = ClipOverflow && height > 3 ? innerTop + height
                                             : std::max({innerTop, contentBottom, innerTop + height});

  PosCount = position - FirstPos;
  const int32_t belowContent = MargArray[P::PaddingBottom] + MargArray[P::BorderBottomWidth];
  // InnerBottom includes the bottom margin. PaintBottom does not, but it reaches down to content
  // that paints below the box.
  InnerBottom = ContentBottom + belowContent + MargArray[P::MarginBottom];
  PaintBottom = std::max(ContentBottom, ContentList->PaintBottom) + belowContent;
  FlowHeight = InnerBottom - y;
  PrepareBackground();
  m->RemoveEdge(rightEdge);
  m->RemoveEdge(leftEdge);

  if (IsFloating() || IsAbsolute()) {
    // Floats and positioned boxes take no room in the flow.
    PaintHeight = IsAbsolute() ? 0 : FlowHeight;
    if (IsFloating()) AddFloatRecord(*m);
    FlowHeight = 0;
  } else {
    // Floats hanging below the block count as part of its painted height, which the page break
    // check uses.
    PaintHeight = std::max(im.LowestFloatBottom() - y, FlowHeight);
  }
  m->ActiveBlock = savedActive;
  OrderChildren();
  return FlowHeight;
}

// Lays out the content cell for each kind of positioning and returns where the content ends in the
// flow. maxWidth receives how far to the right it reaches, sides included.
int32_t Block::LayOutContentBox(Canvas& canvas, int32_t innerTop, int32_t xRef, int32_t yRef, int32_t x,
                                int32_t availHeight, int32_t blockHeight, IndentManager& im, int32_t& maxWidth,
                                int32_t& position) {
  const int32_t contentX = x + ContentX;
  int32_t widest = 0;
  BlockCell& content = *ContentList;
  const int32_t aboveContent = MargArray[P::MarginTop] + MargArray[P::BorderTopWidth];
  // An absolute box's offset counts from its reference, which x stands for here.
  auto positionedWidest = [&] {
    return widest + LeftWidth() + RightWidth() + OffsetLeft - NonAuto(MargArray[P::MarginRight]) - x;
  };
  if (IsAbsolute()) {
    // Absolute children of an absolute box count from the inside of its border, not from its
    // content.
    const int32_t childYRef = OffsetTop + yRef + aboveContent;
    const int32_t childXRef = OffsetLeft + xRef + NonAuto(MargArray[P::MarginLeft]) + MargArray[P::BorderLeftWidth];
    content.LayOutContent(canvas, contentX, innerTop, childXRef, childYRef, ContentWidth, availHeight, blockHeight,
                          im, widest, position);
    maxWidth = positionedWidest();
    // The manager is the box's own, so the box grows to hold its floats.
    return std::max(content.ContentBottom, im.LowestFloatBottom());
  }
  if (IsRelative()) {
    const int32_t shiftedTop = innerTop + OffsetTop;
    content.LayOutContent(canvas, contentX, shiftedTop, contentX + OffsetLeft, shiftedTop, ContentWidth,
                          availHeight, blockHeight, im, widest, position);
    // A relative box stays where the flow put it, moved by its offset: its content
    // reaches as far as a static box's would, plus the move.
    maxWidth = widest + RightWidth() + ContentX + OffsetLeft;
    // The content was laid out at its moved place, so the move is taken off again: a bottom of 215
    // with an offset of 15 reports 200 to the flow.
    return content.ContentBottom - OffsetTop;
  }
  content.LayOutContent(canvas, contentX, innerTop, xRef, yRef, ContentWidth, availHeight, blockHeight, im, widest,
                        position);
  maxWidth = widest + RightWidth() + ContentX;
  return content.ContentBottom;
}

void Block::AddFloatRecord(IndentManager& im) {
  // The record covers the margin box, so that text keeps the float's bottom margin too.
  const int32_t height = PaintBottom + MargArray[P::MarginBottom] - PaintTop;
  // The recorded edge is the one text must keep clear of: the right margin edge of a left float,
  // the left margin edge of a right one.
  if (Floating == acLeft) {
    im.AddFloatBlock(PaintTop, InnerLeft + ContentWidth + RightWidth(), FloatSide::Left, height);
  } else {
    im.AddFloatBlock(PaintTop, InnerLeft - LeftWidth(), FloatSide::Right, height);
  }
}

void Block::PrepareBackground() {
  if (BgImageUrl.empty() || !Document || !Document->Settings.ImagesOn) return;
  PrepareBackgroundPicture(*Document, BgImageUrl, BgImage, BgNeedsBuild);
}

void Block::OrderChildren() {
  // Equal counts are taken to mean that the order still stands, so only the extents are refreshed.
  if (ZOrderList.Size() == ContentList->Items.size()) {
    ZOrderList.UpdateExtents();
    return;
  }
  std::vector<SectionBase*> order;
  order.reserve(ContentList->Items.size());
  for (const auto& s : ContentList->Items) {
    s->HostBlock = this;
    order.push_back(s.get());
  }
  // Negative stacking keys first, then the flow in document order, then positive keys.
  std::stable_sort(order.begin(), order.end(),
                   [](const SectionBase* a, const SectionBase* b) { return a->ZIndex < b->ZIndex; });
  ZOrderList.Assign(std::move(order));
}

std::pair<int32_t, int32_t> Block::DrawExtent() const {
  if (!IsRelative()) return {PaintTop, PaintBottom};
  // The range grows only on the side the box moves to: 100 to 200 becomes 90 to 200 for an offset
  // of -10, and 100 to 210 for 10.
  return {PaintTop + std::min(0, OffsetTop), PaintBottom + std::max(0, OffsetTop)};
}

// --- drawing -------------------------------------------------------------------------------

bool Block::PagedBreakCheck(PageCut& cut, const Rect& clip) {
  // True tells Draw to leave the block off this page. The section's positions are document
  // coordinates and clip is in canvas coordinates, hence the added scroll.
  SectionList& doc = *Document;
  const int32_t scroll = doc.Settings.ScrollY;
  const int32_t yb = SectionY;
  const int32_t marginTop = MargArray[P::MarginTop];
  const int32_t pageTop = clip.top + scroll;
  const int32_t pageHeight = clip.bottom - clip.top;
  if (PageBreakBefore && !cut.FirstOnPage) {
    // A block that already starts at or above the page top has had its break, so it is drawn.
    if (yb + marginTop > pageTop) {
      cut.ReleaseHeading();
      // Only a cut on this page leaves something to skip; a block already below the page
      // end must not hide what is drawn after it (absolute boxes on this page).
      if (yb + marginTop < cut.CutY) {
        cut.CutY = yb + marginTop;
        cut.SkipRest = true;
      }
      return true;
    }
  } else if (AvoidBreakInside && clip.top < yb - scroll && yb + PaintHeight > cut.CutY &&
             PaintHeight - marginTop < pageHeight) {
    // Only a block that starts below the page top, crosses the cut and fits on one page is moved;
    // a taller one has to be split. With a page of 800 cut at 800, a block of 300 starting at 600
    // would end at 900 and moves.
    cut.MoveToNextPage(yb + marginTop, yb + PaintHeight, pageHeight);
    return true;
  }
  if (!PageBreakAfter) return HoldForNextPage(cut, clip);
  const int32_t end = yb + FlowHeight;
  // The cut moves up to the end of this block, which is itself still drawn. An end outside the
  // page changes nothing.
  if (end > pageTop && end < cut.CutY) {
    cut.CutY = end;
    cut.ReleaseHeading();
  }
  return false;
}

// Returns the document position below the block, also when nothing is drawn, so a hidden block
// keeps its room.
int32_t Block::Draw(const PaintContext& paint, const Rect& clip, IndentManager& im, int32_t x, int32_t xRef,
                    int32_t yRef) {
  if (IsDisplayNone()) return 0;
  const int32_t below = SectionY + FlowHeight;
  SectionList& doc = *Document;
  // Absolute boxes are placed by their offsets, not by the flow a page cut skips.
  if (paint.Cut.SkipRest && !IsAbsolute()) {
    paint.Cut.SkipRest = false;
    return below;
  }
  // Comes before the visibility test, so a hidden block still breaks pages.
  if (doc.Settings.PagedMode && !IsAbsolute() && PagedBreakCheck(paint.Cut, clip)) return below;
  if (Visibility == folium::Visibility::Hidden) return below;
  int32_t y = SectionY;
  if (IsRelative()) {
    y += OffsetTop;
    x += OffsetLeft;
  } else if (IsAbsolute()) {
    // An absolute box is placed from the reference handed down at drawing time, not from SectionY.
    y = yRef + OffsetTop;
    x = xRef + OffsetLeft;
  }
  DrawBlockAt(paint, clip, im, x, y, xRef, yRef);
  if (doc.Settings.PagedMode && !IsFloating() && !IsAbsolute() && HeadingLevel() > 0) {
    paint.Cut.HeadingDrawn(SectionY + MargArray[P::MarginTop], below - MargArray[P::MarginBottom],
                           doc.Settings.ScrollY + clip.top);
  }
  return below;
}

void Block::DrawBlockAt(const PaintContext& paint, const Rect& clip, IndentManager& im, int32_t x, int32_t y,
                        int32_t xRef, int32_t yRef) {
  Canvas& canvas = paint.Surface;
  const int32_t scroll = Document->Settings.ScrollY;
  const int32_t marginLeft = NonAuto(MargArray[P::MarginLeft]);
  const int32_t marginTop = MargArray[P::MarginTop];
  const int32_t marginBottom = MargArray[P::MarginBottom];
  const int32_t bl = MargArray[P::BorderLeftWidth];
  const int32_t bt = MargArray[P::BorderTopWidth];
  const int32_t br = MargArray[P::BorderRightWidth];
  const int32_t bb = MargArray[P::BorderBottomWidth];
  const int32_t xl = x + ContentX - LeftWidth();  // left of the margin box

  Rect border;
  border.left = xl + marginLeft;
  // The box is rebuilt from x and y instead of taken from InnerLeft, because a positioned box can
  // be drawn away from its flow place.
  border.right = border.left + bl + MargArray[P::PaddingLeft] + ContentWidth + MargArray[P::PaddingRight] + br;
  border.top = y + ClearShift + marginTop - scroll;
  // Both forms include the bottom margin, which the next line takes off. A relative box adds its
  // offset, since InnerBottom is its unmoved place while y has been moved.
  const int32_t bottom = IsFloating() ? PaintBottom + marginBottom : InnerBottom + (IsRelative() ? OffsetTop : 0);
  border.bottom = bottom - marginBottom - scroll;
  const Rect padding = Inset(border, bl, bt, br, bb);
  HitRect = border;

  // A positioned box inside a table is not clipped to its cell.
  std::optional<SavedCanvasState> unclipped;
  if ((IsAbsolute() || IsRelative()) && paint.Cut.TableDepth > 0) {
    unclipped.emplace(canvas);
    canvas.SelectNoClip();
  }
  // Only the box's own painting is skipped outside the clip; the children are drawn regardless, as
  // they may reach beyond the box.
  const bool meetsClip = border.bottom > clip.top && border.top < clip.bottom;
  if (meetsClip) PaintBackground(canvas, padding, clip);
  {
    std::optional<SavedCanvasState> clipped;
    // Clips to the content box. The inner scope ends the clip before the border is painted, which
    // would otherwise be cut away.
    if (ClipOverflow) {
      clipped.emplace(canvas);
      canvas.IntersectClipRect(Inset(padding, MargArray[P::PaddingLeft], MargArray[P::PaddingTop],
                                     MargArray[P::PaddingRight], MargArray[P::PaddingBottom]));
    }
    DrawChildren(paint, clip, im, x, y, xl, xRef, yRef);
  }
  if (meetsClip && (bl | bt | br | bb) != 0) PaintBorder(canvas, border, padding);
}

void Block::DrawChildren(const PaintContext& paint, const Rect& clip, IndentManager& im, int32_t x, int32_t y,
                         int32_t xl, int32_t xRef, int32_t yRef) {
  IndentManager* m = &im;
  if (IsAbsolute() && ContentList->PrivateIMgr) {
    m = ContentList->PrivateIMgr.get();
    // Moves the private manager's range to where the surrounding one stands now; layout had it
    // start at 0.
    m->Init(im.ContentLeftX, im.ContentLeftX + ContentWidth);
    m->PaintClipWidth = im.PaintClipWidth;
  }
  int32_t childXRef = xRef;
  int32_t childYRef = yRef;
  if (IsRelative() || IsAbsolute()) {
    // Positioned boxes are the reference of the absolute boxes inside them.
    childXRef = xl + NonAuto(MargArray[P::MarginLeft]) + MargArray[P::BorderLeftWidth];
    // These references must match the ones LayOutContentBox used: the inside of the border for an
    // absolute box, the content corner for a relative one. Otherwise absolute children would be
    // painted away from where they were laid out.
    childYRef = y + ClearShift + MargArray[P::MarginTop] + MargArray[P::BorderTopWidth];
    if (IsRelative()) {
      childXRef += MargArray[P::PaddingLeft];
      childYRef += MargArray[P::PaddingTop];
    }
  }
  const void* savedActive = m->ActiveBlock;
  m->ActiveBlock = this;
  ZOrderList.Draw(paint, clip, Document->Settings.ScrollY, *m, x + ContentX, childXRef, childYRef, 0);
  m->ActiveBlock = savedActive;
}

void Block::PaintBackground(Canvas& canvas, const Rect& paddingBox, const Rect& clip) {
  const DocumentSettings& settings = Document->Settings;
  // The colour goes first, so that it shows only where the picture leaves it uncovered.
  FillBackgroundColor(canvas, settings, static_cast<ColorRef>(MargArray[P::BackgroundColor]), paddingBox, clip);
  if (settings.ImagesOn) DrawBackgroundPicture(canvas, BgImage, BgNeedsBuild, BgPosition, paddingBox, clip);
}

void Block::PaintBorder(Canvas& canvas, const Rect& outer, const Rect& inner) {
  // Without a border style for the block as a whole, the styles of single sides are not looked at.
  if (BlockBorderStyle == bssNone) return;
  BorderSides sides;
  // Both arrays run left, top, right, bottom; the loop pairs them by index.
  const P colors[4] = {P::BorderLeftColor, P::BorderTopColor, P::BorderRightColor, P::BorderBottomColor};
  const P styles[4] = {P::BorderLeftStyle, P::BorderTopStyle, P::BorderRightStyle, P::BorderBottomStyle};
  for (int i = 0; i < 4; ++i) {
    sides.colors[i] = static_cast<ColorRef>(MargArray[colors[i]]);
    const int32_t style = MargArray[styles[i]];
    // A value outside the known styles is turned into none before the cast.
    sides.styles[i] = style >= bssNone && style <= bssDouble ? static_cast<BorderStyleType>(style) : bssNone;
  }
  sides.background = static_cast<ColorRef>(MargArray[P::BackgroundColor]);
  PaintBorderSides(canvas, outer, inner, sides);
}

// --- queries -------------------------------------------------------------------------------

int32_t Block::SourceToDocPos(int32_t sourcePos, bool backwards) const {
  // -1 stands for no position, as a block that is not displayed holds none.
  return IsDisplayNone() ? -1 : ContentList->SourceToDocPos(sourcePos, backwards);
}

int32_t Block::DocToSourcePos(int32_t docPos) const {
  return IsDisplayNone() ? -1 : ContentList->DocToSourcePos(docPos);
}

void Block::RegisterPositions() {
  if (!IsDisplayNone()) ContentList->RegisterPositions();
}

}  // namespace folium
