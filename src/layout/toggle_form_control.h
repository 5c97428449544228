#pragma once
// What check boxes and radio buttons share: a checked state from the markup's CHECKED,
// submitted only while checked.
#include <string>

#include "layout/form_control_obj.h"

namespace folium {

class ToggleFormControlObj : public FormControlObj {
 public:
  ToggleFormControlObj(SectionList* document, HtmlForm* form, ControlAttrs attrs);

  void ResetControl() override { Checked = InitiallyChecked; }
  bool SubmissionPairs(int index, std::u16string& pair) const override;

  bool Checked = false;
  bool InitiallyChecked = false;

 protected:
  // The box fill: white, button face when disabled.
  ColorRef FaceColor() const;
};

}  // namespace folium
