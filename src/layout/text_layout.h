#pragma once
// One layout of a text section: the line loop that fits characters, chooses where each
// line ends, drops lines below floats that leave no room, and finishes each line (its
// height from fonts, objects and line-height, its alignment or justification).
#include <cstdint>
#include <vector>

#include "layout/inline_content.h"
#include "layout/line_breaker.h"
#include "layout/text_fitter.h"

namespace folium {

class Canvas;
class FloatingObj;
class IndentManager;
class Section;
struct LineRec;

struct TextLayoutArea {
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t availHeight = 0;
  int32_t blockHeight = 0;
};

class TextLayout {
 public:
  TextLayout(Section& section, Canvas& canvas, IndentManager& im, const TextLayoutArea& area);

  // Lays out every line; answers the section's FlowHeight and the width it needs.
  int32_t Run(int32_t& maxWidth);

 private:
  void SizeObjects(int32_t lineWidth);
  void BreakLines();
  // Fits one line from start_; false when there is nothing left.
  bool LayOutNextLine(bool firstLine);
  LineBreak ChooseEnd(FitResult& fit, int32_t& floatDrop);
  // Preformatted text keeps each source line whole.
  bool WholeLines() const;
  int32_t Fit(FitResult& fit);
  int32_t FloatDropAt(int32_t y) const;
  bool FloatNarrows(int32_t y) const;
  void AddSpacer(int32_t height);
  void FinishLine(int32_t count, const FitResult& fit);
  void TextHeights(LineRec& line) const;
  void ObjectHeights(LineRec& line, int32_t& above, int32_t& below);
  void MakeRoomFor(const FloatingObj& obj, bool control, const LineRec& line, int32_t& above,
                   int32_t& below) const;
  void AlignLine(LineRec& line);
  void PlacePendingFloats(LineRec& line, int32_t lineHeight);
  bool HasText(int32_t start, int32_t count) const;
  void GiveFirstBaseline();
  void ReportProgress();

  Section& s_;
  Canvas& canvas_;
  IndentManager& im_;
  TextLayoutArea area_;
  InlineContent content_;
  std::vector<FloatingObj*> pending_;
  TextFitter fitter_;
  int32_t y_ = 0;
  int32_t start_ = 0;
  int32_t widest_ = 0;
  bool fastPath_ = false;
};

}  // namespace folium
