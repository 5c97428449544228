/*
 * Tells which text needs shaping, shapes it with HarfBuzz and keeps the results in one cache for
 * the whole process. ShapeText looks a run up by font, language and text, and shapes it on a miss
 * without holding the lock, so slow shaping does not block other threads. Runs are shared as
 * const, so a caller's run outlives a clearing of the cache. RecordedAdvances then turns a run's
 * fractional positions into whole pixels.
 */
#include "platform/text_shaper.h"

#include <hb.h>

#include <cmath>
#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/font_face.h"

namespace folium {
namespace {

bool ScriptNeedsShaping(hb_script_t script) {
  switch (script) {
    case HB_SCRIPT_ARABIC: case HB_SCRIPT_SYRIAC: case HB_SCRIPT_NKO: case HB_SCRIPT_MONGOLIAN:
    case HB_SCRIPT_DEVANAGARI: case HB_SCRIPT_BENGALI: case HB_SCRIPT_GURMUKHI:
    case HB_SCRIPT_GUJARATI: case HB_SCRIPT_ORIYA: case HB_SCRIPT_TAMIL: case HB_SCRIPT_TELUGU:
    case HB_SCRIPT_KANNADA: case HB_SCRIPT_MALAYALAM: case HB_SCRIPT_SINHALA:
    case HB_SCRIPT_THAI: case HB_SCRIPT_LAO: case HB_SCRIPT_KHMER: case HB_SCRIPT_MYANMAR:
    case HB_SCRIPT_TIBETAN:
      return true;
    // Text in a script not listed above still counts as needing shaping when it contains a mark.
    default:
      return false;
  }
}

bool IsMark(hb_unicode_general_category_t c) {
  return c == HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK ||
         c == HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK || c == HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK;
}

struct Cache {
  std::mutex mutex;
  // Keyed by the font's address and the text; the font is kept alive with its results.
  std::unordered_map<std::u16string, std::pair<std::shared_ptr<const Font>, std::shared_ptr<const ShapedRun>>>
      runs;
};

Cache& TheCache() {
  static Cache cache;
  return cache;
}

// Enough for every distinct run of a long document; a document with more starts over
// rather than growing without bound.
constexpr size_t kMaxCachedRuns = 200000;

}  // namespace

bool NeedsShaping(std::u16string_view text) {
  hb_unicode_funcs_t* funcs = hb_unicode_funcs_get_default();
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t cp = text[i];
    if (cp < 0x0300) continue;  // Latin-1 and Latin Extended: nothing to shape
    if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < text.size()) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    }
    if (ScriptNeedsShaping(hb_unicode_script(funcs, cp)) || IsMark(hb_unicode_general_category(funcs, cp))) {
      return true;
    }
    // Hebrew needs it only with its points and marks, which the test above finds.
  }
  return false;
}

std::shared_ptr<const ShapedRun> ShapeText(const std::shared_ptr<const Font>& font, std::u16string_view text,
                                           std::string_view lang) {
  std::u16string key;
  key.reserve(text.size() + 8 + lang.size());
  // An address identifies a font only while that font lives. The cache entry holds the font, so a
  // new one cannot take over its address and find old results.
  const auto address = reinterpret_cast<uintptr_t>(font.get());
  for (int k = 0; k < 4; ++k) key.push_back(static_cast<char16_t>(address >> (16 * k)));
  for (const char c : lang) key.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
  // The zero ends the language, so language "a" with text "bc" and language "ab" with text "c" get
  // different keys.
  key.push_back(u'\0');
  key.append(text);
  Cache& cache = TheCache();
  {
    std::lock_guard<std::mutex> lock(cache.mutex);
    if (auto it = cache.runs.find(key); it != cache.runs.end()) return it->second.second;
  }

  auto run = std::make_shared<ShapedRun>();
  hb_buffer_t* buffer = hb_buffer_create();
  hb_buffer_add_utf16(buffer, reinterpret_cast<const uint16_t*>(text.data()), static_cast<int>(text.size()), 0,
                      static_cast<int>(text.size()));
  if (!lang.empty()) {
    hb_buffer_set_language(buffer, hb_language_from_string(lang.data(), static_cast<int>(lang.size())));
  }
  // Fills in only what is still unset, from the text already added, so the language has to be set
  // before this call.
  hb_buffer_guess_segment_properties(buffer);
  run->rightToLeft = hb_buffer_get_direction(buffer) == HB_DIRECTION_RTL;
  hb_shape(font->face().ShapingFont(), buffer, nullptr, 0);

  unsigned count = 0;
  const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
  const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
  const double scale = font->designScale();
  run->glyphs.reserve(count);
  for (unsigned i = 0; i < count; ++i) {
    // After shaping, `codepoint` holds a glyph index and no longer a character.
    run->glyphs.push_back(info[i].codepoint);
    // An index into the UTF-16 units of `text`. Glyphs can share one, and a ligature covers
    // several units, so glyphs and characters do not pair up one to one.
    run->clusters.push_back(info[i].cluster);
    run->advances.push_back(pos[i].x_advance * scale);
    run->xOffsets.push_back(pos[i].x_offset * scale);
    run->yOffsets.push_back(pos[i].y_offset * scale);
    run->width += pos[i].x_advance * scale;
  }
  // `info` and `pos` point into the buffer, so it can go only after the loop has copied them.
  hb_buffer_destroy(buffer);

  std::lock_guard<std::mutex> lock(cache.mutex);
  if (cache.runs.size() >= kMaxCachedRuns) cache.runs.clear();
  // If another thread stored the same key in the meantime, emplace keeps that entry and the caller
  // gets it instead of the run just shaped.
  return cache.runs.emplace(std::move(key), std::make_pair(font, std::move(run))).first->second.second;
}

// Rounds where each glyph starts, offset included, and returns the distances between those points.
// Advances of 5.4 and 5.4 with offsets 0 and -1 start at 0 and 4.4 and end at 10.8, giving 4 and
// 7.
std::vector<int32_t> RecordedAdvances(const ShapedRun& run) {
  const size_t n = run.glyphs.size();
  std::vector<int32_t> out(n);
  double pen = 0;
  auto at = [&run](size_t i, double penBefore) { return std::lround(penBefore + run.xOffsets[i]); };
  // Starting from the first glyph's own offset makes the advances add up to the rounded end minus
  // that rounded offset.
  long previous = n > 0 ? at(0, 0) : 0;
  for (size_t i = 0; i < n; ++i) {
    pen += run.advances[i];
    const long next = i + 1 < n ? at(i + 1, pen) : std::lround(pen);
    out[i] = static_cast<int32_t>(next - previous);
    previous = next;
  }
  return out;
}

}  // namespace folium
