#pragma once
// The document's inline elements that have a border style, each with the source range it
// covers and its border and background. Document positions are worked out from the source
// positions on first use after every layout, since only then is every text placed.
#include <cstdint>
#include <functional>
#include <vector>

#include "layout/border_rec.h"

namespace folium {

class Properties;
class SectionList;

struct InlineRec {
  int32_t StartSource = 0;
  int32_t EndSource = 999999;  // until the element closes
  uint64_t PropId = 0;         // the element's property set
  int32_t StartDoc = 0;        // converted lazily
  int32_t EndDoc = 0;
  InlineBoxStyle Style;
};

class InlineList {
 public:
  // An inline element with a border style opens at `sourcePos`.
  void Open(const Properties& props, int32_t sourcePos);
  // The element of that property set closes.
  void Close(const Properties& props, int32_t sourcePos);

  bool Empty() const { return recs_.empty(); }
  size_t Count() const { return recs_.size(); }
  const InlineRec& operator[](size_t i) const { return recs_[i]; }
  void Clear();
  // Positions must be worked out again (the document was laid out).
  void MarkDirty() { dirty_ = true; }

  // Calls f(rec) for every element whose document range meets [from, to).
  void ForEachOverlapping(const SectionList& document, int32_t from, int32_t to,
                          const std::function<void(const InlineRec&)>& f);

 private:
  void Convert(const SectionList& document);

  std::vector<InlineRec> recs_;
  std::vector<int32_t> maxEnd_;  // running maximum of EndDoc in StartDoc order
  std::vector<size_t> order_;    // recs_ indices sorted by StartDoc
  bool dirty_ = true;
};

// The border and background of an element, resolved against a 200 x 200 box.
InlineBoxStyle ResolveInlineBox(const Properties& props);

}  // namespace folium
