#include "vocabulary/url.h"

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

TEST(UrlToLocalPath, FilePrefixesDrivesAndSeparators) {
  const TextCase cases[] = {
      {"file:///C|/web/a%20b.htm", "C:\\web\\a b.htm"},
      {"FILE://server/x.htm", "server\\x.htm"},  // the two slashes go with the prefix
      {"file:/C:/x.htm", "C:\\x.htm"},
      {"File:///D:/a/b.gif", "D:\\a\\b.gif"},
      {"C:\\web\\a%20b.htm", "C:\\web\\a b.htm"},  // no slash: only decoded
      {"C|\\web\\x.htm", "C|\\web\\x.htm"},        // ... and no bar turned into a colon
      {"img/x.gif", "img\\x.gif"},
      {"../img/x.gif", "..\\img\\x.gif"},
      {"/img/x.gif", "\\img\\x.gif"},
      {"C:/web\\mixed/x.htm", "C:\\web\\mixed\\x.htm"},
      {"a%2Fb", "a\\b"},  // an escaped slash is a slash once decoded
      {"", ""},
  };
  for (const TextCase& c : cases) EXPECT_EQ(UrlToLocalPath(c.input), c.expected) << c.input;
}

struct RootCase {
  std::string url;
  std::string root;
  std::string expected;
};

TEST(LocalPathWithRoot, OnlyPathsRootedAtTheCurrentDriveGetTheServerRoot) {
  const RootCase cases[] = {
      {"/img/x.gif", "D:\\site", "D:\\site\\img\\x.gif"},
      {"/img/x.gif", "D:\\site\\", "D:\\site\\img\\x.gif"},  // no doubled backslash
      {"  /img/x.gif\r\n", "D:\\site", "D:\\site\\img\\x.gif"},
      {"//srv/x", "D:\\site", "\\\\srv\\x"},                   // a server share
      {"C:/x.gif", "D:\\site", "C:\\x.gif"},                   // a drive
      {"C|/x.gif", "D:\\site", "C:\\x.gif"},
      {"file:///C:/x.gif", "D:\\site", "C:\\x.gif"},
      {"img/x.gif", "D:\\site", "img\\x.gif"},                 // relative: left to the caller
      {"/img/x.gif", "", "\\img\\x.gif"},
      {"", "D:\\site", ""},
  };
  for (const RootCase& c : cases) {
    EXPECT_EQ(LocalPathWithRoot(c.url, c.root), c.expected) << c.url << " under " << c.root;
  }
}

struct JoinCase {
  std::string folder;
  std::string name;
  std::string expected;
};

TEST(JoinPath, ExactlyOneBackslashBetween) {
  const JoinCase cases[] = {
      {"C:\\web\\", "\\a.htm", "C:\\web\\a.htm"},
      {"C:\\web", "a.htm", "C:\\web\\a.htm"},
      {"C:\\web\\", "a.htm", "C:\\web\\a.htm"},
      {"C:\\web", "\\a.htm", "C:\\web\\a.htm"},
      {"C:\\web", "img\\..\\a.htm", "C:\\web\\img\\..\\a.htm"},  // a plain join, nothing resolved
      {"", "a.htm", "a.htm"},  // no folder: the name stays relative
      {"C:\\web", "", "C:\\web\\"},
  };
  for (const JoinCase& c : cases) EXPECT_EQ(JoinPath(c.folder, c.name), c.expected) << c.folder << " + " << c.name;
}

TEST(UrlProtocol, SchemeInLowerCase) {
  const TextCase cases[] = {
      {"http://S/dir/", "http"},
      {"HTTPS://S/", "https"},
      {"File:///C:/x", "file"},
      {"/dir/x.htm", "http"},
      {"Http:x.htm", "http"},
      {"MAILTO:someone@example.org", "mailto"},
      {"dir/x.htm", ""},
      {"x.php?u=http://S/", ""},  // only the part before "?" counts
      {"", ""},
  };
  for (const TextCase& c : cases) EXPECT_EQ(UrlProtocol(c.input), c.expected) << c.input;
}

TEST(IsFullUrl, SchemeMustComeFirst) {
  const struct {
    std::string url;
    bool full;
  } cases[] = {
      {"http://S/dir/x.htm", true},
      {"ftp://S/x", true},
      {"dir/http://S/x.htm", false},  // the second segment holds the URL
      {"MAILTO:someone@example.org", true},
      {"mailto:x", true},
      {"x.php?u=http://S/", false},
      {"x.php?to=mailto:x", false},
      {"/dir/x.htm", false},
      {"C:\\web\\x.htm", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsFullUrl(c.url), c.full) << c.url;
}

struct CombineCase {
  std::string base;
  std::string relative;
  std::string expected;
};

TEST(CombineUrl, RelativeRootedAndSchemeRelativeReferences) {
  const CombineCase cases[] = {
      {"http://S/dir/", "x.css", "http://S/dir/x.css"},
      {"http://S/dir", "x.css", "http://S/dir/x.css"},  // the base is a folder
      {"http://S/dir/", "../img/a.gif", "http://S/img/a.gif"},
      {"http://S/dir/", "/x.css", "http://S/x.css"},
      {"http://S/dir/", "//T/x.css", "http://T/x.css"},
      {"https://S/dir/", "//T/x.css", "https://T/x.css"},
      {"file:///C:/web/", "/x.css", "file:///C:/x.css"},
      {"file:///C:/web/", "../x.css", "file:///C:/x.css"},
      {"file:///C:/web/", "//srv/x.css", "file://///srv/x.css"},
      {"http://S", "/x.css", "http://S/x.css"},  // host without a slash after it
      {"http://S", "x.css", "http://S/x.css"},
      {"http://S/dir/", "", "http://S/dir/"},
      {"  http://S/dir/ ", " x.css\r\n", "http://S/dir/x.css"},
      {"css", "x.css", "css/x.css"},       // base without any slash
      {"web/css/", "/x.css", "web/x.css"},  // a relative base's first folder is its root
      {"web/css/", "//T/x.css", "//T/x.css"},  // no scheme to lend
  };
  for (const CombineCase& c : cases) {
    EXPECT_EQ(CombineUrl(c.base, c.relative), c.expected) << c.base << " + " << c.relative;
  }
}

TEST(CombineUrl, DotSegments) {
  const CombineCase cases[] = {
      {"http://S/a/", "./b/./c.gif", "http://S/a/b/c.gif"},
      {"http://S/a/b/c/", "../../x.gif", "http://S/a/x.gif"},
      {"http://S/a/", "../../../x.gif", "http://S/x.gif"},  // never above the root
      {"http://S/a/", "/../x.gif", "http://S/x.gif"},
      {"http://S/a/", "././../x.gif", "http://S/x.gif"},
      {"http://S/a/", "b/./../c.gif", "http://S/a/c.gif"},
      {"http://S/a/", "b/.././c.gif", "http://S/a/c.gif"},
      {"http://S/a//", "../x.gif", "http://S/a/x.gif"},  // an empty segment is a segment
      {"http://S/a/", "b/..", "http://S/a/b/.."},         // only segments followed by a slash
      {"http://S/a/", "...b/x", "http://S/a/...b/x"},
      {"file:///C:/web/", "../../x.css", "file:///C:/x.css"},  // the drive stays
      {"css/", "../../x.css", "css/x.css"},
      {"http://S/a/", "//T/b/../x.css", "http://T/x.css"},  // the new host is the root
  };
  for (const CombineCase& c : cases) {
    EXPECT_EQ(CombineUrl(c.base, c.relative), c.expected) << c.base << " + " << c.relative;
  }
}

TEST(CombineUrl, QueryAndFragmentAreKeptAsWritten) {
  const CombineCase cases[] = {
      {"http://S/a/", "p.php?x=../y/./z", "http://S/a/p.php?x=../y/./z"},
      {"http://S/a/", "../p.htm#sec/../x", "http://S/p.htm#sec/../x"},
      {"http://S/a/", "b/../p.htm?q#f", "http://S/a/p.htm?q#f"},
      {"http://S/a/", "/p.htm?next=/../", "http://S/p.htm?next=/../"},
  };
  for (const CombineCase& c : cases) {
    EXPECT_EQ(CombineUrl(c.base, c.relative), c.expected) << c.base << " + " << c.relative;
  }
}

// Many ".." segments in one reference must not cost a pass over the text each.
TEST(CombineUrl, LongChainsOfDotSegmentsResolve) {
  std::string relative;
  for (int i = 0; i < 20000; ++i) relative += "d/";
  for (int i = 0; i < 20001; ++i) relative += "../";
  relative += "x.gif";
  EXPECT_EQ(CombineUrl("http://S/a/", relative), "http://S/x.gif");
}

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
    const AnchorSplit split = SplitAnchor(c.name);
    EXPECT_EQ(split.file, c.file) << c.name;
    EXPECT_EQ(split.anchor, c.anchor) << c.name;
  }
}

}  // namespace
}  // namespace folium
