#pragma once
// Drawing deferred to the end of a document draw: floating images are drawn after the text
// around them, in the order the text met them.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace folium {

class Canvas;
class FloatingObj;
class FontObj;

struct ImageRec {
  FloatingObj* Image = nullptr;
  Canvas* Target = nullptr;
  int32_t X = 0;
  int32_t Y = 0;
  int32_t BaselineY = 0;
  const FontObj* Run = nullptr;
};

class DrawList {
 public:
  void Clear() { recs_.clear(); }
  void AddImage(const ImageRec& rec) { recs_.push_back(rec); }
  size_t Count() const { return recs_.size(); }
  const ImageRec& operator[](size_t i) const { return recs_[i]; }
  // Draws every image with the values it was given, in order.
  void DrawAll();

 private:
  std::vector<ImageRec> recs_;
};

}  // namespace folium
