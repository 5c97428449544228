/*
 * Cuts a name in two at its first "#" without copying text.
 */
#include "vocabulary/url.h"

namespace folium {

AnchorSplit SplitAnchor(std::string_view name) {
  const std::size_t hash = name.find('#');
  if (hash == std::string_view::npos) return {name, {}};
  return {name.substr(0, hash), name.substr(hash)};
}

}  // namespace folium
