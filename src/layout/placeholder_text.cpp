/*
 * Measures and draws the text shown in place of an object, in one small shared font. Both entry
 * points split the text with SplitLines, but only drawing wraps at spaces; measuring takes each
 * line at its full width. Each puts the canvas font back before it returns.
 */
#include "layout/placeholder_text.h"

#include <algorithm>
#include <vector>

#include "platform/canvas.h"
#include "platform/emf_format.h"
#include "platform/font.h"

namespace folium {
namespace {

// The views point into `text`, which must outlive them. A "\r\n" pair is one break, a lone '\r' or
// '\n' also one, and empty lines are kept: "a\r\n\r\nb" gives "a", "" and "b". Empty text gives
// one empty line.
std::vector<std::u16string_view> SplitLines(std::u16string_view text) {
  std::vector<std::u16string_view> lines;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find_first_of(u"\r\n", start);
    if (end == std::u16string_view::npos) {
      lines.push_back(text.substr(start));
      return lines;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + (text.compare(end, 2, u"\r\n") == 0 ? 2 : 1);
  }
}

}  // namespace

std::shared_ptr<const Font> PlaceholderFont() {
  static const std::shared_ptr<const Font> font = [] {
    LogFont lf;
    // Adding 36, half of 72, rounds to the nearest pixel: 804 / 72 gives 11, where 768 / 72 would
    // be cut to 10.
    lf.height = -(8 * 96 + 36) / 72;  // 8 points on the 96 dpi reference screen
    lf.SetFaceName(u"Arial");
    return FontSystem::Instance().CreateFont(lf);
  }();
  return font;
}

Size MeasurePlaceholderText(Canvas& canvas, std::u16string_view text) {
  const std::shared_ptr<const Font> before = canvas.font();
  canvas.SetFont(PlaceholderFont());
  const std::vector<std::u16string_view> lines = SplitLines(text);
  int32_t width = 0;
  for (std::u16string_view line : lines) width = std::max(width, canvas.TextWidth(line));
  // One line height more than the text has lines: two lines of height 14 give 42.
  const int32_t height = static_cast<int32_t>(lines.size() + 1) * canvas.textMetrics().height;
  canvas.SetFont(before);
  return Size{width, height};
}

void DrawPlaceholderText(Canvas& canvas, const Rect& area, std::u16string_view text, ColorRef color) {
  if (text.empty() || area.IsEmpty()) return;
  const int saved = canvas.SaveDC();
  canvas.SetFont(PlaceholderFont());
  canvas.SetTextAlign(kTaLeft | kTaTop);
  canvas.SetBkMode(kTransparent);
  canvas.SetTextColor(color);
  // At least 1, so that y moves on with each row and the loop below comes to an end.
  const int32_t lineHeight = std::max(1, canvas.textMetrics().height);
  const auto fits = [&](std::u16string_view part) { return canvas.TextWidth(part) <= area.Width(); };
  int32_t y = area.top;
  for (std::u16string_view rest : SplitLines(text)) {
    while (y < area.bottom) {
      // The longest run of whole words that fits.
      size_t fit = rest.size();
      if (!fits(rest)) {
        size_t space = rest.find(u' ');
        // The first word is taken even when it is too wide, and is clipped; otherwise nothing
        // would be used up. The loop then adds words while they fit.
        fit = space == std::u16string_view::npos ? rest.size() : space;
        while (space != std::u16string_view::npos && fits(rest.substr(0, space))) {
          fit = space;
          space = rest.find(u' ', space + 1);
        }
      }
      canvas.ExtTextOut(area.left, y, kEtoClipped, &area, rest.substr(0, fit));
      y += lineHeight;
      rest.remove_prefix(fit);
      while (!rest.empty() && rest.front() == u' ') rest.remove_prefix(1);
      // Tested after drawing, so that an empty line still takes up a row.
      if (rest.empty()) break;
    }
  }
  canvas.RestoreDC(saved);
}

}  // namespace folium
