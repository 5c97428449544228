#include "platform/percent_escapes.h"

#include <gtest/gtest.h>

#include <string>

namespace folium {
namespace {

struct TextCase {
  std::string input;
  std::string expected;
};

TEST(DecodePercent, EscapesAndWhereDecodingStops) {
  const TextCase cases[] = {
      {"a%20b", "a b"},
      {"%41%62%7e%7E", "Ab~~"},  // digits of either case
      {"100%", "100%"},
      {"50%2", "50%2"},               // fewer than two characters follow
      {"a%zz%20b", "a%zz%20b"},       // decoding stops at the first bad escape
      {"%20a%g1%20", " a%g1%20"},     // ... after decoding the good ones before it
      {"%2541", "%41"},               // a decoded percent sign is not decoded again
      {"x%00y%20z", "x%00y z"},       // NUL stays as written; decoding goes on
      {"%C3%A9", "\xC3\xA9"},
      {"", ""},
      {"plain", "plain"},
  };
  for (const TextCase& c : cases) EXPECT_EQ(DecodePercent(c.input), c.expected) << c.input;
}

TEST(EscapePathForUrl, EscapesWhatWouldNotReadBack) {
  const TextCase cases[] = {
      {"/docs/a b.png", "/docs/a b.png"},
      {"/100%/x#1?.png", "/100%25/x%231%3F.png"},
      {"/a\\b\"c\td&e", "/a%5Cb%22c%09d%26e"},
      {"/caf\xC3\xA9", "/caf\xC3\xA9"},
  };
  for (const TextCase& c : cases) {
    EXPECT_EQ(EscapePathForUrl(c.input), c.expected) << c.input;
    EXPECT_EQ(DecodePercent(EscapePathForUrl(c.input)), c.input) << "reads back: " << c.input;
  }
}

}  // namespace
}  // namespace folium
