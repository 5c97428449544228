#pragma once
// A table with a caption: a block that holds the caption block and the table block, the
// caption above or below. It is as wide as the wider of the table and the caption's
// narrowest, and centres the table inside.
#include <cstdint>
#include <memory>
#include <string>

#include "layout/block.h"
#include "layout/table_block.h"

namespace folium {

class TableAndCaptionBlock : public Block {
 public:
  // The pair for `tableBlock`, to be appended to `parent`; `props` are the table's.
  TableAndCaptionBlock(SectionList& document, TableBlock& tableBlock, CellBasic* parent, Properties& props);
  ~TableAndCaptionBlock() override;

  // Takes the caption and the table block as its content, the caption first when on top.
  void Assemble(std::unique_ptr<Block> caption, std::unique_ptr<TableBlock> table, bool captionOnTop);

  std::unique_ptr<SectionBase> CloneInto(SectionList& document) const override;
  void MeasureWidths(Canvas& canvas, int32_t& minWidth, int32_t& maxWidth) override;
  int32_t SourceToDocPos(int32_t sourcePos, bool backwards) const override;
  void ResolveMargins(int32_t width, int32_t height, int& autoCount) override;
  int32_t ResolveWidth(Canvas& canvas, int32_t width, int32_t height, int autoCount) override;
  bool IsTableBox() const override { return true; }

  TableBlock* TableBlk = nullptr;  // both owned by the content list
  Block* Caption = nullptr;
  bool CaptionOnTop = true;
  TableAlignCode TableAlign = tbaNone;
  std::string Id;  // the table's id, registered for the table block

 private:
  TableAndCaptionBlock(SectionList& document, const TableAndCaptionBlock& source);
};

}  // namespace folium
