#pragma once
// The document's leaves in the order they registered after the first layout: the viewer
// finds the section at a Y without walking the tree.
#include <cstdint>
#include <optional>
#include <vector>

namespace folium {

class SectionBase;

class YOrderList {
 public:
  void Add(SectionBase* section) {
    items_.push_back(section);
    minFromEnd_.clear();
  }
  void Clear() {
    items_.clear();
    minFromEnd_.clear();
  }
  bool Empty() const { return items_.empty(); }
  size_t Count() const { return items_.size(); }
  SectionBase* operator[](size_t i) const { return items_[i]; }

  struct Found {
    SectionBase* Section = nullptr;
    int32_t Y = 0;  // its AnchorY
    size_t Index = 0;
  };
  // The last entry whose AnchorY <= y; none when the list is empty or every entry lies
  // below y. `layoutPass` tells when the AnchorYs may have moved since the last lookup.
  std::optional<Found> FindY(int32_t y, int32_t layoutPass) const;

 private:
  std::vector<SectionBase*> items_;
  // minFromEnd_[i]: the smallest AnchorY of items_[i..n), for a binary search that finds
  // the same entry as a walk from the end.
  mutable std::vector<int32_t> minFromEnd_;
  mutable int32_t builtForPass_ = -1;
};

}  // namespace folium
