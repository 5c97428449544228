/*
 * Runs LocalImagePath over a table of references, each with a document folder and the path
 * expected. The expected strings are exact, so they also pin down how folder and name are joined:
 * with one slash, whether or not the folder ended in one.
 */
#include "images/image_path.h"

#include <gtest/gtest.h>

namespace folium {
namespace {

TEST(LocalImagePath, MapsReferencesToPlatformPaths) {
  struct Case {
    const char* reference;
    const char* folder;
    const char* path;
  };
  // An empty path means that the reference is refused or was blank; an empty folder leaves a
  // relative name relative.
  const Case cases[] = {
      {"a.gif", "/docs", "/docs/a.gif"},
      {"img\\a.gif", "/docs/", "/docs/img/a.gif"},
      {"img/a.gif", "\\docs\\site", "/docs/site/img/a.gif"},
      {"a.gif", "", "a.gif"},
      {"  /abs/a.gif ", "/docs", "/abs/a.gif"},
      {"\\abs\\a.gif", "/docs", "/abs/a.gif"},
      {"file:///abs/my%20pic.gif", "/docs", "/abs/my pic.gif"},
      {"FILE://localhost/abs/a.gif", "/docs", "/abs/a.gif"},
      {"file:/abs/a.gif", "/docs", "/abs/a.gif"},
      {"file:rel/a%2541.gif", "/docs", "/docs/rel/a%41.gif"},  // decoded once
      {"file:///abs/a%00b.gif", "", "/abs/a%00b.gif"},           // no NUL in a path
      {"a%20b.gif", "/docs", "/docs/a%20b.gif"},                 // plain names are not URLs
      {"c:\\x\\a.gif", "", "c:/x/a.gif"},                        // a drive letter is no scheme
      {"http://example.com/a.gif", "/docs", ""},
      {"HTTPS://example.com/a.gif", "/docs", ""},
      {"data:image/gif;base64,R0lGOD", "/docs", ""},
      {"file://server/share/a.gif", "/docs", ""},
      {"   ", "/docs", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(LocalImagePath(c.reference, c.folder), c.path) << c.reference;
}

}  // namespace
}  // namespace folium
