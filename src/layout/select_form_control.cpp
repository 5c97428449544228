/*
 * Holds the options of a SELECT, settles which are selected, and sizes and paints the control as a
 * list box or a combo box. Options are added one by one, then FinishOptions reduces the selection
 * to what the control allows and stores it as the state ResetControl returns to. Submission and
 * painting read the same Selected flags. The width comes from shared code, while each of the two
 * controls works out its own height.
 */
#include "layout/select_form_control.h"

#include <algorithm>

#include "layout/control_painter.h"
#include "platform/font.h"

namespace folium {
namespace {

// Pixels between the frame and an option's text.
constexpr int32_t kTextMargin = 2;

}  // namespace

// --- options ----------------------------------------------------------------------------

SelectFormControlObj::SelectFormControlObj(SectionList* document, HtmlForm* form, ControlAttrs attrs)
    : FormControlObj(document, form, attrs) {
  Multiple = FindControlAttr(attrs, SymMultiple) != nullptr;
}

void SelectFormControlObj::AddOption(std::u16string text, bool selected, std::optional<std::u16string> value) {
  SelectOption option;
  // Without a VALUE the text is copied here, which must happen before the next line moves it away.
  option.Value = value ? std::move(*value) : text;
  option.Text = std::move(text);
  option.Selected = option.InitiallySelected = selected;
  Options.push_back(std::move(option));
}

void SelectFormControlObj::FinishOptions() {
  if (!Multiple) {
    auto last = std::find_if(Options.rbegin(), Options.rend(), [](const SelectOption& o) { return o.Selected; });
    // Searching from the back finds the last selected option, and all others are cleared. With the
    // first and third of three options selected, only the third stays.
    for (auto it = Options.rbegin(); it != Options.rend(); ++it) {
      if (it != last) it->Selected = false;
    }
    // Applies only when no option was selected: a combo box then takes its first one, a list box
    // stays without a selection.
    if (last == Options.rend() && SelectsFirst() && !Options.empty()) Options.front().Selected = true;
  }
  // Stored again after the clearing above; the flags set by AddOption could still mark several
  // options, and a reset would bring them back.
  for (SelectOption& option : Options) option.InitiallySelected = option.Selected;
}

void SelectFormControlObj::ResetControl() {
  for (SelectOption& option : Options) option.Selected = option.InitiallySelected;
}

// Every selected option gives a pair.
bool SelectFormControlObj::SubmissionPairs(int index, std::u16string& pair) const {
  int seen = 0;
  for (const SelectOption& option : Options) {
    if (!option.Selected) continue;
    // The index counts selected options only. With the first and third selected, index 1 gives the
    // third option and index 2 ends the list with false.
    if (seen++ == index) {
      pair = Pair(option.Value);
      return true;
    }
  }
  return false;
}

int32_t SelectFormControlObj::WidestOption() const {
  int32_t widest = 0;
  for (const SelectOption& option : Options) widest = std::max(widest, TextWidth(option.Text));
  return widest;
}

int32_t SelectFormControlObj::NaturalWidth() const {
  if (PercentWidth) return 10;
  // A given width below 10 is ignored. A widest option of 100 pixels then gives 17 + 100 + 10 =
  // 127, to which the frame is added on both sides.
  const int32_t client = SpecWidth >= 10 ? SpecWidth : kScrollBarWidth + WidestOption() + 10;
  return client + 2 * kFrameWidth;
}

// --- list box -----------------------------------------------------------------------------

ListBoxFormControlObj::ListBoxFormControlObj(SectionList* document, HtmlForm* form, ControlAttrs attrs)
    : SelectFormControlObj(document, form, attrs) {
  if (const ControlAttr* size = FindControlAttr(attrs, SymSize); size && size->Number >= 1) SizeAttr = size->Number;
}

int32_t ListBoxFormControlObj::Rows() const {
  if (SizeAttr >= 1) return SizeAttr;
  // Without SIZE, 3 options give 3 rows and 20 give 8; an empty list still keeps one row, so the
  // box does not collapse.
  return std::max(1, std::min(8, static_cast<int32_t>(Options.size())));
}

void ListBoxFormControlObj::SizeControl(Canvas&) {
  const int32_t given = GivenHeight();
  const int32_t client = given >= 10 ? given : Metrics().height * Rows();
  ImageWidth = NaturalWidth();
  ImageHeight = client + 2 * kFrameWidth;
}

void ListBoxFormControlObj::PrintControl(Canvas& canvas, int32_t x, int32_t y) {
  using namespace control_colors;
  ControlPainter painter(canvas, ControlFont());
  const Rect inner = PaintField(painter, Rect{x, y, x + ImageWidth, y + ImageHeight});
  const int32_t rowHeight = Metrics().height;
  int32_t top = inner.top;
  for (const SelectOption& option : Options) {
    // Painting starts at the first option and stops at the first row that begins below the field.
    // A row cut by the lower edge is still drawn, its highlight shortened to fit and its text
    // clipped to the field.
    if (top >= inner.bottom) break;
    ColorRef color = ShownTextColor();
    if (option.Selected) {
      painter.Fill(Rect{inner.left, top, inner.right, std::min(top + rowHeight, inner.bottom)}, kSelection);
      color = kSelectionText;
    }
    painter.Text(inner.left + kTextMargin, top, inner, option.Text, color);
    top += rowHeight;
  }
}

// --- combo box ----------------------------------------------------------------------------

void ComboFormControlObj::SizeControl(Canvas&) {
  const int32_t given = GivenHeight();
  ImageWidth = NaturalWidth();
  ImageHeight = given > 9 ? given : Metrics().height + 8;
}

const SelectOption* ComboFormControlObj::ShownOption() const {
  auto it = std::find_if(Options.begin(), Options.end(), [](const SelectOption& o) { return o.Selected; });
  return it != Options.end() ? &*it : nullptr;
}

void ComboFormControlObj::PrintControl(Canvas& canvas, int32_t x, int32_t y) {
  ControlPainter painter(canvas, ControlFont());
  const Rect box{x, y, x + ImageWidth, y + ImageHeight};
  const Rect inner = PaintField(painter, box);
  if (const SelectOption* option = ShownOption()) {
    // The clip is taken from the outer box on the right and at the bottom, so a long option is cut
    // before it reaches the frame.
    const Rect clip{inner.left, inner.top, box.right - 8, box.bottom - 3};
    painter.Text(x + 4, y + 4, clip, option->Text, ShownTextColor());
  }
}

}  // namespace folium
