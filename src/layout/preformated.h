#pragma once
// Preformatted text: one source line per section, every character kept and no break
// inside it (unless word-wrap is break-word). The line takes the width it needs and is
// drawn clipped to the content's width.
#include "layout/section.h"

namespace folium {

class PreFormated : public Section {
 public:
  PreFormated(SectionList* document, Properties& props, bool firstLineIndent, const UrlTarget* link);

  std::unique_ptr<SectionBase> CloneInto(SectionList& document) const override;
  // Only appends the final space: the characters stay as the source gave them.
  void FinishText(int32_t closingSource) override;
  int32_t LayOut(Canvas& canvas, int32_t x, int32_t y, int32_t xRef, int32_t yRef, int32_t width,
                 int32_t availHeight, int32_t blockHeight, IndentManager& im, int32_t& maxWidth,
                 int32_t& position) override;
  void MeasureWidths(Canvas& canvas, int32_t& minWidth, int32_t& maxWidth) override;
  bool IsPreformatted() const override { return true; }

 protected:
  PreFormated(SectionList* document, const PreFormated& source) : Section(document, source) {}
  char BreakCodeFor(const TextContext& context) const override;
  int32_t EmptyHeight(const IndentManager& im, int32_t y) const override;
};

}  // namespace folium
