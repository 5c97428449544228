/*
 * Builds up a clip layer by layer and tests boxes against it. Intersect appends a layer, so a clip
 * that has been narrowed further still begins with the old layers; IsPrefixOf detects that, and
 * Write can then emit just the added ones. LeavesOut works on bounding rectangles, so it may keep
 * a box that falls in a gap between a layer's boxes.
 */
#include "pdf/clip_path.h"

#include <algorithm>
#include <limits>

#include "pdf/pdf_canvas.h"

namespace folium {

namespace {

struct Edges {
  float left = -std::numeric_limits<float>::infinity();
  float bottom = -std::numeric_limits<float>::infinity();
  float right = std::numeric_limits<float>::infinity();
  float top = std::numeric_limits<float>::infinity();
};

Edges EdgesOf(const PdfBox& b) {
  // A negative size is allowed: x 8 with width -10 gives left -2 and right 8.
  return {std::min(b.x, b.x + b.width), std::min(b.y, b.y + b.height), std::max(b.x, b.x + b.width),
          std::max(b.y, b.y + b.height)};
}

}  // namespace

void ClipPath::Intersect(Layer boxes) {
  // The zero-size box keeps the layer from being empty, so Write still has a path to clip with,
  // and LeavesOut gets bounds with left equal to right.
  if (boxes.empty()) boxes.push_back(PdfBox{});
  layers_.push_back(std::move(boxes));
}

bool ClipPath::IsPrefixOf(const ClipPath& narrower) const {
  // Equal clips give false, and the size test keeps std::equal inside the longer list.
  return narrower.layers_.size() > layers_.size() &&
         std::equal(layers_.begin(), layers_.end(), narrower.layers_.begin());
}

void ClipPath::Write(PdfCanvas& canvas, size_t from) const {
  for (size_t i = from; i < layers_.size(); ++i) {
    for (const PdfBox& box : layers_[i]) canvas.Rectangle(box.x, box.y, box.width, box.height);
    canvas.Clip();
    canvas.NewPath();
  }
}

bool ClipPath::LeavesOut(const PdfBox& box) const {
  if (layers_.empty()) return false;
  Edges clip;  // each layer's union, intersected
  for (const Layer& layer : layers_) {
    // Starts inside out so that the first box replaces all four edges.
    Edges u{std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(),
            -std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};
    for (const PdfBox& b : layer) {
      const Edges e = EdgesOf(b);
      u = {std::min(u.left, e.left), std::min(u.bottom, e.bottom), std::max(u.right, e.right),
           std::max(u.top, e.top)};
    }
    clip = {std::max(clip.left, u.left), std::max(clip.bottom, u.bottom), std::min(clip.right, u.right),
            std::min(clip.top, u.top)};
  }
  if (clip.right <= clip.left || clip.top <= clip.bottom) return true;  // nothing gets through
  const Edges e = EdgesOf(box);
  return e.right <= clip.left || e.left >= clip.right || e.top <= clip.bottom || e.bottom >= clip.top;
}

}  // namespace folium
