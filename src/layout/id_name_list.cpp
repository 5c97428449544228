/*
 * Keeps two maps in step: one from name to object for lookups, one from object to names so that a
 * vanishing object's names are found without a scan. Both ways of adding go through Put, which
 * updates the two together.
 */
#include "layout/id_name_list.h"

#include <algorithm>

#include "layout/section_list.h"
#include "layout/section_queries.h"
#include "vocabulary/ascii_case.h"

namespace folium {

int32_t ChPosObj::AnchorY() const {
  if (!Document) return 0;
  const int32_t pos = Document->SourceToDocPos(SourcePos, false);
  int32_t x = 0;
  int32_t y = 0;
  // A negative position means the source position has no place in the document, so the caret is
  // not asked for.
  if (pos < 0 || !CaretToPoint(*Document, nullptr, pos, x, y)) return 0;
  return y;
}

bool IDNameList::NoCaseLess::operator()(std::string_view a, std::string_view b) const {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const char ca = ascii::ToLower(a[i]);
    const char cb = ascii::ToLower(b[i]);
    // Compared as unsigned so that bytes above 127 sort after ASCII whether or not char is signed.
    if (ca != cb) return static_cast<unsigned char>(ca) < static_cast<unsigned char>(cb);
  }
  return a.size() < b.size();
}

IDNameList::IDNameList() = default;
IDNameList::~IDNameList() = default;

void IDNameList::Add(std::string_view name, IDObject* object) { Put(name, object, nullptr); }

void IDNameList::AddChPos(std::string_view name, std::unique_ptr<ChPosObj> object) {
  IDObject* raw = object.get();
  Put(name, raw, std::move(object));
}

void IDNameList::Put(std::string_view name, IDObject* object, std::unique_ptr<ChPosObj> owned) {
  // An owned position passed with an empty name is destroyed on return.
  if (name.empty() || !object) return;
  auto it = entries_.find(name);
  if (it == entries_.end()) {
    it = entries_.emplace(std::string(name), Entry{}).first;
  } else {
    // The later definition wins; the name no longer refers to the earlier object.
    auto range = names_.equal_range(it->second.object);
    for (auto n = range.first; n != range.second; ++n) {
      if (ascii::EqualsIgnoreCase(n->second, name)) {
        // Erasing invalidates n, so the loop must end here.
        names_.erase(n);
        break;
      }
    }
  }
  it->second.object = object;
  it->second.owned = std::move(owned);
  // Stores the key's first spelling: "Top" redefined as "TOP" stays "Top".
  names_.emplace(object, it->first);
}

void IDNameList::RemoveObject(const IDObject* object) {
  auto range = names_.equal_range(object);
  for (auto n = range.first; n != range.second; ++n) entries_.erase(n->second);
  names_.erase(range.first, range.second);
}

IDObject* IDNameList::Find(std::string_view name) const {
  auto it = entries_.find(name);
  return it == entries_.end() ? nullptr : it->second.object;
}

void IDNameList::Clear() {
  entries_.clear();
  names_.clear();
}

}  // namespace folium
