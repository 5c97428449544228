// Style sheets and style attributes come from documents. Whatever they hold, reading them
// must end without crashing, without reading outside the text and in time that grows
// with the text alone.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "styles/default_styles.h"
#include "styles/properties.h"
#include "styles/style_list.h"
#include "styles/style_sheet_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  folium::StyleList sheet;
  folium::SetDefaults(sheet, folium::DocumentDefaults());

  folium::ParseLinkedStyleSheet(sheet, input, "C:\\web\\");
  folium::ParseLinkedStyleSheet(sheet, input, "http://example.org/css/");

  // As a style element: it must stop at a less-than sign or at the end.
  folium::StyleTextSource source(input);
  const char last = folium::ParseStyleSheet(sheet, '>', source, false, {});
  if (last != '<' && last != 0) std::abort();

  folium::Properties props;
  folium::ParseStyleAttribute(input, props);
  return 0;
}
