#pragma once
// Left and right edges of the content being laid out, by vertical range. Blocks add edge
// records for their content box while they lay out (owned by the block; only the current
// block's edges count), floats add float records that narrow every line beside them until
// the content list is laid out anew.
//
// Float records are kept sorted by top with a running maximum of their bottoms, so that an
// edge query looks only at the floats that may still reach the queried Y: many floats down
// a long document cost a few records per query, not all of them.
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "styles/style_markers.h"

namespace folium {

class FloatingObj;

// Y below every edge record: edges last to the end of their content.
inline constexpr int32_t kEdgeBottom = 9999999;

enum class FloatSide : uint8_t { Left, Right };

struct IndentRec {
  int32_t X = 0;       // relative to ContentLeftX
  int32_t YT = 0;      // top
  int32_t YB = 0;      // bottom, exclusive
  const void* Owner = nullptr;  // the block or cell of an edge record; none for floats
  bool Float = false;  // the record of a floating block
};

class IndentManager {
 public:
  // Handle of an edge record, for removing it again.
  using EdgeId = int32_t;

  // Drops every record.
  void Clear();
  // The content runs from `left` to `right`: the edges where no record applies.
  void Init(int32_t left, int32_t right);

  // The left (right) edge at y: the largest (smallest) X among the records that cover y and
  // are floats or edges of the active block.
  int32_t LeftEdgeAt(int32_t y) const;
  int32_t RightEdgeAt(int32_t y) const;

  // Edge records of the active block from `top` down, at X (same coordinates as
  // ContentLeftX).
  EdgeId AddLeftEdge(int32_t x, int32_t top);
  EdgeId AddRightEdge(int32_t x, int32_t top);
  void RemoveEdge(EdgeId id);

  // Places a floating image at y against the side it floats to: sets its FloatX and adds
  // a record covering it with its spaces.
  void AddFloatImage(int32_t y, FloatingObj& image);
  // A floating block occupying [top, top + height): for a left float `edgeX` is its right
  // edge (margin box), for a right float its left edge.
  void AddFloatBlock(int32_t top, int32_t edgeX, FloatSide side, int32_t height);
  // Where a left float of `width` goes when its container starts at x with `available`
  // width: beside the float placed last when that one still reaches y, else at the left
  // edge; when it does not fit there, at x below every left float (y is moved down).
  int32_t PlaceLeftFloat(int32_t& y, int32_t x, int32_t available, int32_t width) const;

  // The smallest float bottom below y (y when no float ends below it): where lines
  // pushed aside by floats may find more room.
  int32_t NextFloatEdge(int32_t y) const;
  // 1 + the lowest bottom of the left (right) floats; 0 for a side without floats.
  std::pair<int32_t, int32_t> ClearBottoms() const;
  // The lowest bottom of the left (right) floats; 0 for a side without floats.
  int32_t LeftFloatBottom() const { return left_.MaxBottom(); }
  int32_t RightFloatBottom() const { return right_.MaxBottom(); }
  // How far below y a box that clears `side` must start: to the lowest bottom of the
  // floats on that side (both sides: the lower), 0 when they end above y.
  int32_t ClearDistance(ClearSide side, int32_t y) const;
  // The lowest bottom of all floats; 0 without floats.
  int32_t LowestFloatBottom() const;
  bool HasFloats() const { return !left_.Empty() || !right_.Empty(); }

  // Width of the content being laid out or drawn.
  int32_t Width = 0;
  // Width text may use when drawing clipped (preformatted text).
  int32_t PaintClipWidth = 0;
  // The block (or cell) whose edge records apply now.
  const void* ActiveBlock = nullptr;
  int32_t ContentLeftX = 0;
  int32_t ContentRightX = 0;

 private:
  // The float records of one side.
  class FloatList {
   public:
    void Clear();
    void Add(const IndentRec& rec);
    bool Empty() const { return recs_.empty(); }
    int32_t MaxBottom() const { return recs_.empty() ? 0 : maxBottom_.back(); }
    const IndentRec* LastAdded() const { return hasLast_ ? &last_ : nullptr; }
    // Calls f(record) for every record covering y, with no record missed.
    template <typename F>
    void ForEachCovering(int32_t y, F f) const;

   private:
    std::vector<IndentRec> recs_;     // sorted by top
    std::vector<int32_t> maxBottom_;  // running maximum of the bottoms
    IndentRec last_;
    bool hasLast_ = false;
  };

  // The best X by `better` among the records covering y; `none` when there is none.
  template <typename Better>
  int32_t EdgeAt(const std::vector<IndentRec>& edges, const FloatList& floats, int32_t y, int32_t none,
                 Better better) const;

  std::vector<IndentRec> leftEdges_;
  std::vector<IndentRec> rightEdges_;
  FloatList left_;
  FloatList right_;
  std::multiset<int32_t> floatBottoms_;
};

}  // namespace folium
