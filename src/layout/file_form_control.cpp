/*
 * Sizes and prints a text field with a button on its right, using the field code of its base class
 * and the button code of ButtonFormControlObj.
 */
#include "layout/file_form_control.h"

#include <algorithm>

#include "layout/button_form_control.h"
#include "layout/control_painter.h"

namespace folium {

FileFormControlObj::FileFormControlObj(SectionList* document, HtmlForm* form, ControlAttrs attrs)
    : EditFormControlObj(document, form, attrs) {}

void FileFormControlObj::SizeControl(Canvas&) {
  const Size field = FieldSize();
  const Size button = ButtonFormControlObj::NaturalSize(*this, kBrowseCaption);
  ImageWidth = SizedWidth(field.cx + kGap + button.cx);
  ImageHeight = std::max(field.cy, button.cy);
}

// The button keeps its width; the field takes what is left of the control's.
void FileFormControlObj::PrintControl(Canvas& canvas, int32_t x, int32_t y) {
  ControlPainter painter(canvas, ControlFont());
  const Size button = ButtonFormControlObj::NaturalSize(*this, kBrowseCaption);
  // In a control 200 wide at x 0, a button of 70 starts at 130 and the field ends at 126. If the
  // control is narrower than the button, both limits stop at x: the field gets no width and the
  // button fills the control.
  const int32_t buttonLeft = std::max(x, x + ImageWidth - button.cx);
  const int32_t bottom = y + ImageHeight;
  PrintField(painter, Rect{x, y, std::max(x, buttonLeft - kGap), bottom});
  ButtonFormControlObj::PrintButton(painter, *this, Rect{buttonLeft, y, x + ImageWidth, bottom}, kBrowseCaption);
}

}  // namespace folium
