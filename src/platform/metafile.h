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
#include "platform/emf_records.h"
#include "platform/geometry.h"

namespace folium {

class Canvas;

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
  const std::vector<uint8_t>& bytes() const {
    Unpack();
    return bytes_;
  }
  bool empty() const { return bytes_.empty() && packed_.empty(); }

  // Keeps the records deflated until they are next asked for (a long document's pages
  // wait, recorded, for their turn to be replayed). Safe on another thread while nothing
  // else touches this metafile; on failure the records simply stay as they are.
  void Pack() noexcept;
  bool packed() const { return !packed_.empty(); }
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
  // including the end record. A damaged record ends the walk as Malformed, before it is
  // visited: one whose size is below 8, not a multiple of 4 or beyond the metafile, or
  // whose own fields do not fit in it (RecordDamage); so does a metafile without an end
  // record. Every reader thus sees only records whose fields are all there.
  EnumerateResult Enumerate(const std::function<bool(const EmfRecord&)>& visit) const;

  // Replays the records onto `target` with their device pixels moved to where the
  // target's logical point (x, y) lands. The target's state is saved before and
  // restored after. Objects the metafile creates become the target's own objects.
  EnumerateResult DrawOnto(Canvas& target, int32_t x, int32_t y) const;

 private:
  friend class MetafileCanvas;
  // Takes over recorded bytes (header already written).
  void SetRecorded(std::vector<uint8_t> bytes);

  // Brings packed records back (a cache: the metafile's value does not change).
  void Unpack() const;

  int32_t width_ = 0;
  int32_t height_ = 0;
  mutable std::vector<uint8_t> bytes_;
  mutable std::vector<uint8_t> packed_;  // bytes_ deflated, while bytes_ is empty
  size_t packedFrom_ = 0;                // the size of bytes_ before packing
  EmfHeader header_;
};

// Reads and checks the header at the start of `data`; nullopt with a message otherwise.
std::optional<EmfHeader> ReadEmfHeader(std::span<const uint8_t> data, std::string* error);

}  // namespace folium
