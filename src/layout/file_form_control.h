#pragma once
// INPUT TYPE=FILE: a text field with a "Browse..." button on its right.
#include "layout/edit_form_control.h"

namespace folium {

class FileFormControlObj : public EditFormControlObj {
 public:
  static constexpr char16_t kBrowseCaption[] = u"Browse...";
  // Pixels between the field and the button.
  static constexpr int32_t kGap = 4;

  FileFormControlObj(SectionList* document, HtmlForm* form, ControlAttrs attrs);

  void SizeControl(Canvas& canvas) override;
  void PrintControl(Canvas& canvas, int32_t x, int32_t y) override;
};

}  // namespace folium
