/*
 * Keeps the current checked state beside the one from the markup, so that a reset can restore it,
 * and offers a name-value pair only while checked.
 */
#include "layout/toggle_form_control.h"

#include "layout/control_painter.h"

namespace folium {

ToggleFormControlObj::ToggleFormControlObj(SectionList* document, HtmlForm* form, ControlAttrs attrs)
    : FormControlObj(document, form, attrs) {
  Checked = InitiallyChecked = FindControlAttr(attrs, SymChecked) != nullptr;
}

bool ToggleFormControlObj::SubmissionPairs(int index, std::u16string& pair) const {
  // Index 0 is the only pair; otherwise pair stays untouched.
  if (index != 0 || !Checked) return false;
  pair = Pair(Value);
  return true;
}

ColorRef ToggleFormControlObj::FaceColor() const {
  return Disabled ? control_colors::kButtonFace : control_colors::kWindow;
}

}  // namespace folium
