/*
 * Pins down, string for string, how names written in a document become absolute URLs and local
 * paths. Tables of cases go through Url and LocalPath for a plain document, after SetBase, or with
 * ServerRoot set, while Resolve, FileUrl and PathOfFileUrl are called directly as static
 * functions. The paths are only text, so no folder such as /docs has to exist; the one thing taken
 * from the system is the current folder. Expected paths start with a slash, so the tables hold
 * where absolute paths have that form.
 */
#include "platform/document_names.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace folium {
namespace {

struct NameCase {
  std::string name;
  std::string url;
  std::string path;  // empty: no local file
};

// N is deduced from the array, so a table can grow without a count to keep in step. One const
// object answers every case, so no answer may depend on the names asked before it.
template <size_t N>
void ExpectNames(const DocumentNames& names, const NameCase (&cases)[N]) {
  for (const NameCase& c : cases) {
    // The checks below are shared by all rows, so a failure needs the name to tell which row it
    // came from.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(names.Url(c.name), c.url);
    EXPECT_EQ(names.LocalPath(c.name), c.path);
  }
}

TEST(DocumentNames, NamesInADocumentWithoutBase) {
  const DocumentNames names("/docs/page.html");
  const NameCase cases[] = {
      {"a.css", "file:///docs/a.css", "/docs/a.css"},
      {"sub/a.css", "file:///docs/sub/a.css", "/docs/sub/a.css"},
      {"sub\\a.css", "file:///docs/sub/a.css", "/docs/sub/a.css"},  // backslash forms
      {"img\\..\\a.gif", "file:///docs/a.gif", "/docs/a.gif"},
      {"../a.css", "file:///a.css", "/a.css"},
      {"../../../a.css", "file:///a.css", "/a.css"},  // never above the root
      {"./b/./c.gif", "file:///docs/b/c.gif", "/docs/b/c.gif"},
      {"/etc/a.css", "file:///etc/a.css", "/etc/a.css"},
      {"\\abs\\a.gif", "file:///abs/a.gif", "/abs/a.gif"},
      {"  /abs/a.gif \r\n", "file:///abs/a.gif", "/abs/a.gif"},
      // A file: URL names an absolute path of this machine.
      {"file:///srv/a.css", "file:///srv/a.css", "/srv/a.css"},
      {"FILE://localhost/srv/a.css", "file://localhost/srv/a.css", "/srv/a.css"},
      {"file:/srv/a.css", "file:///srv/a.css", "/srv/a.css"},
      {"file:a.css", "file:///docs/a.css", "/docs/a.css"},
      {"file:///abs/my%20pic.gif", "file:///abs/my%20pic.gif", "/abs/my pic.gif"},
      {"file:rel/a%2541.gif", "file:///docs/rel/a%2541.gif", "/docs/rel/a%41.gif"},  // decoded once
      {"file:///abs/a%00b.gif", "file:///abs/a%00b.gif", "/abs/a%00b.gif"},          // no NUL in a path
      {"file://server/share/a.gif", "file://server/share/a.gif", ""},               // another machine
      {"//server/x.css", "file://server/x.css", ""},
      // Escapes are decoded, query and fragment are no part of the file.
      {"my%20style.css?v=2#top", "file:///docs/my%20style.css?v=2#top", "/docs/my style.css"},
      {"100%.png", "file:///docs/100%.png", "/docs/100%.png"},
      {"c:\\x\\a.gif", "file:///docs/c:/x/a.gif", "/docs/c:/x/a.gif"},  // a drive letter is no scheme
      // Other schemes stay as written and name no file.
      {"http://example.org/a.css", "http://example.org/a.css", ""},
      {"HTTPS://example.com/x/../a.gif", "https://example.com/a.gif", ""},
      {"mailto:someone@example.org", "mailto:someone@example.org", ""},
      {"data:image/gif;base64,R0lGOD", "data:image/gif;base64,R0lGOD", ""},
      {"#only-an-anchor", "file:///docs/page.html#only-an-anchor", "/docs/page.html"},
      {"", "", ""},
      {"   ", "", ""},
  };
  ExpectNames(names, cases);
  EXPECT_FALSE(names.HasBase());
  EXPECT_EQ(names.LinkUrl("next.html#x"), "next.html#x") << "without a base a link stays as written";
}

TEST(DocumentNames, TheBaseDecidesWhereNamesLead) {
  struct BaseCase {
    std::string base;
    std::string name;
    std::string url;
  };
  const BaseCase cases[] = {
      {"pics/", "a.gif", "file:///docs/pics/a.gif"},  // the base is relative to the document
      {"pics", "a.gif", "file:///docs/a.gif"},        // ... and its last segment is a file
      {"../other/", "a.gif", "file:///other/a.gif"},
      {"file:///srv/site/", "img/a.gif", "file:///srv/site/img/a.gif"},
      {"/srv/site/index.html", "../a.gif", "file:///srv/a.gif"},
      {"file:///srv/site/", "/a.gif", "file:///a.gif"},
      {"http://S/dir/", "x.css", "http://S/dir/x.css"},
      {"http://S/dir/page.htm", "x.css", "http://S/dir/x.css"},
      {"http://S/dir/", "../img/a.gif", "http://S/img/a.gif"},
      {"http://S/dir/", "/x.css", "http://S/x.css"},
      {"http://S/dir/", "//T/x.css", "http://T/x.css"},
      {"http://S/a/", "b/../c.gif?q=../x#f/..", "http://S/a/c.gif?q=../x#f/.."},
      {"http://S/a/", "?q", "http://S/a/?q"},
      {"http://S", "x.css", "http://S/x.css"},  // a host without a path
      {"http://S/dir/", "file:///srv/a.gif", "file:///srv/a.gif"},
      {"mailto:x@y", "a.gif", "file:///docs/a.gif"},  // a base that is no place is not taken
  };
  for (const BaseCase& c : cases) {
    SCOPED_TRACE(c.base + " + " + c.name);
    // A fresh object for each row: a refused base leaves the earlier one in force, so a shared
    // object would carry the previous row's base into the "mailto:x@y" row.
    DocumentNames names("/docs/page.html");
    names.SetBase(c.base);
    EXPECT_EQ(names.Url(c.name), c.url);
    // The second branch serves the refused base, where HasBase stays false and the link comes back
    // as written.
    EXPECT_EQ(names.LinkUrl(c.name), names.HasBase() ? c.url : c.name);
  }
  DocumentNames names("/docs/page.html");
  // Blanks are trimmed before the test for an empty href, so this counts as no base at all.
  names.SetBase("  ");
  EXPECT_FALSE(names.HasBase());
  names.SetBase("http://S/dir/");
  EXPECT_TRUE(names.HasBase());
  EXPECT_EQ(names.LocalPath("a.gif"), "") << "a picture on a web server is no local file";
  EXPECT_EQ(names.LinkUrl("mailto:x@y"), "mailto:x@y");
}

TEST(DocumentNames, ServerRootTakesNamesRootedAtTheTop) {
  DocumentNames names("/docs/page.html");
  names.ServerRoot = "/srv/site";
  const NameCase cases[] = {
      {"/img/x.gif", "file:///srv/site/img/x.gif", "/srv/site/img/x.gif"},
      {"\\img\\x.gif", "file:///srv/site/img/x.gif", "/srv/site/img/x.gif"},
      {"img/x.gif", "file:///docs/img/x.gif", "/docs/img/x.gif"},  // relative: the document's
      {"//srv/x", "file://srv/x", ""},                               // a host, not a root
      {"file:///img/x.gif", "file:///img/x.gif", "/img/x.gif"},
  };
  ExpectNames(names, cases);
}

TEST(DocumentNames, DocumentsNamedByFolderOrRelativePath) {
  namespace fs = std::filesystem;
  // The expected paths are built from the real current folder, because the tests may be started
  // from anywhere.
  const std::string here = fs::current_path().string();
  EXPECT_EQ(DocumentNames::InFolder("/docs").LocalPath("a.css"), "/docs/a.css");
  EXPECT_EQ(DocumentNames::InFolder("/docs/").LocalPath("a.css"), "/docs/a.css");
  EXPECT_EQ(DocumentNames("/docs/").LocalPath("a.css"), "/docs/a.css");
  EXPECT_EQ(DocumentNames::InFolder("").LocalPath("a.css"), (fs::path(here) / "a.css").string());
  EXPECT_EQ(DocumentNames().LocalPath("a.css"), (fs::path(here) / "a.css").string());
  EXPECT_EQ(DocumentNames("sub/page.html").LocalPath("a.css"), (fs::path(here) / "sub" / "a.css").string());
  // A folder whose name holds what a URL would read as escapes or a fragment.
  const DocumentNames odd("/d%41 #1/page.html");
  // Put into the URL unescaped, "%41" would read back as "A" and "#1" would start a fragment,
  // cutting the path short.
  EXPECT_EQ(odd.LocalPath("a.gif"), "/d%41 #1/a.gif");
  DocumentNames dos("/docs/page.html");
  // The keyword matches in any case and replaces the document's folder, so a.css is no longer
  // looked for in /docs.
  dos.SetBase("DOSPATH");
  EXPECT_EQ(dos.LocalPath("a.css"), (fs::path(here) / "a.css").string());
}

TEST(DocumentNames, FileUrlsAndTheirPaths) {
  // Only the percent sign is escaped here, the blank stays; the next check reads the same URL back
  // to the path it came from.
  EXPECT_EQ(DocumentNames::FileUrl("/a b/%.png"), "file:///a b/%25.png");
  EXPECT_EQ(DocumentNames::PathOfFileUrl("file:///a b/%25.png"), "/a b/%.png");
  // Both the scheme and "localhost" are compared without regard to case.
  EXPECT_EQ(DocumentNames::PathOfFileUrl("File://LOCALHOST/x"), "/x");
  EXPECT_EQ(DocumentNames::PathOfFileUrl("file://host/x"), "");
  EXPECT_EQ(DocumentNames::PathOfFileUrl("http://host/x"), "");
  EXPECT_EQ(DocumentNames::PathOfFileUrl("/x"), "");
}

TEST(DocumentNames, DotSegmentsQueryAndFragment) {
  struct ResolveCase {
    std::string base;
    std::string name;
    std::string url;
  };
  const ResolveCase cases[] = {
      {"http://S/a/", "./b/./c.gif", "http://S/a/b/c.gif"},
      {"http://S/a/b/c/", "../../x.gif", "http://S/a/x.gif"},
      {"http://S/a/", "../../../x.gif", "http://S/x.gif"},  // never above the root
      {"http://S/a/", "/../x.gif", "http://S/x.gif"},
      {"http://S/a/", "././../x.gif", "http://S/x.gif"},
      {"http://S/a/", "b/./../c.gif", "http://S/a/c.gif"},
      {"http://S/a/", "b/.././c.gif", "http://S/a/c.gif"},
      {"http://S/a//", "../x.gif", "http://S/a/x.gif"},  // an empty segment is a segment
      {"http://S/a/", "b/..", "http://S/a/"},
      {"http://S/a/", "...b/x", "http://S/a/...b/x"},
      {"http://S/a/", "//T/b/../x.css", "http://T/x.css"},  // the new host is the root
      {"https://S/dir/", "//T/x.css", "https://T/x.css"},
      {"http://S/a/", "p.php?x=../y/./z", "http://S/a/p.php?x=../y/./z"},
      {"http://S/a/", "../p.htm#sec/../x", "http://S/p.htm#sec/../x"},
      {"http://S/a/", "/p.htm?next=/../", "http://S/p.htm?next=/../"},
      {"file:///srv/web/", "../../../x.css", "file:///x.css"},
  };
  for (const ResolveCase& c : cases) {
    EXPECT_EQ(DocumentNames::Resolve(c.base, c.name), c.url) << c.base << " + " << c.name;
  }
}

// Many ".." segments in one name must not cost a pass over the text each.
TEST(DocumentNames, LongChainsOfDotSegmentsResolve) {
  std::string name;
  for (int i = 0; i < 20000; ++i) name += "d/";
  // One ".." more than there are "d/" segments: the first 20000 undo those, and the last removes
  // "a/" of the base, so the result sits at the root of the host.
  for (int i = 0; i < 20001; ++i) name += "../";
  name += "x.gif";
  EXPECT_EQ(DocumentNames::Resolve("http://S/a/", name), "http://S/x.gif");
}

}  // namespace
}  // namespace folium
