/*
 * Gives a table its box: attributes and style rules are merged once on construction, and margins,
 * side colours and width are resolved for each layout. ResolveMargins has to come before
 * ResolveWidth, which reads paddings and borders from MargArray and tells the table its background
 * and, if one is given, its width. LayOut may move the box right to clear floats and keeps the
 * distance in XShift for Draw. Inside a caption block the margins are zero and the width is the
 * one the enclosing pair has already stored in the table.
 */
#include "layout/table_block.h"

#include <algorithm>

#include "layout/indent_manager.h"
#include "layout/page_cut.h"
#include "layout/scaled_math.h"
#include "layout/section_list.h"
#include "layout/tag_attrs.h"
#include "vocabulary/ascii_case.h"

namespace folium {
namespace {

using P = PropIndex;

// The properties of one side of the border, so that loops can treat the four sides alike;
// topOrLeft picks the light or the dark colour for raised and sunken borders.
struct Side {
  P color;
  P style;
  P width;
  bool topOrLeft;
};

// Left, top, right, bottom.
constexpr Side kSides[4] = {
    {P::BorderLeftColor, P::BorderLeftStyle, P::BorderLeftWidth, true},
    {P::BorderTopColor, P::BorderTopStyle, P::BorderTopWidth, true},
    {P::BorderRightColor, P::BorderRightStyle, P::BorderRightWidth, false},
    {P::BorderBottomColor, P::BorderBottomStyle, P::BorderBottomWidth, false},
};

// Used for a side without a colour when the table has no border colour either.
constexpr ColorRef kUnsetBorderGrey = Rgb(192, 192, 192);

bool IsUnset(const PropValue& v) { return !v.IsAssigned() || v.IsIntValue(NotSetValue); }

int32_t NonAuto(int32_t v) { return v == AutoValue ? 0 : v; }

}  // namespace

// The plain pointer is taken before the table is moved into the content list, and stays valid
// because that list keeps the table alive. ReadAttributes needs it, as it reads and writes the
// table.
TableBlock::TableBlock(SectionList& document, const TagAttrs& attrs, std::unique_ptr<HtmlTable> table,
                       CellBasic* parent, Properties& props)
    : Block(document, parent, props, false), Table(table.get()) {
  Table->Owner = this;
  ReadAttributes(attrs, props);
  ContentList->Add(std::move(table));
}

// The copy must find its own table in the copied content list and make itself the owner, or the
// table would still refer to the source block. XShift is not copied; LayOut sets it anew.
TableBlock::TableBlock(SectionList& document, const TableBlock& source)
    : Block(document, source),
      TableWidthSpec(source.TableWidthSpec),
      TableWidthPercent(source.TableWidthPercent),
      BgColorAttr(source.BgColorAttr),
      HSpace(source.HSpace),
      VSpace(source.VSpace),
      HasSideStyles(source.HasSideStyles),
      InCaptionBlock(source.InCaptionBlock),
      TableAlign(source.TableAlign),
      colorUnset_(source.colorUnset_) {
  Table = ContentList->Count() > 0 ? dynamic_cast<HtmlTable*>((*ContentList)[0]) : nullptr;
  if (Table) Table->Owner = this;
}

TableBlock::~TableBlock() = default;

std::unique_ptr<SectionBase> TableBlock::CloneInto(SectionList& document) const {
  return std::unique_ptr<SectionBase>(new TableBlock(document, *this));
}

// Style rules win over attributes for float, background, width and height: an attribute is used
// only where the property gives nothing.
void TableBlock::ReadAttributes(const TagAttrs& attrs, Properties& props) {
  for (int i = 0; i < 4; ++i) {
    colorUnset_[static_cast<size_t>(i)] = IsUnset(BoxProps[kSides[i].color]) ||
                                           BoxProps[kSides[i].color].IsIntValue(static_cast<int32_t>(NoColor));
    // This has to be read before ApplyHtmlBorder runs, because that fills in the missing styles
    // and they would then look as if a rule had given them.
    HasSideStyles = HasSideStyles || BoxProps[kSides[i].style].IsInt();
  }
  const std::string_view align = attrs.Text(SymAlign);
  // Centre is kept as an alignment for ResolveWidth, while left and right turn the table into a
  // float unless a rule already made it one.
  if (ascii::EqualsIgnoreCase(align, "center")) {
    TableAlign = tbaCenter;
  } else if (!IsFloating() && (ascii::EqualsIgnoreCase(align, "left") || ascii::EqualsIgnoreCase(align, "right"))) {
    Floating = ascii::EqualsIgnoreCase(align, "left") ? acLeft : acRight;
  }
  if (IsFloating() && ZIndex == 0) ZIndex = 1;
  // This follows the align attribute, which may just have changed the float.
  Table->Floating = IsFloating();

  BgColorAttr = attrs.Color(SymBgcolor);
  if (BgImageUrl.empty() && attrs.Has(SymBackground)) {
    BgImageUrl = std::string(attrs.Text(SymBackground));
    BgPosition.Fixed = true;
  }
  ColorRef bg = props.GetBackgroundColor();
  if (bg == NoColor && BgColorAttr) bg = *BgColorAttr;
  // With a background image the table is told it has no colour of its own.
  Table->HasBgColor = bg != NoColor && BgImageUrl.empty();
  Table->BgColor = bg;

  if (const std::optional<LengthAttr> w = LengthFromProperty(props[P::Width], ExPixels, EmPixels)) {
    // Percentages are limited to 0 to 100 and stored in per mille, so 50% becomes 500 and 150%
    // becomes 1000. Negative pixels become 0, which HasWidth takes as no width.
    TableWidthSpec = w->Percent ? std::clamp(w->Value, 0, 100) * 10 : std::max(0, w->Value);
    TableWidthPercent = w->Percent;
  } else if (const std::optional<LengthAttr> a = attrs.Length(SymWidth)) {
    TableWidthSpec = a->Percent ? std::clamp(a->Value, 0, 100) * 10 : std::max(0, a->Value);
    TableWidthPercent = a->Percent;
  }
  if (IsUnset(BoxProps[P::Height])) {
    if (const std::optional<LengthAttr> h = attrs.Length(SymHeight); h && h->Value > 0) {
      // Stored as if a rule had given it; a percentage is kept as text, such as "50%".
      BoxProps.Set(P::Height, h->Percent ? PropValue(std::to_string(h->Value) + "%")
                                         : PropValue(static_cast<int32_t>(h->Value)));
    }
  }
  HSpace = std::clamp(attrs.Number(SymHspace).value_or(0), 0, 40);
  VSpace = std::clamp(attrs.Number(SymVspace).value_or(0), 0, 200);
  if (Table->Border > 0) ApplyHtmlBorder(attrs.Has(SymBordercolor));
}

// Fills in the style and width of the sides that rules left open, so a rule for one side keeps its
// effect while the others follow the border attribute. The caller makes sure that the border is
// above 0.
void TableBlock::ApplyHtmlBorder(bool borderColorGiven) {
  const int32_t style = borderColorGiven ? bssSolid : bssOutset;
  for (const Side& side : kSides) {
    if (!BoxProps[side.style].IsInt()) BoxProps.Set(side.style, style);
    if (IsUnset(BoxProps[side.width])) BoxProps.Set(side.width, Table->Border);
  }
  BlockBorderStyle = bssOutset;
}

// --- widths ------------------------------------------------------------------------------

void TableBlock::ResolveMargins(int32_t width, int32_t height, int& autoCount) {
  Block::ResolveMargins(width, height, autoCount);
  // The enclosing pair has taken over the margins, so counting them here as well would add them
  // twice.
  if (InCaptionBlock) {
    MargArray[P::MarginLeft] = MargArray[P::MarginRight] = 0;
    MargArray[P::MarginTop] = MargArray[P::MarginBottom] = 0;
  }
  for (int i = 0; i < 4; ++i) {
    if (!colorUnset_[static_cast<size_t>(i)]) continue;
    const Side& side = kSides[i];
    const int32_t style = MargArray[side.style];
    ColorRef color;
    // Light falls from the top left: a sunken border is dark at the top and left and light at the
    // bottom and right, and a raised one is the reverse.
    if (style == bssInset) {
      color = side.topOrLeft ? Table->BorderColorDark : Table->BorderColorLight;
    } else if (style == bssOutset) {
      color = side.topOrLeft ? Table->BorderColorLight : Table->BorderColorDark;
    } else {
      color = Table->BorderColor != NoColor ? Table->BorderColor : kUnsetBorderGrey;
    }
    MargArray[side.color] = static_cast<int32_t>(color);
  }
}

int32_t TableBlock::PaddingsAndBorders() const {
  return MargArray[P::PaddingLeft] + MargArray[P::PaddingRight] + MargArray[P::BorderLeftWidth] +
         MargArray[P::BorderRightWidth];
}

// The two cases subtract different things. A percentage loses all of `sides`: 500 per mille of 800
// with sides of 20 gives 380. A pixel width ignores `sides` and loses only paddings and borders,
// so margins do not narrow it. The result can be negative, and callers have to allow for that.
int32_t TableBlock::GivenWidth(int32_t available, int32_t sides) const {
  if (TableWidthPercent) return MulDiv(available, TableWidthSpec, 1000) - sides;
  return TableWidthSpec - PaddingsAndBorders();
}

void TableBlock::MeasureContentWidths(Canvas& canvas, int32_t& minWidth, int32_t& maxWidth) {
  Table->MeasureWidths(canvas, minWidth, maxWidth);
}

// Returns the content width, without margins, paddings and borders. Margins are settled first
// because they go into the sum of the sides, and alignment comes last because it needs the final
// width.
int32_t TableBlock::ResolveWidth(Canvas& canvas, int32_t available, int32_t, int) {
  int32_t& left = MargArray[P::MarginLeft];
  int32_t& right = MargArray[P::MarginRight];
  if (!InCaptionBlock) {
    left = NonAuto(left);
    right = NonAuto(right);
    // The spacing attributes count only for a floating table on which all four margins are 0.
    if (IsFloating() && left == 0 && right == 0 && MargArray[P::MarginTop] == 0 && MargArray[P::MarginBottom] == 0) {
      left = right = HSpace;
      MargArray[P::MarginTop] = MargArray[P::MarginBottom] = VSpace;
    }
  }
  if (static_cast<ColorRef>(MargArray[P::BackgroundColor]) == NoColor && BgColorAttr) {
    MargArray[P::BackgroundColor] = static_cast<int32_t>(*BgColorAttr);
  }
  const auto bg = static_cast<ColorRef>(MargArray[P::BackgroundColor]);
  Table->HasBgColor = bg != NoColor && BgImageUrl.empty();
  Table->BgColor = bg;

  const int32_t lr = left + right + PaddingsAndBorders();
  int32_t width;
  if (InCaptionBlock) {
    // TableAndCaptionBlock::ResolveWidth has already measured the table and stored this.
    width = Table->BlockWidth;
  } else if (!HasWidth()) {
    Table->BlockWidth = 0;
    int32_t tMin = 0;
    int32_t tMax = 0;
    Table->MeasureWidths(canvas, tMin, tMax);
    // Takes the widest measure if it fits, otherwise what is available, but no less than the
    // minimum: with 600 available and sides of 40, a table of 200 to 700 gets 560.
    width = available - lr < tMax ? std::max(tMin, available - lr) : tMax;
  } else {
    const int32_t given = GivenWidth(available, lr);
    Table->BlockWidth = std::max(0, given);
    int32_t tMin = 0;
    int32_t tMax = 0;
    Table->MeasureWidths(canvas, tMin, tMax);
    // A given width is a lower bound only: 100 given with columns that need 140 makes 140.
    width = std::max(tMin, given);
    Table->BlockWidth = width;
  }
  // The sides are part of the sum, so a centred table 500 wide with sides of 20 in 800 gets a left
  // margin of 140.
  if (left == 0 && right == 0 && width + lr < available) {
    if (TableAlign == tbaCenter) {
      left = (available - width - lr) / 2;
    } else if (TableAlign == tbaRight) {
      left = available - width - lr;
    }
  }
  return width;
}

void TableBlock::MeasureWidths(Canvas& canvas, int32_t& minWidth, int32_t& maxWidth) {
  // A percentage cannot be worked out here, as the available width is not known yet, so such a
  // table is measured like one without a width. For pixels the two arguments of GivenWidth play no
  // part.
  Table->BlockWidth = HasWidth() && !TableWidthPercent ? std::max(0, GivenWidth(0, 0)) : 0;
  Block::MeasureWidths(canvas, minWidth, maxWidth);
  // A pixel width leaves no range: both measures become that width, or the minimum if it is
  // larger.
  if (Table->BlockWidth > 0) minWidth = maxWidth = std::max(minWidth, Table->BlockWidth);
}

// --- layout and drawing ----------------------------------------------------------------------

int32_t TableBlock::LayOut(Canvas& canvas, int32_t x, int32_t y, int32_t xRef, int32_t yRef, int32_t width,
                           int32_t availHeight, int32_t blockHeight, IndentManager& im, int32_t& maxWidth,
                           int32_t& position) {
  XShift = 0;
  if (!IsFloating() && !IsAbsolute()) {
    // The table goes between the floats beside it rather than under them.
    const int32_t left = std::max(x, im.LeftEdgeAt(y));
    const int32_t right = std::min(x + width, im.RightEdgeAt(y));
    XShift = left - x;
    x = left;
    width = std::max(0, right - left);
  }
  const int32_t height =
      Block::LayOut(canvas, x, y, xRef, yRef, width, availHeight, blockHeight, im, maxWidth, position);
  // The base worked from the moved x, so the shift is added to include the gap on the left.
  maxWidth += XShift;
  return height;
}

// The x passed in does not include the shift, so Draw repeats the one from the last LayOut.
int32_t TableBlock::Draw(const PaintContext& paint, const Rect& clip, IndentManager& im, int32_t x, int32_t xRef,
                         int32_t yRef) {
  return Block::Draw(paint, clip, im, x + XShift, xRef, yRef);
}

void TableBlock::RegisterPositions() {
  if (!IsDisplayNone() && Document) Document->AddToYOrderList(Table);
}

int32_t TableBlock::TableBorderTop() const {
  return HasSideStyles ? Table->Border : MargArray[P::BorderTopWidth];
}

int32_t TableBlock::TableBorderBottom() const {
  return HasSideStyles ? Table->Border : MargArray[P::BorderBottomWidth];
}

// Returns true if the table is to wait for the next page. Tables without head or foot rows are
// judged here; for the others the table decides itself.
bool TableBlock::HoldForNextPage(PageCut& cut, const Rect& clip) {
  SectionList& doc = *Document;
  const int32_t yb = SectionY;
  if (!Table->HasHeadFoot) {
    // A table that starts low on the page and would fit on the next one goes there.
    const int32_t pageHeight = clip.bottom - clip.top;
    const bool lowOnPage = clip.top + pageHeight * 2 / 3 < yb - doc.Settings.ScrollY;
    // All three must hold: the table starts in the last third of the page, ends below the cut and
    // is shorter than a page. On a page of 900 without scrolling, one that starts at 650 and is
    // 400 high moves; one of 900 or more stays, since it would not fit on the next page either.
    if (lowOnPage && yb + PaintHeight > cut.CutY && PaintHeight < pageHeight) {
      cut.MoveToNextPage(yb + MargArray[P::MarginTop], yb + PaintHeight, pageHeight);
      return true;
    }
    return false;
  }
  // A table with head or foot rows waits only at table depth 0 and while no other table is being
  // split.
  const bool noOtherSplit = cut.SplitTable == nullptr || cut.SplitTable == Table;
  if (cut.TableDepth != 0 || !noOtherSplit) return false;
  return Table->WaitsForNextPage(cut, clip, yb, yb + Table->CellSpacing / 2);
}

}  // namespace folium
