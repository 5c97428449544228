/*
 * Appends to and thins out three parallel arrays, in which one index stands for the same
 * character.
 */
#include "layout/section_text.h"

namespace folium {

void SectionText::Append(std::u16string_view chars, std::span<const int32_t> sources, char code) {
  Text.append(chars);
  BreakCodes.append(chars.size(), code);
  const int32_t fallback = !sources.empty() ? sources.back() : (Sources.empty() ? 0 : Sources.back());
  for (size_t i = 0; i < chars.size(); ++i) Sources.push_back(i < sources.size() ? sources[i] : fallback);
}

std::vector<int32_t> SectionText::Compact(std::span<const uint8_t> keep) {
  const size_t n = Text.size();
  std::vector<int32_t> newPos(n + 1);
  size_t out = 0;
  for (size_t i = 0; i < n; ++i) {
    // Recorded before the keep test, so a removed character gets the slot of the next one kept.
    // Keep flags 1, 0, 1 give the positions 0, 1, 1, 2.
    newPos[i] = static_cast<int32_t>(out);
    if (!keep[i]) continue;
    Text[out] = Text[i];
    BreakCodes[out] = BreakCodes[i];
    if (i < Sources.size()) Sources[out] = Sources[i];
    ++out;
  }
  newPos[n] = static_cast<int32_t>(out);
  Text.resize(out);
  BreakCodes.resize(out);
  Sources.resize(out);
  return newPos;
}

}  // namespace folium
