#pragma once
// A form: where its submission goes and the controls that belong to it. The form owns its
// controls; the text sections they stand in only refer to them, and so does a paging copy
// of the document. Forms are kept in the document's form list.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "layout/form_control_obj.h"

namespace folium {

class RadioButtonFormControlObj;
class SectionList;

class HtmlForm {
 public:
  // A form of `document` with the FORM tag's attributes (none for the form a control
  // outside any form gets).
  HtmlForm(SectionList* document, ControlAttrs attrs);
  ~HtmlForm();
  HtmlForm(const HtmlForm&) = delete;
  HtmlForm& operator=(const HtmlForm&) = delete;

  // Takes the control over and enters it in the document's form-control list, its
  // tab-order list (a TABINDEX of 1 or more) and its id list (an ID). A checked radio
  // button unchecks the others of its group.
  FormControlObj& Add(std::unique_ptr<FormControlObj> control);

  // Checks `radio` and unchecks every other radio button of the form with the same name
  // (compared without case).
  void CheckRadio(RadioButtonFormControlObj& radio);
  // Every control back to the state the markup gave.
  void ResetControls();
  // The "name=value" pairs a submission sends: those of every enabled control in order,
  // then that of the button that was pressed (when it has a name).
  std::vector<std::u16string> SubmissionList(const FormControlObj* pressed = nullptr) const;

  SectionList* Document;
  std::string Method = "Get";
  std::string Action;
  std::string Target;
  std::string EncType;
  std::vector<std::unique_ptr<FormControlObj>> Controls;
  int32_t NonHiddenCount = 0;

 private:
  // The checked radio button of each group, by the group's name in upper case.
  std::unordered_map<std::u16string, RadioButtonFormControlObj*> checkedRadios_;
};

// The key a control takes in the document's tab-order list: equal tab indices keep the
// order the controls were added in.
std::string TabOrderKey(int32_t tabIndex, size_t listCount);

}  // namespace folium
