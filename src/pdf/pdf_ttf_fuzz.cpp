// Font tables come from whatever font files are installed. Whatever the tables claim,
// reading them must stay inside them, and what it accepts must be a sorted character map.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "pdf/pdf_ttf.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  // The first three bytes split the rest into "cmap", "head", "hmtx" and "hhea".
  const std::span<const uint8_t> rest(data + 3, size - 3);
  size_t cuts[3];
  for (int i = 0; i < 3; ++i) cuts[i] = static_cast<size_t>(data[i]) * rest.size() / 255;
  if (cuts[1] < cuts[0]) cuts[1] = cuts[0];
  if (cuts[2] < cuts[1]) cuts[2] = cuts[1];
  auto part = [&](size_t from, size_t to) { return std::vector<uint8_t>(rest.begin() + from, rest.begin() + to); };
  const folium::PdfTTF ttf(part(0, cuts[0]), part(cuts[0], cuts[1]), part(cuts[1], cuts[2]),
                           part(cuts[2], rest.size()));
  for (const bool fixedPitch : {false, true}) {
    const folium::UsedWide table = ttf.AllCharacters(fixedPitch);
    if (table.entries.size() != table.codes.size()) std::abort();
    for (size_t i = 1; i < table.codes.size(); ++i) {
      if (table.codes[i - 1] >= table.codes[i]) std::abort();
    }
    for (size_t i = 0; i < table.codes.size(); i += 1 + table.codes.size() / 16) {
      if (table.Find(table.codes[i]) != table.entries[i]) std::abort();
    }
  }
  volatile auto name = folium::PostScriptName(rest).has_value();
  (void)name;
  return 0;
}
