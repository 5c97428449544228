#pragma once
// A quick look at a whole document before it is built, for the selectors that ask what
// follows an element (":last-child", ":only-of-type", ":empty" and the like): the builder
// reads the document front to back, so when an element opens, its later siblings and its
// contents are still unread.
//
// The outline reads tags only, with the usual implied ends (a paragraph ends at the next
// block, a list item at the next item, cells and rows at the next cell or row), skipping
// comments, scripts and style elements. It is keyed by the byte position of each start
// tag's "<" in the source, which is where the reader says the tag began.
#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>

namespace folium {

struct OutlineFacts {
  int FollowingSiblings = 0;  // element siblings after it
  int FollowingOfType = 0;    // of those, the ones of its name
  bool Empty = true;          // no element children and no text
};

class DocumentOutline {
 public:
  explicit DocumentOutline(std::string_view source);

  // What follows the element whose start tag begins at `tagPos`; none for a position
  // where the outline saw no start tag.
  std::optional<OutlineFacts> At(int32_t tagPos) const;
  size_t Count() const { return facts_.size(); }

 private:
  std::unordered_map<int32_t, OutlineFacts> facts_;
};

}  // namespace folium
