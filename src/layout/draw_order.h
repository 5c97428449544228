#pragma once
// The children of a content list in the order they are drawn, with what lets a draw skip
// the children that lie wholly above or below the clip: a running maximum of the bottoms
// from the start and a running minimum of the tops from the end. A page of a long document
// then costs two binary searches plus the children near the page.
#include <cstdint>
#include <span>
#include <vector>

namespace folium {

class IndentManager;
struct PaintContext;
class SectionBase;
struct Rect;

// How far outside the clip a child may still draw something (text lines are drawn when
// they come within 40 pixels of it, list markers within 50).
inline constexpr int32_t kDrawSlack = 64;

class DrawOrder {
 public:
  void Clear();
  void Assign(std::vector<SectionBase*> order);
  bool Empty() const { return order_.empty(); }
  size_t Size() const { return order_.size(); }
  std::span<SectionBase* const> Items() const { return order_; }

  // Reads the children's extents after a layout.
  void UpdateExtents();

  struct Range {
    size_t first = 0;
    size_t last = 0;  // exclusive
  };
  // The children that may draw something in [top, bottom) (document Y): every child before
  // `first` ends above top, every child from `last` on starts below bottom.
  Range Visible(int32_t top, int32_t bottom) const;

  // Draws the children that may reach `clip` (screen coordinates: document Y less
  // `scrollY`) in order; answers what the last child answers when drawn, or `emptyY`
  // without children.
  int32_t Draw(const PaintContext& paint, const Rect& clip, int32_t scrollY, IndentManager& im, int32_t x, int32_t xRef,
               int32_t yRef, int32_t emptyY) const;

 private:
  std::vector<SectionBase*> order_;
  std::vector<int32_t> maxBottom_;  // max bottom of order_[0..i]
  std::vector<int32_t> minTop_;     // min top of order_[i..n)
};

}  // namespace folium
