#pragma once
// The part of inline images and panels that text layout and floats work with: their size,
// spaces, vertical alignment and, when they float, the side and where they were placed.
// The objects themselves (fetching, sizing, drawing) derive from it.
#include <cstdint>
#include <string>

#include "layout/id_object.h"
#include "styles/box_values.h"
#include "styles/style_markers.h"

namespace folium {

class Canvas;
class FontObj;
class Properties;

class FloatingObj : public IDObject {
 public:
  FloatingObj() = default;
  ~FloatingObj() override = default;

  // The Y where the object was last placed.
  int32_t AnchorY() const override { return PlacedY; }

  // Takes vertical-align, float, title, margins, borders, width and height from the
  // element's properties.
  void ApplyProperties(Properties& props);

  // Draws the object at (x, y) on a line whose baseline is at `baselineY`, in the font run
  // that holds it. Deferred floating images are drawn through this after the tree (see
  // DrawList); the base has no picture and draws nothing.
  virtual void Draw(Canvas& canvas, int32_t x, int32_t y, int32_t baselineY, const FontObj* run);

  bool IsFloating() const { return Floating == acLeft || Floating == acRight; }
  // A length given in percent (its number is read from the pixel values).
  static bool IsPercentText(const PropValue& value);
  // Width and height with the spaces around.
  int32_t TotalWidth() const { return ImageWidth + SpaceLeft + SpaceRight; }
  int32_t TotalHeight() const { return ImageHeight + SpaceTop + SpaceBottom; }

  int32_t Pos = 0;  // character position in its section
  int32_t ImageHeight = 0;
  int32_t ImageWidth = 0;
  AlignmentCode AlignKind = acBottom;
  AlignmentCode Floating = acNone;  // acLeft or acRight when floating
  int32_t FloatX = 0;               // X of a float's left edge, set when it is placed
  int32_t SpaceLeft = 0;
  int32_t SpaceRight = 0;
  int32_t SpaceTop = 0;
  int32_t SpaceBottom = 0;
  bool HSpaceGiven = false;  // the element gave horizontal spaces (HSPACE)
  int32_t SpecWidth = -1;    // -1 for auto
  int32_t SpecHeight = -1;
  bool PercentWidth = false;
  bool PercentHeight = false;
  std::string Title;
  std::string AltText;
  std::u16string AltText16;
  int32_t PlacedY = 0;
  int32_t PlacedX = 0;
  bool NoBorder = false;  // a style border replaces the HTML border

 protected:
  FloatingObj(const FloatingObj&) = default;
  FloatingObj& operator=(const FloatingObj&) = default;

  // The element's box values in pixels against a box `base` pixels wide; margins given
  // replace the spaces, and with a border style the border widths add to them.
  MarginArray ApplySpaces(Properties& props, int32_t base);
};

}  // namespace folium
