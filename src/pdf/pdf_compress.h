#pragma once
// Deflate through zlib, for PDF streams.
#include <cstddef>
#include <cstdint>
#include <span>

namespace folium {

class ByteStream;
class HeapMemoryStream;

// One deflate of the data at `level` (memory level 8, default strategy, 15-bit window;
// raw deflate without the zlib header and checksum when zlibFormat is off). Output goes
// to the destination through a 64 KiB buffer. Returns the number of compressed bytes.
// Raises std::bad_alloc when zlib runs out of memory and EPdfError "CorZip <code>" for
// any other zlib failure.
int64_t CompressToStream(const uint8_t* data, size_t length, ByteStream& destination,
                         int level, bool zlibFormat);
// The same over the blocks of a memory stream, read in place.
int64_t CompressToStream(const HeapMemoryStream& source, ByteStream& destination, int level,
                         bool zlibFormat);
// Inflates zlib-format data made by CompressToStream into the destination. Raises
// EPdfError "CorZip <code>" when the data is not a complete zlib stream.
void InflateToStream(const HeapMemoryStream& source, ByteStream& destination);

}  // namespace folium
