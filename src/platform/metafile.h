#pragma once
// An enhanced metafile held in memory: recorded by a MetafileCanvas, or loaded from a
// file that any program wrote. It can be saved, walked record by record, and drawn onto
// another canvas.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/emf_format.h"
#include "platform/geometry.h"

namespace folium {

class Canvas;

// One record inside a metafile. Field reads are bounds-checked against the record: a
// field that does not lie wholly inside it reads as 0 (Has tells beforehand).
class EmfRecord {
 public:
  EmfRecord(std::span<const uint8_t> bytes, size_t offset)
      : bytes_(bytes), offset_(offset) {}

  uint32_t type() const { return bytes_.U32(0); }
  uint32_t size() const { return static_cast<uint32_t>(bytes_.size()); }
  size_t offset() const { return offset_; }  // from the start of the metafile
  std::span<const uint8_t> bytes() const { return bytes_.data(); }

  bool Has(size_t offset, size_t length) const { return bytes_.Has(offset, length); }
  uint8_t U8(size_t offset) const { return bytes_.U8(offset); }
  uint16_t U16(size_t offset) const { return bytes_.U16(offset); }
  uint32_t U32(size_t offset) const { return bytes_.U32(offset); }
  int16_t I16(size_t offset) const { return bytes_.I16(offset); }
  int32_t I32(size_t offset) const { return bytes_.I32(offset); }
  float F32(size_t offset) const { return bytes_.F32(offset); }
  Rect RectL(size_t offset) const { return bytes_.RectL(offset); }
  Point PointL(size_t offset) const { return bytes_.PointL(offset); }
  Point PointS(size_t offset) const { return bytes_.PointS(offset); }
  Size SizeL(size_t offset) const { return bytes_.SizeL(offset); }
  XForm XFormValue(size_t offset) const { return bytes_.XFormValue(offset); }
  // The bytes [offset, offset + length) of the record, or an empty view.
  std::span<const uint8_t> Sub(size_t offset, size_t length) const {
    return bytes_.Sub(offset, length);
  }

 private:
  EmfBytes bytes_;
  size_t offset_;
};

enum class EnumerateStatus {
  Completed,  // every record up to and including the end record was visited
  Stopped,    // the visitor asked to stop
  Malformed,  // a record was damaged; the records before it were visited
};

struct EnumerateResult {
  EnumerateStatus status = EnumerateStatus::Completed;
  size_t records = 0;  // records handed to the visitor
  std::string error;   // what was wrong, for Malformed
};

// The header fields a reader needs.
struct EmfHeader {
  Rect bounds;  // inclusive device pixels
  Rect frame;   // inclusive 0.01 mm
  uint32_t headerSize = 0;
  uint32_t bytes = 0;
  uint32_t records = 0;
  uint16_t handles = 0;
  uint32_t palEntries = 0;
  Size device;       // reference device in pixels
  Size millimeters;  // reference device in millimetres
};

class Metafile {
 public:
  Metafile() = default;
  // Width and height in logical units for the next recording.
  Metafile(int32_t width, int32_t height) : width_(width), height_(height) {}

  int32_t width() const { return width_; }
  int32_t height() const { return height_; }
  void SetWidth(int32_t w) { width_ = w; }
  void SetHeight(int32_t h) { height_ = h; }

  // The whole metafile; empty before anything was recorded or loaded.
  const std::vector<uint8_t>& bytes() const { return bytes_; }
  bool empty() const { return bytes_.empty(); }
  // Header of a recorded or loaded metafile.
  const EmfHeader& header() const { return header_; }

  // Writes a temporary file beside `path` and renames it over, so that a failure leaves
  // neither a truncated file nor a lost earlier one. False (with a message) on failure.
  bool SaveToFile(const std::string& path, std::string* error = nullptr) const;
  // Replaces this metafile with the file's; on failure (false, with a message) this
  // metafile is left as it was.
  bool LoadFromFile(const std::string& path, std::string* error = nullptr);
  // A metafile from its bytes; nullopt (with a message) when the header is not valid.
  // Bytes beyond the size the header gives are dropped.
  static std::optional<Metafile> FromBytes(std::vector<uint8_t> data,
                                           std::string* error = nullptr);

  // Hands each record in order to `visit` (which returns false to stop), up to and
  // including the end record. A record whose size is below 8, not a multiple of 4 or
  // beyond the metafile ends the walk as Malformed, as does a metafile without an end
  // record.
  EnumerateResult Enumerate(const std::function<bool(const EmfRecord&)>& visit) const;

  // Replays the records onto `target` with their device pixels moved to where the
  // target's logical point (x, y) lands. The target's state is saved before and
  // restored after. Objects the metafile creates become the target's own objects.
  EnumerateResult DrawOnto(Canvas& target, int32_t x, int32_t y) const;

 private:
  friend class MetafileCanvas;
  // Takes over recorded bytes (header already written).
  void SetRecorded(std::vector<uint8_t> bytes);

  int32_t width_ = 0;
  int32_t height_ = 0;
  std::vector<uint8_t> bytes_;
  EmfHeader header_;
};

// Reads and checks the header at the start of `data`; nullopt with a message otherwise.
std::optional<EmfHeader> ReadEmfHeader(std::span<const uint8_t> data, std::string* error);

}  // namespace folium
