#pragma once
// What a page carries for the PDF besides its drawing: the clickable areas of the links
// drawn on it, the destinations that links into the document jump to, and an outline
// entry for each heading that starts on it. They go into the page metafile as page
// comments, which the PDF renderer turns into annotations, destinations and bookmarks.
//
// A link to another document or site keeps its URL (made plain 7-bit text), resolved
// against the document's base when it names one; a link to a name in the document
// ("#name") jumps to that name's position, and one to a name the document lacks becomes
// nothing. Script links become nothing too.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/geometry.h"
#include "viewer/paged_viewer.h"

namespace folium {

class Block;
class Canvas;
class IDObject;
class SectionList;
class UrlTarget;

// A heading's text (UTF-8) with its runs of blanks, breaks and object placeholders made
// one space, and soft hyphens left out.
std::string HeadingTitle(const Block& heading);

// The URL as a PDF reader should get it: trimmed, with every byte that is not printable
// ASCII (and the space) percent-encoded; nothing for an empty URL or a script.
std::optional<std::string> PlainUri(std::string_view url);

class PageMarks {
 public:
  // Listens to the links `copy` draws (when links are asked for) until destroyed.
  PageMarks(SectionList& copy, PageMarkOptions options, Size page);
  ~PageMarks();
  PageMarks(const PageMarks&) = delete;
  PageMarks& operator=(const PageMarks&) = delete;

  // The page size links are cut to, when the pages grow after construction.
  void SetPageSize(Size page) { page_ = Rect{0, 0, page.cx, page.cy}; }
  // Takes the headings and link targets with their document Y; once, after the copy's
  // layout.
  void CollectPositions();
  // The links drawn since the last call that show inside `visible` (page coordinates)
  // stay for this page, cut to it; the rest are forgotten.
  void KeepLinksInside(const Rect& visible);
  // Writes this page's comments onto it: the links kept, and the destinations and
  // headings from document Y `top` up to `bottom` (to the end when there is none).
  void WritePage(Canvas& page, int32_t top, std::optional<int32_t> bottom);

 private:
  struct DrawnLink {
    Rect area;
    bool internal = false;
    std::string target;  // the destination's name, or the URI
  };
  struct Position {
    int32_t y = 0;
    uint8_t level = 0;  // 1 to 6 for a heading; 0 for a destination
    std::string text;   // the heading's title (UTF-8) or the destination's name
  };

  struct Target {
    std::string name;  // what the destination goes by: the name in upper case
    const IDObject* object = nullptr;
  };

  void LinkDrawn(const Rect& area, const UrlTarget& link);
  // What "#fragment" names in the document (as written, or with its escapes decoded).
  std::optional<Target> FindTarget(std::string_view fragment) const;
  void CollectHeadings();
  void CollectDestinations();

  SectionList& copy_;
  PageMarkOptions options_;
  Rect page_;
  std::vector<DrawnLink> drawn_;
  std::vector<DrawnLink> kept_;
  std::vector<Position> positions_;  // in increasing Y
  size_t nextPosition_ = 0;
};

}  // namespace folium
