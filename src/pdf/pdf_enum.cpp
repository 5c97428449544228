/*
 * Replays the records of an enhanced metafile as PDF page content. Play sets the coordinate
 * mapping and has the records passed to HandleRecord, which changes the current DcState, fills the
 * object table or draws through canvas_. Selecting an object copies its values into the state;
 * they reach the page when something is drawn, and cache_ holds what was last written so that
 * equal settings are not repeated. Straight lines gather in one open path, which FlushLine strokes
 * before a record that neither extends nor closes it. A handler that returns false ends the
 * replay, with the reason left in status_ and error_.
 */
#include "pdf/pdf_enum.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <optional>
#include <string_view>

#include "pdf/pdf_canvas.h"
#include "pdf/pdf_document.h"
#include "pdf/pdf_errors.h"
#include "pdf/pdf_page.h"
#include "pdf/pdf_text.h"
#include "platform/canvas.h"
#include "platform/dib.h"
#include "platform/font.h"

namespace folium {
namespace {

// Record sizes up to and including the last field read.
constexpr uint32_t kHeaderHandlesEnd = 58;
// A record starts with its type and size, 4 bytes each, so its own fields begin at offset 8; one
// 32-bit value there ends at 12, a pair at 16 and a rectangle at 24.
constexpr uint32_t kU32RecordSize = 12;
constexpr uint32_t kPointRecordSize = 16;
constexpr uint32_t kBoxRecordSize = 24;
constexpr uint32_t kRoundRectSize = 32;
constexpr uint32_t kXFormRecordSize = 32;
// 8 bytes of type and size, 24 for the six floats of the transform and 4 for the mode at offset
// 32.
constexpr uint32_t kModifyXFormSize = 36;
constexpr uint32_t kCreatePenSize = 28;
constexpr uint32_t kCreateBrushSize = 24;
constexpr uint32_t kCreateFontMinSize = 12 + LogFont::kRecordSize;
// The points follow the bounds (8 to 24) and the 32-bit count at 24.
constexpr uint32_t kPolyPointsOffset = 28;
constexpr uint32_t kCommentDataOffset = 12;
// The last fixed field is the offset of the advances, at 72.
constexpr uint32_t kTextFixedSize = 76;

constexpr uint32_t kStockIndexMask = 0x7FFFFFFF;

// A ratio of two extents as a scale; 1 when the denominator is 0.
double Ratio(int32_t num, int32_t den) {
  return den == 0 ? 1.0 : static_cast<double>(num) / static_cast<double>(den);
}

// Infinities and NaN become 0. The clamp stays just inside the 64-bit range (about 9.22e18), since
// the result of llround is unspecified for values outside it.
int64_t RoundToInt64(double v) {
  if (!std::isfinite(v)) return 0;
  return std::llround(std::clamp(v, -9.0e18, 9.0e18));
}

// Dash lists of the cosmetic pen styles, in points.
std::span<const uint8_t> DashOf(uint32_t style) {
  // The lists are static because the returned span merely points at them. Entries alternate
  // between drawn and blank lengths: 4, 1, 1, 1 is a dash, a gap, a dot and a gap.
  static constexpr uint8_t kDash[] = {4, 4};
  static constexpr uint8_t kDot[] = {1, 1};
  static constexpr uint8_t kDashDot[] = {4, 1, 1, 1};
  static constexpr uint8_t kDashDotDot[] = {4, 1, 1, 1, 1, 1};
  switch (style & kPsStyleMask) {
    case kPsDash: return kDash;
    case kPsDot: return kDot;
    case kPsDashDot: return kDashDot;
    case kPsDashDotDot: return kDashDotDot;
    // An empty list means an unbroken line; it serves the solid style and any other not named
    // above.
    default: return {};
  }
}

// Text states (font, size, word spacing) live in the PDF graphics state, so a "Q" puts
// back whatever the matching "q" saw; the page's caches of them must follow.
struct PageTextState {
  PdfFont* font = nullptr;
  float size = 0;
  float wordSpace = 0;
  // Without a page the snapshot is all defaults and RestoreTo does nothing, so callers need not
  // test for a page themselves.
  static PageTextState Of(PdfPage* page) {
    return page ? PageTextState{page->CurrentFont, page->CurrentFontSize, page->CurrentWordSpace}
                : PageTextState{};
  }
  void RestoreTo(PdfPage* page) const {
    if (!page) return;
    page->CurrentFont = font;
    page->CurrentFontSize = size;
    page->CurrentWordSpace = wordSpace;
  }
};

}  // namespace

// The window starts as the metafile's own size and the viewport as that size times scale, so a
// file 800 wide at scale 1.5 maps 800 units to 1200. The products are clamped to 2e9 in size so
// that they fit an int32_t. The canvas must belong to a document, which is dereferenced here.
PdfEnum::PdfEnum(PdfCanvas& canvas, const Metafile& metafile, float scale)
    : canvas_(canvas), doc_(*canvas.GetDoc()), metafile_(metafile) {
  DcState& base = states_[0];
  base.winExt = {metafile.width(), metafile.height()};
  const auto scaled = [scale](int32_t v) {
    const double s = static_cast<double>(v) * scale;
    return static_cast<int32_t>(std::llround(std::clamp(std::isfinite(s) ? s : 0.0, -2.0e9, 2.0e9)));
  };
  base.vpExt = {scaled(metafile.width()), scaled(metafile.height())};
}

// The mapping is set first so that records before any window or viewport change already land in
// the right place. A failure noted by a handler replaces the status reported by the enumeration.
// The state levels, cache and status are not reset here, so a second call would go on from where
// the first one ended.
EnumerateResult PdfEnum::Play() {
  RecomputeMapping();
  EnumerateResult result = metafile_.Enumerate([this](const EmfRecord& r) { return HandleRecord(r); });
  // A replay cut short must not leave a path unpainted before the caller's "Q".
  FlushLine();
  if (status_ != EnumerateStatus::Completed) {
    result.status = status_;
    result.error = error_;
  }
  return result;
}

// Records the failure with the offset and type of the record, and returns false so that a handler
// can write "return Malformed(...)" and end the replay in one step.
bool PdfEnum::Malformed(const EmfRecord& r, std::string what) {
  status_ = EnumerateStatus::Malformed;
  error_ = "record at offset " + std::to_string(r.offset()) + " (type " + std::to_string(r.type()) +
           "): " + std::move(what);
  return false;
}

// Handle 0 is refused along with those past the end of the table. On a null result the failure has
// already been recorded, so the caller just returns false.
PdfEnum::Slot* PdfEnum::SlotOf(const EmfRecord& r, uint32_t handle) {
  if (handle == 0 || handle >= objects_.size()) {
    Malformed(r, "object handle " + std::to_string(handle) + " outside the table of " +
                     std::to_string(objects_.size()));
    return nullptr;
  }
  return &objects_[handle];
}

// --- mapping -------------------------------------------------------------------------

void PdfEnum::RecomputeMapping() {
  // Must run after a change to the window, the viewport, the world transform or the save level,
  // because the canvas keeps the result and not the parts. With a window 1000 wide, a viewport of
  // 500 and a device factor of 0.75, scaleX is 0.375; a window origin of 100 and a viewport origin
  // of 20 then give an offset of (20 - 100 * 0.5) * 0.75 = -22.5.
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
  // The translation is already in page units, so it is scaled by the window-to-viewport ratio
  // alone. That is why it is added before the world scale is multiplied in.
  offsetX += static_cast<double>(s.world.dx) * scaleX;
  offsetY += static_cast<double>(s.world.dy) * scaleY;
  scaleX *= s.world.m11;
  scaleY *= s.world.m22;
  // Metafile y grows downwards and PDF y grows upwards from the bottom of the page, so the offset
  // is measured from the page height.
  offsetY = canvas_.DrawingOffsetY() + canvas_.PageHeight() - offsetY;
  offsetX += canvas_.DrawingOffsetX();
  canvas_.SetDeviceMapping(static_cast<float>(scaleX), static_cast<float>(scaleY),
                           static_cast<float>(offsetX), static_cast<float>(offsetY));
}

// --- pens, brushes, paint ---------------------------------------------------------------

void PdfEnum::ApplyPen() {
  const DcState& s = Cur();
  if (s.noPen) {
    // With no pen selected the cached values are spoiled on purpose: the next real pen then writes
    // its colour, dash and width in full.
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
  // Fill colour is shared by shapes, opaque text boxes and the text itself, so each use must come
  // through here for the cache to match the page.
  if (cache_.fillColor != color) {
    canvas_.FillColor(color);
    cache_.fillColor = color;
  }
}

// Strokes the path that LineTo records left open. Without it, the operators of the next record
// would fall in the middle of an unfinished path.
void PdfEnum::FlushLine() {
  if (pendingLine_) {
    canvas_.Stroke();
    pendingLine_ = false;
  }
}

// Called before the first path operator of a shape, since PDF does not allow colour or line
// settings between the building of a path and its painting.
void PdfEnum::PrepareFilledShape() {
  FlushLine();
  ApplyPen();
  if (!Cur().noBrush) SetFillColor(Cur().brushColor);
}

// Ends the path according to what is selected. With neither pen nor brush it would still stroke,
// so callers have to return early in that case.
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
  // Drops any path that is still open so that it is not filled together with the rectangle.
  canvas_.NewPath();
  SetFillColor(color);
  const PdfBox box = canvas_.DeviceRect(static_cast<float>(r.left), static_cast<float>(r.top),
                                        static_cast<float>(r.right), static_cast<float>(r.bottom));
  canvas_.Rectangle(box.x, box.y, box.width, box.height);
  canvas_.Fill();
}

// --- records --------------------------------------------------------------------------

bool PdfEnum::HandleRecord(const EmfRecord& r) {
  const uint32_t type = r.type();
  // Consecutive lines stay in one path, so their corners are joined and a dash pattern runs on.
  // Any other record may change the pen or the mapping, so the lines drawn so far are stroked
  // first, under the old settings.
  if (type != kEmrLineTo && type != kEmrCloseFigure) FlushLine();
  DcState& s = Cur();
  switch (type) {
    case kEmrHeader:
      return OnHeader(r);
    case kEmrSetWindowExtEx:
    case kEmrSetWindowOrgEx:
    case kEmrSetViewportExtEx:
    case kEmrSetViewportOrgEx: {
      if (r.size() < kPointRecordSize) return Malformed(r, "too short for its extent or origin");
      const int32_t x = r.I32(8);
      const int32_t y = r.I32(12);
      if (type == kEmrSetWindowExtEx) s.winExt = {x, y};
      if (type == kEmrSetWindowOrgEx) s.winOrg = {x, y};
      if (type == kEmrSetViewportExtEx) s.vpExt = {x, y};
      if (type == kEmrSetViewportOrgEx) s.vpOrg = {x, y};
      RecomputeMapping();
      return true;
    }
    case kEmrSetBkMode:
    case kEmrSetBkColor:
    case kEmrSetTextColor:
    case kEmrSetTextAlign: {
      if (r.size() < kU32RecordSize) return Malformed(r, "too short for its value");
      const uint32_t v = r.U32(8);
      if (type == kEmrSetBkMode) s.bkMode = v;
      if (type == kEmrSetBkColor) s.bkColor = v;
      if (type == kEmrSetTextColor) s.textColor = v;
      // These four values are just stored; text output reads the ones it needs when it draws.
      if (type == kEmrSetTextAlign) s.textAlign = v;
      return true;
    }
    case kEmrSaveDc:
      if (level_ < kMaxSaveLevel) {
        // The new level starts as a copy of the current one. Nothing is written to the page, and
        // at the deepest level the record is ignored so that the index stays inside states_.
        states_[static_cast<size_t>(level_) + 1] = s;
        ++level_;
      }
      return true;
    case kEmrRestoreDc:
      if (level_ > 0) {
        --level_;
        // The canvas mapping belongs to the level just left and has to be derived again. Pen and
        // brush need no such step: no "q" was written at the save, so cache_ still describes the
        // page and the next shape writes what differs.
        RecomputeMapping();
      }
      return true;
    case kEmrSetWorldTransform:
      if (r.size() < kXFormRecordSize) return Malformed(r, "too short for its transform");
      s.world = r.XFormValue(8);
      RecomputeMapping();
      return true;
    case kEmrModifyWorldTransform: {
      if (r.size() < kModifyXFormSize) return Malformed(r, "too short for its transform");
      const XForm x = r.XFormValue(8);
      // The order of multiplication matters: a left multiply applies the new transform before the
      // present one, a right multiply after it. Scaling by 2 on the left of a move by 10 takes 5
      // to 20; on the right it takes 5 to 30.
      switch (r.U32(32)) {
        case kMwtIdentity: s.world = XForm{}; break;
        case kMwtLeftMultiply: s.world = x.Then(s.world); break;
        case kMwtRightMultiply: s.world = s.world.Then(x); break;
        case 4: s.world = x; break;  // set
        // An unknown mode leaves the transform as it was, and the replay goes on.
        default: return true;
      }
      RecomputeMapping();
      return true;
    }
    case kEmrCreatePen:
      return OnCreatePen(r);
    case kEmrExtCreatePen:
      return OnExtCreatePen(r);
    case kEmrCreateBrushIndirect:
      return OnCreateBrush(r);
    case kEmrExtCreateFontIndirectW:
      return OnCreateFont(r);
    case kEmrCreateMonoBrush:
    case kEmrCreateDibPatternBrushPt:
    case 49:    // palette
    case 99:    // colour space
    case 122: {  // colour space (wide)
      // Objects this replay does not draw with; selecting one keeps what was selected.
      if (r.size() < kU32RecordSize) return Malformed(r, "too short for its handle");
      // The slot is still filled, because selecting an empty one would stop the replay.
      Slot* slot = SlotOf(r, r.U32(8));
      if (!slot) return false;
      *slot = Slot{};
      slot->kind = SlotKind::Other;
      return true;
    }
    case kEmrDeleteObject: {
      if (r.size() < kU32RecordSize) return Malformed(r, "too short for its handle");
      const uint32_t handle = r.U32(8);
      // Stock objects have no slot in the table, so there is nothing to clear. Clearing a slot
      // does not disturb a selected object either, as its values were copied into the state.
      if (handle & kStockObjectFlag) return true;
      Slot* slot = SlotOf(r, handle);
      if (!slot) return false;
      *slot = Slot{};
      return true;
    }
    case kEmrSelectObject:
      return OnSelectObject(r);
    case kEmrMoveToEx:
      if (r.size() < kPointRecordSize) return Malformed(r, "too short for its point");
      // Just the position is kept; the move is written when a line actually starts from it.
      s.pos = r.PointL(8);
      s.moved = true;
      return true;
    case kEmrLineTo:
      return OnLineTo(r);
    case kEmrCloseFigure:
      // Paths are not followed, but their straight lines are drawn as they come; closing
      // the figure closes the lines drawn for it.
      if (pendingLine_) {
        // The path stays pending after it is closed, so several closed figures can share one
        // stroke. The position returns to the start of the figure, and moved makes the next line
        // begin a new subpath there.
        canvas_.ClosePath();
        s.pos = figureStart_;
        s.moved = true;
      }
      return true;
    case kEmrRectangle:
    case kEmrEllipse:
      return OnBox(r);
    case kEmrRoundRect:
      return OnRoundRect(r);
    case kEmrPolygon:
      return OnPoly(r, true, false);
    case kEmrPolyline:
      return OnPoly(r, false, false);
    case kEmrPolygon16:
      return OnPoly(r, true, true);
    case kEmrPolyline16:
      return OnPoly(r, false, true);
    case kEmrBitBlt:
      return OnBlt(r, false);
    case kEmrStretchBlt:
      return OnBlt(r, true);
    case kEmrStretchDiBits:
      return OnStretchDiBits(r);
    case kEmrExtTextOutW:
      return OnText(r);
    case kEmrGdiComment:
      return OnComment(r);
    // Record types without a case are skipped, not treated as errors.
    default:
      return true;
  }
}

bool PdfEnum::OnHeader(const EmfRecord& r) {
  if (r.size() < kHeaderHandlesEnd) return Malformed(r, "header too short for its handle count");
  // The 16-bit count at offset 56 fixes the size of the object table for the whole replay; SlotOf
  // refuses handles beyond it. Earlier contents are discarded.
  objects_.assign(r.U16(56), Slot{});
  RecomputeMapping();
  return true;
}

// Brush numbers up to kBlackBrush index the colour table directly, so its order must follow the
// platform's numbering. Stock objects not handled here, such as fonts, leave the state unchanged.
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

bool PdfEnum::OnSelectObject(const EmfRecord& r) {
  if (r.size() < kU32RecordSize) return Malformed(r, "too short for its handle");
  const uint32_t handle = r.U32(8);
  // The top bit marks a stock object; the remaining bits are its number.
  if (handle & kStockObjectFlag) {
    SelectStock(handle & kStockIndexMask);
    return true;
  }
  const Slot* slot = SlotOf(r, handle);
  if (!slot) return false;
  DcState& s = Cur();
  switch (slot->kind) {
    // The slot is in range but was never filled or has been deleted. This is reported as Stopped,
    // apart from the Malformed status of a handle outside the table.
    case SlotKind::Empty:
      status_ = EnumerateStatus::Stopped;
      error_ = "record at offset " + std::to_string(r.offset()) + " selects object " +
               std::to_string(handle) + ", which does not exist";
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
      // A copy, not a reference: the font stays usable after its object is deleted or its slot is
      // reused.
      s.font = slot->font;
      return true;
    case SlotKind::Other:
      return true;
  }
  return true;
}

bool PdfEnum::OnCreatePen(const EmfRecord& r) {
  if (r.size() < kCreatePenSize) return Malformed(r, "too short for its pen");
  Slot* slot = SlotOf(r, r.U32(8));
  if (!slot) return false;
  *slot = Slot{};
  slot->kind = SlotKind::Pen;
  slot->penStyle = r.U32(12);
  // The width is the first half of a point; the second half, at 20, is not used. Converting to
  // float before taking the absolute value keeps the most negative integer from overflowing.
  slot->penWidth = std::fabs(static_cast<float>(r.I32(16)));
  slot->color = r.U32(24);
  return true;
}

bool PdfEnum::OnExtCreatePen(const EmfRecord& r) {
  // An extended pen draws like a plain one of its style, width and colour; its end caps,
  // joins and pattern are not followed.
  if (r.size() < kEmrExtCreatePenFixedSize) return Malformed(r, "too short for its pen");
  Slot* slot = SlotOf(r, r.U32(8));
  if (!slot) return false;
  *slot = Slot{};
  slot->kind = SlotKind::Pen;
  slot->penStyle = r.U32(28);
  slot->penWidth = static_cast<float>(r.U32(32));
  slot->color = r.U32(40);
  // A pen with a hollow brush draws nothing, so it gets the null style, which OnSelectObject turns
  // into noPen.
  if (r.U32(36) == kBsNull) slot->penStyle = kPsNull;
  return true;
}

bool PdfEnum::OnCreateBrush(const EmfRecord& r) {
  if (r.size() < kCreateBrushSize) return Malformed(r, "too short for its brush");
  Slot* slot = SlotOf(r, r.U32(8));
  if (!slot) return false;
  *slot = Slot{};
  slot->kind = SlotKind::Brush;
  // A hollow brush is kept as a flag; its colour is then ignored when shapes are painted.
  slot->noBrush = r.U32(12) == kBsNull;
  slot->color = r.U32(16);
  return true;
}

bool PdfEnum::OnCreateFont(const EmfRecord& r) {
  if (r.size() < kCreateFontMinSize) return Malformed(r, "too short for its logical font");
  Slot* slot = SlotOf(r, r.U32(8));
  if (!slot) return false;
  *slot = Slot{};
  slot->kind = SlotKind::Font;
  FontState& f = slot->font;
  f.present = true;
  f.logFont = LogFont::ReadFrom(r.Sub(12, LogFont::kRecordSize).data());
  // Angles come in tenths of a degree and are cut to whole degrees: 455 gives 45 and 5 gives 0.
  // The orientation has precedence, and the escapement is used when it is 0.
  const int32_t tenths = f.logFont.orientation != 0 ? f.logFont.orientation : f.logFont.escapement;
  f.angle = tenths / 10;
  // The font is made at its logical height to be measured, so ascent, descent and em height are in
  // the same units as the record coordinates. The em height leaves out the internal leading: a
  // height of 16 with 3 of leading gives 13.
  const std::shared_ptr<const Font> font = FontSystem::Instance().CreateFont(f.logFont);
  const TextMetrics& tm = font->textMetrics();
  f.ascent = tm.ascent;
  f.descent = tm.descent;
  f.emHeight = tm.height - tm.internalLeading;
  return true;
}

void PdfEnum::UseDefaultFont(FontState& f) {
  // Text before any font selection is drawn in the device context's default font.
  const std::shared_ptr<const Font> font = Canvas::DefaultFont();
  const TextMetrics& tm = font->textMetrics();
  // Written into the current state, so the default is looked up once and further text at this
  // level finds a font present.
  f.present = true;
  f.logFont = font->logFont();
  f.angle = 0;
  f.ascent = tm.ascent;
  f.descent = tm.descent;
  f.emHeight = tm.height - tm.internalLeading;
}

bool PdfEnum::OnLineTo(const EmfRecord& r) {
  if (r.size() < kPointRecordSize) return Malformed(r, "too short for its point");
  DcState& s = Cur();
  const Point p = r.PointL(8);
  if (s.noPen) {
    // Nothing is drawn, but the position moves on, as it does on the platform.
    FlushLine();
    s.pos = p;
    s.moved = true;
    return true;
  }
  // Writes nothing while a path is open: a change of pen or mapping comes in a record that has
  // already flushed the lines, so the cache still matches here.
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

bool PdfEnum::OnBox(const EmfRecord& r) {
  if (r.size() < kBoxRecordSize) return Malformed(r, "too short for its box");
  // Returns before anything is written; Paint relies on at least one of pen and brush being there.
  if (Cur().noPen && Cur().noBrush) return true;
  const Rect b = r.RectL(8);
  PrepareFilledShape();
  // The corners are mapped to page coordinates first, so the canvas receives a finished box in
  // points.
  const PdfBox box = canvas_.DeviceRect(static_cast<float>(b.left), static_cast<float>(b.top),
                                        static_cast<float>(b.right), static_cast<float>(b.bottom));
  if (r.type() == kEmrRectangle) {
    canvas_.Rectangle(box.x, box.y, box.width, box.height);
  } else {
    canvas_.Ellipse(box.x, box.y, box.width, box.height);
  }
  Paint();
  return true;
}

bool PdfEnum::OnRoundRect(const EmfRecord& r) {
  if (r.size() < kRoundRectSize) return Malformed(r, "too short for its box and corners");
  if (Cur().noPen && Cur().noBrush) return true;
  const Rect b = r.RectL(8).Normalized();
  // The size holds the full width and height of the corner ellipse, in logical units like the box,
  // so it is scaled but not shifted by the page offset.
  const Size corner = r.SizeL(24);
  PrepareFilledShape();
  canvas_.RoundRect(canvas_.DeviceX(static_cast<float>(b.left)), canvas_.DeviceY(static_cast<float>(b.top)),
                    canvas_.DeviceX(static_cast<float>(b.right)), canvas_.DeviceY(static_cast<float>(b.bottom)),
                    static_cast<float>(corner.cx) * canvas_.ScaleX(),
                    -static_cast<float>(corner.cy) * canvas_.ScaleY());
  Paint();
  return true;
}

// Handles four record types: closed or open, with 32-bit points (8 bytes) or 16-bit ones (4
// bytes).
bool PdfEnum::OnPoly(const EmfRecord& r, bool polygon, bool small) {
  if (r.size() < kPolyPointsOffset) return Malformed(r, "too short for its point count");
  const uint32_t count = r.U32(24);
  const size_t pointSize = small ? 4 : 8;
  // Dividing the room left avoids the overflow that multiplying a huge count could cause. A
  // 44-byte record with small points has room for (44 - 28) / 4 = 4 of them.
  if (count > (r.size() - kPolyPointsOffset) / pointSize) {
    return Malformed(r, std::to_string(count) + " points do not fit in the record");
  }
  const DcState& s = Cur();
  // A polyline is never filled: without a pen it draws nothing.
  if (s.noPen && (s.noBrush || !polygon)) return true;
  if (count == 0) return true;
  const auto point = [&](uint32_t i) {
    const size_t at = kPolyPointsOffset + i * pointSize;
    return small ? r.PointS(at) : r.PointL(at);
  };
  PrepareFilledShape();
  // The first point is a move, so a single point gives a path without segments.
  const Point first = point(0);
  canvas_.MoveToDevice(static_cast<float>(first.x), static_cast<float>(first.y));
  for (uint32_t i = 1; i < count; ++i) {
    const Point p = point(i);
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

bool PdfEnum::OnBlt(const EmfRecord& r, bool stretch) {
  const uint32_t fixed = stretch ? kEmrStretchBltFixedSize : kEmrBitBltFixedSize;
  if (r.size() < fixed) return Malformed(r, "too short for a block transfer");
  const int32_t x = r.I32(24);
  const int32_t y = r.I32(28);
  const int32_t w = r.I32(32);
  const int32_t h = r.I32(36);
  const uint32_t rop = r.U32(40);
  const uint32_t offBmi = r.U32(84);
  const uint32_t offBits = r.U32(92);
  // Both offsets must be set for the record to carry a bitmap; with one of them 0 it can do no
  // more than paint the brush.
  if (offBmi != 0 && offBits != 0) {
    // A plain transfer has no source size of its own and copies one to one; the stretching form
    // adds the two fields at 100 and 104.
    const int32_t sw = stretch ? r.I32(100) : w;
    const int32_t sh = stretch ? r.I32(104) : h;
    // The source of a block transfer is a device context: its y counts from the top.
    return DrawBitmap(r, r.I32(44), r.I32(48), sw, sh, false, x, y, w, h, r.U32(80), offBmi,
                      r.U32(88), offBits, r.U32(96));
  }
  // A pattern copy paints the brush; a hollow brush paints nothing.
  if (rop == kPatCopy && !Cur().noBrush) {
    // The far corner is computed in 64 bits and clamped: x 2000000000 with width 500000000 would
    // overflow an int32_t and ends at INT32_MAX instead.
    FillRect({x, y, static_cast<int32_t>(std::clamp<int64_t>(int64_t{x} + w, INT32_MIN, INT32_MAX)),
              static_cast<int32_t>(std::clamp<int64_t>(int64_t{y} + h, INT32_MIN, INT32_MAX))},
             Cur().brushColor);
  }
  return true;
}

bool PdfEnum::OnStretchDiBits(const EmfRecord& r) {
  if (r.size() < kEmrStretchDiBitsFixedSize) return Malformed(r, "too short for a bitmap transfer");
  const uint32_t offBmi = r.U32(48);
  const uint32_t offBits = r.U32(56);
  if (offBmi == 0 || offBits == 0) return true;
  // The source rectangle counts from the first row as stored: the bottom row of a
  // bottom-up bitmap.
  return DrawBitmap(r, r.I32(32), r.I32(36), r.I32(40), r.I32(44), true, r.I32(24), r.I32(28),
                    r.I32(72), r.I32(76), r.U32(64), offBmi, r.U32(52), offBits, r.U32(60));
}

// Shared by the block transfers and OnStretchDiBits. Works out which source pixels exist, moves
// the destination to match and hands a copy of them to the document. A bitmap that is unreadable,
// or a source rectangle without pixels, counts as handled; offsets outside the record end the
// replay.
bool PdfEnum::DrawBitmap(const EmfRecord& r, int32_t sx, int32_t sy, int32_t sw, int32_t sh,
                         bool sourceFromBottom, int32_t dx, int32_t dy, int32_t dw, int32_t dh,
                         uint32_t usage, uint32_t offBmi, uint32_t cbBmi, uint32_t offBits,
                         uint32_t cbBits) {
  const std::span<const uint8_t> info = r.Sub(offBmi, cbBmi);
  const std::span<const uint8_t> bits = r.Sub(offBits, cbBits);
  if (info.empty() || bits.empty()) return Malformed(r, "bitmap offsets point outside the record");
  const std::optional<Dib> dib = Dib::FromPacked(info, bits, usage);
  // A bitmap in a form we cannot read (a compressed picture, say) is left out.
  if (!dib || dib->empty() || sw <= 0 || sh <= 0) return true;

  int64_t top = sy;
  // Turns a row counted from the bottom into one counted from the top: in a bitmap 100 high, sy 0
  // with sh 30 starts at row 70.
  if (sourceFromBottom && !dib->topDown()) top = int64_t{dib->height()} - sy - sh;
  // Only the part of the source rectangle inside the bitmap is copied; the destination
  // shrinks with it so that the pixels keep their places.
  const int64_t left = sx;
  // The sums are made in 64 bits so that large offsets cannot wrap. For example, sx -10 with sw 50
  // on a wide enough bitmap keeps columns 0 to 40; drawn 100 wide, kx is 2, so the destination
  // moves right by 20 and is 80 wide.
  const int64_t ix0 = std::max<int64_t>(left, 0);
  const int64_t iy0 = std::max<int64_t>(top, 0);
  const int64_t ix1 = std::min<int64_t>(left + sw, dib->width());
  const int64_t iy1 = std::min<int64_t>(top + sh, dib->height());
  if (ix1 <= ix0 || iy1 <= iy0) return true;
  const double kx = static_cast<double>(dw) / sw;
  const double ky = static_cast<double>(dh) / sh;
  const double destX = dx + static_cast<double>(ix0 - left) * kx;
  const double destY = dy + static_cast<double>(iy0 - top) * ky;
  const double destW = static_cast<double>(ix1 - ix0) * kx;
  const double destH = static_cast<double>(iy1 - iy0) * ky;

  // Two-colour bitmaps stay at one bit per pixel; other depths become 24-bit colour.
  const uint16_t target = dib->bitCount() == 1 ? 1 : 24;
  const Dib copy = dib->CopyRect(static_cast<int32_t>(ix0), static_cast<int32_t>(iy0),
                                 static_cast<int32_t>(ix1 - ix0), static_cast<int32_t>(iy1 - iy0), target);
  if (copy.empty()) return true;

  PdfBox box;
  box.height = static_cast<float>(destH * canvas_.ScaleY());
  box.width = static_cast<float>(destW * canvas_.ScaleX());
  box.x = canvas_.DeviceX(static_cast<float>(destX));
  // A PDF box is placed by its lower left corner, so the height is taken off the mapped top edge.
  box.y = canvas_.DeviceY(static_cast<float>(destY)) - box.height;
  doc_.DrawBitmap(copy, &box);
  return true;
}

// Draws one string in this order: opaque box, font and word spacing, fill colour, clip, text, then
// underline and strike-out. Positions are worked out in logical units, where t is the width of the
// text, and w and v are the shifts from the reference point to the start of the baseline.
bool PdfEnum::OnText(const EmfRecord& r) {
  if (r.size() < kTextFixedSize) return Malformed(r, "too short for its text");
  const Point ref = r.PointL(36);
  const uint32_t n = r.U32(44);
  const uint32_t offString = r.U32(48);
  const uint32_t options = r.U32(52);
  const Rect rcl = r.RectL(56);
  const uint32_t offDx = r.U32(72);
  // Widened to size_t before doubling so that a huge character count cannot wrap to a small size
  // and pass the check.
  if (!r.Has(offString, size_t{n} * 2)) return Malformed(r, "text outside the record");
  const bool pairs = (options & kEtoPdy) != 0;
  // With paired advances there are two values for a character, horizontal then vertical; the sum
  // further down steps over the vertical ones.
  const size_t dxCount = pairs ? size_t{n} * 2 : n;
  const bool hasAdvances = offDx != 0 && n > 0;
  if (hasAdvances && !r.Has(offDx, dxCount * 4)) return Malformed(r, "advances outside the record");

  DcState& s = Cur();
  if (!s.font.present) UseDefaultFont(s.font);
  const FontState& font = s.font;

  // An opaque box is painted in the background colour, as on the platform; text
  // rotated by its font leaves it out.
  if ((options & kEtoOpaque) && font.angle == 0) {
    const Rect box = rcl.Normalized();
    if (!box.IsEmpty()) FillRect(box, s.bkColor);
  }
  if (n == 0) return true;

  // The member string is reused from record to record, which saves an allocation for each text.
  std::u16string& text = text_;
  text.resize(n);
  for (uint32_t i = 0; i < n; ++i) text[i] = static_cast<char16_t>(r.U16(offString + size_t{i} * 2));
  const bool glyphs = (options & kEtoGlyphIndex) != 0;

  const float scaleX = canvas_.ScaleX();
  const float scaleY = canvas_.ScaleY();
  // A negative height is the em height itself, so -12 at a scale of 0.75 gives 9 points. Otherwise
  // the height is that of the cell, and the measured em height is used. Mirroring can make the
  // scale negative, hence the absolute value below.
  float size = font.logFont.height < 0 ? -static_cast<float>(font.logFont.height) * scaleY
                                       : static_cast<float>(font.emHeight) * scaleY;
  size = std::fabs(size);
  canvas_.SetFontByLogFont(font.logFont, size);

  int64_t m = 0;
  // m is the width by the font's own metrics, brought back to logical units. It stays 0 for glyph
  // indexes, which are not measured, and that also turns the word spacing off.
  if (!glyphs && scaleX != 0) m = RoundToInt64(canvas_.MeasureText(text) / scaleX);
  int64_t t = m;
  if (hasAdvances) {
    t = 0;
    for (size_t i = 0; i < dxCount; i += pairs ? 2 : 1) t += r.I32(offDx + i * 4);
  }

  bool wordSpacing = false;
  if (m != 0) {
    const int64_t spaces = std::count(text.begin(), text.end(), u' ');
    // Justified text arrives with wider advances, and the surplus is shared among the blanks. With
    // m 200, t 230 and 3 spaces at scale 0.5, each blank gets 30 * 0.5 / 3 = 5 points. A surplus
    // of one unit per blank or less is taken as rounding and ignored.
    if (spaces > 0 && t - m > spaces) {
      canvas_.SetWordSpace(static_cast<float>(t - m) * std::fabs(scaleX) / static_cast<float>(spaces));
      wordSpacing = true;
    }
  }

  const uint32_t align = s.textAlign;
  int64_t w = 0;
  // On the platform, centre (6) contains the bit of right (2), and baseline (24) that of bottom
  // (8). The full patterns must therefore be compared first, or centred text would be treated as
  // right-aligned.
  if ((align & kTaCenter) == kTaCenter) {
    w = t / 2;
  } else if (align & kTaRight) {
    w = t;
  }
  // By default the reference point is at the top of the text, so the baseline lies one ascent
  // below it; for bottom alignment it lies one descent above.
  int64_t v = -font.ascent;
  if ((align & kTaBaseline) == kTaBaseline) {
    v = 0;
  } else if (align & kTaBottom) {
    v = font.descent;
  }

  SetFillColor(s.textColor);
  canvas_.RightToLeft = (options & kEtoRtlReading) != 0;

  const bool clipped = !rcl.IsEmpty();
  // Taken right before the "q", after the font and fill colour were written, so that both copies
  // match what the "Q" brings back. Pen settings written inside the clip by DrawDecoration are
  // undone on the page, and the cache must forget them too.
  const OutputCache cacheBeforeClip = cache_;
  const PageTextState textBeforeClip = PageTextState::Of(canvas_.Page());
  if (clipped) {
    canvas_.SaveState();
    canvas_.MoveToDevice(static_cast<float>(rcl.left), static_cast<float>(rcl.top));
    canvas_.LineToDevice(static_cast<float>(rcl.left), static_cast<float>(rcl.bottom) - 1);
    canvas_.LineToDevice(static_cast<float>(rcl.right) - 1, static_cast<float>(rcl.bottom) - 1);
    canvas_.LineToDevice(static_cast<float>(rcl.right) - 1, static_cast<float>(rcl.top));
    canvas_.ClosePath();
    canvas_.Clip();
    canvas_.NewPath();
  }

  canvas_.BeginText();
  double c = 1;
  double sn = 0;
  if (font.angle != 0) {
    const double a = font.angle * 3.14159265358979323846 / 180.0;
    c = std::cos(a);
    sn = std::sin(a);
    const double wd = static_cast<double>(w);
    const double vd = static_cast<double>(v);
    // Turns the alignment shift with the text. At 90 degrees, with w 100 and v -20, the start
    // moves 20 to the right and 100 down, so right-aligned text running upwards still ends at the
    // reference point.
    const double x = ref.x - static_cast<double>(RoundToInt64(wd * c + vd * sn));
    const double y = ref.y - static_cast<double>(RoundToInt64(vd * c - wd * sn));
    canvas_.TextMatrix(static_cast<float>(c), static_cast<float>(sn), static_cast<float>(-sn),
                       static_cast<float>(c), static_cast<float>(x * scaleX + canvas_.OffsetX()),
                       static_cast<float>(canvas_.OffsetY() - y * scaleY));
  } else {
    canvas_.TextMove(canvas_.DeviceX(static_cast<float>(ref.x - w)),
                     canvas_.DeviceY(static_cast<float>(ref.y - v)));
  }
  if (glyphs) {
    canvas_.WriteGlyphs(text, static_cast<int32_t>(n));
  } else {
    canvas_.WriteText(text, false);
  }
  canvas_.EndText();
  if (wordSpacing) canvas_.SetWordSpace(0);

  if (scaleX != 0) {
    // The offsets are fractions of the size in points, divided by the scale to get logical units.
    // For size 12 at scale 0.5 the underline lies 3 units below the baseline and the strike-out 8
    // above it.
    if (font.logFont.underline) DrawDecoration(size, size / 8 / scaleX, ref.x, ref.y, w, v, t, c, sn);
    if (font.logFont.strikeOut) DrawDecoration(size, -(size / 3) / scaleX, ref.x, ref.y, w, v, t, c, sn);
  }

  if (clipped) {
    canvas_.RestoreState();
    // "Q" brought back the colours, line state and text state of the "q".
    cache_ = cacheBeforeClip;
    textBeforeClip.RestoreTo(canvas_.Page());
  }
  return true;
}

// Draws a line along the baseline, moved by offset, which is positive downwards. It borrows the
// pen of the current state and gives it back, because ApplyPen reads the pen from there.
void PdfEnum::DrawDecoration(float size, float offset, int32_t rx, int32_t ry, int64_t w, int64_t v,
                             int64_t t, double c, double s) {
  DcState& st = Cur();
  const bool keptNoPen = st.noPen;
  const ColorRef keptColor = st.penColor;
  const uint32_t keptStyle = st.penStyle;
  const float keptWidth = st.penWidth;
  st.penColor = st.textColor;
  // ApplyPen multiplies by the scale again, so the line ends up size / 15 points thick: 12 points
  // give 1.6 units at scale 0.5, which is 0.8 points.
  st.penWidth = size / 15 / canvas_.ScaleX();
  st.penStyle = kPsSolid;
  st.noPen = false;
  ApplyPen();

  double x0;
  double y0;
  double x1;
  double y1;
  // Upright text keeps the fraction of the offset. The rotated case below rounds the shift as
  // OnText does, so that the line follows the text.
  if (c == 1 && s == 0) {
    x0 = static_cast<double>(rx) - static_cast<double>(w);
    y0 = static_cast<double>(ry) - static_cast<double>(v) + offset;
    x1 = x0 + static_cast<double>(t);
    y1 = y0;
  } else {
    const double wd = static_cast<double>(w);
    // The offset is taken off the vertical shift before turning, so the line stays beside the
    // baseline at any angle.
    const double vd = static_cast<double>(v) - offset;
    x0 = rx - static_cast<double>(RoundToInt64(wd * c + vd * s));
    y0 = ry - static_cast<double>(RoundToInt64(vd * c - wd * s));
    x1 = x0 + static_cast<double>(t) * c;
    y1 = y0 - static_cast<double>(t) * s;
  }
  canvas_.MoveTo(canvas_.DeviceX(static_cast<float>(x0)), canvas_.DeviceY(static_cast<float>(y0)));
  canvas_.LineTo(canvas_.DeviceX(static_cast<float>(x1)), canvas_.DeviceY(static_cast<float>(y1)));
  canvas_.Stroke();

  st.noPen = keptNoPen;
  st.penColor = keptColor;
  st.penStyle = keptStyle;
  st.penWidth = keptWidth;
  // Writes the earlier pen back to the page now, so that page and cache agree with the state once
  // more.
  ApplyPen();
}

// Comment records can carry bookmarks and links for the document. The first data byte gives the
// kind; comments with another first byte, such as those of other programs, are passed over.
bool PdfEnum::OnComment(const EmfRecord& r) {
  if (r.size() < kCommentDataOffset) return Malformed(r, "too short for its data size");
  const uint32_t length = r.U32(8);
  const std::span<const uint8_t> data = r.Sub(kCommentDataOffset, length);
  if (data.size() != length) return Malformed(r, "comment data runs past the record");
  if (length <= 1) return true;
  const auto text = [&](size_t from) {
    return std::string_view(reinterpret_cast<const char*>(data.data()) + from, data.size() - from);
  };
  // Outline entries and destinations have no position of their own; they point at the height of
  // the current position, so a move record before the comment places them.
  const float y = canvas_.DeviceY(static_cast<float>(Cur().pos.y));
  try {
    switch (data[0]) {
      case 0: {  // outline entry: level, UTF-8 title
        if (data.size() < 3) break;
        // The title starts after the kind and the level byte. Blanks and control characters are
        // stripped at both ends before it is converted to the document's code page.
        std::string_view title = text(2);
        while (!title.empty() && static_cast<uint8_t>(title.front()) <= 32) title.remove_prefix(1);
        while (!title.empty() && static_cast<uint8_t>(title.back()) <= 32) title.remove_suffix(1);
        doc_.AddOutlineEntry(Utf8ToAnsiText(title, doc_.CodePage()), data[1], y);
        break;
      }
      case 1:  // named destination
        doc_.AddNamedDestination(text(1), y);
        break;
      case 2: {  // link: left, top, right, bottom, target name
        // One byte for the kind and 16 for the rectangle leave the target name at offset 17, so 18
        // bytes is the least that holds a name.
        if (data.size() < 18) break;
        const EmfBytes b(data);
        // The corners may come in any order; they are sorted first and then mapped, with the lower
        // edge of the metafile rectangle becoming the bottom of the link area.
        const Rect rect = Rect{b.I32(1), b.I32(5), b.I32(9), b.I32(13)}.Normalized();
        PdfRect area;
        area.Left = canvas_.DeviceX(static_cast<float>(rect.left));
        area.Bottom = canvas_.DeviceY(static_cast<float>(rect.bottom));
        area.Right = canvas_.DeviceX(static_cast<float>(rect.right));
        area.Top = canvas_.DeviceY(static_cast<float>(rect.top));
        doc_.AddLink(area, text(17));
        break;
      }
      default:
        break;
    }
  } catch (const std::exception&) {
    // A bookmark the document refuses (a duplicate name, say) is left out; the page
    // goes on.
  }
  return true;
}

}  // namespace folium
