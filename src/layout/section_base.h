#pragma once
// The nodes of the laid-out document. Every node answers the same operations: measuring
// its minimum and maximum width, laying itself out at a Y (which fixes its heights), drawing
// itself, and the mapping between document positions and source positions. The viewer's
// interactive queries (caret, find, selection, what lies under a point) are in
// section_queries.h.
// Leaves (text, tables, rules, page breaks) derive from SectionSubsBase, boxes that hold a
// content list from BlockBase.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "layout/id_object.h"
#include "platform/geometry.h"
#include "styles/style_markers.h"

namespace folium {

class Block;
class Canvas;
struct PaintContext;
class CellBasic;
class IndentManager;
class SectionList;

// The AnchorY of a section that was never laid out.
inline constexpr int32_t kNotLaidOutY = 999999999;

class SectionBase : public IDObject {
 public:
  // A node of `document` with the display of its element.
  SectionBase(SectionList* document, folium::Display display);
  ~SectionBase() override;
  SectionBase(const SectionBase&) = delete;
  SectionBase& operator=(const SectionBase&) = delete;

  // --- the operations every node kind shares --------------------------------

  // The Y of the section for anchors and position lookup.
  int32_t AnchorY() const override { return AnchorYValue; }
  // A copy for a second document (the paging copy): what was set while building, never
  // layout results.
  virtual std::unique_ptr<SectionBase> CloneInto(SectionList& document) const;
  // Draws the section on the context's canvas; answers the Y below it. `clip` is in screen
  // coordinates (document Y minus the document's ScrollY). In paged mode the section may
  // lower the context's page cut.
  virtual int32_t Draw(const PaintContext& paint, const Rect& clip, IndentManager& im, int32_t x, int32_t xRef,
                       int32_t yRef);
  // Lays the section out at (x, y) and answers its FlowHeight. `maxWidth` receives the
  // widest the section needs; `position` is the running document position.
  virtual int32_t LayOut(Canvas& canvas, int32_t x, int32_t y, int32_t xRef, int32_t yRef, int32_t width,
                         int32_t availHeight, int32_t blockHeight, IndentManager& im, int32_t& maxWidth,
                         int32_t& position);
  // Conversions between source positions and document positions; -1 when not here.
  virtual int32_t SourceToDocPos(int32_t sourcePos, bool backwards) const;
  virtual int32_t DocToSourcePos(int32_t docPos) const;
  // Enters the leaves of this section into the document's YOrderList.
  virtual void RegisterPositions();
  // The narrowest and widest the section can be laid out.
  virtual void MeasureWidths(Canvas& canvas, int32_t& minWidth, int32_t& maxWidth);

  // --- not part of the shared operations ------------------------------------------

  // A freshly finished section that holds nothing is dropped when it is appended to a
  // content list instead of being added (text sections answer it).
  virtual bool DiscardWhenAppended() const { return false; }
  // The vertical range drawing may touch, for skipping sections far from the clip.
  // Relatively positioned blocks draw shifted from where they were laid out.
  virtual std::pair<int32_t, int32_t> DrawExtent() const { return {PaintTop, PaintBottom}; }
  // Width of the widest laid-out text line (text sections answer it).
  virtual int32_t WidestTextLine() const { return 0; }

  bool IsDisplayNone() const { return Display == folium::Display::None; }
  // What Draw answers for a section that draws nothing.
  int32_t YBelow() const { return IsDisplayNone() ? 0 : SectionY + FlowHeight; }

  // --- fields ------------------------------------------------------------------------

  folium::Display Display = folium::Display::NotSet;
  Block* HostBlock = nullptr;      // the block whose content list holds the section
  SectionList* Document = nullptr;
  CellBasic* ParentList = nullptr;  // the content list that holds the section
  int32_t FlowHeight = 0;   // height following content leaves to the section
  int32_t PaintHeight = 0;  // height of everything it draws, overhanging floats included
  int32_t FirstPos = 0;     // first document position
  int32_t PosCount = 0;     // number of document positions
  int32_t ZIndex = 0;       // stacking key; 0 in the normal flow
  int32_t AnchorYValue = kNotLaidOutY;
  int32_t InnerBottom = 0;  // Y below the section
  int32_t InnerLeft = 0;    // X of the content
  int32_t PaintTop = 0;
  int32_t PaintBottom = 0;
  int32_t SectionY = 0;  // the Y the parent gave at layout

 protected:
  // For CloneInto: a node of `document` with the building results of `source`.
  SectionBase(SectionList* document, const SectionBase& source);
  // The layout of a section that takes no space (display none) at y; answers 0.
  int32_t LayOutAsNothing(int32_t y, int32_t position, int32_t& maxWidth);
};

// Base of leaf sections: text, tables, rules, page-break markers.
class SectionSubsBase : public SectionBase {
 public:
  using SectionBase::SectionBase;
};

// Base of the boxes that hold a content list.
class BlockBase : public SectionBase {
 public:
  using SectionBase::SectionBase;
};

}  // namespace folium
