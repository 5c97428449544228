#pragma once
// The drawing the printed controls share: 3-D frames, fills and text clipped to a box. A
// painter keeps the canvas state of the line around it (the text drawer's alignment,
// justification, colours and font) apart from the control's: it saves the canvas state
// when it starts and restores it when it goes.
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/geometry.h"

namespace folium {

class Canvas;
class Font;

// The colours of the printed controls: a light theme's, with edges that stay visible on
// white paper.
namespace control_colors {
inline constexpr ColorRef kWindow = Rgb(255, 255, 255);      // edit, list and box fill
inline constexpr ColorRef kButtonFace = Rgb(240, 240, 240);  // disabled boxes
inline constexpr ColorRef kHighlight = Rgb(255, 255, 255);   // lit edge of a raised frame
inline constexpr ColorRef kLight = Rgb(227, 227, 227);       // inner lit edge of a sunken frame
inline constexpr ColorRef kSilver = Rgb(192, 192, 192);      // outer lit edge on paper
inline constexpr ColorRef kShadow = Rgb(160, 160, 160);
inline constexpr ColorRef kDarkShadow = Rgb(105, 105, 105);
inline constexpr ColorRef kGrayText = Rgb(109, 109, 109);     // text of disabled controls
inline constexpr ColorRef kSelection = Rgb(0, 120, 215);      // selected list rows
inline constexpr ColorRef kSelectionText = Rgb(255, 255, 255);
inline constexpr ColorRef kMark = Rgb(0, 0, 0);               // ticks and radio dots
}  // namespace control_colors

// Width of a 3-D frame.
inline constexpr int32_t kFrameWidth = 2;

// A rectangle moved in by `d` on every side.
constexpr Rect Inset(const Rect& r, int32_t d) { return Rect{r.left + d, r.top + d, r.right - d, r.bottom - d}; }

class ControlPainter {
 public:
  // Text is drawn in `font`, from its top left corner, transparent and without spacing.
  ControlPainter(Canvas& canvas, std::shared_ptr<const Font> font);
  ~ControlPainter();
  ControlPainter(const ControlPainter&) = delete;
  ControlPainter& operator=(const ControlPainter&) = delete;

  Canvas& canvas() { return canvas_; }

  void Fill(const Rect& r, ColorRef color);
  // A one-pixel edge: left and top in `topLeft`, right and bottom in `bottomRight`.
  void Edge(const Rect& r, ColorRef topLeft, ColorRef bottomRight);
  // The 2-pixel frame of a field (pressed in) and of a button (standing out).
  void SunkenFrame(const Rect& r);
  void RaisedFrame(const Rect& r);
  // Text with its top left corner at (x, y), cut off at `clip`. Empty text draws nothing.
  void Text(int32_t x, int32_t y, const Rect& clip, std::u16string_view text, ColorRef color);
  int32_t TextWidth(std::u16string_view text) const;

 private:
  Canvas& canvas_;
  std::shared_ptr<const Font> font_;
};

}  // namespace folium
