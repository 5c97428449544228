#pragma once
// The in-memory stream behind every PDF stream object: page contents, images, font files.
//
// Data lives in a list of blocks that are never moved, so growing a stream never copies
// what it already holds, and the deflate at save time reads the blocks in place. A request
// for capacity is rounded up to a multiple of 32 KiB. Growth by writing doubles from a
// 4 KiB block up to 32 KiB and then goes on in 32 KiB steps, so that a document of many
// short page contents does not reserve 32 KiB for each.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "pdf/byte_stream.h"

namespace folium {

class HeapMemoryStream : public ByteStream {
 public:
  static constexpr size_t kCapacityStep = 32768;
  static constexpr size_t kFirstBlock = 4096;

  HeapMemoryStream() = default;
  HeapMemoryStream(const HeapMemoryStream&) = delete;
  HeapMemoryStream& operator=(const HeapMemoryStream&) = delete;

  void Write(const uint8_t* data, size_t size) override;
  int64_t Position() const override { return static_cast<int64_t>(size_); }
  std::string ReadAll() const override;

  size_t Size() const { return size_; }
  size_t Capacity() const { return capacity_; }
  // Makes room for at least `capacity` bytes in total, rounded up to a multiple of
  // kCapacityStep. A request at or below the current capacity keeps what is there; 0
  // frees everything (the stream is then empty). Raises EStreamError "THeapMemoryStream"
  // when the memory cannot be had.
  void SetCapacity(size_t capacity);
  // Empties the stream, keeping its first block.
  void Clear();

  // The data in order, one span per block that holds any.
  template <class F>
  void ForEachBlock(F&& f) const {
    size_t left = size_;
    for (const Block& b : blocks_) {
      if (left == 0) break;
      const size_t n = b.used < left ? b.used : left;
      f(std::span<const uint8_t>(b.data.get(), n));
      left -= n;
    }
  }

 private:
  struct Block {
    std::unique_ptr<uint8_t[]> data;
    size_t size = 0;
    size_t used = 0;
  };
  void AddBlock(size_t size);

  std::vector<Block> blocks_;
  size_t current_ = 0;  // index of the block being filled
  size_t size_ = 0;
  size_t capacity_ = 0;
};

}  // namespace folium
