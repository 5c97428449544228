/*
 * Draws the recorded images in order, passing over records without an image or canvas.
 */
#include "layout/draw_list.h"

#include "layout/floating_obj.h"

namespace folium {

void DrawList::DrawAll() {
  for (const ImageRec& rec : recs_) {
    if (rec.Image && rec.Target) rec.Image->Draw(*rec.Target, rec.X, rec.Y, rec.BaselineY, rec.Run);
  }
}

}  // namespace folium
