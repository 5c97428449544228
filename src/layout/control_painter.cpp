/*
 * Draws the shared parts of the printed form controls on a borrowed canvas. The constructor saves
 * the canvas state and sets the text modes and font, and the destructor restores them, so the
 * canvas must outlive the painter. The frames are made of Edge calls and those of Fill calls, so
 * an empty rectangle draws nothing at any level.
 */
#include "layout/control_painter.h"

#include "platform/canvas.h"
#include "platform/text_measure.h"

namespace folium {

ControlPainter::ControlPainter(Canvas& canvas, std::shared_ptr<const Font> font)
    : canvas_(canvas), font_(std::move(font)) {
  canvas_.SaveDC();
  canvas_.SetTextAlign(kTaLeft | kTaTop);
  canvas_.SetTextJustification(0, 0);
  canvas_.SetTextCharacterExtra(0);
  canvas_.SetBkMode(kTransparent);
  canvas_.SetFont(font_);
}

ControlPainter::~ControlPainter() { canvas_.RestoreDC(); }

void ControlPainter::Fill(const Rect& r, ColorRef color) {
  if (r.IsEmpty()) return;
  canvas_.SetBrush(Brush{color, BrushStyle::Solid});
  canvas_.FillRect(r);
}

// The strips don't overlap, and the right one takes both of its corners: for a box from 0 to 10
// the top strip covers x 0 to 8, the right strip all ten rows at x 9.
void ControlPainter::Edge(const Rect& r, ColorRef topLeft, ColorRef bottomRight) {
  if (r.IsEmpty()) return;
  Fill(Rect{r.left, r.top, r.right - 1, r.top + 1}, topLeft);
  Fill(Rect{r.left, r.top + 1, r.left + 1, r.bottom - 1}, topLeft);
  Fill(Rect{r.right - 1, r.top, r.right, r.bottom}, bottomRight);
  Fill(Rect{r.left, r.bottom - 1, r.right - 1, r.bottom}, bottomRight);
}

void ControlPainter::SunkenFrame(const Rect& r) {
  using namespace control_colors;
  Edge(r, kShadow, kSilver);
  Edge(Inset(r, 1), kDarkShadow, kLight);
}

void ControlPainter::RaisedFrame(const Rect& r) {
  using namespace control_colors;
  Edge(r, kLight, kDarkShadow);
  Edge(Inset(r, 1), kHighlight, kShadow);
}

void ControlPainter::Text(int32_t x, int32_t y, const Rect& clip, std::u16string_view text, ColorRef color) {
  if (text.empty() || clip.IsEmpty()) return;
  canvas_.SetTextColor(color);
  canvas_.ExtTextOut(x, y, kEtoClipped, &clip, text);
}

int32_t ControlPainter::TextWidth(std::u16string_view text) const { return MeasureTextWidth(*font_, text); }

}  // namespace folium
