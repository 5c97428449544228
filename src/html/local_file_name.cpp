/*
 * Cuts a reference down to a path in a fixed order: the anchor and query go first, then the file:
 * prefix and host, and only then are %XX escapes decoded, so an escaped # or ? stays part of the
 * name.
 */
#include "html/local_file_name.h"

#include <algorithm>

#include "vocabulary/ascii_case.h"
#include "vocabulary/url.h"

namespace folium {

bool IsLocalReference(std::string_view reference) {
  return ascii::StartsWithIgnoreCase(reference, "file:") || !IsFullUrl(reference);
}

std::string LocalFileName(std::string_view reference, const std::string& folder) {
  if (!IsLocalReference(reference)) return {};
  reference = reference.substr(0, reference.find_first_of("#?"));
  if (ascii::StartsWithIgnoreCase(reference, "file:")) {
    reference.remove_prefix(5);
    if (reference.substr(0, 2) == "//") {
      // file://host/path: the host (usually none, or localhost) is this machine.
      reference.remove_prefix(2);
      const size_t slash = reference.find('/');
      reference = slash == std::string_view::npos ? std::string_view() : reference.substr(slash);
    }
  }
  std::string path = DecodePercent(reference);
  std::replace(path.begin(), path.end(), '\\', '/');
  if (path.empty()) return {};
  // Dot segments are kept as written: ../a.css under /docs gives /docs/../a.css.
  if (path.front() == '/' || folder.empty()) return path;
  return folder + "/" + path;
}

}  // namespace folium
