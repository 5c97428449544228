/*
 * Runs a table of references through LocalFileName with /docs as the folder, then one more with no
 * folder; an empty expected path stands for a reference that is not local or names nothing.
 */
#include "html/local_file_name.h"

#include <gtest/gtest.h>

namespace folium {
namespace {

TEST(LocalFileNameTest, ReferencesBecomePathsOfThisFileSystem) {
  struct Case {
    const char* reference;
    const char* path;
  };
  const Case cases[] = {
      {"a.css", "/docs/a.css"},
      {"sub/a.css", "/docs/sub/a.css"},
      {"sub\\a.css", "/docs/sub/a.css"},
      {"../a.css", "/docs/../a.css"},
      {"/etc/a.css", "/etc/a.css"},
      {"file:///srv/a.css", "/srv/a.css"},
      {"FILE://localhost/srv/a.css", "/srv/a.css"},
      {"file:a.css", "/docs/a.css"},
      {"my%20style.css?v=2#top", "/docs/my style.css"},
      {"http://example.org/a.css", ""},
      {"mailto:someone@example.org", ""},
      {"", ""},
      {"#only-an-anchor", ""},
  };
  for (const Case& c : cases) {
    // The rows share one EXPECT line, so the trace tells which reference failed.
    SCOPED_TRACE(c.reference);
    EXPECT_EQ(LocalFileName(c.reference, "/docs"), c.path);
  }
  EXPECT_EQ(LocalFileName("a.css", ""), "a.css") << "the current folder";
}

}  // namespace
}  // namespace folium
