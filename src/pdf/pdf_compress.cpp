/*
 * Compresses memory with zlib into a ByteStream and expands it again, moving output through a 64
 * KB buffer. Both CompressToStream overloads fetch the thread's Deflater, call Start, then Feed,
 * and return the number of bytes written. The final Feed must be marked as last, since only that
 * one completes the stream. InflateToStream sets up its own state on each call.
 */
#include "pdf/pdf_compress.h"

#include <zlib.h>

#include <limits>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "pdf/byte_stream.h"
#include "pdf/heap_memory_stream.h"
#include "pdf/pdf_errors.h"

namespace folium {
namespace {

constexpr size_t kOutBuffer = 65536;

// Out of memory becomes std::bad_alloc; other codes appear in the message, for example "CorZip -3"
// for Z_DATA_ERROR.
[[noreturn]] void Fail(int code) {
  if (code == Z_MEM_ERROR) throw std::bad_alloc();
  throw EPdfError("CorZip " + std::to_string(code));
}

// One deflate state per thread, reset between streams: a fresh state costs a quarter of a
// megabyte of tables to allocate and clear, which would dominate a document of many short
// page contents.
class Deflater {
 public:
  // Keeps one state, for the settings last used, so alternating levels or formats rebuild it each
  // time. A destination must not compress on the same thread while it is being written to, as that
  // would reset the state in use.
  static Deflater& ForThread(int level, bool zlibFormat) {
    thread_local std::unique_ptr<Deflater> cached;
    if (!cached || cached->level_ != level || cached->zlibFormat_ != zlibFormat) {
      cached.reset();
      cached = std::make_unique<Deflater>(level, zlibFormat);
    } else if (const int rc = deflateReset(&cached->z_); rc != Z_OK) {
      cached.reset();
      Fail(rc);
    }
    return *cached;
  }

  Deflater(int level, bool zlibFormat)
      : level_(level), zlibFormat_(zlibFormat), out_(new uint8_t[kOutBuffer]) {
    // Window bits of 15 add the zlib header and checksum; -15 gives raw deflate data without them.
    const int rc = deflateInit2(&z_, level, Z_DEFLATED, zlibFormat ? 15 : -15, 8,
                                Z_DEFAULT_STRATEGY);
    if (rc != Z_OK) Fail(rc);
  }
  ~Deflater() { deflateEnd(&z_); }
  Deflater(const Deflater&) = delete;
  Deflater& operator=(const Deflater&) = delete;

  // Must precede the first Feed of a stream: deflateReset leaves the output pointers alone.
  void Start(ByteStream& dest) {
    dest_ = &dest;
    total_ = 0;
    z_.next_out = out_.get();
    z_.avail_out = kOutBuffer;
  }

  void Feed(const uint8_t* data, size_t size, bool last) {
    // Runs at least once, so that an empty last block still finishes the stream.
    do {
      const size_t piece = size > std::numeric_limits<uInt>::max() ? std::numeric_limits<uInt>::max() : size;
      z_.next_in = const_cast<Bytef*>(data);
      z_.avail_in = static_cast<uInt>(piece);
      data += piece;
      size -= piece;
      const int flush = last && size == 0 ? Z_FINISH : Z_NO_FLUSH;
      for (;;) {
        const int rc = deflate(&z_, flush);
        if (rc == Z_STREAM_END) {
          Drain();
          return;
        }
        // Z_BUF_ERROR only means no progress was possible, as with an empty block that is not the
        // last.
        if (rc != Z_OK && rc != Z_BUF_ERROR) Fail(rc);
        if (z_.avail_out == 0) {
          Drain();
          continue;
        }
        if (z_.avail_in == 0 && flush == Z_NO_FLUSH) break;
      }
    } while (size > 0);
  }

  int64_t total() const { return total_; }

 private:
  void Drain() {
    const size_t n = kOutBuffer - z_.avail_out;
    // Ready for more before handing the bytes on, so that a failing destination leaves
    // the state usable for the next stream.
    z_.next_out = out_.get();
    z_.avail_out = kOutBuffer;
    total_ += static_cast<int64_t>(n);
    if (n > 0) dest_->Write(out_.get(), n);
  }

  int level_;
  bool zlibFormat_;
  ByteStream* dest_ = nullptr;
  std::unique_ptr<uint8_t[]> out_;
  z_stream z_{};
  int64_t total_ = 0;
};

}  // namespace

int64_t CompressToStream(const uint8_t* data, size_t length, ByteStream& destination,
                         int level, bool zlibFormat) {
  Deflater& d = Deflater::ForThread(level, zlibFormat);
  d.Start(destination);
  d.Feed(data, length, true);
  return d.total();
}

int64_t CompressToStream(const HeapMemoryStream& source, ByteStream& destination, int level,
                         bool zlibFormat) {
  Deflater& d = Deflater::ForThread(level, zlibFormat);
  d.Start(destination);
  std::vector<std::span<const uint8_t>> blocks;
  source.ForEachBlock([&](std::span<const uint8_t> s) { blocks.push_back(s); });
  // The blocks are collected beforehand because the last one has to be recognised.
  for (size_t i = 0; i < blocks.size(); ++i) {
    d.Feed(blocks[i].data(), blocks[i].size(), i + 1 == blocks.size());
  }
  if (blocks.empty()) d.Feed(nullptr, 0, true);
  return d.total();
}

void InflateToStream(const HeapMemoryStream& source, ByteStream& destination) {
  z_stream z{};
  // Expects the zlib header, so raw output made with zlibFormat false cannot be read here.
  if (const int rc = inflateInit(&z); rc != Z_OK) Fail(rc);
  std::unique_ptr<uint8_t[]> out(new uint8_t[kOutBuffer]);
  int rc = Z_OK;
  try {
    source.ForEachBlock([&](std::span<const uint8_t> block) {
      z.next_in = const_cast<Bytef*>(block.data());
      z.avail_in = static_cast<uInt>(block.size());
      // Bytes after the end of the stream are ignored, in this block and in later ones.
      while (rc != Z_STREAM_END && z.avail_in > 0) {
        z.next_out = out.get();
        z.avail_out = kOutBuffer;
        rc = inflate(&z, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) Fail(rc);
        destination.Write(out.get(), kOutBuffer - z.avail_out);
      }
    });
    while (rc == Z_OK) {  // output the inflater still holds
      z.next_out = out.get();
      z.avail_out = kOutBuffer;
      rc = inflate(&z, Z_FINISH);
      destination.Write(out.get(), kOutBuffer - z.avail_out);
      // Room left in the buffer without reaching the end means the input ran out; an empty source
      // fails here too. A full buffer just needs another round.
      if (rc == Z_BUF_ERROR && z.avail_out != 0) Fail(Z_DATA_ERROR);  // the data ended early
      if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) Fail(rc);
      if (rc == Z_BUF_ERROR) rc = Z_OK;
    }
  } catch (...) {
    inflateEnd(&z);
    throw;
  }
  inflateEnd(&z);
}

}  // namespace folium
