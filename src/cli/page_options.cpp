/*
 * Turns the page options of a command line into the paper of a PDF document. AddPageOptions
 * registers options whose values land in the caller's PageOptions while ParseCommandLine runs, and
 * ApplyPaper then settles named paper and given sides into one size. The parser holds references
 * into that PageOptions, so it must live until parsing is done. A bad value is thrown from inside
 * the parse and comes out as exit status 2.
 */
#include "cli/page_options.h"

#include <cmath>
#include <cstdlib>
#include <ostream>

#include "vocabulary/ascii_case.h"

namespace folium {
namespace {

// A psUserDefined row needs both sides, because CustomPaper has no named size to fall back on for
// it.
struct NamedPaper {
  std::string_view name;
  PdfPaperSize paper;
  int32_t width = 0;  // points, for the papers the PDF document does not name
  int32_t height = 0;
};

constexpr NamedPaper kPapers[] = {
    {"A3", psA3},          {"A4", psA4},       {"A5", psA5},
    {"B5", psUserDefined, 499, 709},  // 176 x 250 mm
    {"Letter", psLetter},  {"Legal", psLegal},
    {"Tabloid", psUserDefined, 792, 1224},  // 11 x 17 in
};

// A length option's value in points, or a usage error naming the option.
std::function<void(const std::string&)> PointsInto(const std::string& option, int32_t& out) {
  // The parser keeps this function after PointsInto returns, so the option name is captured by
  // copy.
  return [option, &out](const std::string& text) {
    const std::optional<double> points = LengthPoints(text);
    // At least 1 point, since a side of 0 means "not given" to CustomPaper: 0.3mm is 0.85 points
    // and is refused.
    if (!points || *points < 1) {
      throw CLI::ValidationError(option + " takes a length such as 210mm, 8.5in or 600pt, not " + text);
    }
    out = static_cast<int32_t>(std::lround(*points));
  };
}

}  // namespace

std::optional<double> LengthPoints(std::string_view text) {
  const std::string value(text);
  if (value.empty()) return std::nullopt;
  char* end = nullptr;
  const double number = std::strtod(value.c_str(), &end);
  // No leading number, "inf", "nan" and negative values end here; 0 passes.
  if (end == value.c_str() || !std::isfinite(number) || number < 0) return std::nullopt;
  // Whatever follows the number must be exactly a unit, so "210 mm" with its space is refused.
  std::string unit(end);
  for (char& c : unit) c = ascii::ToLower(c);
  if (unit.empty() || unit == "mm") return number * 72 / 25.4;
  if (unit == "cm") return number * 72 / 2.54;
  if (unit == "in") return number * 72;
  if (unit == "pt") return number;
  // 96 pixels to the inch: 800px gives 600 points.
  if (unit == "px") return number * 0.75;
  return std::nullopt;
}

void AddPageOptions(CLI::App& app, PageOptions& options) {
  app.add_option_function<std::string>(
         "--paper",
         [&options](const std::string& name) {
           for (const NamedPaper& paper : kPapers) {
             if (!ascii::EqualsIgnoreCase(paper.name, name)) continue;
             options.paper = paper.paper;
             // Overwrites both sides, with 0 for a paper the document names.
             options.width = paper.width;
             options.height = paper.height;
             return;
           }
           throw CLI::ValidationError("--paper takes A3, A4, A5, B5, Letter, Legal or Tabloid, not " + name);
         },
         "paper size of every page: A4 (default), A3, A5, B5, Letter, Legal or Tabloid")
      ->option_text("NAME");
  // CLI11 runs these functions in order of registration, so the sides come after --paper has reset
  // them, wherever they stand on the command line.
  app.add_option_function<std::string>("--page-width", PointsInto("--page-width", options.width),
                                       "paper width, such as 210mm or 8.5in (a bare number is mm)")
      ->option_text("LENGTH");
  app.add_option_function<std::string>("--page-height", PointsInto("--page-height", options.height),
                                       "paper height, such as 297mm or 11in")
      ->option_text("LENGTH");
  app.add_flag("--landscape", options.landscape, "landscape pages");
  app.add_flag("--pdfa", options.pdfa, "write a PDF/A-1b file (every font embedded)");
  app.add_option("--jpeg-quality", options.jpegQuality,
                 "store bitmaps as JPEG of this quality, 1 to 100; 0 stores them losslessly")
      ->check(CLI::Range(0, 100))
      ->option_text("N");
}

// Needs AddPageOptions to have run on this app: count throws for an option it does not know.
bool PaperNamed(const CLI::App& app) {
  return app.count("--paper") + app.count("--page-width") + app.count("--page-height") + app.count("--landscape") > 0;
}

std::optional<Size> CustomPaper(const PageOptions& options) {
  // One side given alone replaces that side of the named (or default) paper.
  const Size named = options.paper == psUserDefined ? Size{} : PaperPoints(options.paper);
  const Size paper{options.width > 0 ? options.width : named.cx, options.height > 0 ? options.height : named.cy};
  // Sides that merely repeat the named paper leave it named.
  if (options.paper != psUserDefined && paper == named) return std::nullopt;
  return paper;
}

void ApplyPaper(const PageOptions& options, PdfDocument& doc) {
  doc.SetPaperSize(options.paper);
  if (const std::optional<Size> paper = CustomPaper(options)) {
    doc.SetPaperSize(psUserDefined);
    doc.SetPageWidth(paper->cx);
    doc.SetPageHeight(paper->cy);
  }
  doc.SetLandscape(options.landscape);
}

std::optional<int> ParseCommandLine(CLI::App& app, int argc, const char* const* argv,
                                    std::ostream& out, std::ostream& err) {
  app.get_formatter()->label("Usage", "usage");
  try {
    app.parse(argc, argv);
  } catch (const CLI::Success& e) {  // --help and --version
    return app.exit(e, out, err);
  } catch (const CLI::ParseError& e) {
    err << app.get_name() << ": " << e.what() << " (" << app.get_name()
        << " --help tells the options)\n";
    return 2;
  }
  return std::nullopt;
}

}  // namespace folium
