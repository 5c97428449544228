/*
 * Default behaviour of a document node that has a height but no content of its own: it lays out to
 * the FlowHeight it already holds, draws nothing and maps no positions. Derived sections override
 * the steps where they differ.
 */
#include "layout/section_base.h"

#include "layout/section_list.h"

namespace folium {

SectionBase::SectionBase(SectionList* document, folium::Display display) : Display(display), Document(document) {}

// The parent links, positions and painted range are not copied and keep their initial values.
SectionBase::SectionBase(SectionList* document, const SectionBase& source)
    : Display(source.Display), Document(document), FlowHeight(source.FlowHeight), ZIndex(source.ZIndex) {}

SectionBase::~SectionBase() = default;

std::unique_ptr<SectionBase> SectionBase::CloneInto(SectionList& document) const {
  return std::unique_ptr<SectionBase>(new SectionBase(&document, *this));
}

int32_t SectionBase::Draw(const PaintContext&, const Rect&, IndentManager&, int32_t, int32_t, int32_t) { return YBelow(); }

// Leaves `position` as it is, since such a node takes up no document positions.
int32_t SectionBase::LayOut(Canvas&, int32_t, int32_t y, int32_t, int32_t, int32_t, int32_t, int32_t,
                            IndentManager&, int32_t& maxWidth, int32_t& position) {
  maxWidth = 0;
  FirstPos = position;
  SectionY = y;
  if (IsDisplayNone()) return LayOutAsNothing(y, position, maxWidth);
  AnchorYValue = PaintTop = y;
  PaintHeight = FlowHeight;
  InnerBottom = y + FlowHeight;
  PaintBottom = y + PaintHeight;
  return FlowHeight;
}

// Collapses every edge to y. AnchorYValue is left alone, so a section never shown still answers
// kNotLaidOutY.
int32_t SectionBase::LayOutAsNothing(int32_t y, int32_t position, int32_t& maxWidth) {
  FirstPos = position;
  SectionY = y;
  FlowHeight = PaintHeight = PosCount = 0;
  PaintTop = PaintBottom = InnerBottom = y;
  maxWidth = 0;
  return 0;
}

int32_t SectionBase::SourceToDocPos(int32_t, bool) const { return -1; }
int32_t SectionBase::DocToSourcePos(int32_t) const { return -1; }

void SectionBase::RegisterPositions() {
  // Hidden sections stay out of the list.
  if (!IsDisplayNone() && Document) Document->AddToYOrderList(this);
}

void SectionBase::MeasureWidths(Canvas&, int32_t& minWidth, int32_t& maxWidth) {
  minWidth = 0;
  maxWidth = 0;
}

}  // namespace folium
