// folium-emf2pdf [options] -o OUT.pdf IN.emf...
// Turns enhanced metafiles into one PDF, one metafile a page, each replayed at scale 1
// from the top left corner of a page of the chosen paper size. Records the replay does
// not draw (paths, curves, clipping other than by rectangles) are skipped; a damaged
// metafile is an error, and then nothing is written.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "pdf/pdf_canvas.h"
#include "pdf/pdf_document.h"
#include "platform/metafile.h"

namespace {

constexpr const char* kProgram = "folium-emf2pdf";

constexpr const char* kUsage =
    "usage: folium-emf2pdf [options] -o OUT.pdf IN.emf...\n"
    "\n"
    "Turns enhanced metafiles into one PDF file, one metafile a page. Each metafile is\n"
    "replayed at scale 1 (one metafile pixel = 0.75 points) from the top left corner of\n"
    "its page.\n"
    "\n"
    "options:\n"
    "  -o, --output FILE     the PDF file to write (required)\n"
    "  --paper A4|A5|A3      paper size of every page (default A4)\n"
    "  --landscape           landscape pages\n"
    "  --pdfa                write a PDF/A-1b file (fonts are embedded)\n"
    "  --embed-fonts         embed subsets of the TrueType fonts\n"
    "  --jpeg-quality N      store bitmaps as JPEG of quality N (1 to 100) instead of\n"
    "                        losslessly\n"
    "  -h, --help            show this text\n"
    "\n"
    "Exit status: 0 on success, 1 when a metafile cannot be read or replayed or the PDF\n"
    "cannot be written (nothing is written then), 2 for a wrong command line.\n";

struct Options {
  std::string output;
  std::vector<std::string> inputs;
  folium::PdfPaperSize paper = folium::psA4;
  bool landscape = false;
  bool pdfa = false;
  bool embedFonts = false;
  int jpegQuality = 0;
};

int UsageError(const std::string& message) {
  std::fprintf(stderr, "%s: %s\n(%s --help tells the options)\n", kProgram, message.c_str(), kProgram);
  return 2;
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "%s: %s\n", kProgram, message.c_str());
  return 1;
}

// 0 to go on, else the exit status (after --help, 0 is returned through `done`).
int ParseArguments(int argc, char** argv, Options& o, bool& done) {
  bool endOfOptions = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    const auto value = [&](std::string_view name) -> const char* {
      if (i + 1 >= argc) return nullptr;
      (void)name;
      return argv[++i];
    };
    if (endOfOptions || a.empty() || a[0] != '-' || a == "-") {
      o.inputs.emplace_back(a);
    } else if (a == "--") {
      endOfOptions = true;
    } else if (a == "-h" || a == "--help") {
      std::fputs(kUsage, stdout);
      done = true;
      return 0;
    } else if (a == "-o" || a == "--output") {
      const char* v = value(a);
      if (!v) return UsageError(std::string(a) + " needs a file name");
      o.output = v;
    } else if (a == "--paper") {
      const char* v = value(a);
      const std::string_view p = v ? v : "";
      if (p == "A4" || p == "a4") {
        o.paper = folium::psA4;
      } else if (p == "A5" || p == "a5") {
        o.paper = folium::psA5;
      } else if (p == "A3" || p == "a3") {
        o.paper = folium::psA3;
      } else {
        return UsageError("--paper takes A4, A5 or A3" + (v ? ", not " + std::string(p) : std::string()));
      }
    } else if (a == "--landscape") {
      o.landscape = true;
    } else if (a == "--pdfa") {
      o.pdfa = true;
    } else if (a == "--embed-fonts") {
      o.embedFonts = true;
    } else if (a == "--jpeg-quality") {
      const char* v = value(a);
      char* end = nullptr;
      const long q = v ? std::strtol(v, &end, 10) : 0;
      if (!v || *v == '\0' || *end != '\0' || q < 1 || q > 100) {
        return UsageError("--jpeg-quality takes a number from 1 to 100" +
                          (v ? ", not " + std::string(v) : std::string()));
      }
      o.jpegQuality = static_cast<int>(q);
    } else {
      return UsageError("unknown option " + std::string(a));
    }
  }
  if (o.output.empty()) return UsageError("no output file (-o OUT.pdf)");
  if (o.inputs.empty()) return UsageError("no metafile to convert");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  bool done = false;
  if (const int status = ParseArguments(argc, argv, options, done); status != 0 || done) return status;

  // Every input is read before anything is converted, so that a bad one costs nothing.
  std::vector<folium::Metafile> metafiles(options.inputs.size());
  for (size_t i = 0; i < options.inputs.size(); ++i) {
    std::string error;
    if (!metafiles[i].LoadFromFile(options.inputs[i], &error)) return Fail(error);
  }

  try {
    folium::PdfDocument doc(false, 0, options.pdfa);
    doc.SetPaperSize(options.paper);
    doc.SetLandscape(options.landscape);
    doc.SetJpegQuality(options.jpegQuality);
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
