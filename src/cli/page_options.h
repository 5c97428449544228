#pragma once
// The options every Folium program that writes PDF pages spells the same way.
#include <iosfwd>
#include <optional>
#include <string>

#include <CLI/CLI.hpp>

#include "pdf/pdf_document.h"

namespace folium {

struct PageOptions {
  PdfPaperSize paper = psA4;
  bool landscape = false;
  bool pdfa = false;
  // 0: bitmaps are stored losslessly.
  int jpegQuality = 0;
};

// --paper A4|A5|A3 (any case), --landscape, --pdfa, --jpeg-quality N (0 to 100).
void AddPageOptions(CLI::App& app, PageOptions& options);

// Parses the command line. Help and version go to `out` and give exit status 0; a
// wrong command line is told on `err` in one line with a hint and gives 2. Nothing
// (no value) means: go on.
std::optional<int> ParseCommandLine(CLI::App& app, int argc, const char* const* argv,
                                    std::ostream& out, std::ostream& err);

}  // namespace folium
