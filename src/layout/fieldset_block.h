#pragma once
// A fieldset: a block with a default frame whose legend sits on the top border, the
// border stopping short of it on either side.
#include <cstdint>
#include <memory>

#include "layout/block.h"

namespace folium {

class FieldsetBlock : public Block {
 public:
  static constexpr int32_t kDefaultMarginTop = 10;
  static constexpr int32_t kDefaultPadding = 10;
  static constexpr ColorRef kDefaultBorderColor = Rgb(165, 172, 178);

  FieldsetBlock(SectionList& document, CellBasic* parent, Properties& props);

  std::unique_ptr<SectionBase> CloneInto(SectionList& document) const override;
  int32_t LayOut(Canvas& canvas, int32_t x, int32_t y, int32_t xRef, int32_t yRef, int32_t width,
                 int32_t availHeight, int32_t blockHeight, IndentManager& im, int32_t& maxWidth,
                 int32_t& position) override;
  // Margin-top from the property alone, then moved down so that the top border runs
  // through the middle of the legend.
  void ResolveMargins(int32_t width, int32_t height, int& autoCount) override;
  void MeasureContentWidths(Canvas& canvas, int32_t& minWidth, int32_t& maxWidth) override;

  int32_t SourceToDocPos(int32_t sourcePos, bool backwards) const override;
  int32_t DocToSourcePos(int32_t docPos) const override;
  void RegisterPositions() override;

  // The legend's content (the LEGEND element inside the fieldset).
  std::unique_ptr<BlockCell> LegendCell;
  int32_t LegendHeight = 0;  // of the last layout

 protected:
  void DrawBlockAt(const PaintContext& paint, const Rect& clip, IndentManager& im, int32_t x, int32_t y, int32_t xRef,
                   int32_t yRef) override;

 private:
  FieldsetBlock(SectionList& document, const FieldsetBlock& source);
  void SetFrameDefaults();

  DrawOrder legendOrder_;  // the legend's sections, with their extents
};

}  // namespace folium
