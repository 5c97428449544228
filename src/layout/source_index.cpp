#include "layout/source_index.h"

#include <algorithm>

namespace folium {

void SourceIndex::Build(std::span<const int32_t> sources) {
  records_.clear();
  length_ = static_cast<int32_t>(sources.size());
  for (size_t i = 0; i < sources.size(); ++i) {
    if (i == 0 || sources[i] != sources[i - 1] + 1) {
      records_.push_back({static_cast<int32_t>(i), sources[i]});
    }
  }
}

int32_t SourceIndex::RecordEnd(size_t i) const {
  return i + 1 < records_.size() ? records_[i + 1].Pos : length_;
}

int32_t SourceIndex::SourceAt(int32_t pos) const {
  if (pos < 0 || pos >= length_ || records_.empty()) return -1;
  auto it = std::upper_bound(records_.begin(), records_.end(), pos,
                             [](int32_t p, const IndexObj& r) { return p < r.Pos; });
  const IndexObj& r = *std::prev(it);
  return pos - r.Pos + r.Index;
}

int32_t SourceIndex::PosOfSource(int32_t source, bool backwards) const {
  // Source positions mostly rise through a section but need not (a closing tag's
  // position given to an added space), so every record is asked; within a record they
  // rise by one per character.
  int32_t best = -1;
  for (size_t i = 0; i < records_.size(); ++i) {
    const IndexObj& r = records_[i];
    const int32_t count = RecordEnd(i) - r.Pos;
    if (count <= 0) continue;
    if (!backwards) {
      if (r.Index + count - 1 >= source) return r.Pos + std::max(0, source - r.Index);
    } else if (r.Index <= source) {
      best = r.Pos + std::min(count - 1, source - r.Index);
    }
  }
  return best;
}

}  // namespace folium
