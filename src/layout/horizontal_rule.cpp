/*
 * Lays out and paints a horizontal rule as a single line item held in a block of its own. The
 * line's constructor settles height, colour and alignment from the attributes and then the style,
 * and the block takes the alignment over from the finished line. During layout the block fixes the
 * width and moves its left margin to align the rule, after which the line narrows itself to the
 * edges the indent manager reports. Drawing uses the offset and width stored by that step, so
 * layout has to come first.
 */
#include "layout/horizontal_rule.h"

#include <algorithm>

#include "layout/document_defaults.h"
#include "layout/indent_manager.h"
#include "layout/page_cut.h"
#include "layout/paint_context.h"
#include "layout/section_list.h"
#include "platform/canvas.h"
#include "platform/system_colors.h"
#include "styles/lengths.h"
#include "styles/properties.h"
#include "vocabulary/ascii_case.h"

namespace folium {
namespace {

using P = PropIndex;

constexpr int kColor3DHighlight = 20;
constexpr int kColor3DShadow = 16;
constexpr ColorRef kPrintLight = Rgb(192, 192, 192);
constexpr ColorRef kWhite = Rgb(255, 255, 255);
// Applies only to a rule without a width of its own; a stated width may be smaller.
constexpr int32_t kMinAutoWidth = 15;

// Anything but left or right, including empty text, means centred.
RuleAlignCode AlignOfAttribute(std::string_view align) {
  if (ascii::EqualsIgnoreCase(align, "left")) return raLeft;
  if (ascii::EqualsIgnoreCase(align, "right")) return raRight;
  return raCenter;
}

// A WIDTH of pixels or a percentage up to 100, as the width property stores it.
std::optional<std::string> WidthOfAttribute(const RuleAttributes& attrs) {
  // A number of zero or less counts as no width. Otherwise 50 with a percent sign gives "50%", a
  // plain 200 gives "200px", and 150 with a percent sign gives nothing.
  if (attrs.WidthNumber <= 0) return std::nullopt;
  const bool percent = attrs.Width.find('%') != std::string::npos;
  if (percent && attrs.WidthNumber > 100) return std::nullopt;
  return std::to_string(attrs.WidthNumber) + (percent ? "%" : "px");
}

}  // namespace

// Attributes are read first and the style second, so that the style wins wherever both speak.
HorzLine::HorzLine(SectionList& document, Properties& props, const RuleAttributes& attrs)
    : SectionSubsBase(&document, props.GetDisplay()) {
  RuleAlign = AlignOfAttribute(attrs.Align);
  if (const std::optional<std::string> width = WidthOfAttribute(attrs)) props.SetIfNotSet(P::Width, *width);
  // A size outside the range is ignored rather than clamped, leaving the default height.
  if (attrs.Size >= 1 && attrs.Size <= kMaxSize) RuleHeight = attrs.Size;
  if (attrs.Color) {
    props.SetIfNotSet(P::Color, *attrs.Color);
    RuleColor = *attrs.Color;
  }
  NoShade = attrs.NoShade;

  const PropValue& height = props[P::Height];
  if (height.IsText()) {
    RuleHeight = LengthToPixels(height.Text(), false, 0, RuleHeight, props.ExPixels, props.EmPixels);
  } else if (height.IsInt() && height.Int() >= 0) {
    RuleHeight = height.Int();
  }
  if (const ColorRef own = props.GetOriginalForegroundColor(); own != NoColor) RuleColor = own;
  // Only an alignment marked in SetHere may replace the attribute's, and a value such as "justify"
  // leaves it as it was.
  if (props.SetHere.test(Idx(P::TextAlign))) {
    const std::string_view align = props[P::TextAlign].TextView();
    if (align == "left" || align == "right" || align == "center") RuleAlign = AlignOfAttribute(align);
  }
  FlowHeight = RuleHeight;
}

HorzLine::HorzLine(SectionList& document, const HorzLine& source)
    : SectionSubsBase(&document, source),
      RuleHeight(source.RuleHeight),
      RuleColor(source.RuleColor),
      RuleAlign(source.RuleAlign),
      NoShade(source.NoShade) {}

std::unique_ptr<SectionBase> HorzLine::CloneInto(SectionList& document) const {
  return std::unique_ptr<SectionBase>(new HorzLine(document, *this));
}

int32_t HorzLine::LayOut(Canvas&, int32_t x, int32_t y, int32_t, int32_t, int32_t width, int32_t, int32_t,
                         IndentManager& im, int32_t& maxWidth, int32_t& position) {
  // The position is recorded but not advanced, so the rule takes up no text positions.
  FirstPos = position;
  SectionY = y;
  if (IsDisplayNone()) {
    maxWidth = 0;
    FlowHeight = PaintHeight = 0;
    PaintTop = PaintBottom = InnerBottom = y;
    return 0;
  }
  AnchorYValue = PaintTop = y;
  // Edges are taken at the rule's top only. With x 10, width 300 and edges at 60 and 310, the rule
  // starts 50 pixels in and is 250 wide. If no room is left, the width becomes 0, not negative.
  const int32_t left = std::max(x, im.LeftEdgeAt(y));
  LineOffset = left - x;
  LineWidth = std::max(0, std::min(x + width - left, im.RightEdgeAt(y) - left));
  maxWidth = LineWidth;
  FlowHeight = PaintHeight = RuleHeight;
  InnerBottom = PaintBottom = y + RuleHeight;
  return FlowHeight;
}

int32_t HorzLine::Draw(const PaintContext& paint, const Rect& clip, IndentManager&, int32_t x, int32_t, int32_t) {
  if (IsDisplayNone()) return YBelow();
  SectionList& doc = *Document;
  const bool paged = doc.Settings.PagedMode;
  const int32_t top = SectionY - doc.Settings.ScrollY;
  if (top + RuleHeight <= clip.top || top >= clip.bottom) return YBelow();
  // Only the top is compared with the cut, in document coordinates: a rule starting at or below it
  // is left for a later page.
  if (paged && SectionY >= paint.Cut.CutY) return YBelow();
  Canvas& canvas = paint.Surface;
  const Rect r{x + LineOffset, top, x + LineOffset + LineWidth, top + RuleHeight};
  if (RuleColor != NoColor) {
    const Brush saved = canvas.brush();
    canvas.SetBrush(Brush{RuleColor, BrushStyle::Solid});
    canvas.FillRect(r);
    canvas.SetBrush(saved);
  } else {
    DrawFrame(canvas, r);
  }
  // Reached only when the rule was really painted; the early returns leave the flag alone.
  paint.Cut.FirstOnPage = false;
  return YBelow();
}

// The engraved look: light on the right and bottom, shadow on the left and top.
void HorzLine::DrawFrame(Canvas& canvas, const Rect& r) const {
  const SectionList& doc = *Document;
  ColorRef light = SystemColor(kColor3DHighlight);
  ColorRef shadow = SystemColor(kColor3DShadow);
  // On paper or a white background a light grey replaces the system highlight, which could vanish
  // there.
  if (doc.Settings.PagedMode || DocumentBackground(doc) == kWhite) light = kPrintLight;
  if (NoShade) light = shadow = 0;
  const Pen saved = canvas.pen();
  // The rectangle's right and bottom lie just outside it, so the lines run one pixel further in.
  const int32_t right = r.right - 1;
  const int32_t bottom = r.bottom - 1;
  canvas.MoveTo(right, r.top);
  canvas.SetPen(Pen{light, 1, PenStyle::Solid});
  canvas.LineTo(right, bottom);
  canvas.LineTo(r.left, bottom);
  // Shadow comes second and continues from the bottom left corner. In a rule one pixel high both
  // horizontal lines share a row, and the shadow covers the light.
  canvas.SetPen(Pen{shadow, 1, PenStyle::Solid});
  canvas.LineTo(r.left, r.top);
  canvas.LineTo(right, r.top);
  canvas.SetPen(saved);
}

// --- the rule's block -------------------------------------------------------------------

HRBlock::HRBlock(SectionList& document, CellBasic* parent, Properties& props, std::unique_ptr<HorzLine> line)
    : Block(document, parent, props), RuleAlign(line->RuleAlign) {
  // The pointer is taken before the move hands ownership to the content list.
  Line = line.get();
  ContentList->Add(std::move(line));
}

HRBlock::HRBlock(SectionList& document, const HRBlock& source) : Block(document, source), RuleAlign(source.RuleAlign) {
  // Looked up in this block's own list, because the source's pointer would refer to the source's
  // line.
  if (ContentList->Count() > 0) Line = dynamic_cast<HorzLine*>((*ContentList)[0]);
}

std::unique_ptr<SectionBase> HRBlock::CloneInto(SectionList& document) const {
  return std::unique_ptr<SectionBase>(new HRBlock(document, *this));
}

void HRBlock::ResolveMargins(int32_t width, int32_t height, int& autoCount) {
  Block::ResolveMargins(width, height, autoCount);
  // The rule's own height decides; the copy made for paging keeps what it was given.
  if (Line && !Document->IsCopy) MargArray[P::Height] = Line->RuleHeight;
}

int32_t HRBlock::ResolveWidth(Canvas&, int32_t available, int32_t, int) {
  int32_t& left = MargArray[P::MarginLeft];
  int32_t& right = MargArray[P::MarginRight];
  // Auto margins count as zero here; centring comes from the rule's alignment instead.
  if (left == AutoValue) left = 0;
  if (right == AutoValue) right = 0;
  const int32_t room = available - LeftWidth() - RightWidth();
  int32_t& width = MargArray[P::Width];
  // With room for 400, a width of 500 is cut to 400 and one below 1 fills all 400. With room for
  // only 10, the latter still gets 15.
  width = width < 1 ? std::max(kMinAutoWidth, room) : std::max(0, std::min(width, room));
  const RuleAlignCode align = IsAbsolute() ? raLeft : RuleAlign;
  const int32_t free = room - width;
  // A centred rule 200 wide in room for 400 gains 100 on the left, a right-aligned one 200.
  if (align != raLeft && free > 0) left += align == raCenter ? free / 2 : free;
  return width;
}

}  // namespace folium
