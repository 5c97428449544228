#pragma once
// The clean-up a text section's characters get once, when its paragraph ends: leading,
// doubled and stray spaces go, soft hyphens and zero-width spaces become break codes, and the text ends in
// one space.
#include <cstdint>
#include <functional>
#include <span>

#include "layout/section_text.h"

namespace folium {

struct NormalizeHooks {
  // Whether the image placeholder at a position stands for a floating image.
  std::function<bool(int32_t pos)> floatingImageAt;
  // Told after characters were removed: old position -> new position.
  std::function<void(std::span<const int32_t> newPos)> remap;
};

// Returns the length the text had before a final space was appended, or -1 when none was.
int32_t NormalizeText(SectionText& text, int32_t closingSource, const NormalizeHooks& hooks);

}  // namespace folium
