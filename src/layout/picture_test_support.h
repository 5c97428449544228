#pragma once
// For the tests of pictures on a page: where each bitmap transfer a page records landed.
#include <vector>

#include "platform/emf_format.h"
#include "platform/emf_records.h"
#include "platform/geometry.h"
#include "platform/metafile.h"

namespace folium::testing_support {

// The destination of every picture transfer (stretched or masked), in record order.
inline std::vector<Rect> PictureBoxes(const Metafile& page) {
  std::vector<Rect> boxes;
  page.Enumerate([&](const EmfRecord& r) {
    if (r.type() == kEmrStretchDiBits || r.type() == kEmrPlgBlt) {
      const BitmapTransfer t = ReadBitmapTransfer(r);
      boxes.push_back(Rect{t.dest.x, t.dest.y, t.dest.x + t.destSize.cx, t.dest.y + t.destSize.cy});
    }
    return true;
  });
  return boxes;
}

}  // namespace folium::testing_support
