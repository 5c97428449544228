/*
 * Gives a check box its default value, its fixed square size and its printed look, a sunken box
 * with a tick when checked.
 */
#include "layout/check_box_form_control.h"

#include "layout/control_painter.h"
#include "platform/canvas.h"

namespace folium {

CheckBoxFormControlObj::CheckBoxFormControlObj(SectionList* document, HtmlForm* form, ControlAttrs attrs)
    : ToggleFormControlObj(document, form, attrs) {
  // The test is for the attribute itself, so a VALUE that is present but empty is not replaced.
  if (FindControlAttr(attrs, SymValue) == nullptr) Value = u"on";
}

void CheckBoxFormControlObj::SizeControl(Canvas&) {
  ImageWidth = kSize;
  ImageHeight = kSize;
}

void CheckBoxFormControlObj::PrintControl(Canvas& canvas, int32_t x, int32_t y) {
  ControlPainter painter(canvas, ControlFont());
  const Rect box{x, y, x + kSize, y + kSize};
  painter.Fill(Inset(box, kFrameWidth), FaceColor());
  painter.SunkenFrame(box);
  if (!Checked) return;
  // The tick: down from the left to its low point, then up to the right.
  const int32_t m = y + kSize / 2;
  // With x 0 and m 6 the points are (3, 6), (5, 8) and (9, 4).
  const Point tick[] = {{x + 3, m}, {x + 5, m + 2}, {x + 9, m - 2}};
  canvas.SetPen(Pen{control_colors::kMark, 2, PenStyle::Solid});
  canvas.Polyline(tick);
}

}  // namespace folium
