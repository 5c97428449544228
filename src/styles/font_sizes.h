#pragma once
// Font sizes in points: the size keywords and tables that follow the viewer's default
// font size, relative sizes, and sizes written with units.
#include <array>
#include <string_view>

namespace folium {

// The default font size D and the two seven-step tables built from it (index 1..7; index
// 0 is unused). The document's style sheet carries one; it is rebuilt whenever the
// document's defaults change.
class FontSizeScale {
 public:
  static constexpr double kStandardSize = 12;

  explicit FontSizeScale(double defaultFontSize = kStandardSize);

  double DefaultFontSize() const { return defaultSize_; }
  // Sizes of the HTML font tag's steps 1..7 (and of the keywords xx-small..xx-large):
  // D x 8/12, 10/12, 12/12, 14/12, 18/12, 24/12, 36/12.
  double FontSizeTable(int step) const { return table_[Clamp(step)]; }
  // The same steps inside preformatted text: D x 7/12, 8/12, 10/12, 12/12, 15/12, 20/12, 30/12.
  double PreFontSizeTable(int step) const { return preTable_[Clamp(step)]; }

 private:
  static int Clamp(int step) { return step < 1 ? 1 : (step > 7 ? 7 : step); }

  double defaultSize_;
  std::array<double, 8> table_{};
  std::array<double, 8> preTable_{};
};

// A font-size value in points, relative to the parent's size in points. Units: in, cm,
// mm, pt, px, pc, em, ex, %; a bare number is pixels. Keywords: smaller, larger and the
// seven absolute sizes ("small" is the default size). Anything else gives the default
// size.
double FontSizeFromText(std::string_view text, double parentSize, const FontSizeScale& scale);

// One step of the font size table down (step -1) or up (+1) from `size`, keeping the
// size's position between the table's entries. Beyond the table's ends the ratio of the
// last two entries repeats.
double StepFontSize(int step, double size, const FontSizeScale& scale);

}  // namespace folium
