/*
 * Sizes and prints one-line text fields and gives their value for submission. The constructor
 * reads SIZE and copies Value into Text, which printing and submission then use. FieldSize and
 * PrintField work on the field alone, so that a control with more parts can reuse them.
 */
#include "layout/edit_form_control.h"

#include <algorithm>
#include <charconv>

#include "layout/control_painter.h"
#include "platform/font.h"

namespace folium {
namespace {

// One "*" for every character, a surrogate pair being one character.
std::u16string Masked(std::u16string_view text) {
  std::u16string out;
  for (char16_t c : text) {
    // Low surrogates add nothing, so a pair is counted by its high half.
    if (c < 0xDC00 || c > 0xDFFF) out.push_back(u'*');
  }
  return out;
}

// Pixels between the frame and the text.
constexpr int32_t kTextMargin = 2;

}  // namespace

EditFormControlObj::EditFormControlObj(SectionList* document, HtmlForm* form, ControlAttrs attrs, bool password)
    : FormControlObj(document, form, attrs), Password(password) {
  SizeChars = ReadSize(FindControlAttr(attrs, SymSize));
  Text = Value;
}

int32_t EditFormControlObj::ReadSize(const ControlAttr* size) {
  if (size == nullptr) return kDefaultSize;
  std::string_view text = size->Text;
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  int32_t n = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  const std::string_view rest(end, text.data() + text.size() - end);
  // "12,40" and "12 40" give 12, while "12px", "0", "-3" and a number too large for 32 bits all
  // end as kUnreadableSize.
  const bool readable = ec == std::errc() && n > 0 && (rest.empty() || rest.front() == ',' || rest.front() == ' ');
  return readable ? n : kUnreadableSize;
}

Size EditFormControlObj::FieldSize() const {
  const int32_t given = GivenHeight();
  const int32_t height = std::max({given > 0 ? given : kDefaultHeight, Metrics().height, 10});
  // With characters 7 pixels wide on average and a SIZE of 15, the field is 7 * 15 + 23 = 128
  // pixels wide.
  return Size{Metrics().aveCharWidth * SizeChars + 23, height};
}

void EditFormControlObj::SizeControl(Canvas&) {
  const Size field = FieldSize();
  ImageWidth = SizedWidth(field.cx);
  ImageHeight = field.cy;
}

void EditFormControlObj::PrintControl(Canvas& canvas, int32_t x, int32_t y) {
  ControlPainter painter(canvas, ControlFont());
  PrintField(painter, Rect{x, y, x + ImageWidth, y + ImageHeight});
}

void EditFormControlObj::PrintField(ControlPainter& painter, const Rect& box) const {
  const Rect inner = PaintField(painter, box);
  // Centres the line by the font's height: 13 pixels in a box of 21 start 4 below its top.
  const int32_t textY = box.top + (box.Height() - Metrics().height) / 2;
  const std::u16string shown = Password ? Masked(Text) : Text;
  painter.Text(inner.left + kTextMargin, textY, inner, shown, ShownTextColor());
}

bool EditFormControlObj::SubmissionPairs(int index, std::u16string& pair) const {
  // The field has one pair, at index 0; false for other indexes tells the caller there are no
  // more.
  if (index != 0) return false;
  pair = Pair(Text);
  return true;
}

}  // namespace folium
