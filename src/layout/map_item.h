#pragma once
// A client-side image map: its areas in order, each a rectangle, circle or polygon with
// the link it leads to. A point is looked up in the areas in order; the first that holds
// it decides.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/geometry.h"

namespace folium {

struct MapHit {
  std::string Url;
  std::string Target;
  std::string Title;
};

class MapItem {
 public:
  static constexpr size_t kMaxAreas = 1000;
  static constexpr size_t kMaxCoords = 301;

  // `name` upper-cased, as image references look it up.
  explicit MapItem(std::string name) : MapName(std::move(name)) {}

  // One AREA from its attribute lines ("NAME=value"); an area with too few coordinates
  // for its shape, and every area past the 1000th, is ignored.
  void AddArea(std::span<const std::string> attributeLines);
  size_t AreaCount() const { return areas_.size(); }

  // The link of the first area that holds (x, y) (picture pixels); nothing when no area
  // holds it or that area has no link.
  std::optional<MapHit> HitTest(int32_t x, int32_t y) const;

  std::string MapName;

 private:
  enum class Shape : uint8_t { Rectangle, Circle, Polygon };
  struct Area {
    Shape shape = Shape::Rectangle;
    Rect box;                   // rectangle, and the box of a circle
    std::vector<Point> points;  // polygon
    std::optional<std::string> url;
    std::string target;
    std::string title;
  };
  static bool Holds(const Area& area, int32_t x, int32_t y);

  std::vector<Area> areas_;
};

}  // namespace folium
