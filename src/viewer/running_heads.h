#pragma once
// Which h1 and h2 headings head each page, for headers and footers that name the
// current section and subsection. Taken from the laid-out document once; pages are then
// asked for in order, by the document Y where each ends.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "viewer/paged_viewer.h"

namespace folium {

class SectionList;

class RunningHeadFinder {
 public:
  // Takes the laid-out h1 and h2 headings of `doc` with their positions.
  explicit RunningHeadFinder(const SectionList& doc);

  // The headings in force on a page that ends at document Y `bottom` (at the end of the
  // document when there is none). Pages are asked for in increasing order.
  RunningHeads PageEndingAt(std::optional<int32_t> bottom);

 private:
  struct Heading {
    int32_t y = 0;
    int level = 0;
    std::string title;
  };
  std::vector<Heading> headings_;  // in increasing Y
  size_t next_ = 0;
  RunningHeads current_;
};

}  // namespace folium
