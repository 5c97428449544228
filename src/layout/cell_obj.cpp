/*
 * Turns a table cell's properties and attributes into sizes, paddings, borders and backgrounds,
 * then measures, lays out and draws its content list. Construction leaves paddings nobody gave at
 * -1 until ApplyTableDefaults fills them in, which also changes the sums of paddings and borders
 * that layout and drawing subtract from the box. ContentWidths and LaidOutFor let a caller avoid
 * repeated work by remembering the layout pass and the conditions of the last layout. Draw relies
 * on the box size, the vertical shift and the content extents being set by then, and paints
 * background, content and borders in that order.
 */
#include "layout/cell_obj.h"

#include <algorithm>
#include <optional>

#include "layout/box_background.h"
#include "layout/html_table.h"
#include "layout/paint_context.h"
#include "layout/section.h"
#include "layout/saved_canvas_state.h"
#include "layout/section_list.h"
#include "layout/table_block.h"
#include "layout/tag_attrs.h"
#include "platform/canvas.h"
#include "styles/box_values.h"
#include "styles/my_font.h"

namespace folium {
namespace {

using P = PropIndex;

// Content within this distance of the clip is drawn, so that nothing that reaches into
// the clip from a cell's edge is missed.
constexpr int32_t kContentSlack = 200;

// A property can lack a colour in three ways: it is no integer, it is the unset marker, or it is
// NoColor itself.
bool ColorGiven(const PropValue& v) {
  return v.IsInt() && v.Int() != NotSetValue && static_cast<ColorRef>(v.Int()) != NoColor;
}

}  // namespace

// Both the public constructor and CloneFor start here, so a copied cell borrows the indent manager
// of its new table, not that of the table it was copied from.
CellObj::CellObj(SectionList& document, HtmlTable& table)
    : CellContent(std::make_unique<CellObjCell>(&document, table.CellIndents())) {
  // Blocks in the cell nest one deeper than the table's block.
  CellContent->Depth = table.Owner ? table.Owner->Depth + 1 : 1;
}

CellObj::CellObj(SectionList& document, Properties& props, const TagAttrs& attrs, AlignmentCode valign,
                 HtmlTable& table)
    : CellObj(document, table) {
  CellContent->Title = props.ElementTitle;
  VAlign = valign;
  if (const std::optional<AlignmentCode> v = props.GetVertAlign()) {
    // Other alignments a cell may carry, such as baseline, leave the row's alignment in place.
    if (*v == acTop || *v == acMiddle || *v == acBottom) VAlign = *v;
  }
  // The font gives the em and ex sizes, which ReadSpansAndSizes and ReadBox need to turn relative
  // lengths into pixels, so this must come before both.
  if (props.EmPixels == 0) props.BuildFont();
  EmPixels = props.EmPixels;
  ExPixels = props.ExPixels;
  ReadSpansAndSizes(props, attrs);
  ReadBox(props);

  if (const TagAttr* href = attrs.Find(SymHref)) {
    Link = std::make_unique<UrlTarget>();
    Link->Set(std::string(href->Text), std::string(attrs.Text(SymTarget)), -1, {});
    // The content list gets the address and target as Link holds them after Set, not the raw
    // attribute text.
    CellContent->Url = Link->URL;
    CellContent->Target = Link->Target;
  }
  BgColor = props.GetBackgroundColor();
  // The colour is sought in three places in turn: the resolved background, the raw property, then
  // BGCOLOR. The first that yields a colour wins.
  if (BgColor == NoColor && ColorGiven(props[P::BackgroundColor])) {
    BgColor = static_cast<ColorRef>(props[P::BackgroundColor].Int());
  }
  if (BgColor == NoColor) BgColor = attrs.Color(SymBgcolor).value_or(NoColor);
  BgImageUrl = props.BackgroundImageUrl();
  if (BgImageUrl.empty()) BgImageUrl = std::string(attrs.Text(SymBackground));
  BgPosition = props.GetBackgroundPos();
  const PageBreaks breaks = props.GetPageBreaks();
  PageBreakBefore = breaks.Before;
  PageBreakAfter = breaks.After;
  AvoidBreakInside = breaks.InsideAvoid;
  ShowEmpty = props.ShowEmptyCells();
}

CellObj::~CellObj() = default;

void CellObj::ReadSpansAndSizes(const Properties& props, const TagAttrs& attrs) {
  // A missing, zero, negative or unreadable span leaves the default of 1.
  if (const std::optional<int32_t> n = attrs.Number(SymColspan); n && *n > 1) ColSpan = *n;
  if (const std::optional<int32_t> n = attrs.Number(SymRowspan); n && *n > 1) RowSpan = *n;
  if (const std::optional<LengthAttr> w = attrs.Length(SymWidth)) {
    if (w->Percent) {
      if (w->Value >= 1 && w->Value <= 100) {
        // Percentages are kept per mille, so WIDTH=25% becomes 250. Values outside 1 to 100 are
        // ignored.
        WidthSpec = w->Value * 10;
        WidthSpecPerMille = true;
      }
    } else if (w->Value > 0) {
      WidthSpec = w->Value;
    }
  }
  if (const std::optional<LengthAttr> h = attrs.Length(SymHeight)) {
    if (h->Percent) {
      HeightSpecPct = std::clamp(h->Value, 0, 100);
    } else {
      HeightSpec = std::max(0, h->Value);
    }
  }
  // Style properties override the attributes.
  if (const std::optional<LengthAttr> w = LengthFromProperty(props[P::Width], ExPixels, EmPixels)) {
    if (w->Percent && w->Value >= 1 && w->Value < 100) {
      WidthSpec = w->Value * 10;
      WidthSpecPerMille = true;
    } else if (!w->Percent && w->Value > 0) {
      WidthSpec = w->Value;
      WidthSpecPerMille = false;
    }
  }
  if (const std::optional<LengthAttr> h = LengthFromProperty(props[P::Height], ExPixels, EmPixels);
      h && h->Value > 0) {
    // Both fields are written so that only one can hold a height: a style height of 50 pixels also
    // clears a percentage read from HEIGHT, and a style percentage clears the pixels.
    HeightSpec = h->Percent ? 0 : h->Value;
    HeightSpecPct = h->Percent ? std::min(h->Value, 100) : 0;
  }
}

// Reads paddings, border widths, and the colour and style of each side. It uses EmPixels and
// ExPixels, so those must be set first.
void CellObj::ReadBox(Properties& props) {
  const BoxValues values = props.GetBoxValues();
  MarginArray px{};
  int autoCount = 0;
  BoxValuesToPixels(values, 100, 0, px, autoCount, 1, ExPixels, EmPixels);
  const std::array<int32_t, 4> paddings = CellPaddingToPixels(values, ExPixels, EmPixels);
  // A percentage padding (negative) is a share of a 100-pixel cell.
  auto padding = [](int32_t v) { return v < -1 ? -v : v; };
  // A padding of -1 means not given and passes through unchanged for ApplyTableDefaults to
  // replace, while -20, a padding of 20 percent, becomes 20 pixels.
  PaddingTopPx = padding(paddings[0]);
  PaddingRightPx = padding(paddings[1]);
  PaddingBottomPx = padding(paddings[2]);
  PaddingLeftPx = padding(paddings[3]);
  BorderTopPx = px[P::BorderTopWidth];
  BorderRightPx = px[P::BorderRightWidth];
  BorderBottomPx = px[P::BorderBottomWidth];
  BorderLeftPx = px[P::BorderLeftWidth];

  // Left, top, right, bottom, as the border painter takes them.
  const P colors[4] = {P::BorderLeftColor, P::BorderTopColor, P::BorderRightColor, P::BorderBottomColor};
  const P styles[4] = {P::BorderLeftStyle, P::BorderTopStyle, P::BorderRightStyle, P::BorderBottomStyle};
  for (int i = 0; i < 4; ++i) {
    const PropValue& c = values[colors[i]];
    Sides.colors[i] = ColorGiven(c) ? static_cast<ColorRef>(c.Int()) : kCellBorderGrey;
    const PropValue& s = values[styles[i]];
    const bool set = s.IsInt();
    // Any integer counts as a given style, even one outside the known range that is then stored as
    // bssNone.
    HasSideStyles = HasSideStyles || set;
    Sides.styles[i] = set && s.Int() >= bssNone && s.Int() <= bssDouble ? static_cast<BorderStyleType>(s.Int())
                                                                        : bssNone;
  }
  // A single side with its own style switches the element's common style off. Without one, the
  // common style is copied to all four sides so that the painter needs to look only at Sides.
  BlockBorderStyle = HasSideStyles ? bssNone : props.GetBorderStyle().value_or(bssNone);
  if (!HasSideStyles) Sides.styles.fill(BlockBorderStyle);
  ComputeExtras();
}

bool CellObj::HasBorderStyle() const {
  if (BlockBorderStyle != bssNone) return true;
  return std::any_of(Sides.styles.begin(), Sides.styles.end(), [](BorderStyleType s) { return s != bssNone; });
}

// Must run again after any change to a padding or border width. A padding still at -1 counts as 0:
// left padding 4, borders of 1 and right padding -1 give a HorzExtra of 6.
void CellObj::ComputeExtras() {
  HorzExtra = std::max(0, PaddingLeftPx) + BorderLeftPx + BorderRightPx + std::max(0, PaddingRightPx);
  VertExtra = std::max(0, PaddingTopPx) + BorderTopPx + BorderBottomPx + std::max(0, PaddingBottomPx);
}

void CellObj::ApplyTableDefaults(int32_t cellPadding, int32_t tableBorder) {
  for (int32_t* p : {&PaddingTopPx, &PaddingRightPx, &PaddingBottomPx, &PaddingLeftPx}) {
    if (*p < 0) *p = cellPadding;
  }
  if (tableBorder > 0 && !HasBorderStyle()) {
    // Only thin borders are raised, so a width of 3 stays 3 and a width of 0 becomes 1. These
    // pixels keep room only; Draw paints no border for a cell without a style.
    for (int32_t* b : {&BorderTopPx, &BorderRightPx, &BorderBottomPx, &BorderLeftPx}) *b = std::max(*b, 1);
  }
  ComputeExtras();
}

// Copies what construction and the table defaults settled, but no layout results: box, content
// height, shift and measured widths start afresh, so the copy has to be laid out before it is
// drawn.
std::unique_ptr<CellObj> CellObj::CloneFor(SectionList& document, HtmlTable& table) const {
  auto copy = std::unique_ptr<CellObj>(new CellObj(document, table));
  CellObj& c = *copy;
  c.ColSpan = ColSpan;
  c.RowSpan = RowSpan;
  c.HeightSpec = HeightSpec;
  c.HeightSpecPct = HeightSpecPct;
  c.VAlign = VAlign;
  c.WidthSpec = WidthSpec;
  c.WidthSpecPerMille = WidthSpecPerMille;
  c.EmPixels = EmPixels;
  c.ExPixels = ExPixels;
  c.BgPosition = BgPosition;
  c.PaddingTopPx = PaddingTopPx;
  c.PaddingRightPx = PaddingRightPx;
  c.PaddingBottomPx = PaddingBottomPx;
  c.PaddingLeftPx = PaddingLeftPx;
  c.BorderTopPx = BorderTopPx;
  c.BorderRightPx = BorderRightPx;
  c.BorderBottomPx = BorderBottomPx;
  c.BorderLeftPx = BorderLeftPx;
  c.HorzExtra = HorzExtra;
  c.VertExtra = VertExtra;
  c.BlockBorderStyle = BlockBorderStyle;
  c.Sides = Sides;
  c.HasSideStyles = HasSideStyles;
  c.ShowEmpty = ShowEmpty;
  if (Link) c.Link = std::make_unique<UrlTarget>(*Link);
  c.BgColor = BgColor;
  c.PageBreakBefore = PageBreakBefore;
  c.PageBreakAfter = PageBreakAfter;
  c.AvoidBreakInside = AvoidBreakInside;
  CellObjCell& content = *c.CellContent;
  content.Title = CellContent->Title;
  content.Url = CellContent->Url;
  content.Target = CellContent->Target;
  content.CloneItemsFrom(*CellContent);
  // The setting is the target document's. Without it the copy loses the picture and its address,
  // while the background colour is kept either way.
  if (document.Settings.BackgroundsInPrint) {
    c.BgImageUrl = BgImageUrl;
    if (BgImage) c.BgImage = BgImage->CloneFor(document);
  }
  return copy;
}

void CellObj::ContentWidths(Canvas& canvas, int32_t& minWidth, int32_t& maxWidth) {
  const SectionList* doc = CellContent->Document;
  const int32_t pass = doc ? doc->LayoutPass : 0;
  // measuredPass_ starts at -1, so the first call in pass 0 measures. Later calls in the same pass
  // answer the stored widths, even if the content has changed since.
  if (measuredPass_ != pass) {
    CellContent->MeasureWidths(canvas, measuredMin_, measuredMax_);
    measuredPass_ = pass;
  }
  minWidth = measuredMin_;
  maxWidth = measuredMax_;
}

int32_t CellObj::LayOutContent(Canvas& canvas, int32_t y, int32_t width, int32_t availHeight, int32_t& position) {
  // A box narrower than its paddings and borders gives a negative width, which is laid out as 0.
  // LaidOutFor applies the same limit, and the two must agree or its width test would fail for
  // such cells.
  ContentHeight = CellContent->LayOut(canvas, y, std::max(0, width), availHeight, 0, ContentWidest, position);
  laidAvailHeight_ = availHeight;
  return ContentHeight;
}

bool CellObj::LaidOutFor(int32_t boxTop, int32_t boxWidth, int32_t availHeight) const {
  // The Y at which the content should have been laid out. With a box top of 100, padding 3, border
  // 1 and shift 6 it is 110, so a changed VAlignShift alone calls for a new layout.
  const int32_t top = boxTop + std::max(0, PaddingTopPx) + BorderTopPx + VAlignShift;
  if (CellContent->StartY != top || CellContent->Width != std::max(0, boxWidth - HorzExtra)) return false;
  if (laidAvailHeight_ == availHeight) return true;
  // Text without pictures or controls breaks its lines the same whatever height it may
  // fill; anything else (blocks, nested tables, images) may not.
  for (const auto& item : CellContent->Items) {
    const auto* text = dynamic_cast<const Section*>(item.get());
    if (!text || !text->Objects.Empty()) return false;
  }
  return true;
}

void CellObj::PrepareBackground() {
  SectionList* doc = CellContent->Document;
  if (BgImageUrl.empty() || !doc || !doc->Settings.ImagesOn) return;
  PrepareBackgroundPicture(*doc, BgImageUrl, BgImage, BgNeedsBuild);
}

void CellObj::PaintBackground(Canvas& canvas, const Rect& padding, const Rect& clip) {
  const DocumentSettings& settings = CellContent->Document->Settings;
  Rect fill = padding;
  if (!HasBorderStyle()) {
    // The table's own lines meet the fill.
    if (BorderLeftPx > 0) --fill.left;
    if (BorderTopPx > 0) --fill.top;
    if (BorderRightPx > 0) ++fill.right;
    if (BorderBottomPx > 0) ++fill.bottom;
  }
  FillBackgroundColor(canvas, settings, BgColor, fill, clip);
  // The picture gets the unwidened rectangle, so only the colour runs under the table's lines.
  if (settings.ImagesOn) DrawBackgroundPicture(canvas, BgImage, BgNeedsBuild, BgPosition, padding, clip);
}

bool CellObj::ContentFits(int32_t spacing) const {
  // With a box 120 wide, extras of 10 and spacing 2, content up to 108 wide fits. A negative shift
  // means the content starts above its area and needs clipping.
  return ContentWidest <= BoxWidth - HorzExtra - spacing && VAlignShift >= 0 &&
         VAlignShift + ContentHeight <= BoxHeight - VertExtra - spacing;
}

void CellObj::DrawContent(const PaintContext& paint, const Rect& clip, const Rect& box, int32_t x, int32_t y,
                          int32_t spacing) {
  Canvas& canvas = paint.Surface;
  // Clipping costs three records a cell on every page; content that fits needs none.
  std::optional<SavedCanvasState> clipped;
  // The saved state lives in the optional until the function ends, so the narrower clip covers the
  // whole content drawing.
  if (!ContentFits(spacing)) {
    clipped.emplace(canvas);
    canvas.IntersectClipRect(box);
  }
  const int32_t clipWidth = BoxWidth - HorzExtra - spacing;
  CellContent->Draw(paint, clip, clipWidth, x + spacing + std::max(0, PaddingLeftPx) + BorderLeftPx,
                    y + std::max(0, PaddingTopPx) + BorderTopPx + VAlignShift, 0, 0);
}

void CellObj::Draw(const PaintContext& paint, const Rect& clip, int32_t x, int32_t y, int32_t spacing) {
  Canvas& canvas = paint.Surface;
  const int32_t screenY = y - CellContent->Document->Settings.ScrollY;
  // BoxWidth and BoxHeight include the spacing, so it is added only at the left and top. With y
  // 500, ScrollY 450, spacing 2 and height 40, the box runs from 52 to 90.
  const Rect box{x + spacing, screenY + spacing, x + BoxWidth, screenY + BoxHeight};
  // Stored before the visibility test, so that the rectangle follows scrolling even when the cell
  // lies below the clip.
  CellContent->CellRect = box;
  if (box.top >= clip.bottom) return;
  const Rect padding{box.left + BorderLeftPx, box.top + BorderTopPx, box.right - BorderRightPx,
                     box.bottom - BorderBottomPx};
  if (box.bottom > clip.top && box.top < clip.bottom) PaintBackground(canvas, padding, clip);
  // With the clip starting at 300, the content of a cell ending at 150 is still drawn, that of one
  // ending at 100 is not. DrawContent takes the document Y, not screenY.
  if (HasContent() && box.bottom > clip.top - kContentSlack && box.top < clip.bottom + kContentSlack) {
    DrawContent(paint, clip, box, x, y, spacing);
  }
  const bool anyBorder = (BorderLeftPx | BorderTopPx | BorderRightPx | BorderBottomPx) != 0;
  if (anyBorder && HasBorderStyle() && (HasContent() || ShowEmpty) && box.bottom > clip.top) {
    // A copy, so that adding the background colour for the painter leaves the cell's own Sides
    // unchanged.
    BorderSides sides = Sides;
    sides.background = BgColor;
    PaintBorderSides(canvas, box, padding, sides);
  }
}

}  // namespace folium
