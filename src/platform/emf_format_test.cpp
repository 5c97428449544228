/*
 * Checks that chaining two affine transforms gives the matrix worked out by hand, and that the
 * combined matrix maps sample points as the two do in turn. Apply works in double precision
 * straight from the matrix terms and never calls Then, so it serves as an independent reference.
 */
#include "platform/emf_format.h"

#include <gtest/gtest.h>

namespace folium {
namespace {

struct PointF {
  double x;
  double y;
};

PointF Apply(const XForm& t, PointF p) {
  return {p.x * t.m11 + p.y * t.m21 + t.dx, p.x * t.m12 + p.y * t.m22 + t.dy};
}

TEST(XFormThen, ComposesTheFirstTransformWithTheNext) {
  struct Case {
    const char* name;
    XForm first;
    XForm next;
    XForm expected;  // worked out by hand
  };
  // In the second row m11 is 1*7 + 2*9 = 25 and dx is 5*7 + 6*9 + 11 = 100, so a swapped order or
  // a dropped term shows up.
  const Case cases[] = {
      {"scale and move, then scale and move", {2, 0, 0, 3, 10, 20}, {0.5f, 0, 0, 4, -1, 5}, {1, 0, 0, 12, 4, 85}},
      {"every term in play", {1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}, {25, 28, 57, 64, 100, 112}},
      {"identity after a transform keeps it", {2, 0, 0, 3, 10, 20}, {}, {2, 0, 0, 3, 10, 20}},
      {"a move after a scale is not scaled", {2, 0, 0, 2, 0, 0}, {1, 0, 0, 1, 7, 9}, {2, 0, 0, 2, 7, 9}},
      {"a scale after a move scales the move", {1, 0, 0, 1, 7, 9}, {2, 0, 0, 2, 0, 0}, {2, 0, 0, 2, 14, 18}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const XForm combined = c.first.Then(c.next);
    EXPECT_EQ(combined, c.expected);
    // And it maps a point as applying one transform after the other does.
    for (const PointF p : {PointF{0, 0}, PointF{1, 0}, PointF{0, 1}, PointF{3, -2}}) {
      const PointF once = Apply(combined, p);
      const PointF twice = Apply(c.next, Apply(c.first, p));
      EXPECT_DOUBLE_EQ(once.x, twice.x);
      EXPECT_DOUBLE_EQ(once.y, twice.y);
    }
  }
}

}  // namespace
}  // namespace folium
