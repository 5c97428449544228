/*
 * Checks that SplitAnchor keeps the "#" with the anchor and that either part may be empty.
 */
#include "vocabulary/url.h"

#include <gtest/gtest.h>

#include <string>

namespace folium {
namespace {

TEST(SplitAnchor, FilePartAndAnchor) {
  const struct {
    std::string name;
    std::string file;
    std::string anchor;
  } cases[] = {
      {"page.htm#top", "page.htm", "#top"},
      {"page.htm", "page.htm", ""},
      {"#top", "", "#top"},
      {"page.htm#", "page.htm", "#"},
      {"a.htm#b#c", "a.htm", "#b#c"},  // the first "#" splits
      {"C:\\web\\page.htm#top", "C:\\web\\page.htm", "#top"},
  };
  for (const auto& c : cases) {
    // The views point into c.name, which lives in the table, so they remain valid for both
    // comparisons.
    const AnchorSplit split = SplitAnchor(c.name);
    EXPECT_EQ(split.file, c.file) << c.name;
    EXPECT_EQ(split.anchor, c.anchor) << c.name;
  }
}

}  // namespace
}  // namespace folium
