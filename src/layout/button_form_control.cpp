/*
 * Sizes and draws push buttons from their caption and font. SizeControl must run first, since it
 * sets the ImageWidth and ImageHeight that PrintControl draws with. NaturalSize and PrintButton
 * take the control and caption as arguments, so they work without a button object.
 */
#include "layout/button_form_control.h"

#include <algorithm>

#include "layout/control_painter.h"
#include "platform/font.h"
#include "platform/text_measure.h"

namespace folium {
namespace {

std::u16string_view DefaultCaption(ButtonKind kind) {
  switch (kind) {
    case ButtonKind::Submit:
      return u"Submit";
    case ButtonKind::Reset:
      return u"Reset";
    default:
      return u"Button";
  }
}

}  // namespace

ButtonFormControlObj::ButtonFormControlObj(SectionList* document, HtmlForm* form, ControlAttrs attrs,
                                           ButtonKind kind)
    : FormControlObj(document, form, attrs), Kind(kind) {
  // The attribute's presence decides, not whether Value holds text.
  Caption = FindControlAttr(attrs, SymValue) ? Value : std::u16string(DefaultCaption(kind));
}

Size ButtonFormControlObj::NaturalSize(const FormControlObj& control, std::u16string_view caption) {
  // PrintButton centres the caption, so the extra 20 and 8 become 10 pixels at each side and 4
  // above and below.
  return Size{MeasureTextWidth(*control.ControlFont(), caption) + 20, control.Metrics().height + 8};
}

void ButtonFormControlObj::SizeControl(Canvas&) {
  const Size natural = NaturalSize(*this, Caption);
  ImageWidth = SizedWidth(natural.cx);
  // A given height can only enlarge the button: it never gets lower than its caption needs.
  ImageHeight = std::max(natural.cy, GivenHeight());
}

void ButtonFormControlObj::PrintControl(Canvas& canvas, int32_t x, int32_t y) {
  ControlPainter painter(canvas, ControlFont());
  PrintButton(painter, *this, Rect{x, y, x + ImageWidth, y + ImageHeight}, Caption);
}

void ButtonFormControlObj::PrintButton(ControlPainter& painter, const FormControlObj& control, const Rect& box,
                                       std::u16string_view caption) {
  using namespace control_colors;
  painter.Fill(box, control.BgColor != NoColor ? control.BgColor : kWindow);
  painter.RaisedFrame(box);
  const int32_t textX = box.left + (box.Width() - painter.TextWidth(caption)) / 2;
  const int32_t textY = box.top + (box.Height() - control.Metrics().height) / 2;
  painter.Text(textX, textY, Inset(box, kFrameWidth), caption, control.ShownTextColor());
}

}  // namespace folium
