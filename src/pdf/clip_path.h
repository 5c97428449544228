#pragma once
// A clip made of rectangles in PDF points, as the metafile renderer keeps it: the
// intersection of its layers, each layer the union of its boxes. It is written as one
// clip path per layer ("re" for each box, then "W n"); nested clip paths intersect.
#include <cstddef>
#include <vector>

#include "pdf/pdf_geometry.h"

namespace folium {

class PdfCanvas;

class ClipPath {
 public:
  using Layer = std::vector<PdfBox>;

  // No layers: no clip.
  bool empty() const { return layers_.empty(); }
  size_t layerCount() const { return layers_.size(); }
  void Clear() { layers_.clear(); }
  // Narrows the clip to the union of the boxes; no boxes: nothing is let through.
  void Intersect(Layer boxes);

  // Whether this clip is `narrower` with layers left off its end.
  bool IsPrefixOf(const ClipPath& narrower) const;
  // Writes the layers from the `from`th on.
  void Write(PdfCanvas& canvas, size_t from) const;
  // Whether a box lies wholly outside the clip's bounds (never, without a clip).
  bool LeavesOut(const PdfBox& box) const;

  friend bool operator==(const ClipPath&, const ClipPath&) = default;

 private:
  std::vector<Layer> layers_;
};

}  // namespace folium
