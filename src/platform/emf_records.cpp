/*
 * Checks, reads and writes the records of an enhanced metafile. RecordDamage tests a record's
 * size, counts and offsets and returns a message, or an empty string when it finds nothing wrong.
 * The readers below it then take their fields at the same layout offsets without repeating those
 * checks, so damage has to be ruled out first. For writing, each record is opened as a Frame with
 * a zeroed fixed part, filled in, extended with its variable data and closed by End, which pads it
 * and stores its size. Both sides share the layout constants, so a changed offset moves reader and
 * writer together.
 */
#include "platform/emf_records.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace folium {

namespace {

// Returned for text records that store no rectangle. Right lies below left and bottom below top,
// which sets it apart from a zero-sized box at the origin.
constexpr Rect kNoRect{0, 0, -1, -1};

// How far `to` lies from `from`, within 32 bits.
int32_t Extent(int32_t from, int32_t to) {
  // The subtraction runs in 64 bits because two coordinates can lie further apart than 32 bits can
  // hold: from -2000000000 to 2000000000 is 4000000000, which is clamped to 2147483647.
  return static_cast<int32_t>(std::clamp<int64_t>(int64_t{to} - from, INT32_MIN, INT32_MAX));
}


std::string TooShort(const EmfRecord& r, size_t needed, std::string_view what) {
  return "a record of " + std::to_string(r.size()) + " bytes is too short for its " + std::string(what) +
         " (" + std::to_string(needed) + " bytes)";
}

// A bitmap at `at` (offset, size, bits offset, bits size): there when both offsets are
// set, in which case both parts must lie inside the record.
PackedBitmap BitmapAt(const EmfRecord& r, size_t at, uint32_t usage) {
  const uint32_t offInfo = r.U32(at), infoSize = r.U32(at + 4), offBits = r.U32(at + 8), bitsSize = r.U32(at + 12);
  if (offInfo == 0 || offBits == 0) return {};
  return {r.Sub(offInfo, infoSize), r.Sub(offBits, bitsSize), usage};
}

// A bitmap with either offset at zero counts as absent and passes. Otherwise both parts must come
// back non-empty, so a part with a size of zero is refused just like one that lies outside the
// record.
bool BitmapFits(const EmfRecord& r, size_t at) {
  if (r.U32(at) == 0 || r.U32(at + 8) == 0) return true;
  const PackedBitmap b = BitmapAt(r, at, 0);
  return !b.info.empty() && !b.bits.empty();
}

// The size test has to come first, because the offsets at bitmapAt are part of the fixed data and
// mean nothing in a record that ends before them.
std::string BitmapDamage(const EmfRecord& r, size_t fixedSize, size_t bitmapAt, std::string_view what) {
  if (r.size() < fixedSize) return TooShort(r, fixedSize, what);
  if (!BitmapFits(r, bitmapAt)) return "bitmap offsets point outside the record";
  return {};
}

std::string PolyDamage(const EmfRecord& r) {
  if (r.size() < PolyView::kPoints) return TooShort(r, PolyView::kPoints, "point count");
  const uint32_t count = r.U32(PolyView::kCount);
  const size_t each = IsPoly16(r.type()) ? 4 : 8;
  // Dividing the room left, rather than multiplying the count, keeps a huge count from
  // overflowing. With 40 bytes left and 8 bytes a point, 5 points pass and 6 do not. Bytes left
  // over after the points are accepted, since records are padded.
  if (count > (r.size() - PolyView::kPoints) / each) {
    return std::to_string(count) + " points do not fit in the record";
  }
  return {};
}

std::string PolyPolyDamage(const EmfRecord& r) {
  if (r.size() < PolyPolyView::kCounts) return TooShort(r, PolyPolyView::kCounts, "counts");
  const uint32_t polys = r.U32(PolyPolyView::kPolyCount);
  const uint32_t total = r.U32(PolyPolyView::kPointCount);
  if (polys > (r.size() - PolyPolyView::kCounts) / 4) {
    return std::to_string(polys) + " polygon counts do not fit in the record";
  }
  // The counts are known to fit by now, so pointsAt cannot pass the end of the record and the
  // unsigned subtraction below cannot wrap.
  const size_t pointsAt = PolyPolyView::kCounts + 4 * size_t{polys};
  const size_t each = IsPoly16(r.type()) ? 4 : 8;
  if (total > (r.size() - pointsAt) / each) return std::to_string(total) + " points do not fit in the record";
  // Summed in 64 bits so that a wrapped sum cannot match: counts of 0xFFFFFFFF and 2 would add up
  // to 1 in 32 bits. Once the sum equals the total, walking the points count by count ends exactly
  // at the last point.
  uint64_t sum = 0;
  for (uint32_t i = 0; i < polys; ++i) sum += r.U32(PolyPolyView::kCounts + 4 * size_t{i});
  if (sum != total) return "the polygons' counts add up to " + std::to_string(sum) + ", not " + std::to_string(total);
  return {};
}

std::string TextDamage(const EmfRecord& r) {
  const TextOutView text(r);
  // A record without a rectangle keeps its advances offset at a different place, and its fixed
  // part ends right after that 4-byte field. The options therefore decide which minimum size
  // applies.
  const bool noRect = (r.U32(TextOutView::kOptions) & kEtoNoRect) != 0;
  const size_t fixed = noRect ? TextOutView::kAdvancesOffsetWithoutRect + 4 : TextOutView::kFixedSize;
  if (r.size() < fixed) return TooShort(r, fixed, "text");
  const size_t n = text.count();
  // With no characters the string offset does not matter, so the record passes whatever it holds.
  if (n > 0 && text.characterBytes().empty()) return "text outside the record";
  if (text.advancesOffset() != 0 && n > 0) {
    // With kEtoPdy each character has a pair of entries: 5 characters need 10 entries or 40 bytes,
    // instead of 5 entries or 20 bytes. An advances offset of zero means that there are none to
    // check.
    const size_t entries = (text.options() & kEtoPdy) ? 2 * n : n;
    if (!r.Has(text.advancesOffset(), 4 * entries)) return "advances outside the record";
  }
  return {};
}

std::string ClipRegionDamage(const EmfRecord& r) {
  if (r.size() < ClipRegionView::kRegion) return TooShort(r, ClipRegionView::kRegion, "region size and mode");
  const uint32_t dataSize = r.U32(ClipRegionView::kDataSize);
  // A record without region data is valid and has nothing more to check. ClipRegion writes this
  // form when it gets no bound.
  if (dataSize == 0) return {};
  const size_t at = ClipRegionView::kRegion;
  if (dataSize < ClipRegionView::kRegionHeaderBytes || !r.Has(at, dataSize)) {
    return "region data of " + std::to_string(dataSize) + " bytes does not fit in the record";
  }
  // A stored header size below the minimum is raised to it, exactly as RectsOffset does. The two
  // must stay in step, or the check would cover other bytes than the ones the rectangles are read
  // from.
  const uint32_t headerSize = std::max<uint32_t>(r.U32(at + ClipRegionView::kRegionHeaderSize),
                                                 ClipRegionView::kRegionHeaderBytes);
  const uint32_t count = r.U32(at + ClipRegionView::kRectCount);
  // The header is compared first because dataSize - headerSize is unsigned: a header larger than
  // the data would wrap to a huge number and let nearly any count pass. With 40 bytes after the
  // header, 2 rectangles of 16 bytes fit and 3 do not.
  if (headerSize > dataSize || count > (dataSize - headerSize) / 16) {
    return std::to_string(count) + " region rectangles do not fit in the record";
  }
  return {};
}

std::string CommentDamage(const EmfRecord& r) {
  if (r.size() < CommentView::kData) return TooShort(r, CommentView::kData, "data size");
  if (!r.Has(CommentView::kData, r.U32(CommentView::kDataSize))) return "comment data runs past the record";
  return {};
}

std::string FixedDamage(const EmfRecord& r, size_t size, std::string_view what) {
  return r.size() < size ? TooShort(r, size, what) : std::string();
}

}  // namespace

// Picks the check by record type. A type that is not listed yields an empty string as well, so an
// empty result does not prove that the contents were looked at; a type that gains a reader needs a
// case here too.
std::string RecordDamage(const EmfRecord& r) {
  switch (r.type()) {
    case kEmrHeader:
      return FixedDamage(r, kEmrHeaderMinSize, "header");
    // These are checked only as far as their one 32-bit value. Whatever a palette or color space
    // record carries after it is not examined.
    case kEmrSetMapMode:
    case kEmrSetBkMode:
    case kEmrSetPolyFillMode:
    case kEmrSetTextAlign:
    case kEmrSetTextColor:
    case kEmrSetBkColor:
    case kEmrSelectObject:
    case kEmrDeleteObject:
    case kEmrRestoreDc:
    case kEmrCreatePalette:
    case kEmrCreateColorSpace:
    case kEmrCreateColorSpaceW:
      return FixedDamage(r, ValueView::kSize, "value");
    case kEmrMoveToEx:
    case kEmrLineTo:
    case kEmrSetWindowExtEx:
    case kEmrSetWindowOrgEx:
    case kEmrSetViewportExtEx:
    case kEmrSetViewportOrgEx:
      return FixedDamage(r, PointView::kSize, "point");
    case kEmrRectangle:
    case kEmrEllipse:
    case kEmrIntersectClipRect:
    case kEmrExcludeClipRect:
      return FixedDamage(r, BoxView::kSize, "box");
    case kEmrRoundRect:
      return FixedDamage(r, RoundRectView::kSize, "box and corners");
    case kEmrSetWorldTransform:
      return FixedDamage(r, TransformView::kSetSize, "transform");
    case kEmrModifyWorldTransform:
      return FixedDamage(r, TransformView::kModifySize, "transform and mode");
    case kEmrCreatePen:
      return FixedDamage(r, CreatePenView::kSize, "pen");
    case kEmrExtCreatePen:
      return FixedDamage(r, ExtCreatePenView::kSize, "pen");
    case kEmrCreateBrushIndirect:
      return FixedDamage(r, CreateBrushView::kSize, "brush");
    case kEmrCreateDibPatternBrushPt:
    case kEmrCreateMonoBrush:
      return BitmapDamage(r, PatternBrushView::kSize, PatternBrushView::kBitmap, "pattern brush");
    case kEmrExtCreateFontIndirectW:
      return FixedDamage(r, CreateFontView::kMinSize, "logical font");
    case kEmrPolyBezier:
    case kEmrPolygon:
    case kEmrPolyline:
    case kEmrPolyBezierTo:
    case kEmrPolylineTo:
    case kEmrPolyBezier16:
    case kEmrPolygon16:
    case kEmrPolyline16:
    case kEmrPolyBezierTo16:
    case kEmrPolylineTo16:
      return PolyDamage(r);
    case kEmrPolyPolyline:
    case kEmrPolyPolygon:
    case kEmrPolyPolyline16:
    case kEmrPolyPolygon16:
      return PolyPolyDamage(r);
    case kEmrExtTextOutW:
    case kEmrExtTextOutA:
      return TextDamage(r);
    case kEmrExtSelectClipRgn:
      return ClipRegionDamage(r);
    case kEmrBitBlt:
      return BitmapDamage(r, BitBltLayout::kFixedSize, BitBltLayout::kBitmap, "block transfer");
    case kEmrStretchBlt:
      return BitmapDamage(r, BitBltLayout::kStretchFixedSize, BitBltLayout::kBitmap, "block transfer");
    case kEmrAlphaBlend:
      return BitmapDamage(r, BitBltLayout::kAlphaBlendFixedSize, BitBltLayout::kBitmap, "alpha blend");
    case kEmrStretchDiBits:
      return BitmapDamage(r, StretchDiBitsLayout::kFixedSize, StretchDiBitsLayout::kBitmap, "bitmap transfer");
    // The mask is looked at only if the bitmap passed. By then the fixed part is known to be
    // there, and an earlier message is not overwritten.
    case kEmrPlgBlt: {
      std::string damage = BitmapDamage(r, PlgBltLayout::kFixedSize, PlgBltLayout::kBitmap, "masked transfer");
      if (damage.empty() && !BitmapFits(r, PlgBltLayout::kMask)) damage = "mask offsets point outside the record";
      return damage;
    }
    case kEmrGdiComment:
      return CommentDamage(r);
    default:
      return {};
  }
}

// --- reading -------------------------------------------------------------------------------

EmfHeader HeaderView::Fields() const {
  EmfHeader h;
  h.headerSize = size();
  h.bounds = b_.RectL(HeaderLayout::kBounds);
  h.frame = b_.RectL(HeaderLayout::kFrame);
  h.bytes = b_.U32(HeaderLayout::kBytes);
  h.records = b_.U32(HeaderLayout::kRecords);
  h.handles = b_.U16(HeaderLayout::kHandles);
  h.palEntries = b_.U32(HeaderLayout::kPalEntries);
  h.device = b_.SizeL(HeaderLayout::kDevice);
  h.millimeters = b_.SizeL(HeaderLayout::kMillimeters);
  // Shorter headers end before this field, so it is read only when all 8 of its bytes are present;
  // otherwise micrometers keeps its default.
  if (h.headerSize >= HeaderLayout::kMicrometers + 8) h.micrometers = b_.SizeL(HeaderLayout::kMicrometers);
  return h;
}

PackedBitmap PatternBrushView::bitmap() const { return BitmapAt(r_, kBitmap, r_.U32(kUsage)); }

// Works only because the 16-bit poly types are numbered without a gap between these two. The
// damage checks and the writers both use it to choose 4 or 8 bytes a point, so a wrong answer here
// would shift every point after the first.
bool IsPoly16(uint32_t type) { return type >= kEmrPolyBezier16 && type <= kEmrPolyPolygon16; }

// Sizes out from count() without a test of its own, so the record must have passed PolyDamage.
// Earlier contents of out are replaced.
void PolyView::ReadPoints(std::vector<Point>& out) const {
  const uint32_t n = count();
  out.resize(n);
  for (uint32_t i = 0; i < n; ++i) out[i] = point(i);
}

// All polygons share one run of points, and counts tells where to cut it: counts of 3 and 4 mean
// points 0 to 2 and then 3 to 6. The record must have passed PolyPolyDamage, as both vectors are
// sized from its fields.
void PolyPolyView::Read(std::vector<uint32_t>& counts, std::vector<Point>& points) const {
  const uint32_t polys = polyCount();
  const uint32_t total = pointCount();
  counts.resize(polys);
  for (uint32_t i = 0; i < polys; ++i) counts[i] = r_.U32(kCounts + 4 * size_t{i});
  const size_t at = kCounts + 4 * size_t{polys};
  points.resize(total);
  for (uint32_t i = 0; i < total; ++i) {
    points[i] = small_ ? r_.PointS(at + 4 * size_t{i}) : r_.PointL(at + 8 * size_t{i});
  }
}

Rect TextOutView::rect() const { return (options() & kEtoNoRect) ? kNoRect : r_.RectL(kRect); }

uint32_t TextOutView::advancesOffset() const {
  return r_.U32((options() & kEtoNoRect) ? kAdvancesOffsetWithoutRect : kAdvancesOffset);
}

// Wide text takes two bytes a character. The result is empty both for zero characters and for a
// range outside the record; TextDamage tells the two apart by the count.
std::span<const uint8_t> TextOutView::characterBytes() const {
  return r_.Sub(stringOffset(), size_t{count()} * (wide() ? 2 : 1));
}

size_t TextOutView::advanceCount() const {
  if (advancesOffset() == 0) return 0;
  return (options() & kEtoPdy) ? 2 * size_t{count()} : count();
}

// With kEtoPdy the entries alternate between horizontal and vertical, and a step of 2 adds up the
// horizontal ones only: 10, 0, 12, 0 gives 22. The total has 64 bits because many 32-bit advances
// can add up to more than 32 bits hold.
int64_t TextOutView::totalAdvance() const {
  const size_t n = advanceCount();
  const size_t step = (options() & kEtoPdy) ? 2 : 1;
  int64_t total = 0;
  for (size_t i = 0; i < n; i += step) total += advance(i);
  return total;
}

size_t ClipRegionView::RectsOffset() const {
  return kRegion + std::max<uint32_t>(r_.U32(kRegion + kRegionHeaderSize), kRegionHeaderBytes);
}

// Brings three layouts into one structure. Any type other than the two tested first is read with
// the BitBlt layout, so callers must pass bitmap transfer records only.
BitmapTransfer ReadBitmapTransfer(const EmfRecord& r) {
  BitmapTransfer t;
  if (r.type() == kEmrPlgBlt) {
    using L = PlgBltLayout;
    for (size_t i = 0; i < 3; ++i) t.corners[i] = r.PointL(L::kCorners + 8 * i);
    t.dest = t.corners[0];
    // The corners are upper left, upper right and lower left. Width is taken from the first two
    // and height from the first and third: (10,10), (110,10), (10,60) gives 100 by 50. For a
    // rotated or sheared target this is not the bounding box, and corners holds the real shape.
    t.destSize = {Extent(t.corners[0].x, t.corners[1].x), Extent(t.corners[0].y, t.corners[2].y)};
    t.source = r.PointL(L::kSource);
    t.sourceSize = r.SizeL(L::kSource + 8);
    t.bitmap = BitmapAt(r, L::kBitmap, r.U32(L::kUsage));
    t.mask = BitmapAt(r, L::kMask, r.U32(L::kMaskUsage));
    t.maskOrigin = r.PointL(L::kMaskOrigin);
    return t;
  }
  if (r.type() == kEmrStretchDiBits) {
    using L = StretchDiBitsLayout;
    t.dest = r.PointL(L::kDestPoint);
    t.destSize = r.SizeL(L::kDestSize);
    t.source = r.PointL(L::kSource);
    t.sourceSize = r.SizeL(L::kSource + 8);
    t.rop = r.U32(L::kRop);
    t.bitmap = BitmapAt(r, L::kBitmap, r.U32(L::kUsage));
    t.sourceRowsAsStored = true;
    return t;
  }
  using L = BitBltLayout;
  t.dest = r.PointL(L::kDest);
  t.destSize = r.SizeL(L::kDest + 8);
  t.rop = r.U32(L::kRop);
  t.source = r.PointL(L::kSource);
  // A plain BitBlt copies without scaling and stores no source size, so the destination size
  // stands for both.
  const bool stretch = r.type() == kEmrStretchBlt || r.type() == kEmrAlphaBlend;
  t.sourceSize = stretch ? r.SizeL(L::kSourceSize) : t.destSize;
  t.bitmap = BitmapAt(r, L::kBitmap, r.U32(L::kUsage));
  // An alpha blend keeps its blend settings where the other transfers keep the raster operation.
  // The rop read above is therefore not one and is replaced by a plain copy.
  if (r.type() == kEmrAlphaBlend) {
    t.rop = kSrcCopy;
    t.blend = r.U32(L::kBlend);
  }
  return t;
}

// --- writing -------------------------------------------------------------------------------

// One record being written: its fixed part is laid down zeroed and filled in at the
// offsets of its layout; a variable part is appended after it.
class EmfRecordWriter::Frame {
 public:
  Frame(std::vector<uint8_t>& out, uint32_t type, size_t fixedSize) : out_(out), start_(out.size()) {
    // Zero is what readers take for an absent part, such as a bitmap, advances or region data, so
    // writers can leave out the fields they do not need. The record size also stays zero until
    // End.
    out_.resize(start_ + fixedSize, 0);
    U32(0, type);
  }

  // Written byte by byte, low byte first, so the result does not depend on the byte order of the
  // machine.
  void U16(size_t at, uint16_t v) {
    out_[start_ + at] = static_cast<uint8_t>(v);
    out_[start_ + at + 1] = static_cast<uint8_t>(v >> 8);
  }
  void U32(size_t at, uint32_t v) { EmfWriter(out_).PatchU32(start_ + at, v); }
  // Overwrites bytes that already exist and never grows the record, so the whole range must lie
  // inside the fixed part or data appended earlier.
  void Bytes(size_t at, std::span<const uint8_t> bytes) {
    std::copy(bytes.begin(), bytes.end(), out_.begin() + static_cast<std::ptrdiff_t>(start_ + at));
  }
  void I32(size_t at, int32_t v) { U32(at, static_cast<uint32_t>(v)); }
  void F32(size_t at, float v) {
    uint32_t bits;
    // Copies the bit pattern, so 1.0f is stored as 0x3F800000; a cast would store the integer 1.
    std::memcpy(&bits, &v, 4);
    U32(at, bits);
  }
  void RectL(size_t at, const Rect& r) {
    const int32_t edges[] = {r.left, r.top, r.right, r.bottom};
    for (size_t i = 0; i < 4; ++i) I32(at + 4 * i, edges[i]);
  }
  void PointL(size_t at, Point p) {
    I32(at, p.x);
    I32(at + 4, p.y);
  }
  void SizeL(size_t at, Size s) { PointL(at, {s.cx, s.cy}); }
  void XFormValue(size_t at, const XForm& x) {
    const float terms[] = {x.m11, x.m12, x.m21, x.m22, x.dx, x.dy};
    for (size_t i = 0; i < 6; ++i) F32(at + 4 * i, terms[i]);
  }
  // The four fields offset, size, bits offset, bits size of a bitmap appended right after
  // the fixed part; zeros without a bitmap.
  void Bitmap(size_t at, std::span<const uint8_t> info, std::span<const uint8_t> bits) {
    // Taken before anything is appended, as this is where info will land. In a record of 100 bytes
    // so far, 40 bytes of info get offset 100 and the bits get offset 140.
    const uint32_t offInfo = static_cast<uint32_t>(Offset());
    if (!info.empty()) {
      U32(at, offInfo);
      U32(at + 4, static_cast<uint32_t>(info.size()));
      U32(at + 8, offInfo + static_cast<uint32_t>(info.size()));
    }
    U32(at + 12, static_cast<uint32_t>(bits.size()));
    if (info.empty()) return;
    Append(info);
    Append(bits);
  }

  size_t Offset() const { return out_.size() - start_; }
  // The bytes must not come from out_ itself, since growing the vector may move its storage while
  // they are being copied.
  void Append(std::span<const uint8_t> bytes) { out_.insert(out_.end(), bytes.begin(), bytes.end()); }
  void AppendU16(uint16_t v) {
    out_.push_back(static_cast<uint8_t>(v));
    out_.push_back(static_cast<uint8_t>(v >> 8));
  }
  void AppendI32(int32_t v) { EmfWriter(out_).I32(v); }
  void AppendRectL(const Rect& r) { EmfWriter(out_).RectL(r); }
  // Pads by the length of the whole buffer, not of this record. The two agree as long as records
  // start at multiples of four, which End preserves for the record that follows.
  void Align4() {
    while (out_.size() % 4 != 0) out_.push_back(0);
  }
  // The small form keeps just the low 16 bits, so it suits coordinates from -32768 to 32767 only;
  // 40000 would come out as -25536. Callers make that choice through the record type.
  void AppendPoint(Point p, bool small) {
    if (small) {
      AppendU16(static_cast<uint16_t>(static_cast<int16_t>(p.x)));
      AppendU16(static_cast<uint16_t>(static_cast<int16_t>(p.y)));
    } else {
      AppendI32(p.x);
      AppendI32(p.y);
    }
  }
  // Pads to four bytes and fills in the record's size.
  void End() {
    Align4();
    // Measured after the padding, so a record of 17 bytes is stored with size 20 and the next one
    // starts right behind it. Nothing may be appended after this call, as the stored size would
    // not include it.
    U32(4, static_cast<uint32_t>(out_.size() - start_));
  }

 private:
  std::vector<uint8_t>& out_;
  // An index rather than a pointer, because appending can move the buffer. End takes everything
  // from here to the end of the buffer as this record, so one frame must be closed before the next
  // is opened.
  size_t start_;
};

EmfRecordWriter::Frame EmfRecordWriter::Start(uint32_t type, size_t fixedSize) {
  ++records_;
  return Frame(out_, type, fixedSize);
}

void EmfRecordWriter::Header(const EmfHeader& h) {
  using L = HeaderLayout;
  // The full form with micrometers is written whatever h.headerSize says. The byte and record
  // totals may be provisional here and be set later by PatchHeaderTotals.
  Frame f = Start(kEmrHeader, kEmrHeaderSize);
  f.RectL(L::kBounds, h.bounds);
  f.RectL(L::kFrame, h.frame);
  f.U32(L::kSignature, kEmfSignature);
  f.U32(L::kVersion, kEmfVersion);
  f.U32(L::kBytes, h.bytes);
  f.U32(L::kRecords, h.records);
  f.U16(L::kHandles, h.handles);
  f.U32(L::kPalEntries, h.palEntries);
  f.SizeL(L::kDevice, h.device);
  f.SizeL(L::kMillimeters, h.millimeters);
  f.SizeL(L::kMicrometers, h.micrometers);
  f.End();
}

// The offsets count from the start of the buffer, so the header must be the first record in it.
void EmfRecordWriter::PatchHeaderTotals(std::vector<uint8_t>& metafile, uint32_t bytes, uint32_t records) {
  EmfWriter(metafile).PatchU32(HeaderLayout::kBytes, bytes);
  EmfWriter(metafile).PatchU32(HeaderLayout::kRecords, records);
}

void EmfRecordWriter::Eof() {
  Frame f = Start(kEmrEof, kEmrEofSize);
  f.U32(EofLayout::kPalEntriesOffset, EofLayout::kSizeLast);  // where entries would start
  // This last field repeats the record's size, so that the end record can be found by reading
  // backwards from the end of the metafile.
  f.U32(EofLayout::kSizeLast, kEmrEofSize);
  f.End();
}

void EmfRecordWriter::Value(uint32_t type, uint32_t value) {
  Frame f = Start(type, ValueView::kSize);
  f.U32(ValueView::kValue, value);
  f.End();
}

void EmfRecordWriter::PointRecord(uint32_t type, Point p) {
  Frame f = Start(type, PointView::kSize);
  f.PointL(PointView::kPoint, p);
  f.End();
}

// Eight bytes hold just the type and the size, which End fills in.
void EmfRecordWriter::Bare(uint32_t type) { Start(type, 8).End(); }

void EmfRecordWriter::Box(uint32_t type, const Rect& box) {
  Frame f = Start(type, BoxView::kSize);
  f.RectL(BoxView::kBox, box);
  f.End();
}

void EmfRecordWriter::RoundRect(const Rect& box, Size corner) {
  Frame f = Start(kEmrRoundRect, RoundRectView::kSize);
  f.RectL(RoundRectView::kBox, box);
  f.SizeL(RoundRectView::kCorner, corner);
  f.End();
}

void EmfRecordWriter::SetWorldTransform(const XForm& xform) {
  Frame f = Start(kEmrSetWorldTransform, TransformView::kSetSize);
  f.XFormValue(TransformView::kXForm, xform);
  f.End();
}

void EmfRecordWriter::ModifyWorldTransform(const XForm& xform, uint32_t mode) {
  Frame f = Start(kEmrModifyWorldTransform, TransformView::kModifySize);
  f.XFormValue(TransformView::kXForm, xform);
  f.U32(TransformView::kMode, mode);
  f.End();
}

void EmfRecordWriter::CreatePen(uint32_t handle, uint32_t style, int32_t width, ColorRef color) {
  using V = CreatePenView;
  Frame f = Start(kEmrCreatePen, V::kSize);
  f.U32(V::kHandle, handle);
  f.U32(V::kStyle, style);
  f.I32(V::kWidth, width);
  f.U32(V::kColor, color);
  f.End();
}

void EmfRecordWriter::ExtCreatePen(uint32_t handle, uint32_t style, uint32_t width, ColorRef color) {
  using V = ExtCreatePenView;
  Frame f = Start(kEmrExtCreatePen, V::kSize);
  f.U32(V::kHandle, handle);
  f.U32(V::kStyle, style);
  f.U32(V::kWidth, width);
  f.U32(V::kBrushStyle, kBsSolid);
  f.U32(V::kColor, color);
  f.End();
}

void EmfRecordWriter::CreateBrush(uint32_t handle, uint32_t style, ColorRef color) {
  using V = CreateBrushView;
  Frame f = Start(kEmrCreateBrushIndirect, V::kSize);
  f.U32(V::kHandle, handle);
  f.U32(V::kStyle, style);
  f.U32(V::kColor, color);
  f.End();
}

void EmfRecordWriter::CreateDibPatternBrush(uint32_t handle, uint32_t usage, std::span<const uint8_t> info,
                                            std::span<const uint8_t> bits) {
  using V = PatternBrushView;
  Frame f = Start(kEmrCreateDibPatternBrushPt, V::kSize);
  f.U32(V::kHandle, handle);
  f.U32(V::kUsage, usage);
  f.Bitmap(V::kBitmap, info, bits);
  f.End();
}

void EmfRecordWriter::CreateFont(uint32_t handle, const LogFont& logFont) {
  // Full name, style and script of the extended form stay empty (128 + 64 + 64 bytes), as
  // for any font made from a plain logical font; then an empty design vector.
  constexpr size_t kDesignVector = CreateFontView::kMinSize + 128 + 64 + 64;
  Frame f = Start(kEmrExtCreateFontIndirectW, kEmrExtCreateFontSize);
  f.U32(CreateFontView::kHandle, handle);
  uint8_t record[LogFont::kRecordSize];
  logFont.WriteTo(record);
  f.Bytes(CreateFontView::kLogFont, record);
  // Only the signature is set; the rest of the design vector stays zero, which means no axes.
  f.U32(kDesignVector, kDesignVectorSignature);
  f.End();
}

void EmfRecordWriter::Poly(uint32_t type, const Rect& bounds, std::span<const Point> points) {
  Frame f = Start(type, PolyView::kPoints);
  f.RectL(PolyView::kBounds, bounds);
  f.U32(PolyView::kCount, static_cast<uint32_t>(points.size()));
  const bool small = IsPoly16(type);
  for (const Point& p : points) f.AppendPoint(p, small);
  f.End();
}

// The counts must add up to points.size(). That is not tested here, but PolyPolyDamage reports a
// record in which they differ.
void EmfRecordWriter::PolyPoly(uint32_t type, const Rect& bounds, std::span<const uint32_t> counts,
                               std::span<const Point> points) {
  Frame f = Start(type, PolyPolyView::kCounts);
  f.RectL(PolyPolyView::kBounds, bounds);
  f.U32(PolyPolyView::kPolyCount, static_cast<uint32_t>(counts.size()));
  f.U32(PolyPolyView::kPointCount, static_cast<uint32_t>(points.size()));
  for (uint32_t c : counts) f.AppendI32(static_cast<int32_t>(c));
  const bool small = IsPoly16(type);
  for (const Point& p : points) f.AppendPoint(p, small);
  f.End();
}

void EmfRecordWriter::TextOut(const TextOutFields& t) {
  using V = TextOutView;
  // The form with a rectangle is always used, so t.options must not contain kEtoNoRect; readers
  // would then look for the advances offset in another place.
  Frame f = Start(kEmrExtTextOutW, V::kFixedSize);
  f.RectL(V::kBounds, t.bounds);
  f.U32(V::kGraphicsMode, t.graphicsMode);
  f.F32(V::kScaleX, t.scaleX);
  f.F32(V::kScaleY, t.scaleY);
  f.PointL(V::kReference, t.reference);
  f.U32(V::kCount, static_cast<uint32_t>(t.text.size()));
  f.U32(V::kStringOffset, V::kFixedSize);
  f.U32(V::kOptions, t.options);
  f.RectL(V::kRect, t.rect);
  for (char16_t c : t.text) f.AppendU16(c);
  // Puts the 32-bit advances on a multiple of four: 3 characters take 6 bytes and get 2 bytes of
  // fill.
  f.Align4();
  if (t.advances) {
    // The offset is taken after the padding and before the first advance, so it points at that
    // advance. With kEtoPdy in the options the caller has to supply two entries a character.
    f.U32(V::kAdvancesOffset, static_cast<uint32_t>(f.Offset()));
    for (int32_t a : *t.advances) f.AppendI32(a);
  }
  f.End();
}

// Nothing is parsed here: at must be a record boundary, and count must be the number of whole
// records passed in, or the running total goes wrong. Everything behind at moves, so positions
// saved past it no longer hold.
void EmfRecordWriter::Splice(size_t at, std::span<const uint8_t> records, uint32_t count) {
  out_.insert(out_.begin() + static_cast<std::ptrdiff_t>(at), records.begin(), records.end());
  records_ += count;
}

// Without a bound only the size and mode are written, the data size stays zero and rects is
// ignored. With one, 3 rectangles give 48 rectangle bytes, and the data size is that plus the
// region header.
void EmfRecordWriter::ClipRegion(uint32_t mode, const Rect* bound, std::span<const Rect> rects) {
  using V = ClipRegionView;
  Frame f = Start(kEmrExtSelectClipRgn, V::kRegion + (bound != nullptr ? V::kRegionHeaderBytes : 0));
  f.U32(V::kMode, mode);
  if (bound != nullptr) {
    const auto rectBytes = static_cast<uint32_t>(16 * rects.size());
    f.U32(V::kDataSize, static_cast<uint32_t>(V::kRegionHeaderBytes) + rectBytes);
    f.U32(V::kRegion + V::kRegionHeaderSize, V::kRegionHeaderBytes);
    f.U32(V::kRegion + V::kRegionType, 1);  // rectangles
    f.U32(V::kRegion + V::kRectCount, static_cast<uint32_t>(rects.size()));
    f.U32(V::kRegion + V::kRectBytes, rectBytes);
    f.RectL(V::kRegion + V::kRegionBound, *bound);
    for (const Rect& r : rects) f.AppendRectL(r);
  }
  f.End();
}

void EmfRecordWriter::BitBlt(const BitmapTransferFields& t) { BlockTransfer(kEmrBitBlt, t); }

void EmfRecordWriter::StretchBlt(const BitmapTransferFields& t) { BlockTransfer(kEmrStretchBlt, t); }

void EmfRecordWriter::AlphaBlend(const BitmapTransferFields& t) { BlockTransfer(kEmrAlphaBlend, t); }

void EmfRecordWriter::BlockTransfer(uint32_t type, const BitmapTransferFields& t) {
  using L = BitBltLayout;
  const bool stretch = type == kEmrStretchBlt || type == kEmrAlphaBlend;
  Frame f = Start(type, stretch ? L::kStretchFixedSize : L::kFixedSize);
  f.RectL(L::kBounds, t.bounds);
  f.PointL(L::kDest, t.dest);
  f.SizeL(L::kDest + 8, t.destSize);
  // Both values share this field, and the record type tells a reader which one it holds.
  f.U32(L::kRop, type == kEmrAlphaBlend ? t.blend : t.rop);
  f.PointL(L::kSource, t.source);
  // The identity has to be written out, because a matrix left at zero would map every point to the
  // origin.
  f.XFormValue(L::kSourceXForm, XForm{});
  f.U32(L::kSourceBackground, t.sourceBackground);
  f.U32(L::kUsage, t.usage);
  // A BitBlt has no room for this field, so t.sourceSize is dropped and reads back as the
  // destination size.
  if (stretch) f.SizeL(L::kSourceSize, t.sourceSize);
  f.Bitmap(L::kBitmap, t.info, t.bits);
  f.End();
}

void EmfRecordWriter::StretchDiBits(const BitmapTransferFields& t) {
  using L = StretchDiBitsLayout;
  Frame f = Start(kEmrStretchDiBits, L::kFixedSize);
  f.RectL(L::kBounds, t.bounds);
  f.PointL(L::kDestPoint, t.dest);
  f.PointL(L::kSource, t.source);
  f.SizeL(L::kSource + 8, t.sourceSize);
  f.U32(L::kUsage, t.usage);
  f.U32(L::kRop, t.rop);
  f.SizeL(L::kDestSize, t.destSize);
  f.Bitmap(L::kBitmap, t.info, t.bits);
  f.End();
}

void EmfRecordWriter::PlgBlt(const BitmapTransferFields& t) {
  using L = PlgBltLayout;
  Frame f = Start(kEmrPlgBlt, L::kFixedSize);
  f.RectL(L::kBounds, t.bounds);
  // The target is given by its corners alone; t.dest, t.destSize and t.rop are not stored in this
  // record.
  for (size_t i = 0; i < 3; ++i) f.PointL(L::kCorners + 8 * i, t.corners[i]);
  f.PointL(L::kSource, t.source);
  f.SizeL(L::kSource + 8, t.sourceSize);
  f.XFormValue(L::kSourceXForm, XForm{});
  f.U32(L::kSourceBackground, t.sourceBackground);
  f.U32(L::kUsage, t.usage);
  f.PointL(L::kMaskOrigin, t.maskOrigin);
  f.U32(L::kMaskUsage, kDibRgbColors);
  f.Bitmap(L::kBitmap, t.info, t.bits);
  // Must follow the bitmap's call, since each call takes its offset from the current end of the
  // record. Without a mask the offsets stay zero and it reads back as absent.
  f.Bitmap(L::kMask, t.maskInfo, t.maskBits);
  f.End();
}

void EmfRecordWriter::Comment(std::span<const uint8_t> data) {
  Frame f = Start(kEmrGdiComment, CommentView::kData);
  // The size counts the data without the fill that End may add, so a reader can tell where the
  // comment stops.
  f.U32(CommentView::kDataSize, static_cast<uint32_t>(data.size()));
  f.Append(data);
  f.End();
}

}  // namespace folium
