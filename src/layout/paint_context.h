#pragma once
// What one drawing of the document hands down to every section it draws: the canvas it
// draws on and the page cut of the page being drawn (page_cut.h). Both belong to the
// caller and outlive the drawing.
namespace folium {

class Canvas;
struct PageCut;

struct PaintContext {
  Canvas& Surface;
  PageCut& Cut;
};

}  // namespace folium
