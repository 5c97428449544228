#pragma once
// Style sheets a document links to with <link rel=stylesheet>, read from local files.
#include <cstddef>
#include <string>
#include <string_view>

namespace folium {

class StyleList;

// Larger files are not taken for style sheets.
inline constexpr size_t kMaxLinkedSheetBytes = 32u << 20;

// Reads the style sheet in the local file `path` into `sheet`, resolving its url(...)
// values against `sheetUrl` (the sheet's absolute URL). A file that is missing,
// unreadable, not a regular file or too large is ignored: the result is false and
// `sheet` is left as it was.
bool ReadLinkedStyleSheet(StyleList& sheet, const std::string& path, std::string_view sheetUrl);

}  // namespace folium
