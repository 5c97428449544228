// folium-emf2pdf [options] -o OUT.pdf IN.emf...
// Turns enhanced metafiles into one PDF, one metafile a page, each replayed at scale 1
// from the top left corner of a page of the chosen paper size. Records the replay does
// not draw (paths, curves, clipping other than by rectangles) are skipped; a damaged
// metafile is an error, and then nothing is written.
#include <cstdio>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "cli/page_options.h"
#include "pdf/pdf_canvas.h"
#include "pdf/pdf_document.h"
#include "platform/metafile.h"

namespace {

constexpr const char* kProgram = "folium-emf2pdf";

struct Options {
  std::string output;
  std::vector<std::string> inputs;
  folium::PageOptions page;
  bool embedFonts = false;
};

int UsageError(const std::string& message) {
  std::fprintf(stderr, "%s: %s (%s --help tells the options)\n", kProgram, message.c_str(), kProgram);
  return 2;
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "%s: %s\n", kProgram, message.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  CLI::App app(
      "Turns enhanced metafiles into one PDF file, one metafile a page. Each metafile is\n"
      "replayed at scale 1 (one metafile pixel = 0.75 points) from the top left corner of\n"
      "its page.",
      kProgram);
  app.add_option("-o,--output", options.output, "the PDF file to write (required)")->option_text("FILE");
  app.add_option("IN.emf", options.inputs, "the metafiles, one a page");
  folium::AddPageOptions(app, options.page);
  app.add_flag("--embed-fonts", options.embedFonts, "embed subsets of the TrueType fonts");
  app.footer(
      "Exit status: 0 on success, 1 when a metafile cannot be read or replayed or the PDF\n"
      "cannot be written (nothing is written then), 2 for a wrong command line.");
  if (std::optional<int> status = folium::ParseCommandLine(app, argc, argv, std::cout, std::cerr)) {
    return *status;
  }
  if (options.output.empty()) return UsageError("no output file (-o OUT.pdf)");
  if (options.inputs.empty()) return UsageError("no metafile to convert");

  // Every input is read before anything is converted, so that a bad one costs nothing.
  std::vector<folium::Metafile> metafiles(options.inputs.size());
  for (size_t i = 0; i < options.inputs.size(); ++i) {
    std::string error;
    if (!metafiles[i].LoadFromFile(options.inputs[i], &error)) return Fail(error);
  }

  try {
    folium::PdfDocument doc(false, 0, options.page.pdfa);
    folium::ApplyPaper(options.page, doc);
    doc.SetJpegQuality(options.page.jpegQuality);
    doc.EmbedTrueTypeFonts = options.embedFonts;
    for (size_t i = 0; i < metafiles.size(); ++i) {
      doc.AddPage();
      const folium::EnumerateResult r = doc.Canvas().DrawMetafile(metafiles[i], 1, 0, 0);
      if (r.status != folium::EnumerateStatus::Completed) {
        return Fail(options.inputs[i] + ": damaged metafile: " + r.error);
      }
    }
    if (!doc.WriteToFile(options.output)) return Fail("cannot write " + options.output);
  } catch (const std::exception& e) {
    return Fail(std::string("conversion failed: ") + e.what());
  }
  return 0;
}
