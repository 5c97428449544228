// Names come straight from documents. Whatever they hold, resolving them must neither crash
// nor read outside its input, and percent decoding must never produce a NUL.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/document_names.h"
#include "platform/percent_escapes.h"
#include "vocabulary/url.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  // The first line is the base, the rest the name.
  const size_t newline = input.find('\n');
  const std::string_view base = input.substr(0, newline);
  const std::string_view name = newline == std::string_view::npos ? std::string_view{} : input.substr(newline + 1);

  const std::string decoded = folium::DecodePercent(input);
  if (decoded.size() > input.size()) std::abort();
  if (input.find('\0') == std::string_view::npos && decoded.find('\0') != std::string::npos) std::abort();

  (void)folium::DocumentNames::Resolve(base, name);
  folium::DocumentNames names("/docs/page.html");
  names.SetBase(base);
  (void)names.LocalPath(name);
  (void)names.LinkUrl(name);
  const folium::AnchorSplit split = folium::SplitAnchor(input);
  if (split.file.size() + split.anchor.size() != input.size()) std::abort();
  return 0;
}
