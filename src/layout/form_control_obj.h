#pragma once
// A form control as text layout sees it: an object of its own size standing in the text,
// aligned vertically like an image, drawn in its printed form. The control kinds derive
// from it; ImageWidth and ImageHeight are the control's size, SpecWidth with PercentWidth
// a width given in percent of the line, PlacedX and PlacedY where it was last placed.
#include <cstdint>

#include "layout/floating_obj.h"

namespace folium {

class Canvas;

class FormControlObj : public FloatingObj {
 public:
  FormControlObj() { SpaceTop = SpaceBottom = 1; }
  ~FormControlObj() override = default;

  // Sizes the control at the start of every document layout.
  virtual void SizeControl(Canvas& canvas) { (void)canvas; }
  // Draws the printed appearance with the top left corner at (x, y) (screen coordinates).
  virtual void PrintControl(Canvas& canvas, int32_t x, int32_t y) { (void)canvas, (void)x, (void)y; }
  // Pixels the control sits lower than its line puts it (check boxes and radio buttons).
  virtual int32_t PlacementDrop() const { return 0; }

  // Placed in the current draw.
  bool Shown = false;
};

}  // namespace folium
