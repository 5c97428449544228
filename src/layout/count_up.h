#pragma once
// Raises a counter for as long as it lives, and lowers it again also when an exception
// passes: nesting depths the document keeps while tables lay out and draw.
#include <cstdint>

namespace folium {

class CountUp {
 public:
  explicit CountUp(int32_t& counter) : counter_(counter) { ++counter_; }
  ~CountUp() { --counter_; }
  CountUp(const CountUp&) = delete;
  CountUp& operator=(const CountUp&) = delete;

 private:
  int32_t& counter_;
};

}  // namespace folium
