/*
 * Stores runs in the order they are added and finds them by binary search. Nothing here sorts, so
 * starts must be added in ascending order.
 */
#include "layout/font_list.h"

#include <algorithm>

namespace folium {

FontObj& FontList::Add(std::unique_ptr<FontObj> run) {
  runs_.push_back(std::move(run));
  return *runs_.back();
}

FontObj& FontList::ReplaceLast(std::unique_ptr<FontObj> run) {
  // Needs at least one run in the list.
  runs_.back() = std::move(run);
  return *runs_.back();
}

size_t FontList::IndexAt(int32_t pos) const {
  // Finds the first run that starts after pos and steps back one: starts 0, 5, 5 with pos 5 give
  // index 2.
  auto it = std::upper_bound(runs_.begin(), runs_.end(), pos,
                             [](int32_t p, const std::unique_ptr<FontObj>& r) { return p < r->Pos; });
  return it == runs_.begin() ? 0 : static_cast<size_t>(it - runs_.begin()) - 1;
}

int32_t FontList::EndOf(size_t index, int32_t textLength) const {
  // Skips later runs with the same start, so a run can't end where it begins.
  for (size_t i = index + 1; i < runs_.size(); ++i) {
    if (runs_[i]->Pos > runs_[index]->Pos) return std::min(runs_[i]->Pos, textLength);
  }
  return textLength;
}

int32_t FontList::CharsToNextRun(int32_t pos, int32_t textLength) const {
  if (runs_.empty()) return textLength - pos;
  return EndOf(IndexAt(pos), textLength) - pos;
}

void FontList::Remap(std::span<const int32_t> newPos) {
  const int32_t last = static_cast<int32_t>(newPos.size()) - 1;
  // Starts beyond the table take its last entry; newPos must not be empty.
  for (auto& run : runs_) run->Pos = newPos[std::clamp(run->Pos, 0, last)];
}

void FontList::CloneInto(FontList& target) const {
  for (const auto& run : runs_) target.Add(run->Clone());
}

}  // namespace folium
