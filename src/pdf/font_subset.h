#pragma once
// Subsets of TrueType font files for embedding. Page content names the glyphs of a
// Unicode companion font by their glyph ids, so a subset keeps every glyph at its
// original id (the glyphs left out are empty) and keeps the character-map entries of the
// code points asked for, which the WinAnsi half of the font is read through.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace folium {

struct FontSubset {
  std::vector<uint8_t> data;     // the subset font file
  std::vector<uint32_t> glyphs;  // ids of the glyphs it holds, ascending (with .notdef)
};

// A subset with the glyphs of the code points and the extra glyphs (and whatever glyphs
// those are built from); nullopt when the data is not a font that can be subset.
std::optional<FontSubset> SubsetFont(std::span<const uint8_t> font,
                                     std::span<const char32_t> codePoints,
                                     std::span<const uint32_t> glyphs = {});

// The CFF font program of an OpenType font with CFF outlines (its "CFF " table), which a
// PDF embeds on its own; nullopt for a font without one or data that is no font.
std::optional<std::vector<uint8_t>> CffProgram(std::span<const uint8_t> font);

}  // namespace folium
