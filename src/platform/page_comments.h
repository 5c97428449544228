#pragma once
// The comments a page metafile carries for its PDF page: an outline entry, a named
// destination or a link. The paging writes them into a page's records and the PDF
// renderer turns them into bookmarks, destinations and link annotations. The comment's
// first byte says which one it is:
//   outline entry      kind, level, UTF-8 title
//   named destination  kind, name
//   link               kind, left, top, right, bottom (signed 32-bit device units), target name
// The outline entry and the destination stand at the current position's height.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/geometry.h"

namespace folium {

enum class PageCommentKind : uint8_t {
  OutlineEntry = 0,
  NamedDestination = 1,
  Link = 2,
};

std::vector<uint8_t> OutlineEntryComment(uint8_t level, std::string_view utf8Title);
std::vector<uint8_t> NamedDestinationComment(std::string_view name);
std::vector<uint8_t> LinkComment(const Rect& area, std::string_view target);

// One comment read back; `text` is the title, the name or the link's target and points
// into the comment's data.
struct PageComment {
  PageCommentKind kind = PageCommentKind::OutlineEntry;
  uint8_t level = 0;       // outline entries
  Rect area;               // links, as written
  std::string_view text;
};

// Nothing for data too short for its kind or of another kind.
std::optional<PageComment> ReadPageComment(std::span<const uint8_t> data);

}  // namespace folium
