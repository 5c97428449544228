#pragma once
// The text of ::before and ::after boxes, and the counters it may show. Counters follow
// the document as it is read: counter-reset starts an instance on an element (replacing
// one a previous sibling started), counter-increment adds to the innermost instance (or
// starts one at 0 first), and an instance ends when the parent of the element that
// started it closes. Elements are known by their index on the property stack.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace folium {

class Properties;
struct ElementData;

class GeneratedContent {
 public:
  // Applies the counter-reset, then the counter-increment, of `props` (an element's set
  // or one of its generated boxes) for the element at `stackIndex`.
  void ApplyCounters(const Properties& props, int stackIndex);
  // The element at `stackIndex` closes: instances its children started end.
  void LeaveElement(int stackIndex);

  // The text of a generated box with `props` for `element`: its content value with
  // strings, attr(), counter(), counters() and quotes worked out (UTF-8).
  std::string Text(const Properties& props, const ElementData& element);

  // The value of the innermost instance of a counter, 0 when there is none.
  int32_t Value(std::string_view name) const;
  void Clear();

 private:
  struct Instance {
    int owner;  // stack index of the element that started it
    int32_t value;
  };
  std::map<std::string, std::vector<Instance>, std::less<>> counters_;
  int quoteDepth_ = 0;
};

// A counter value in a list style: decimal, decimal-leading-zero, lower- and
// upper-roman, lower- and upper-alpha (or -latin), lower-greek, disc, circle, square,
// none. Unknown styles are decimal.
std::string FormatCounter(int32_t value, std::string_view style);

}  // namespace folium
