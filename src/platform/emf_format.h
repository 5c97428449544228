#pragma once
// The enhanced-metafile record format: record types, the constants the records carry,
// little-endian writing into a growing buffer and bounds-checked reading of fields.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "platform/geometry.h"

namespace folium {

// Record types.
inline constexpr uint32_t kEmrHeader = 1;
inline constexpr uint32_t kEmrPolyBezier = 2;
inline constexpr uint32_t kEmrPolygon = 3;
inline constexpr uint32_t kEmrPolyline = 4;
inline constexpr uint32_t kEmrPolyBezierTo = 5;
inline constexpr uint32_t kEmrPolylineTo = 6;
inline constexpr uint32_t kEmrPolyPolyline = 7;
inline constexpr uint32_t kEmrPolyPolygon = 8;
inline constexpr uint32_t kEmrSetWindowExtEx = 9;
inline constexpr uint32_t kEmrSetWindowOrgEx = 10;
inline constexpr uint32_t kEmrSetViewportExtEx = 11;
inline constexpr uint32_t kEmrSetViewportOrgEx = 12;
inline constexpr uint32_t kEmrSetBrushOrgEx = 13;
inline constexpr uint32_t kEmrEof = 14;
inline constexpr uint32_t kEmrSetPixelV = 15;
inline constexpr uint32_t kEmrSetMapperFlags = 16;
inline constexpr uint32_t kEmrSetMapMode = 17;
inline constexpr uint32_t kEmrSetBkMode = 18;
inline constexpr uint32_t kEmrSetPolyFillMode = 19;
inline constexpr uint32_t kEmrSetRop2 = 20;
inline constexpr uint32_t kEmrSetStretchBltMode = 21;
inline constexpr uint32_t kEmrSetTextAlign = 22;
inline constexpr uint32_t kEmrSetTextColor = 24;
inline constexpr uint32_t kEmrSetBkColor = 25;
inline constexpr uint32_t kEmrOffsetClipRgn = 26;
inline constexpr uint32_t kEmrMoveToEx = 27;
inline constexpr uint32_t kEmrExcludeClipRect = 29;
inline constexpr uint32_t kEmrIntersectClipRect = 30;
inline constexpr uint32_t kEmrSaveDc = 33;
inline constexpr uint32_t kEmrRestoreDc = 34;
inline constexpr uint32_t kEmrSetWorldTransform = 35;
inline constexpr uint32_t kEmrModifyWorldTransform = 36;
inline constexpr uint32_t kEmrSelectObject = 37;
inline constexpr uint32_t kEmrCreatePen = 38;
inline constexpr uint32_t kEmrCreateBrushIndirect = 39;
inline constexpr uint32_t kEmrDeleteObject = 40;
inline constexpr uint32_t kEmrCreatePalette = 49;
inline constexpr uint32_t kEmrEllipse = 42;
inline constexpr uint32_t kEmrRectangle = 43;
inline constexpr uint32_t kEmrRoundRect = 44;
inline constexpr uint32_t kEmrLineTo = 54;
inline constexpr uint32_t kEmrSetMiterLimit = 58;
inline constexpr uint32_t kEmrBeginPath = 59;
inline constexpr uint32_t kEmrEndPath = 60;
inline constexpr uint32_t kEmrCloseFigure = 61;
inline constexpr uint32_t kEmrFillPath = 62;
inline constexpr uint32_t kEmrStrokeAndFillPath = 63;
inline constexpr uint32_t kEmrStrokePath = 64;
inline constexpr uint32_t kEmrSelectClipPath = 67;
inline constexpr uint32_t kEmrAbortPath = 68;
inline constexpr uint32_t kEmrGdiComment = 70;
inline constexpr uint32_t kEmrExtSelectClipRgn = 75;
inline constexpr uint32_t kEmrBitBlt = 76;
inline constexpr uint32_t kEmrStretchBlt = 77;
inline constexpr uint32_t kEmrPlgBlt = 79;
inline constexpr uint32_t kEmrStretchDiBits = 81;
inline constexpr uint32_t kEmrExtCreateFontIndirectW = 82;
inline constexpr uint32_t kEmrExtTextOutA = 83;
inline constexpr uint32_t kEmrExtTextOutW = 84;
inline constexpr uint32_t kEmrPolyBezier16 = 85;
inline constexpr uint32_t kEmrPolygon16 = 86;
inline constexpr uint32_t kEmrPolyline16 = 87;
inline constexpr uint32_t kEmrPolyBezierTo16 = 88;
inline constexpr uint32_t kEmrPolylineTo16 = 89;
inline constexpr uint32_t kEmrPolyPolyline16 = 90;
inline constexpr uint32_t kEmrPolyPolygon16 = 91;
inline constexpr uint32_t kEmrCreateMonoBrush = 93;
inline constexpr uint32_t kEmrCreateDibPatternBrushPt = 94;
inline constexpr uint32_t kEmrExtCreatePen = 95;
inline constexpr uint32_t kEmrCreateColorSpace = 99;
inline constexpr uint32_t kEmrAlphaBlend = 114;
inline constexpr uint32_t kEmrCreateColorSpaceW = 122;

// Fixed record sizes in bytes (records with arrays give their fixed part).
inline constexpr uint32_t kEmrHeaderSize = 108;  // with both header extensions
inline constexpr uint32_t kEmrHeaderMinSize = 88;
inline constexpr uint32_t kEmrEofSize = 20;
inline constexpr uint32_t kEmrExtTextOutWFixedSize = 76;
inline constexpr uint32_t kEmrStretchDiBitsFixedSize = 80;
inline constexpr uint32_t kEmrBitBltFixedSize = 100;
inline constexpr uint32_t kEmrStretchBltFixedSize = 108;
inline constexpr uint32_t kEmrPlgBltFixedSize = 140;
inline constexpr uint32_t kEmrAlphaBlendFixedSize = 108;
inline constexpr uint32_t kEmrExtCreatePenFixedSize = 52;
// EXTCREATEFONTINDIRECTW with the extended logical font and an empty design vector.
inline constexpr uint32_t kEmrExtCreateFontSize = 368;
inline constexpr uint32_t kDesignVectorSignature = 0x08007664;

inline constexpr uint32_t kEmfSignature = 0x464D4520;  // " EMF"
inline constexpr uint32_t kEmfVersion = 0x10000;

// Stock objects: handle = kStockObjectFlag | index.
inline constexpr uint32_t kStockObjectFlag = 0x80000000;
inline constexpr uint32_t kWhiteBrush = 0;
inline constexpr uint32_t kLtGrayBrush = 1;
inline constexpr uint32_t kGrayBrush = 2;
inline constexpr uint32_t kDkGrayBrush = 3;
inline constexpr uint32_t kBlackBrush = 4;
inline constexpr uint32_t kNullBrush = 5;
inline constexpr uint32_t kWhitePen = 6;
inline constexpr uint32_t kBlackPen = 7;
inline constexpr uint32_t kNullPen = 8;
inline constexpr uint32_t kSystemFont = 13;
inline constexpr uint32_t kDcBrush = 18;
inline constexpr uint32_t kDcPen = 19;

// Pen styles.
inline constexpr uint32_t kPsSolid = 0;
inline constexpr uint32_t kPsDash = 1;
inline constexpr uint32_t kPsDot = 2;
inline constexpr uint32_t kPsDashDot = 3;
inline constexpr uint32_t kPsDashDotDot = 4;
inline constexpr uint32_t kPsNull = 5;
inline constexpr uint32_t kPsInsideFrame = 6;
inline constexpr uint32_t kPsUserStyle = 7;
inline constexpr uint32_t kPsAlternate = 8;
inline constexpr uint32_t kPsStyleMask = 0x0000000F;
inline constexpr uint32_t kPsEndcapRound = 0x00000000;
inline constexpr uint32_t kPsEndcapSquare = 0x00000100;
inline constexpr uint32_t kPsEndcapFlat = 0x00000200;
inline constexpr uint32_t kPsEndcapMask = 0x00000F00;
inline constexpr uint32_t kPsJoinRound = 0x00000000;
inline constexpr uint32_t kPsJoinBevel = 0x00001000;
inline constexpr uint32_t kPsJoinMiter = 0x00002000;
inline constexpr uint32_t kPsJoinMask = 0x0000F000;
inline constexpr uint32_t kPsCosmetic = 0x00000000;
inline constexpr uint32_t kPsGeometric = 0x00010000;
inline constexpr uint32_t kPsTypeMask = 0x000F0000;

// Brush styles.
inline constexpr uint32_t kBsSolid = 0;
inline constexpr uint32_t kBsNull = 1;
inline constexpr uint32_t kBsHatched = 2;
inline constexpr uint32_t kBsPattern = 3;
inline constexpr uint32_t kBsDibPattern = 5;
inline constexpr uint32_t kBsDibPatternPt = 6;

// Raster operations of block transfers.
inline constexpr uint32_t kSrcCopy = 0x00CC0020;
inline constexpr uint32_t kSrcPaint = 0x00EE0086;
inline constexpr uint32_t kSrcAnd = 0x008800C6;
inline constexpr uint32_t kSrcInvert = 0x00660046;
inline constexpr uint32_t kPatCopy = 0x00F00021;
inline constexpr uint32_t kBlackness = 0x00000042;
inline constexpr uint32_t kWhiteness = 0x00FF0062;

// The blend function of an alpha blend, as its record carries it in 32 bits: the
// operation (only source over), flags, a constant coverage for the whole source, and
// whether the source's fourth byte is its own coverage (with colours premultiplied by it).
inline constexpr uint32_t kAcSrcOver = 0;
inline constexpr uint8_t kAcSrcAlpha = 1;
inline constexpr uint32_t BlendFunction(uint8_t constantAlpha, uint8_t alphaFormat) {
  return kAcSrcOver | (uint32_t{constantAlpha} << 16) | (uint32_t{alphaFormat} << 24);
}
inline constexpr uint8_t BlendConstantAlpha(uint32_t blend) { return static_cast<uint8_t>(blend >> 16); }
inline constexpr uint8_t BlendAlphaFormat(uint32_t blend) { return static_cast<uint8_t>(blend >> 24); }

// Extended text output options.
inline constexpr uint32_t kEtoOpaque = 0x0002;
inline constexpr uint32_t kEtoClipped = 0x0004;
inline constexpr uint32_t kEtoGlyphIndex = 0x0010;
inline constexpr uint32_t kEtoRtlReading = 0x0080;
inline constexpr uint32_t kEtoNoRect = 0x0100;
inline constexpr uint32_t kEtoPdy = 0x2000;

// Text alignment flags.
inline constexpr uint32_t kTaLeft = 0;
inline constexpr uint32_t kTaTop = 0;
inline constexpr uint32_t kTaUpdateCp = 1;
inline constexpr uint32_t kTaRight = 2;
inline constexpr uint32_t kTaCenter = 6;
inline constexpr uint32_t kTaBottom = 8;
inline constexpr uint32_t kTaBaseline = 24;
inline constexpr uint32_t kTaRtlReading = 256;

// Background modes.
inline constexpr uint32_t kTransparent = 1;
inline constexpr uint32_t kOpaque = 2;

// Polygon fill modes.
inline constexpr uint32_t kAlternate = 1;
inline constexpr uint32_t kWinding = 2;

// Mapping modes.
inline constexpr uint32_t kMmText = 1;
inline constexpr uint32_t kMmIsotropic = 7;
inline constexpr uint32_t kMmAnisotropic = 8;

// Graphics modes (as text records carry them).
inline constexpr uint32_t kGmCompatible = 1;
inline constexpr uint32_t kGmAdvanced = 2;

// Region combination modes of clip selection.
inline constexpr uint32_t kRgnAnd = 1;
inline constexpr uint32_t kRgnOr = 2;
inline constexpr uint32_t kRgnXor = 3;
inline constexpr uint32_t kRgnDiff = 4;
inline constexpr uint32_t kRgnCopy = 5;

// World transform modification modes.
inline constexpr uint32_t kMwtIdentity = 1;
inline constexpr uint32_t kMwtLeftMultiply = 2;
inline constexpr uint32_t kMwtRightMultiply = 3;
inline constexpr uint32_t kMwtSet = 4;

// The reference screen every metafile canvas records for. A common 1920 x 1080 desktop
// screen at 96 pixels per inch; its physical size follows from those two numbers
// (1920 / 96 * 25.4 = 508 mm, 1080 / 96 * 25.4 = 285.75 mm). The header carries the
// millimetres rounded and the micrometres exact, so that readers using either find
// 96 pixels per inch.
inline constexpr int32_t kReferenceScreenWidthPx = 1920;
inline constexpr int32_t kReferenceScreenHeightPx = 1080;
inline constexpr int32_t kReferenceScreenWidthMm = 508;
inline constexpr int32_t kReferenceScreenHeightMm = 286;
inline constexpr int32_t kReferenceScreenWidthUm = 508000;
inline constexpr int32_t kReferenceScreenHeightUm = 285750;

// Hundredths of a millimetre per reference pixel, as a ratio: 2540 / 96.
inline constexpr int64_t kHmmPerInch = 2540;

// An affine transform as the world-transform records carry it:
// x' = x * m11 + y * m21 + dx, y' = x * m12 + y * m22 + dy.
struct XForm {
  float m11 = 1, m12 = 0, m21 = 0, m22 = 1, dx = 0, dy = 0;
  bool IsIdentity() const {
    return m11 == 1 && m12 == 0 && m21 == 0 && m22 == 1 && dx == 0 && dy == 0;
  }
  // This transform followed by `next`.
  XForm Then(const XForm& next) const;
  friend bool operator==(const XForm&, const XForm&) = default;
};

// Little-endian values appended to, or put into, a byte buffer. Whole records are laid out
// by EmfRecordWriter (emf_records.h).
class EmfWriter {
 public:
  explicit EmfWriter(std::vector<uint8_t>& out) : out_(out) {}

  void U32(uint32_t v) {
    out_.resize(out_.size() + 4);
    PatchU32(out_.size() - 4, v);
  }
  void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
  void RectL(const Rect& r) {
    for (int32_t edge : {r.left, r.top, r.right, r.bottom}) I32(edge);
  }
  void PatchU32(size_t offset, uint32_t v) {
    out_[offset] = static_cast<uint8_t>(v);
    out_[offset + 1] = static_cast<uint8_t>(v >> 8);
    out_[offset + 2] = static_cast<uint8_t>(v >> 16);
    out_[offset + 3] = static_cast<uint8_t>(v >> 24);
  }

 private:
  std::vector<uint8_t>& out_;
};

// Bounds-checked little-endian reads from a byte view: a field that does not lie wholly
// inside the view reads as 0 (Has tells beforehand whether it does).
class EmfBytes {
 public:
  EmfBytes() = default;
  explicit EmfBytes(std::span<const uint8_t> data) : data_(data) {}

  size_t size() const { return data_.size(); }
  std::span<const uint8_t> data() const { return data_; }
  bool Has(size_t offset, size_t length) const {
    return offset <= data_.size() && length <= data_.size() - offset;
  }
  uint8_t U8(size_t offset) const { return Has(offset, 1) ? data_[offset] : 0; }
  uint16_t U16(size_t offset) const {
    if (!Has(offset, 2)) return 0;
    return static_cast<uint16_t>(data_[offset] | (data_[offset + 1] << 8));
  }
  uint32_t U32(size_t offset) const {
    if (!Has(offset, 4)) return 0;
    return static_cast<uint32_t>(data_[offset]) | (static_cast<uint32_t>(data_[offset + 1]) << 8) |
           (static_cast<uint32_t>(data_[offset + 2]) << 16) |
           (static_cast<uint32_t>(data_[offset + 3]) << 24);
  }
  int16_t I16(size_t offset) const { return static_cast<int16_t>(U16(offset)); }
  int32_t I32(size_t offset) const { return static_cast<int32_t>(U32(offset)); }
  float F32(size_t offset) const {
    const uint32_t bits = U32(offset);
    float v;
    std::memcpy(&v, &bits, 4);
    return v;
  }
  Rect RectL(size_t offset) const {
    return {I32(offset), I32(offset + 4), I32(offset + 8), I32(offset + 12)};
  }
  Point PointL(size_t offset) const { return {I32(offset), I32(offset + 4)}; }
  Point PointS(size_t offset) const { return {I16(offset), I16(offset + 2)}; }
  Size SizeL(size_t offset) const { return {I32(offset), I32(offset + 4)}; }
  XForm XFormValue(size_t offset) const {
    return {F32(offset),      F32(offset + 4),  F32(offset + 8),
            F32(offset + 12), F32(offset + 16), F32(offset + 20)};
  }
  // The bytes [offset, offset + length), or an empty view when they are not all there.
  std::span<const uint8_t> Sub(size_t offset, size_t length) const {
    return Has(offset, length) ? data_.subspan(offset, length) : std::span<const uint8_t>();
  }

 private:
  std::span<const uint8_t> data_;
};

// One record inside a metafile. Field reads are bounds-checked against the record: a
// field that does not lie wholly inside it reads as 0 (Has tells beforehand).
class EmfRecord {
 public:
  EmfRecord(std::span<const uint8_t> bytes, size_t offset) : bytes_(bytes), offset_(offset) {}

  uint32_t type() const { return bytes_.U32(0); }
  uint32_t size() const { return static_cast<uint32_t>(bytes_.size()); }
  size_t offset() const { return offset_; }  // from the start of the metafile
  std::span<const uint8_t> bytes() const { return bytes_.data(); }
  const EmfBytes& view() const { return bytes_; }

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
  std::span<const uint8_t> Sub(size_t offset, size_t length) const { return bytes_.Sub(offset, length); }

 private:
  EmfBytes bytes_;
  size_t offset_;
};

// Whole reference pixels to hundredths of a millimetre, rounded to nearest.
int32_t PixelsToHmm(int64_t pixels);
// Hundredths of a millimetre to whole reference pixels, rounded to nearest.
int32_t HmmToPixels(int64_t hmm);

}  // namespace folium
