/*
 * Answers how far text may run to the left and right at a given height, between block edges and
 * floats. Blocks add an edge and later remove it by id, while floats stay until Clear. X values
 * are stored relative to ContentLeftX and turned back when asked for, so Init has to set the
 * content bounds before anything is added or queried. Floats lie in one list per side, ordered by
 * top, and their bottoms are also kept in a sorted set for finding the next free height.
 */
#include "layout/indent_manager.h"

#include <algorithm>
#include <functional>

#include "layout/floating_obj.h"

namespace folium {
namespace {

// Edge ids carry the side in their lowest bit.
constexpr int32_t EdgeIdOf(size_t index, FloatSide side) {
  // The fourth right edge, index 3, gets id 7; RemoveEdge takes it apart again as 7 / 2 = 3 and
  // lowest bit 1.
  return static_cast<int32_t>(index * 2 + (side == FloatSide::Right ? 1 : 0));
}

// The bottom is exclusive, so a record ending at 50 no longer narrows the line at 50.
bool Covers(const IndentRec& r, int32_t y) { return r.YT <= y && y < r.YB; }

}  // namespace

// --- FloatList ------------------------------------------------------------------------

void IndentManager::FloatList::Clear() {
  recs_.clear();
  maxBottom_.clear();
  hasLast_ = false;
}

void IndentManager::FloatList::Add(const IndentRec& rec) {
  // Floats arrive top-down nearly always, so the insertion point is the end.
  auto at = std::upper_bound(recs_.begin(), recs_.end(), rec.YT,
                             [](int32_t top, const IndentRec& r) { return top < r.YT; });
  const size_t index = static_cast<size_t>(at - recs_.begin());
  recs_.insert(at, rec);
  maxBottom_.resize(recs_.size());
  // Each entry holds the largest bottom up to its index, so only those from the insertion point on
  // can change. Bottoms 50, 30, 80 give 50, 50, 80.
  for (size_t i = index; i < recs_.size(); ++i) {
    maxBottom_[i] = i == 0 ? recs_[i].YB : std::max(maxBottom_[i - 1], recs_[i].YB);
  }
  // The latest by order of calls, not by position in the list; PlaceLeftFloat needs it.
  last_ = rec;
  hasLast_ = true;
}

template <typename F>
void IndentManager::FloatList::ForEachCovering(int32_t y, F f) const {
  auto end = std::upper_bound(recs_.begin(), recs_.end(), y,
                              [](int32_t value, const IndentRec& r) { return value < r.YT; });
  // Walking back from the last record that starts at or above y, stop where no earlier
  // record reaches below y.
  for (size_t i = static_cast<size_t>(end - recs_.begin()); i-- > 0;) {
    if (maxBottom_[i] <= y) break;
    if (recs_[i].YB > y) f(recs_[i]);
  }
}

// --- IndentManager -----------------------------------------------------------------------

void IndentManager::Clear() {
  leftEdges_.clear();
  rightEdges_.clear();
  left_.Clear();
  right_.Clear();
  floatBottoms_.clear();
}

void IndentManager::Init(int32_t left, int32_t right) {
  // Records already stored are relative to this value, so changing it moves them all.
  ContentLeftX = left;
  ContentRightX = right;
  Width = right - left;
}

template <typename Better>
int32_t IndentManager::EdgeAt(const std::vector<IndentRec>& edges, const FloatList& floats, int32_t y,
                              int32_t none, Better better) const {
  bool found = false;
  int32_t best = 0;
  auto take = [&](const IndentRec& r) {
    // The caller's comparison picks the innermost edge: the greatest X on the left, the smallest
    // on the right.
    if (!found || better(r.X, best)) best = r.X;
    found = true;
  };
  for (const IndentRec& r : edges) {
    // An edge with an owner counts only while that block is active; floats narrow every block.
    if ((r.Owner == nullptr || r.Owner == ActiveBlock) && Covers(r, y)) take(r);
  }
  floats.ForEachCovering(y, take);
  return found ? best + ContentLeftX : none;
}

int32_t IndentManager::LeftEdgeAt(int32_t y) const {
  return EdgeAt(leftEdges_, left_, y, ContentLeftX, std::greater<int32_t>());
}

int32_t IndentManager::RightEdgeAt(int32_t y) const {
  return EdgeAt(rightEdges_, right_, y, ContentRightX, std::less<int32_t>());
}

IndentManager::EdgeId IndentManager::AddLeftEdge(int32_t x, int32_t top) {
  // The edge reaches down to kEdgeBottom until it is removed. Its id is its index, so records must
  // not be reordered.
  leftEdges_.push_back({x - ContentLeftX, top, kEdgeBottom, ActiveBlock, false});
  return EdgeIdOf(leftEdges_.size() - 1, FloatSide::Left);
}

IndentManager::EdgeId IndentManager::AddRightEdge(int32_t x, int32_t top) {
  rightEdges_.push_back({x - ContentLeftX, top, kEdgeBottom, ActiveBlock, false});
  return EdgeIdOf(rightEdges_.size() - 1, FloatSide::Right);
}

void IndentManager::RemoveEdge(EdgeId id) {
  std::vector<IndentRec>& edges = (id & 1) ? rightEdges_ : leftEdges_;
  const size_t index = static_cast<size_t>(id / 2);
  if (index >= edges.size()) return;
  // An empty range covers nothing; trailing removed records are dropped so that the ids
  // of the records still there stay valid.
  edges[index].YB = edges[index].YT;
  // The manager's own address marks a removed record. Removing id 0 of two left edges only marks
  // it; removing id 2 then drops both.
  edges[index].Owner = this;
  while (!edges.empty() && edges.back().Owner == this) edges.pop_back();
}

void IndentManager::AddFloatImage(int32_t y, FloatingObj& image) {
  const int32_t width = image.TotalWidth();
  const int32_t bottom = y + image.TotalHeight();
  IndentRec rec{0, y, bottom, nullptr, false};
  if (image.Floating == acRight) {
    // Asked before the float itself is added, so it lands beside the floats already there. With
    // the edge at 400, content starting at 0, width 50 and left space 3, text ends at 350 and the
    // picture starts at 353.
    const int32_t edge = RightEdgeAt(y);
    rec.X = edge - width - ContentLeftX;
    image.FloatX = edge + image.SpaceLeft - width - ContentLeftX;
    right_.Add(rec);
  } else {
    const int32_t edge = LeftEdgeAt(y);
    image.FloatX = edge + image.SpaceLeft - ContentLeftX;
    rec.X = edge + width - ContentLeftX;
    left_.Add(rec);
  }
  floatBottoms_.insert(bottom);
}

void IndentManager::AddFloatBlock(int32_t top, int32_t edgeX, FloatSide side, int32_t height) {
  IndentRec rec{edgeX - ContentLeftX, top, top + height, nullptr, true};
  (side == FloatSide::Left ? left_ : right_).Add(rec);
  floatBottoms_.insert(rec.YB);
}

int32_t IndentManager::PlaceLeftFloat(int32_t& y, int32_t x, int32_t available, int32_t width) const {
  // A float never starts above one placed before it.
  if (const IndentRec* last = left_.LastAdded()) y = std::max(y, last->YT);
  const int32_t placed = std::max(x, LeftEdgeAt(y));
  if (placed + width <= x + available) return placed;
  // No room beside the earlier floats: y, which the caller gets back, moves below all left floats
  // and the float starts at x.
  y = std::max(y, ClearBottoms().first);
  return x;
}

int32_t IndentManager::NextFloatEdge(int32_t y) const {
  // Looks strictly below y. Getting y itself back means that no float ends further down.
  auto it = floatBottoms_.upper_bound(y);
  return it == floatBottoms_.end() ? y : *it;
}

std::pair<int32_t, int32_t> IndentManager::ClearBottoms() const {
  return {left_.Empty() ? 0 : left_.MaxBottom() + 1, right_.Empty() ? 0 : right_.MaxBottom() + 1};
}

int32_t IndentManager::LowestFloatBottom() const { return std::max(left_.MaxBottom(), right_.MaxBottom()); }

int32_t IndentManager::ClearDistance(ClearSide side, int32_t y) const {
  // A float that ends above y needs no clearing, so the distance never goes negative.
  const int32_t left = std::max(0, LeftFloatBottom() - y);
  const int32_t right = std::max(0, RightFloatBottom() - y);
  switch (side) {
    case ClearSide::Left:
      return left;
    case ClearSide::Right:
      return right;
    case ClearSide::Both:
      return std::max(left, right);
    case ClearSide::None:
      break;
  }
  return 0;
}

}  // namespace folium
