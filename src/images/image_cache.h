#pragma once
// The document's image cache: decoded pictures by URL, shared by a document and its
// paging copy, so that a picture is decoded once however often and wherever it is shown,
// and kept for a few loads after the last document that used it.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "images/image_object.h"
#include "platform/dib.h"

namespace folium {

// One cached picture.
struct BitmapItem {
  std::unique_ptr<ImageObject> ImageRef;
  std::optional<Dib> MaskRef;
  int32_t IdleCount = 0;  // loads since the entry was last fetched
  int32_t UserCount = 0;  // image objects that hold the entry
  ImageTransparency TranspKind = itNone;  // transparency of MaskRef
};

class StringBitmapList {
 public:
  // A new cache starts at this capacity; the viewer sets its own at once.
  static constexpr int kInitialCapacity = 4;

  StringBitmapList() = default;
  StringBitmapList(const StringBitmapList&) = delete;
  StringBitmapList& operator=(const StringBitmapList&) = delete;

  // The key of a URL: surrounding spaces and control characters removed, ASCII letters
  // upper-cased.
  static std::string KeyOf(std::string_view url);

  // The entry under a key (made by KeyOf); null when there is none.
  BitmapItem* Find(std::string_view key);
  // Stores the item under the key and counts one user of it. When the key has an entry
  // already, that entry is kept (and counted) and `item` is dropped. Returns the stored
  // entry.
  BitmapItem& AddObject(const std::string& key, std::unique_ptr<BitmapItem> item);
  // One user fewer of the key's entry; entries are freed only by PurgeIdle,
  // SetCacheLimit and Clear.
  void ReleaseImage(std::string_view key);

  // At every load: every entry has been idle one load longer; an entry idle for more
  // loads than the capacity that nobody holds is freed.
  void PurgeIdle();
  // Frees the entries nobody holds that have been idle for more than n loads, then
  // makes n the capacity.
  void SetCacheLimit(int n);
  int capacity() const { return capacity_; }

  size_t size() const { return items_.size(); }
  void Clear() { items_.clear(); }

 private:
  template <class Drop>
  void RemoveWhere(Drop drop);

  int capacity_ = kInitialCapacity;
  std::map<std::string, std::unique_ptr<BitmapItem>, std::less<>> items_;
};

}  // namespace folium
