#pragma once
// Where a PdfWrite sends its bytes: an append-only sink that knows how much it holds.
#include <cstddef>
#include <cstdint>
#include <string>

namespace folium {

class ByteStream {
 public:
  virtual ~ByteStream() = default;
  // Appends; raises on failure (the stream is then unusable).
  virtual void Write(const uint8_t* data, size_t size) = 0;
  // Bytes written so far (the offset of the next byte).
  virtual int64_t Position() const = 0;
  // Everything written so far, from the first byte.
  virtual std::string ReadAll() const = 0;
};

}  // namespace folium
