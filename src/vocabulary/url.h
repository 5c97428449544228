#pragma once
// Turning the URLs a document author writes (links, image sources, style sheet references)
// into local paths, and resolving relative URLs. Pure text functions on 8-bit strings:
// they never touch the file system, and a path they return is only ever a string.
//
// Local paths use backslashes as separators and may carry a drive letter ("C:\web\a.htm")
// or a server share ("\\srv\x"); URLs use slashes.
#include <string>
#include <string_view>

namespace folium {

// Decodes %XX escapes. Decoding stops at the first percent sign that is not followed by two
// hexadecimal digits; the rest of the text stays as written. A decoded percent sign is not
// decoded again ("%2541" gives "%41"). "%00" stays as written: a NUL inside a path would
// cut it short wherever it is handed on as a C string.
std::string DecodePercent(std::string_view text);

// Local path of a URL: escapes decoded; when the text has slashes, the first "file:///",
// "file://" or "file:/" prefix (any case) is removed, vertical bars become colons and
// slashes backslashes. A text without slashes is only decoded.
std::string UrlToLocalPath(std::string_view url);

// UrlToLocalPath, trimmed; a path rooted at the current drive ("\img\x.gif": one leading
// backslash, no drive letter, no server share) is put under `serverRoot` when one is given.
std::string LocalPathWithRoot(std::string_view url, std::string_view serverRoot);

// `folder` and `name` with exactly one backslash between them; an empty folder gives the
// name unchanged.
std::string JoinPath(std::string_view folder, std::string_view name);

// Scheme of a URL in lower case ("http", "file", "mailto"); a URL starting with a slash
// counts as "http"; empty when none can be told. Only the part before the first "?" counts.
std::string UrlProtocol(std::string_view url);

// True when the URL names its scheme before any slash ("http://host/..."), or mentions
// "mailto:" (any case). Only the part before the first "?" counts.
bool IsFullUrl(std::string_view url);

// Resolves `relative` against the folder URL `base`: a relative path is appended to the
// base, a path starting with one slash replaces everything after the base's root (scheme
// and host, or a drive of a file URL), and one starting with two slashes takes only the
// base's scheme. "." and ".." segments of the path are then resolved; ".." never climbs
// above the root. Query and fragment are kept as written. The base is taken as a folder: a
// slash is added when it lacks one. A full URL as `relative` is not recognised here; callers
// test IsFullUrl first.
std::string CombineUrl(std::string_view base, std::string_view relative);

struct AnchorSplit {
  std::string_view file;    // the text before the first "#"
  std::string_view anchor;  // from the first "#" (included) to the end; empty without one
};

// Splits a name at its first "#". The parts are views into `name`.
AnchorSplit SplitAnchor(std::string_view name);

}  // namespace folium
