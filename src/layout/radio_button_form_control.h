#pragma once
// INPUT TYPE=RADIO: a round button, with a dot when checked. Radio buttons of one form
// with the same name are a group in which one at most is checked.
#include "layout/toggle_form_control.h"

namespace folium {

class RadioButtonFormControlObj : public ToggleFormControlObj {
 public:
  static constexpr int32_t kWidth = 13;
  static constexpr int32_t kHeight = 14;
  // The circle is drawn a pixel wider than the control.
  static constexpr int32_t kCircle = 14;

  RadioButtonFormControlObj(SectionList* document, HtmlForm* form, ControlAttrs attrs);

  void SizeControl(Canvas& canvas) override;
  void PrintControl(Canvas& canvas, int32_t x, int32_t y) override;
  int32_t PlacementDrop() const override { return 2; }
};

}  // namespace folium
