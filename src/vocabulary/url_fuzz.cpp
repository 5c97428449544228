// URLs come straight from documents. Whatever they hold, the helpers must neither crash nor
// read outside their input, and percent decoding must never produce a NUL.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "vocabulary/url.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  // The first line is the base, the rest the reference.
  const size_t newline = input.find('\n');
  const std::string_view base = input.substr(0, newline);
  const std::string_view relative = newline == std::string_view::npos ? std::string_view{} : input.substr(newline + 1);

  const std::string decoded = folium::DecodePercent(input);
  if (decoded.size() > input.size()) std::abort();
  if (input.find('\0') == std::string_view::npos && decoded.find('\0') != std::string::npos) std::abort();

  (void)folium::UrlToLocalPath(input);
  (void)folium::LocalPathWithRoot(relative, base);
  (void)folium::JoinPath(base, relative);
  (void)folium::UrlProtocol(input);
  (void)folium::IsFullUrl(input);
  (void)folium::CombineUrl(base, relative);
  const folium::AnchorSplit split = folium::SplitAnchor(input);
  if (split.file.size() + split.anchor.size() != input.size()) std::abort();
  return 0;
}
