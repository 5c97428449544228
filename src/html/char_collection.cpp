#include "html/char_collection.h"

namespace folium {

namespace {
// Most text runs are shorter; longer ones grow the buffers, which are kept for the parse.
constexpr size_t kInitialCapacity = 300;
}  // namespace

CharCollection::CharCollection() {
  bytes_.reserve(kInitialCapacity);
  positions_.reserve(kInitialCapacity);
}

void CharCollection::Append(const CharCollection& other) {
  bytes_.append(other.bytes_);
  positions_.insert(positions_.end(), other.positions_.begin(), other.positions_.end());
}

}  // namespace folium
