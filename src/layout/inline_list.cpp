/*
 * Records bordered inline elements as they open and close in the source, and finds those that meet
 * a range of the document. Opening and closing only store source positions and mark the list
 * dirty; the first query after that converts them and builds an index sorted by start. Queries
 * then walk that index backwards and stop early with the help of a running maximum of the ends.
 */
#include "layout/inline_list.h"

#include <algorithm>
#include <numeric>

#include "layout/section_list.h"
#include "styles/box_values.h"
#include "styles/properties.h"

namespace folium {
namespace {

using P = PropIndex;

constexpr int32_t kInlineBase = 200;

ColorRef ColorOr(int32_t value, ColorRef fallback) {
  return value == NotSetValue ? fallback : static_cast<ColorRef>(value);
}

}  // namespace

InlineBoxStyle ResolveInlineBox(const Properties& props) {
  MarginArray px{};
  int autoCount = 0;
  BoxValuesToPixels(props.GetBoxValues(), kInlineBase, kInlineBase, px, autoCount, 1, props.ExPixels,
                    props.EmPixels);
  InlineBoxStyle s;
  s.Background = static_cast<ColorRef>(px[P::BackgroundColor]);
  s.Widths = {px[P::BorderLeftWidth], px[P::BorderTopWidth], px[P::BorderRightWidth], px[P::BorderBottomWidth]};
  const ColorRef text = props.GetTextColor();
  const P colors[4] = {P::BorderLeftColor, P::BorderTopColor, P::BorderRightColor, P::BorderBottomColor};
  const P styles[4] = {P::BorderLeftStyle, P::BorderTopStyle, P::BorderRightStyle, P::BorderBottomStyle};
  for (int i = 0; i < 4; ++i) {
    // A side without a colour of its own takes the element's text colour.
    s.Sides.colors[i] = ColorOr(px[colors[i]], text);
    // Clamped before the cast, so a value outside 0 to 8 still yields a number in that range.
    s.Sides.styles[i] = static_cast<BorderStyleType>(std::clamp(px[styles[i]], 0, 8));
  }
  s.Sides.background = s.Background;
  return s;
}

void InlineList::Open(const Properties& props, int32_t sourcePos) {
  InlineRec rec;
  rec.StartSource = sourcePos;
  rec.PropId = props.SerialNumber;
  rec.Style = ResolveInlineBox(props);
  recs_.push_back(rec);
  dirty_ = true;
}

void InlineList::Close(const Properties& props, int32_t sourcePos) {
  // Searches from the newest record, so the latest opened element with this property set is the
  // one closed; without a match nothing changes.
  for (size_t i = recs_.size(); i-- > 0;) {
    if (recs_[i].PropId == props.SerialNumber) {
      recs_[i].EndSource = sourcePos;
      dirty_ = true;
      return;
    }
  }
}

void InlineList::Clear() {
  recs_.clear();
  maxEnd_.clear();
  order_.clear();
  dirty_ = true;
}

void InlineList::Convert(const SectionList& document) {
  for (InlineRec& rec : recs_) {
    rec.StartDoc = document.SourceToDocPos(rec.StartSource, false);
    rec.EndDoc = document.SourceToDocPos(rec.EndSource, false);
    // An empty range would meet no query between its ends, so it is widened by one position: 7 to
    // 7 becomes 6 to 7.
    if (rec.StartDoc == rec.EndDoc) --rec.StartDoc;
  }
  order_.resize(recs_.size());
  std::iota(order_.begin(), order_.end(), size_t{0});
  // Stable, so elements that start at the same position keep the order in which they were opened.
  std::stable_sort(order_.begin(), order_.end(),
                   [&](size_t a, size_t b) { return recs_[a].StartDoc < recs_[b].StartDoc; });
  maxEnd_.resize(order_.size());
  int32_t running = INT32_MIN;
  for (size_t i = 0; i < order_.size(); ++i) {
    // Ends of 50, 20 and 60 in start order give 50, 50 and 60: entry i bounds the end of every
    // element up to i.
    running = std::max(running, recs_[order_[i]].EndDoc);
    maxEnd_[i] = running;
  }
  dirty_ = false;
}

void InlineList::ForEachOverlapping(const SectionList& document, int32_t from, int32_t to,
                                    const std::function<void(const InlineRec&)>& f) {
  if (recs_.empty()) return;
  if (dirty_) Convert(document);
  // Elements starting before `to`; walk back while any of them can still reach `from`.
  auto it = std::lower_bound(order_.begin(), order_.end(), to,
                             [&](size_t i, int32_t pos) { return recs_[i].StartDoc < pos; });
  size_t i = static_cast<size_t>(it - order_.begin());
  std::vector<const InlineRec*> found;
  // Once the maximum is no greater than `from`, no earlier element can reach the range. The
  // element's own end is still tested, as a long earlier one may have kept the walk going.
  while (i-- > 0 && maxEnd_[i] > from) {
    const InlineRec& rec = recs_[order_[i]];
    if (rec.EndDoc > from) found.push_back(&rec);
  }
  // Found back to front, so reversed here to call f in ascending start order.
  for (auto r = found.rbegin(); r != found.rend(); ++r) f(**r);
}

}  // namespace folium
