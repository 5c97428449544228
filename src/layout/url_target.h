#pragma once
// The description of a link: what it points to, the window it opens in, and a number that
// every font run of the same link shares.
#include <cstdint>
#include <string>
#include <vector>

namespace folium {

class UrlTarget {
 public:
  // Starts a link: takes the texts and gives it the next link number.
  void Set(std::string url, std::string target, int32_t startPos, std::vector<std::string> attrLines);
  void CopyFrom(const UrlTarget& other) { *this = other; }
  // Texts empty, numbers 0, positions -1.
  void Clear();
  bool IsLink() const { return !URL.empty(); }

  // Link numbers come from one counter for the whole program, starting at 10, so that
  // numbers keep increasing across documents.
  static int32_t NextLinkID();

  std::string URL;
  std::string Target;
  int32_t LinkID = 0;
  int32_t TabIndex = 0;
  std::vector<std::string> AttrLines;  // the A tag's attributes as NAME=value lines
  int32_t StartPos = -1;               // source positions of the link's start and end
  int32_t EndPos = -1;
};

}  // namespace folium
