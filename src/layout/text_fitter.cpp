/*
 * Counts how many characters fit on a line by walking the text chunk by chunk and adding up widths
 * until the room between the float edges is used. CountFit first shortens the range at a break
 * inside it, then tries a bound that needs no measuring, and only then walks text, controls and
 * images. The helpers share used_, atLineStart_ and result_, which are reset on each call, whereas
 * the list of waiting floats belongs to the caller and is only added to here.
 */
#include "layout/text_fitter.h"

#include <algorithm>

#include "layout/indent_manager.h"
#include "layout/inline_content.h"
#include "layout/text_codes.h"
#include "layout/text_width.h"
#include "platform/canvas.h"

namespace folium {

FitResult TextFitter::CountFit(const FitRequest& r) {
  result_ = FitResult{};
  y_ = r.y;
  used_ = 0;
  atLineStart_ = true;
  int32_t n = r.count;
  bool breakWithin = false;
  const int32_t brk = content_.BreakWithin(r.start, r.start + n);
  // A break in first place is a line of its own, one character long.
  if (brk == r.start) {
    result_.count = 1;
    return result_;
  }
  // The break is not measured but counted at the end if all before it fits: with start 10 and brk
  // 14, n is 4 and a full fit gives 5.
  if (brk > r.start) {
    n = brk - r.start;
    breakWithin = true;
  }
  const int32_t left = im_.LeftEdgeAt(r.y) + (r.start == 0 ? r.indent : 0);
  const int32_t avail = im_.RightEdgeAt(r.y) - left;
  if (r.start == 0 && r.fastPath && FitsUnmeasured(r, n, avail)) {
    result_.count = n + (breakWithin ? 1 : 0);
    return result_;
  }
  ChunkWalker walker(content_, r.start, r.start + n);
  TextChunk chunk;
  bool full = false;
  while (!full && walker.Next(chunk)) {
    if (chunk.kind == TextChunk::Kind::Text) {
      full = chunk.run == nullptr || !FitText(chunk.start, chunk.count, *chunk.run, avail);
    } else {
      full = !FitObject(chunk.object, avail);
    }
  }
  if (breakWithin && result_.count == n) ++result_.count;
  return result_;
}

// Every character at most as wide as the widest glyph (plus a pixel for rounding and the
// letter spacing): when that fits, the text does.
bool TextFitter::FitsUnmeasured(const FitRequest&, int32_t n, int32_t avail) const {
  if (content_.Runs.Empty()) return false;
  const FontObj& run = content_.Runs[0];
  // The product is 64-bit because n may be a whole long paragraph.
  const int64_t perChar = int64_t{run.tmMaxCharWidth} + 1 + std::max(0, run.TheFont().LetterSpacing);
  return int64_t{n} * perChar + run.ItalicOverhang <= avail;
}

bool TextFitter::FitText(int32_t start, int32_t count, const FontObj& run, int32_t avail) {
  run.Select(canvas_);
  const std::u16string_view text = content_.Text.substr(start, count);
  const TextFitResult fit = canvas_.TextFit(text, avail - used_);
  int32_t fitted = fit.count;
  // A line may end at a soft hyphen only if the visible hyphen fits too; otherwise one character
  // is given back, which also marks the line as full.
  if (fitted >= 1 && content_.Code(start + fitted - 1) == kSoftHyphenAfter &&
      avail < fit.width + used_ + canvas_.TextWidth(u"-")) {
    --fitted;
  }
  result_.count += fitted;
  if (fitted < count || fitted == 0) return false;
  used_ += fit.width;
  atLineStart_ = false;
  return true;
}

bool TextFitter::FitObject(FloatingObj* obj, int32_t avail) {
  if (obj == nullptr) {  // a placeholder without its object takes no room
    ++result_.count;
    return true;
  }
  const bool isControl = content_.Text[obj->Pos] == kControlChar;
  if (!isControl && obj->IsFloating()) return FitFloat(*obj, avail);
  used_ += obj->TotalWidth();
  if (used_ > avail) return false;
  atLineStart_ = false;
  ++result_.count;
  return true;
}

bool TextFitter::FitFloat(FloatingObj& obj, int32_t avail) {
  obj.PlacedY = y_;
  if (!atLineStart_) {
    pending_.push_back(&obj);
    ++result_.count;
    return true;
  }
  // avail was taken before this float narrowed the line, so its width is charged to used_ instead.
  used_ += obj.TotalWidth();
  const bool fits = used_ <= avail;
  // A float too wide for the line is still placed when it comes first, so the count gets past
  // zero; after something else it is left for a later line.
  if (!fits && result_.count > 0) return false;
  im_.AddFloatImage(y_, obj);
  result_.placedFloatHeight = std::max(result_.placedFloatHeight, obj.TotalHeight());
  result_.placedFloatBottom = std::max(result_.placedFloatBottom, y_ + obj.TotalHeight());
  ++result_.count;
  return fits;
}

}  // namespace folium
