#include "layout/radio_button_form_control.h"

#include <array>
#include <cmath>
#include <numbers>

#include "layout/control_painter.h"
#include "platform/canvas.h"

namespace folium {
namespace {

// The arcs are drawn in this fraction of a pixel, so that they stay round when a page is
// printed or zoomed rather than following the pixel grid.
constexpr int32_t kArcUnits = 8;

// Points along half of a circle, from `startDegrees` counter-clockwise (y grows
// downwards, so counter-clockwise runs up from the right).
constexpr int kHalfSteps = 16;
std::array<Point, kHalfSteps + 1> HalfCircle(double cx, double cy, double radius, double startDegrees) {
  std::array<Point, kHalfSteps + 1> points{};
  for (int i = 0; i <= kHalfSteps; ++i) {
    const double a = (startDegrees + 180.0 * i / kHalfSteps) * std::numbers::pi / 180.0;
    points[i] = Point{static_cast<int32_t>(std::lround(cx + radius * std::cos(a))),
                      static_cast<int32_t>(std::lround(cy - radius * std::sin(a)))};
  }
  return points;
}

}  // namespace

RadioButtonFormControlObj::RadioButtonFormControlObj(SectionList* document, HtmlForm* form, ControlAttrs attrs)
    : ToggleFormControlObj(document, form, attrs) {}

void RadioButtonFormControlObj::SizeControl(Canvas&) {
  // The reference screen has 96 pixels per inch; the larger size is for finer devices.
  ImageWidth = kWidth;
  ImageHeight = kHeight;
}

void RadioButtonFormControlObj::PrintControl(Canvas& canvas, int32_t x, int32_t y) {
  using namespace control_colors;
  ControlPainter painter(canvas, ControlFont());
  canvas.SetPen(Pen{0, 1, PenStyle::Null});
  canvas.SetBrush(Brush{FaceColor(), BrushStyle::Solid});
  canvas.Ellipse(Rect{x, y, x + kCircle, y + kCircle});
  if (Checked) {
    canvas.SetPen(Pen{kMark, 1, PenStyle::Solid});
    canvas.SetBrush(Brush{kMark, BrushStyle::Solid});
    canvas.Ellipse(Rect{x + 5, y + 5, x + 9, y + 9});
  }
  // Two-pixel arcs just inside the circle: shadow on the upper left, silver on the lower
  // right. The painter's saved state brings the canvas's own units back.
  canvas.ModifyWorldTransform(XForm{1.0f / kArcUnits, 0, 0, 1.0f / kArcUnits, 0, 0}, kMwtLeftMultiply);
  const double c = kCircle / 2.0;
  const double cx = (x + c) * kArcUnits;
  const double cy = (y + c) * kArcUnits;
  const double r = (c - 1.0) * kArcUnits;
  canvas.SetPen(Pen{kShadow, 2 * kArcUnits, PenStyle::Solid});
  canvas.Polyline(HalfCircle(cx, cy, r, 45.0));
  canvas.SetPen(Pen{kSilver, 2 * kArcUnits, PenStyle::Solid});
  canvas.Polyline(HalfCircle(cx, cy, r, 225.0));
}

}  // namespace folium
