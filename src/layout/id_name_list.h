#pragma once
// The document's ids and anchor names, compared without regard to case, each naming an
// object. A name defined twice names the later object. Character positions inside text
// are ChPosObj objects that the list owns.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "layout/id_object.h"

namespace folium {

class SectionList;

// An id that names a character position inside text.
class ChPosObj : public IDObject {
 public:
  ChPosObj(SectionList* document, int32_t sourcePos) : Document(document), SourcePos(sourcePos) {}
  // The Y of the caret at that position, or 0 when the position is not in the document.
  int32_t AnchorY() const override;

  SectionList* Document;
  int32_t SourcePos;
};

class IDNameList {
 public:
  IDNameList();
  ~IDNameList();
  IDNameList(const IDNameList&) = delete;
  IDNameList& operator=(const IDNameList&) = delete;

  // Names an object the document owns elsewhere, replacing an earlier entry of that name.
  void Add(std::string_view name, IDObject* object);
  // Names a character position; the list owns it.
  void AddChPos(std::string_view name, std::unique_ptr<ChPosObj> object);
  // Drops every name of an object that is going away.
  void RemoveObject(const IDObject* object);
  IDObject* Find(std::string_view name) const;
  size_t Count() const { return entries_.size(); }
  void Clear();

  // Calls f(name, object) in name order.
  template <typename F>
  void ForEach(F f) const {
    for (const auto& [name, entry] : entries_) f(name, entry.object);
  }

 private:
  struct NoCaseLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
  };
  struct Entry {
    IDObject* object = nullptr;
    std::unique_ptr<ChPosObj> owned;
  };
  void Put(std::string_view name, IDObject* object, std::unique_ptr<ChPosObj> owned);

  std::map<std::string, Entry, NoCaseLess> entries_;
  std::unordered_multimap<const IDObject*, std::string> names_;  // object -> its names
};

}  // namespace folium
