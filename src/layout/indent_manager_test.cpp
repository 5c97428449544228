/*
 * Checks the edges that edge and float records produce by filling a fresh manager and asking for
 * edges at single Y values. The small cases pin exact numbers at the borders of a record, where an
 * off-by-one would show, and the last compares 2000 floats with a plain scan. The managers come
 * from one helper whose content starts at 0, so a left edge of 0 or a right edge equal to the
 * width means that no record applied.
 */
#include "layout/indent_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <random>
#include <vector>

#include "layout/floating_obj.h"

namespace folium {
namespace {

// Has its size and side set by hand; spaces stay at the FloatingObj defaults unless a test sets
// them.
class TestImage : public FloatingObj {
 public:
  TestImage(int32_t w, int32_t h, AlignmentCode side) {
    ImageWidth = w;
    ImageHeight = h;
    Floating = side;
  }
};

IndentManager Manager(int32_t width) {
  IndentManager im;
  im.Init(0, width);
  return im;
}

TEST(IndentManager, EdgesApplyOnlyToTheirBlockAndOnlyBelowTheirTop) {
  IndentManager im = Manager(500);
  // Only the addresses of these two ints matter: they serve as owner identities for ActiveBlock, a
  // plain const void*.
  int outer = 0;
  int inner = 0;
  im.ActiveBlock = &outer;
  im.AddLeftEdge(10, 0);
  im.AddRightEdge(490, 0);
  im.ActiveBlock = &inner;
  const auto left = im.AddLeftEdge(30, 100);
  im.AddRightEdge(400, 100);
  EXPECT_EQ(im.LeftEdgeAt(150), 30);
  EXPECT_EQ(im.RightEdgeAt(150), 400);
  // The outer edge at 10 does cover y 50, but its owner is not active, so the answer falls back to
  // the 0 given to Init.
  EXPECT_EQ(im.LeftEdgeAt(50), 0) << "above its top the inner edge does not apply";
  im.ActiveBlock = &outer;
  EXPECT_EQ(im.LeftEdgeAt(150), 10);
  EXPECT_EQ(im.RightEdgeAt(150), 490);
  im.ActiveBlock = &inner;
  im.RemoveEdge(left);
  // Again 0 and not 10: the outer record still exists but belongs to the inactive block.
  EXPECT_EQ(im.LeftEdgeAt(150), 0);
}

TEST(IndentManager, FloatImagesNarrowBothSides) {
  IndentManager im = Manager(500);
  TestImage left(100, 40, acLeft);
  left.SpaceLeft = left.SpaceRight = 3;
  TestImage right(50, 60, acRight);
  im.AddFloatImage(0, left);
  im.AddFloatImage(0, right);
  EXPECT_EQ(left.FloatX, 3);
  // Space 3 + width 100 + space 3 = 106, while FloatX is the picture's own left side after the
  // first space.
  EXPECT_EQ(im.LeftEdgeAt(0), 106);
  EXPECT_EQ(im.LeftEdgeAt(39), 106);
  EXPECT_EQ(im.LeftEdgeAt(40), 0) << "bottoms are exclusive";
  EXPECT_EQ(right.FloatX, 450);
  EXPECT_EQ(im.RightEdgeAt(59), 450);
  EXPECT_EQ(im.RightEdgeAt(60), 500);
  // A second left float at the same Y goes beside the first.
  TestImage second(20, 10, acLeft);
  im.AddFloatImage(5, second);
  EXPECT_EQ(second.FloatX, 106);
  EXPECT_EQ(im.LeftEdgeAt(5), 126);
  // The float bottoms are now 15 (5 + 10), 40 and 60; the result must lie strictly below the
  // queried y, so 15 itself leads on to 40.
  EXPECT_EQ(im.NextFloatEdge(0), 15);
  EXPECT_EQ(im.NextFloatEdge(15), 40);
  EXPECT_EQ(im.NextFloatEdge(60), 60) << "no float ends below";
  EXPECT_EQ(im.ClearBottoms(), std::make_pair(41, 61));
  EXPECT_EQ(im.LowestFloatBottom(), 60);
}

TEST(IndentManager, LeftFloatBlocksGoBesideTheLastOrBelowAllLeftFloats) {
  IndentManager im = Manager(300);
  // y is passed by reference and may be moved down, so it is set again before each query.
  int32_t y = 0;
  EXPECT_EQ(im.PlaceLeftFloat(y, 0, 300, 200), 0);
  im.AddFloatBlock(0, 200, FloatSide::Left, 50);
  y = 0;
  // 200 + 80 = 280 stays within 300. The next query needs 200 + 150 = 350, so it drops to 51, one
  // below the float's bottom of 50.
  EXPECT_EQ(im.PlaceLeftFloat(y, 0, 300, 80), 200) << "fits beside";
  EXPECT_EQ(y, 0);
  y = 0;
  EXPECT_EQ(im.PlaceLeftFloat(y, 0, 300, 150), 0) << "too wide: below all left floats";
  EXPECT_EQ(y, 51);
  y = 80;
  EXPECT_EQ(im.PlaceLeftFloat(y, 0, 300, 150), 0) << "the earlier float ended above";
  EXPECT_EQ(y, 80);
}

TEST(IndentManager, ClearingDropsEveryRecord) {
  IndentManager im = Manager(500);
  im.AddFloatBlock(0, 100, FloatSide::Left, 50);
  im.Clear();
  EXPECT_EQ(im.LeftEdgeAt(10), 0);
  EXPECT_EQ(im.LowestFloatBottom(), 0);
  EXPECT_FALSE(im.HasFloats());
}

// The pruned search must find exactly what a look at every record finds, whatever order
// and sizes the floats come in (a tall early float, floats added out of order).
TEST(IndentManager, EdgesMatchAFullScanForManyFloats) {
  // The fixed seed gives the same floats on each run, so a failing y can be reproduced.
  std::mt19937 rng(7);
  IndentManager im = Manager(1000);
  struct Rec {
    int32_t x, top, bottom;
    bool left;
  };
  std::vector<Rec> all;
  for (int i = 0; i < 2000; ++i) {
    // Every 97th float is 5000 high and outlasts hundreds of later ones, which keeps the running
    // maximum of bottoms high.
    const bool tall = i % 97 == 0;
    // Tops grow by about 10 per float, but every 13th is pulled up by 300 and so lands among
    // records added earlier.
    int32_t top = static_cast<int32_t>(i * 10 + rng() % 40) - (i % 13 == 0 ? 300 : 0);
    const int32_t height = tall ? 5000 : static_cast<int32_t>(5 + rng() % 60);
    const bool left = rng() % 2 == 0;
    const int32_t x = left ? static_cast<int32_t>(rng() % 400) : static_cast<int32_t>(600 + rng() % 400);
    im.AddFloatBlock(top, x, left ? FloatSide::Left : FloatSide::Right, height);
    all.push_back({x, top, top + height, left});
  }
  // Starts above the highest possible top of -300, so the case without any record is covered too.
  for (int32_t y = -400; y < 21000; y += 7) {
    int32_t left = INT_MIN;
    int32_t right = INT_MAX;
    for (const Rec& r : all) {
      if (r.top > y || y >= r.bottom) continue;
      if (r.left) left = std::max(left, r.x);
      if (!r.left) right = std::min(right, r.x);
    }
    // INT_MIN and INT_MAX mark that no float covered y; the manager then answers with the content
    // edges 0 and 1000.
    ASSERT_EQ(im.LeftEdgeAt(y), left == INT_MIN ? 0 : left) << y;
    ASSERT_EQ(im.RightEdgeAt(y), right == INT_MAX ? 1000 : right) << y;
  }
}

}  // namespace
}  // namespace folium
