/*
 * Holds what all control kinds share: reading the common attributes, taking over the element's
 * style, and helpers for width, colour and field painting. The constructor stores what the markup
 * says, and ApplyStyle then adds font, spaces, sizes and colours. The helpers read that stored
 * state, so a style must be applied before sizing or drawing if it is to show.
 */
#include "layout/form_control_obj.h"

#include "layout/control_painter.h"
#include "platform/canvas.h"
#include "platform/codepage.h"
#include "platform/text_measure.h"
#include "styles/box_values.h"
#include "styles/lengths.h"
#include "styles/my_font.h"
#include "styles/properties.h"
#include "vocabulary/ascii_case.h"

namespace folium {
namespace {

using P = PropIndex;

// Margins, borders and sizes of a control resolve against a box this wide, so that a
// width of p percent comes out as p; a height in percent against one this high.
constexpr int32_t kPercentBase = 100;
constexpr int32_t kPercentHeightBase = 200;

// The style's height in pixels, a percentage taken of kPercentHeightBase.
int32_t StyleHeight(Properties& props, int32_t resolved) {
  const BoxValues values = props.GetBoxValues();
  const PropValue& height = values[P::Height];
  // Only a percentage is worked out anew: 50% of the 200 base gives 100 pixels, while other
  // heights keep the value already resolved.
  if (!FloatingObj::IsPercentText(height)) return resolved;
  return LengthToPixels(height.Text(), false, kPercentHeightBase, AutoValue, props.ExPixels, props.EmPixels);
}

std::string Copy(ControlAttrs attrs, Symbol sym) {
  const ControlAttr* a = FindControlAttr(attrs, sym);
  return a ? std::string(a->Text) : std::string();
}

}  // namespace

const ControlAttr* FindControlAttr(ControlAttrs attrs, Symbol sym) {
  for (const ControlAttr& a : attrs) {
    if (a.Sym == sym) return &a;
  }
  return nullptr;
}

std::u16string ControlAttrText16(ControlAttrs attrs, Symbol sym) {
  const ControlAttr* a = FindControlAttr(attrs, sym);
  // Each attribute names its own code page, so the text is decoded with that one.
  return a ? DecodeCodePage(a->CodePage, a->Text) : std::u16string();
}

FormControlObj::FormControlObj(SectionList* document, HtmlForm* form, ControlAttrs attrs)
    : FormControlObj() {
  Document = document;
  Form = form;
  Name = ControlAttrText16(attrs, SymName);
  Value = ControlAttrText16(attrs, SymValue);
  Title = Copy(attrs, SymTitle);
  IdName = Copy(attrs, SymId);
  OnClick = Copy(attrs, SymOnclick);
  OnFocus = Copy(attrs, SymOnfocus);
  OnBlur = Copy(attrs, SymOnblur);
  OnChange = Copy(attrs, SymOnchange);
  // Zero and negative numbers leave TabIndex at 0, the same as no attribute.
  if (const ControlAttr* tab = FindControlAttr(attrs, SymTabindex); tab && tab->Number >= 1) TabIndex = tab->Number;
  if (const ControlAttr* disabled = FindControlAttr(attrs, SymDisabled)) {
    // A bare DISABLED has empty text and so disables the control; only "no" in either case and "0"
    // leave it enabled.
    Disabled = !ascii::EqualsIgnoreCase(disabled->Text, "no") && disabled->Text != "0";
  }
  ReadOnly = FindControlAttr(attrs, SymReadonly) != nullptr;
}

// The attribute constructor delegates here, so a control has a font for Metrics and TextWidth even
// before any style is applied.
FormControlObj::FormControlObj() : font_(Canvas::DefaultFont()) { SpaceTop = SpaceBottom = 1; }

FormControlObj::~FormControlObj() = default;

bool FormControlObj::SubmissionPairs(int, std::u16string&) const { return false; }

std::u16string FormControlObj::Pair(std::u16string_view value) const {
  // The parts are joined as they stand, with no escaping: name q and value "a b" give "q=a b".
  std::u16string pair = Name;
  pair += u'=';
  pair += value;
  return pair;
}

void FormControlObj::ApplyStyle(Properties& props) {
  // The font first: em and ex lengths of the box values depend on it.
  const std::shared_ptr<const MyFont> font = props.BuildFont();
  font_ = font->PlatformFont();
  TextColor = font->Color;
  // A TITLE attribute on the control wins over the title from its properties.
  if (Title.empty()) Title = props.ElementTitle;
  if (auto align = props.GetVertAlign()) AlignKind = *align;
  BgColor = props.GetBackgroundColor();
  NoBorder = props[P::BorderStyle].IsText();

  const MarginArray px = ApplySpaces(props, kPercentBase);
  // Must come before the height below, which subtracts these borders.
  if (props.HasBorderStyle()) {
    BorderTop = px[P::BorderTopWidth];
    BorderBottom = px[P::BorderBottomWidth];
  }
  if (const int32_t width = px[P::Width]; width > 0) {
    // Against a base of 100 a percentage p comes out as p; above 100 it is read as pixels.
    PercentWidth = IsPercentText(props.GetBoxValues()[P::Width]) && width <= kPercentBase;
    SpecWidth = width;
  }
  if (const int32_t height = StyleHeight(props, px[P::Height]); height > 0) {
    // Only the part between the borders is kept: 40px with 2px borders gives 36. If nothing is
    // left, GivenHeight answers -1.
    SpecHeight = height - BorderTop - BorderBottom;
  }
}

const TextMetrics& FormControlObj::Metrics() const { return font_->textMetrics(); }

int32_t FormControlObj::SizedWidth(int32_t natural, int32_t percentStart) const {
  if (PercentWidth) return percentStart;
  // A style width of 9 or less, or the unset -1, falls back to the natural width.
  return SpecWidth >= 10 ? SpecWidth : natural;
}

int32_t FormControlObj::TextWidth(std::u16string_view text) const {
  return MeasureTextWidth(*font_, text);
}

ColorRef FormControlObj::FieldColor() const {
  // A style background wins even when the control is disabled.
  if (BgColor != NoColor) return BgColor;
  return Disabled ? control_colors::kButtonFace : control_colors::kWindow;
}

Rect FormControlObj::PaintField(ControlPainter& painter, const Rect& box) const {
  painter.Fill(box, FieldColor());
  // Without a frame the whole box is usable; otherwise the content must stay inside the frame's
  // width on each side.
  if (NoBorder) return box;
  painter.SunkenFrame(box);
  return Inset(box, kFrameWidth);
}

ColorRef FormControlObj::ShownTextColor() const { return Disabled ? control_colors::kGrayText : TextColor; }

}  // namespace folium
