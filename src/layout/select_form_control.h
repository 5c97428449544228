#pragma once
// SELECT with its OPTIONs: a list box when it has MULTIPLE or a SIZE above 1, otherwise a
// drop-down combo box. Both show what the markup selected: the list box its first rows
// with the selected ones highlighted, the combo box its one selected option.
#include <optional>
#include <string>
#include <vector>

#include "layout/form_control_obj.h"

namespace folium {

struct SelectOption {
  std::u16string Text;   // as shown, trimmed
  std::u16string Value;  // VALUE, or the text without one
  bool Selected = false;
  bool InitiallySelected = false;
};

class SelectFormControlObj : public FormControlObj {
 public:
  // Width of the scroll bar or drop-down button the platform control would show.
  static constexpr int32_t kScrollBarWidth = 17;

  SelectFormControlObj(SectionList* document, HtmlForm* form, ControlAttrs attrs);

  // Options arrive in document order; FinishOptions follows the last.
  void AddOption(std::u16string text, bool selected, std::optional<std::u16string> value);
  // One selection at most unless the list takes MULTIPLE: the last one selected wins, and
  // a combo box without one shows its first option.
  void FinishOptions();

  void ResetControl() override;
  bool SubmissionPairs(int index, std::u16string& pair) const override;

  bool Multiple = false;
  std::vector<SelectOption> Options;

 protected:
  // The widest option in the control's font.
  int32_t WidestOption() const;
  // Width by the widest option, with the scroll bar and a margin, plus the frame.
  int32_t NaturalWidth() const;
  // Whether a control without selection selects its first option.
  virtual bool SelectsFirst() const = 0;
};

class ListBoxFormControlObj : public SelectFormControlObj {
 public:
  ListBoxFormControlObj(SectionList* document, HtmlForm* form, ControlAttrs attrs);

  void SizeControl(Canvas& canvas) override;
  void PrintControl(Canvas& canvas, int32_t x, int32_t y) override;

  // SIZE, or max(1, min(8, number of options)).
  int32_t Rows() const;

  int32_t SizeAttr = 0;  // 0 when not given

 protected:
  bool SelectsFirst() const override { return false; }
};

class ComboFormControlObj : public SelectFormControlObj {
 public:
  using SelectFormControlObj::SelectFormControlObj;

  void SizeControl(Canvas& canvas) override;
  void PrintControl(Canvas& canvas, int32_t x, int32_t y) override;

  // The option shown, or null for a select without options.
  const SelectOption* ShownOption() const;

 protected:
  bool SelectsFirst() const override { return true; }
};

}  // namespace folium
