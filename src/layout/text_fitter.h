#pragma once
// How many characters of a text section fit on a line that starts at a position, beside
// the floats at the line's Y. Floating images met at the start of the line are placed at
// once (the text flows beside them); those met later wait until the line is finished.
#include <cstdint>
#include <vector>

namespace folium {

class Canvas;
class FloatingObj;
class FontObj;
class IndentManager;
struct InlineContent;

struct FitRequest {
  int32_t start = 0;
  int32_t count = 0;      // characters left from start
  int32_t y = 0;          // the line's top
  int32_t indent = 0;     // text-indent, applied on the section's first character
  bool fastPath = false;  // a single run and no objects: whole paragraphs may fit unmeasured
};

struct FitResult {
  int32_t count = 0;
  int32_t placedFloatHeight = 0;  // tallest float placed while fitting (spaces included)
  int32_t placedFloatBottom = 0;  // lowest bottom of those floats
};

class TextFitter {
 public:
  TextFitter(Canvas& canvas, const InlineContent& content, IndentManager& im,
             std::vector<FloatingObj*>& pendingFloats)
      : canvas_(canvas), content_(content), im_(im), pending_(pendingFloats) {}

  FitResult CountFit(const FitRequest& request);

 private:
  bool FitsUnmeasured(const FitRequest& r, int32_t n, int32_t avail) const;
  // Each answers false when the line is full.
  bool FitText(int32_t start, int32_t count, const FontObj& run, int32_t avail);
  bool FitObject(FloatingObj* obj, int32_t avail);
  bool FitFloat(FloatingObj& obj, int32_t avail);

  Canvas& canvas_;
  const InlineContent& content_;
  IndentManager& im_;
  std::vector<FloatingObj*>& pending_;
  // State of one CountFit.
  int32_t y_ = 0;
  int32_t used_ = 0;
  bool atLineStart_ = true;
  FitResult result_;
};

}  // namespace folium
