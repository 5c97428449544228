/*
 * Sizes, wraps and paints a multi-line text field and supplies its text for submission. The
 * constructor reads rows, columns and wrapping, which SizeControl turns into outer pixel sizes.
 * PrintControl needs those sizes to work out how many lines fit, then asks VisibleLines for just
 * that many. Painting and submission both read the current Text, so both follow a reset.
 */
#include "layout/text_area_form_control.h"

#include <algorithm>

#include "layout/control_painter.h"
#include "platform/font.h"
#include "platform/text_measure.h"
#include "vocabulary/ascii_case.h"

namespace folium {
namespace {

// Pixels between the frame and the text.
constexpr int32_t kTextMargin = 2;

// Zero and negative numbers also take the fallback.
int32_t CountOr(const ControlAttr* attr, int32_t fallback) { return attr && attr->Number >= 1 ? attr->Number : fallback; }

// The characters of `text` that start a line of at most `width` pixels: up to the last
// space that fits, or as many characters as fit when no space does (one at least).
size_t WrapPoint(const Font& font, std::u16string_view text, int32_t width) {
  const TextFitResult fit = FitText(font, text, width);
  const size_t count = static_cast<size_t>(fit.count);
  if (count >= text.size()) return text.size();
  // The extra character lets a space just past the fit count: with five characters fitting in
  // "hello world", the space at index 5 is found and 6 returned, so the next line starts at
  // "world".
  const size_t space = text.substr(0, count + 1).find_last_of(u' ');
  if (space != std::u16string_view::npos && space > 0) return space + 1;
  // Taking one character even when none fits keeps the loop in VisibleLines moving forward.
  return std::max<size_t>(count, 1);
}

}  // namespace

TextAreaFormControlObj::TextAreaFormControlObj(SectionList* document, HtmlForm* form, ControlAttrs attrs)
    : FormControlObj(document, form, attrs) {
  Rows = CountOr(FindControlAttr(attrs, SymRows), kDefaultRows);
  Cols = CountOr(FindControlAttr(attrs, SymCols), kDefaultCols);
  if (const ControlAttr* wrap = FindControlAttr(attrs, SymWrap)) Wrap = !ascii::EqualsIgnoreCase(wrap->Text, "off");
}

void TextAreaFormControlObj::SizeControl(Canvas&) {
  const int32_t givenHeight = GivenHeight();
  const int32_t clientHeight = givenHeight >= 10 ? givenHeight : Metrics().height * Rows + 5;
  const int32_t clientWidth = SpecWidth >= 10 ? SpecWidth : TextWidth(u"s") * Cols + 5;
  ImageWidth = PercentWidth ? 50 : clientWidth + 2 * kFrameWidth;
  ImageHeight = clientHeight + 2 * kFrameWidth;
}

// The views point into Text and go stale when it changes.
std::vector<std::u16string_view> TextAreaFormControlObj::VisibleLines(int32_t width, size_t maxLines) const {
  std::vector<std::u16string_view> lines;
  std::u16string_view rest = Text;
  while (!rest.empty() && lines.size() < maxLines) {
    size_t end = rest.find_first_of(u"\r\n");
    std::u16string_view paragraph = rest.substr(0, end);
    rest = end == std::u16string_view::npos ? std::u16string_view() : rest.substr(end);
    // CR LF is one break; a lone CR or LF is one too.
    if (rest.starts_with(u"\r\n")) {
      rest.remove_prefix(2);
    } else if (!rest.empty()) {
      rest.remove_prefix(1);
    }
    // The body runs once even for an empty paragraph, so a blank line keeps its place.
    do {
      const size_t take = Wrap ? WrapPoint(*ControlFont(), paragraph, width) : paragraph.size();
      lines.push_back(paragraph.substr(0, take));
      paragraph.remove_prefix(take);
    } while (!paragraph.empty() && lines.size() < maxLines);
  }
  return lines;
}

void TextAreaFormControlObj::PrintControl(Canvas& canvas, int32_t x, int32_t y) {
  ControlPainter painter(canvas, ControlFont());
  const Rect inner = PaintField(painter, Rect{x, y, x + ImageWidth, y + ImageHeight});
  const int32_t lineHeight = Metrics().height;
  int32_t top = inner.top + kTextMargin;
  // Whole lines only (one at least), so that no text is half hidden at the bottom.
  const int32_t room = inner.bottom - top;
  // With 37 pixels of room and 16-pixel lines, 2 lines fit.
  const size_t fitting = static_cast<size_t>(std::max(1, lineHeight > 0 ? room / lineHeight : 1));
  for (std::u16string_view line : VisibleLines(inner.Width() - 2 * kTextMargin, fitting)) {
    painter.Text(inner.left + kTextMargin, top, inner, line, ShownTextColor());
    top += lineHeight;
  }
}

bool TextAreaFormControlObj::SubmissionPairs(int index, std::u16string& pair) const {
  // Index 0 answers even when the text is empty.
  if (index != 0) return false;
  pair = Pair(Text);
  return true;
}

}  // namespace folium
