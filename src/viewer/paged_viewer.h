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

namespace folium {

// Page metafiles in page order; the holder owns them.
using MetafileList = std::vector<Metafile>;

// What the pages carry for the PDF besides their drawing (page_marks.h).
struct PageMarkOptions {
  bool links = false;    // link areas, and the destinations internal links need
  bool outline = false;  // an outline entry per h1 to h6 heading
};

class PagedViewer {
 public:
  virtual ~PagedViewer();

  // Tells a viewer that it will never be shown and is freed after paging, as the
  // converter's hidden viewer is. It may then skip the layout at its own width and page
  // its own document instead of a copy. Call before loading; a viewer may ignore it.
  virtual void SetHiddenForPaging(bool hidden) { (void)hidden; }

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
};

// A DocumentViewer with its defaults (document_viewer.cpp).
std::unique_ptr<PagedViewer> CreateDocumentViewer();

}  // namespace folium
