#include "cli/huge_page_heap.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace folium {
namespace {

constexpr size_t kHugePage = size_t{2} << 20;
// Address space only: pages count once touched. A 50,000-row table peaks near 400 MiB.
constexpr size_t kReservation = size_t{1} << 30;
// What the heap grows by once the reservation is used up.
constexpr size_t kLaterGrowth = size_t{32} << 20;

uintptr_t ProgramBreak() { return reinterpret_cast<uintptr_t>(::sbrk(0)); }

}  // namespace

void ReserveHugePageHeap() {
#if defined(__GLIBC__) && defined(MADV_HUGEPAGE)
  // Blocks below this come from the heap (so from huge pages) instead of a fresh mapping
  // each, which would be faulted in page by page and unmapped again when freed.
  ::mallopt(M_MMAP_THRESHOLD, 32 << 20);
  // The process ends soon: it keeps what it has, the reservation included.
  ::mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
  // The helper threads allocate little; in the main arena their blocks sit on huge pages
  // too instead of in a per-thread arena of small ones.
  ::mallopt(M_ARENA_MAX, 1);
  ::mallopt(M_TOP_PAD, static_cast<int>(kReservation));
  const uintptr_t before = ProgramBreak();
  // One allocation larger than what the heap has left makes it grow by the reservation.
  void* probe = std::malloc(::mallinfo2().keepcost + (size_t{1} << 20));
  const uintptr_t after = ProgramBreak();
  ::mallopt(M_TOP_PAD, static_cast<int>(kLaterGrowth));
  if (probe != nullptr && after > before) {
    // Freed, the probe's block is where the heap's free space starts: from there to the
    // new end, the whole huge pages are advised.
    const uintptr_t start = reinterpret_cast<uintptr_t>(probe);
    const uintptr_t from = (start + kHugePage - 1) & ~(kHugePage - 1);
    if (after > from) ::madvise(reinterpret_cast<void*>(from), after - from, MADV_HUGEPAGE);
  }
  std::free(probe);
#endif
}

}  // namespace folium
