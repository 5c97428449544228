/*
 * Turns drawing calls into enhanced metafile records appended to one byte buffer, and keeps a box
 * around what they draw. Attributes are only noted in the current state; a drawing call first
 * realizes those it needs, writing records where the wanted value differs from the recorded one,
 * then writes its own record and grows the box. Without recording, positions, clip and mapping
 * still change but nothing is written. Saved states are copies on a stack that share counted
 * object handles. MetafileCanvas starts the recording when built, and Finish closes it, fills in
 * the header and hands the bytes to the metafile.
 */
#include "platform/canvas.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <stdexcept>

#include "platform/codepage.h"
#include "platform/metafile.h"
#include "platform/page_comments.h"

namespace folium {

namespace {

// Stock objects exist in every reader, so these handles are selected without a create record and
// stay out of the reference counts.
constexpr uint32_t kNullPenHandle = kStockObjectFlag | kNullPen;
constexpr uint32_t kNullBrushHandle = kStockObjectFlag | kNullBrush;
// Inclusive edges make {0, 0, 0, 0} a box of one pixel, so "nothing" needs a right edge left of
// the left one.
constexpr Rect kNoBounds{0, 0, -1, -1};

bool IsStock(uint32_t handle) { return (handle & kStockObjectFlag) != 0; }

// Decides between the short and the long form of a record: a single coordinate outside the 16-bit
// range forces 32 bits for the whole list.
bool Fits16(std::span<const Point> points) {
  for (const Point& p : points) {
    if (p.x < INT16_MIN || p.x > INT16_MAX || p.y < INT16_MIN || p.y > INT16_MAX) return false;
  }
  return true;
}

// Casting a double outside the int range is undefined, so the limits are tested first; NaN is the
// value that differs from itself and gives 0. The cast cuts towards zero, so callers that want
// rounding do it beforehand.
int32_t ClampToInt(double v) {
  if (!(v == v)) return 0;
  if (v >= static_cast<double>(INT32_MAX)) return INT32_MAX;
  if (v <= static_cast<double>(INT32_MIN)) return INT32_MIN;
  return static_cast<int32_t>(v);
}

// For sums formed in 64 bits: 2147483647 + 10 stays at 2147483647 instead of wrapping to a
// negative edge.
int32_t Saturate(int64_t v) {
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(v);
}

// A destination box from its corner and size; coordinates from records may be anything.
Rect BoxOf(int32_t x, int32_t y, int32_t width, int32_t height) {
  return {x, y, Saturate(int64_t{x} + width), Saturate(int64_t{y} + height)};
}

bool IsEmptyInclusive(const Rect& r) { return r.right < r.left || r.bottom < r.top; }

// An empty operand has to be left out, not merged: kNoBounds joined by plain min and max with {50,
// 50, 60, 60} would stretch the box to the origin.
Rect UnionInclusive(const Rect& a, const Rect& b) {
  if (IsEmptyInclusive(a)) return b;
  if (IsEmptyInclusive(b)) return a;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom)};
}

// Boxes that do not meet give an inverted result, which callers recognise with IsEmptyInclusive.
Rect IntersectInclusive(const Rect& a, const Rect& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
          std::min(a.bottom, b.bottom)};
}

// Exclusive-edge rectangles.
Rect Intersect(const Rect& a, const Rect& b) {
  Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
         std::min(a.bottom, b.bottom)};
  // Disjoint boxes collapse to the default rectangle, so that no inverted edges get into later
  // unions and intersections.
  if (r.IsEmpty()) return Rect{};
  return r;
}

Rect Union(const Rect& a, const Rect& b) {
  if (a.IsEmpty()) return b;
  if (b.IsEmpty()) return a;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom)};
}

// The gaps of these pens are painted in the background colour when the background mode is opaque,
// so drawing with one also needs the background attributes recorded.
bool IsStyledPen(const Pen& p) {
  return p.style == PenStyle::Dash || p.style == PenStyle::Dot || p.style == PenStyle::DashDot ||
         p.style == PenStyle::DashDotDot;
}

// Hundredths of a millimetre per pixel of the reference screen, as text records of the
// compatible graphics mode carry them.
constexpr float kTextScaleX =
    static_cast<float>(100.0 * kReferenceScreenWidthMm / kReferenceScreenWidthPx);
constexpr float kTextScaleY =
    static_cast<float>(100.0 * kReferenceScreenHeightMm / kReferenceScreenHeightPx);

}  // namespace

Canvas::Canvas() {
  // With slot 0 taken, AllocateHandle starts at 1, and a handle of 0 in a state can mean that
  // nothing has been selected yet.
  handleRefs_.assign(1, 0);
  handleLive_.assign(1, true);  // handle 0 stands for the metafile itself
}

Canvas::~Canvas() = default;

std::shared_ptr<const Font> Canvas::DefaultFont() {
  // Built at the first call and shared by all canvases afterwards; C++ runs the initialiser once
  // even when threads arrive together.
  static const std::shared_ptr<const Font> font = [] {
    LogFont lf;
    lf.height = -16;
    lf.SetFaceName(u"Arial");
    return FontSystem::Instance().CreateFont(lf);
  }();
  return font;
}

// Null is allowed and means the default font, which CurrentFont supplies. No record is written
// here; RealizeFont does that when text is drawn.
void Canvas::SetFont(std::shared_ptr<const Font> font) { cur_.font = std::move(font); }

const Font& Canvas::CurrentFont() const {
  if (cur_.font) return *cur_.font;
  static const std::shared_ptr<const Font> fallback = DefaultFont();
  return *fallback;
}

void Canvas::SetTextJustification(int32_t breakExtra, int32_t breakCount) {
  // Without break characters there is nothing to spread the extra over, so both values are
  // cleared: (10, 0) is stored as (0, 0).
  if (breakCount <= 0) breakExtra = breakCount = 0;
  cur_.spacing.breakExtra = breakExtra;
  cur_.spacing.breakCount = breakCount;
}

// Measures with the same font and spacing that ExtTextOut uses when it has to work out advances
// itself, so a layout made from this width agrees with the recorded text.
int32_t Canvas::TextWidth(std::u16string_view text) const {
  return MeasureTextWidth(CurrentFont(), text, cur_.spacing);
}

TextFitResult Canvas::TextFit(std::u16string_view text, int32_t maxWidth) const {
  return FitText(CurrentFont(), text, maxWidth, cur_.spacing);
}

void Canvas::TextAdvances(std::u16string_view text, std::vector<int32_t>& out) const {
  ::folium::TextAdvances(CurrentFont(), text, cur_.spacing, out);
}

const TextMetrics& Canvas::textMetrics() const { return CurrentFont().textMetrics(); }

// ---------------------------------------------------------------------------------
// Recording plumbing

void Canvas::StartRecording() {
  buf_.clear();
  buf_.reserve(4096);
  // The reserved zeros make record offsets final from the start: Finish overwrites them in place
  // and nothing has to move.
  buf_.resize(kEmrHeaderSize, 0);  // the header is written when recording ends
  recording_ = true;
}

void Canvas::WriteSelect(uint32_t handle) { recorder_.Value(kEmrSelectObject, handle); }

void Canvas::WriteEof() { recorder_.Eof(); }

// Gives the lowest free slot, so the table grows only when no deleted handle can be reused. The
// count starts at 0; the caller must follow with Acquire, or Release will not free the slot.
uint32_t Canvas::AllocateHandle() {
  for (size_t i = 1; i < handleLive_.size(); ++i) {
    if (!handleLive_[i]) {
      handleLive_[i] = true;
      handleRefs_[i] = 0;
      return static_cast<uint32_t>(i);
    }
  }
  handleLive_.push_back(true);
  handleRefs_.push_back(0);
  return static_cast<uint32_t>(handleLive_.size() - 1);
}

void Canvas::Acquire(uint32_t handle) {
  // Handle 0 and stock objects are not owned, so they pass through here and through Release
  // without effect. That lets callers hand in whatever a state holds.
  if (handle == 0 || IsStock(handle) || handle >= handleRefs_.size()) return;
  ++handleRefs_[handle];
}

void Canvas::Release(uint32_t handle) {
  if (handle == 0 || IsStock(handle) || handle >= handleRefs_.size()) return;
  // The count test keeps a surplus release from wrapping below 0. The slot becomes free only with
  // the delete record, so a reader sees the old object go before a new one takes its number.
  if (handleRefs_[handle] > 0 && --handleRefs_[handle] == 0) {
    // No state, current or saved, has it selected any more.
    if (recording_) recorder_.Value(kEmrDeleteObject, handle);
    handleLive_[handle] = false;
  }
}

// A copied state holds its own reference to the pen, brush and font; ReleaseAll gives them back
// when such a state is dropped.
void Canvas::AcquireAll(const DcState& s) {
  Acquire(s.penHandle);
  Acquire(s.brushHandle);
  Acquire(s.fontHandle);
}

void Canvas::ReleaseAll(const DcState& s) {
  Release(s.penHandle);
  Release(s.brushHandle);
  Release(s.fontHandle);
}

// Brings the recorded pen up to the wanted one. Setting a pen several times between two drawing
// calls therefore costs at most one create and one select.
void Canvas::RealizePen() {
  if (!recording_) return;
  const Pen& p = cur_.pen;
  const uint32_t old = cur_.penHandle;
  if (p.IsNull()) {
    // Selecting the stock null pen twice would add a record without effect.
    if (old == kNullPenHandle) return;
    WriteSelect(kNullPenHandle);
    cur_.penHandle = kNullPenHandle;
    cur_.recPen = p;
    Release(old);
    return;
  }
  // An equal description is not enough: with handle 0 nothing has been selected in the metafile
  // yet, so the first pen is created even when it equals the initial recPen.
  if (old != 0 && !IsStock(old) && cur_.recPen == p) return;
  const uint32_t h = AllocateHandle();
  // A cosmetic pen narrower than one pixel still draws one pixel; saying so keeps
  // readers that take width 0 for "no pen" from dropping the line.
  const int32_t width = p.geometric ? std::max(p.width, 0) : std::max(p.width, 1);
  if (p.geometric) {
    // Style, end cap and join share one word; the masks keep stray bits of the cap and join fields
    // from changing the others.
    const uint32_t style =
        kPsGeometric | static_cast<uint32_t>(p.style) | (p.endCap & kPsEndcapMask) | (p.join & kPsJoinMask);
    recorder_.ExtCreatePen(h, style, static_cast<uint32_t>(width), p.color);
  } else {
    recorder_.CreatePen(h, static_cast<uint32_t>(p.style), width, p.color);
  }
  // The new pen is selected before the old one is released, because Release may write the delete
  // record and an object should not be deleted while it is selected.
  WriteSelect(h);
  Acquire(h);
  cur_.penHandle = h;
  cur_.recPen = p;
  Release(old);
}

// Follows RealizePen step for step, with solid colours as the one kind of real brush.
void Canvas::RealizeBrush() {
  if (!recording_) return;
  const Brush& b = cur_.brush;
  const uint32_t old = cur_.brushHandle;
  if (b.IsNull()) {
    if (old == kNullBrushHandle) return;
    WriteSelect(kNullBrushHandle);
    cur_.brushHandle = kNullBrushHandle;
    cur_.recBrush = b;
    Release(old);
    return;
  }
  if (old != 0 && !IsStock(old) && cur_.recBrush == b) return;
  const uint32_t h = AllocateHandle();
  recorder_.CreateBrush(h, kBsSolid, b.color);
  WriteSelect(h);
  Acquire(h);
  cur_.brushHandle = h;
  cur_.recBrush = b;
  Release(old);
}

void Canvas::RealizeFont() {
  if (!recording_) return;
  const LogFont& lf = CurrentFont().logFont();
  const uint32_t old = cur_.fontHandle;
  // Descriptions are compared, not font objects, so two fonts with equal logical fonts share a
  // handle. There is no null font, which is why the stock cases of pen and brush are absent.
  if (old != 0 && cur_.recLogFont == lf) return;
  const uint32_t h = AllocateHandle();
  recorder_.CreateFont(h, lf);
  WriteSelect(h);
  Acquire(h);
  cur_.fontHandle = h;
  cur_.recLogFont = lf;
  Release(old);
}

// The recorded values are part of the state. SaveDC and RestoreDC therefore roll them back
// together with the wanted ones, just as a reader's own state goes back, and the comparison stays
// right after a restore.
void Canvas::RealizeBackground() {
  if (!recording_) return;
  if (cur_.bkMode != cur_.recBkMode) {
    recorder_.Value(kEmrSetBkMode, cur_.bkMode);
    cur_.recBkMode = cur_.bkMode;
  }
  if (cur_.bkColor != cur_.recBkColor) {
    recorder_.Value(kEmrSetBkColor, cur_.bkColor);
    cur_.recBkColor = cur_.bkColor;
  }
}

void Canvas::RealizeTextAttributes() {
  if (!recording_) return;
  if (cur_.textColor != cur_.recTextColor) {
    recorder_.Value(kEmrSetTextColor, cur_.textColor);
    cur_.recTextColor = cur_.textColor;
  }
  if (cur_.textAlign != cur_.recTextAlign) {
    recorder_.Value(kEmrSetTextAlign, cur_.textAlign);
    cur_.recTextAlign = cur_.textAlign;
  }
  RealizeBackground();
}

// Only area drawing calls this, since the mode decides which parts of a self-crossing outline
// count as inside.
void Canvas::RealizePolyFillMode() {
  if (!recording_) return;
  if (cur_.polyFillMode != cur_.recPolyFillMode) {
    recorder_.Value(kEmrSetPolyFillMode, cur_.polyFillMode);
    cur_.recPolyFillMode = cur_.polyFillMode;
  }
}

// ---------------------------------------------------------------------------------
// Device geometry

void Canvas::ToDevice(double x, double y, double& dx, double& dy) const {
  // The world transform comes first, then the window origin, the scale and the viewport origin.
  // With no world transform, window origin 100, scale 2 and viewport origin 10, x = 150 becomes
  // (150 - 100) * 2 + 10 = 110.
  const XForm& w = cur_.world;
  double wx = x, wy = y;
  if (!w.IsIdentity()) {
    wx = x * w.m11 + y * w.m21 + w.dx;
    wy = x * w.m12 + y * w.m22 + w.dy;
  }
  const auto [sx, sy] = ViewportScale();
  dx = (wx - cur_.winOrg.x) * sx + cur_.vpOrg.x;
  dy = (wy - cur_.winOrg.y) * sy + cur_.vpOrg.y;
}

std::pair<double, double> Canvas::ViewportScale() const {
  // Extents count in the two scalable modes only, and a zero window extent, which would divide by
  // zero, leaves the scale at 1. A window of 200 units on a viewport of 100 gives 0.5.
  if ((cur_.mapMode == kMmAnisotropic || cur_.mapMode == kMmIsotropic) && cur_.winExt.cx != 0 &&
      cur_.winExt.cy != 0) {
    return {static_cast<double>(cur_.vpExt.cx) / cur_.winExt.cx,
            static_cast<double>(cur_.vpExt.cy) / cur_.winExt.cy};
  }
  return {1.0, 1.0};
}

Point Canvas::LogicalToDevice(Point p) const {
  double dx, dy;
  ToDevice(p.x, p.y, dx, dy);
  // Rounding has to come before ClampToInt, which would cut 9.7 down to 9.
  return {ClampToInt(std::round(dx)), ClampToInt(std::round(dy))};
}

// Gives the pixels a logical rectangle covers, last pixel included. The four corners are all
// mapped because a rotation or a mirroring can make any of them the extreme one.
Rect Canvas::DeviceBoxInclusive(const Rect& logical) const {
  const Rect n = logical.Normalized();
  double minX = 0, minY = 0, maxX = 0, maxY = 0;
  const double xs[2] = {static_cast<double>(n.left), static_cast<double>(n.right)};
  const double ys[2] = {static_cast<double>(n.top), static_cast<double>(n.bottom)};
  bool first = true;
  for (double x : xs) {
    for (double y : ys) {
      double dx, dy;
      ToDevice(x, y, dx, dy);
      if (first) {
        minX = maxX = dx;
        minY = maxY = dy;
        first = false;
      } else {
        minX = std::min(minX, dx);
        maxX = std::max(maxX, dx);
        minY = std::min(minY, dy);
        maxY = std::max(maxY, dy);
      }
    }
  }
  // The far edge is exclusive, hence the - 1: 10 to 20 unscaled covers pixels 10 to 19, and 10 to
  // 15 at scale 0.5 spans 5 to 7.5, which is pixels 5 to 7.
  Rect r{ClampToInt(std::floor(minX)), ClampToInt(std::floor(minY)),
         ClampToInt(std::ceil(maxX) - 1), ClampToInt(std::ceil(maxY) - 1)};
  // A rectangle without width or height still yields one pixel: 10 to 10 gives right = 9, which is
  // raised to 10. Callers for whom empty means nothing must test the logical rectangle.
  r.right = std::max(r.right, r.left);
  r.bottom = std::max(r.bottom, r.top);
  return r;
}

std::optional<Canvas::Shift> Canvas::DeviceShift() const {
  // The exact comparison with 1.0 is sound, because equal non-zero extents divide to exactly 1.
  if (!cur_.world.IsIdentity() || ViewportScale() != std::pair(1.0, 1.0)) return std::nullopt;
  return Shift{int64_t{cur_.vpOrg.x} - cur_.winOrg.x, int64_t{cur_.vpOrg.y} - cur_.winOrg.y};
}

Rect Canvas::DevicePointBounds(std::span<const Point> points) const {
  if (points.empty()) return kNoBounds;
  // Pages are drawn without scaling: then the bounds are the points' own, moved, with no
  // rounding of each point on the way.
  if (const std::optional<Shift> shift = DeviceShift()) {
    int32_t minX = points[0].x, maxX = points[0].x, minY = points[0].y, maxY = points[0].y;
    for (const Point& p : points.subspan(1)) {
      minX = std::min(minX, p.x);
      maxX = std::max(maxX, p.x);
      minY = std::min(minY, p.y);
      maxY = std::max(maxY, p.y);
    }
    return {Saturate(minX + shift->x), Saturate(minY + shift->y), Saturate(maxX + shift->x),
            Saturate(maxY + shift->y)};
  }
  // Starts inverted, with minimum and maximum swapped, so the first point sets all four edges.
  Rect r{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
  for (const Point& p : points) {
    const Point d = LogicalToDevice(p);
    r.left = std::min(r.left, d.x);
    r.top = std::min(r.top, d.y);
    r.right = std::max(r.right, d.x);
    r.bottom = std::max(r.bottom, d.y);
  }
  return r;
}

// How far a line reaches beyond its points: half the pen width, rounded up, so a width of 5 gives
// 3.
int32_t Canvas::DevicePenOverhang() const {
  const Pen& p = cur_.pen;
  if (p.IsNull() || p.width <= 1) return 0;
  double w = p.width;
  if (p.geometric) {
    // A geometric width is in logical units. Mapping both ends of a stretch of that width and
    // taking their distance removes the origins and leaves scale and rotation.
    double x0, y0, x1, y1;
    ToDevice(0, 0, x0, y0);
    ToDevice(p.width, 0, x1, y1);
    w = std::hypot(x1 - x0, y1 - y0);
  }
  return ClampToInt(std::ceil(w / 2));
}

// Takes an inclusive device box. The part outside the clip box is dropped first, so hidden drawing
// does not enlarge the metafile's bounds.
void Canvas::AddBounds(Rect r) {
  if (!recording_ || IsEmptyInclusive(r)) return;
  if (cur_.hasClip) {
    if (cur_.clipBox.IsEmpty()) return;
    // The clip box has exclusive edges, so 1 is taken off its right and bottom to match: a clip of
    // 0 to 100 admits pixels 0 to 99.
    r = IntersectInclusive(r, {cur_.clipBox.left, cur_.clipBox.top, cur_.clipBox.right - 1,
                               cur_.clipBox.bottom - 1});
    if (IsEmptyInclusive(r)) return;
  }
  drawn_ = anythingDrawn_ ? UnionInclusive(drawn_, r) : r;
  anythingDrawn_ = true;
}

void Canvas::AddPathPoints(std::span<const Point> points) { AddPathBounds(DevicePointBounds(points)); }

// Path bounds are kept apart from the drawn box and without pen width, since a path shows only
// when it is stroked or filled, with the pen of that moment.
void Canvas::AddPathBounds(Rect r) {
  if (IsEmptyInclusive(r)) return;
  pathBounds_ = pathHasPoints_ ? UnionInclusive(pathBounds_, r) : r;
  pathHasPoints_ = true;
}

namespace {
// Leaves an empty box empty; widening kNoBounds by 3 would turn it into a visible box around the
// origin.
Rect Expand(Rect r, int32_t by) {
  if (by <= 0 || IsEmptyInclusive(r)) return r;
  return {Saturate(int64_t{r.left} - by), Saturate(int64_t{r.top} - by),
          Saturate(int64_t{r.right} + by), Saturate(int64_t{r.bottom} + by)};
}
}  // namespace

// ---------------------------------------------------------------------------------
// Lines and shapes

void Canvas::MoveTo(int32_t x, int32_t y) {
  // The position moves even without recording, because the next LineTo or "to" curve starts from
  // it.
  cur_.pos = {x, y};
  if (!recording_) return;
  recorder_.PointRecord(kEmrMoveToEx, {x, y});
  if (inPath_) {
    const Point p{x, y};
    AddPathPoints({&p, 1});
  }
}

void Canvas::LineTo(int32_t x, int32_t y) {
  // The old position is taken before it is overwritten; the record holds just the end point, but
  // the bounds need both.
  const Point pts[2] = {cur_.pos, {x, y}};
  cur_.pos = {x, y};
  if (!recording_) return;
  RealizePen();
  if (IsStyledPen(cur_.pen)) RealizeBackground();
  recorder_.PointRecord(kEmrLineTo, {x, y});
  if (inPath_) {
    AddPathPoints(pts);
  } else if (!cur_.pen.IsNull()) {
    AddBounds(Expand(DevicePointBounds(pts), DevicePenOverhang()));
  }
}

void Canvas::Rectangle(const Rect& r) {
  if (!recording_) return;
  RealizePen();
  RealizeBrush();
  if (IsStyledPen(cur_.pen)) RealizeBackground();
  recorder_.Box(kEmrRectangle, r);
  if (inPath_) {
    const Point corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
    AddPathPoints(corners);
  } else if (ShapeVisible()) {
    // A pen of this style draws its full width inside the box, so nothing sticks out and no
    // overhang is added. Ellipse and RoundRect make the same choice.
    const bool inside = cur_.pen.style == PenStyle::InsideFrame;
    AddBounds(Expand(DeviceBoxInclusive(r), inside ? 0 : DevicePenOverhang()));
  }
}

void Canvas::FillRect(const Rect& r) {
  // Written as a pattern transfer, which uses the brush alone: the pen is not realized and no
  // outline appears. A null brush would paint nothing, so there is no record either.
  if (!recording_ || cur_.brush.IsNull()) return;
  const Rect n = r.Normalized();
  if (n.IsEmpty()) return;
  RealizeBrush();
  BitmapTransferFields fill = TransferTo(n.left, n.top, Saturate(int64_t{n.right} - n.left),
                                         Saturate(int64_t{n.bottom} - n.top), kPatCopy);
  fill.bounds = DeviceBoxInclusive(n);  // the box itself, also where its size saturates
  recorder_.BitBlt(fill);
  AddBounds(fill.bounds);
}

void Canvas::Ellipse(const Rect& r) {
  if (!recording_) return;
  RealizePen();
  RealizeBrush();
  if (IsStyledPen(cur_.pen)) RealizeBackground();
  recorder_.Box(kEmrEllipse, r);
  if (inPath_) {
    const Point corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
    AddPathPoints(corners);
  } else if (ShapeVisible()) {
    const bool inside = cur_.pen.style == PenStyle::InsideFrame;
    AddBounds(Expand(DeviceBoxInclusive(r), inside ? 0 : DevicePenOverhang()));
  }
}

void Canvas::RoundRect(const Rect& r, int32_t cornerWidth, int32_t cornerHeight) {
  if (!recording_) return;
  RealizePen();
  RealizeBrush();
  if (IsStyledPen(cur_.pen)) RealizeBackground();
  // The corner sizes go into the record only; rounding takes area away, so the bounds of the full
  // rectangle still hold.
  recorder_.RoundRect(r, {cornerWidth, cornerHeight});
  if (inPath_) {
    const Point corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
    AddPathPoints(corners);
  } else if (ShapeVisible()) {
    const bool inside = cur_.pen.style == PenStyle::InsideFrame;
    AddBounds(Expand(DeviceBoxInclusive(r), inside ? 0 : DevicePenOverhang()));
  }
}

Rect Canvas::WritePoly(uint32_t type32, uint32_t type16, std::span<const Point> points) {
  // The record carries the bounds of the bare points. They are returned so that the caller can add
  // the pen overhang or pass them to the path without mapping the points again.
  const Rect bounds = DevicePointBounds(points);
  recorder_.Poly(Fits16(points) ? type16 : type32, bounds, points);
  return bounds;
}

void Canvas::Polygon(std::span<const Point> points) {
  if (!recording_ || points.empty()) return;
  RealizePen();
  RealizeBrush();
  RealizePolyFillMode();
  if (IsStyledPen(cur_.pen)) RealizeBackground();
  // Pen, brush and fill mode have to be in the metafile by now, since a reader draws the polygon
  // with whatever is selected when it meets this record.
  const Rect bounds = WritePoly(kEmrPolygon, kEmrPolygon16, points);
  if (inPath_) {
    AddPathBounds(bounds);
  } else if (ShapeVisible()) {
    AddBounds(Expand(bounds, DevicePenOverhang()));
  }
}

void Canvas::Polyline(std::span<const Point> points) {
  StrokePoints(kEmrPolyline, kEmrPolyline16, points);
}

void Canvas::PolylineTo(std::span<const Point> points) {
  StrokePointsFromCurrent(kEmrPolylineTo, kEmrPolylineTo16, points);
}

void Canvas::PolyBezier(std::span<const Point> points) {
  StrokePoints(kEmrPolyBezier, kEmrPolyBezier16, points);
}

void Canvas::PolyBezierTo(std::span<const Point> points) {
  StrokePointsFromCurrent(kEmrPolyBezierTo, kEmrPolyBezierTo16, points);
}

void Canvas::StrokePoints(uint32_t type32, uint32_t type16, std::span<const Point> points) {
  if (!recording_ || points.empty()) return;
  RealizePen();
  if (IsStyledPen(cur_.pen)) RealizeBackground();
  // For Bezier curves the points include the control points. A curve stays within their hull, so
  // this box holds it, though it may be larger than the visible line.
  const Rect bounds = WritePoly(type32, type16, points);
  if (inPath_) {
    AddPathBounds(bounds);
  } else if (!cur_.pen.IsNull()) {
    AddBounds(Expand(bounds, DevicePenOverhang()));
  }
}

// The "to" forms start at the current position and leave it at their last point.
void Canvas::StrokePointsFromCurrent(uint32_t type32, uint32_t type16,
                                     std::span<const Point> points) {
  if (points.empty()) return;
  // Kept for the bounds: the record does not repeat the starting point, because a reader has its
  // own current position.
  const Point from = cur_.pos;
  cur_.pos = points.back();
  if (!recording_) return;
  RealizePen();
  if (IsStyledPen(cur_.pen)) RealizeBackground();
  const Rect bounds = WritePoly(type32, type16, points);
  if (inPath_) {
    AddPathBounds(bounds);
    AddPathPoints({&from, 1});
  } else if (!cur_.pen.IsNull()) {
    const Rect r = UnionInclusive(bounds, DevicePointBounds({&from, 1}));
    AddBounds(Expand(r, DevicePenOverhang()));
  }
}

void Canvas::PolyPolygon(std::span<const Point> points, std::span<const uint32_t> counts) {
  // Summed in 64 bits so that large counts cannot wrap round to the right number: counts {3, 4}
  // need exactly 7 points. The check comes before the test for recording, so a wrong call throws
  // in both cases.
  uint64_t total = 0;
  for (uint32_t c : counts) total += c;
  if (total != points.size()) {
    throw std::invalid_argument("Canvas::PolyPolygon: counts do not add up to the points");
  }
  if (!recording_ || points.empty()) return;
  RealizePen();
  RealizeBrush();
  RealizePolyFillMode();
  if (IsStyledPen(cur_.pen)) RealizeBackground();
  const Rect bounds = DevicePointBounds(points);
  recorder_.PolyPoly(Fits16(points) ? kEmrPolyPolygon16 : kEmrPolyPolygon, bounds, counts, points);
  if (inPath_) {
    AddPathBounds(bounds);
  } else if (ShapeVisible()) {
    AddBounds(Expand(bounds, DevicePenOverhang()));
  }
}

// ---------------------------------------------------------------------------------
// Text

void Canvas::GlyphTextOut(int32_t x, int32_t y, uint32_t options, std::span<const uint32_t> glyphs,
                          std::span<const int32_t> advances, std::span<const uint32_t> clusters,
                          std::u16string_view text) {
  if (glyphs.empty()) return;
  std::vector<uint32_t> starts(clusters.begin(), clusters.end());
  // One start per glyph: missing entries become 0 and surplus ones are dropped.
  starts.resize(glyphs.size(), 0);
  Comment(GlyphTextComment(starts, Utf16ToUtf8(text)));
  std::u16string ids(glyphs.size(), u'\0');
  // Text records hold 16-bit units, so a glyph number above 0xFFFF cannot be written and becomes
  // glyph 0.
  for (size_t i = 0; i < glyphs.size(); ++i) ids[i] = glyphs[i] <= 0xFFFF ? static_cast<char16_t>(glyphs[i]) : u'\0';
  // Glyphs are not measured from a character map: every glyph has its advance.
  std::vector<int32_t> all(advances.begin(), advances.end());
  all.resize(glyphs.size(), 0);
  ExtTextOut(x, y, options | kEtoGlyphIndex, nullptr, ids, all);
}

// Settles the advances first, then derives the text box from them and the alignment, combines it
// with the optional rectangle, and writes one record. The resulting box serves both as the
// record's bounds and as the drawn area.
void Canvas::ExtTextOut(int32_t x, int32_t y, uint32_t options, const Rect* rect,
                        std::u16string_view text, std::span<const int32_t> advances) {
  if (!recording_) return;
  RealizeFont();
  RealizeTextAttributes();
  const Font& font = CurrentFont();
  const size_t n = text.size();

  // Advances: the caller's when there are enough of them, else measured.
  const bool pairs = (options & kEtoPdy) != 0;
  // With kEtoPdy the advances come as pairs of a horizontal and a vertical step, so three
  // characters need six numbers.
  const size_t needed = pairs ? 2 * n : n;
  std::span<const int32_t> dx;
  if (advances.size() >= needed) {
    dx = advances.first(needed);
  } else {
    // Measured advances are horizontal only. With the flag left on, the sum below and any reader
    // would take every second one for a vertical step.
    options &= ~kEtoPdy;
    // A buffer reused between calls; `dx` only looks into it, so it must stay untouched until the
    // record is written.
    std::vector<int32_t>& out = scratchAdvances_;
    if (options & kEtoGlyphIndex) {
      // Glyph runs carry no characters to measure: sum the glyph advances and round the
      // running total, so that the rounded advances add up to the rounded width.
      out.resize(n);
      double running = 0;
      int64_t previous = 0;
      // Three glyphs of 7.4 give running totals of 7, 15 and 22, so the advances are 7, 8 and 7.
      // Rounding them singly would give 21.
      for (size_t i = 0; i < n; ++i) {
        running += font.GlyphAdvance(text[i]);
        const int64_t total = std::llround(running) +
                              int64_t{cur_.spacing.charExtra} * static_cast<int64_t>(i + 1);
        out[i] = Saturate(total - previous);
        previous = total;
      }
    } else {
      ::folium::TextAdvances(font, text, cur_.spacing, out);
    }
    dx = out;
  }
  int64_t totalAdvance = 0;
  // Steps over the vertical half of each pair; the options are read again because measuring may
  // have cleared the flag.
  for (size_t i = 0; i < dx.size(); i += (options & kEtoPdy) ? 2 : 1) totalAdvance += dx[i];

  Point ref{x, y};
  // With this flag the text starts at the current position, and x and y are ignored.
  if (cur_.textAlign & kTaUpdateCp) ref = cur_.pos;

  // The text box in logical units, from the alignment.
  const TextMetrics& tm = font.textMetrics();
  const int64_t t = totalAdvance;
  int64_t left = ref.x;
  // The centre value covers both horizontal bits and the baseline value both vertical ones, so
  // each serves as the mask for its group and is then compared as a whole.
  const uint32_t horizontal = cur_.textAlign & kTaCenter;
  if (horizontal == kTaCenter) {
    left = ref.x - t / 2;
  } else if (horizontal == kTaRight) {
    left = ref.x - t;
  }
  int64_t top = ref.y;
  const uint32_t vertical = cur_.textAlign & kTaBaseline;
  if (vertical == kTaBaseline) {
    // With the reference on the baseline at y = 100 and an ascent of 12, the box begins at 88.
    top = int64_t{ref.y} - tm.ascent;
  } else if (vertical == kTaBottom) {
    top = int64_t{ref.y} - tm.height;
  }
  Rect bounds = kNoBounds;
  if (n > 0 && t > 0) {
    const Rect box{ClampToInt(static_cast<double>(left)), ClampToInt(static_cast<double>(top)),
                   ClampToInt(static_cast<double>(left + t)),
                   ClampToInt(static_cast<double>(top + tm.height))};
    bounds = DeviceBoxInclusive(box);
  }
  if (rect != nullptr) {
    // An empty rectangle paints no background and lets no text through.
    const bool emptyRect = rect->Normalized().IsEmpty();
    const Rect rb = DeviceBoxInclusive(*rect);
    // The order matters: clipping cuts the text down to the rectangle, while an opaque background
    // then fills the rectangle whole, however short the text is.
    if (options & kEtoClipped) bounds = emptyRect ? kNoBounds : IntersectInclusive(bounds, rb);
    if ((options & kEtoOpaque) && !emptyRect) bounds = UnionInclusive(bounds, rb);
    if (IsEmptyInclusive(bounds)) bounds = kNoBounds;
  }

  // A world transform needs the advanced graphics mode, in which the scale fields have no use and
  // are written as 0.
  const bool compatible = cur_.world.IsIdentity();
  TextOutFields record;
  record.bounds = bounds;
  record.graphicsMode = compatible ? kGmCompatible : kGmAdvanced;
  record.scaleX = compatible ? kTextScaleX : 0.0f;
  record.scaleY = compatible ? kTextScaleY : 0.0f;
  record.reference = ref;
  record.options = options;
  record.rect = rect != nullptr ? *rect : kNoBounds;
  record.text = text;
  record.advances = dx;
  recorder_.TextOut(record);

  if (!inPath_) AddBounds(bounds);
  if (cur_.textAlign & kTaUpdateCp) cur_.pos.x = ClampToInt(static_cast<double>(ref.x + t));
}

// ---------------------------------------------------------------------------------
// Clipping

void Canvas::SelectClipRect(const Rect& deviceRect) {
  const Rect r = deviceRect;
  SelectClipRects({&r, 1}, kRgnCopy);
}

// An empty list with kRgnCopy is what SelectClipRects takes as "no clip". A list that holds only
// empty rectangles is different: it hides everything.
void Canvas::SelectNoClip() { SelectClipRects({}, kRgnCopy); }

// Covers pen, brush and text and fill attributes. Clip, mapping, world transform and current
// position stay as they are.
void Canvas::ResetAttributes() {
  SetPen(Pen{});
  SetBrush(Brush{});
  SetFont(nullptr);
  SetTextColor(0);
  SetBkColor(0xFFFFFF);
  SetBkMode(kOpaque);
  SetTextAlign(0);
  SetPolyFillMode(kAlternate);
  SetTextCharacterExtra(0);
  SetTextJustification(0, 0);
}

// Limits what was recorded after the mark to a rectangle by inserting clip records into the
// existing bytes, then brings the current clip box and the drawn bounds into line.
void Canvas::ConfineSince(const RecordingMark& mark, const Rect& deviceRect) {
  const Rect box = deviceRect.Normalized();
  if (recording_ && mark.offset <= buf_.size()) {
    // An empty rectangle is a region of nothing: it clips everything away.
    const std::span<const Rect> rects = box.IsEmpty() ? std::span<const Rect>() : std::span<const Rect>(&box, 1);
    std::vector<uint8_t> select;
    EmfRecordWriter(select).ClipRegion(kRgnCopy, &box, rects);
    std::vector<uint8_t> keep;
    EmfRecordWriter(keep).ClipRegion(kRgnAnd, &box, rects);
    // Selections that can widen the clip (a copy, a union, no clip at all) are each
    // followed by the confinement again.
    std::vector<size_t> widening;
    const EmfBytes records(std::span<const uint8_t>(buf_).subspan(mark.offset));
    // Each record begins with its type and its size, four bytes each. A size below 8 would keep
    // the loop from moving on, and one past the end would lead outside the buffer, so either ends
    // the walk.
    for (size_t at = 0; records.Has(at, 8);) {
      const uint32_t size = records.U32(at + 4);
      if (size < 8 || !records.Has(at, size)) break;
      if (records.U32(at) == kEmrExtSelectClipRgn && size >= ClipRegionView::kRegion) {
        const uint32_t mode = records.U32(at + ClipRegionView::kMode);
        // Notes the place just behind the record, where the confinement has to be put back.
        // Intersections and differences only shrink the clip and need nothing.
        if (mode == kRgnCopy || mode == kRgnOr || mode == kRgnXor) widening.push_back(mark.offset + at + size);
      }
      at += size;
    }
    // Inserting from back to front keeps the earlier offsets valid, since bytes move only behind
    // the insertion point. The record at the mark goes in last for the same reason.
    for (auto it = widening.rbegin(); it != widening.rend(); ++it) recorder_.Splice(*it, keep, 1);
    recorder_.Splice(mark.offset, select, 1);
  }
  cur_.clipBox = cur_.hasClip ? Intersect(cur_.clipBox, box) : box;
  cur_.hasClip = true;
  // What was drawn since the mark counts only inside the rectangle (the drawn bounds
  // are one box, so this keeps a box around both).
  if (anythingDrawn_) {
    const Rect since = box.IsEmpty() ? kNoBounds
                                     : IntersectInclusive(drawn_, {box.left, box.top, box.right - 1, box.bottom - 1});
    // What was drawn before the mark is kept uncut. If the drawn box is 0 to 99, nothing was drawn
    // before the mark and the rectangle runs from 10 to 50, pixels 10 to 49 remain.
    drawn_ = UnionInclusive(mark.anythingDrawn ? mark.drawn : kNoBounds, since);
    anythingDrawn_ = !IsEmptyInclusive(drawn_);
  }
}

void Canvas::SelectClipRects(std::span<const Rect> deviceRects, uint32_t mode) {
  // The modes form one unbroken range of numbers. The check comes first, so a bad mode changes
  // neither the state nor the records.
  if (mode < kRgnAnd || mode > kRgnCopy) {
    throw std::invalid_argument("Canvas::SelectClipRects: unknown combination mode");
  }
  Rect box;
  std::vector<Rect>& region = scratchRects_;
  region.clear();
  for (const Rect& r : deviceRects) {
    const Rect n = r.Normalized();
    if (n.IsEmpty()) continue;
    // The record gets every non-empty rectangle, but the state keeps a single box around them,
    // enough for bounds but not the exact region.
    box = Union(box, n);
    region.push_back(n);
  }
  const bool none = deviceRects.empty() && mode == kRgnCopy;
  if (recording_) recorder_.ClipRegion(mode, none ? nullptr : &box, region);
  if (none) {
    cur_.hasClip = false;
    return;
  }
  switch (mode) {
    case kRgnCopy:
      cur_.hasClip = true;
      cur_.clipBox = box;
      break;
    case kRgnAnd:
      // Without a clip everything is visible, so the intersection is the new box itself.
      cur_.clipBox = cur_.hasClip ? Intersect(cur_.clipBox, box) : box;
      cur_.hasClip = true;
      break;
    case kRgnOr:
    case kRgnXor:
      // Without a clip everything is already visible.
      if (cur_.hasClip) cur_.clipBox = Union(cur_.clipBox, box);
      break;
    default:  // kRgnDiff only removes: the box stays a bound.
      break;
  }
}

void Canvas::IntersectClipRect(const Rect& r) {
  if (recording_) recorder_.Box(kEmrIntersectClipRect, r);
  Rect d = DeviceBoxInclusive(r);
  // These coordinates are logical, unlike those of SelectClipRects. The mapped box is inclusive
  // and gets 1 added to become a clip box; emptiness is judged before mapping, because
  // DeviceBoxInclusive makes at least one pixel of any rectangle.
  d = r.Normalized().IsEmpty()
          ? Rect{}
          : Rect{d.left, d.top, Saturate(int64_t{d.right} + 1), Saturate(int64_t{d.bottom} + 1)};
  cur_.clipBox = cur_.hasClip ? Intersect(cur_.clipBox, d) : d;
  cur_.hasClip = true;
}

void Canvas::ExcludeClipRect(const Rect& r) {
  // The clip box stays: cutting a hole can only reduce what is visible, so the old box still
  // encloses it.
  if (recording_) recorder_.Box(kEmrExcludeClipRect, r);
}

// ---------------------------------------------------------------------------------
// Saved states

int Canvas::SaveDC() {
  if (recording_) recorder_.Bare(kEmrSaveDc);
  saved_.push_back(cur_);
  // The saved copy counts as another user of its objects, so choosing a new pen after saving does
  // not delete the one a restore brings back. The returned depth can be given to RestoreDC as a
  // positive level.
  AcquireAll(cur_);
  return static_cast<int>(saved_.size());
}

bool Canvas::RestoreDC(int level) {
  const int depth = static_cast<int>(saved_.size());
  int pops = 0;
  // Negative levels count back from now, positive ones name a depth returned by SaveDC. With three
  // states saved, -1 and 3 both undo one, and 1 undoes three; 0 or a level out of range changes
  // nothing and returns false.
  if (level < 0) {
    pops = -level;
  } else if (level > 0) {
    pops = depth - level + 1;
  }
  if (pops <= 0 || pops > depth) return false;
  for (int i = 0; i < pops; ++i) {
    // One level per record: every reader takes a restore as one step back.
    if (recording_) recorder_.Value(kEmrRestoreDc, static_cast<uint32_t>(-1));
    // Runs after the restore record, so delete records follow once a reader has its old objects
    // selected again. The saved copy's references move into the current state with it and need no
    // new Acquire.
    ReleaseAll(cur_);
    cur_ = std::move(saved_.back());
    saved_.pop_back();
  }
  return true;
}

// ---------------------------------------------------------------------------------
// Mapping

void Canvas::SetMapMode(uint32_t mode) {
  // Mapping is recorded at once, not when something is drawn: coordinates in later records, clip
  // boxes included, depend on it.
  cur_.mapMode = mode;
  if (recording_) recorder_.Value(kEmrSetMapMode, mode);
}

void Canvas::SetWindowExt(int32_t cx, int32_t cy) {
  cur_.winExt = {cx, cy};
  if (recording_) recorder_.PointRecord(kEmrSetWindowExtEx, {cx, cy});
}

void Canvas::SetWindowOrg(int32_t x, int32_t y) {
  cur_.winOrg = {x, y};
  if (recording_) recorder_.PointRecord(kEmrSetWindowOrgEx, {x, y});
}

void Canvas::SetViewportExt(int32_t cx, int32_t cy) {
  cur_.vpExt = {cx, cy};
  if (recording_) recorder_.PointRecord(kEmrSetViewportExtEx, {cx, cy});
}

void Canvas::SetViewportOrg(int32_t x, int32_t y) {
  cur_.vpOrg = {x, y};
  if (recording_) recorder_.PointRecord(kEmrSetViewportOrgEx, {x, y});
}

void Canvas::SetWorldTransform(const XForm& xform) {
  cur_.world = xform;
  if (recording_) recorder_.SetWorldTransform(xform);
}

void Canvas::ModifyWorldTransform(const XForm& xform, uint32_t mode) {
  switch (mode) {
    case kMwtIdentity:
      cur_.world = XForm{};
      break;
    case kMwtLeftMultiply:
      // A left multiplication applies the new transform before the existing one, a right
      // multiplication after it. An unknown mode throws before anything is recorded.
      cur_.world = xform.Then(cur_.world);
      break;
    case kMwtRightMultiply:
      cur_.world = cur_.world.Then(xform);
      break;
    default:
      throw std::invalid_argument("Canvas::ModifyWorldTransform: unknown mode");
  }
  if (recording_) recorder_.ModifyWorldTransform(xform, mode);
}

// ---------------------------------------------------------------------------------
// Paths

void Canvas::BeginPath() {
  // From here drawing calls collect path bounds in place of drawn bounds; old points are discarded
  // so that they cannot enlarge the new path.
  inPath_ = true;
  pathHasPoints_ = false;
  if (!recording_) return;
  recorder_.Bare(kEmrBeginPath);
}

void Canvas::EndPath() {
  // The collected bounds are kept, because the stroke or fill that follows still needs them.
  inPath_ = false;
  if (!recording_) return;
  recorder_.Bare(kEmrEndPath);
}

void Canvas::CloseFigure() {
  if (!recording_) return;
  recorder_.Bare(kEmrCloseFigure);
}

void Canvas::AbortPath() {
  inPath_ = false;
  pathHasPoints_ = false;
  if (!recording_) return;
  recorder_.Bare(kEmrAbortPath);
}

void Canvas::StrokePath() {
  if (!recording_) {
    // Stroking or filling uses up the path, so its points are forgotten even when nothing is
    // recorded.
    pathHasPoints_ = false;
    return;
  }
  RealizePen();
  if (IsStyledPen(cur_.pen)) RealizeBackground();
  // The pen is taken as it is now, not as it was while the path was built, and its overhang is
  // added here once for the whole outline.
  const Rect bounds = pathHasPoints_ ? Expand(pathBounds_, DevicePenOverhang()) : kNoBounds;
  recorder_.Box(kEmrStrokePath, bounds);
  if (!cur_.pen.IsNull()) AddBounds(bounds);
  pathHasPoints_ = false;
}

void Canvas::FillPath() {
  if (!recording_) {
    pathHasPoints_ = false;
    return;
  }
  RealizeBrush();
  RealizePolyFillMode();
  // A fill stays within the outline, so no pen overhang is added.
  const Rect bounds = pathHasPoints_ ? pathBounds_ : kNoBounds;
  recorder_.Box(kEmrFillPath, bounds);
  if (!cur_.brush.IsNull()) AddBounds(bounds);
  pathHasPoints_ = false;
}

void Canvas::StrokeAndFillPath() {
  if (!recording_) {
    pathHasPoints_ = false;
    return;
  }
  RealizePen();
  RealizeBrush();
  RealizePolyFillMode();
  if (IsStyledPen(cur_.pen)) RealizeBackground();
  const Rect bounds = pathHasPoints_ ? Expand(pathBounds_, DevicePenOverhang()) : kNoBounds;
  recorder_.Box(kEmrStrokeAndFillPath, bounds);
  if (ShapeVisible()) AddBounds(bounds);
  pathHasPoints_ = false;
}

// ---------------------------------------------------------------------------------
// Block transfers

BitmapTransferFields Canvas::TransferTo(int32_t x, int32_t y, int32_t width, int32_t height,
                                        uint32_t rop) const {
  BitmapTransferFields t;
  // A negative width or height, meaning a mirrored transfer, gives a box with swapped edges, which
  // DeviceBoxInclusive puts in order.
  t.bounds = DeviceBoxInclusive(BoxOf(x, y, width, height));
  t.dest = {x, y};
  t.destSize = {width, height};
  t.rop = rop;
  return t;
}

void Canvas::BitBlt(int32_t x, int32_t y, int32_t width, int32_t height, const Dib* source,
                    int32_t sx, int32_t sy, uint32_t rop) {
  if (!recording_ || width == 0 || height == 0) return;
  if (source != nullptr && source->empty()) return;
  // Without a source the transfer paints with the brush, which must then be in the metafile first.
  if (source == nullptr) RealizeBrush();
  BitmapTransferFields t = TransferTo(x, y, width, height, rop);
  t.source = {sx, sy};
  // Declared outside the branch so that the bytes are still there when the record is written.
  std::vector<uint8_t> info;
  if (source != nullptr) {
    info = source->InfoBytes();
    t.sourceBackground = 0xFFFFFF;
    t.info = info;
    t.bits = source->bits();
  }
  recorder_.BitBlt(t);
  if (source != nullptr || !cur_.brush.IsNull()) AddBounds(t.bounds);
}

void Canvas::StretchBlt(int32_t x, int32_t y, int32_t width, int32_t height, const Dib& source,
                        int32_t sx, int32_t sy, int32_t sw, int32_t sh, uint32_t rop) {
  if (!recording_ || width == 0 || height == 0 || source.empty()) return;
  const std::vector<uint8_t> info = source.InfoBytes();
  BitmapTransferFields t = TransferTo(x, y, width, height, rop);
  t.source = {sx, sy};
  t.sourceSize = {sw, sh};
  t.sourceBackground = 0xFFFFFF;
  t.info = info;
  t.bits = source.bits();
  recorder_.StretchBlt(t);
  AddBounds(t.bounds);
}

void Canvas::StretchDIBits(int32_t x, int32_t y, int32_t width, int32_t height, int32_t sx,
                           int32_t sy, int32_t sw, int32_t sh, const Dib& source, uint32_t usage,
                           uint32_t rop) {
  if (!recording_ || width == 0 || height == 0 || source.empty()) return;
  const std::vector<uint8_t> info = source.InfoBytes();
  BitmapTransferFields t = TransferTo(x, y, width, height, rop);
  t.source = {sx, sy};
  t.sourceSize = {sw, sh};
  // Tells the reader how to take the colour table of the source, a field that StretchBlt does not
  // set.
  t.usage = usage;
  t.info = info;
  t.bits = source.bits();
  recorder_.StretchDiBits(t);
  AddBounds(t.bounds);
}

void Canvas::PlgBlt(std::span<const Point, 3> corners, const Dib& source, int32_t sx, int32_t sy,
                    int32_t sw, int32_t sh, const Dib* mask, int32_t mx, int32_t my) {
  if (!recording_ || source.empty() || sw <= 0 || sh <= 0) return;
  // Reached only while recording and with something to draw; an unsuitable mask passes unnoticed
  // otherwise.
  if (mask != nullptr && (mask->empty() || mask->bitCount() != 1)) {
    throw std::invalid_argument("Canvas::PlgBlt: a mask has one bit per pixel");
  }
  // The fourth corner completes the parallelogram.
  const Point fourth{Saturate(int64_t{corners[1].x} + corners[2].x - corners[0].x),
                     Saturate(int64_t{corners[1].y} + corners[2].y - corners[0].y)};
  const Point all[] = {corners[0], corners[1], corners[2], fourth};
  const std::vector<uint8_t> info = source.InfoBytes();
  const std::vector<uint8_t> maskInfo = mask != nullptr ? mask->InfoBytes() : std::vector<uint8_t>();
  BitmapTransferFields t;
  t.bounds = DevicePointBounds(all);
  std::copy(corners.begin(), corners.end(), t.corners.begin());
  t.source = {sx, sy};
  t.sourceSize = {sw, sh};
  t.sourceBackground = 0xFFFFFF;
  t.info = info;
  t.bits = source.bits();
  if (mask != nullptr) {
    t.maskOrigin = {mx, my};
    t.maskInfo = maskInfo;
    t.maskBits = mask->bits();
  }
  recorder_.PlgBlt(t);
  AddBounds(t.bounds);
}

void Canvas::AlphaBlend(int32_t x, int32_t y, int32_t width, int32_t height, const Dib& source,
                        int32_t sx, int32_t sy, int32_t sw, int32_t sh, bool premultiplied) {
  if (!recording_ || width == 0 || height == 0 || source.empty() || sw <= 0 || sh <= 0) return;
  if (source.bitCount() != 32) throw std::invalid_argument("Canvas::AlphaBlend: the source has 32 bits per pixel");
  // Lives as long as the record fields, which only refer to the pixel bytes; the source bitmap
  // itself is left unchanged.
  std::vector<uint8_t> multiplied;
  if (!premultiplied) {
    // Rows of 32-bit pixels need no padding, so the bits are whole pixels end to end.
    multiplied = source.bits();
    for (size_t i = 0; i + 3 < multiplied.size(); i += 4) {
      // The fourth byte is the alpha, and the three before it are scaled by it. Adding 127 rounds
      // to the nearest value: 200 at alpha 128 gives 25727 / 255 = 100.
      const unsigned a = multiplied[i + 3];
      for (size_t c = 0; c < 3; ++c) multiplied[i + c] = static_cast<uint8_t>((multiplied[i + c] * a + 127) / 255);
    }
  }
  const std::vector<uint8_t> info = source.InfoBytes();
  BitmapTransferFields t = TransferTo(x, y, width, height, kSrcCopy);
  // A constant alpha of 255 leaves the blending to the alpha of each pixel.
  t.blend = BlendFunction(255, kAcSrcAlpha);
  t.sourceBackground = 0xFFFFFF;
  t.source = {sx, sy};
  t.sourceSize = {sw, sh};
  t.info = info;
  t.bits = premultiplied ? std::span<const uint8_t>(source.bits()) : std::span<const uint8_t>(multiplied);
  recorder_.AlphaBlend(t);
  AddBounds(t.bounds);
}

// ---------------------------------------------------------------------------------
// Comments

void Canvas::Comment(std::span<const uint8_t> data) {
  if (!recording_) return;
  // The margin leaves room for the record's own fields and padding, so that its total size still
  // fits into 32 bits.
  if (data.size() > UINT32_MAX - 64) throw std::length_error("Canvas::Comment: too long");
  recorder_.Comment(data);
}

// ---------------------------------------------------------------------------------
// MetafileCanvas

MetafileCanvas::MetafileCanvas(Metafile& metafile) : metafile_(&metafile) { StartRecording(); }

MetafileCanvas::~MetafileCanvas() {
  try {
    // Does nothing if Finish has already run. Callers who need to know of a failure call Finish
    // themselves, since an exception is swallowed here.
    Finish();
  } catch (...) {
    // Destruction must not throw; the metafile keeps whatever it had.
  }
}

void MetafileCanvas::Finish() {
  if (!IsRecording()) return;
  // Must come before the size and the record count are read, because both include the end record.
  WriteEof();
  std::vector<uint8_t>& buf = buffer();
  if (buf.size() > UINT32_MAX) throw std::length_error("MetafileCanvas: metafile above 4 GiB");

  const Rect bounds = anythingDrawn() ? drawnBounds() : kNoBounds;
  // The frame covers the metafile's logical size; a dimension left at 0 is taken from
  // what was drawn.
  Rect frame;
  const int32_t w = metafile_->width();
  const int32_t h = metafile_->height();
  if (w > 0) {
    frame.left = 0;
    frame.right = PixelsToHmm(w);
  } else if (anythingDrawn()) {
    frame.left = PixelsToHmm(bounds.left);
    // The last pixel is inclusive, so the frame ends one pixel further on: pixels 0 to 99 make a
    // frame of 100 pixels.
    frame.right = PixelsToHmm(int64_t{bounds.right} + 1);
  }
  if (h > 0) {
    frame.top = 0;
    frame.bottom = PixelsToHmm(h);
  } else if (anythingDrawn()) {
    frame.top = PixelsToHmm(bounds.top);
    frame.bottom = PixelsToHmm(int64_t{bounds.bottom} + 1);
  }

  EmfHeader fields;
  fields.bounds = bounds;
  fields.frame = frame;
  fields.bytes = static_cast<uint32_t>(buf.size());
  fields.records = recordCount();
  // The header field has 16 bits, so a larger count is written as 65535.
  fields.handles = static_cast<uint16_t>(std::min<uint32_t>(handleCount(), 0xFFFF));
  fields.device = {kReferenceScreenWidthPx, kReferenceScreenHeightPx};
  fields.millimeters = {kReferenceScreenWidthMm, kReferenceScreenHeightMm};
  fields.micrometers = {kReferenceScreenWidthUm, kReferenceScreenHeightUm};
  std::vector<uint8_t> header;
  EmfRecordWriter(header).Header(fields);
  // Written over the zeros reserved by StartRecording, so the size taken above stays true.
  std::copy(header.begin(), header.end(), buf.begin());

  // After this a second Finish, or the destructor, returns at once and does not touch the buffer
  // that is moved away below.
  StopRecording();
  metafile_->SetRecorded(std::move(buf));
}

}  // namespace folium
