/*
 * Checks both directions of the mapping between text and source positions on one sample with three
 * jumps.
 */
#include "layout/source_index.h"

#include <gtest/gtest.h>

#include <vector>

namespace folium {
namespace {

TEST(SourceIndex, StoresOnlyWhereSourcePositionsJump) {
  // "ab" from 10, an entity at 20..25 giving one character, "cd" from 26, a space from 40.
  const std::vector<int32_t> sources = {10, 11, 20, 26, 27, 40};
  SourceIndex index;
  index.Build(sources);
  // Records begin at positions 0, 2, 3 and 5; positions 1 and 4 follow their predecessor by one
  // and need none.
  ASSERT_EQ(index.Records().size(), 4u);
  for (int32_t pos = 0; pos < 6; ++pos) EXPECT_EQ(index.SourceAt(pos), sources[pos]) << pos;
  EXPECT_EQ(index.SourceAt(6), -1);
  EXPECT_EQ(index.SourceAt(-1), -1);
}

TEST(SourceIndex, FindsPositionsForwardsAndBackwards) {
  const std::vector<int32_t> sources = {10, 11, 20, 26, 27, 40};
  SourceIndex index;
  index.Build(sources);
  // Source 15 falls between 11 and 20, so forwards gives position 2 and backwards 1. Sources 5 and
  // 41 lie outside the text and give -1 in the direction where nothing is left.
  struct Case {
    int32_t source;
    int32_t forward;
    int32_t backward;
  } cases[] = {{10, 0, 0}, {11, 1, 1}, {15, 2, 1}, {26, 3, 3}, {30, 5, 4}, {5, 0, -1}, {41, -1, 5}};
  for (const Case& c : cases) {
    EXPECT_EQ(index.PosOfSource(c.source, false), c.forward) << c.source;
    EXPECT_EQ(index.PosOfSource(c.source, true), c.backward) << c.source;
  }
}

}  // namespace
}  // namespace folium
