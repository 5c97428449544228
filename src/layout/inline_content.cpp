/*
 * Cuts a stretch of section text into chunks, handing out one per call: text within one font run,
 * or a single object character. The walker holds cursors into the runs, images and controls; they
 * are placed by search at the start and afterwards only move forward with the position.
 */
#include "layout/inline_content.h"

#include <algorithm>

#include "layout/text_codes.h"

namespace folium {

// Relies on Breaks being ascending. With breaks at 5 and 12, the range [6, 12) gives -1, since
// `to` is exclusive.
int32_t InlineContent::BreakWithin(int32_t from, int32_t to) const {
  auto it = std::lower_bound(Breaks.begin(), Breaks.end(), from);
  return (it != Breaks.end() && *it < to) ? *it : -1;
}

ChunkWalker::ChunkWalker(const InlineContent& content, int32_t start, int32_t end)
    : c_(content), pos_(start), end_(std::min(end, content.Length())) {
  if (!c_.Runs.Empty()) run_ = c_.Runs.IndexAt(start);
  auto before = [](const auto& obj, int32_t p) { return obj->Pos < p; };
  const auto images = c_.Objects.Images();
  const auto controls = c_.Objects.Controls();
  image_ = static_cast<size_t>(std::lower_bound(images.begin(), images.end(), start, before) - images.begin());
  control_ = static_cast<size_t>(std::lower_bound(controls.begin(), controls.end(), start, before) - controls.begin());
}

void ChunkWalker::SkipObjectsBefore(int32_t pos) {
  const auto images = c_.Objects.Images();
  const auto controls = c_.Objects.Controls();
  while (image_ < images.size() && images[image_]->Pos < pos) ++image_;
  while (control_ < controls.size() && controls[control_]->Pos < pos) ++control_;
}

int32_t ChunkWalker::NextObjectPos() const {
  const auto images = c_.Objects.Images();
  const auto controls = c_.Objects.Controls();
  int32_t next = end_;
  if (image_ < images.size()) next = std::min(next, images[image_]->Pos);
  if (control_ < controls.size()) next = std::min(next, controls[control_]->Pos);
  return next;
}

bool ChunkWalker::Next(TextChunk& chunk) {
  if (pos_ >= end_) return false;
  const FontList& runs = c_.Runs;
  while (run_ + 1 < runs.Count() && runs[run_ + 1].Pos <= pos_) ++run_;
  // Starting from a blank chunk keeps the previous object pointer out of a text chunk.
  chunk = TextChunk{};
  chunk.start = pos_;
  chunk.run = runs.Empty() ? nullptr : &runs[run_];
  const char16_t ch = c_.Text[pos_];
  if (ch == kImageChar || ch == kControlChar) {
    chunk.kind = ch == kImageChar ? TextChunk::Kind::Image : TextChunk::Kind::Control;
    chunk.object = ch == kImageChar ? static_cast<FloatingObj*>(c_.Objects.ImageAt(pos_))
                                    : static_cast<FloatingObj*>(c_.Objects.ControlAt(pos_));
    chunk.count = 1;
  } else {
    // The nearest boundary wins: from position 0 with an object at 5, the next run at 8 and the
    // end at 20, the chunk has 5 characters.
    int32_t limit = std::min(NextObjectPos(), runs.Empty() ? end_ : runs.EndOf(run_, c_.Length()));
    limit = std::min(limit, end_);
    // At least one character is taken, so the walk advances even when an object is recorded at a
    // position whose character is no placeholder.
    chunk.count = std::max(limit - pos_, 1);
  }
  pos_ += chunk.count;
  SkipObjectsBefore(pos_);
  return true;
}

}  // namespace folium
