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

int32_t AddSaturated(int32_t a, int32_t b) {
  const int64_t v = int64_t{a} + b;
  return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

Point Add(Point p, Point d) { return {AddSaturated(p.x, d.x), AddSaturated(p.y, d.y)}; }

Rect Offset(Rect r, Point d) {
  return {AddSaturated(r.left, d.x), AddSaturated(r.top, d.y), AddSaturated(r.right, d.x),
          AddSaturated(r.bottom, d.y)};
}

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
Brush PatternBrush(const EmfRecord& r) {
  const uint32_t usage = r.U32(12);
  const uint32_t offBmi = r.U32(16), cbBmi = r.U32(20), offBits = r.U32(24), cbBits = r.U32(28);
  Brush b;
  b.color = 0;
  if (const auto dib = Dib::FromPacked(r.Sub(offBmi, cbBmi), r.Sub(offBits, cbBits), usage)) {
    b.color = dib->PixelColor(0, 0);
  }
  return b;
}

}  // namespace

MetafilePlayer::MetafilePlayer(Canvas& target, int32_t x, int32_t y)
    : target_(target), x_(x), y_(y) {}

EnumerateResult Metafile::DrawOnto(Canvas& target, int32_t x, int32_t y) const {
  MetafilePlayer player(target, x, y);
  return player.Play(*this);
}

EnumerateResult MetafilePlayer::Play(const Metafile& metafile) {
  started_ = false;
  sourceSaves_ = 0;
  skipped_ = 0;
  objects_.clear();
  EnumerateResult result;
  try {
    result = metafile.Enumerate([this](const EmfRecord& r) { return Handle(r); });
  } catch (...) {
    End();
    throw;
  }
  End();
  return result;
}

void MetafilePlayer::Begin(uint32_t handleCount) {
  if (started_) return;
  started_ = true;
  objects_.assign(std::min(std::max(handleCount, 1u), kMaxHandles), Object{});
  baseLevel_ = target_.SaveDC();
  offset_ = target_.LogicalToDevice({x_, y_});
  baseHasClip_ = target_.hasClip();
  baseClip_ = target_.clipBox();
  // The source's records start from a fresh device context: no mapping but our offset,
  // the platform's default objects and attributes.
  if (target_.mapMode() != kMmText) target_.SetMapMode(kMmText);
  if (!target_.worldTransform().IsIdentity()) target_.SetWorldTransform(XForm{});
  if (target_.windowOrg() != Point{}) target_.SetWindowOrg(0, 0);
  if (target_.viewportOrg() != offset_) target_.SetViewportOrg(offset_.x, offset_.y);
  target_.SetPen(Pen{});
  target_.SetBrush(Brush{});
  target_.SetFont(nullptr);
  target_.SetTextColor(0);
  target_.SetBkColor(0xFFFFFF);
  target_.SetBkMode(kOpaque);
  target_.SetTextAlign(0);
  target_.SetPolyFillMode(kAlternate);
  target_.SetTextCharacterExtra(0);
  target_.SetTextJustification(0, 0);
}

void MetafilePlayer::End() {
  if (!started_) return;
  started_ = false;
  target_.RestoreDC(baseLevel_);
}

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

bool MetafilePlayer::ReadPoints(const EmfRecord& r, bool small, size_t countOffset,
                                size_t pointsOffset) {
  const uint32_t count = r.U32(countOffset);
  const size_t each = small ? 4 : 8;
  if (!r.Has(countOffset, 4) || count > (r.size() - std::min<size_t>(r.size(), pointsOffset)) / each) {
    return false;
  }
  points_.resize(count);
  for (uint32_t i = 0; i < count; ++i) {
    points_[i] = small ? r.PointS(pointsOffset + 4 * i) : r.PointL(pointsOffset + 8 * i);
  }
  return true;
}

void MetafilePlayer::PlayPoly(const EmfRecord& r, uint32_t type) {
  const bool small = type >= kEmrPolyBezier16;
  if (!ReadPoints(r, small, 24, 28)) {
    ++skipped_;
    return;
  }
  const std::span<const Point> pts(points_);
  switch (small ? type - kEmrPolyBezier16 + kEmrPolyBezier : type) {
    case kEmrPolyBezier: target_.PolyBezier(pts); break;
    case kEmrPolygon: target_.Polygon(pts); break;
    case kEmrPolyline: target_.Polyline(pts); break;
    case kEmrPolyBezierTo: target_.PolyBezierTo(pts); break;
    case kEmrPolylineTo: target_.PolylineTo(pts); break;
    default: ++skipped_; break;
  }
}

void MetafilePlayer::PlayPolyPoly(const EmfRecord& r, bool small, bool polygon) {
  const uint32_t polys = r.U32(24);
  const uint32_t total = r.U32(28);
  const size_t each = small ? 4 : 8;
  const size_t countsAt = 32;
  if (!r.Has(24, 8) || polys > (r.size() - countsAt) / 4) {
    ++skipped_;
    return;
  }
  const size_t pointsAt = countsAt + 4 * size_t{polys};
  if (total > (r.size() - pointsAt) / each) {
    ++skipped_;
    return;
  }
  counts_.resize(polys);
  uint64_t sum = 0;
  for (uint32_t i = 0; i < polys; ++i) {
    counts_[i] = r.U32(countsAt + 4 * i);
    sum += counts_[i];
  }
  if (sum != total) {
    ++skipped_;
    return;
  }
  points_.resize(total);
  for (uint32_t i = 0; i < total; ++i) {
    points_[i] = small ? r.PointS(pointsAt + 4 * i) : r.PointL(pointsAt + 8 * i);
  }
  if (polygon) {
    target_.PolyPolygon(points_, counts_);
    return;
  }
  size_t at = 0;
  for (uint32_t c : counts_) {
    target_.Polyline(std::span<const Point>(points_).subspan(at, c));
    at += c;
  }
}

void MetafilePlayer::PlayText(const EmfRecord& r, bool wide) {
  if (!r.Has(36, 40)) {
    ++skipped_;
    return;
  }
  const Point ref = r.PointL(36);
  const uint32_t n = r.U32(44);
  const uint32_t offString = r.U32(48);
  uint32_t options = r.U32(52);
  Rect rect{0, 0, -1, -1};
  uint32_t offDx;
  if (options & kEtoNoRect) {
    offDx = r.U32(56);
    options &= ~kEtoNoRect;
  } else {
    rect = r.RectL(56);
    offDx = r.U32(72);
  }
  const std::span<const uint8_t> chars = r.Sub(offString, size_t{n} * (wide ? 2 : 1));
  if (n > 0 && chars.empty()) {
    ++skipped_;
    return;
  }
  std::u16string text;
  if (wide) {
    text.resize(n);
    for (uint32_t i = 0; i < n; ++i) {
      text[i] = static_cast<char16_t>(chars[2 * i] | (chars[2 * i + 1] << 8));
    }
  } else {
    text = DecodeCodePage(kDefaultAnsiCodePage,
                          std::string_view(reinterpret_cast<const char*>(chars.data()), n));
  }
  // Advances only when all of them are there; otherwise the canvas measures.
  const size_t needed = (options & kEtoPdy) ? 2 * size_t{n} : n;
  advances_.clear();
  if (offDx != 0 && text.size() == n && r.Has(offDx, 4 * needed)) {
    advances_.resize(needed);
    for (size_t i = 0; i < needed; ++i) advances_[i] = r.I32(offDx + 4 * i);
  } else {
    options &= ~kEtoPdy;
  }
  const bool hasRect = !(rect.left == 0 && rect.top == 0 && rect.right == -1 && rect.bottom == -1);
  target_.ExtTextOut(ref.x, ref.y, options, hasRect ? &rect : nullptr, text, advances_);
}

void MetafilePlayer::PlayBlt(const EmfRecord& r, bool stretch) {
  const uint32_t fixed = stretch ? kEmrStretchBltFixedSize : kEmrBitBltFixedSize;
  if (r.size() < fixed) {
    ++skipped_;
    return;
  }
  const int32_t x = r.I32(24), y = r.I32(28), w = r.I32(32), h = r.I32(36);
  const uint32_t rop = r.U32(40);
  const int32_t sx = r.I32(44), sy = r.I32(48);
  const uint32_t usage = r.U32(80);
  const uint32_t offBmi = r.U32(84), cbBmi = r.U32(88), offBits = r.U32(92), cbBits = r.U32(96);
  if (offBmi == 0 || cbBmi == 0 || offBits == 0) {
    target_.BitBlt(x, y, w, h, nullptr, 0, 0, rop);
    return;
  }
  const std::optional<Dib> dib =
      Dib::FromPacked(r.Sub(offBmi, cbBmi), r.Sub(offBits, cbBits), usage);
  if (!dib) {
    ++skipped_;
    return;
  }
  if (stretch) {
    target_.StretchBlt(x, y, w, h, *dib, sx, sy, r.I32(100), r.I32(104), rop);
  } else {
    target_.BitBlt(x, y, w, h, &*dib, sx, sy, rop);
  }
}

void MetafilePlayer::PlayStretchDiBits(const EmfRecord& r) {
  if (r.size() < kEmrStretchDiBitsFixedSize) {
    ++skipped_;
    return;
  }
  const uint32_t offBmi = r.U32(48), cbBmi = r.U32(52), offBits = r.U32(56), cbBits = r.U32(60);
  const uint32_t usage = r.U32(64);
  const std::optional<Dib> dib =
      Dib::FromPacked(r.Sub(offBmi, cbBmi), r.Sub(offBits, cbBits), usage);
  if (!dib) {
    ++skipped_;
    return;
  }
  // The bitmap now carries its colours itself.
  target_.StretchDIBits(r.I32(24), r.I32(28), r.I32(72), r.I32(76), r.I32(32), r.I32(36),
                        r.I32(40), r.I32(44), *dib, kDibRgbColors, r.U32(68));
}

void MetafilePlayer::KeepInsideBaseClip() {
  if (baseHasClip_) target_.SelectClipRects({&baseClip_, 1}, kRgnAnd);
}

void MetafilePlayer::PlayClipRegion(const EmfRecord& r) {
  const uint32_t cb = r.U32(8);
  const uint32_t mode = r.U32(12);
  if (mode < kRgnAnd || mode > kRgnCopy) {
    ++skipped_;
    return;
  }
  if (cb == 0) {
    if (mode == kRgnCopy) {
      target_.SelectNoClip();
      KeepInsideBaseClip();
    } else {
      ++skipped_;
    }
    return;
  }
  if (!r.Has(16, cb) || cb < 32) {
    ++skipped_;
    return;
  }
  const uint32_t count = r.U32(24);
  const uint32_t headerSize = std::max<uint32_t>(r.U32(16), 32);
  if (headerSize > cb || count > (cb - headerSize) / 16) {
    ++skipped_;
    return;
  }
  rects_.resize(count);
  for (uint32_t i = 0; i < count; ++i) {
    rects_[i] = Offset(r.RectL(16 + headerSize + 16 * size_t{i}), offset_);
  }
  if (count == 0 && mode == kRgnCopy) {
    // An empty region clips everything away.
    const Rect nothing{offset_.x, offset_.y, offset_.x, offset_.y};
    target_.SelectClipRects({&nothing, 1}, kRgnCopy);
    return;
  }
  target_.SelectClipRects(rects_, mode);
  if (mode == kRgnCopy || mode == kRgnOr || mode == kRgnXor) KeepInsideBaseClip();
}

void MetafilePlayer::PlayRestore(int32_t relative) {
  // As on the platform, a level the metafile never saved is not restored: going further
  // back would undo the target's own states.
  int pops = 0;
  if (relative < 0 && relative >= -sourceSaves_) {
    pops = -relative;
  } else if (relative > 0 && relative <= sourceSaves_) {
    pops = sourceSaves_ - relative + 1;
  }
  if (pops <= 0) {
    ++skipped_;
    return;
  }
  target_.RestoreDC(-pops);
  sourceSaves_ -= pops;
}

bool MetafilePlayer::Handle(const EmfRecord& r) {
  const uint32_t type = r.type();
  if (type == kEmrHeader) {
    Begin(r.U16(56));
    return true;
  }
  Begin(0);
  switch (type) {
    case kEmrEof:
      break;
    case kEmrSetWindowExtEx: {
      const Size s = r.SizeL(8);
      target_.SetWindowExt(s.cx, s.cy);
      break;
    }
    case kEmrSetWindowOrgEx: {
      const Point p = r.PointL(8);
      target_.SetWindowOrg(p.x, p.y);
      break;
    }
    case kEmrSetViewportExtEx: {
      const Size s = r.SizeL(8);
      target_.SetViewportExt(s.cx, s.cy);
      break;
    }
    case kEmrSetViewportOrgEx: {
      const Point p = Add(r.PointL(8), offset_);
      target_.SetViewportOrg(p.x, p.y);
      break;
    }
    case kEmrSetMapMode: target_.SetMapMode(r.U32(8)); break;
    case kEmrSetBkMode: target_.SetBkMode(r.U32(8)); break;
    case kEmrSetPolyFillMode: target_.SetPolyFillMode(r.U32(8)); break;
    case kEmrSetTextAlign: target_.SetTextAlign(r.U32(8)); break;
    case kEmrSetTextColor: target_.SetTextColor(r.U32(8)); break;
    case kEmrSetBkColor: target_.SetBkColor(r.U32(8)); break;
    case kEmrMoveToEx: {
      const Point p = r.PointL(8);
      target_.MoveTo(p.x, p.y);
      break;
    }
    case kEmrLineTo: {
      const Point p = r.PointL(8);
      target_.LineTo(p.x, p.y);
      break;
    }
    case kEmrExcludeClipRect: target_.ExcludeClipRect(r.RectL(8)); break;
    case kEmrIntersectClipRect: target_.IntersectClipRect(r.RectL(8)); break;
    case kEmrSaveDc:
      target_.SaveDC();
      ++sourceSaves_;
      break;
    case kEmrRestoreDc: PlayRestore(r.I32(8)); break;
    case kEmrSetWorldTransform: target_.SetWorldTransform(r.XFormValue(8)); break;
    case kEmrModifyWorldTransform: {
      const uint32_t mode = r.U32(32);
      if (mode >= kMwtIdentity && mode <= kMwtRightMultiply) {
        target_.ModifyWorldTransform(r.XFormValue(8), mode);
      } else {
        ++skipped_;
      }
      break;
    }
    case kEmrSelectObject: {
      const uint32_t h = r.U32(8);
      if (h & kStockObjectFlag) {
        SelectStock(h & ~kStockObjectFlag);
        break;
      }
      const Object* o = Slot(h);
      if (o == nullptr || o->kind == Kind::None) {
        ++skipped_;  // an object we never saw created: the platform ignores it too
      } else if (o->kind == Kind::Pen) {
        target_.SetPen(o->pen);
      } else if (o->kind == Kind::Brush) {
        target_.SetBrush(o->brush);
      } else {
        target_.SetFont(o->font);
      }
      break;
    }
    case kEmrCreatePen: {
      if (Object* o = Slot(r.U32(8)); o != nullptr && r.size() >= 28) {
        o->kind = Kind::Pen;
        o->pen = Pen{r.U32(24), r.I32(16), PenStyleOf(r.U32(12))};
      } else {
        ++skipped_;
      }
      break;
    }
    case kEmrExtCreatePen: {
      Object* o = Slot(r.U32(8));
      if (o == nullptr || r.size() < kEmrExtCreatePenFixedSize) {
        ++skipped_;
        break;
      }
      const uint32_t style = r.U32(28);
      Pen pen{r.U32(40), r.I32(32), PenStyleOf(style)};
      if (r.U32(36) == kBsNull) pen.style = PenStyle::Null;
      if ((style & kPsTypeMask) == kPsGeometric) {
        pen.geometric = true;
        pen.endCap = style & kPsEndcapMask;
        pen.join = style & kPsJoinMask;
      } else {
        pen.width = 1;
      }
      o->kind = Kind::Pen;
      o->pen = pen;
      break;
    }
    case kEmrCreateBrushIndirect: {
      if (Object* o = Slot(r.U32(8)); o != nullptr && r.size() >= 24) {
        o->kind = Kind::Brush;
        o->brush = Brush{r.U32(16), r.U32(12) == kBsNull ? BrushStyle::Null : BrushStyle::Solid};
      } else {
        ++skipped_;
      }
      break;
    }
    case kEmrCreateDibPatternBrushPt:
    case kEmrCreateMonoBrush: {
      if (Object* o = Slot(r.U32(8)); o != nullptr && r.size() >= 32) {
        o->kind = Kind::Brush;
        o->brush = PatternBrush(r);
      } else {
        ++skipped_;
      }
      break;
    }
    case kEmrExtCreateFontIndirectW: {
      Object* o = Slot(r.U32(8));
      if (o == nullptr || !r.Has(12, LogFont::kRecordSize)) {
        ++skipped_;
        break;
      }
      o->kind = Kind::Font;
      o->font = FontSystem::Instance().CreateFont(LogFont::ReadFrom(r.bytes().data() + 12));
      break;
    }
    case kEmrDeleteObject:
      if (Object* o = Slot(r.U32(8))) *o = Object{};
      break;
    case kEmrRectangle: target_.Rectangle(r.RectL(8)); break;
    case kEmrEllipse: target_.Ellipse(r.RectL(8)); break;
    case kEmrRoundRect: {
      const Size corner = r.SizeL(24);
      target_.RoundRect(r.RectL(8), corner.cx, corner.cy);
      break;
    }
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
      PlayPoly(r, type);
      break;
    case kEmrPolyPolygon: PlayPolyPoly(r, false, true); break;
    case kEmrPolyPolygon16: PlayPolyPoly(r, true, true); break;
    case kEmrPolyPolyline: PlayPolyPoly(r, false, false); break;
    case kEmrPolyPolyline16: PlayPolyPoly(r, true, false); break;
    case kEmrBeginPath: target_.BeginPath(); break;
    case kEmrEndPath: target_.EndPath(); break;
    case kEmrCloseFigure: target_.CloseFigure(); break;
    case kEmrAbortPath: target_.AbortPath(); break;
    case kEmrStrokePath: target_.StrokePath(); break;
    case kEmrFillPath: target_.FillPath(); break;
    case kEmrStrokeAndFillPath: target_.StrokeAndFillPath(); break;
    case kEmrGdiComment: {
      const uint32_t cb = r.U32(8);
      const std::span<const uint8_t> data = r.Sub(12, cb);
      if (data.size() != cb || (cb >= 4 && r.U32(12) == kEmfPlusComment)) {
        ++skipped_;
      } else {
        target_.Comment(data);
      }
      break;
    }
    case kEmrExtSelectClipRgn: PlayClipRegion(r); break;
    case kEmrBitBlt: PlayBlt(r, false); break;
    case kEmrStretchBlt: PlayBlt(r, true); break;
    case kEmrStretchDiBits: PlayStretchDiBits(r); break;
    case kEmrExtTextOutW: PlayText(r, true); break;
    case kEmrExtTextOutA: PlayText(r, false); break;
    default:
      ++skipped_;
      break;
  }
  return true;
}

}  // namespace folium
