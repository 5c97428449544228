#include "cli/page_options.h"

#include <map>
#include <ostream>

namespace folium {

void AddPageOptions(CLI::App& app, PageOptions& options) {
  app.add_option_function<std::string>(
         "--paper",
         [&options](const std::string& name) {
           const std::map<std::string, PdfPaperSize> papers = {
               {"A4", psA4}, {"a4", psA4}, {"A5", psA5}, {"a5", psA5}, {"A3", psA3}, {"a3", psA3}};
           const auto found = papers.find(name);
           if (found == papers.end()) {
             throw CLI::ValidationError("--paper takes A4, A5 or A3, not " + name);
           }
           options.paper = found->second;
         },
         "paper size of every page: A4 (default), A5 or A3")
      ->option_text("A4|A5|A3");
  app.add_flag("--landscape", options.landscape, "landscape pages");
  app.add_flag("--pdfa", options.pdfa, "write a PDF/A-1b file (every font embedded)");
  app.add_option("--jpeg-quality", options.jpegQuality,
                 "store bitmaps as JPEG of this quality, 1 to 100; 0 stores them losslessly")
      ->check(CLI::Range(0, 100))
      ->option_text("N");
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
