#include "vocabulary/entities.h"

#include <gtest/gtest.h>

namespace folium {
namespace {

struct EntityCase {
  const char* name;
  int codePoint;  // 0: not a name
};

TEST(EntityLookup, NamesAreCaseSensitive) {
  const EntityCase cases[] = {
      {"amp", 38},      {"AMP", 0},      {"Amp", 0},          {"lt", 60},
      {"gt", 62},       {"quot", 34},    {"nbsp", 160},       {"Agrave", 192},
      {"agrave", 224},  {"AElig", 198},  {"aelig", 230},      {"ETH", 208},
      {"eth", 240},     {"THORN", 222},  {"thorn", 254},      {"Prime", 8243},
      {"prime", 8242},  {"Sigma", 931},  {"sigma", 963},      {"sigmaf", 962},
      {"lArr", 8656},   {"larr", 8592},  {"Dagger", 8225},    {"dagger", 8224},
      {"Scaron", 352},  {"scaron", 353}, {"Yuml", 376},       {"yuml", 255},
  };
  for (const EntityCase& c : cases) {
    const std::optional<char16_t> found = LookupEntity(c.name);
    if (c.codePoint == 0) {
      EXPECT_FALSE(found.has_value()) << c.name;
    } else {
      ASSERT_TRUE(found.has_value()) << c.name;
      EXPECT_EQ(*found, c.codePoint) << c.name;
    }
  }
}

TEST(EntityLookup, TypographicAndOtherNotableValues) {
  EXPECT_EQ(LookupEntity("apos"), u'\u2019');  // not the ASCII apostrophe
  EXPECT_EQ(LookupEntity("euro"), u'\u20AC');
  EXPECT_EQ(LookupEntity("ndash"), u'\u2013');
  EXPECT_EQ(LookupEntity("thetasym"), u'\u03D1');
  EXPECT_EQ(LookupEntity("diams"), u'\u2666');
  EXPECT_EQ(LookupEntity("loz"), u'\u25CA');
  EXPECT_EQ(LookupEntity("image"), u'\u2111');
  EXPECT_EQ(LookupEntity("weierp"), u'\u2118');
}

// Names next to the ends of the sorted list and near misses around real names.
TEST(EntityLookup, BinarySearchEdges) {
  EXPECT_EQ(LookupEntity("AElig"), u'\u00C6');  // first in byte order
  EXPECT_EQ(LookupEntity("zwnj"), u'\u200C');   // last in byte order
  EXPECT_EQ(LookupEntity("zwj"), u'\u200D');
  for (const char* name : {"", "A", "AAAA", "zzzz", "~", "am", "ampx", "amp;", "&amp", " amp", "nbs",
                           "nbspx", "hellip2", "thetasymbol"}) {
    EXPECT_FALSE(LookupEntity(name).has_value()) << name;
  }
}

}  // namespace
}  // namespace folium
