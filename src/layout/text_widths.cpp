/*
 * Finds how wide a section's content gets when broken only at forced breaks, at every allowed
 * break, or after each character. Segments and words are measured through RunWidth, single
 * characters by their advances. No justification is set here, so the widths include whatever the
 * canvas holds.
 */
#include "layout/text_widths.h"

#include <algorithm>

#include "layout/inline_content.h"
#include "layout/text_codes.h"
#include "layout/text_width.h"
#include "platform/canvas.h"

namespace folium {
namespace {

bool IsGap(char16_t c) { return c == kSpaceChar || c == kBreakChar || IsObjectChar(c); }

}  // namespace

int32_t WidestSegment(Canvas& canvas, const InlineContent& content, int32_t indentPx, int32_t indentPercent) {
  int32_t widest = 0;
  int32_t start = 0;
  bool first = true;
  const int32_t n = content.Length();
  // Start may equal n, so an empty text still passes once and its indent counts.
  while (start <= n) {
    int32_t end = content.BreakWithin(start, n);
    const bool last = end < 0;
    if (last) end = n;
    // Only the last segment drops its trailing spaces; the break that ends an earlier one is
    // already outside the count.
    int32_t w = RunWidth(canvas, content, start, end - start, last);
    // The percentage is of the final width: 90 pixels at 10 percent give 9000 / 90 = 100. It must
    // stay below 100.
    if (first) w = indentPercent != 0 ? static_cast<int32_t>(int64_t{w} * 100 / (100 - indentPercent)) : w + indentPx;
    widest = std::max(widest, w);
    first = false;
    start = end + 1;
  }
  return widest;
}

int32_t WidestWord(Canvas& canvas, const InlineContent& content) {
  const std::u16string_view t = content.Text;
  const int32_t n = content.Length();
  // The character and its code must both allow the break, so a space in a no-break stretch stays
  // inside its word.
  auto breakY = [&](int32_t i) { return i < n && IsBreakChar(t[i]) && content.Code(i) == kBreakAfter; };
  int32_t widest = 0;
  int32_t i = 0;
  while (i < n && t[i] == kSpaceChar) ++i;
  while (i < n) {
    int32_t end = i + 1;  // a breakable character is a word by itself
    if (!breakY(i)) {
      while (end < n && !breakY(end) && !IsMarkedBreakCode(content.Code(end - 1))) ++end;
      // The hyphen or question mark that ended the word joins it, unless a marked break already
      // separates the two.
      if (end < n && (t[end] == u'-' || t[end] == u'?') && !IsMarkedBreakCode(content.Code(end - 1))) ++end;
    }
    // A space, break or object standing alone is not counted as a word.
    if (!(end - i == 1 && IsGap(t[i]))) {
      int32_t w = RunWidth(canvas, content, i, end - i, true);
      if (content.Code(end - 1) == kSoftHyphenAfter && content.Runs.Count() > 0) {
        // The hyphen is measured in the font of the word's last character, after which it would be
        // drawn.
        w += HyphenWidth(canvas, content.Runs.At(end - 1));
      }
      widest = std::max(widest, w);
    }
    i = end;
  }
  return widest;
}

int32_t WidestCharacter(Canvas& canvas, const InlineContent& content) {
  int32_t widest = 0;
  ChunkWalker walker(content, 0, content.Length());
  TextChunk chunk;
  std::vector<int32_t> advances;
  while (walker.Next(chunk)) {
    if (chunk.kind != TextChunk::Kind::Text || chunk.run == nullptr) continue;
    chunk.run->Select(canvas);
    canvas.TextAdvances(chunk.TextOf(content), advances);
    // Each character gets the overhang, since each is measured as if it stood alone.
    for (int32_t a : advances) widest = std::max(widest, a + chunk.run->ItalicOverhang);
  }
  return widest;
}

}  // namespace folium
