/*
 * Turns the records of a metafile into calls on a canvas. Play walks the metafile through
 * Enumerate, which passes record after record to Handle. The first record makes Begin save the
 * target's state, work out the device offset and set up the object table. PlayRecord then picks
 * the call for the record's type, and End puts the target's state back. The record handlers share
 * the offset, the object table, the count of the metafile's own saves and the target's starting
 * clip, so they rely on Begin having run.
 */
#include "platform/metafile_player.h"

#include <algorithm>
#include <climits>

#include "platform/codepage.h"
#include "platform/dib.h"
#include "platform/log_font.h"

namespace folium {

namespace {

// Handle tables beyond this are not believed: no real metafile needs more objects, and
// a damaged count must not make us allocate gigabytes.
constexpr uint32_t kMaxHandles = 65536;

// "EMF+" as the first four bytes of a comment: records of the extended format, which
// describe the same drawing a second time against their own object table and make no
// sense inside another metafile.
constexpr uint32_t kEmfPlusComment = 0x2B464D45;

// The sum is made in 64 bits, because overflow of a signed 32-bit sum is undefined. Out-of-range
// results stop at the limit: 2147483647 + 10 stays 2147483647.
int32_t AddSaturated(int32_t a, int32_t b) {
  const int64_t v = int64_t{a} + b;
  return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

Point Add(Point p, Point d) { return {AddSaturated(p.x, d.x), AddSaturated(p.y, d.y)}; }

// Edges saturate separately, so a rectangle near the limit may shrink, but its edges never wrap
// round or change order.
Rect Offset(Rect r, Point d) {
  return {AddSaturated(r.left, d.x), AddSaturated(r.top, d.y), AddSaturated(r.right, d.x),
          AddSaturated(r.bottom, d.y)};
}

// Looks only at the style bits, so the type, end cap and join bits of an extended pen do not
// matter here. A user-defined dash pattern loses its own lengths and becomes a plain dash, and
// unknown styles draw solid.
PenStyle PenStyleOf(uint32_t style) {
  switch (style & kPsStyleMask) {
    case kPsSolid: return PenStyle::Solid;
    case kPsDash: return PenStyle::Dash;
    case kPsDot: return PenStyle::Dot;
    case kPsDashDot: return PenStyle::DashDot;
    case kPsDashDotDot: return PenStyle::DashDotDot;
    case kPsNull: return PenStyle::Null;
    case kPsInsideFrame: return PenStyle::InsideFrame;
    case kPsUserStyle: return PenStyle::Dash;
    case kPsAlternate: return PenStyle::Dot;
    default: return PenStyle::Solid;
  }
}

// A pattern brush becomes a solid one in the colour of its first pixel: the canvas has
// no pattern brushes, and a flat colour is closer than nothing.
Brush PatternBrush(const PatternBrushView& record) {
  const PackedBitmap bitmap = record.bitmap();
  Brush b;
  // Black remains the colour when the bitmap cannot be read.
  b.color = 0;
  if (const auto dib = Dib::FromPacked(bitmap.info, bitmap.bits, bitmap.usage)) b.color = dib->PixelColor(0, 0);
  return b;
}

}  // namespace

MetafilePlayer::MetafilePlayer(Canvas& target, int32_t x, int32_t y)
    : target_(target), x_(x), y_(y) {}

// A new player for each call, so that no objects or save counts carry over from one replay to the
// next.
EnumerateResult Metafile::DrawOnto(Canvas& target, int32_t x, int32_t y) const {
  MetafilePlayer player(target, x, y);
  return player.Play(*this);
}

// Resets what an earlier replay left, so one player can play several metafiles; the skipped count
// then covers the latest one only.
EnumerateResult MetafilePlayer::Play(const Metafile& metafile) {
  started_ = false;
  sourceSaves_ = 0;
  skipped_ = 0;
  objects_.clear();
  EnumerateResult result;
  try {
    // Handle returns true for every record, so the walk ends only at the end record or at damage.
    result = metafile.Enumerate([this](const EmfRecord& r) { return Handle(r); });
  } catch (...) {
    // A canvas call or an allocation may throw. The target gets its state back before the
    // exception goes on to the caller.
    End();
    throw;
  }
  End();
  return result;
}

// Takes effect once per replay: the header record brings its handle count, and the calls made for
// later records return at once.
void MetafilePlayer::Begin(uint32_t handleCount) {
  if (started_) return;
  started_ = true;
  // The count is only a starting size, held between 1 and kMaxHandles: 0 gives 1 slot, 100000
  // gives 65536. Slot lets the table grow later.
  objects_.assign(std::min(std::max(handleCount, 1u), kMaxHandles), Object{});
  // Must come before the changes below, since restoring to this level is what undoes them.
  baseLevel_ = target_.SaveDC();
  // Needs the target's own mapping, so it must run before that is reset. With a viewport origin of
  // (100, 50) and no other mapping, (3, 4) gives (103, 54).
  offset_ = target_.LogicalToDevice({x_, y_});
  // Taken before any record can change the clip. It is kept as one box, which KeepInsideBaseClip
  // intersects with later.
  baseHasClip_ = target_.hasClip();
  baseClip_ = target_.clipBox();
  // The source's records start from a fresh device context: no mapping but our offset,
  // the platform's default objects and attributes.
  if (target_.mapMode() != kMmText) target_.SetMapMode(kMmText);
  if (!target_.worldTransform().IsIdentity()) target_.SetWorldTransform(XForm{});
  if (target_.windowOrg() != Point{}) target_.SetWindowOrg(0, 0);
  // With the window origin at zero, the source's device pixel (0, 0) now falls on offset_.
  if (target_.viewportOrg() != offset_) target_.SetViewportOrg(offset_.x, offset_.y);
  target_.ResetAttributes();
}

// Does nothing if no record was ever handled. Going back to the level that SaveDC returned, not by
// a number of steps, also drops states the metafile saved and never restored.
void MetafilePlayer::End() {
  if (!started_) return;
  started_ = false;
  target_.RestoreDC(baseLevel_);
}

// Handle 0 and handles from kMaxHandles up have no slot and give null. Others make the table grow
// when the header's count was too low: handle 9 in a table of 5 makes it 10 long. Growing may move
// the objects, so use the pointer before the next call of Slot.
MetafilePlayer::Object* MetafilePlayer::Slot(uint32_t handle) {
  if (handle == 0 || handle >= kMaxHandles) return nullptr;
  if (handle >= objects_.size()) objects_.resize(handle + 1);
  return &objects_[handle];
}

void MetafilePlayer::SelectStock(uint32_t index) {
  switch (index) {
    case kWhiteBrush: target_.SetBrush({0xFFFFFF, BrushStyle::Solid}); break;
    case kLtGrayBrush: target_.SetBrush({0xC0C0C0, BrushStyle::Solid}); break;
    case kGrayBrush: target_.SetBrush({0x808080, BrushStyle::Solid}); break;
    case kDkGrayBrush: target_.SetBrush({0x404040, BrushStyle::Solid}); break;
    case kBlackBrush: target_.SetBrush({0x000000, BrushStyle::Solid}); break;
    case kNullBrush: target_.SetBrushStyle(BrushStyle::Null); break;
    case kWhitePen: target_.SetPen(Pen{0xFFFFFF, 1, PenStyle::Solid}); break;
    case kBlackPen: target_.SetPen(Pen{0x000000, 1, PenStyle::Solid}); break;
    case kNullPen: target_.SetPenStyle(PenStyle::Null); break;
    default:
      if (index >= 10 && index <= 17) {
        target_.SetFont(nullptr);  // the stock fonts: our default font stands in
      } else {
        ++skipped_;  // palettes and the DC pen and brush
      }
      break;
  }
}

// Handles both the 32-bit and the 16-bit point records, as PolyView reads either into points_, a
// buffer reused between records. PlayRecord sends ten types here, so the default case is the two
// PolylineTo forms.
void MetafilePlayer::PlayPoly(const EmfRecord& r) {
  PolyView(r).ReadPoints(points_);
  const std::span<const Point> pts(points_);
  switch (r.type()) {
    case kEmrPolyBezier:
    case kEmrPolyBezier16: target_.PolyBezier(pts); break;
    case kEmrPolygon:
    case kEmrPolygon16: target_.Polygon(pts); break;
    case kEmrPolyline:
    case kEmrPolyline16: target_.Polyline(pts); break;
    case kEmrPolyBezierTo:
    case kEmrPolyBezierTo16: target_.PolyBezierTo(pts); break;
    default: target_.PolylineTo(pts); break;
  }
}

void MetafilePlayer::PlayPolyPoly(const EmfRecord& r) {
  PolyPolyView(r).Read(counts_, points_);
  const uint32_t type = r.type();
  if (type == kEmrPolyPolygon || type == kEmrPolyPolygon16) {
    // The polygons go in one call, because the fill mode decides how overlapping ones fill, such
    // as a hole inside an outline.
    target_.PolyPolygon(points_, counts_);
    return;
  }
  size_t at = 0;
  for (uint32_t c : counts_) {
    // Points of all lines lie end to end: counts of 3 and 2 give points 0 to 2, then 3 to 4.
    // subspan does not check its range, so the counts must not add up to more than the points
    // read.
    target_.Polyline(std::span<const Point>(points_).subspan(at, c));
    at += c;
  }
}

void MetafilePlayer::PlayText(const TextOutView& record) {
  const uint32_t n = record.count();
  const std::span<const uint8_t> bytes = record.characterBytes();
  std::u16string text;
  if (record.wide()) {
    text.resize(n);
    for (uint32_t i = 0; i < n; ++i) text[i] = record.wideCharacter(i);
  } else {
    // Here n counts bytes, and the decoded text may have fewer characters.
    text = DecodeCodePage(kDefaultAnsiCodePage, std::string_view(reinterpret_cast<const char*>(bytes.data()), n));
  }
  // The canvas is told of a missing rectangle by a null pointer, so this flag is not passed on.
  uint32_t options = record.options() & ~kEtoNoRect;
  // Advances only when there is one for each character (a code page's text may decode to
  // another number of them); otherwise the canvas measures.
  advances_.clear();
  // An offset of 0 means the record has no advances. If 3 bytes decode to 2 characters, the
  // advances no longer match and are left out too.
  if (record.advancesOffset() != 0 && text.size() == n) {
    advances_.resize(record.advanceCount());
    for (size_t i = 0; i < advances_.size(); ++i) advances_[i] = record.advance(i);
  } else {
    // This flag says that advances come in pairs of x and y, which means nothing without advances.
    options &= ~kEtoPdy;
  }
  const Rect rect = record.rect();
  // (0, 0, -1, -1) marks a record without a rectangle; other values are passed on, even an empty
  // rectangle.
  const bool hasRect = !(rect.left == 0 && rect.top == 0 && rect.right == -1 && rect.bottom == -1);
  const Point ref = record.reference();
  target_.ExtTextOut(ref.x, ref.y, options, hasRect ? &rect : nullptr, text, advances_);
}

// ReadBitmapTransfer brings five record types into one form. A transfer whose bitmap cannot be
// read is counted as skipped and draws nothing.
void MetafilePlayer::PlayBitmap(const EmfRecord& r) {
  const BitmapTransfer t = ReadBitmapTransfer(r);
  if (!t.bitmap.present()) {
    // Only the block transfers work on the brush alone.
    if (r.type() == kEmrBitBlt || r.type() == kEmrStretchBlt) {
      // Without a source, the raster operation can still combine the brush with what is already
      // there, such as a plain fill.
      target_.BitBlt(t.dest.x, t.dest.y, t.destSize.cx, t.destSize.cy, nullptr, 0, 0, t.rop);
    } else {
      ++skipped_;
    }
    return;
  }
  const std::optional<Dib> dib = Dib::FromPacked(t.bitmap.info, t.bitmap.bits, t.bitmap.usage);
  if (!dib) {
    ++skipped_;
    return;
  }
  switch (r.type()) {
    case kEmrBitBlt:
      target_.BitBlt(t.dest.x, t.dest.y, t.destSize.cx, t.destSize.cy, &*dib, t.source.x, t.source.y, t.rop);
      break;
    case kEmrStretchBlt:
      target_.StretchBlt(t.dest.x, t.dest.y, t.destSize.cx, t.destSize.cy, *dib, t.source.x, t.source.y,
                         t.sourceSize.cx, t.sourceSize.cy, t.rop);
      break;
    case kEmrPlgBlt:
      PlayMaskedTransfer(t, *dib);
      break;
    case kEmrAlphaBlend:
      PlayAlphaBlend(t, *dib);
      break;
    default:
      // The bitmap now carries its colours itself.
      target_.StretchDIBits(t.dest.x, t.dest.y, t.destSize.cx, t.destSize.cy, t.source.x, t.source.y,
                            t.sourceSize.cx, t.sourceSize.cy, *dib, kDibRgbColors, t.rop);
      break;
  }
}

// Draws the source into the parallelogram given by the corners. When there is no mask, or it
// cannot be read or converted, the mask pointer is null and the source is drawn without one.
void MetafilePlayer::PlayMaskedTransfer(const BitmapTransfer& t, const Dib& source) {
  std::optional<Dib> mask;
  if (t.mask.present()) {
    mask = Dib::FromPacked(t.mask.info, t.mask.bits, t.mask.usage);
    // The canvas takes masks of one bit per pixel.
    if (mask && mask->bitCount() != 1) mask = mask->CopyRect(0, 0, mask->width(), mask->height(), 1);
    if (mask && mask->empty()) mask.reset();
  }
  target_.PlgBlt(t.corners, source, t.source.x, t.source.y, t.sourceSize.cx, t.sourceSize.cy,
                 mask ? &*mask : nullptr, t.maskOrigin.x, t.maskOrigin.y);
}

// The canvas blends by each pixel's own coverage; a blend that fades the whole source as
// well is not supported, and one without coverage of its pixels is a copy.
void MetafilePlayer::PlayAlphaBlend(const BitmapTransfer& t, const Dib& source) {
  // A transfer without a blend value counts as 0, which has a constant alpha of 0 and is therefore
  // skipped below.
  const uint32_t blend = t.blend.value_or(0);
  if (BlendConstantAlpha(blend) != 255) {
    ++skipped_;
  } else if (BlendAlphaFormat(blend) == kAcSrcAlpha && source.bitCount() == 32) {
    target_.AlphaBlend(t.dest.x, t.dest.y, t.destSize.cx, t.destSize.cy, source, t.source.x, t.source.y,
                       t.sourceSize.cx, t.sourceSize.cy, true);
  } else {
    target_.StretchBlt(t.dest.x, t.dest.y, t.destSize.cx, t.destSize.cy, source, t.source.x, t.source.y,
                       t.sourceSize.cx, t.sourceSize.cy, kSrcCopy);
  }
}

// Intersects the present clip with the target's starting box; needed after a step that may have
// made the clip larger. If the target had no clip, there is nothing to keep to.
void MetafilePlayer::KeepInsideBaseClip() {
  if (baseHasClip_) target_.SelectClipRects({&baseClip_, 1}, kRgnAnd);
}

void MetafilePlayer::PlayClipRegion(const ClipRegionView& record) {
  const uint32_t mode = record.mode();
  if (mode < kRgnAnd || mode > kRgnCopy) {
    ++skipped_;
    return;
  }
  if (!record.hasRegion()) {
    // Copying no region means removing the clip, which here means going back to the target's own.
    // Other modes need a region to work with.
    if (mode == kRgnCopy) {
      target_.SelectNoClip();
      KeepInsideBaseClip();
    } else {
      ++skipped_;
    }
    return;
  }
  const uint32_t count = record.rectCount();
  rects_.resize(count);
  // Region rectangles are in device pixels, so they are moved by the offset and not mapped: with
  // an offset of (100, 50), (0, 0, 10, 10) becomes (100, 50, 110, 60).
  for (uint32_t i = 0; i < count; ++i) rects_[i] = Offset(record.rect(i), offset_);
  if (count == 0 && mode == kRgnCopy) {
    // An empty region clips everything away.
    const Rect nothing{offset_.x, offset_.y, offset_.x, offset_.y};
    target_.SelectClipRects({&nothing, 1}, kRgnCopy);
    return;
  }
  target_.SelectClipRects(rects_, mode);
  // These three modes can add area outside the target's clip. The other two can only take area
  // away, so they need no second step.
  if (mode == kRgnCopy || mode == kRgnOr || mode == kRgnXor) KeepInsideBaseClip();
}

void MetafilePlayer::PlaySave() {
  target_.SaveDC();
  ++sourceSaves_;
}

void MetafilePlayer::PlayRestore(int32_t relative) {
  // As on the platform, a level the metafile never saved is not restored: going further
  // back would undo the target's own states.
  int pops = 0;
  // Negative values count back from the latest save, positive ones name a level counted from the
  // metafile's first save. After 3 saves, -2 pops 2 states, while 1 pops 3 - 1 + 1 = 3. Zero and
  // levels out of range leave pops at 0.
  if (relative < 0 && relative >= -sourceSaves_) {
    pops = -relative;
  } else if (relative > 0 && relative <= sourceSaves_) {
    pops = sourceSaves_ - relative + 1;
  }
  if (pops <= 0) {
    ++skipped_;
    return;
  }
  // Passed as a relative count, because the target's level numbers also include its own saves and
  // the one made by Begin.
  target_.RestoreDC(-pops);
  sourceSaves_ -= pops;
}

void MetafilePlayer::PlayModifyTransform(const TransformView& record) {
  const uint32_t mode = record.mode();
  if (mode >= kMwtIdentity && mode <= kMwtRightMultiply) {
    target_.ModifyWorldTransform(record.xform(), mode);
  } else {
    ++skipped_;
  }
}

void MetafilePlayer::PlaySelect(uint32_t handle) {
  // The flag bit tells stock objects from table handles, so it must be tested before Slot, which
  // would refuse such a large number.
  if (handle & kStockObjectFlag) {
    SelectStock(handle & ~kStockObjectFlag);
    return;
  }
  const Object* o = Slot(handle);
  if (o == nullptr || o->kind == Kind::None) {
    ++skipped_;  // an object we never saw created: the platform ignores it too
  } else if (o->kind == Kind::Pen) {
    target_.SetPen(o->pen);
  } else if (o->kind == Kind::Brush) {
    target_.SetBrush(o->brush);
  } else {
    target_.SetFont(o->font);
  }
}

// An object already in the slot is replaced, so a handle may be used again without a delete
// record.
void MetafilePlayer::Create(uint32_t handle, Object object) {
  if (Object* o = Slot(handle)) {
    *o = std::move(object);
  } else {
    ++skipped_;
  }
}

void MetafilePlayer::CreatePen(const CreatePenView& record) {
  Object o;
  o.kind = Kind::Pen;
  o.pen = Pen{record.color(), record.width(), PenStyleOf(record.style())};
  Create(record.handle(), std::move(o));
}

void MetafilePlayer::CreateExtPen(const ExtCreatePenView& record) {
  const uint32_t style = record.style();
  Pen pen{record.color(), static_cast<int32_t>(record.width()), PenStyleOf(style)};
  // A pen with a null brush paints nothing, whatever its line style says.
  if (record.brushStyle() == kBsNull) pen.style = PenStyle::Null;
  if ((style & kPsTypeMask) == kPsGeometric) {
    pen.geometric = true;
    // The end cap and join keep their bit values from the style word; they are not shifted down.
    pen.endCap = style & kPsEndcapMask;
    pen.join = style & kPsJoinMask;
  } else {
    // Pens that are not geometric are one pixel wide, so the width in the record is ignored.
    pen.width = 1;
  }
  Object o;
  o.kind = Kind::Pen;
  o.pen = pen;
  Create(record.handle(), std::move(o));
}

void MetafilePlayer::CreateBrush(const CreateBrushView& record) {
  Object o;
  o.kind = Kind::Brush;
  // Only the null style is kept apart; hatched and other styles become solid in the record's
  // colour.
  o.brush = Brush{record.color(), record.style() == kBsNull ? BrushStyle::Null : BrushStyle::Solid};
  Create(record.handle(), std::move(o));
}

void MetafilePlayer::CreatePatternBrush(const PatternBrushView& record) {
  Object o;
  o.kind = Kind::Brush;
  o.brush = PatternBrush(record);
  Create(record.handle(), std::move(o));
}

void MetafilePlayer::CreateFont(const CreateFontView& record) {
  Object o;
  o.kind = Kind::Font;
  // The font is made once here, so selecting the object again does not create it anew.
  o.font = FontSystem::Instance().CreateFont(record.logFont());
  Create(record.handle(), std::move(o));
}

// Empties the slot, so that a later select of this handle is counted as skipped. The pen, brush or
// font now set on the target is not changed.
void MetafilePlayer::Delete(uint32_t handle) {
  if (Object* o = Slot(handle)) *o = Object{};
}

void MetafilePlayer::PlayComment(const CommentView& record) {
  const std::span<const uint8_t> data = record.data();
  // The size is tested first because U32 reads four bytes; shorter comments are passed on as they
  // are.
  if (data.size() >= 4 && EmfBytes(data).U32(0) == kEmfPlusComment) {
    ++skipped_;
  } else {
    target_.Comment(data);
  }
}

bool MetafilePlayer::Handle(const EmfRecord& r) {
  if (r.type() == kEmrHeader) {
    Begin(HeaderView(r).Fields().handles);
    return true;
  }
  // Covers a metafile whose first record is not a header; after that first record the call has no
  // effect.
  Begin(0);
  PlayRecord(r);
  return true;
}

// The views read fields without checks here, relying on Enumerate to hand over only records whose
// fields fit. Handle must have called Begin before.
void MetafilePlayer::PlayRecord(const EmfRecord& r) {
  const uint32_t type = r.type();
  switch (type) {
    // Nothing to draw; Play calls End once the walk is over.
    case kEmrEof: break;
    case kEmrSetWindowExtEx: PlayWindowExtent(PointView(r).size()); break;
    case kEmrSetWindowOrgEx: PlayWindowOrigin(PointView(r).point()); break;
    case kEmrSetViewportExtEx: PlayViewportExtent(PointView(r).size()); break;
    case kEmrSetViewportOrgEx: PlayViewportOrigin(PointView(r).point()); break;
    case kEmrSetMapMode: target_.SetMapMode(ValueView(r).value()); break;
    case kEmrSetBkMode: target_.SetBkMode(ValueView(r).value()); break;
    case kEmrSetPolyFillMode: target_.SetPolyFillMode(ValueView(r).value()); break;
    case kEmrSetTextAlign: target_.SetTextAlign(ValueView(r).value()); break;
    case kEmrSetTextColor: target_.SetTextColor(ValueView(r).value()); break;
    case kEmrSetBkColor: target_.SetBkColor(ValueView(r).value()); break;
    case kEmrMoveToEx: PlayMoveTo(PointView(r).point()); break;
    case kEmrLineTo: PlayLineTo(PointView(r).point()); break;
    // Clip boxes here are in logical units, so the mapping already moves them by the offset. Both
    // operations only shrink the clip, so it stays inside the target's.
    case kEmrExcludeClipRect: target_.ExcludeClipRect(BoxView(r).box()); break;
    case kEmrIntersectClipRect: target_.IntersectClipRect(BoxView(r).box()); break;
    case kEmrSaveDc: PlaySave(); break;
    case kEmrRestoreDc: PlayRestore(ValueView(r).signedValue()); break;
    // Taken over unchanged, because the world transform applies before the viewport origin, where
    // the offset is held.
    case kEmrSetWorldTransform: target_.SetWorldTransform(TransformView(r).xform()); break;
    case kEmrModifyWorldTransform: PlayModifyTransform(TransformView(r)); break;
    case kEmrSelectObject: PlaySelect(ValueView(r).value()); break;
    case kEmrCreatePen: CreatePen(CreatePenView(r)); break;
    case kEmrExtCreatePen: CreateExtPen(ExtCreatePenView(r)); break;
    case kEmrCreateBrushIndirect: CreateBrush(CreateBrushView(r)); break;
    case kEmrCreateDibPatternBrushPt:
    case kEmrCreateMonoBrush: CreatePatternBrush(PatternBrushView(r)); break;
    case kEmrExtCreateFontIndirectW: CreateFont(CreateFontView(r)); break;
    case kEmrDeleteObject: Delete(ValueView(r).value()); break;
    case kEmrRectangle: target_.Rectangle(BoxView(r).box()); break;
    case kEmrEllipse: target_.Ellipse(BoxView(r).box()); break;
    case kEmrRoundRect: PlayRoundRect(RoundRectView(r)); break;
    case kEmrPolyBezier:
    case kEmrPolygon:
    case kEmrPolyline:
    case kEmrPolyBezierTo:
    case kEmrPolylineTo:
    case kEmrPolyBezier16:
    case kEmrPolygon16:
    case kEmrPolyline16:
    case kEmrPolyBezierTo16:
    case kEmrPolylineTo16: PlayPoly(r); break;
    case kEmrPolyPolygon:
    case kEmrPolyPolygon16:
    case kEmrPolyPolyline:
    case kEmrPolyPolyline16: PlayPolyPoly(r); break;
    case kEmrBeginPath: target_.BeginPath(); break;
    case kEmrEndPath: target_.EndPath(); break;
    case kEmrCloseFigure: target_.CloseFigure(); break;
    case kEmrAbortPath: target_.AbortPath(); break;
    case kEmrStrokePath: target_.StrokePath(); break;
    case kEmrFillPath: target_.FillPath(); break;
    case kEmrStrokeAndFillPath: target_.StrokeAndFillPath(); break;
    case kEmrGdiComment: PlayComment(CommentView(r)); break;
    case kEmrExtSelectClipRgn: PlayClipRegion(ClipRegionView(r)); break;
    case kEmrBitBlt:
    case kEmrStretchBlt:
    case kEmrStretchDiBits:
    case kEmrPlgBlt:
    case kEmrAlphaBlend: PlayBitmap(r); break;
    case kEmrExtTextOutW:
    case kEmrExtTextOutA: PlayText(TextOutView(r)); break;
    // An unknown or unsupported record is counted and the replay goes on with the next.
    default: ++skipped_; break;
  }
}

void MetafilePlayer::PlayWindowExtent(Size extent) { target_.SetWindowExt(extent.cx, extent.cy); }
// The window origin is in logical units, so the device offset is not added to it.
void MetafilePlayer::PlayWindowOrigin(Point origin) { target_.SetWindowOrg(origin.x, origin.y); }
void MetafilePlayer::PlayViewportExtent(Size extent) { target_.SetViewportExt(extent.cx, extent.cy); }

// The source's device pixels land moved by the offset.
void MetafilePlayer::PlayViewportOrigin(Point origin) {
  // Without the offset, the first viewport origin in the metafile would move the drawing back to
  // the target's corner. With an offset of (100, 50), (20, 10) becomes (120, 60).
  const Point p = Add(origin, offset_);
  target_.SetViewportOrg(p.x, p.y);
}

void MetafilePlayer::PlayMoveTo(Point p) { target_.MoveTo(p.x, p.y); }
void MetafilePlayer::PlayLineTo(Point p) { target_.LineTo(p.x, p.y); }

void MetafilePlayer::PlayRoundRect(const RoundRectView& record) {
  const Size corner = record.corner();
  target_.RoundRect(record.box(), corner.cx, corner.cy);
}

}  // namespace folium
