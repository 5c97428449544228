/*
 * Turns a form element's tag and attributes into a new control object. CreateFormControl switches
 * on the tag; INPUT and SELECT go to helpers that look at further attributes, while TEXTAREA and
 * BUTTON are built on the spot. Each branch passes the document, form and attributes on to the
 * control's constructor, and the caller owns the result.
 */
#include "layout/form_control_factory.h"

#include "layout/button_form_control.h"
#include "layout/check_box_form_control.h"
#include "layout/edit_form_control.h"
#include "layout/file_form_control.h"
#include "layout/hidden_form_control.h"
#include "layout/image_form_control.h"
#include "layout/radio_button_form_control.h"
#include "layout/select_form_control.h"
#include "layout/text_area_form_control.h"
#include "vocabulary/ascii_case.h"

namespace folium {
namespace {

std::unique_ptr<FormControlObj> CreateInput(SectionList* document, HtmlForm* form, ControlAttrs attrs) {
  const ControlAttr* typeAttr = FindControlAttr(attrs, SymType);
  // A missing TYPE becomes an empty string, which matches none of the names below and ends as a
  // text field.
  const std::string_view type = typeAttr ? typeAttr->Text : std::string_view();
  // Case is ignored, so PASSWORD and password choose the same control.
  auto is = [&](std::string_view name) { return ascii::EqualsIgnoreCase(type, name); };
  // The final true is what sets a password field apart from the plain text field at the end, which
  // is the same class.
  if (is("password")) return std::make_unique<EditFormControlObj>(document, form, attrs, true);
  if (is("file")) return std::make_unique<FileFormControlObj>(document, form, attrs);
  if (is("submit")) return std::make_unique<ButtonFormControlObj>(document, form, attrs, ButtonKind::Submit);
  if (is("reset")) return std::make_unique<ButtonFormControlObj>(document, form, attrs, ButtonKind::Reset);
  if (is("button")) return std::make_unique<ButtonFormControlObj>(document, form, attrs, ButtonKind::Button);
  if (is("checkbox")) return std::make_unique<CheckBoxFormControlObj>(document, form, attrs);
  if (is("radio")) return std::make_unique<RadioButtonFormControlObj>(document, form, attrs);
  if (is("hidden")) return std::make_unique<HiddenFormControlObj>(document, form, attrs);
  if (is("image")) return std::make_unique<ImageFormControlObj>(document, form, attrs);
  return std::make_unique<EditFormControlObj>(document, form, attrs);
}

std::unique_ptr<FormControlObj> CreateSelect(SectionList* document, HtmlForm* form, ControlAttrs attrs) {
  const ControlAttr* size = FindControlAttr(attrs, SymSize);
  // MULTIPLE counts by its presence, whatever its value. Without it, SIZE 4 gives a list box,
  // while SIZE 1 or no SIZE gives a combo box.
  if (FindControlAttr(attrs, SymMultiple) != nullptr || (size && size->Number > 1)) {
    return std::make_unique<ListBoxFormControlObj>(document, form, attrs);
  }
  return std::make_unique<ComboFormControlObj>(document, form, attrs);
}

// A BUTTON element submits unless its TYPE says otherwise.
ButtonKind ButtonElementKind(ControlAttrs attrs) {
  // A missing TYPE, submit and unknown words all fall through to the last return.
  const ControlAttr* type = FindControlAttr(attrs, SymType);
  if (type && ascii::EqualsIgnoreCase(type->Text, "reset")) return ButtonKind::Reset;
  if (type && ascii::EqualsIgnoreCase(type->Text, "button")) return ButtonKind::Button;
  return ButtonKind::Submit;
}

}  // namespace

std::unique_ptr<FormControlObj> CreateFormControl(Symbol tag, SectionList* document, HtmlForm* form,
                                                  ControlAttrs attrs) {
  switch (tag) {
    case SymInput:
      return CreateInput(document, form, attrs);
    case SymSelect:
      return CreateSelect(document, form, attrs);
    case SymTextarea:
      return std::make_unique<TextAreaFormControlObj>(document, form, attrs);
    case SymButton:
      return std::make_unique<ButtonFormControlObj>(document, form, attrs, ButtonElementKind(attrs));
    default:
      // Callers must be ready for null when they pass another tag.
      return nullptr;
  }
}

}  // namespace folium
