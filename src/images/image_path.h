#pragma once
// Where on this system the file an image reference names lies. References come as the
// author wrote them or as the viewer expanded them: relative names, "file:" URLs, and the
// local paths of the URL helpers, which separate folders with backslashes.
#include <string>
#include <string_view>

namespace folium {

// The platform path of an image reference: surrounding spaces removed; a "file:" URL
// ("file:///p", "file://localhost/p", "file:/p", "file:p") turned into its path with its
// %XX escapes decoded (except %00, which would cut a path short); backslashes turned into
// slashes; a relative path put under `documentFolder` when one is given. Empty when the
// reference names no local file: a URL of any other scheme ("http:", "data:", ...) or a
// "file:" URL on another host. Never touches the file system.
std::string LocalImagePath(std::string_view reference, std::string_view documentFolder = {});

}  // namespace folium
