/*
 * Checks the media query evaluation against fixed page boxes. Print cases go through a table of
 * lists on an A4 page of 793.7 by 1122.5 pixels at 300 dpi, and further tests cover whole
 * at-rules, the screen's simpler rule and a page turned on its side.
 */
#include "styles/media_query.h"

#include <gtest/gtest.h>

namespace folium {
namespace {

// A4 portrait in CSS pixels, as the converter hands it over.
MediaContext A4Print() { return MediaContext{mtPrint, 793.7, 1122.5, 300}; }

TEST(MediaQueryTest, PrintEvaluatesTypesAndFeatures) {
  struct Case {
    const char* list;
    bool matches;
  };
  // The limits lie close around the page: 210mm is about 793.7008 pixels and just admits the
  // width, while 209mm is about 789.9 and does not. 40em is 640 pixels, 11in is 1056, 2dppx is 192
  // dpi, and the page's aspect ratio is about 0.707, below both 3/4 and 1/1.
  const Case cases[] = {
      {"print", true},
      {"all", true},
      {"", true},
      {"screen", false},
      {"SCREEN, Print", true},
      {"screen, projection", false},
      {"only print", true},
      {"not print", false},
      {"not screen", true},
      {"print and (orientation: portrait)", true},
      {"print and (orientation: landscape)", false},
      {"(min-width: 700px)", true},
      {"(min-width: 800px)", false},
      {"(max-width: 210mm)", true},
      {"(max-width: 209mm)", false},
      {"(min-width: 40em) and (max-width: 60em)", true},
      {"screen and (max-width: 875px)", false},
      {"all and (min-height: 11in)", true},
      {"(width >= 600px)", true},
      {"(width < 600px)", false},
      {"(600px < width)", true},
      {"(400px <= width <= 800px)", true},
      {"(min-resolution: 2dppx)", true},
      {"(min-resolution: 400dpi)", false},
      {"(color)", true},
      {"(monochrome)", false},
      {"(hover: hover)", false},
      {"(hover: none)", true},
      {"(prefers-color-scheme: dark)", false},
      {"(min-aspect-ratio: 1/1)", false},
      {"(max-aspect-ratio: 3/4)", true},
      // what cannot be read, or is not known, does not apply
      {"(unknown-feature: 1)", false},
      {"print and", false},
      {"print (color)", false},
      {"(min-width: 10furlongs)", false},
      {"print, (unknown)", true},
  };
  for (const Case& c : cases) {
    // Names the list in the failure message, since every case shares one expectation.
    SCOPED_TRACE(c.list);
    EXPECT_EQ(MediaListMatches(c.list, A4Print()), c.matches);
  }
}

TEST(MediaQueryTest, ScreenReadsBlocksThatMentionScreenAsBefore) {
  // The default context is the screen, with an empty page box that the screen rule does not
  // consult.
  const MediaContext screen;
  EXPECT_TRUE(MediaBlockApplies("media screen", screen));
  EXPECT_TRUE(MediaBlockApplies("media only screen and (max-width: 10px)", screen));
  EXPECT_TRUE(MediaBlockApplies("media print, screen", screen));
  EXPECT_FALSE(MediaBlockApplies("media print", screen));
  // "all" does not contain the word "screen", so the screen skips this block, while print reads
  // it.
  EXPECT_FALSE(MediaBlockApplies("media all", screen));
}

TEST(MediaQueryTest, PrintReadsOnlyMediaBlocksThatApply) {
  EXPECT_TRUE(MediaBlockApplies("media print", A4Print()));
  EXPECT_TRUE(MediaBlockApplies("media all", A4Print()));
  // No blank is needed between the keyword and the parenthesis.
  EXPECT_TRUE(MediaBlockApplies("media(min-width:100px)", A4Print()));
  EXPECT_FALSE(MediaBlockApplies("media screen", A4Print()));
  EXPECT_FALSE(MediaBlockApplies("mediascreen", A4Print()));
  EXPECT_FALSE(MediaBlockApplies("supports (display: grid)", A4Print()));
  EXPECT_FALSE(MediaBlockApplies("font-face", A4Print()));
}

TEST(MediaQueryTest, LandscapePageBox) {
  const MediaContext landscape{mtPrint, 1122.5, 793.7, 300};
  // The same A4 sides exchanged, so the height is now the smaller one.
  EXPECT_TRUE(MediaListMatches("(orientation: landscape)", landscape));
  EXPECT_FALSE(MediaListMatches("(orientation: portrait)", landscape));
}

}  // namespace
}  // namespace folium
