#pragma once
// The block of the body element: always static, its background belongs to the document,
// and it draws only its content, across the whole width the document gives it.
#include "layout/block.h"

namespace folium {

class BodyBlock : public Block {
 public:
  BodyBlock(SectionList& document, CellBasic* parent, Properties& props);

  std::unique_ptr<SectionBase> CloneInto(SectionList& document) const override;
  int32_t LayOut(Canvas& canvas, int32_t x, int32_t y, int32_t xRef, int32_t yRef, int32_t width,
                 int32_t availHeight, int32_t blockHeight, IndentManager& im, int32_t& maxWidth,
                 int32_t& position) override;

 protected:
  BodyBlock(SectionList& document, const BodyBlock& source) : Block(document, source) {}
  void DrawBlockAt(const PaintContext& paint, const Rect& clip, IndentManager& im, int32_t x, int32_t y, int32_t xRef,
                   int32_t yRef) override;

 private:
  int32_t NonAutoMargins() const;
};

}  // namespace folium
