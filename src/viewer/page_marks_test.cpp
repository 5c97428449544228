#include "viewer/page_marks.h"

#include <gtest/gtest.h>

namespace folium {
namespace {

TEST(PlainUri, KeepsPrintableAsciiAndEscapesTheRest) {
  struct Case {
    const char* url;
    const char* plain;  // nullptr: no link at all
  };
  const Case cases[] = {
      {"https://example.org/a?b=c#d", "https://example.org/a?b=c#d"},
      {"  mailto:someone@example.org \n", "mailto:someone@example.org"},
      {"other page.html", "other%20page.html"},
      {"caf\xC3\xA9.html", "caf%C3%A9.html"},
      {"a\"b<c>d{e}f|g\\h^i`j", "a%22b%3Cc%3Ed%7Be%7Df%7Cg%5Ch%5Ei%60j"},
      {"already%20escaped", "already%20escaped"},
      {"http://ex\tample.org/\r\npath", "http://example.org/path"},
      {"", nullptr},
      {" \t ", nullptr},
      {"javascript:alert(1)", nullptr},
      {"  JavaScript:void(0)", nullptr},
      {"java\nscript:alert(1)", nullptr},
      {"VBScript:msgbox", nullptr},
      {"javascript-docs.html", "javascript-docs.html"},
  };
  for (const Case& c : cases) {
    const std::optional<std::string> plain = PlainUri(c.url);
    if (c.plain == nullptr) {
      EXPECT_FALSE(plain.has_value()) << c.url;
    } else {
      EXPECT_EQ(plain.value_or("(none)"), c.plain) << c.url;
    }
  }
}

}  // namespace
}  // namespace folium
