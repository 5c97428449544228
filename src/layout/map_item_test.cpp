// Client-side image maps: which area a point of the picture falls in.
#include "layout/map_item.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace folium {
namespace {

// The areas overlap on purpose: the circle lies over the strip without a link, and both lie over
// the large rectangle, so the expected link depends on the order of the AddArea calls.
TEST(MapItem, TheFirstAreaHoldingThePointDecides) {
  MapItem map("NAV");
  map.AddArea(std::vector<std::string>{"SHAPE=circle", "COORDS=10, 10, 5", "HREF=circle.html", "TITLE=Round"});
  map.AddArea(std::vector<std::string>{"SHAPE=rect", "COORDS=0,0 40,9", "NOHREF="});
  // No SHAPE line, so this one relies on the rectangle default.
  map.AddArea(std::vector<std::string>{"COORDS=0,0,40,40", "HREF=rect.html", "TARGET=_top"});
  map.AddArea(std::vector<std::string>{"SHAPE=polygon", "COORDS=50,0 90,0 70,30", "HREF=poly.html"});
  map.AddArea(std::vector<std::string>{"SHAPE=poly", "COORDS=1,2,3,4", "HREF=too-few.html"});
  EXPECT_EQ(map.AreaCount(), 4u) << "a polygon needs three points";

  struct Case {
    int32_t x, y;
    const char* url;  // nullptr: no link
  };
  // At (6,6) the offset from the circle's centre is 4 / 5.5 on both axes; the squares add up to
  // about 1.06, just outside.
  const Case cases[] = {
      {5, 10, "circle.html"},  {15, 10, "circle.html"}, {16, 10, "rect.html"},  // circle box (5,5)-(16,16)
      {10, 5, "circle.html"},  {6, 6, nullptr},           // outside the circle: the NOHREF strip
      {30, 20, "rect.html"},   {40, 40, "rect.html"},     {41, 40, nullptr},
      {70, 10, "poly.html"},   {52, 25, nullptr},
  };
  for (const Case& c : cases) {
    const std::optional<MapHit> hit = map.HitTest(c.x, c.y);
    if (c.url == nullptr) {
      EXPECT_FALSE(hit.has_value()) << c.x << "," << c.y;
    } else {
      // Must stop the test on failure, as the next line dereferences the hit.
      ASSERT_TRUE(hit.has_value()) << c.x << "," << c.y;
      EXPECT_EQ(hit->Url, c.url) << c.x << "," << c.y;
    }
  }
  EXPECT_EQ(map.HitTest(10, 10)->Title, "Round");
  EXPECT_EQ(map.HitTest(30, 30)->Target, "_top");
}

TEST(MapItem, AreasPastTheLimitAreIgnored) {
  MapItem map("M");
  // The coordinates are needed: an area without them would be dropped before it counted towards
  // the limit.
  for (size_t i = 0; i < MapItem::kMaxAreas + 5; ++i) map.AddArea(std::vector<std::string>{"COORDS=0,0,1,1"});
  EXPECT_EQ(map.AreaCount(), MapItem::kMaxAreas);
}

}  // namespace
}  // namespace folium
