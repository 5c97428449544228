#pragma once
// Content lists: the sections of a block, a table cell or the whole document, laid out top
// to bottom. A Cell (document, table cell) owns the indent manager its content shares; a
// BlockCell borrows the one of the list around its block.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "layout/draw_order.h"
#include "layout/section_base.h"
#include "platform/geometry.h"

namespace folium {

struct PaintContext;
class Block;
class Canvas;
class IDObject;
class IndentManager;
class SectionList;

// An ordered list of sections that owns them.
class SectionBaseList {
 public:
  explicit SectionBaseList(SectionList* document) : Document(document) {}
  virtual ~SectionBaseList();
  SectionBaseList(const SectionBaseList&) = delete;
  SectionBaseList& operator=(const SectionBaseList&) = delete;

  size_t Count() const { return Items.size(); }
  SectionBase* operator[](size_t i) const { return Items[i].get(); }

  // 4: takes a leaf into the position list; only the document keeps one.
  virtual void AddToYOrderList(SectionBase* section);
  // 6: asks the children forwards, or from the last when searching backwards.
  virtual int32_t SourceToDocPos(int32_t sourcePos, bool backwards) const;

  SectionList* Document;
  std::vector<std::unique_ptr<SectionBase>> Items;
};

// Content of a block or cell.
class CellBasic : public SectionBaseList {
 public:
  CellBasic(SectionList* document, std::string_view ownerTag);
  ~CellBasic() override;

  // Appends a section built for this list (or, for a list whose block lies too deep, to the
  // list that takes its content). A section that holds nothing after its text was finished
  // is freed instead; the answer is then null.
  SectionBase* Add(std::unique_ptr<SectionBase> section);
  // The list that appended sections really go to.
  CellBasic& Target() { return forward_ ? *forward_ : *this; }
  const CellBasic& Target() const { return forward_ ? *forward_ : *this; }

  // 7: lays the children out one below the other at X 0; answers the total height.
  virtual int32_t LayOut(Canvas& canvas, int32_t y, int32_t width, int32_t availHeight, int32_t blockHeight,
                         int32_t& widest, int32_t& position);
  // 8: the largest minimum and the largest maximum of the children.
  virtual void MeasureWidths(Canvas& canvas, int32_t& minWidth, int32_t& maxWidth);
  // 9: draws the children in order; answers the Y after the last one (y when empty).
  virtual int32_t Draw(const PaintContext& paint, const Rect& clip, int32_t clipWidth, int32_t x, int32_t y,
                       int32_t xRef, int32_t yRef);

  int32_t DocToSourcePos(int32_t docPos) const;
  void RegisterPositions();

  // Clones every section of `source` into this list (of the copy document).
  void CloneItemsFrom(const CellBasic& source);

  int32_t StartY = 0;            // the Y the list was laid out at
  IndentManager* IMgr = nullptr;  // the indent manager the content uses
  int32_t FirstPos = 0;
  int32_t PosCount = 0;
  std::string OwnerTag;  // tag name of the element that owns the list
  // Nesting depth of the list: the document is 0, a block's list one more than the list
  // holding the block.
  int Depth = 0;

 protected:
  // After a layout: the children in list order with their new extents.
  void RefreshDrawOrder();

  DrawOrder drawOrder_;  // the children in list order, with their extents

 private:
  friend class Block;
  CellBasic* forward_ = nullptr;  // where Add sends sections (a too-deep block's list)
  // Blocks whose content went to this list because they lay too deep; kept alive because
  // the builder may still refer to them.
  std::vector<std::unique_ptr<SectionBase>> flattened_;
};

// The content list of a block.
class BlockCell : public CellBasic {
 public:
  BlockCell(SectionList* document, std::string_view ownerTag, Block* owner);

  // Lays the children out at (x, y + the heights before them) with the block's references.
  // Draw (of CellBasic) then draws them in list order.
  int32_t LayOutContent(Canvas& canvas, int32_t x, int32_t y, int32_t xRef, int32_t yRef, int32_t width,
                        int32_t availHeight, int32_t blockHeight, IndentManager& im, int32_t& widest,
                        int32_t& position);

  Block* OwnerBlock;
  int32_t WidestLine = 0;     // widest text line of the children
  int32_t ContentBottom = 0;  // largest InnerBottom of the children in the flow
  int32_t PaintTop = 0;
  int32_t PaintBottom = 0;
  int32_t TotalHeight = 0;
  // The indent manager of an absolutely positioned block's content.
  std::unique_ptr<IndentManager> PrivateIMgr;
};

// A content list with an indent manager of its own: the document, a table cell.
class Cell : public CellBasic {
 public:
  Cell(SectionList* document, std::string_view ownerTag);
  // A content list that borrows `shared`: lists laid out and drawn one after the other
  // (the cells of a table) can share one manager, which each layout clears anew.
  Cell(SectionList* document, std::string_view ownerTag, IndentManager& shared);
  ~Cell() override;

  // Lays the content out between edges at 0 and `width`; answers its height, floats that
  // hang below the last child included.
  int32_t LayOut(Canvas& canvas, int32_t y, int32_t width, int32_t availHeight, int32_t blockHeight,
                 int32_t& widest, int32_t& position) override;
  int32_t Draw(const PaintContext& paint, const Rect& clip, int32_t clipWidth, int32_t x, int32_t y, int32_t xRef,
               int32_t yRef) override;

  int32_t Width = 0;  // the width of the last layout
  int32_t DrawY = 0;  // the Y of the last draw

 protected:
  std::unique_ptr<IndentManager> ownIMgr_;
};

// The content of a table cell, with what makes the whole cell a link.
class CellObjCell : public Cell {
 public:
  explicit CellObjCell(SectionList* document) : Cell(document, "td") {}
  CellObjCell(SectionList* document, IndentManager& shared) : Cell(document, "td", shared) {}

  std::string Title;
  std::string Url;
  std::string Target;
  Rect CellRect;  // the cell's box as last drawn
};

}  // namespace folium
