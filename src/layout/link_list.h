#pragma once
// The document's font runs that carry a link, in the order they were added. Runs leave
// the list when their section is freed; removal is constant time so that freeing a long
// document's sections one by one stays linear.
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace folium {

class FontObj;

class LinkList {
 public:
  // Adds a run once; adding it again does nothing.
  void Add(FontObj* run);
  void Remove(FontObj* run);
  bool Contains(const FontObj* run) const { return index_.count(const_cast<FontObj*>(run)) != 0; }
  size_t Count() const { return index_.size(); }
  void Clear();

  // Calls f(run) for every run in the order added; f may not change the list.
  template <typename F>
  void ForEach(F f) const {
    for (FontObj* run : runs_) {
      if (run) f(run);
    }
  }
  // From the last run added backwards while f(run) answers true.
  template <typename F>
  void ForEachBackwards(F f) const {
    for (size_t i = runs_.size(); i-- > 0;) {
      if (runs_[i] && !f(runs_[i])) return;
    }
  }

 private:
  void Compact();

  std::vector<FontObj*> runs_;  // null where a run was removed
  std::unordered_map<FontObj*, size_t> index_;
};

}  // namespace folium
