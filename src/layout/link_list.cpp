#include "layout/link_list.h"

namespace folium {

void LinkList::Add(FontObj* run) {
  if (!run || index_.count(run)) return;
  index_.emplace(run, runs_.size());
  runs_.push_back(run);
}

void LinkList::Remove(FontObj* run) {
  auto it = index_.find(run);
  if (it == index_.end()) return;
  runs_[it->second] = nullptr;
  index_.erase(it);
  // Keep the holes at most as many as the runs, so walks stay proportional to the list.
  if (runs_.size() > 16 && index_.size() * 2 < runs_.size()) Compact();
}

void LinkList::Clear() {
  runs_.clear();
  index_.clear();
}

void LinkList::Compact() {
  size_t out = 0;
  for (FontObj* run : runs_) {
    if (!run) continue;
    index_[run] = out;
    runs_[out++] = run;
  }
  runs_.resize(out);
}

}  // namespace folium
