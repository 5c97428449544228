/*
 * Holds the sections of a box in order and lays out, measures, draws and copies them as one
 * column. Add decides where a section ends up, layout stacks the sections and numbers their
 * positions, and RefreshDrawOrder then prepares drawOrder_, so layout has to come before Draw.
 * BlockCell lays out inside its caller's IndentManager and also gathers extents for its block;
 * Cell sets up its own or a shared IndentManager afresh for layout and for drawing.
 */
#include "layout/cell.h"

#include <algorithm>

#include "layout/block.h"
#include "layout/indent_manager.h"
#include "layout/section_list.h"

namespace folium {
namespace {

bool IsAbsoluteBlock(const SectionBase* s) {
  const auto* block = dynamic_cast<const Block*>(s);
  return block && block->IsAbsolute();
}

}  // namespace

// --- SectionBaseList ---------------------------------------------------------------------

SectionBaseList::~SectionBaseList() = default;

void SectionBaseList::AddToYOrderList(SectionBase*) {}

// When several sections know the position, `backwards` lets the last of them answer instead of the
// first; -1 means that none does.
int32_t SectionBaseList::SourceToDocPos(int32_t sourcePos, bool backwards) const {
  auto ask = [&](const std::unique_ptr<SectionBase>& s) { return s->SourceToDocPos(sourcePos, backwards); };
  if (backwards) {
    for (auto it = Items.rbegin(); it != Items.rend(); ++it) {
      if (const int32_t pos = ask(*it); pos >= 0) return pos;
    }
  } else {
    for (const auto& s : Items) {
      if (const int32_t pos = ask(s); pos >= 0) return pos;
    }
  }
  return -1;
}

// --- CellBasic -------------------------------------------------------------------------

CellBasic::CellBasic(SectionList* document, std::string_view ownerTag)
    : SectionBaseList(document), OwnerTag(ownerTag) {}

CellBasic::~CellBasic() {
  // Children first: a section leaving may still look at its list.
  Items.clear();
  flattened_.clear();
}

SectionBase* CellBasic::Add(std::unique_ptr<SectionBase> section) {
  if (!section) return nullptr;
  CellBasic& target = Target();
  if (section->DiscardWhenAppended()) {
    // The section dies on return, so its entry in IDNames has to go before it.
    if (Document) Document->IDNames.RemoveObject(section.get());
    return nullptr;
  }
  SectionBase* raw = section.get();
  raw->Document = Document;
  raw->ParentList = &target;
  if (auto* block = dynamic_cast<Block*>(raw); block && block->IsFlattened()) {
    // Too deep for a box of its own: its content joins this list, in order.
    block->ContentList->forward_ = &target;
    // Going through Add again sets each child's parent to the target and flattens nested blocks as
    // well.
    for (auto& child : block->ContentList->Items) target.Add(std::move(child));
    block->ContentList->Items.clear();
    // The emptied block is kept out of Items, so it is neither laid out nor drawn, but stays alive
    // for the pointer returned here.
    target.flattened_.push_back(std::move(section));
    return raw;
  }
  if (auto* cell = dynamic_cast<BlockCell*>(&target)) raw->HostBlock = cell->OwnerBlock;
  target.Items.push_back(std::move(section));
  return raw;
}

int32_t CellBasic::LayOut(Canvas& canvas, int32_t y, int32_t width, int32_t availHeight, int32_t blockHeight,
                          int32_t& widest, int32_t& position) {
  StartY = y;
  FirstPos = position;
  widest = 0;
  int32_t sum = 0;
  for (const auto& s : Items) {
    int32_t w = 0;
    // Each section starts where the ones before it end: from y 100, heights 20 and 30 start at 100
    // and 120 and sum to 50.
    sum += s->LayOut(canvas, 0, y + sum, 0, 0, width, availHeight, blockHeight, *IMgr, w, position);
    widest = std::max(widest, w);
  }
  PosCount = position - FirstPos;
  RefreshDrawOrder();
  return sum;
}

void CellBasic::RefreshDrawOrder() {
  // Equal counts are taken to mean the same sections in the same order, and then only their
  // extents are refreshed.
  if (drawOrder_.Size() == Items.size()) {
    drawOrder_.UpdateExtents();
    return;
  }
  std::vector<SectionBase*> order;
  order.reserve(Items.size());
  for (const auto& s : Items) order.push_back(s.get());
  drawOrder_.Assign(std::move(order));
}

void CellBasic::MeasureWidths(Canvas& canvas, int32_t& minWidth, int32_t& maxWidth) {
  minWidth = 0;
  maxWidth = 0;
  for (const auto& s : Items) {
    int32_t mn = 0;
    int32_t mx = 0;
    s->MeasureWidths(canvas, mn, mx);
    // Sections lie below one another, so the widest counts, not the sum: 40 to 200 and 60 to 120
    // give 60 to 200.
    minWidth = std::max(minWidth, mn);
    maxWidth = std::max(maxWidth, mx);
  }
}

int32_t CellBasic::Draw(const PaintContext& paint, const Rect& clip, int32_t, int32_t x, int32_t y, int32_t xRef,
                        int32_t yRef) {
  return drawOrder_.Draw(paint, clip, Document->Settings.ScrollY, *IMgr, x, xRef, yRef, y);
}

int32_t CellBasic::DocToSourcePos(int32_t docPos) const {
  for (const auto& s : Items) {
    if (const int32_t pos = s->DocToSourcePos(docPos); pos >= 0) return pos;
  }
  return -1;
}

void CellBasic::RegisterPositions() {
  for (const auto& s : Items) s->RegisterPositions();
}

void CellBasic::CloneItemsFrom(const CellBasic& source) {
  Items.reserve(source.Items.size());
  Depth = source.Depth;
  auto* blockCell = dynamic_cast<BlockCell*>(this);
  for (const auto& s : source.Items) {
    std::unique_ptr<SectionBase> copy = s->CloneInto(*Document);
    if (Document->CloneRecord) Document->CloneRecord->emplace(s.get(), copy.get());
    copy->ParentList = this;
    // The copy belongs to this cell's block, not to the block of the section it came from.
    if (blockCell) copy->HostBlock = blockCell->OwnerBlock;
    Items.push_back(std::move(copy));
  }
}

// --- BlockCell -------------------------------------------------------------------------

BlockCell::BlockCell(SectionList* document, std::string_view ownerTag, Block* owner)
    : CellBasic(document, ownerTag), OwnerBlock(owner) {}

int32_t BlockCell::LayOutContent(Canvas& canvas, int32_t x, int32_t y, int32_t xRef, int32_t yRef, int32_t width,
                                 int32_t availHeight, int32_t blockHeight, IndentManager& im, int32_t& widest,
                                 int32_t& position) {
  IMgr = &im;
  StartY = y;
  FirstPos = position;
  widest = 0;
  WidestLine = 0;
  ContentBottom = 0;
  // Starts large so that the first section's PaintTop replaces it; without sections the range
  // stays empty, its top beyond its bottom.
  PaintTop = 990000;
  PaintBottom = 0;
  int32_t sum = 0;
  for (const auto& s : Items) {
    int32_t w = 0;
    sum += s->LayOut(canvas, x, y + sum, xRef, yRef, width, availHeight, blockHeight, im, w, position);
    widest = std::max(widest, w);
    WidestLine = std::max(WidestLine, s->WidestTextLine());
    // An absolute block does not push ContentBottom down, yet what it paints still counts in the
    // two lines below.
    if (!IsAbsoluteBlock(s.get())) ContentBottom = std::max(ContentBottom, s->InnerBottom);
    PaintTop = std::min(PaintTop, s->PaintTop);
    PaintBottom = std::max(PaintBottom, s->PaintBottom);
  }
  // Clipped content does not widen the box, so a line of 500 in a width of 300 is reported as 300.
  if (OwnerBlock && OwnerBlock->ClipOverflow) widest = width;
  PosCount = position - FirstPos;
  TotalHeight = sum;
  RefreshDrawOrder();
  return sum;
}

// --- Cell ------------------------------------------------------------------------------

Cell::Cell(SectionList* document, std::string_view ownerTag)
    : CellBasic(document, ownerTag), ownIMgr_(std::make_unique<IndentManager>()) {
  IMgr = ownIMgr_.get();
}

Cell::Cell(SectionList* document, std::string_view ownerTag, IndentManager& shared)
    : CellBasic(document, ownerTag) {
  IMgr = &shared;
}

Cell::~Cell() = default;

int32_t Cell::LayOut(Canvas& canvas, int32_t y, int32_t width, int32_t availHeight, int32_t blockHeight,
                     int32_t& widest, int32_t& position) {
  IndentManager& im = *IMgr;
  Width = width;
  im.Clear();
  im.Init(0, width);
  const void* savedActive = im.ActiveBlock;
  im.ActiveBlock = this;
  const IndentManager::EdgeId left = im.AddLeftEdge(0, y);
  const IndentManager::EdgeId right = im.AddRightEdge(width, y);
  const int32_t height = CellBasic::LayOut(canvas, y, width, availHeight, blockHeight, widest, position);
  im.RemoveEdge(right);
  im.RemoveEdge(left);
  im.ActiveBlock = savedActive;
  // A float can reach below the last section: with y 100, height 30 and a float ending at 180 the
  // cell is 80 high.
  return std::max(height, im.LowestFloatBottom() - y);
}

int32_t Cell::Draw(const PaintContext& paint, const Rect& clip, int32_t clipWidth, int32_t x, int32_t y, int32_t xRef,
                   int32_t yRef) {
  IndentManager& im = *IMgr;
  // Layout worked from 0; drawing moves the limits to where the cell stands, with the Width of the
  // last layout.
  im.Init(x, x + Width);
  im.PaintClipWidth = clipWidth;
  im.ActiveBlock = this;
  DrawY = y;
  return drawOrder_.Draw(paint, clip, Document->Settings.ScrollY, im, x, xRef, yRef, y);
}

}  // namespace folium
