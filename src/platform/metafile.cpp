/*
 * Holds the records of an enhanced metafile and checks them on the way in and again while they are
 * walked. Bytes arrive through FromBytes, LoadFromFile or SetRecorded, pass ReadEmfHeader, and
 * give the picture its pixel size. Pack swaps the plain bytes for a compressed copy, and
 * SaveToFile and Enumerate call Unpack first, so the records rest in either bytes_ or packed_.
 * Unpack is const yet changes both, so even const calls on a shared object need to be kept apart
 * by the caller.
 */
#include "platform/metafile.h"

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace folium {

namespace {

void SetError(std::string* error, std::string text) {
  if (error != nullptr) *error = std::move(text);
}

std::string Hex(uint32_t v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%08X", v);
  return buf;
}

// Width and height in reference pixels: from the frame, or from the bounds (in the
// writer's device pixels, brought to the reference resolution) when the frame is empty.
void SizeFromHeader(const EmfHeader& h, int32_t& width, int32_t& height) {
  // Widened before subtracting, since the difference of two 32-bit edges can exceed 32 bits.
  const int64_t frameW = int64_t{h.frame.right} - h.frame.left;
  const int64_t frameH = int64_t{h.frame.bottom} - h.frame.top;
  if (frameW > 0 && frameH > 0) {
    width = HmmToPixels(frameW);
    height = HmmToPixels(frameH);
    return;
  }
  // The bounds include their last pixel, so 0 to 99 is 100 wide, and 0 to -1 is empty.
  const int64_t boundsW = int64_t{h.bounds.right} - h.bounds.left + 1;
  const int64_t boundsH = int64_t{h.bounds.bottom} - h.bounds.top + 1;
  if (boundsW <= 0 || boundsH <= 0) {
    width = height = 0;
    return;
  }
  if (h.device.cx > 0 && h.device.cy > 0 && h.millimeters.cx > 0 && h.millimeters.cy > 0) {
    // device pixels -> 0.01 mm -> reference pixels
    const double hmmW = static_cast<double>(boundsW) * h.millimeters.cx * 100 / h.device.cx;
    // With 1920 device pixels across 508 mm, bounds 960 wide give 960 * 508 * 100 / 1920 = 25400
    // hundredths of a millimetre. The cap at 1e15 below keeps the conversion from double to
    // int64_t in range for extreme headers.
    const double hmmH = static_cast<double>(boundsH) * h.millimeters.cy * 100 / h.device.cy;
    width = HmmToPixels(static_cast<int64_t>(std::min(hmmW, 1e15)));
    height = HmmToPixels(static_cast<int64_t>(std::min(hmmH, 1e15)));
  } else {
    // Without a usable device size, one bounds pixel counts as one reference pixel.
    width = static_cast<int32_t>(std::min<int64_t>(boundsW, INT32_MAX));
    height = static_cast<int32_t>(std::min<int64_t>(boundsH, INT32_MAX));
  }
}

}  // namespace

// The order of the checks matters: each one reads only bytes that the earlier ones have shown to
// exist. Eight bytes suffice for type and size; the signature and the other fields are read only
// once the header record is known to be at least 88 bytes and to lie within the data.
std::optional<EmfHeader> ReadEmfHeader(std::span<const uint8_t> data, std::string* error) {
  if (data.size() < 8) {
    SetError(error, "not an enhanced metafile: only " + std::to_string(data.size()) + " bytes");
    return std::nullopt;
  }
  const HeaderView header{EmfBytes(data)};
  if (header.type() != kEmrHeader) {
    SetError(error, "not an enhanced metafile: the first record has type " + std::to_string(header.type()) +
                        " instead of the header type 1");
    return std::nullopt;
  }
  const uint32_t headerSize = header.size();
  if (headerSize < kEmrHeaderMinSize) {
    SetError(error, "damaged enhanced metafile: header record of " + std::to_string(headerSize) +
                        " bytes, at least 88 expected");
    return std::nullopt;
  }
  if (headerSize % 4 != 0) {
    SetError(error, "damaged enhanced metafile: header record size " + std::to_string(headerSize) +
                        " is not a multiple of 4");
    return std::nullopt;
  }
  if (headerSize > data.size()) {
    SetError(error, "truncated enhanced metafile: the header record needs " + std::to_string(headerSize) +
                        " bytes, the data has " + std::to_string(data.size()));
    return std::nullopt;
  }
  if (header.signature() != kEmfSignature) {
    SetError(error, "not an enhanced metafile: signature " + Hex(header.signature()) + " instead of " +
                        Hex(kEmfSignature));
    return std::nullopt;
  }
  const EmfHeader h = header.Fields();
  if (h.bytes < h.headerSize) {
    SetError(error, "damaged enhanced metafile: total size " + std::to_string(h.bytes) +
                        " is smaller than its header record (" + std::to_string(h.headerSize) + ")");
    return std::nullopt;
  }
  if (h.bytes > data.size()) {
    SetError(error, "truncated enhanced metafile: the header gives " + std::to_string(h.bytes) +
                        " bytes, the data has " + std::to_string(data.size()));
    return std::nullopt;
  }
  return h;
}

std::optional<Metafile> Metafile::FromBytes(std::vector<uint8_t> data, std::string* error) {
  const std::optional<EmfHeader> header = ReadEmfHeader(data, error);
  if (!header) return std::nullopt;
  // Only ever shrinks, because ReadEmfHeader has refused a total above the data size. With 1000
  // bytes and a stated total of 900, the last 100 are dropped.
  data.resize(header->bytes);
  Metafile m;
  m.bytes_ = std::move(data);
  m.header_ = *header;
  SizeFromHeader(m.header_, m.width_, m.height_);
  return m;
}

// An invalid header throws here instead of being reported, and does so before a member changes, so
// the previous content survives.
void Metafile::SetRecorded(std::vector<uint8_t> bytes) {
  std::string error;
  const std::optional<EmfHeader> header = ReadEmfHeader(bytes, &error);
  if (!header) throw std::logic_error("Metafile: recorded an invalid header: " + error);
  bytes_ = std::move(bytes);
  // A recording grew by doubling; a page waits with only what it uses until replayed.
  bytes_.shrink_to_fit();
  // A packed copy of the old records has to go, or the next Unpack would put it in place of the
  // new ones. The swap also gives its memory back.
  std::vector<uint8_t>().swap(packed_);
  header_ = *header;
  SizeFromHeader(header_, width_, height_);
}

bool Metafile::LoadFromFile(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    SetError(error, "cannot open " + path + ": " + std::strerror(errno));
    return false;
  }
  in.seekg(0, std::ios::end);
  const std::streamoff length = in.tellg();
  if (length < 0) {
    SetError(error, "cannot read " + path);
    return false;
  }
  // The header stores the total size in 32 bits.
  if (static_cast<uint64_t>(length) > UINT32_MAX) {
    SetError(error, path + " is larger than any enhanced metafile can be (4 GiB)");
    return false;
  }
  in.seekg(0, std::ios::beg);
  std::vector<uint8_t> data(static_cast<size_t>(length));
  // An empty file skips the read and is then refused by FromBytes for having too few bytes.
  if (length > 0 && !in.read(reinterpret_cast<char*>(data.data()), length)) {
    SetError(error, "cannot read " + path);
    return false;
  }
  std::string reason;
  // Parsed into a separate object and moved over this one only on success, so a failed load leaves
  // the metafile as it was.
  std::optional<Metafile> loaded = FromBytes(std::move(data), &reason);
  if (!loaded) {
    SetError(error, path + ": " + reason);
    return false;
  }
  *this = std::move(*loaded);
  return true;
}

// Packing only saves memory, so a failure is not reported: bytes_ is released as the last step and
// stays in use if anything before it goes wrong.
void Metafile::Pack() noexcept {
  if (bytes_.empty() || !packed_.empty()) return;
  try {
    // compressBound gives the worst case, so the output can't run out of room. compress2 takes the
    // capacity in size and returns the length used.
    std::vector<uint8_t> out(compressBound(static_cast<uLong>(bytes_.size())));
    uLongf size = static_cast<uLongf>(out.size());
    // The fastest level: pages are packed while later ones are drawn, and unpacked once.
    if (compress2(out.data(), &size, bytes_.data(), static_cast<uLong>(bytes_.size()), 1) != Z_OK) return;
    out.resize(size);
    out.shrink_to_fit();
    packed_ = std::move(out);
    // Unpack needs the original length to size its buffer, and uncompress doesn't provide it
    // beforehand.
    packedFrom_ = bytes_.size();
    std::vector<uint8_t>().swap(bytes_);
  } catch (...) {
    packed_.clear();
  }
}

// Does nothing when the records are already plain. The output is built in a local buffer, so
// packed_ is still intact when this throws.
void Metafile::Unpack() const {
  if (packed_.empty()) return;
  std::vector<uint8_t> out(packedFrom_);
  uLongf size = static_cast<uLongf>(out.size());
  if (uncompress(out.data(), &size, packed_.data(), static_cast<uLong>(packed_.size())) != Z_OK ||
      size != out.size()) {
    throw std::logic_error("Metafile: packed records are damaged");
  }
  bytes_ = std::move(out);
  std::vector<uint8_t>().swap(packed_);
}

bool Metafile::SaveToFile(const std::string& path, std::string* error) const {
  // A packed metafile has an empty bytes_ and would otherwise be reported as holding no records.
  Unpack();
  if (bytes_.empty()) {
    SetError(error, "nothing to save: the metafile holds no records");
    return false;
  }
  namespace fs = std::filesystem;
  const fs::path target(path);
  // True for an empty path and for one that ends in a slash.
  if (target.filename().empty()) {
    SetError(error, "cannot save to " + path + ": not a file name");
    return false;
  }
  // A name no other writer uses: the process, a counter and the time.
  static std::atomic<uint32_t> counter{0};
  int fd = -1;
  std::string temp;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    fs::path candidate = target;
    candidate += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" +
                 std::to_string(static_cast<uint64_t>(stamp) & 0xFFFFFF);
    temp = candidate.string();
    // O_EXCL makes the call fail with EEXIST when the name is taken, and only that is worth
    // another attempt. The file is created beside the target because rename can't cross file
    // systems.
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    SetError(error, "cannot create a file beside " + path + ": " + std::strerror(errno));
    return false;
  }
  const uint8_t* p = bytes_.data();
  size_t left = bytes_.size();
  bool ok = true;
  int savedErrno = 0;
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    // A write may take only part of the data, so the loop advances by what was written; an
    // interrupted call is repeated from the same position.
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      savedErrno = errno;
      break;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  // The data is flushed to disk before the rename, so that the final name isn't given to content
  // still waiting to be written.
  if (ok && ::fsync(fd) != 0) {
    ok = false;
    savedErrno = errno;
  }
  // Closed even after a failure. Testing ok second keeps the first error number, which is the one
  // that explains the failure.
  if (::close(fd) != 0 && ok) {
    ok = false;
    savedErrno = errno;
  }
  // Replaces an existing target in one step; until then the old file is untouched.
  if (ok && std::rename(temp.c_str(), path.c_str()) != 0) {
    ok = false;
    savedErrno = errno;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    // Uses the saved number because unlink may have changed errno.
    SetError(error, "cannot save " + path + ": " + std::strerror(savedErrno));
    return false;
  }
  return true;
}

// Walks the records in file order until the end-of-file record, a refusal by the visitor, or
// damage. Records are checked as they are reached, so visit may already have seen many of them
// when the result is Malformed. The walk reads bytes_ in place, so visit must not load, record
// into or pack this metafile.
EnumerateResult Metafile::Enumerate(const std::function<bool(const EmfRecord&)>& visit) const {
  Unpack();
  EnumerateResult result;
  if (bytes_.empty()) {
    result.status = EnumerateStatus::Malformed;
    result.error = "the metafile holds no records";
    return result;
  }
  const std::span<const uint8_t> all(bytes_);
  const EmfBytes b(all);
  const size_t limit = std::min<size_t>(header_.bytes, bytes_.size());
  size_t offset = 0;
  for (;;) {
    if (offset == limit) {
      result.status = EnumerateStatus::Malformed;
      result.error = "the metafile ends without an end-of-file record";
      return result;
    }
    const auto where = [&] {
      return "record " + std::to_string(result.records) + " at offset " + std::to_string(offset);
    };
    // Type and size take 8 bytes and have to be present before they are read.
    if (limit - offset < 8) {
      result.status = EnumerateStatus::Malformed;
      result.error = where() + " is cut off";
      return result;
    }
    const uint32_t type = b.U32(offset);
    const uint32_t size = b.U32(offset + 4);
    // A size of 0 would keep the walk at the same offset forever. Comparing with the remaining
    // bytes avoids a sum that could overflow: at offset 88 of 100, a size of 16 exceeds the 12
    // left.
    if (size < 8 || size % 4 != 0 || size > limit - offset) {
      result.status = EnumerateStatus::Malformed;
      result.error = where() + " (type " + std::to_string(type) + ") has size " +
                     std::to_string(size) +
                     (size < 8         ? ", below 8"
                      : size % 4 != 0 ? ", not a multiple of 4"
                                      : ", past the end of the metafile");
      return result;
    }
    const EmfRecord record(all.subspan(offset, size), offset);
    // Runs before visit, so the visitor gets only records in which RecordDamage found nothing to
    // report.
    if (const std::string damage = RecordDamage(record); !damage.empty()) {
      result.status = EnumerateStatus::Malformed;
      result.error = where() + " (type " + std::to_string(type) + "): " + damage;
      return result;
    }
    // Counted before the call, so a visitor that stops at the third record gives 3, while error
    // texts number records from 0.
    ++result.records;
    if (!visit(record)) {
      result.status = EnumerateStatus::Stopped;
      return result;
    }
    // Bytes after the end-of-file record are not looked at, even when the header's total includes
    // them.
    if (type == kEmrEof) return result;
    offset += size;
  }
}

}  // namespace folium
