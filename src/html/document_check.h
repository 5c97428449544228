#pragma once
// Builds a document, lays it out at a width and draws it page by page in paged mode onto
// a measuring canvas: every pass the converter runs, without writing anything. Used to
// check the builder and layout against real documents and by the fuzz target.
#include <cstddef>
#include <cstdint>
#include <string>

#include "html/builder_hooks.h"

namespace folium {

struct CheckedDocument {
  size_t Sections = 0;  // every node of the tree
  int32_t Height = 0;   // of the laid-out document
  int32_t Widest = 0;
  int Pages = 0;
};

// A4 portrait at the reference screen: the page metafile's size in pixels.
inline constexpr int32_t kCheckPageWidth = 773;
inline constexpr int32_t kCheckPageHeight = 1094;

// `maxPages` bounds the drawing of very long (or fuzzed) documents.
CheckedDocument BuildAndLayOut(std::string source, const BuilderHooks& hooks = {}, int32_t width = kCheckPageWidth,
                               int32_t pageHeight = kCheckPageHeight, int maxPages = 10000);

}  // namespace folium
