#pragma once
// INPUT TYPE=CHECKBOX: a 13-pixel square box, ticked when checked.
#include "layout/toggle_form_control.h"

namespace folium {

class CheckBoxFormControlObj : public ToggleFormControlObj {
 public:
  static constexpr int32_t kSize = 13;

  CheckBoxFormControlObj(SectionList* document, HtmlForm* form, ControlAttrs attrs);

  void SizeControl(Canvas& canvas) override;
  void PrintControl(Canvas& canvas, int32_t x, int32_t y) override;
  int32_t PlacementDrop() const override { return 1; }
};

}  // namespace folium
