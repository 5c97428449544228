#include "html/linked_style_sheet.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "styles/style_sheet_parser.h"

namespace folium {

bool ReadLinkedStyleSheet(StyleList& sheet, const std::string& path, std::string_view sheetUrl) {
  std::error_code ec;
  // A device or a pipe could be read forever; only plain files are sheets.
  if (!std::filesystem::is_regular_file(path, ec) || ec) return false;
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec || size > kMaxLinkedSheetBytes) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string text(static_cast<size_t>(size), '\0');
  in.read(text.data(), static_cast<std::streamsize>(size));
  text.resize(static_cast<size_t>(in.gcount()));
  if (in.bad()) return false;
  ParseLinkedStyleSheet(sheet, text, sheetUrl);
  return true;
}

}  // namespace folium
