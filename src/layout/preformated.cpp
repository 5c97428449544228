/*
 * Text that keeps its source characters and answers the width of the unbroken line instead of
 * letting layout narrow it, done by overriding a few steps of Section and leaving the rest to the
 * base.
 */
#include "layout/preformated.h"

#include <algorithm>

#include "layout/text_codes.h"
#include "layout/text_width.h"

namespace folium {
namespace {

// A preformatted line is never narrower than its text, but tables do not let one
// absurdly long line decide every column.
constexpr int32_t kMaxPreMinimum = 6000;

}  // namespace

PreFormated::PreFormated(SectionList* document, Properties& props, bool firstLineIndent, const UrlTarget* link)
    : Section(document, props, firstLineIndent, link) {}

std::unique_ptr<SectionBase> PreFormated::CloneInto(SectionList& document) const {
  return std::unique_ptr<SectionBase>(new PreFormated(&document, *this));
}

char PreFormated::BreakCodeFor(const TextContext&) const { return kNoBreak; }

void PreFormated::FinishText(int32_t) {
  // The added space takes the source position after the last character, so 41 gives 42, or 0 when
  // there is no text.
  const int32_t source[] = {text_.Sources.empty() ? 0 : text_.Sources.back() + 1};
  AppendRaw(u" ", source, kNoBreak);
  CompleteText();
}

int32_t PreFormated::EmptyHeight(const IndentManager&, int32_t) const { return FontRuns[0].FullFontHeight; }

int32_t PreFormated::LayOut(Canvas& canvas, int32_t x, int32_t y, int32_t xRef, int32_t yRef, int32_t width,
                            int32_t availHeight, int32_t blockHeight, IndentManager& im, int32_t& maxWidth,
                            int32_t& position) {
  const int32_t height =
      Section::LayOut(canvas, x, y, xRef, yRef, width, availHeight, blockHeight, im, maxWidth, position);
  // Replaces the maxWidth of the base layout with the width of the unbroken text.
  if (!WrapAnywhere && !IsDisplayNone()) {
    int32_t minWidth = 0;
    MeasureWidths(canvas, minWidth, maxWidth);
  }
  return height;
}

void PreFormated::MeasureWidths(Canvas& canvas, int32_t& minWidth, int32_t& maxWidth) {
  if (WrapAnywhere || IsDisplayNone()) {
    Section::MeasureWidths(canvas, minWidth, maxWidth);
    return;
  }
  // Zero stands for not yet measured, so a known width is reused. A line holding only the space
  // from FinishText keeps width 0. A width of 8000 gives a minimum of 6000, one of 500 a minimum
  // of 500.
  if (MaxWidth == 0 && Length() > 1) MaxWidth = RunWidth(canvas, Content(), 0, Length() - 1, false);
  MinWidth = std::min(kMaxPreMinimum, MaxWidth);
  minWidth = MinWidth;
  maxWidth = MaxWidth;
}

}  // namespace folium
