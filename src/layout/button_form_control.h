#pragma once
// Push buttons: INPUT TYPE=SUBMIT, RESET and BUTTON, and the BUTTON element. A button
// prints as a raised frame with its caption centred, drawn as text so that the caption
// can be searched and copied like the rest of the page.
#include <string>

#include "layout/form_control_obj.h"

namespace folium {

class ControlPainter;

enum class ButtonKind : uint8_t { Submit, Reset, Button };

class ButtonFormControlObj : public FormControlObj {
 public:
  // The caption is VALUE, or the kind's own word without one.
  ButtonFormControlObj(SectionList* document, HtmlForm* form, ControlAttrs attrs, ButtonKind kind);

  void SizeControl(Canvas& canvas) override;
  void PrintControl(Canvas& canvas, int32_t x, int32_t y) override;

  // What a button whose caption is `caption` takes: the caption's width + 20 by its
  // height + 8.
  static Size NaturalSize(const FormControlObj& control, std::u16string_view caption);
  // Draws a button filling `box`.
  static void PrintButton(ControlPainter& painter, const FormControlObj& control, const Rect& box,
                          std::u16string_view caption);

  ButtonKind Kind;
  std::u16string Caption;
};

}  // namespace folium
