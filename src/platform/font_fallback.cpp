/*
 * Walks a text one code point at a time, picks a face for each and grows the last run while the
 * face stays the same. Both public overloads feed one template, which differs only in the reader
 * that advances the index. The choice depends on the run before it, so characters must be taken in
 * order.
 */
#include "platform/font_fallback.h"

#include <hb.h>

#include "platform/codepage.h"

namespace folium {
namespace {

using folium::NextCodePoint;  // the UTF-16 reader, beside the UTF-32 one below
char32_t NextCodePoint(std::u32string_view text, size_t& i) { return text[i++]; }

// Characters no face is sought for: they show nothing of their own.
bool IsInvisible(char32_t cp) {
  return cp < 0x20 || (cp >= 0x7F && cp < 0xA0) || (cp >= 0x200B && cp <= 0x200F) ||
         (cp >= 0x2028 && cp <= 0x202E) || (cp >= 0x2060 && cp <= 0x206F) || cp == 0xFEFF;
}

// Characters that belong to the cluster before them: marks, joiners, variation selectors.
bool JoinsPrevious(char32_t cp) {
  if (cp == 0x200C || cp == 0x200D || (cp >= 0xFE00 && cp <= 0xFE0F) || (cp >= 0xE0100 && cp <= 0xE01EF)) {
    return true;
  }
  const auto category = hb_unicode_general_category(hb_unicode_funcs_get_default(), cp);
  return category == HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK ||
         category == HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK ||
         category == HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK;
}

template <typename Text>
std::vector<FaceRun> Split(const std::shared_ptr<const Font>& font, Text text, std::string_view lang) {
  std::vector<FaceRun> runs;
  if (text.empty()) return runs;
  FontSystem& system = FontSystem::Instance();
  size_t i = 0;
  while (i < text.size()) {
    const size_t start = i;
    const char32_t cp = NextCodePoint(text, i);
    // Null for the first character, so a leading mark is looked up like an ordinary character.
    const std::shared_ptr<const Font>* previous = runs.empty() ? nullptr : &runs.back().font;
    std::shared_ptr<const Font> face = font;
    // A mark follows the previous face only if that face has it; an invisible character follows
    // when `font` lacks it, whether or not the previous face has it.
    if (previous && ((JoinsPrevious(cp) && (*previous)->GlyphIndex(cp) != 0) ||
                     (IsInvisible(cp) && font->GlyphIndex(cp) == 0))) {
      face = *previous;  // the cluster stays whole
    } else if (font->GlyphIndex(cp) == 0 && !IsInvisible(cp)) {
      if (auto found = system.FallbackFont(*font, cp, lang)) face = std::move(found);
    }
    // Compares font objects, not names: "a", U+4E2D, "b" gives runs {0,1}, {1,1}, {2,1} when a
    // fallback serves the ideograph.
    if (previous && *previous == face) {
      runs.back().length += i - start;
    } else {
      // `previous` points into `runs`, so it must not be used after this push, which may
      // reallocate.
      runs.push_back(FaceRun{start, i - start, std::move(face)});
    }
  }
  return runs;
}

}  // namespace

std::vector<FaceRun> SplitRunsByFace(const std::shared_ptr<const Font>& font, std::u16string_view text,
                                     std::string_view lang) {
  return Split(font, text, lang);
}

std::vector<FaceRun> SplitRunsByFace(const std::shared_ptr<const Font>& font, std::u32string_view text,
                                     std::string_view lang) {
  return Split(font, text, lang);
}

}  // namespace folium
