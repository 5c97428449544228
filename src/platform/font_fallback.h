#pragma once
// Which face shows each character of a text: the font keeps every character it has, and
// each character it lacks goes to the face FontSystem::FallbackFont finds for it. Text is
// cut into runs of one face each, in logical order, so that each can be measured and drawn
// with its own font. Thread-safe (the font system serialises its fontconfig calls; the
// character lookups are lock-free).
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/font.h"

namespace folium {

struct FaceRun {
  size_t start = 0;   // in code units of the text
  size_t length = 0;  // in code units; a surrogate pair is never cut
  std::shared_ptr<const Font> font;
};

// Runs covering the whole text, in order. Characters no installed face has stay with
// `font` (it shows its missing-glyph box); so do controls and invisible format characters,
// and a combining mark stays with its base character's face when that face has it. A text
// the font covers entirely is one run with `font` itself, found without any lookup.
// `lang` is a BCP 47 tag or empty.
std::vector<FaceRun> SplitRunsByFace(const std::shared_ptr<const Font>& font, std::u16string_view text,
                                     std::string_view lang = {});
std::vector<FaceRun> SplitRunsByFace(const std::shared_ptr<const Font>& font, std::u32string_view text,
                                     std::string_view lang = {});

}  // namespace folium
