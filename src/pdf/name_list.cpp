/*
 * Keeps named objects in insertion order, with a map beside the list that takes each name to its
 * lowest index, so lookups need no scan.
 */
#include "pdf/name_list.h"

namespace folium {

int NameList::Add(std::string_view name, void* object) {
  const int index = static_cast<int>(items_.size());
  items_.push_back({std::string(name), object});
  // A duplicate name is still appended, but try_emplace leaves the earlier index in place.
  first_.try_emplace(std::string(name), index);
  if (OnChange) OnChange(*this);
  return index;
}

void NameList::Delete(int index) {
  if (index < 0 || index >= Count()) return;
  items_.erase(items_.begin() + index);
  // Indexes after it moved down: rebuild (deleting is rare, finding is not).
  first_.clear();
  // Ascending order lets the first duplicate win: deleting index 0 of a, b, a makes Find("a")
  // return 1.
  for (size_t i = 0; i < items_.size(); ++i) first_.try_emplace(items_[i].name, static_cast<int>(i));
  if (OnChange) OnChange(*this);
}

int NameList::Find(std::string_view name) const {
  auto it = first_.find(name);
  return it == first_.end() ? -1 : it->second;
}

void NameList::Clear() {
  items_.clear();
  first_.clear();
}

}  // namespace folium
