#pragma once
// Maps positions in a text section to positions in the document source and back. Only
// the places where source positions stop counting up by one are stored.
#include <cstdint>
#include <span>
#include <vector>

namespace folium {

struct IndexObj {
  int32_t Pos = 0;    // position within the section
  int32_t Index = 0;  // source position of the character there
};

class SourceIndex {
 public:
  // One record at the start and wherever a character's source position is not the
  // previous one's plus one.
  void Build(std::span<const int32_t> sources);
  void Clear() { records_.clear(); }
  void SetLength(int32_t length) { length_ = length; }

  // Source position of the character at `pos`, or -1 outside the section.
  int32_t SourceAt(int32_t pos) const;
  // The first character whose source position is at or after `source` (forwards), or the
  // last one at or before it (backwards); -1 when none.
  int32_t PosOfSource(int32_t source, bool backwards) const;

  std::span<const IndexObj> Records() const { return records_; }

 private:
  int32_t RecordEnd(size_t i) const;

  std::vector<IndexObj> records_;
  int32_t length_ = 0;
};

}  // namespace folium
