#pragma once
// Where on the file system we run on a document's local reference points: a relative
// path, an absolute one, or a file: URL. The reference helpers speak in backslashes (the
// form documents of the desktop platform use); here they become our separator.
#include <string>
#include <string_view>

namespace folium {

// Whether the reference names a local file rather than a resource elsewhere (a scheme
// such as http:, or mailto:). file: URLs are local.
bool IsLocalReference(std::string_view reference);

// The path of a local reference: anchor and query dropped, %XX escapes decoded, a file:
// prefix (with an optional host) removed, backslashes turned into slashes, and a relative
// path put under `folder` (no trailing slash; empty for the current folder). Empty for
// references that are not local, or name nothing.
std::string LocalFileName(std::string_view reference, const std::string& folder);

}  // namespace folium
