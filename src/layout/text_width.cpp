/*
 * Measures stretches of a section by adding up chunk widths on a canvas whose state changes along
 * the way. Each text chunk selects its run's font and uses up its share of the justification, so
 * chunks must be measured in line order. The justification left at the end stays on the canvas for
 * the caller to continue with or clear.
 */
#include "layout/text_width.h"

#include "layout/inline_content.h"
#include "layout/text_codes.h"
#include "platform/canvas.h"
#include "platform/text_measure.h"

namespace folium {
namespace {

// Passes the justification not used by `text` on to what follows it on the line.
void UseUpJustification(Canvas& canvas, std::u16string_view text) {
  const TextSpacing& s = canvas.textSpacing();
  if (s.breakCount <= 0) return;
  const TextSpacing rest = RemainingSpacing(s, text);
  canvas.SetTextJustification(rest.breakExtra, rest.breakCount);
}

}  // namespace

int32_t WithoutTrailing(const InlineContent& content, int32_t start, int32_t count) {
  while (count > 0) {
    // Stops at the first other character, so spaces before a closing object still count; a stretch
    // of only spaces and breaks gives 0.
    const char16_t c = content.Text[start + count - 1];
    if (c != kSpaceChar && c != kBreakChar) break;
    --count;
  }
  return count;
}

int32_t ChunkWidth(Canvas& canvas, const InlineContent& content, const TextChunk& chunk) {
  switch (chunk.kind) {
    case TextChunk::Kind::Image:
    case TextChunk::Kind::Control: {
      const FloatingObj* obj = chunk.object;
      // Only a floating image is left out; a control takes its width in any case.
      if (obj == nullptr || (chunk.kind == TextChunk::Kind::Image && obj->IsFloating())) return 0;
      return obj->TotalWidth();
    }
    case TextChunk::Kind::Text:
      break;
  }
  if (chunk.run == nullptr) return 0;
  chunk.run->Select(canvas);
  const std::u16string_view text = chunk.TextOf(content);
  // The overhang is added once per chunk, not per character.
  const int32_t width = canvas.TextWidth(text) + chunk.run->ItalicOverhang;
  UseUpJustification(canvas, text);
  return width;
}

int32_t RunWidth(Canvas& canvas, const InlineContent& content, int32_t start, int32_t count,
                 bool ignoreTrailing) {
  if (ignoreTrailing) count = WithoutTrailing(content, start, count);
  int64_t width = 0;
  ChunkWalker walker(content, start, start + count);
  TextChunk chunk;
  while (walker.Next(chunk)) width += ChunkWidth(canvas, content, chunk);
  // The sum is kept in 64 bits and capped, so a very long stretch cannot wrap to a negative width.
  return static_cast<int32_t>(std::min<int64_t>(width, INT32_MAX));
}

int32_t HyphenWidth(Canvas& canvas, const FontObj& run) {
  run.Select(canvas);
  return canvas.TextWidth(u"-");
}

}  // namespace folium
