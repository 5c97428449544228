/*
 * Converts between pixels and character positions by measuring a laid-out line again with its own
 * justification. The two lookups by X share one walk that reports each character's or object's
 * left edge and width until the visitor stops it. The canvas carries the state: justification is
 * set at the line's start, reduced after each text chunk, and set to zero when the scope ends.
 * Finding a line by position needs no measuring, only the order of the line starts.
 */
#include "layout/text_positions.h"

#include <algorithm>
#include <vector>

#include "layout/inline_content.h"
#include "layout/line_rec.h"
#include "layout/section.h"
#include "layout/text_width.h"
#include "platform/canvas.h"
#include "platform/text_measure.h"

namespace folium {
namespace {

// Sets the line's justification for the time a measurement runs.
class LineSpacingScope {
 public:
  LineSpacingScope(Canvas& canvas, const LineRec& line) : canvas_(canvas) {
    canvas_.SetTextJustification(line.ExtraPixels, line.SpaceCount);
  }
  // Runs on an early return from a walk too. It sets zero and does not bring back an earlier
  // justification.
  ~LineSpacingScope() { canvas_.SetTextJustification(0, 0); }

 private:
  Canvas& canvas_;
};

// Walks the line's characters with their widths: visit(pos, left, width) until it answers
// true; answers the position it stopped at or the line's end.
template <typename Visit>
int32_t WalkCharacters(Canvas& canvas, const InlineContent& content, const LineRec& line, Visit&& visit) {
  LineSpacingScope scope(canvas, line);
  std::vector<int32_t> advances;
  int32_t x = 0;
  ChunkWalker walker(content, line.Start, line.End());
  TextChunk chunk;
  while (walker.Next(chunk)) {
    if (chunk.kind != TextChunk::Kind::Text || chunk.run == nullptr) {
      // An object is visited as one step with its whole width, and ChunkWidth gives a floating
      // image none.
      const int32_t w = ChunkWidth(canvas, content, chunk);
      if (visit(chunk.start, x, w)) return chunk.start;
      x += w;
      continue;
    }
    chunk.run->Select(canvas);
    const std::u16string_view text = chunk.TextOf(content);
    const TextSpacing spacing = canvas.textSpacing();
    canvas.TextAdvances(text, advances);
    for (int32_t i = 0; i < chunk.count; ++i) {
      if (visit(chunk.start + i, x, advances[i])) return chunk.start + i;
      x += advances[i];
    }
    // The next chunk gets only the justification this one left over; otherwise extra pixels would
    // be handed out twice along the line.
    const TextSpacing rest = RemainingSpacing(spacing, text);
    canvas.SetTextJustification(rest.breakExtra, rest.breakCount);
  }
  return line.End();
}

}  // namespace

int32_t XOfPosition(Canvas& canvas, const InlineContent& content, const LineRec& line, int32_t pos) {
  LineSpacingScope scope(canvas, line);
  // Clamping gives 0 for a position before the line and the full width, trailing spaces included,
  // for one past it.
  return RunWidth(canvas, content, line.Start, std::clamp(pos, line.Start, line.End()) - line.Start, false);
}

int32_t PositionAtX(Canvas& canvas, const InlineContent& content, const LineRec& line, int32_t dx) {
  int32_t result = line.End();
  WalkCharacters(canvas, content, line, [&](int32_t pos, int32_t left, int32_t width) {
    if (dx >= left + width) return false;
    // With left 10 and width 8, dx 14 still gives pos and dx 15 gives pos + 1.
    result = dx > left + width / 2 ? pos + 1 : pos;
    return true;
  });
  return result;
}

int32_t CharacterAtX(Canvas& canvas, const InlineContent& content, const LineRec& line, int32_t dx) {
  // Without this a point left of the line would match its first character.
  if (dx < 0) return -1;
  int32_t result = -1;
  WalkCharacters(canvas, content, line, [&](int32_t pos, int32_t left, int32_t width) {
    if (dx >= left + width) return false;
    result = pos;
    return true;
  });
  return result;
}

int32_t LineIndexOf(const Section& section, int32_t pos) {
  const auto& lines = section.LineList;
  // Needs lines sorted by Start. The search lands just past the last line starting at or before
  // pos; the loop then steps back over lines without characters, and the first line that has some
  // decides.
  auto it = std::upper_bound(lines.begin(), lines.end(), pos,
                             [](int32_t p, const LineRec& l) { return p < l.Start; });
  while (it != lines.begin()) {
    --it;
    if (it->CharCount > 0 && pos >= it->Start && pos < it->End()) return static_cast<int32_t>(it - lines.begin());
    if (it->CharCount > 0) break;
  }
  return -1;
}

}  // namespace folium
