#pragma once
// The comments a page metafile carries for its PDF page: an outline entry, a named
// destination, a link to a destination or a link to a URI. The paging writes them into a
// page's records and the PDF renderer turns them into bookmarks, destinations and link
// annotations. The comment's first byte says which one it is:
//   outline entry      kind, level, UTF-8 title
//   named destination  kind, name
//   link               kind, left, top, right, bottom (signed 32-bit logical units), target name
//   URI link           kind, left, top, right, bottom, URI
//   glyph text         kind, glyph count n (unsigned 32-bit), n cluster starts (unsigned
//                      32-bit UTF-16 offsets into the text, one per glyph), UTF-8 text of
//                      the glyph-index text record that follows
// Numbers are little-endian, as in the metafile's own records.
// Areas are logical units like the page's drawing, so a page replayed at an offset moves
// its links with it.
// The outline entry and the destination stand at the current position's height. Glyph
// text gives a shaped run (whose record names glyphs, not characters) its characters in
// logical order, so that the PDF keeps them for extraction and search.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <cstddef>
#include <vector>

#include "platform/geometry.h"

namespace folium {

enum class PageCommentKind : uint8_t {
  OutlineEntry = 0,
  NamedDestination = 1,
  Link = 2,
  UriLink = 3,
  GlyphText = 4,
};

std::vector<uint8_t> OutlineEntryComment(uint8_t level, std::string_view utf8Title);
std::vector<uint8_t> NamedDestinationComment(std::string_view name);
std::vector<uint8_t> LinkComment(const Rect& area, std::string_view target);
std::vector<uint8_t> UriLinkComment(const Rect& area, std::string_view uri);
std::vector<uint8_t> GlyphTextComment(std::span<const uint32_t> clusters, std::string_view utf8Text);

// One comment read back; `text` is the title, the name, the link's target or the URI and
// points into the comment's data.
struct PageComment {
  PageCommentKind kind = PageCommentKind::OutlineEntry;
  uint8_t level = 0;       // outline entries
  Rect area;               // links and URI links, as written
  std::string_view text;  // and the glyph text
  std::vector<uint32_t> clusters;  // glyph text
};

// Nothing for data too short for its kind or of another kind.
std::optional<PageComment> ReadPageComment(std::span<const uint8_t> data);

}  // namespace folium
