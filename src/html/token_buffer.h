#pragma once
// The text of the current symbol as 16-bit characters, each with the byte position in
// the source it came from. Selection, searching and anchors work with those positions.
// One buffer serves a whole parse and is cleared per symbol, so reading does not
// allocate per character.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace folium {

class CharCollection;

class TokenBuffer {
 public:
  TokenBuffer();

  void Append(char16_t c, int32_t position) {
    chars_.push_back(c);
    positions_.push_back(position);
  }
  // Appends a code point (a surrogate pair beyond the 16-bit range; U+FFFD for values
  // that are no characters), every unit at `position`.
  void AppendCodePoint(uint32_t codePoint, int32_t position);
  // Decodes collected bytes from `codePage` and appends the characters. Each character
  // gets the position of the byte its encoding starts with.
  void AppendBytes(const CharCollection& bytes, int codePage);
  void Clear() {
    chars_.clear();
    positions_.clear();
  }

  size_t Size() const { return chars_.size(); }
  bool Empty() const { return chars_.empty(); }
  std::u16string_view AsText() const { return chars_; }
  std::span<const int32_t> Positions() const { return positions_; }

 private:
  std::u16string chars_;
  std::vector<int32_t> positions_;
};

}  // namespace folium
