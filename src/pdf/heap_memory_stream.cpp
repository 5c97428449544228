/*
 * Stores a byte stream in a list of blocks, filling them in order. Write adds a block when
 * current_ runs past the last one, while SetCapacity adds one ahead of need, which later writes
 * reach after filling the earlier blocks.
 */
#include "pdf/heap_memory_stream.h"

#include <cstring>
#include <new>

#include "pdf/pdf_errors.h"

namespace folium {

void HeapMemoryStream::AddBlock(size_t size) {
  Block b;
  // The nothrow form lets a failed allocation be reported as EStreamError instead of
  // std::bad_alloc.
  b.data.reset(new (std::nothrow) uint8_t[size]);
  if (!b.data) throw EStreamError("THeapMemoryStream");
  b.size = size;
  blocks_.push_back(std::move(b));
  capacity_ += size;
}

void HeapMemoryStream::SetCapacity(size_t capacity) {
  if (capacity == 0) {
    blocks_.clear();
    current_ = 0;
    size_ = 0;
    capacity_ = 0;
    return;
  }
  if (capacity <= capacity_) return;
  const size_t rounded = (capacity + kCapacityStep - 1) / kCapacityStep * kCapacityStep;
  if (rounded < capacity) throw EStreamError("THeapMemoryStream");  // overflow
  // Adds just the difference: with 4096 bytes held, a request for 10000 rounds to 32768 and adds a
  // block of 28672.
  AddBlock(rounded - capacity_);
}

void HeapMemoryStream::Write(const uint8_t* data, size_t size) {
  while (size > 0) {
    if (current_ >= blocks_.size()) {
      // Doubling from a small first block up to 32 KiB, then 32 KiB steps; a big write
      // gets one block of its own size.
      size_t want = capacity_ < kFirstBlock ? kFirstBlock : capacity_;
      // Small writes therefore get blocks of 4096, 4096, 8192, 16384 and then 32768 bytes, each
      // matching the capacity so far until the limit.
      if (want > kCapacityStep) want = kCapacityStep;
      if (size > want) want = (size + kCapacityStep - 1) / kCapacityStep * kCapacityStep;
      AddBlock(want);
    }
    Block& b = blocks_[current_];
    const size_t n = b.size - b.used < size ? b.size - b.used : size;
    std::memcpy(b.data.get() + b.used, data, n);
    b.used += n;
    size_ += n;
    data += n;
    size -= n;
    if (b.used == b.size) ++current_;
  }
}

void HeapMemoryStream::Clear() {
  if (blocks_.size() > 1) {
    capacity_ = blocks_[0].size;
    blocks_.resize(1);
  }
  for (Block& b : blocks_) b.used = 0;
  current_ = 0;
  size_ = 0;
}

std::string HeapMemoryStream::ReadAll() const {
  std::string out;
  out.reserve(size_);
  ForEachBlock([&](std::span<const uint8_t> s) {
    out.append(reinterpret_cast<const char*>(s.data()), s.size());
  });
  return out;
}

}  // namespace folium
