#pragma once
// Splitting the anchor off a file name a document or a user gives ("page.htm#top"). Where
// such names lead is DocumentNames' business (platform/document_names.h).
#include <string_view>

namespace folium {

struct AnchorSplit {
  std::string_view file;    // the text before the first "#"
  std::string_view anchor;  // from the first "#" (included) to the end; empty without one
};

// Splits a name at its first "#". The parts are views into `name`.
AnchorSplit SplitAnchor(std::string_view name);

}  // namespace folium
