#pragma once
// Rectangles in PDF points (y growing upwards).

namespace folium {

// A box by its lower left corner and size, as the "re" operator takes it.
struct PdfBox {
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;
  friend bool operator==(const PdfBox&, const PdfBox&) = default;
};

// A rectangle by its edges, written in this order as an annotation's "Rect".
struct PdfRect {
  float Left = 0;
  float Bottom = 0;
  float Right = 0;
  float Top = 0;
};

}  // namespace folium
