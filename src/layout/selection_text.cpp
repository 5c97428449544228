/*
 * Filters placeholder characters out of selected text, either counting what remains or copying it
 * into a fixed buffer.
 */
#include "layout/selection_text.h"

namespace folium {
namespace {

constexpr char16_t kControlMark = 2;
constexpr char16_t kImageMark = 4;
constexpr char16_t kBreakMark = 8;

}  // namespace

void SelTextCount::AddText(std::u16string_view text) {
  for (char16_t c : text) {
    if (c != kControlMark && c != kImageMark) ++count_;
  }
}

void SelTextBuf::AddText(std::u16string_view text) {
  for (char16_t c : text) {
    if (c == kControlMark || c == kImageMark || c == kBreakMark) continue;
    // Keeps the last slot free for the 0 that Terminate writes: a capacity of 5 stores at most 4
    // characters.
    if (length_ >= capacity_ - 1) return;
    buffer_[length_++] = c;
  }
}

int32_t SelTextBuf::Terminate() {
  if (capacity_ < 1) return 0;
  buffer_[length_] = 0;
  return length_ + 1;
}

}  // namespace folium
