#pragma once
// TEXTAREA: a multi-line field showing its text from the first line, wrapped at word
// boundaries to the field's width (unless WRAP=OFF), as many lines as the field holds.
#include <string>
#include <string_view>
#include <vector>

#include "layout/form_control_obj.h"

namespace folium {

class TextAreaFormControlObj : public FormControlObj {
 public:
  static constexpr int32_t kDefaultRows = 2;
  static constexpr int32_t kDefaultCols = 20;

  TextAreaFormControlObj(SectionList* document, HtmlForm* form, ControlAttrs attrs);

  // The element's text arrives in pieces (lines with their CR LF); FinishText follows
  // the last.
  void AddText(std::u16string_view text) { Text.append(text); }
  void FinishText() { InitialText = Text; }

  void SizeControl(Canvas& canvas) override;
  void PrintControl(Canvas& canvas, int32_t x, int32_t y) override;
  void ResetControl() override { Text = InitialText; }
  bool SubmissionPairs(int index, std::u16string& pair) const override;

  // The first `maxLines` lines of the text in a field whose text is `width` pixels wide.
  std::vector<std::u16string_view> VisibleLines(int32_t width, size_t maxLines) const;

  int32_t Rows = kDefaultRows;
  int32_t Cols = kDefaultCols;
  bool Wrap = true;
  std::u16string Text;  // lines separated by CR LF
  std::u16string InitialText;
};

}  // namespace folium
