#pragma once
// A list of UTF-8 names, each with an optional object (not owned), in the order added.
// Find is exact and returns the first index of a name; it is backed by a hash index so
// that a document with many destination names does not search the whole list per name.
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace folium {

class NameList {
 public:
  int Add(std::string_view name, void* object = nullptr);
  void Delete(int index);
  // -1 when absent.
  int Find(std::string_view name) const;
  int Count() const { return static_cast<int>(items_.size()); }
  const std::string& Name(int index) const { return items_[static_cast<size_t>(index)].name; }
  void* Object(int index) const { return items_[static_cast<size_t>(index)].object; }
  void Clear();
  // Called after every Add and Delete.
  std::function<void(NameList&)> OnChange;

 private:
  struct Item {
    std::string name;
    void* object;
  };
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
  };
  std::vector<Item> items_;
  std::unordered_map<std::string, int, Hash, std::equal_to<>> first_;
};

}  // namespace folium
