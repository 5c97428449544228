#pragma once
// The options every Folium program that writes PDF pages spells the same way.
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include <CLI/CLI.hpp>

#include "pdf/pdf_document.h"

namespace folium {

struct PageOptions {
  PdfPaperSize paper = psA4;
  // Points, portrait; when both are above 0 they are the paper (paper is then
  // psUserDefined).
  int32_t width = 0;
  int32_t height = 0;
  bool landscape = false;
  bool pdfa = false;
  // 0: bitmaps are stored losslessly.
  int jpegQuality = 0;
};

// --paper A3|A4|A5|B5|Letter|Legal|Tabloid (any case), --page-width and --page-height
// (lengths as LengthPoints reads them), --landscape, --pdfa, --jpeg-quality N (0 to 100).
void AddPageOptions(CLI::App& app, PageOptions& options);

// Whether the command line named the paper or its orientation.
bool PaperNamed(const CLI::App& app);

// The paper in portrait points when it is not one the PDF document names as it is.
std::optional<Size> CustomPaper(const PageOptions& options);

// Sets the paper of `doc` as the options ask.
void ApplyPaper(const PageOptions& options, PdfDocument& doc);

// A length as scripts write one for paper and margins: a number with mm, cm, in, pt or
// px, or a bare number of millimetres; in points. Nothing for anything else or below 0.
std::optional<double> LengthPoints(std::string_view text);

// Parses the command line. Help and version go to `out` and give exit status 0; a
// wrong command line is told on `err` in one line with a hint and gives 2. Nothing
// (no value) means: go on.
std::optional<int> ParseCommandLine(CLI::App& app, int argc, const char* const* argv,
                                    std::ostream& out, std::ostream& err);

}  // namespace folium
