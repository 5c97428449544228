#include "pdf/metafile_renderer.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <exception>
#include <optional>
#include <string_view>

#include "pdf/pdf_canvas.h"
#include "pdf/pdf_document.h"
#include "pdf/pdf_errors.h"
#include "pdf/pdf_page.h"
#include "pdf/pdf_text.h"
#include "pdf/text_placement.h"
#include "platform/canvas.h"
#include "platform/dib.h"
#include "platform/font.h"
#include "platform/page_comments.h"

namespace folium {
namespace {

constexpr uint32_t kStockIndexMask = 0x7FFFFFFF;

// A ratio of two extents as a scale; 1 when the denominator is 0.
double Ratio(int32_t num, int32_t den) {
  return den == 0 ? 1.0 : static_cast<double>(num) / static_cast<double>(den);
}

int64_t RoundToInt64(double v) {
  if (!std::isfinite(v)) return 0;
  return std::llround(std::clamp(v, -9.0e18, 9.0e18));
}

int32_t SaturatedSum(int32_t a, int32_t b) {
  return static_cast<int32_t>(std::clamp<int64_t>(int64_t{a} + b, INT32_MIN, INT32_MAX));
}

// Dash lists of the cosmetic pen styles, in points.
std::span<const uint8_t> DashOf(uint32_t style) {
  static constexpr uint8_t kDash[] = {4, 4};
  static constexpr uint8_t kDot[] = {1, 1};
  static constexpr uint8_t kDashDot[] = {4, 1, 1, 1};
  static constexpr uint8_t kDashDotDot[] = {4, 1, 1, 1, 1, 1};
  switch (style & kPsStyleMask) {
    case kPsDash: return kDash;
    case kPsDot: return kDot;
    case kPsDashDot: return kDashDot;
    case kPsDashDotDot: return kDashDotDot;
    default: return {};
  }
}

// Font metrics as the renderer keeps them with a logical font.
void Measure(const Font& font, int32_t& ascent, int32_t& descent, int32_t& emHeight) {
  const TextMetrics& tm = font.textMetrics();
  ascent = tm.ascent;
  descent = tm.descent;
  emHeight = tm.height - tm.internalLeading;
}

// The part of a bitmap transfer's source rectangle that lies inside the bitmap, and where
// it lands: the destination shrinks with the source so that the pixels keep their places.
struct BitmapPiece {
  int32_t x = 0;  // in the bitmap, from its top left corner
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
  double destX = 0;  // logical units
  double destY = 0;
  double destWidth = 0;
  double destHeight = 0;
};

std::optional<BitmapPiece> VisiblePiece(const BitmapTransfer& t, const Dib& dib) {
  const int32_t sw = t.sourceSize.cx;
  const int32_t sh = t.sourceSize.cy;
  int64_t top = t.source.y;
  if (t.sourceRowsAsStored && !dib.topDown()) top = int64_t{dib.height()} - t.source.y - sh;
  const int64_t left = t.source.x;
  const int64_t x0 = std::max<int64_t>(left, 0);
  const int64_t y0 = std::max<int64_t>(top, 0);
  const int64_t x1 = std::min<int64_t>(left + sw, dib.width());
  const int64_t y1 = std::min<int64_t>(top + sh, dib.height());
  if (x1 <= x0 || y1 <= y0) return std::nullopt;
  const double kx = static_cast<double>(t.destSize.cx) / sw;
  const double ky = static_cast<double>(t.destSize.cy) / sh;
  BitmapPiece piece;
  piece.x = static_cast<int32_t>(x0);
  piece.y = static_cast<int32_t>(y0);
  piece.width = static_cast<int32_t>(x1 - x0);
  piece.height = static_cast<int32_t>(y1 - y0);
  piece.destX = t.dest.x + static_cast<double>(x0 - left) * kx;
  piece.destY = t.dest.y + static_cast<double>(y0 - top) * ky;
  piece.destWidth = static_cast<double>(x1 - x0) * kx;
  piece.destHeight = static_cast<double>(y1 - y0) * ky;
  return piece;
}

// The part of a masked transfer's mask under a piece of its source (both counted from
// their top rows), as a monochrome bitmap of the piece's size.
std::optional<Dib> MaskPiece(const BitmapTransfer& t, const BitmapPiece& piece) {
  if (!t.mask.present()) return std::nullopt;
  const std::optional<Dib> mask = Dib::FromPacked(t.mask.info, t.mask.bits, t.mask.usage);
  if (!mask || mask->empty()) return std::nullopt;
  const int64_t x = int64_t{t.maskOrigin.x} + piece.x - t.source.x;
  const int64_t y = int64_t{t.maskOrigin.y} + piece.y - t.source.y;
  if (x < INT32_MIN || x > INT32_MAX || y < INT32_MIN || y > INT32_MAX) return std::nullopt;
  Dib part = mask->CopyRect(static_cast<int32_t>(x), static_cast<int32_t>(y), piece.width, piece.height, 1);
  if (part.empty()) return std::nullopt;
  return part;
}

// How far each pixel of an alpha blend's piece covers what lies beneath (an 8-bit bitmap
// of the piece's size, 0 not at all to 255 wholly), with `colours` (the piece copied
// from the source) divided by the coverage its pixels were multiplied with. None when the
// blend covers wholly throughout.
std::optional<Dib> CoveragePiece(uint32_t blend, const Dib& source, const BitmapPiece& piece, Dib& colours) {
  const unsigned constant = BlendConstantAlpha(blend);
  const bool perPixel = BlendAlphaFormat(blend) == kAcSrcAlpha && source.bitCount() == 32 && colours.bitCount() == 24;
  if (!perPixel && constant == 255) return std::nullopt;
  Dib coverage(piece.width, piece.height, 8, true);
  for (int32_t y = 0; y < piece.height; ++y) {
    const uint8_t* src = source.Row(piece.y + y);
    uint8_t* colour = colours.Row(y);
    uint8_t* out = coverage.Row(y);
    for (int32_t x = 0; x < piece.width; ++x) {
      unsigned a = 255;
      if (perPixel) {
        a = src[4 * (piece.x + x) + 3];
        for (int c = 0; c < 3; ++c) {
          uint8_t& v = colour[3 * x + c];
          v = a == 0 ? 0 : static_cast<uint8_t>(std::min(255u, (v * 255u + a / 2) / a));
        }
      }
      out[x] = static_cast<uint8_t>((a * constant + 127) / 255);
    }
  }
  return coverage;
}

// Bytes up to 32 (spaces and control characters) around an outline title.
std::string_view TrimTitle(std::string_view title) {
  while (!title.empty() && static_cast<uint8_t>(title.front()) <= 32) title.remove_prefix(1);
  while (!title.empty() && static_cast<uint8_t>(title.back()) <= 32) title.remove_suffix(1);
  return title;
}

}  // namespace

PdfEnum::PdfEnum(PdfCanvas& canvas, const Metafile& metafile, float scale)
    : canvas_(canvas), doc_(*canvas.GetDoc()), metafile_(metafile) {
  DcState& base = states_[0];
  base.winExt = {metafile.width(), metafile.height()};
  const auto scaled = [scale](int32_t v) {
    const double s = static_cast<double>(v) * scale;
    return static_cast<int32_t>(std::llround(std::clamp(std::isfinite(s) ? s : 0.0, -2.0e9, 2.0e9)));
  };
  base.vpExt = {scaled(metafile.width()), scaled(metafile.height())};
  deviceScaleX_ = canvas.DeviceFactor() * Ratio(base.vpExt.cx, base.winExt.cx);
  deviceScaleY_ = canvas.DeviceFactor() * Ratio(base.vpExt.cy, base.winExt.cy);
}

EnumerateResult PdfEnum::Play() {
  RecomputeMapping();
  EnumerateResult result;
  try {
    result = metafile_.Enumerate([this](const EmfRecord& r) { return HandleRecord(r); });
  } catch (...) {
    CloseClip();  // the caller's "Q" must find its own "q"
    throw;
  }
  // A replay cut short must not leave a path unpainted before the caller's "Q".
  FlushLine();
  CloseClip();
  if (status_ != EnumerateStatus::Completed) {
    result.status = status_;
    result.error = error_;
  }
  return result;
}

bool PdfEnum::Malformed(const EmfRecord& r, std::string what) {
  status_ = EnumerateStatus::Malformed;
  error_ = "record at offset " + std::to_string(r.offset()) + " (type " + std::to_string(r.type()) +
           "): " + std::move(what);
  return false;
}

PdfEnum::Slot* PdfEnum::SlotOf(const EmfRecord& r, uint32_t handle) {
  if (handle == 0 || handle >= objects_.size()) {
    Malformed(r, "object handle " + std::to_string(handle) + " outside the table of " +
                     std::to_string(objects_.size()));
    return nullptr;
  }
  return &objects_[handle];
}

// --- the records -----------------------------------------------------------------------

bool PdfEnum::HandleRecord(const EmfRecord& r) {
  const uint32_t type = r.type();
  if (type != kEmrLineTo && type != kEmrCloseFigure) FlushLine();
  DcState& s = Cur();
  switch (type) {
    case kEmrHeader: return OnHeader(HeaderView(r));
    case kEmrSetWindowExtEx: return SetWindowExtent(PointView(r).size());
    case kEmrSetWindowOrgEx: return SetWindowOrigin(PointView(r).point());
    case kEmrSetViewportExtEx: return SetViewportExtent(PointView(r).size());
    case kEmrSetViewportOrgEx: return SetViewportOrigin(PointView(r).point());
    case kEmrSetBkMode: s.bkMode = ValueView(r).value(); return true;
    case kEmrSetBkColor: s.bkColor = ValueView(r).value(); return true;
    case kEmrSetTextColor: s.textColor = ValueView(r).value(); return true;
    case kEmrSetTextAlign: s.textAlign = ValueView(r).value(); return true;
    case kEmrIntersectClipRect: return IntersectClipRect(BoxView(r).box());
    case kEmrExtSelectClipRgn: return SelectClipRegion(ClipRegionView(r));
    case kEmrSaveDc: return SaveDc();
    case kEmrRestoreDc: return RestoreDc();
    case kEmrSetWorldTransform: return SetWorldTransform(TransformView(r).xform());
    case kEmrModifyWorldTransform: return ModifyWorldTransform(TransformView(r));
    case kEmrCreatePen: return CreatePen(r);
    case kEmrExtCreatePen: return CreateExtPen(r);
    case kEmrCreateBrushIndirect: return CreateBrush(r);
    case kEmrExtCreateFontIndirectW: return CreateFont(r);
    case kEmrCreateMonoBrush:
    case kEmrCreateDibPatternBrushPt:
    case kEmrCreatePalette:
    case kEmrCreateColorSpace:
    case kEmrCreateColorSpaceW: return CreateOtherObject(r);
    case kEmrDeleteObject: return DeleteObject(r);
    case kEmrSelectObject: return SelectObject(r);
    case kEmrMoveToEx: return MoveTo(PointView(r).point());
    case kEmrLineTo: return LineTo(PointView(r).point());
    case kEmrCloseFigure: return CloseFigure();
    case kEmrRectangle:
    case kEmrEllipse: return DrawBox(type, BoxView(r).box());
    case kEmrRoundRect: return DrawRoundRect(RoundRectView(r));
    case kEmrPolygon:
    case kEmrPolygon16: return DrawPoly(PolyView(r), true);
    case kEmrPolyline:
    case kEmrPolyline16: return DrawPoly(PolyView(r), false);
    case kEmrBitBlt:
    case kEmrStretchBlt:
    case kEmrStretchDiBits:
    case kEmrPlgBlt:
    case kEmrAlphaBlend: return DrawTransfer(r);
    case kEmrExtTextOutW: return DrawText(TextOutView(r));
    case kEmrGdiComment: return OnComment(CommentView(r));
    default: return true;
  }
}

// --- graphics state of the content stream ------------------------------------------------

// Text state (font, size, word spacing) lives in the PDF graphics state as well, so a "Q"
// puts back whatever the matching "q" saw; the page's caches of it must follow.
PdfEnum::SavedOutput PdfEnum::SaveOutput() {
  SavedOutput saved{cache_};
  if (PdfPage* page = canvas_.Page()) {
    saved.font = page->CurrentFont;
    saved.fontSize = page->CurrentFontSize;
    saved.wordSpace = page->CurrentWordSpace;
  }
  canvas_.SaveState();
  return saved;
}

void PdfEnum::RestoreOutput(const SavedOutput& saved) {
  canvas_.RestoreState();
  cache_ = saved.cache;
  if (PdfPage* page = canvas_.Page()) {
    page->CurrentFont = saved.font;
    page->CurrentFontSize = saved.fontSize;
    page->CurrentWordSpace = saved.wordSpace;
  }
}

// --- clipping ----------------------------------------------------------------------------

// A logical rectangle, in the mapping of the moment; an empty one clips everything away.
bool PdfEnum::IntersectClipRect(const Rect& box) {
  const Rect n = box.Normalized();
  Cur().clip.Intersect({canvas_.DeviceRect(static_cast<float>(n.left), static_cast<float>(n.top),
                                           static_cast<float>(n.right), static_cast<float>(n.bottom))});
  return true;
}

// Rectangles in device units. A region replaces the clip or narrows it; combinations that
// widen it or cut holes into it are not followed, and the clip stays as it was.
bool PdfEnum::SelectClipRegion(const ClipRegionView& record) {
  ClipPath& clip = Cur().clip;
  const uint32_t mode = record.mode();
  if (mode != kRgnCopy && mode != kRgnAnd) return true;
  if (mode == kRgnCopy) clip.Clear();
  if (!record.hasRegion()) return true;
  ClipPath::Layer layer;
  for (uint32_t i = 0; i < record.rectCount(); ++i) {
    const Rect r = record.rect(i).Normalized();
    PdfBox box;
    box.x = static_cast<float>(canvas_.DrawingOffsetX() + r.left * deviceScaleX_);
    box.width = static_cast<float>(static_cast<double>(r.Width()) * deviceScaleX_);
    box.y = static_cast<float>(canvas_.DrawingOffsetY() + canvas_.PageHeight() - r.bottom * deviceScaleY_);
    box.height = static_cast<float>(static_cast<double>(r.Height()) * deviceScaleY_);
    layer.push_back(box);
  }
  clip.Intersect(std::move(layer));  // a region without rectangles lets nothing through
  return true;
}

// The content stream keeps one "q" for the clip; a clip that narrows the one it has adds
// its layers inside it, any other change goes back out with "Q" and starts afresh.
void PdfEnum::SyncClip() {
  const ClipPath& wanted = Cur().clip;
  if (wanted == appliedClip_) return;
  FlushLine();
  const bool narrows = beforeClip_ && appliedClip_.IsPrefixOf(wanted);
  const size_t from = narrows ? appliedClip_.layerCount() : 0;
  if (!narrows) {
    CloseClip();
    if (wanted.empty()) return;
    beforeClip_ = SaveOutput();
  }
  appliedClip_ = wanted;
  appliedClip_.Write(canvas_, from);
}

void PdfEnum::CloseClip() {
  if (!beforeClip_) return;
  RestoreOutput(*beforeClip_);
  beforeClip_.reset();
  appliedClip_.Clear();
}

// --- mapping and state records ----------------------------------------------------------

void PdfEnum::RecomputeMapping() {
  const DcState& s = Cur();
  const double f = canvas_.DeviceFactor();
  const double rx = Ratio(s.vpExt.cx, s.winExt.cx);
  const double ry = Ratio(s.vpExt.cy, s.winExt.cy);
  // Device = (page - window origin) * viewport / window + viewport origin, where page =
  // world transform of the logical point (its shear is not followed).
  double scaleX = rx * f;
  double scaleY = ry * f;
  double offsetX = (s.vpOrg.x - s.winOrg.x * rx) * f;
  double offsetY = (s.vpOrg.y - s.winOrg.y * ry) * f;
  offsetX += static_cast<double>(s.world.dx) * scaleX;
  offsetY += static_cast<double>(s.world.dy) * scaleY;
  scaleX *= s.world.m11;
  scaleY *= s.world.m22;
  offsetY = canvas_.DrawingOffsetY() + canvas_.PageHeight() - offsetY;
  offsetX += canvas_.DrawingOffsetX();
  canvas_.SetDeviceMapping(static_cast<float>(scaleX), static_cast<float>(scaleY),
                           static_cast<float>(offsetX), static_cast<float>(offsetY));
}

bool PdfEnum::OnHeader(const HeaderView& header) {
  objects_.assign(header.Fields().handles, Slot{});
  RecomputeMapping();
  return true;
}

bool PdfEnum::SetWindowExtent(Size extent) {
  Cur().winExt = extent;
  RecomputeMapping();
  return true;
}

bool PdfEnum::SetWindowOrigin(Point origin) {
  Cur().winOrg = origin;
  RecomputeMapping();
  return true;
}

bool PdfEnum::SetViewportExtent(Size extent) {
  Cur().vpExt = extent;
  RecomputeMapping();
  return true;
}

bool PdfEnum::SetViewportOrigin(Point origin) {
  Cur().vpOrg = origin;
  RecomputeMapping();
  return true;
}

bool PdfEnum::SetWorldTransform(const XForm& xform) {
  Cur().world = xform;
  RecomputeMapping();
  return true;
}

bool PdfEnum::ModifyWorldTransform(const TransformView& record) {
  XForm& world = Cur().world;
  const XForm x = record.xform();
  switch (record.mode()) {
    case kMwtIdentity: world = XForm{}; break;
    case kMwtLeftMultiply: world = x.Then(world); break;
    case kMwtRightMultiply: world = world.Then(x); break;
    case kMwtSet: world = x; break;
    default: return true;
  }
  RecomputeMapping();
  return true;
}

bool PdfEnum::SaveDc() {
  if (level_ < kMaxSaveLevel) {
    states_[static_cast<size_t>(level_) + 1] = Cur();
    ++level_;
  }
  return true;
}

// The record's relative level is not read: one step back, never below the base.
bool PdfEnum::RestoreDc() {
  if (level_ > 0) {
    --level_;
    RecomputeMapping();
  }
  return true;
}

// --- objects -----------------------------------------------------------------------------

bool PdfEnum::CreatePen(const EmfRecord& r) {
  const CreatePenView pen(r);
  Slot* slot = SlotOf(r, pen.handle());
  if (!slot) return false;
  *slot = Slot{};
  slot->kind = SlotKind::Pen;
  slot->penStyle = pen.style();
  slot->penWidth = std::fabs(static_cast<float>(pen.width()));
  slot->color = pen.color();
  return true;
}

// An extended pen draws like a plain one of its style, width and colour; its end caps,
// joins and pattern are not followed.
bool PdfEnum::CreateExtPen(const EmfRecord& r) {
  const ExtCreatePenView pen(r);
  Slot* slot = SlotOf(r, pen.handle());
  if (!slot) return false;
  *slot = Slot{};
  slot->kind = SlotKind::Pen;
  slot->penStyle = pen.style();
  slot->penWidth = static_cast<float>(pen.width());
  slot->color = pen.color();
  if (pen.brushStyle() == kBsNull) slot->penStyle = kPsNull;
  return true;
}

bool PdfEnum::CreateBrush(const EmfRecord& r) {
  const CreateBrushView brush(r);
  Slot* slot = SlotOf(r, brush.handle());
  if (!slot) return false;
  *slot = Slot{};
  slot->kind = SlotKind::Brush;
  slot->noBrush = brush.style() == kBsNull;
  slot->color = brush.color();
  return true;
}

bool PdfEnum::CreateFont(const EmfRecord& r) {
  const CreateFontView record(r);
  Slot* slot = SlotOf(r, record.handle());
  if (!slot) return false;
  *slot = Slot{};
  slot->kind = SlotKind::Font;
  FontState& f = slot->font;
  f.present = true;
  f.logFont = record.logFont();
  const int32_t tenths = f.logFont.orientation != 0 ? f.logFont.orientation : f.logFont.escapement;
  f.angle = tenths / 10;
  Measure(*FontSystem::Instance().CreateFont(f.logFont), f.ascent, f.descent, f.emHeight);
  return true;
}

bool PdfEnum::CreateOtherObject(const EmfRecord& r) {
  Slot* slot = SlotOf(r, ValueView(r).value());
  if (!slot) return false;
  *slot = Slot{};
  slot->kind = SlotKind::Other;
  return true;
}

bool PdfEnum::DeleteObject(const EmfRecord& r) {
  const uint32_t handle = ValueView(r).value();
  if (handle & kStockObjectFlag) return true;
  Slot* slot = SlotOf(r, handle);
  if (!slot) return false;
  *slot = Slot{};
  return true;
}

// Text before any font selection is drawn in the device context's default font.
void PdfEnum::UseDefaultFont(FontState& f) {
  const std::shared_ptr<const Font> font = Canvas::DefaultFont();
  f.present = true;
  f.logFont = font->logFont();
  f.angle = 0;
  Measure(*font, f.ascent, f.descent, f.emHeight);
}

void PdfEnum::SelectStock(uint32_t index) {
  DcState& s = Cur();
  static constexpr ColorRef kBrushes[] = {0xFFFFFF, 0xAAAAAA, 0x808080, 0x666666, 0x000000};
  if (index <= kBlackBrush) {
    s.brushColor = kBrushes[index];
    s.noBrush = false;
  } else if (index == kNullBrush) {
    s.noBrush = true;
  } else if (index == kWhitePen || index == kBlackPen) {
    s.penColor = index == kWhitePen ? 0xFFFFFF : 0x000000;
    s.noPen = false;
    // The stock pens are solid and one pixel wide, whatever pen came before.
    s.penStyle = kPsSolid;
    s.penWidth = 1;
  } else if (index == kNullPen) {
    s.noPen = true;
  }
}

bool PdfEnum::SelectObject(const EmfRecord& r) {
  const uint32_t handle = ValueView(r).value();
  if (handle & kStockObjectFlag) {
    SelectStock(handle & kStockIndexMask);
    return true;
  }
  const Slot* slot = SlotOf(r, handle);
  if (!slot) return false;
  DcState& s = Cur();
  switch (slot->kind) {
    case SlotKind::Empty:
      status_ = EnumerateStatus::Stopped;
      error_ = "record at offset " + std::to_string(r.offset()) + " selects object " + std::to_string(handle) +
               ", which does not exist";
      return false;
    case SlotKind::Pen:
      s.noPen = slot->penWidth == 0 || (slot->penStyle & kPsStyleMask) == kPsNull;
      s.penColor = slot->color;
      s.penWidth = slot->penWidth;
      s.penStyle = slot->penStyle;
      return true;
    case SlotKind::Brush:
      s.brushColor = slot->color;
      s.noBrush = slot->noBrush;
      return true;
    case SlotKind::Font:
      s.font = slot->font;
      return true;
    case SlotKind::Other:
      return true;
  }
  return true;
}

// --- pens, brushes, paint ---------------------------------------------------------------

void PdfEnum::ApplyPen() {
  const DcState& s = Cur();
  if (s.noPen) {
    cache_.strokeColor = -1;
    cache_.penStyle = -1;
    cache_.penWidth = -1;
    return;
  }
  if (cache_.strokeColor != s.penColor) {
    canvas_.StrokeColor(s.penColor);
    cache_.strokeColor = s.penColor;
  }
  const uint32_t style = s.penStyle & kPsStyleMask;
  if (cache_.penStyle != style) {
    canvas_.DashPattern(DashOf(style), 0);
    cache_.penStyle = style;
  }
  // Cached as written, so that a new mapping with the same logical width writes it anew.
  // (A mirroring mapping has a negative scale; a line width has no sign.)
  const float width = std::fabs(s.penWidth * canvas_.ScaleX());
  if (cache_.penWidth != width) {
    canvas_.StrokeWidth(width);
    cache_.penWidth = width;
  }
}

void PdfEnum::SetFillColor(ColorRef color) {
  if (cache_.fillColor != color) {
    canvas_.FillColor(color);
    cache_.fillColor = color;
  }
}

void PdfEnum::FlushLine() {
  if (pendingLine_) {
    canvas_.Stroke();
    pendingLine_ = false;
  }
}

void PdfEnum::PrepareFilledShape() {
  FlushLine();
  ApplyPen();
  if (!Cur().noBrush) SetFillColor(Cur().brushColor);
}

void PdfEnum::Paint() {
  const DcState& s = Cur();
  if (s.noBrush) {
    canvas_.Stroke();
  } else if (s.noPen) {
    canvas_.Fill();
  } else {
    canvas_.FillAndStroke();
  }
}

void PdfEnum::FillRect(const Rect& r, ColorRef color) {
  canvas_.NewPath();
  SetFillColor(color);
  const PdfBox box = canvas_.DeviceRect(static_cast<float>(r.left), static_cast<float>(r.top),
                                        static_cast<float>(r.right), static_cast<float>(r.bottom));
  canvas_.Rectangle(box.x, box.y, box.width, box.height);
  canvas_.Fill();
}

// --- lines and shapes ---------------------------------------------------------------------

bool PdfEnum::MoveTo(Point p) {
  Cur().pos = p;
  Cur().moved = true;
  return true;
}

bool PdfEnum::LineTo(Point p) {
  DcState& s = Cur();
  if (s.noPen) {
    // Nothing is drawn, but the position moves on, as it does on the platform.
    FlushLine();
    s.pos = p;
    s.moved = true;
    return true;
  }
  SyncClip();
  ApplyPen();
  // A segment starts a path at the current position unless it continues the open one.
  if (s.moved || !pendingLine_) {
    canvas_.MoveToDevice(static_cast<float>(s.pos.x), static_cast<float>(s.pos.y));
    figureStart_ = s.pos;
  }
  canvas_.LineToDevice(static_cast<float>(p.x), static_cast<float>(p.y));
  s.pos = p;
  s.moved = false;
  pendingLine_ = true;
  return true;
}

// Paths are not followed, but their straight lines are drawn as they come; closing the
// figure closes the lines drawn for it.
bool PdfEnum::CloseFigure() {
  if (pendingLine_) {
    canvas_.ClosePath();
    Cur().pos = figureStart_;
    Cur().moved = true;
  }
  return true;
}

bool PdfEnum::DrawBox(uint32_t type, const Rect& b) {
  if (Cur().noPen && Cur().noBrush) return true;
  SyncClip();
  PrepareFilledShape();
  const PdfBox box = canvas_.DeviceRect(static_cast<float>(b.left), static_cast<float>(b.top),
                                        static_cast<float>(b.right), static_cast<float>(b.bottom));
  if (type == kEmrRectangle) {
    canvas_.Rectangle(box.x, box.y, box.width, box.height);
  } else {
    canvas_.Ellipse(box.x, box.y, box.width, box.height);
  }
  Paint();
  return true;
}

bool PdfEnum::DrawRoundRect(const RoundRectView& record) {
  if (Cur().noPen && Cur().noBrush) return true;
  const Rect b = record.box().Normalized();
  const Size corner = record.corner();
  SyncClip();
  PrepareFilledShape();
  canvas_.RoundRect(canvas_.DeviceX(static_cast<float>(b.left)), canvas_.DeviceY(static_cast<float>(b.top)),
                    canvas_.DeviceX(static_cast<float>(b.right)), canvas_.DeviceY(static_cast<float>(b.bottom)),
                    static_cast<float>(corner.cx) * canvas_.ScaleX(),
                    -static_cast<float>(corner.cy) * canvas_.ScaleY());
  Paint();
  return true;
}

bool PdfEnum::DrawPoly(const PolyView& record, bool polygon) {
  const DcState& s = Cur();
  // A polyline is never filled: without a pen it draws nothing.
  if (s.noPen && (s.noBrush || !polygon)) return true;
  const uint32_t count = record.count();
  if (count == 0) return true;
  SyncClip();
  PrepareFilledShape();
  const Point first = record.point(0);
  canvas_.MoveToDevice(static_cast<float>(first.x), static_cast<float>(first.y));
  for (uint32_t i = 1; i < count; ++i) {
    const Point p = record.point(i);
    canvas_.LineToDevice(static_cast<float>(p.x), static_cast<float>(p.y));
  }
  if (polygon) {
    canvas_.ClosePath();
    Paint();
  } else {
    canvas_.Stroke();
  }
  return true;
}

// --- bitmaps ------------------------------------------------------------------------------

bool PdfEnum::DrawTransfer(const EmfRecord& r) {
  SyncClip();
  const BitmapTransfer t = ReadBitmapTransfer(r);
  if (t.bitmap.present()) {
    DrawBitmap(t);
    return true;
  }
  // A block transfer of the brush alone: a pattern copy paints it, a hollow brush nothing.
  const bool blockTransfer = r.type() == kEmrBitBlt || r.type() == kEmrStretchBlt;
  if (blockTransfer && t.rop == kPatCopy && !Cur().noBrush) {
    FillRect({t.dest.x, t.dest.y, SaturatedSum(t.dest.x, t.destSize.cx), SaturatedSum(t.dest.y, t.destSize.cy)},
             Cur().brushColor);
  }
  return true;
}

// The record's raster operation is not looked at: every bitmap is drawn as a plain copy
// of the part of its source that lies inside the bitmap, as an image of 1 bit per pixel
// for a monochrome bitmap and of 24 bits otherwise. A masked transfer's mask goes with
// the image as its stencil, so that the page shows where the mask is black; a mask we
// cannot read leaves the picture opaque. An alpha blend's coverage goes with the image
// (the document decides how the file carries it).
void PdfEnum::DrawBitmap(const BitmapTransfer& t) {
  const std::optional<Dib> dib = Dib::FromPacked(t.bitmap.info, t.bitmap.bits, t.bitmap.usage);
  // A bitmap in a form we cannot read (a compressed picture, say) is left out.
  if (!dib || dib->empty() || t.sourceSize.cx <= 0 || t.sourceSize.cy <= 0) return;
  const std::optional<BitmapPiece> piece = VisiblePiece(t, *dib);
  if (!piece) return;
  PdfBox box = PlaceBitmap(piece->destX, piece->destY, piece->destWidth, piece->destHeight);
  if (Cur().clip.LeavesOut(box)) return;
  const uint16_t bitCount = dib->bitCount() == 1 ? 1 : 24;
  Dib copy = dib->CopyRect(piece->x, piece->y, piece->width, piece->height, bitCount);
  if (copy.empty()) return;
  if (t.blend) {
    const std::optional<Dib> coverage = CoveragePiece(*t.blend, *dib, *piece, copy);
    doc_.DrawBitmap(copy, &box, nullptr, coverage ? &*coverage : nullptr);
    return;
  }
  const std::optional<Dib> mask = MaskPiece(t, *piece);
  doc_.DrawBitmap(copy, &box, mask ? &*mask : nullptr);
}

// The box in points of a destination in logical units.
PdfBox PdfEnum::PlaceBitmap(double x, double y, double width, double height) const {
  PdfBox box;
  box.height = static_cast<float>(height * canvas_.ScaleY());
  box.width = static_cast<float>(width * canvas_.ScaleX());
  box.x = canvas_.DeviceX(static_cast<float>(x));
  box.y = canvas_.DeviceY(static_cast<float>(y)) - box.height;
  return box;
}

// --- text ----------------------------------------------------------------------------------

bool PdfEnum::DrawText(const TextOutView& record) {
  DcState& s = Cur();
  if (!s.font.present) UseDefaultFont(s.font);
  const FontState& font = s.font;
  TextRun run;
  run.reference = record.reference();
  run.options = record.options();
  run.clip = record.rect();
  SyncClip();

  // An opaque box is painted in the background colour, as on the platform; text
  // rotated by its font leaves it out.
  if ((run.options & kEtoOpaque) && font.angle == 0) {
    const Rect box = run.clip.Normalized();
    if (!box.IsEmpty()) FillRect(box, s.bkColor);
  }
  if (record.count() == 0 || TextOutsideClip(record, font)) {
    glyphText_.reset();
    return true;
  }

  ReadCharacters(record);
  run.glyphs = (run.options & kEtoGlyphIndex) != 0;
  if (run.glyphs && glyphText_) {
    run.actualText = std::move(glyphText_);
    glyphAdvances_.resize(std::min<size_t>(record.advanceCount(), record.count()));
    for (size_t i = 0; i < glyphAdvances_.size(); ++i) glyphAdvances_[i] = record.advance(i);
  }
  glyphText_.reset();
  run.size = FontSize(font);
  run.fontScale = FontScaleFor(run.size);
  canvas_.SetFontByLogFont(font.logFont, run.size / run.fontScale);
  const float scaleX = canvas_.ScaleX();
  if (!run.glyphs && scaleX != 0) {
    run.measured = RoundToInt64(canvas_.MeasureText(text_) * run.fontScale / scaleX);
  }
  run.advance = record.advanceCount() > 0 ? record.totalAdvance() : run.measured;
  const TextPlacement place(s.textAlign, run.advance, font.ascent, font.descent, font.angle);

  SetFillColor(s.textColor);
  canvas_.RightToLeft = (run.options & kEtoRtlReading) != 0;
  const bool clipped = !run.clip.IsEmpty();
  std::optional<SavedOutput> beforeClip;
  if (clipped) {
    beforeClip = SaveOutput();
    ClipToTextRect(run.clip);
  }
  // The word spacing is set after the clip's "q": set before it, the "Q" would bring it
  // back after the reset below, and it would widen the spaces of every later run.
  const bool spaced = SpreadOverSpaces(run);
  WriteRun(run, place);
  if (spaced) canvas_.SetWordSpace(0);
  DrawDecorations(run, place);
  if (clipped) RestoreOutput(*beforeClip);
  return true;
}

// Unrotated text whose advances say how far it runs, and whose cell lies wholly outside
// the clip: leaving it out keeps it from being found in the PDF where it is not seen.
bool PdfEnum::TextOutsideClip(const TextOutView& record, const FontState& font) {
  if (Cur().clip.empty() || font.angle != 0 || record.advanceCount() == 0) return false;
  const int64_t advance = record.totalAdvance();
  const TextPlacement place(Cur().textAlign, advance, font.ascent, font.descent, 0);
  const int64_t left = place.StartX(record.reference());
  const int64_t baseline = place.StartY(record.reference());
  const PdfBox cell = canvas_.DeviceRect(static_cast<float>(left), static_cast<float>(baseline - font.ascent),
                                         static_cast<float>(left + advance), static_cast<float>(baseline + font.descent));
  return Cur().clip.LeavesOut(cell);
}

void PdfEnum::ReadCharacters(const TextOutView& record) {
  const uint32_t n = record.count();
  text_.resize(n);
  for (uint32_t i = 0; i < n; ++i) text_[i] = record.wideCharacter(i);
}

// In points: a negative logical height is the characters' height; a positive one is the
// cell's, of which the em is the height without the internal leading.
float PdfEnum::FontSize(const FontState& font) const {
  const float size = font.logFont.height < 0 ? -static_cast<float>(font.logFont.height) * canvas_.ScaleY()
                                             : static_cast<float>(font.emHeight) * canvas_.ScaleY();
  return std::fabs(size);
}

// The page canvas takes font sizes up to a limit; a larger text is set in a font of a
// whole fraction of its size, and the text matrix scales it back up.
float PdfEnum::FontScaleFor(float size) {
  return size <= PdfCanvas::kMaxFontSize ? 1.0f : std::ceil(size / PdfCanvas::kMaxFontSize);
}

// Advances beyond the measured width that give each space more than one unit become word
// spacing; true when it was written.
bool PdfEnum::SpreadOverSpaces(const TextRun& run) {
  if (run.measured == 0) return false;
  const int64_t spaces = std::count(text_.begin(), text_.end(), u' ');
  const int64_t extra = run.advance - run.measured;
  if (spaces == 0 || extra <= spaces) return false;
  // The text matrix scales the spacing with the text.
  canvas_.SetWordSpace(static_cast<float>(extra) * std::fabs(canvas_.ScaleX()) / static_cast<float>(spaces) /
                       run.fontScale);
  return true;
}

// The record's clip rectangle, its right and bottom edges excluded.
void PdfEnum::ClipToTextRect(const Rect& clip) {
  canvas_.MoveToDevice(static_cast<float>(clip.left), static_cast<float>(clip.top));
  canvas_.LineToDevice(static_cast<float>(clip.left), static_cast<float>(clip.bottom) - 1);
  canvas_.LineToDevice(static_cast<float>(clip.right) - 1, static_cast<float>(clip.bottom) - 1);
  canvas_.LineToDevice(static_cast<float>(clip.right) - 1, static_cast<float>(clip.top));
  canvas_.ClosePath();
  canvas_.Clip();
  canvas_.NewPath();
}

void PdfEnum::WriteRun(const TextRun& run, const TextPlacement& place) {
  canvas_.BeginText();
  const float k = run.fontScale;
  if (place.rotated()) {
    const LogicalPoint start = place.RotatedStart(run.reference);
    const auto c = static_cast<float>(place.cos());
    const auto s = static_cast<float>(place.sin());
    canvas_.TextMatrix(c * k, s * k, -s * k, c * k, static_cast<float>(start.x * canvas_.ScaleX() + canvas_.OffsetX()),
                       static_cast<float>(canvas_.OffsetY() - start.y * canvas_.ScaleY()));
  } else if (k != 1) {
    canvas_.TextMatrix(k, 0, 0, k, canvas_.DeviceX(static_cast<float>(place.StartX(run.reference))),
                       canvas_.DeviceY(static_cast<float>(place.StartY(run.reference))));
  } else {
    canvas_.TextMove(canvas_.DeviceX(static_cast<float>(place.StartX(run.reference))),
                     canvas_.DeviceY(static_cast<float>(place.StartY(run.reference))));
  }
  if (run.actualText && canvas_.ScaleX() != 0 && run.size > 0) {
    // Each glyph where its advance puts it, in thousandths of the font's em.
    std::vector<double> advances(glyphAdvances_.size());
    const double perUnit = std::fabs(canvas_.ScaleX()) * 1000.0 / run.size;
    for (size_t i = 0; i < advances.size(); ++i) advances[i] = glyphAdvances_[i] * perUnit;
    canvas_.WritePlacedGlyphs(text_, advances, ShapedClusters(*run.actualText));
  } else if (run.glyphs) {
    canvas_.WriteGlyphs(text_, static_cast<int32_t>(text_.size()));
  } else {
    canvas_.WriteText(text_, false);
  }
  canvas_.EndText();
}

// A shaped run's glyphs stand for its characters cluster by cluster (several characters to
// a glyph, or in another order): each group of glyphs of one cluster gets the cluster's
// characters, so that readers extract and search them. Groups follow the glyphs' visual
// order, as readers expect of what a page shows.
std::vector<PdfGlyphCluster> PdfEnum::ShapedClusters(const std::u16string& text) const {
  std::vector<uint32_t> starts(glyphClusters_.begin(), glyphClusters_.end());
  std::sort(starts.begin(), starts.end());
  starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
  std::vector<PdfGlyphCluster> out;
  for (size_t i = 0; i < text_.size() && i < glyphClusters_.size(); ++i) {
    const uint32_t start = glyphClusters_[i];
    if (!out.empty() && i > 0 && glyphClusters_[i - 1] == start) {
      ++out.back().glyphCount;
      continue;
    }
    const auto next = std::upper_bound(starts.begin(), starts.end(), start);
    const size_t end = next == starts.end() ? text.size() : std::min<size_t>(*next, text.size());
    const size_t from = std::min<size_t>(start, text.size());
    out.push_back(PdfGlyphCluster{1, text.substr(from, end > from ? end - from : 0)});
  }
  return out;
}

// An underline an eighth of the size below the baseline, a strike-out a third above it.
void PdfEnum::DrawDecorations(const TextRun& run, const TextPlacement& place) {
  const float scaleX = canvas_.ScaleX();
  if (scaleX == 0) return;
  const LogFont& lf = Cur().font.logFont;
  if (lf.underline) DrawDecoration(run.size, run.size / 8 / scaleX, run.reference, place, run.advance);
  if (lf.strikeOut) DrawDecoration(run.size, -(run.size / 3) / scaleX, run.reference, place, run.advance);
}

// A line in the text colour, size / 15 points wide; the pen comes back afterwards.
void PdfEnum::DrawDecoration(float size, float below, Point reference, const TextPlacement& place, int64_t length) {
  DcState& st = Cur();
  const bool keptNoPen = st.noPen;
  const ColorRef keptColor = st.penColor;
  const uint32_t keptStyle = st.penStyle;
  const float keptWidth = st.penWidth;
  st.penColor = st.textColor;
  st.penWidth = size / 15 / canvas_.ScaleX();
  st.penStyle = kPsSolid;
  st.noPen = false;
  ApplyPen();

  const TextPlacement::Line line = place.DecorationLine(reference, below, length);
  canvas_.MoveTo(canvas_.DeviceX(static_cast<float>(line.from.x)), canvas_.DeviceY(static_cast<float>(line.from.y)));
  canvas_.LineTo(canvas_.DeviceX(static_cast<float>(line.to.x)), canvas_.DeviceY(static_cast<float>(line.to.y)));
  canvas_.Stroke();

  st.noPen = keptNoPen;
  st.penColor = keptColor;
  st.penStyle = keptStyle;
  st.penWidth = keptWidth;
  ApplyPen();
}

// --- comments ------------------------------------------------------------------------------

// A link's area in points, cut to the page: readers treat an annotation that reaches past
// the page edge differently, so none does; one wholly outside the page is nothing.
std::optional<PdfRect> PdfEnum::LinkArea(const Rect& logical) const {
  const Rect rect = logical.Normalized();
  PdfRect area;
  area.Left = std::max(canvas_.DeviceX(static_cast<float>(rect.left)), 0.0f);
  area.Right = std::min(canvas_.DeviceX(static_cast<float>(rect.right)), static_cast<float>(doc_.PageWidth()));
  area.Bottom = std::max(canvas_.DeviceY(static_cast<float>(rect.bottom)), 0.0f);
  area.Top = std::min(canvas_.DeviceY(static_cast<float>(rect.top)), canvas_.PageHeight());
  if (area.Right <= area.Left || area.Top <= area.Bottom) return std::nullopt;
  return area;
}

bool PdfEnum::OnComment(const CommentView& record) {
  const std::optional<PageComment> comment = ReadPageComment(record.data());
  if (!comment) return true;
  const float y = canvas_.DeviceY(static_cast<float>(Cur().pos.y));
  try {
    switch (comment->kind) {
      case PageCommentKind::OutlineEntry:
        doc_.AddOutlineEntry(TrimTitle(comment->text), comment->level, y);
        break;
      case PageCommentKind::NamedDestination:
        doc_.AddNamedDestination(comment->text, y);
        break;
      case PageCommentKind::Link:
        if (const std::optional<PdfRect> area = LinkArea(comment->area)) doc_.AddLink(*area, comment->text);
        break;
      case PageCommentKind::UriLink:
        if (const std::optional<PdfRect> area = LinkArea(comment->area)) doc_.AddUriLink(*area, comment->text);
        break;
      case PageCommentKind::GlyphText:
        glyphText_ = Utf8ToUtf16(comment->text);
        glyphClusters_ = comment->clusters;
        break;
    }
  } catch (const std::exception&) {
    // A bookmark the document refuses (a duplicate name, say) is left out; the page
    // goes on.
  }
  return true;
}

}  // namespace folium
