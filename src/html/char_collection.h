#pragma once
// Bytes of a text run as they come from the source, each with the source position it was
// read at, gathered so that a whole run is decoded from its code page in one call.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace folium {

class CharCollection {
 public:
  CharCollection();

  void Add(char c, int32_t position) {
    bytes_.push_back(c);
    positions_.push_back(position);
  }
  void Append(const CharCollection& other);
  void Clear() {
    bytes_.clear();
    positions_.clear();
  }

  size_t Size() const { return bytes_.size(); }
  bool Empty() const { return bytes_.empty(); }
  std::string_view Bytes() const { return bytes_; }
  std::span<const int32_t> Positions() const { return positions_; }

 private:
  std::string bytes_;
  std::vector<int32_t> positions_;
};

}  // namespace folium
