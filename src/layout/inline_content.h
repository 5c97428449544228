#pragma once
// A text section's content as the measuring, fitting, drawing and hit-testing helpers see
// it, and the walk that cuts a stretch of it into chunks: text in one font, or one object.
#include <cstdint>
#include <span>
#include <string_view>

#include "layout/font_list.h"
#include "layout/inline_objects.h"

namespace folium {

struct InlineContent {
  std::u16string_view Text;
  std::string_view Codes;            // break codes (one more than the text once finished)
  const FontList& Runs;
  const InlineObjects& Objects;
  std::span<const int32_t> Breaks;   // positions of forced breaks, ascending

  int32_t Length() const { return static_cast<int32_t>(Text.size()); }
  char Code(int32_t pos) const {
    return pos >= 0 && pos < static_cast<int32_t>(Codes.size()) ? Codes[pos] : 'y';
  }
  // The first forced break in [from, to), or -1.
  int32_t BreakWithin(int32_t from, int32_t to) const;
};

struct TextChunk {
  enum class Kind : uint8_t { Text, Image, Control };
  Kind kind = Kind::Text;
  int32_t start = 0;
  int32_t count = 0;
  const FontObj* run = nullptr;   // the run at start
  FloatingObj* object = nullptr;  // the image or control; null for a stray placeholder

  std::u16string_view TextOf(const InlineContent& c) const { return c.Text.substr(start, count); }
};

// Cuts [start, end) into chunks at run starts and objects. Each step costs a constant
// amount plus what it skips, so walking a line is proportional to the line.
class ChunkWalker {
 public:
  ChunkWalker(const InlineContent& content, int32_t start, int32_t end);
  bool Next(TextChunk& chunk);

 private:
  int32_t NextObjectPos() const;
  void SkipObjectsBefore(int32_t pos);

  const InlineContent& c_;
  int32_t pos_;
  int32_t end_;
  size_t run_ = 0;
  size_t image_ = 0;
  size_t control_ = 0;
};

}  // namespace folium
