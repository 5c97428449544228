/*
 * Keeps decoded pictures in a map under normalised URLs. AddObject and ReleaseImage move an
 * entry's user count, PurgeIdle raises its idle count, and removal needs both an idle count above
 * the limit and no users. Find changes neither count.
 */
#include "images/image_cache.h"

namespace folium {

std::string StringBitmapList::KeyOf(std::string_view url) {
  while (!url.empty() && static_cast<unsigned char>(url.front()) <= ' ') url.remove_prefix(1);
  while (!url.empty() && static_cast<unsigned char>(url.back()) <= ' ') url.remove_suffix(1);
  std::string key(url);
  for (char& c : key)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return key;
}

BitmapItem* StringBitmapList::Find(std::string_view key) {
  const auto it = items_.find(key);
  return it == items_.end() ? nullptr : it->second.get();
}

BitmapItem& StringBitmapList::AddObject(const std::string& key, std::unique_ptr<BitmapItem> item) {
  // try_emplace leaves `item` untouched when the key exists, so pointers to the stored entry stay
  // valid.
  auto [it, added] = items_.try_emplace(key, std::move(item));
  ++it->second->UserCount;
  return *it->second;
}

void StringBitmapList::ReleaseImage(std::string_view key) {
  if (BitmapItem* item = Find(key)) --item->UserCount;
}

template <class Drop>
void StringBitmapList::RemoveWhere(Drop drop) {
  for (auto it = items_.begin(); it != items_.end();) {
    if (drop(*it->second))
      it = items_.erase(it);
    else
      ++it;
  }
}

// At capacity 4, an unused entry starting from 0 survives four calls and goes at the fifth.
void StringBitmapList::PurgeIdle() {
  RemoveWhere([this](BitmapItem& item) {
    ++item.IdleCount;
    return item.IdleCount > capacity_ && item.UserCount <= 0;
  });
}

void StringBitmapList::SetCacheLimit(int n) {
  RemoveWhere([n](const BitmapItem& item) { return n < item.IdleCount && item.UserCount <= 0; });
  capacity_ = n;
}

}  // namespace folium
