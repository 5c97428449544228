/*
 * Collects small writes in a buffer and passes them to the descriptor when the next write does not
 * fit or Flush is called. The written_ count covers bytes the system accepted and used_ those
 * still buffered; together they give the position and what ReadAll returns.
 */
#include "pdf/file_stream.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace folium {

FileStream::FileStream(int fd) : fd_(fd), buffer_(new uint8_t[kBufferSize]) {}

FileStream::~FileStream() = default;

void FileStream::WriteFully(const uint8_t* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd_, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw std::system_error(errno, std::generic_category(), "write");
    }
    if (n == 0) throw std::system_error(EIO, std::generic_category(), "write");
    // A write may take fewer bytes than asked, so the loop goes on with the rest.
    data += n;
    size -= static_cast<size_t>(n);
    written_ += n;
  }
}

void FileStream::Write(const uint8_t* data, size_t size) {
  if (used_ + size <= kBufferSize) {
    std::memcpy(buffer_.get() + used_, data, size);
    used_ += size;
    return;
  }
  Flush();
  if (size >= kBufferSize) {
    WriteFully(data, size);
  } else {
    std::memcpy(buffer_.get(), data, size);
    used_ = size;
  }
}

void FileStream::Flush() {
  const size_t n = used_;
  // Reset first, so that a write that throws leaves nothing buffered to be sent twice.
  used_ = 0;
  WriteFully(buffer_.get(), n);
}

std::string FileStream::ReadAll() const {
  std::string out(static_cast<size_t>(written_), '\0');
  size_t done = 0;
  while (done < out.size()) {
    // pread leaves the file offset alone, so later writes continue where they were. Reading starts
    // at offset 0 of the file.
    const ssize_t n = ::pread(fd_, out.data() + done, out.size() - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw std::system_error(n < 0 ? errno : EIO, std::generic_category(), "pread");
    done += static_cast<size_t>(n);
  }
  out.append(reinterpret_cast<const char*>(buffer_.get()), used_);
  return out;
}

}  // namespace folium
