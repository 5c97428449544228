#pragma once
// What a converter asks of a viewer: load a document, choose the page background and cut
// the laid-out document into page metafiles. DocumentViewer is the real one; the seam
// lets the converter be exercised without laying out HTML.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/geometry.h"
#include "platform/metafile.h"
#include "styles/media_query.h"
#include "styles/page_rules.h"

namespace folium {

// Page metafiles in page order; the holder owns them.
using MetafileList = std::vector<Metafile>;

// What the pages carry for the PDF besides their drawing (page_marks.h).
struct PageMarkOptions {
  bool links = false;    // link areas, and the destinations internal links need
  bool outline = false;  // an outline entry per h1 to h6 heading
};

// What a loaded document says of itself for the PDF's information and the printed page.
struct DocumentDetails {
  // UTF-8: the title element, and the meta elements named author, description and
  // keywords (the last of each).
  std::string title;
  std::string author;
  std::string description;
  std::string keywords;
  // The @page rules of its style sheets (read only when loaded for print).
  PageRules page;
};

// A paging run whose first page may have another height than the rest (the width is the
// same on every page: the document is laid out once).
struct PagingRequest {
  int32_t width = 0;
  int32_t height = 0;
  int32_t firstHeight = 0;
  // Also tell, for every page, the headings that head it.
  bool runningHeads = false;
  // Above `width`: content wider than `width` is laid out at its own width, up to this
  // one, on pages as much taller (each page metafile then has that width), for a replay
  // that shrinks every page by one factor. A viewer may ignore it.
  int32_t fitWidth = 0;
};

// The h1 and h2 heading texts (UTF-8) in force on a page: the last h1 begun by the page's
// end, and the last h2 begun after it by then.
struct RunningHeads {
  std::string section;
  std::string subsection;
  friend bool operator==(const RunningHeads&, const RunningHeads&) = default;
};

struct PagedDocument {
  MetafileList pages;
  std::vector<RunningHeads> heads;  // one per page when asked for, else empty
  // The widest line or box of the layout the pages come from; 0 when not known. Above
  // the pages' width, something is cut at their edge.
  int32_t widest = 0;
};

class PagedViewer {
 public:
  virtual ~PagedViewer();

  // Tells a viewer that it will never be shown and is freed after paging, as the
  // converter's hidden viewer is. It may then skip the layout at its own width and page
  // its own document instead of a copy. Call before loading; a viewer may ignore it.
  virtual void SetHiddenForPaging(bool hidden) { (void)hidden; }

  // The medium later loads style the document for; a viewer may ignore it (and stay with
  // the screen).
  virtual void SetMedia(const MediaContext& media) { (void)media; }

  // Reads, parses and lays out the HTML file; raises on failure.
  virtual void LoadHtmlFile(const std::string& fileName) = 0;
  // The same for HTML source held in memory (8-bit, as a file would hold it). Relative
  // references resolve against the folder of `baseFileName`, which need not exist.
  virtual void LoadHtmlText(std::string source, const std::string& baseFileName) = 0;
  virtual void SetDefBackground(ColorRef color) = 0;
  // What later pagings record besides the drawing; a viewer that records nothing may
  // ignore it.
  virtual void SetPageMarks(PageMarkOptions options) { (void)options; }
  // Pages of width x height logical units; nothing when there is nothing to page.
  virtual std::optional<MetafileList> PaginateToMetafiles(int32_t width, int32_t height) = 0;
  // The same for a request; a viewer that knows no more pages at request.height and
  // tells no headings.
  virtual std::optional<PagedDocument> Paginate(const PagingRequest& request);
  // What the loaded document says of itself; nothing by default.
  virtual DocumentDetails Details() const { return {}; }
};

// A DocumentViewer with its defaults (document_viewer.cpp).
std::unique_ptr<PagedViewer> CreateDocumentViewer();

}  // namespace folium
