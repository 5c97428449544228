#pragma once
// The layout of every metafile record this system writes or reads, in one place: for each
// record kind the offsets of its fields, a typed view that reads them from a record, and
// the writer (EmfRecordWriter) that lays them out. The recording canvas, the metafile
// player, the PDF renderer and the tests' metafile builder all go through these.
//
// A record whose own fields do not fit (a record too short for its kind, a count or an
// offset that reaches past its end) is damaged: RecordDamage says why, and the walk over a
// metafile ends there (Metafile::Enumerate), so that every reader treats damage alike and
// a view is only ever handed a record whose fields are all there.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dib.h"
#include "platform/emf_format.h"
#include "platform/geometry.h"
#include "platform/log_font.h"

namespace folium {

// Why the record's fields do not lie inside it; empty when they do (and for kinds that
// have no layout here, which readers pass over).
std::string RecordDamage(const EmfRecord& record);

// --- the header ------------------------------------------------------------------------

// The header fields a reader needs and a writer gives.
struct EmfHeader {
  Rect bounds;  // inclusive device pixels
  Rect frame;   // inclusive 0.01 mm
  uint32_t headerSize = kEmrHeaderSize;
  uint32_t bytes = 0;
  uint32_t records = 0;
  uint16_t handles = 0;
  uint32_t palEntries = 0;
  Size device;        // reference device in pixels
  Size millimeters;   // reference device in millimetres
  Size micrometers;   // reference device in micrometres (the header's extension)
};

struct EofLayout {
  static constexpr size_t kPalEntries = 8;
  static constexpr size_t kPalEntriesOffset = 12;
  static constexpr size_t kSizeLast = 16;
};

struct HeaderLayout {
  static constexpr size_t kBounds = 8;
  static constexpr size_t kFrame = 24;
  static constexpr size_t kSignature = 40;
  static constexpr size_t kVersion = 44;
  static constexpr size_t kBytes = 48;
  static constexpr size_t kRecords = 52;
  static constexpr size_t kHandles = 56;  // 16 bits
  static constexpr size_t kPalEntries = 68;
  static constexpr size_t kDevice = 72;
  static constexpr size_t kMillimeters = 80;
  static constexpr size_t kMicrometers = 100;
};

class HeaderView {
 public:
  explicit HeaderView(EmfBytes bytes) : b_(bytes) {}
  explicit HeaderView(const EmfRecord& r) : b_(r.view()) {}
  uint32_t type() const { return b_.U32(0); }
  uint32_t size() const { return b_.U32(4); }
  uint32_t signature() const { return b_.U32(HeaderLayout::kSignature); }
  // The fields of a header whose size and signature were found sound.
  EmfHeader Fields() const;

 private:
  EmfBytes b_;
};

// --- records of one value, one point, one box, or nothing ------------------------------

// Set map mode, background mode, polygon fill mode, text alignment, text colour,
// background colour; select and delete object; restore state (a signed level).
class ValueView {
 public:
  static constexpr size_t kValue = 8;
  static constexpr size_t kSize = 12;
  explicit ValueView(const EmfRecord& r) : r_(r) {}
  uint32_t value() const { return r_.U32(kValue); }
  int32_t signedValue() const { return r_.I32(kValue); }

 private:
  EmfRecord r_;
};

// Move to, line to, window and viewport extents and origins.
class PointView {
 public:
  static constexpr size_t kPoint = 8;
  static constexpr size_t kSize = 16;
  explicit PointView(const EmfRecord& r) : r_(r) {}
  Point point() const { return r_.PointL(kPoint); }
  Size size() const { return r_.SizeL(kPoint); }

 private:
  EmfRecord r_;
};

// Rectangle, ellipse, intersect and exclude clip rectangle (logical units), and the path
// strokes and fills (their device bounds).
class BoxView {
 public:
  static constexpr size_t kBox = 8;
  static constexpr size_t kSize = 24;
  explicit BoxView(const EmfRecord& r) : r_(r) {}
  Rect box() const { return r_.RectL(kBox); }

 private:
  EmfRecord r_;
};

class RoundRectView {
 public:
  static constexpr size_t kBox = 8;
  static constexpr size_t kCorner = 24;
  static constexpr size_t kSize = 32;
  explicit RoundRectView(const EmfRecord& r) : r_(r) {}
  Rect box() const { return r_.RectL(kBox); }
  Size corner() const { return r_.SizeL(kCorner); }

 private:
  EmfRecord r_;
};

// Set world transform (no mode) and modify world transform.
class TransformView {
 public:
  static constexpr size_t kXForm = 8;
  static constexpr size_t kMode = 32;
  static constexpr size_t kSetSize = 32;
  static constexpr size_t kModifySize = 36;
  explicit TransformView(const EmfRecord& r) : r_(r) {}
  XForm xform() const { return r_.XFormValue(kXForm); }
  uint32_t mode() const { return r_.U32(kMode); }

 private:
  EmfRecord r_;
};

// --- objects -----------------------------------------------------------------------------

class CreatePenView {
 public:
  static constexpr size_t kHandle = 8;
  static constexpr size_t kStyle = 12;
  static constexpr size_t kWidth = 16;  // the x of a point; its y is unused
  static constexpr size_t kColor = 24;
  static constexpr size_t kSize = 28;
  explicit CreatePenView(const EmfRecord& r) : r_(r) {}
  uint32_t handle() const { return r_.U32(kHandle); }
  uint32_t style() const { return r_.U32(kStyle); }
  int32_t width() const { return r_.I32(kWidth); }
  ColorRef color() const { return r_.U32(kColor); }

 private:
  EmfRecord r_;
};

class ExtCreatePenView {
 public:
  static constexpr size_t kHandle = 8;
  static constexpr size_t kBitmapInfo = 12;  // offset, size, bits offset, bits size
  static constexpr size_t kStyle = 28;
  static constexpr size_t kWidth = 32;
  static constexpr size_t kBrushStyle = 36;
  static constexpr size_t kColor = 40;
  static constexpr size_t kHatch = 44;
  static constexpr size_t kStyleEntries = 48;
  static constexpr size_t kSize = kEmrExtCreatePenFixedSize;
  explicit ExtCreatePenView(const EmfRecord& r) : r_(r) {}
  uint32_t handle() const { return r_.U32(kHandle); }
  uint32_t style() const { return r_.U32(kStyle); }
  uint32_t width() const { return r_.U32(kWidth); }
  uint32_t brushStyle() const { return r_.U32(kBrushStyle); }
  ColorRef color() const { return r_.U32(kColor); }

 private:
  EmfRecord r_;
};

class CreateBrushView {
 public:
  static constexpr size_t kHandle = 8;
  static constexpr size_t kStyle = 12;
  static constexpr size_t kColor = 16;
  static constexpr size_t kHatch = 20;
  static constexpr size_t kSize = 24;
  explicit CreateBrushView(const EmfRecord& r) : r_(r) {}
  uint32_t handle() const { return r_.U32(kHandle); }
  uint32_t style() const { return r_.U32(kStyle); }
  ColorRef color() const { return r_.U32(kColor); }

 private:
  EmfRecord r_;
};

// A bitmap inside a record: its info header with colours, and its bits.
struct PackedBitmap {
  std::span<const uint8_t> info;
  std::span<const uint8_t> bits;
  uint32_t usage = 0;  // kDibRgbColors or kDibPalColors
  bool present() const { return !info.empty(); }
};

// Pattern brushes (device-independent and monochrome).
class PatternBrushView {
 public:
  static constexpr size_t kHandle = 8;
  static constexpr size_t kUsage = 12;
  static constexpr size_t kBitmap = 16;  // offset, size, bits offset, bits size
  static constexpr size_t kSize = 32;
  explicit PatternBrushView(const EmfRecord& r) : r_(r) {}
  uint32_t handle() const { return r_.U32(kHandle); }
  PackedBitmap bitmap() const;

 private:
  EmfRecord r_;
};

// Extended font creation (wide): the logical font record; the extended names and the
// design vector after it are not read.
class CreateFontView {
 public:
  static constexpr size_t kHandle = 8;
  static constexpr size_t kLogFont = 12;
  static constexpr size_t kMinSize = kLogFont + LogFont::kRecordSize;
  explicit CreateFontView(const EmfRecord& r) : r_(r) {}
  uint32_t handle() const { return r_.U32(kHandle); }
  LogFont logFont() const { return LogFont::ReadFrom(r_.Sub(kLogFont, LogFont::kRecordSize).data()); }

 private:
  EmfRecord r_;
};

// --- lines and shapes of several points -------------------------------------------------

bool IsPoly16(uint32_t type);  // a polygon, polyline or curve record with 16-bit points

// Polygon, polyline, poly-Bezier and their "to" forms, in 32-bit and 16-bit points.
class PolyView {
 public:
  static constexpr size_t kBounds = 8;
  static constexpr size_t kCount = 24;
  static constexpr size_t kPoints = 28;
  explicit PolyView(const EmfRecord& r) : r_(r), small_(IsPoly16(r.type())) {}
  uint32_t count() const { return r_.U32(kCount); }
  Point point(uint32_t i) const {
    return small_ ? r_.PointS(kPoints + 4 * size_t{i}) : r_.PointL(kPoints + 8 * size_t{i});
  }
  void ReadPoints(std::vector<Point>& out) const;

 private:
  EmfRecord r_;
  bool small_;
};

// Poly-polygon and poly-polyline, in 32-bit and 16-bit points.
class PolyPolyView {
 public:
  static constexpr size_t kBounds = 8;
  static constexpr size_t kPolyCount = 24;
  static constexpr size_t kPointCount = 28;
  static constexpr size_t kCounts = 32;
  explicit PolyPolyView(const EmfRecord& r) : r_(r), small_(IsPoly16(r.type())) {}
  uint32_t polyCount() const { return r_.U32(kPolyCount); }
  uint32_t pointCount() const { return r_.U32(kPointCount); }
  // The points of every polygon and how many each one has.
  void Read(std::vector<uint32_t>& counts, std::vector<Point>& points) const;

 private:
  EmfRecord r_;
  bool small_;
};

// --- text ----------------------------------------------------------------------------------

// Extended text out, wide (UTF-16 characters or glyph indices) or in the ANSI code page.
// Without kEtoNoRect the clip/opaque rectangle sits before the advances offset; with it,
// the rectangle is left out and the advances offset moves up.
class TextOutView {
 public:
  static constexpr size_t kBounds = 8;
  static constexpr size_t kGraphicsMode = 24;
  static constexpr size_t kScaleX = 28;
  static constexpr size_t kScaleY = 32;
  static constexpr size_t kReference = 36;
  static constexpr size_t kCount = 44;
  static constexpr size_t kStringOffset = 48;
  static constexpr size_t kOptions = 52;
  static constexpr size_t kRect = 56;
  static constexpr size_t kAdvancesOffset = 72;
  static constexpr size_t kAdvancesOffsetWithoutRect = 56;
  static constexpr size_t kFixedSize = kEmrExtTextOutWFixedSize;
  explicit TextOutView(const EmfRecord& r) : r_(r) {}

  bool wide() const { return r_.type() == kEmrExtTextOutW; }
  Rect bounds() const { return r_.RectL(kBounds); }
  Point reference() const { return r_.PointL(kReference); }
  uint32_t count() const { return r_.U32(kCount); }
  // The options as the record gives them (kEtoNoRect included).
  uint32_t options() const { return r_.U32(kOptions); }
  // The clip/opaque rectangle; {0, 0, -1, -1} when the record leaves it out.
  Rect rect() const;
  // The characters' bytes: 2 per character when wide, else 1.
  std::span<const uint8_t> characterBytes() const;
  char16_t wideCharacter(uint32_t i) const { return static_cast<char16_t>(r_.U16(stringOffset() + 2 * size_t{i})); }
  // Advance entries: one per character, two (x, y) with kEtoPdy; none when the record
  // carries no advances.
  size_t advanceCount() const;
  int32_t advance(size_t i) const { return r_.I32(advancesOffset() + 4 * i); }
  // The sum of the horizontal advances.
  int64_t totalAdvance() const;

  uint32_t stringOffset() const { return r_.U32(kStringOffset); }
  uint32_t advancesOffset() const;

 private:
  EmfRecord r_;
};

// --- clipping ----------------------------------------------------------------------------

// Extended select clip region: a region of rectangles in device units and how it combines
// with the clip. A record without region data (size 0) selects no clip with kRgnCopy.
class ClipRegionView {
 public:
  static constexpr size_t kDataSize = 8;
  static constexpr size_t kMode = 12;
  static constexpr size_t kRegion = 16;
  // Offsets within the region data.
  static constexpr size_t kRegionHeaderSize = 0;
  static constexpr size_t kRegionType = 4;
  static constexpr size_t kRectCount = 8;
  static constexpr size_t kRectBytes = 12;
  static constexpr size_t kRegionBound = 16;
  static constexpr size_t kRegionHeaderBytes = 32;
  explicit ClipRegionView(const EmfRecord& r) : r_(r) {}
  uint32_t mode() const { return r_.U32(kMode); }
  bool hasRegion() const { return r_.U32(kDataSize) != 0; }
  uint32_t rectCount() const { return r_.U32(kRegion + kRectCount); }
  Rect rect(uint32_t i) const { return r_.RectL(RectsOffset() + 16 * size_t{i}); }

 private:
  size_t RectsOffset() const;
  EmfRecord r_;
};

// --- bitmaps -----------------------------------------------------------------------------

// What the bit block transfer, the stretch block transfer, the stretch of
// device-independent bits, the masked transfer onto a parallelogram and the alpha blend
// say, whatever their layout.
struct BitmapTransfer {
  Point dest;
  Size destSize;
  Point source;
  Size sourceSize;  // a bit block transfer copies as much as it covers
  uint32_t rop = kSrcCopy;
  // The alpha blend only: its blend function (BlendFunction), in place of a raster
  // operation.
  std::optional<uint32_t> blend;
  // The bitmap; absent for a transfer of the brush alone.
  PackedBitmap bitmap;
  // A block transfer's source is a device context, counted from its top row; a stretch of
  // device-independent bits counts from the first row as stored.
  bool sourceRowsAsStored = false;
  // The masked transfer only: its destination's top-left, top-right and bottom-left
  // corners (dest and destSize hold their axis parts: the corner and the two sides'
  // horizontal and vertical extents), and a monochrome mask whose white pixels let the
  // source show, its pixel at maskOrigin lying under the source's first one.
  std::array<Point, 3> corners{};
  PackedBitmap mask;
  Point maskOrigin;
};

struct BitBltLayout {
  static constexpr size_t kBounds = 8;
  static constexpr size_t kDest = 24;  // x, y, width, height
  static constexpr size_t kRop = 40;
  static constexpr size_t kSource = 44;  // x, y
  static constexpr size_t kSourceXForm = 52;
  static constexpr size_t kSourceBackground = 76;
  static constexpr size_t kUsage = 80;
  static constexpr size_t kBitmap = 84;  // offset, size, bits offset, bits size
  static constexpr size_t kFixedSize = kEmrBitBltFixedSize;
  // The stretch form adds the source size.
  static constexpr size_t kSourceSize = 100;
  static constexpr size_t kStretchFixedSize = kEmrStretchBltFixedSize;
  // The alpha blend is laid out as the stretch form, its blend function where the
  // raster operation is.
  static constexpr size_t kBlend = kRop;
  static constexpr size_t kAlphaBlendFixedSize = kEmrAlphaBlendFixedSize;
};

struct StretchDiBitsLayout {
  static constexpr size_t kBounds = 8;
  static constexpr size_t kDestPoint = 24;
  static constexpr size_t kSource = 32;  // x, y, width, height
  static constexpr size_t kBitmap = 48;  // offset, size, bits offset, bits size
  static constexpr size_t kUsage = 64;
  static constexpr size_t kRop = 68;
  static constexpr size_t kDestSize = 72;
  static constexpr size_t kFixedSize = kEmrStretchDiBitsFixedSize;
};

struct PlgBltLayout {
  static constexpr size_t kBounds = 8;
  static constexpr size_t kCorners = 24;  // three points
  static constexpr size_t kSource = 48;   // x, y, width, height
  static constexpr size_t kSourceXForm = 64;
  static constexpr size_t kSourceBackground = 88;
  static constexpr size_t kUsage = 92;
  static constexpr size_t kBitmap = 96;  // offset, size, bits offset, bits size
  static constexpr size_t kMaskOrigin = 112;
  static constexpr size_t kMaskUsage = 120;
  static constexpr size_t kMask = 124;  // offset, size, bits offset, bits size
  static constexpr size_t kFixedSize = kEmrPlgBltFixedSize;
};

// For the five bitmap record kinds.
BitmapTransfer ReadBitmapTransfer(const EmfRecord& r);

// --- comments ----------------------------------------------------------------------------

class CommentView {
 public:
  static constexpr size_t kDataSize = 8;
  static constexpr size_t kData = 12;
  explicit CommentView(const EmfRecord& r) : r_(r) {}
  std::span<const uint8_t> data() const { return r_.Sub(kData, r_.U32(kDataSize)); }

 private:
  EmfRecord r_;
};

// --- writing -----------------------------------------------------------------------------

// The fields of an extended text out record as a writer gives them.
struct TextOutFields {
  Rect bounds{0, 0, -1, -1};
  uint32_t graphicsMode = kGmCompatible;
  float scaleX = 0;
  float scaleY = 0;
  Point reference;
  uint32_t options = 0;
  Rect rect{0, 0, -1, -1};
  std::u16string_view text;
  // The advance array (nothing when the record carries none; its offset is written for an
  // empty one).
  std::optional<std::span<const int32_t>> advances;
};

// The fields of a bitmap record as a writer gives them. For the bit block transfer the
// source size is not written.
struct BitmapTransferFields {
  Rect bounds;
  Point dest;
  Size destSize;
  Point source;
  Size sourceSize;
  uint32_t rop = kSrcCopy;
  uint32_t blend = 0;  // the alpha blend writes this instead of rop
  ColorRef sourceBackground = 0;
  uint32_t usage = kDibRgbColors;
  std::span<const uint8_t> info;  // empty: no bitmap
  std::span<const uint8_t> bits;
  // The masked transfer writes these instead of dest and destSize, and its mask.
  std::array<Point, 3> corners{};
  Point maskOrigin;
  std::span<const uint8_t> maskInfo;  // empty: no mask
  std::span<const uint8_t> maskBits;
};

// Appends records to a metafile's bytes and counts them.
class EmfRecordWriter {
 public:
  explicit EmfRecordWriter(std::vector<uint8_t>& out) : out_(out) {}

  uint32_t recordsWritten() const { return records_; }
  std::vector<uint8_t>& bytes() { return out_; }

  void Header(const EmfHeader& header);
  void Eof();
  // Fills in the total size and record count of the header at the start of `metafile`.
  static void PatchHeaderTotals(std::vector<uint8_t>& metafile, uint32_t bytes, uint32_t records);

  void Value(uint32_t type, uint32_t value);
  void PointRecord(uint32_t type, Point p);
  void Bare(uint32_t type);
  void Box(uint32_t type, const Rect& box);
  void RoundRect(const Rect& box, Size corner);
  void SetWorldTransform(const XForm& xform);
  void ModifyWorldTransform(const XForm& xform, uint32_t mode);

  void CreatePen(uint32_t handle, uint32_t style, int32_t width, ColorRef color);
  // A pen of a solid brush without style entries.
  void ExtCreatePen(uint32_t handle, uint32_t style, uint32_t width, ColorRef color);
  void CreateBrush(uint32_t handle, uint32_t style, ColorRef color);
  void CreateDibPatternBrush(uint32_t handle, uint32_t usage, std::span<const uint8_t> info,
                             std::span<const uint8_t> bits);
  // With empty extended names and an empty design vector.
  void CreateFont(uint32_t handle, const LogFont& logFont);

  // The point form (16 or 32 bits) follows from the type.
  void Poly(uint32_t type, const Rect& bounds, std::span<const Point> points);
  void PolyPoly(uint32_t type, const Rect& bounds, std::span<const uint32_t> counts,
                std::span<const Point> points);
  void TextOut(const TextOutFields& text);
  // A region of rectangles combined by `mode`; with no bound, no region (no clip).
  void ClipRegion(uint32_t mode, const Rect* bound, std::span<const Rect> rects);
  void BitBlt(const BitmapTransferFields& t);
  void StretchBlt(const BitmapTransferFields& t);
  void StretchDiBits(const BitmapTransferFields& t);
  void PlgBlt(const BitmapTransferFields& t);
  void AlphaBlend(const BitmapTransferFields& t);
  void Comment(std::span<const uint8_t> data);

  // Puts whole records, written elsewhere, at byte offset `at` among those written.
  void Splice(size_t at, std::span<const uint8_t> records, uint32_t count);

 private:
  class Frame;
  Frame Start(uint32_t type, size_t fixedSize);
  void BlockTransfer(uint32_t type, const BitmapTransferFields& t);

  std::vector<uint8_t>& out_;
  uint32_t records_ = 0;
};

}  // namespace folium
