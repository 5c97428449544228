#pragma once
// INPUT TYPE=IMAGE: a graphical submit button. It shows its picture through an image
// object, as an IMG element does (sized by WIDTH and HEIGHT, else the picture's own
// size); without a picture it prints as the placeholder of a picture not shown: a thin
// sunken box with the alternative text (ALT, else the value, else "Submit").
#include <memory>
#include <string>

#include "layout/form_control_obj.h"

namespace folium {

class ImageObj;

class ImageFormControlObj : public FormControlObj {
 public:
  // The smallest placeholder box side.
  static constexpr int32_t kMinSide = 24;
  // Pixels between the box's edge and the text.
  static constexpr int32_t kTextMargin = 4;

  ImageFormControlObj(SectionList* document, HtmlForm* form, ControlAttrs attrs);
  ~ImageFormControlObj() override;

  void SizeControl(Canvas& canvas) override;
  void PrintControl(Canvas& canvas, int32_t x, int32_t y) override;

  std::string Source;       // SRC
  std::u16string AltText;   // what the placeholder shows
  int32_t WidthAttr = -1;   // WIDTH and HEIGHT in pixels, -1 when not given
  int32_t HeightAttr = -1;
 private:
  std::unique_ptr<ImageObj> picture_;  // none without a source or a document
};

}  // namespace folium
