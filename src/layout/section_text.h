#pragma once
// The characters of a text section while it is built: the 16-bit text, one break code
// per character, and the source position each character came from.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace folium {

struct SectionText {
  std::u16string Text;
  std::string BreakCodes;
  std::vector<int32_t> Sources;

  int32_t Length() const { return static_cast<int32_t>(Text.size()); }

  // Appends characters that all get break code `code`; `sources` has one entry per
  // character (missing entries repeat the last given one).
  void Append(std::u16string_view chars, std::span<const int32_t> sources, char code);

  // Removes the characters whose `keep` entry is 0. Returns, for every old position
  // 0 .. Length(), the new position of what stood there (a removed character maps to
  // the position of the next character kept).
  std::vector<int32_t> Compact(std::span<const uint8_t> keep);
};

}  // namespace folium
