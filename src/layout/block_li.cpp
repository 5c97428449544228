/*
 * Lays out and paints list items, leaving the content to Block and adding the marker. Construction
 * settles the marker's style, font and optional picture. LayOut then has the item's first line
 * report its baseline through the document's FirstBaselineTarget pointer into FirstBaseline. Draw
 * paints the block first and, if a baseline was found, places the picture, bullet or text to the
 * left of the content, so an item shows no marker until it has been laid out.
 */
#include "layout/block_li.h"

#include <algorithm>

#include "layout/background_image.h"
#include "layout/page_cut.h"
#include "layout/paint_context.h"
#include "layout/section_list.h"
#include "platform/canvas.h"
#include "styles/lengths.h"
#include "styles/properties.h"

namespace folium {
namespace {

using P = PropIndex;

// Text that does not decode as a size counts as set, so it keeps the lone item's default indent
// away.
bool IsUnsetOrZero(const PropValue& v) {
  if (!v.IsAssigned() || v.IsIntValue(NotSetValue) || v.IsIntValue(0)) return true;
  if (!v.IsText()) return false;
  const DecodedSize size = DecodeSize(v.Text());
  return size.ok && size.value == 0;
}

// Points the document's first-baseline target at an item while it lays out, and hands
// what it found to an enclosing item that has none yet: a marker of an item whose content
// starts with a nested list stands on the nested list's first line.
class BaselineTarget {
 public:
  // Zero stands for "no line found yet", so resetting it keeps a second layout from reusing the
  // old baseline. The outer target is saved before the redirect, which lets nested items stack.
  BaselineTarget(SectionList& doc, int32_t& baseline) : doc_(doc), baseline_(baseline), outer_(doc.FirstBaselineTarget) {
    baseline_ = 0;
    doc_.FirstBaselineTarget = &baseline_;
  }
  ~BaselineTarget() {
    doc_.FirstBaselineTarget = outer_;
    // An outer item that already has a line keeps it: with 24 found outside and 40 inside, the
    // outer stays at 24.
    if (outer_ && *outer_ == 0) *outer_ = baseline_;
  }
  BaselineTarget(const BaselineTarget&) = delete;
  BaselineTarget& operator=(const BaselineTarget&) = delete;

 private:
  SectionList& doc_;
  int32_t& baseline_;
  int32_t* outer_;
};

}  // namespace

BlockLI::BlockLI(SectionList& document, CellBasic* parent, Properties& props, int level, int32_t itemNumber,
                 char typeChar, bool plain, ListKind kind)
    : Block(document, parent, props), Kind(kind), ItemNumber(itemNumber) {
  Style = InitialListStyle(kind, typeChar, plain, level);
  // This changes the block's own box properties, so it has to happen here, before layout resolves
  // the margins.
  if (kind == ListKind::Lone && IsUnsetOrZero(BoxProps[P::MarginLeft])) BoxProps.Set(P::MarginLeft, kLoneItemIndent);
  // A list-style-type from the styles wins over the list's own choice; Blank means none was given.
  if (const ListStyle given = props.GetListStyleType(); given != ListStyle::Blank) Style = given;
  MarkerFont = props.BuildFont();
  const std::string_view image = props.GetListStyleImage();
  // The factory is a hook that may be empty; the item then has no picture and its Style decides
  // the marker.
  if (!image.empty() && document.MakeBackgroundImage) {
    MarkerImage = document.MakeBackgroundImage(document, std::string(image));
  }
}

// The font is shared, but the picture has a single owner and is cloned for the new document.
// FirstBaseline and the picture's size are not copied, so the copy needs its own layout before it
// shows a marker.
BlockLI::BlockLI(SectionList& document, const BlockLI& source)
    : Block(document, source), Kind(source.Kind), ItemNumber(source.ItemNumber), Style(source.Style) {
  MarkerFont = source.MarkerFont;
  if (source.MarkerImage) MarkerImage = source.MarkerImage->CloneFor(document);
}

BlockLI::~BlockLI() = default;

std::unique_ptr<SectionBase> BlockLI::CloneInto(SectionList& document) const {
  return std::unique_ptr<SectionBase>(new BlockLI(document, *this));
}

int32_t BlockLI::LayOut(Canvas& canvas, int32_t x, int32_t y, int32_t xRef, int32_t yRef, int32_t width,
                        int32_t availHeight, int32_t blockHeight, IndentManager& im, int32_t& maxWidth,
                        int32_t& position) {
  // While Prepare yields no size, each layout asks again. A broken picture is dropped for good,
  // and DrawMarker falls back to Style.
  if (MarkerImage && !markerImageSize_) {
    markerImageSize_ = MarkerImage->Prepare();
    if (MarkerImage->IsBroken()) {
      MarkerImage.reset();
      markerImageSize_.reset();
    }
  }
  // Must stay alive across the Block::LayOut call, since its destructor restores the outer target
  // and passes the baseline on.
  BaselineTarget target(*Document, FirstBaseline);
  return Block::LayOut(canvas, x, y, xRef, yRef, width, availHeight, blockHeight, im, maxWidth, position);
}

int32_t BlockLI::Draw(const PaintContext& paint, const Rect& clip, IndentManager& im, int32_t x, int32_t xRef,
                      int32_t yRef) {
  const int32_t below = Block::Draw(paint, clip, im, x, xRef, yRef);
  if (IsDisplayNone() || Visibility == folium::Visibility::Hidden || FirstBaseline <= 0) return below;
  if (Kind == ListKind::None || Kind == ListKind::Definition) return below;
  if (!MarkerOnThisPage(paint.Cut, clip)) return below;
  DrawMarker(paint.Surface, x + ContentX, FirstBaseline - Document->Settings.ScrollY);
  return below;
}

// In paged output the marker belongs to the page that shows its line: one whose baseline
// lies between the page's top and its cut.
bool BlockLI::MarkerOnThisPage(const PageCut& cut, const Rect& clip) const {
  const SectionList& doc = *Document;
  const int32_t screen = FirstBaseline - doc.Settings.ScrollY;
  // With a clip from 0 to 400, a baseline at 450 on the canvas passes and one at 451 does not.
  if (screen < clip.top - kClipSlack || screen > clip.bottom + kClipSlack) return false;
  if (!doc.Settings.PagedMode) return true;
  // The top is excluded and the cut included: with ScrollY 100, clip.top 0 and CutY 200, baselines
  // 101 to 200 qualify. If the next page starts at 200, a baseline at exactly 200 is drawn once.
  return FirstBaseline > doc.Settings.ScrollY + clip.top && FirstBaseline <= cut.CutY;
}

void BlockLI::DrawMarker(Canvas& canvas, int32_t x, int32_t baseline) {
  if (MarkerImage && markerImageSize_ && Document->Settings.ImagesOn) {
    const Size size = *markerImageSize_;
    BackgroundTiling tiling;
    // The picture stands on the baseline, and the box is exactly its size, so a single tile fills
    // it. At x 100 a picture 16 wide covers 84 to 100.
    tiling.box = Rect{x - kMarkerOffset, baseline - size.cy, x - kMarkerOffset + size.cx, baseline};
    tiling.image = size;
    tiling.origin = Point{tiling.box.left, tiling.box.top};
    MarkerImage->DrawTiled(canvas, tiling, tiling.box);
    return;
  }
  switch (Style) {
    case ListStyle::Circle:
    case ListStyle::Disc:
    case ListStyle::Square:
      DrawBullet(canvas, x, baseline);
      return;
    case ListStyle::Blank:
    case ListStyle::None:
      return;
    default:
      DrawText(canvas, x, baseline);
      return;
  }
}

// The circle is only outlined and its box is 7 pixels wide; disc and square are filled in a box of
// 5. At x 100 those span 84 to 91 and 85 to 90.
void BlockLI::DrawBullet(Canvas& canvas, int32_t x, int32_t baseline) const {
  const ColorRef color = MarkerFont ? MarkerFont->Color : TextColor;
  const Pen savedPen = canvas.pen();
  const Brush savedBrush = canvas.brush();
  canvas.SetPen(Pen{color, 1, PenStyle::Solid});
  if (Style == ListStyle::Circle) {
    canvas.SetBrush(Brush{color, BrushStyle::Null});
    canvas.Ellipse(Rect{x - 16, baseline - 7, x - 9, baseline});
  } else {
    canvas.SetBrush(Brush{color, BrushStyle::Solid});
    const Rect box{x - 15, baseline - 6, x - 10, baseline - 1};
    if (Style == ListStyle::Disc) {
      canvas.Ellipse(box);
    } else {
      canvas.Rectangle(box);
    }
  }
  canvas.SetPen(savedPen);
  canvas.SetBrush(savedBrush);
}

// Puts the marker's right end kTextMarkerGap left of the content, so markers of different widths
// line up on the right: at x 100 a text 14 wide starts at 76. Without a font nothing is drawn. The
// canvas state is saved first and put back at the end, because later drawing shares the canvas.
void BlockLI::DrawText(Canvas& canvas, int32_t x, int32_t baseline) const {
  const std::u16string text = ListMarkerText(Style, ItemNumber);
  if (text.empty() || !MarkerFont) return;
  const auto savedFont = canvas.font();
  const TextSpacing savedSpacing = canvas.textSpacing();
  const uint32_t savedAlign = canvas.textAlign();
  const uint32_t savedMode = canvas.bkMode();
  const ColorRef savedColor = canvas.textColor();
  // Font and spacing have to be set before TextWidth is called below, as the measured width
  // depends on them.
  canvas.SetFont(MarkerFont->PlatformFont());
  canvas.SetTextCharacterExtra(MarkerFont->LetterSpacing);
  canvas.SetTextJustification(0, 0);
  canvas.SetTextColor(MarkerFont->Color);
  canvas.SetBkMode(kTransparent);
  canvas.SetTextAlign(kTaBaseline);
  canvas.TextOut(x - canvas.TextWidth(text) - kTextMarkerGap, baseline, text);
  canvas.SetTextAlign(savedAlign);
  canvas.SetBkMode(savedMode);
  canvas.SetTextColor(savedColor);
  canvas.SetFont(savedFont);
  canvas.SetTextCharacterExtra(savedSpacing.charExtra);
  canvas.SetTextJustification(savedSpacing.breakExtra, savedSpacing.breakCount);
}

}  // namespace folium
