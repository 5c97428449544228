#pragma once
// The `folium` command: one HTML file (or standard input) to one PDF file (or standard
// output), through the converter component.
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>

#include "cli/page_options.h"
#include "converter/folium.h"

namespace folium {

struct ConvertCommand {
  std::string input;   // "-": standard input
  std::string output;  // empty: the input's name with ".pdf"; "-": standard output
  PageOptions page;
  float scale = Folium::kDefaultScaleFactor;
  bool center = true;
  bool embedFonts = true;
  bool links = true;    // clickable links
  bool outline = true;  // bookmarks from the headings
  std::string title;
  std::string author;
  std::string subject;
  std::string keywords;
  // The PDF's information left empty above comes from the document.
  bool documentInfo = true;
  // The paper, or its orientation, was named: the document's @page size does not count.
  bool paperNamed = false;
  // Margins in points: each side as named, else --margin, else the document's @page
  // margin, else 10 mm.
  std::optional<double> margin;
  std::optional<double> marginTop;
  std::optional<double> marginBottom;
  std::optional<double> marginLeft;
  std::optional<double> marginRight;
  MediaType media = mtPrint;
  // Content wider than the page shrinks the pages to fit instead of being cut.
  bool shrink = true;
  PageBand header;
  PageBand footer;
  bool quiet = false;
  // Pages done of total on the error output (only on a terminal, and not when quiet).
  bool progressBar = false;
};

// Exit status 0, 1 and 2 as the usage text tells.
inline constexpr int kExitConverted = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

// The options that shape the conversion (paper, margins, fonts, links, headers and
// footers, document information, ...), read into `command`.
void AddConvertOptions(CLI::App& app, ConvertCommand& command);
// Settles what depends on the options as a whole, once `app` has parsed them.
void FinishConvertCommand(const CLI::App& app, ConvertCommand& command);

// The command line read into `command`; an exit status when there is nothing to convert
// (help, version, or a wrong command line told on `err`).
std::optional<int> ParseConvertCommand(int argc, const char* const* argv, ConvertCommand& command,
                                       std::ostream& out, std::ostream& err);

// Where the PDF goes: the output as given, or the input's name with ".pdf".
std::string OutputFileName(const ConvertCommand& command);

// Sets the converter's page, document and band properties as the command asks.
void ConfigureConverter(Folium& converter, const ConvertCommand& command);

// Empty when the file can be read, else why not.
std::string WhyUnreadable(const std::string& path);
// Empty when a file can be created in the folder of `path`, else why not.
std::string WhyUnwritable(const std::string& path);

// Runs the conversion on `converter` (whose properties and events it sets). On failure
// one line naming the file and the cause goes to `err`; no output file is left then and
// an earlier file of that name is untouched.
int RunConvertCommand(const ConvertCommand& command, Folium& converter, std::ostream& err);

}  // namespace folium
