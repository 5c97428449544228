/*
 * Turns attribute lines into clickable shapes and finds the link under a picture pixel. AddArea
 * gathers all attributes before it builds any geometry, so COORDS may come before SHAPE. HitTest
 * then asks Holds about each stored area in turn; rectangles and circles are tested against their
 * box, polygons through WindingHolds. Boxes leave out their right and bottom edges, and circles
 * and polygons are judged at the pixel's centre.
 */
#include "layout/map_item.h"

#include <algorithm>
#include <charconv>

#include "vocabulary/ascii_case.h"

namespace folium {
namespace {

// Numbers separated by commas and/or white space; one that is no integer counts as 0.
std::vector<int32_t> ReadCoords(std::string_view text) {
  std::vector<int32_t> numbers;
  size_t i = 0;
  const auto separator = [](char c) { return c == ',' || c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (i < text.size() && numbers.size() < MapItem::kMaxCoords) {
    while (i < text.size() && separator(text[i])) ++i;
    const size_t start = i;
    while (i < text.size() && !separator(text[i])) ++i;
    if (start == i) break;
    const std::string_view word = text.substr(start, i - start);
    int32_t value = 0;
    // from_chars accepts a minus sign but no plus, so one leading '+' is stepped over. Words such
    // as "12.5" or a value beyond 32 bits become 0 and still take a slot, which keeps the later
    // numbers in their places.
    const auto [end, error] = std::from_chars(word.data() + (word[0] == '+'), word.data() + word.size(), value);
    numbers.push_back(error == std::errc() && end == word.data() + word.size() ? value : 0);
  }
  return numbers;
}

// Whether the pixel centre (x + 1/2, y + 1/2) lies inside the polygon, by non-zero winding.
bool WindingHolds(const std::vector<Point>& points, int32_t x, int32_t y) {
  const double px = x + 0.5;
  const double py = y + 0.5;
  int winding = 0;
  for (size_t i = 0; i < points.size(); ++i) {
    const Point a = points[i];
    const Point b = points[(i + 1) % points.size()];
    const double cross = (b.x - a.x) * (py - a.y) - (px - a.x) * (b.y - a.y);
    // Counts the edges crossed by a ray from the point towards larger x, by their direction in y.
    // Vertices are whole numbers and py ends in .5, so the ray never meets a vertex. With (50,0)
    // (90,0) (70,30), pixel (70,10) gets 1 and (52,25) gets 1 - 1 = 0.
    if (a.y <= py && b.y > py && cross > 0) ++winding;
    if (a.y > py && b.y <= py && cross < 0) --winding;
  }
  return winding != 0;
}

}  // namespace

void MapItem::AddArea(std::span<const std::string> attributeLines) {
  if (areas_.size() >= kMaxAreas) return;
  Area area;
  std::vector<int32_t> coords;
  for (const std::string& line : attributeLines) {
    const size_t eq = line.find('=');
    const std::string_view name = std::string_view(line).substr(0, eq);
    const std::string value = eq == std::string::npos ? std::string() : line.substr(eq + 1);
    const auto is = [&](std::string_view n) { return ascii::EqualsIgnoreCase(name, n); };
    if (is("HREF")) {
      area.url = value;
    } else if (is("TITLE")) {
      area.title = value;
    } else if (is("TARGET")) {
      area.target = value;
    } else if (is("NOHREF")) {
      // The last of HREF and NOHREF wins.
      area.url.reset();
    } else if (is("SHAPE")) {
      // Four letters decide, so "circ" and "circle" are the same; a shape not known here is a
      // rectangle.
      const std::string_view kind = std::string_view(value).substr(0, 4);
      area.shape = ascii::EqualsIgnoreCase(kind, "circ")   ? Shape::Circle
                   : ascii::EqualsIgnoreCase(kind, "poly") ? Shape::Polygon
                                                           : Shape::Rectangle;
    } else if (is("COORDS")) {
      coords = ReadCoords(value);
    }
  }
  switch (area.shape) {
    case Shape::Rectangle:
      if (coords.size() < 4) return;
      // Corners may come in either order, and the larger one belongs to the area: 0,0,40,40 holds
      // pixel 40 but not 41.
      area.box = Rect{std::min(coords[0], coords[2]), std::min(coords[1], coords[3]),
                      std::max(coords[0], coords[2]) + 1, std::max(coords[1], coords[3]) + 1};
      break;
    case Shape::Circle: {
      if (coords.size() < 3) return;
      const int32_t r = coords[2];
      area.box = Rect{coords[0] - r, coords[1] - r, coords[0] + r + 1, coords[1] + r + 1};
      break;
    }
    case Shape::Polygon:
      if (coords.size() < 6) return;
      // An odd last number has no partner and is dropped.
      for (size_t i = 0; i + 1 < coords.size(); i += 2) area.points.push_back(Point{coords[i], coords[i + 1]});
      break;
  }
  areas_.push_back(std::move(area));
}

bool MapItem::Holds(const Area& area, int32_t x, int32_t y) {
  const Rect& b = area.box;
  switch (area.shape) {
    case Shape::Rectangle:
      return x >= b.left && x < b.right && y >= b.top && y < b.bottom;
    case Shape::Circle: {
      const double rx = b.Width() / 2.0;
      const double ry = b.Height() / 2.0;
      // A negative radius ends here: -1 gives a box -1 wide, which holds nothing.
      if (rx <= 0 || ry <= 0) return false;
      const double dx = (x + 0.5 - (b.left + rx)) / rx;
      const double dy = (y + 0.5 - (b.top + ry)) / ry;
      return dx * dx + dy * dy <= 1.0;
    }
    case Shape::Polygon:
      return WindingHolds(area.points, x, y);
  }
  return false;
}

std::optional<MapHit> MapItem::HitTest(int32_t x, int32_t y) const {
  for (const Area& area : areas_) {
    if (!Holds(area, x, y)) continue;
    // An area without a link still ends the search and so masks the areas after it.
    if (!area.url) return std::nullopt;
    return MapHit{*area.url, area.target, area.title};
  }
  return std::nullopt;
}

}  // namespace folium
