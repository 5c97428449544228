#pragma once
// The font runs of one text section in text order. The run at a position is the last one
// that starts at or before it; runs that start at the same place as a later one own no
// characters.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "layout/font_obj.h"

namespace folium {

class FontList {
 public:
  FontList() = default;
  FontList(const FontList&) = delete;
  FontList& operator=(const FontList&) = delete;

  FontObj& Add(std::unique_ptr<FontObj> run);
  // Replaces the last run (a font change before any character was added).
  FontObj& ReplaceLast(std::unique_ptr<FontObj> run);

  size_t Count() const { return runs_.size(); }
  bool Empty() const { return runs_.empty(); }
  FontObj& operator[](size_t i) const { return *runs_[i]; }
  FontObj& Last() const { return *runs_.back(); }

  // Index of the run at a position (0 before the first run).
  size_t IndexAt(int32_t pos) const;
  FontObj& At(int32_t pos) const { return *runs_[IndexAt(pos)]; }
  // Characters from `pos` up to the start of the next run, or to `textLength`.
  int32_t CharsToNextRun(int32_t pos, int32_t textLength) const;
  // Where the run after run `index` starts, or `textLength` for the last run.
  int32_t EndOf(size_t index, int32_t textLength) const;

  // Moves every start through `newPos` (old position -> new position) after characters
  // were removed from the text.
  void Remap(std::span<const int32_t> newPos);

  // Copies of the runs for a second document.
  void CloneInto(FontList& target) const;

 private:
  std::vector<std::unique_ptr<FontObj>> runs_;
};

}  // namespace folium
