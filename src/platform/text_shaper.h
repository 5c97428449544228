#pragma once
// Shaping with HarfBuzz, for the runs whose glyphs depend on their neighbours: joining
// scripts (Arabic, Syriac), scripts that reorder or form conjuncts (the Indic scripts,
// Thai, Lao, Khmer, Myanmar, Tibetan), Hebrew with points, and any text with combining
// marks. Other text needs no shaping: one glyph per character from the character map, as
// it is measured and drawn today, so NeedsShaping keeps it on that path.
//
// A run is one font and one script direction (the caller splits by face first). Results
// are cached per font and text, so that measuring a run while breaking lines and drawing
// it later shape it once. Thread-safe: the cache is locked, and shaping itself uses the
// face's immutable HarfBuzz font.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/font.h"

namespace folium {

struct ShapedRun {
  // In visual order, left to right on the page (a right-to-left run comes out reversed).
  std::vector<uint32_t> glyphs;
  // Pixels at the font's size, unrounded: the pen moves by the advance after each glyph,
  // and the glyph itself is drawn offset from the pen.
  std::vector<double> advances;
  std::vector<double> xOffsets;
  std::vector<double> yOffsets;  // upwards
  // The UTF-16 offset of the first character of each glyph's cluster in the text.
  std::vector<uint32_t> clusters;
  bool rightToLeft = false;
  double width = 0;  // sum of the advances
};

// Whether the text holds a character of a script that needs shaping, or a combining mark.
bool NeedsShaping(std::u16string_view text);

// Shapes the text with the font (script, direction and language guessed from the text
// when `lang` is empty). Never null; a text without any glyph in the font gives its
// missing glyphs.
std::shared_ptr<const ShapedRun> ShapeText(const std::shared_ptr<const Font>& font, std::u16string_view text,
                                           std::string_view lang = {});

// One whole-pixel advance per glyph, for recording the run as glyph indices: each glyph's
// x offset folded into the advances around it, and the running position rounded, so that
// every glyph lands within half a pixel of where shaping put it and the advances add up to
// the rounded width. (Offsets across the baseline cannot be recorded.)
std::vector<int32_t> RecordedAdvances(const ShapedRun& run);

}  // namespace folium
