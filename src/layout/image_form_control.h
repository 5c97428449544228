#pragma once
// INPUT TYPE=IMAGE: a graphical submit button. Until the picture itself can be put on the
// page through an inline image object, the control prints as the placeholder of a
// picture not shown: a thin sunken box with the alternative text (ALT, else the value,
// else "Submit"), sized by WIDTH and HEIGHT when they are given.
#include <string>

#include "layout/form_control_obj.h"

namespace folium {

class ImageFormControlObj : public FormControlObj {
 public:
  // The smallest placeholder box side.
  static constexpr int32_t kMinSide = 24;
  // Pixels between the box's edge and the text.
  static constexpr int32_t kTextMargin = 4;

  ImageFormControlObj(SectionList* document, HtmlForm* form, ControlAttrs attrs);

  void SizeControl(Canvas& canvas) override;
  void PrintControl(Canvas& canvas, int32_t x, int32_t y) override;

  std::string Source;       // SRC
  std::u16string AltText;   // what the placeholder shows
  int32_t WidthAttr = -1;   // WIDTH and HEIGHT in pixels, -1 when not given
  int32_t HeightAttr = -1;
};

}  // namespace folium
