#pragma once
// The block box: margins (collapsed with its neighbours when it is created), borders,
// padding, width and height from the element's properties; placed in the flow, floated or
// positioned; its content laid out inside its content box; drawn as background, content in
// stacking order, then border. Blocks also keep pages from being cut where page-break-before,
// page-break-after and page-break-inside say.
//
// Blocks nest at most kMaxBlockDepth deep. A block created deeper keeps no box of its own:
// what is appended to it goes to the content list of its ancestor at that depth, in order,
// so deeply nested markup keeps all its content while every pass stays within a bounded
// recursion.
#include <cstdint>
#include <memory>
#include <string>

#include "layout/background_image.h"
#include "layout/cell.h"
#include "layout/draw_order.h"
#include "layout/section_base.h"
#include "layout/shared_box_values.h"
#include "styles/box_values.h"
#include "styles/properties.h"

namespace folium {

struct PaintContext;
struct PageCut;
class IndentManager;

inline constexpr int kMaxBlockDepth = 256;

// text-align of a block, for centring or right-aligning a narrow block.
enum BlockAlignCode : uint8_t { baNone = 0, baLeft = 1, baCenter = 2, baRight = 3 };

class Block : public BlockBase {
 public:
  // A block of the element with `props`, to be appended to `parent` (which collapses its
  // top margin with what comes before it there).
  Block(SectionList& document, CellBasic* parent, Properties& props);
  ~Block() override;

  std::unique_ptr<SectionBase> CloneInto(SectionList& document) const override;
  int32_t Draw(const PaintContext& paint, const Rect& clip, IndentManager& im, int32_t x, int32_t xRef,
               int32_t yRef) override;
  int32_t LayOut(Canvas& canvas, int32_t x, int32_t y, int32_t xRef, int32_t yRef, int32_t width,
                 int32_t availHeight, int32_t blockHeight, IndentManager& im, int32_t& maxWidth,
                 int32_t& position) override;
  int32_t SourceToDocPos(int32_t sourcePos, bool backwards) const override;
  int32_t DocToSourcePos(int32_t docPos) const override;
  void RegisterPositions() override;
  void MeasureWidths(Canvas& canvas, int32_t& minWidth, int32_t& maxWidth) override;

  // --- block operations --------------------------------------------------------------

  // 16: resolves margins, paddings, borders and sizes against a containing box; `autoCount`
  // receives how many of margin-left, margin-right and width are auto.
  virtual void ResolveMargins(int32_t width, int32_t height, int& autoCount);
  // 17: draws the border between the two rectangles (screen coordinates).
  virtual void PaintBorder(Canvas& canvas, const Rect& outer, const Rect& inner);
  // 18: the border width of a side that has a style but no width.
  virtual int32_t DefaultBorderWidth() const { return 1; }
  // 19: minimum and maximum widths of the content.
  virtual void MeasureContentWidths(Canvas& canvas, int32_t& minWidth, int32_t& maxWidth);
  // 20: the content width for an available width.
  virtual int32_t ResolveWidth(Canvas& canvas, int32_t width, int32_t height, int autoCount);

  std::pair<int32_t, int32_t> DrawExtent() const override;

  // The builder drops the default bottom margin of the last block of a container when the
  // container ends; list items pass this on to their own content.
  virtual bool DropsDefaultMarginInside() const { return false; }
  // Table blocks answer true: a default top margin after a floating table is dropped.
  virtual bool IsTableBox() const { return false; }

  // 1 to 6 for the blocks of h1 to h6, else 0.
  int HeadingLevel() const;
  bool IsAbsolute() const { return Position == folium::Position::Absolute; }
  bool IsRelative() const { return Position == folium::Position::Relative; }
  bool IsFloating() const { return Floating == acLeft || Floating == acRight; }
  // The block lies too deep and passes its content to an ancestor.
  bool IsFlattened() const { return Depth > kMaxBlockDepth; }
  int32_t Margin(PropIndex p) const { return MargArray[p]; }

  // --- fields ------------------------------------------------------------------------

  MarginArray MargArray{};
  std::unique_ptr<BlockCell> ContentList;
  int32_t EmPixels = 0;
  int32_t ExPixels = 0;
  ColorRef TextColor = 0;
  BorderStyleType BlockBorderStyle = bssNone;
  AlignmentCode Floating = acNone;  // acLeft or acRight
  ClearSide ClearCode = ClearSide::None;
  BackgroundPositionRec BgPosition;
  folium::Position Position = folium::Position::Static;
  folium::Visibility Visibility = folium::Visibility::Visible;
  bool TopAuto = false;       // the top margin is the default paragraph margin
  bool DefaultBottom = false;  // so is the bottom margin
  bool PageBreakBefore = false;
  bool PageBreakAfter = false;
  bool AvoidBreakInside = false;
  bool ClipOverflow = false;
  BlockAlignCode BlockAlign = baNone;
  SharedBoxValues BoxProps;  // the property values, kept for resolving again at every layout
  std::string TagAndClass;
  int32_t ContentWidth = 0;
  int32_t ClearShift = 0;  // pixels added above to clear floats
  int32_t ContentX = 0;    // X of the content box from the block's X
  std::string BgImageUrl;
  std::unique_ptr<BackgroundImage> BgImage;
  bool BgNeedsBuild = false;
  int32_t OffsetTop = 0;
  int32_t OffsetLeft = 0;
  DrawOrder ZOrderList;
  int32_t ContentBottom = 0;
  std::string Title;
  Rect HitRect;  // the border box as last drawn
  IndentManager* SavedIMgr = nullptr;
  int Depth = 1;  // nesting depth: 1 for a block directly in the document

 protected:
  // Table blocks keep their margins as given instead of collapsing them.
  Block(SectionList& document, CellBasic* parent, Properties& props, bool collapseMargins);
  // For CloneInto.
  Block(SectionList& document, const Block& source);

  // Draws background, content and border with the block at (x, y) (document Y).
  virtual void DrawBlockAt(const PaintContext& paint, const Rect& clip, IndentManager& im, int32_t x, int32_t y,
                           int32_t xRef, int32_t yRef);
  // In paged mode, for blocks that must not start on this page unless they fit (tables):
  // true when the block stays for the next page (the page cut was lowered as needed).
  virtual bool HoldForNextPage(PageCut& cut, const Rect& clip) { (void)cut; (void)clip; return false; }
  // Fills the visible part of the padding box with the background colour and picture.
  void PaintBackground(Canvas& canvas, const Rect& paddingBox, const Rect& clip);
  // Horizontal margin + padding + border on the left (right).
  int32_t LeftWidth() const;
  int32_t RightWidth() const;
  // Builds the drawing order after the first layout (every child learns its host block),
  // and refreshes the extents after later ones.
  void OrderChildren();

 private:
  void ReadProperties(Properties& props);
  void ResolveVerticalMargins();
  void CollapseMargins(CellBasic& parent);
  void ResolveOffsets(int32_t width, int autoCount);
  int32_t ComputedWidth(int32_t available, int32_t maxC) const;
  void PlaceHorizontally(IndentManager& im, int32_t x, int32_t width, int32_t& top);
  // Lays the content list out in the content box; answers the content's bottom.
  int32_t LayOutContentBox(Canvas& canvas, int32_t innerTop, int32_t xRef, int32_t yRef, int32_t x,
                           int32_t availHeight, int32_t blockHeight, IndentManager& im, int32_t& maxWidth,
                           int32_t& position);
  void AddFloatRecord(IndentManager& im);
  void PrepareBackground();
  // The paged drawing protocol; true when the block draws nothing on this page.
  bool PagedBreakCheck(PageCut& cut, const Rect& clip);
  void DrawChildren(const PaintContext& paint, const Rect& clip, IndentManager& im, int32_t x, int32_t y, int32_t xl,
                    int32_t xRef, int32_t yRef);

  bool overflowHidden_ = false;  // overflow: hidden, before ResolveWidth decides whether it clips
  // The content widths measured in the current layout pass.
  int32_t measuredPass_ = -1;
  int32_t measuredMin_ = 0;
  int32_t measuredMax_ = 0;
};

// Makes the bottom margin of the last block in `list` 0 when it is the default margin
// (the builder calls it when a container ends). Answers whether that block's margin was
// dropped (the container then takes the default margin over).
bool DropDefaultBottomMargin(CellBasic& list);

}  // namespace folium
