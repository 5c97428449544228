#pragma once
// Restores the canvas state saved at construction (clip region, objects, modes), also when
// drawing throws.
#include "platform/canvas.h"

namespace folium {

class SavedCanvasState {
 public:
  explicit SavedCanvasState(Canvas& canvas) : canvas_(canvas), level_(canvas.SaveDC()) {}
  ~SavedCanvasState() { canvas_.RestoreDC(level_); }
  SavedCanvasState(const SavedCanvasState&) = delete;
  SavedCanvasState& operator=(const SavedCanvasState&) = delete;

 private:
  Canvas& canvas_;
  int level_;
};

}  // namespace folium
