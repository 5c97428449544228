/*
 * Draws the four sides of a box border between two nested rectangles. PaintBorderSides measures
 * each side, fills the gaps behind broken styles, then paints in two passes: FillStyledSide for
 * shapes made of mitred polygons, StrokeLineSides for dashes and dots. The arrays of four run
 * left, top, right, bottom, the order of Side, so one index picks a side's width, style and
 * colour. Colours may be system colours and are resolved just before they reach a brush or pen, or
 * before they are shaded.
 */
#include "layout/border_painter.h"

#include <algorithm>
#include <cmath>

#include "platform/canvas.h"
#include "platform/system_colors.h"

namespace folium {
namespace {

enum Side { kLeft = 0, kTop = 1, kRight = 2, kBottom = 3 };

ColorRef Resolved(ColorRef c) {
  return (c & 0x80000000u) ? SystemColor(static_cast<int>(c & 0xFF)) : c;
}

// Multiplies each component, rounding halves to even, at most 255.
ColorRef Scaled(ColorRef c, double factor) {
  auto one = [factor](uint8_t v) {
    return static_cast<uint8_t>(std::min(255.0, std::nearbyint(v * factor)));
  };
  // Resolving comes first because the low byte of a system colour is an index, and scaling that
  // would shade the wrong thing.
  c = Resolved(c);
  return Rgb(one(RedOf(c)), one(GreenOf(c)), one(BlueOf(c)));
}

// The rectangle a fraction of the way from `outer` to `inner`, per side widths.
Rect InsetBy(const Rect& outer, const int32_t (&amount)[4]) {
  return {outer.left + amount[kLeft], outer.top + amount[kTop], outer.right - amount[kRight],
          outer.bottom - amount[kBottom]};
}

// The part of one side between two nested rectangles, with mitred corners.
void FillSide(Canvas& canvas, Side side, const Rect& a, const Rect& b, ColorRef color) {
  // The two outer corners and the two inner ones make a trapezium whose slanted ends are shared
  // with the neighbouring sides, so sides of different widths or colours meet on the diagonal.
  Point pts[4];
  switch (side) {
    case kLeft:
      pts[0] = {a.left, a.top}, pts[1] = {b.left, b.top}, pts[2] = {b.left, b.bottom}, pts[3] = {a.left, a.bottom};
      break;
    case kTop:
      pts[0] = {a.left, a.top}, pts[1] = {a.right, a.top}, pts[2] = {b.right, b.top}, pts[3] = {b.left, b.top};
      break;
    case kRight:
      pts[0] = {a.right, a.top}, pts[1] = {a.right, a.bottom}, pts[2] = {b.right, b.bottom},
      pts[3] = {b.right, b.top};
      break;
    case kBottom:
      pts[0] = {a.left, a.bottom}, pts[1] = {b.left, b.bottom}, pts[2] = {b.right, b.bottom},
      pts[3] = {a.right, a.bottom};
      break;
  }
  canvas.SetBrush(Brush{Resolved(color), BrushStyle::Solid});
  canvas.Polygon(pts);
}

// The light falls from the top left: inset darkens left and top, and outset, with `inset` false,
// darkens right and bottom.
bool IsDark(Side side, bool inset) { return (side == kLeft || side == kTop) == inset; }

// Solid, shaded and double sides are filled shapes.
void FillStyledSide(Canvas& canvas, Side side, const Rect& o, const Rect& i, const int32_t (&w)[4],
                    BorderStyleType style, ColorRef color) {
  auto shade = [&](bool inset) { return IsDark(side, inset) ? DarkenColor(color) : LightenColor(color); };
  switch (style) {
    case bssSolid:
      FillSide(canvas, side, o, i, color);
      break;
    case bssInset:
    case bssOutset:
      FillSide(canvas, side, o, i, shade(style == bssInset));
      break;
    case bssGroove:
    case bssRidge: {
      // Halves round down, so the inner band takes the odd pixel: a width of 5 gives 2 outside and
      // 3 inside.
      const int32_t half[4] = {w[0] / 2, w[1] / 2, w[2] / 2, w[3] / 2};
      const Rect mid = InsetBy(o, half);
      FillSide(canvas, side, o, mid, shade(style == bssGroove));
      FillSide(canvas, side, mid, i, shade(style != bssGroove));
      break;
    }
    case bssDouble: {
      int32_t third[4];
      // A third rounded to the nearest pixel, the gap taking the rest: 4 gives bands of 1 and a
      // gap of 2, 5 gives 2 and 1, 6 gives 2 and 2.
      for (int s = 0; s < 4; ++s) third[s] = w[s] / 3 + (w[s] % 3 == 2 ? 1 : 0);
      const int32_t grow[4] = {-third[0], -third[1], -third[2], -third[3]};
      FillSide(canvas, side, o, InsetBy(o, third), color);
      FillSide(canvas, side, InsetBy(i, grow), i, color);
      break;
    }
    default:
      break;
  }
}

bool IsLineStyle(BorderStyleType s) { return s == bssDashed || s == bssDotted; }

// Dashed and dotted sides are lines along the middle of the side, as wide as the side;
// neighbouring sides that look the same are one path, so the pattern runs round corners.
void StrokeLineSides(Canvas& canvas, const Rect& o, const Rect& i, const int32_t (&w)[4],
                     const BorderSides& sides) {
  const Rect m{(o.left + i.left) / 2, (o.top + i.top) / 2, (o.right + i.right) / 2, (o.bottom + i.bottom) / 2};
  // Each side runs clockwise from its start corner to the next side's.
  const Point corners[4] = {{m.left, m.bottom}, {m.left, m.top}, {m.right, m.top}, {m.right, m.bottom}};
  auto drawn = [&](int s) { return w[s] > 0 && IsLineStyle(sides.styles[s]); };
  auto same = [&](int a, int b) {
    return sides.styles[a] == sides.styles[b] && sides.colors[a] == sides.colors[b] && w[a] == w[b];
  };
  int s = 0;
  while (s < 4) {
    if (!drawn(s)) {
      ++s;
      continue;
    }
    // A run takes in the following sides as long as they match its first one; the outer loop then
    // goes on after the run.
    int end = s + 1;
    while (end < 4 && drawn(end) && same(s, end)) ++end;
    Pen pen;
    pen.color = Resolved(sides.colors[s]);
    pen.width = w[s];
    pen.geometric = true;
    pen.style = sides.styles[s] == bssDashed ? PenStyle::Dash : PenStyle::Dot;
    pen.endCap = sides.styles[s] == bssDashed ? kPsEndcapSquare : kPsEndcapRound;
    pen.join = kPsJoinMiter;
    canvas.SetPen(pen);
    canvas.BeginPath();
    canvas.MoveTo(corners[s].x, corners[s].y);
    for (int k = s; k < end; ++k) {
      const Point& to = corners[(k + 1) % 4];
      canvas.LineTo(to.x, to.y);
    }
    // Only a run of all four sides comes back to its start, and closing it joins the last corner
    // instead of capping two loose ends.
    if (s == 0 && end == 4) canvas.CloseFigure();
    canvas.EndPath();
    canvas.StrokePath();
    s = end;
  }
}

void FillRing(Canvas& canvas, const Rect& o, const Rect& i, ColorRef color) {
  canvas.SetBrush(Brush{Resolved(color), BrushStyle::Solid});
  // Top and bottom strips take the full width and the left and right ones fit between them, so the
  // strips do not overlap; a side of no width gives an empty strip.
  const Rect parts[4] = {{o.left, o.top, o.right, i.top},
                         {o.left, i.bottom, o.right, o.bottom},
                         {o.left, i.top, i.left, i.bottom},
                         {i.right, i.top, o.right, i.bottom}};
  for (const Rect& r : parts) {
    if (!r.IsEmpty()) canvas.FillRect(r);
  }
}

}  // namespace

ColorRef DarkenColor(ColorRef color) { return Scaled(color, 0.75); }
ColorRef LightenColor(ColorRef color) { return Scaled(color, 1.15); }

void PaintBorderSides(Canvas& canvas, Rect outer, Rect inner, const BorderSides& sides) {
  // Boxes far longer than a page are drawn as far as a page can show.
  for (Rect* r : {&outer, &inner}) {
    // Both rectangles are cut alike, so a side wholly beyond the limit gets width 0 and is not
    // drawn: bottoms of 6004 and 6000 both become 5000.
    r->bottom = std::min(r->bottom, 5000);
    r->top = std::max(r->top, -200);
  }
  const int32_t w[4] = {inner.left - outer.left, inner.top - outer.top, outer.right - inner.right,
                        outer.bottom - inner.bottom};
  if (w[0] == 0 && w[1] == 0 && w[2] == 0 && w[3] == 0) return;
  const Pen savedPen = canvas.pen();
  const Brush savedBrush = canvas.brush();
  bool gapped = false;
  for (int s = 0; s < 4; ++s) {
    gapped |= w[s] > 0 && (IsLineStyle(sides.styles[s]) || sides.styles[s] == bssDouble);
  }
  if (gapped && sides.background != NoColor) FillRing(canvas, outer, inner, sides.background);
  // Without a null pen each polygon would also get an outline in whatever pen the canvas had.
  canvas.SetPen(Pen{0, 1, PenStyle::Null});
  for (int s = 0; s < 4; ++s) {
    if (w[s] <= 0) continue;
    FillStyledSide(canvas, static_cast<Side>(s), outer, inner, w, sides.styles[s], sides.colors[s]);
  }
  StrokeLineSides(canvas, outer, inner, w, sides);
  canvas.SetPen(savedPen);
  canvas.SetBrush(savedBrush);
}

}  // namespace folium
