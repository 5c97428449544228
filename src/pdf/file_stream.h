#pragma once
// A ByteStream over an open file descriptor, with its own 64 KiB buffer so that the
// writer's small flushes do not each become a system call.
#include <memory>

#include "pdf/byte_stream.h"

namespace folium {

class FileStream : public ByteStream {
 public:
  static constexpr size_t kBufferSize = 65536;

  // The descriptor stays owned by the caller and must be open for reading and writing
  // (ReadAll reads the file back).
  explicit FileStream(int fd);
  ~FileStream() override;  // does not flush: call Flush and look at its result
  FileStream(const FileStream&) = delete;
  FileStream& operator=(const FileStream&) = delete;

  // Raises std::system_error when the file cannot take the bytes.
  void Write(const uint8_t* data, size_t size) override;
  int64_t Position() const override { return written_ + static_cast<int64_t>(used_); }
  std::string ReadAll() const override;
  // Writes the buffer out; raises std::system_error on failure.
  void Flush();

 private:
  void WriteFully(const uint8_t* data, size_t size);

  int fd_;
  std::unique_ptr<uint8_t[]> buffer_;
  size_t used_ = 0;
  int64_t written_ = 0;
};

}  // namespace folium
