#pragma once
// A block's box property values, shared between a block and its paging copies. They are
// written only while the block is built and read at every layout, so a copy of the document
// can point at the same values instead of holding a kilobyte of them per block.
#include <array>
#include <cstddef>
#include <memory>

#include "styles/box_values.h"

namespace folium {

class SharedBoxValues {
 public:
  SharedBoxValues() : values_(Empty()) {}
  SharedBoxValues(BoxValues values)  // NOLINT: stands for the values it holds
      : values_(std::make_shared<BoxValues>(std::move(values))) {}
  explicit SharedBoxValues(std::shared_ptr<BoxValues> values) : values_(std::move(values)) {}

  const PropValue& operator[](PropIndex p) const { return (*values_)[p]; }
  operator const BoxValues&() const { return *values_; }  // NOLINT: read where values are
  // Gives one value; the other holders keep theirs.
  void Set(PropIndex p, PropValue value) {
    if (values_.use_count() != 1) values_ = std::make_shared<BoxValues>(*values_);
    (*values_)[p] = std::move(value);
  }

 private:
  static const std::shared_ptr<BoxValues>& Empty() {
    static const std::shared_ptr<BoxValues> empty = std::make_shared<BoxValues>();
    return empty;
  }
  std::shared_ptr<BoxValues> values_;
};

// The box values a document built last. Blocks of one style follow each other (paragraph,
// list item, heading, paragraph ...), so handing out the same set for equal values keeps
// one set per style rather than one per block.
class BoxValuesPool {
 public:
  SharedBoxValues Share(BoxValues values) {
    for (const std::shared_ptr<BoxValues>& known : recent_) {
      if (known && *known == values) return SharedBoxValues(known);
    }
    std::shared_ptr<BoxValues>& slot = recent_[next_];
    next_ = (next_ + 1) % recent_.size();
    slot = std::make_shared<BoxValues>(std::move(values));
    return SharedBoxValues(slot);
  }

 private:
  std::array<std::shared_ptr<BoxValues>, 8> recent_;
  size_t next_ = 0;
};

}  // namespace folium
