#include "cli/huge_page_heap.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace folium {
namespace {

// The VmFlags line of the mapping that holds `address`, from /proc/self/smaps.
std::string MappingFlags(const void* address) {
  const auto a = reinterpret_cast<uintptr_t>(address);
  std::ifstream smaps("/proc/self/smaps");
  std::string line;
  bool inside = false;
  while (std::getline(smaps, line)) {
    uintptr_t from = 0;
    uintptr_t to = 0;
    char dash = 0;
    std::istringstream head(line);
    if (head >> std::hex >> from >> dash >> to && dash == '-') {
      inside = from <= a && a < to;
    } else if (inside && line.rfind("VmFlags:", 0) == 0) {
      return line;
    }
  }
  return {};
}

bool HugePagesOnAdvice() {
  std::ifstream f("/sys/kernel/mm/transparent_hugepage/enabled");
  std::string modes;
  std::getline(f, modes);
  return modes.find("[always]") != std::string::npos || modes.find("[madvise]") != std::string::npos;
}

TEST(HugePageHeap, LargeBlocksComeFromTheAdvisedHeap) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizer's allocator keeps a heap of its own";
#endif
  if (!HugePagesOnAdvice()) GTEST_SKIP() << "this system has no transparent huge pages";
  ReserveHugePageHeap();
  // Each large enough to be a mapping of its own otherwise; together more than the heap
  // grows by at a time once the reservation is gone, had it been given back.
  constexpr size_t kBlock = size_t{4} << 20;
  std::vector<void*> blocks;
  for (int i = 0; i < 16; ++i) {
    void* block = std::malloc(kBlock);
    ASSERT_NE(block, nullptr);
    blocks.push_back(block);
    EXPECT_LT(reinterpret_cast<uintptr_t>(block), reinterpret_cast<uintptr_t>(::sbrk(0)))
        << "block " << i << " is not on the heap";
    // A block's first bytes may share a page with older heap; its last lie in the reservation.
    const char* last = static_cast<const char*>(block) + kBlock - 1;
    EXPECT_NE(MappingFlags(last).find(" hg"), std::string::npos) << "block " << i << ": " << MappingFlags(last);
  }
  for (void* block : blocks) std::free(block);
}

}  // namespace
}  // namespace folium
