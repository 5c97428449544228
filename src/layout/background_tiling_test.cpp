/*
 * Runs a table of positions and repetitions through ComputeBackgroundTiling and ForEachTile for
 * one box and one picture size. Each case checks the origin, the number of tiles, and that every
 * tile sits on the grid and meets the box.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layout/background_image.h"

namespace folium {
namespace {

BgPosition At(BgPosKind kind, int32_t value = 0) { return BgPosition{kind, value}; }

TEST(BackgroundTiling, PositionAndRepetitionPlaceTheTiles) {
  const Rect box{10, 100, 110, 150};  // 100 x 50
  const Size image{30, 20};
  struct Case {
    const char* name;
    BgPosition x, y;
    bool repeatX, repeatY;
    Rect visible;
    Point origin;
    size_t tiles;
  };
  // Origins are written as box corner plus offset. Centred and repeated: the offset across is (100
  // - 30) / 2 = 35, and two pictures back gives -25; down it is 15, and one back gives -5. Columns
  // then start at -15, 15, 45, 75 and 105, and rows at 95, 115 and 135. An offset of -50 is
  // limited to -30, where the picture just touches the box and no tile is drawn.
  const Case cases[] = {
      {"top left, repeated", At(bpDim), At(bpDim), true, true, box, {10, 100}, 4 * 3},
      {"centred, once", At(bpCenter), At(bpCenter), false, false, box, {10 + 35, 100 + 15}, 1},
      {"centred, repeated", At(bpCenter), At(bpCenter), true, true, box, {10 - 25, 100 - 5}, 5 * 3},
      {"bottom right", At(bpRight), At(bpBottom), false, false, box, {10 + 70, 100 + 30}, 1},
      {"percent", At(bpPercent, 50), At(bpPercent, 100), false, false, box, {10 + 35, 100 + 30}, 1},
      {"repeat-x only", At(bpDim, 5), At(bpDim, 12), true, false, box, {10 - 25, 100 + 12}, 5},
      {"beyond the box", At(bpDim, 200), At(bpDim, 0), false, false, box, {10 + 100, 100}, 0},
      {"before the box", At(bpDim, -50), At(bpDim, 0), false, false, box, {10 - 30, 100}, 0},
      {"part on the page", At(bpDim), At(bpDim), true, true, {0, 0, 500, 125}, {10, 100}, 4 * 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BackgroundPositionRec pos;
    pos.X = c.x;
    pos.Y = c.y;
    pos.RepeatX = c.repeatX;
    pos.RepeatY = c.repeatY;
    const BackgroundTiling t = ComputeBackgroundTiling(box, image, pos);
    EXPECT_EQ(t.origin, c.origin);
    std::vector<Rect> tiles;
    t.ForEachTile(c.visible, [&](const Rect& r) { tiles.push_back(r); });
    EXPECT_EQ(tiles.size(), c.tiles);
    for (const Rect& r : tiles) {
      EXPECT_EQ(r.Width(), 30);
      EXPECT_EQ((r.left - t.origin.x) % 30, 0);
      // The comparisons are strict, so a tile that only touches an edge does not count as meeting
      // the box.
      EXPECT_TRUE(r.right > box.left && r.left < box.right && r.bottom > box.top && r.top < box.bottom);
    }
  }
}

}  // namespace
}  // namespace folium
