#include "pdf/clip_path.h"

#include <gtest/gtest.h>

namespace folium {
namespace {

TEST(ClipPath, LeavesOutWhatLiesWhollyOutsideTheIntersectionOfItsLayers) {
  ClipPath clip;
  EXPECT_FALSE(clip.LeavesOut({1000, 1000, 1, 1})) << "no clip leaves nothing out";
  // Two boxes side by side, then a band across both.
  clip.Intersect({{0, 0, 10, 10}, {20, 0, 10, 10}});
  clip.Intersect({{0, 4, 100, 2}});
  struct Case {
    PdfBox box;
    bool out;
  } const cases[] = {
      {{5, 5, 1, 1}, false},    // inside
      {{12, 5, 2, 1}, false},   // between the boxes, inside their bounds: kept
      {{5, 0, 1, 3}, true},     // below the band
      {{5, 7, 1, 3}, true},     // above the band
      {{31, 5, 1, 1}, true},    // right of both boxes
      {{-3, 5, 3, 1}, true},    // touching the left edge only
      {{8, 5, -10, 1}, false},  // a box given from its right edge
  };
  for (const Case& c : cases) {
    EXPECT_EQ(clip.LeavesOut(c.box), c.out) << c.box.x << "," << c.box.y;
  }
}

TEST(ClipPath, AnEmptyLayerLetsNothingThrough) {
  ClipPath clip;
  clip.Intersect({});
  EXPECT_TRUE(clip.LeavesOut({5, 5, 1, 1}));
  EXPECT_TRUE(clip.LeavesOut({-1, -1, 2, 2}));
}

}  // namespace
}  // namespace folium
