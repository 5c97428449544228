#pragma once
// Which control a form element becomes: INPUT by its TYPE (text, password, file, submit,
// reset, button, checkbox, radio, hidden, image; anything else a text field), SELECT by
// MULTIPLE and SIZE (list box or combo box), TEXTAREA, and BUTTON by its TYPE (submit,
// reset or button).
#include <memory>

#include "layout/form_control_obj.h"

namespace folium {

// A new control for the element `tag` (SymInput, SymSelect, SymTextarea or SymButton), or
// null for any other tag. It still has to be added to its form.
std::unique_ptr<FormControlObj> CreateFormControl(Symbol tag, SectionList* document, HtmlForm* form,
                                                  ControlAttrs attrs);

}  // namespace folium
