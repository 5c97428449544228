#pragma once
// One-line text fields: INPUT TYPE=TEXT and PASSWORD, and INPUT without a TYPE or with
// one this system does not know. The field prints its value left-aligned and vertically
// centred in a sunken frame; a password field prints a "*" for every character and never
// the value itself.
#include <string>

#include "layout/form_control_obj.h"

namespace folium {

class ControlPainter;

class EditFormControlObj : public FormControlObj {
 public:
  // The height a field has when neither the style nor a large font asks for more.
  static constexpr int32_t kDefaultHeight = 21;
  static constexpr int32_t kDefaultSize = 15;     // characters, without SIZE
  static constexpr int32_t kUnreadableSize = 20;  // characters, for a SIZE that is no number

  EditFormControlObj(SectionList* document, HtmlForm* form, ControlAttrs attrs, bool password = false);

  void SizeControl(Canvas& canvas) override;
  void PrintControl(Canvas& canvas, int32_t x, int32_t y) override;
  void ResetControl() override { Text = Value; }
  bool SubmissionPairs(int index, std::u16string& pair) const override;

  // The characters SIZE asks room for: its first number (of two separated by a comma or
  // a space), kUnreadableSize when it is no number, kDefaultSize without it.
  static int32_t ReadSize(const ControlAttr* size);

  bool Password;
  int32_t SizeChars = kDefaultSize;
  std::u16string Text;  // what the field holds

 protected:
  // The field alone: SIZE characters wide by one line high.
  Size FieldSize() const;
  // Draws the field filling `box`.
  void PrintField(ControlPainter& painter, const Rect& box) const;
};

}  // namespace folium
