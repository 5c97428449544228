#pragma once
// Collectors for the text of the selection: one counts the characters, the other copies
// them into a caller's buffer. Sections hand them runs of 16-bit text; a line break is a
// carriage return and a line feed.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace folium {

class SelTextCollector {
 public:
  virtual ~SelTextCollector() = default;
  virtual void AddText(std::u16string_view text) = 0;
  void AddLineBreak() { AddText(u"\r\n"); }
};

// Counts every character except the placeholders of form controls (2) and images (4).
class SelTextCount : public SelTextCollector {
 public:
  void AddText(std::u16string_view text) override;
  int32_t Count() const { return count_; }

 private:
  int32_t count_ = 0;
};

// Copies into `buffer` of `capacity` characters, leaving out the placeholders 2 and 4 and
// forced breaks (8), and at most capacity - 1 of them.
class SelTextBuf : public SelTextCollector {
 public:
  SelTextBuf(char16_t* buffer, int32_t capacity) : buffer_(buffer), capacity_(capacity) {}
  void AddText(std::u16string_view text) override;
  // Writes the terminating 0; answers the stored length + 1, or 0 without room for it.
  int32_t Terminate();

 private:
  char16_t* buffer_;
  int32_t capacity_;
  int32_t length_ = 0;
};

}  // namespace folium
