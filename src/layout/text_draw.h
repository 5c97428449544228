#pragma once
// One draw of a text section: the lines near the clip, each cut into chunks at run
// starts, objects, the selection and inline boxes, drawn at the baseline. In paged mode a
// line that would cross the page's cut line moves the cut up to the line's top instead of
// being drawn, unless the line is as tall as the page.
#include <cstdint>
#include <string>
#include <vector>

#include "layout/inline_content.h"
#include "platform/geometry.h"

namespace folium {

class Canvas;
class FontObj;
class IndentManager;
struct PageCut;
struct PaintContext;
class Section;
class SectionList;
struct BorderRec;
struct LineRec;

class TextDrawer {
 public:
  TextDrawer(Section& section, const PaintContext& paint, const Rect& clip, IndentManager& im, int32_t x);

  // Answers the Y below the section.
  int32_t Draw();

 private:
  // Where a line lies, in document Y.
  struct LineBox {
    int32_t top = 0;
    int32_t textTop = 0;  // below the gap above
    int32_t bottom = 0;   // of the text band
    int32_t baseline = 0;
    int32_t objectsBottom = 0;  // with the objects that hang below the text
  };

  bool FarFromClip() const;
  size_t FirstLineNearClip() const;
  bool PastClip(int32_t top) const;
  bool ShouldDraw(const LineRec& line, int32_t top);
  void DrawLine(LineRec& line, int32_t top);
  void MakeBorderRecs(LineRec& line, const LineBox& box);
  void PaintBorderRecs(const LineRec& line, int32_t shiftX);
  // Walks the line's chunks from its start X; with `measuring` only the inline boxes'
  // edges are recorded.
  void WalkLine(LineRec& line, const LineBox& box, bool measuring);
  void CollectCuts(const LineRec& line);
  int32_t NextCut(int32_t after, int32_t limit) const;
  int32_t DrawText(const LineRec& line, const LineBox& box, const FontObj& run, int32_t start, int32_t end,
                   int32_t x, bool measuring);
  int32_t DrawObject(const TextChunk& chunk, const LineBox& box, int32_t x, bool measuring);
  int32_t ControlTop(const FloatingObj& control, const LineBox& box) const;
  void SetTextColors(const FontObj& run, bool selected);
  // Gathers the drawn pieces of a line that belong to one link into one area for the
  // document's OnLinkDrawn; anything else drawn in between ends the area.
  // `area` is in document Y.
  void NoteDrawn(const FontObj* run, const Rect& area);
  void ReportLink();
  void RecordEdges(LineRec& line, int32_t pos, int32_t x, bool atStart);

  Section& s_;
  Canvas& canvas_;
  PageCut& cut_;
  Rect clip_;
  IndentManager& im_;
  int32_t x_;
  SectionList* doc_;
  InlineContent content_;
  int32_t scrollY_ = 0;
  bool paged_ = false;
  int32_t selStart_ = 0;  // the selection, relative to the section
  int32_t selEnd_ = 0;
  bool reportLinks_ = false;
  const FontObj* linkRun_ = nullptr;  // the link whose area is being gathered
  Rect linkArea_;
  std::vector<int32_t> cuts_;
  std::vector<int32_t> advances_;
  std::u16string scratch_;
};

}  // namespace folium
