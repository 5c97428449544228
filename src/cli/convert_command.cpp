/*
 * Reads a command line into a ConvertCommand and runs that command on a converter. The options
 * write straight into the command's fields while CLI11 parses; FinishConvertCommand then settles
 * what needs the whole parsed line, and ConfigureConverter copies the result to the converter's
 * properties. RunConvertCommand checks the files before it converts, so that common mistakes get a
 * message naming the file. Output for standard output goes through a temporary file, which is
 * copied out after a successful conversion and then removed.
 */
#include "cli/convert_command.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <filesystem>
#include <ostream>
#include <string_view>

#include "vocabulary/ascii_case.h"

namespace folium {
namespace {

namespace fs = std::filesystem;

constexpr const char* kProgram = "folium";

std::string Reason(int error) { return std::strerror(error); }

// Returns the failure status so that a caller can report and leave in one statement.
int Fail(std::ostream& err, const std::string& what) {
  err << kProgram << ": " << what << "\n";
  return kExitFailed;
}

// The whole of standard input, or nothing (with errno) when it cannot be read.
std::optional<std::string> ReadStandardInput() {
  std::string bytes;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (n == 0) return bytes;
    if (n < 0) {
      // A signal may interrupt the read before any byte arrives; that is no error, so it is tried
      // again.
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    bytes.append(buffer, static_cast<size_t>(n));
  }
}

// A fresh empty file in the temporary folder, for output that goes to standard output.
std::optional<std::string> MakeTemporaryPdf() {
  const char* dir = std::getenv("TMPDIR");
  std::string name = std::string(dir && *dir ? dir : "/tmp") + "/folium-XXXXXX.pdf";
  // The 4 is the length of ".pdf", which must stay behind the six X's. mkstemps replaces the X's
  // inside `name` itself and creates the file, so the name returned belongs to a file that already
  // exists.
  const int fd = ::mkstemps(name.data(), 4);
  if (fd < 0) return std::nullopt;
  ::close(fd);
  return name;
}

// Copies the file in blocks. False means that opening, reading or writing failed, with errno
// telling why.
bool CopyToStandardOutput(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char buffer[65536];
  bool ok = true;
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    // A pipe may take only part of a block, so the loop goes on from `done` until the block is
    // out. If 65536 bytes were read and 4096 written, the next write starts at buffer + 4096 with
    // 61440 bytes left.
    for (ssize_t done = 0; done < n && ok;) {
      const ssize_t w = ::write(STDOUT_FILENO, buffer + done, static_cast<size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      ok = w > 0;
      if (ok) done += w;
    }
    if (!ok) break;
  }
  // close may change errno, and the caller builds its message from it.
  const int saved = errno;
  ::close(fd);
  errno = saved;
  return ok;
}

// Pages done of total on one line of a terminal, redrawn in place.
class ProgressBar {
 public:
  explicit ProgressBar(std::ostream& out) : out_(out) {}

  void Show(int32_t done, int32_t total) {
    constexpr int kWidth = 30;
    // The product is taken in 64 bits, since 30 times a large page count can pass the 32-bit
    // range. 3 of 7 pages gives 90 / 7 = 12, drawn as 12 '#' and 18 '.'. `done` must lie between 0
    // and `total`, or one of the two lengths would be negative; a total of 0 draws an empty bar.
    const int filled = total > 0 ? static_cast<int>(int64_t{kWidth} * done / total) : 0;
    out_ << "\r[" << std::string(static_cast<size_t>(filled), '#')
         << std::string(static_cast<size_t>(kWidth - filled), '.') << "] " << done << "/" << total
         << " pages" << std::flush;
    shown_ = true;
  }
  // Takes the bar off the line.
  void Clear() {
    // Returns to the line's start and erases to its end. Nothing is written when no bar was shown,
    // which keeps the escape sequence out of output that never had one.
    if (shown_) out_ << "\r\033[K" << std::flush;
    shown_ = false;
  }

 private:
  std::ostream& out_;
  bool shown_ = false;
};

// What a command line without margin options leaves round the page area.
constexpr double kDefaultMarginPoints = 10 * 72 / 25.4;

// A length option into `out`, in points, or a usage error naming the option.
std::function<void(const std::string&)> MarginInto(const std::string& option, std::optional<double>& out) {
  // The option's name is captured by value because it is a temporary at the call; `out` is
  // captured by reference and written during the parse, so the command must stay in place until
  // then.
  return [option, &out](const std::string& text) {
    out = LengthPoints(text);
    // ValidationError is a CLI::ParseError, so it leaves the parser like any other wrong command
    // line, both here and in a caller that catches ParseError itself.
    if (!out) throw CLI::ValidationError(option + " takes a length such as 10mm, 0.5in or 36pt, not " + text);
  };
}

void AddMarginOptions(CLI::App& app, ConvertCommand& command) {
  const char* kHelp = "%s margin (default 10mm, or the document's @page margin)";
  struct Side {
    const char* names;
    const char* option;
    const char* side;
    std::optional<double>* value;
  };
  // Each row ties the names of a side to the field it fills. The long name is given again by
  // itself because error messages use it.
  const Side sides[] = {
      {"-T,--margin-top", "--margin-top", "top", &command.marginTop},
      {"-B,--margin-bottom", "--margin-bottom", "bottom", &command.marginBottom},
      {"-L,--margin-left", "--margin-left", "left", &command.marginLeft},
      {"-R,--margin-right", "--margin-right", "right", &command.marginRight},
  };
  for (const Side& side : sides) {
    // The buffer lives for one turn of the loop; CLI11 keeps its own string of the help text.
    char help[256];
    std::snprintf(help, sizeof help, kHelp, side.side);
    app.add_option_function<std::string>(side.names, MarginInto(side.option, *side.value), help)
        ->option_text("LENGTH");
  }
  app.add_option_function<std::string>("--margin", MarginInto("--margin", command.margin),
                                       "all four margins: a length in mm, cm, in, pt or px (a bare number is mm); "
                                       "the option of one side wins over it")
      ->option_text("LENGTH");
}

// Adds the same set of options for a header or a footer: `band` is both the prefix of the names
// and the word in the help, so "header" gives --header-left, --header-line and so on.
void AddBandOptions(CLI::App& app, const std::string& band, PageBand& options) {
  for (auto [place, text] : {std::pair{"left", &options.Left}, std::pair{"center", &options.Center},
                             std::pair{"right", &options.Right}}) {
    app.add_option("--" + band + "-" + place, *text, "text at the " + std::string(place) + " of every page's " + band)
        ->option_text("TEXT");
  }
  // The '!' makes the second name a negation: --no-header-line stores false in the same field.
  app.add_flag("--" + band + "-line,!--no-" + band + "-line", options.Line,
               "a line between the " + band + " and the page's content");
  // The value is in millimetres at this point; FinishConvertCommand turns it into points. A
  // negative spacing is accepted.
  app.add_option("--" + band + "-spacing", options.Spacing, "millimetres between the " + band + " and the content")
      ->check(CLI::Range(-1000.0, 1000.0))
      ->option_text("MM");
  app.add_option("--" + band + "-font-name", options.FontName, "font of the " + band + " (default Arial)")
      ->option_text("NAME");
  app.add_option("--" + band + "-font-size", options.FontSize, "font size of the " + band + " in points (default 12)")
      ->check(CLI::Range(1.0, 200.0))
      ->option_text("PT");
  app.add_option("--" + band + "-html", options.HtmlFile,
                 "an HTML file laid out in the " + band + " of every page, with the same variables replaced")
      ->option_text("FILE");
}

}  // namespace

// Binds the options to the fields of `command`, which must therefore outlive the parse and not
// move before it. The library's option list uses this too, so an option added here can also be set
// there by name.
void AddConvertOptions(CLI::App& app, ConvertCommand& command) {
  AddPageOptions(app, command.page);
  // This has to follow AddPageOptions, so that 80 is the value left in the field, and come before
  // the parse, so that --jpeg-quality can still replace it.
  command.page.jpegQuality = 80;
  app.add_option("--scale", command.scale,
                 "page pixels per point of paper (default 1.3; larger makes the content smaller)")
      ->check(CLI::Range(0.1f, 10.0f))
      ->option_text("F");
  // The field starts as true and the flag can only turn it off, hence a callback that stores false
  // instead of a flag bound to the field. The other --no- flags here with a callback work the same
  // way.
  app.add_flag("--no-center", [&command](int64_t) { command.center = false; },
               "without margins, do not move each page's content 10 pixels right and down");
  app.add_flag("--no-embed-fonts", [&command](int64_t) { command.embedFonts = false; },
               "leave 8-bit fonts out of the file (smaller, but readers substitute them)");
  app.add_flag("--no-links", [&command](int64_t) { command.links = false; },
               "links are not clickable in the PDF");
  app.add_flag("--no-outline", [&command](int64_t) { command.outline = false; },
               "no bookmarks from the headings h1 to h6");
  app.add_flag("--no-shrink,--disable-smart-shrinking", [&command](int64_t) { command.shrink = false; },
               "cut content wider than the page at the paper's edge, rather than shrink the pages to fit it");
  AddMarginOptions(app, command);
  app.add_option_function<std::string>(
         "--media-type",
         [&command](const std::string& type) {
           if (ascii::EqualsIgnoreCase(type, "print")) command.media = mtPrint;
           else if (ascii::EqualsIgnoreCase(type, "screen")) command.media = mtScreen;
           else throw CLI::ValidationError("--media-type takes print or screen, not " + type);
         },
         "style sheets' rules for print (default: @media print and @page count, screen-only rules "
         "do not) or for the screen")
      ->option_text("print|screen");
  AddBandOptions(app, "header", command.header);
  AddBandOptions(app, "footer", command.footer);
  app.add_option("--title", command.title, "document title (default: the document's <title>)")->option_text("TEXT");
  app.add_option("--author", command.author, "document author (default: its <meta name=author>)")->option_text("TEXT");
  app.add_option("--subject", command.subject, "document subject (default: its <meta name=description>)")
      ->option_text("TEXT");
  app.add_option("--keywords", command.keywords, "document keywords (default: its <meta name=keywords>)")
      ->option_text("TEXT");
  app.add_flag("--no-document-info", [&command](int64_t) { command.documentInfo = false; },
               "take the title, author, subject and keywords only from these options");
}

// Call it once after each parse: it multiplies the spacings in place, and a second call would
// scale them again. A --header-spacing of 5 becomes 5 * 72 / 25.4, about 14.17 points.
void FinishConvertCommand(const CLI::App& app, ConvertCommand& command) {
  command.paperNamed = PaperNamed(app);
  // Spacing is given in millimetres and kept in points.
  for (PageBand* band : {&command.header, &command.footer}) band->Spacing *= 72 / 25.4;
}

std::optional<int> ParseConvertCommand(int argc, const char* const* argv, ConvertCommand& command,
                                       std::ostream& out, std::ostream& err) {
  CLI::App app("Converts an HTML file to PDF: text stays text, lines stay lines.", kProgram);
  app.get_formatter()->column_width(28);
  app.add_option("INPUT", command.input, "the HTML file; - reads standard input")->required();
  app.add_option("OUTPUT", command.output,
                 "the PDF file (default: INPUT with .pdf); - writes standard output");
  AddConvertOptions(app, command);
  app.add_flag("-q,--quiet", command.quiet, "no progress bar");
  app.set_version_flag("--version", std::string(kProgram) + " " + FOLIUM_VERSION);
  app.footer(
      "In header and footer texts and files, [page], [topage], [date], [isodate], [time], [title],\n"
      "[webpage], [section] (the current h1) and [subsection] (the current h2) are replaced.\n"
      "Exit status: 0 when the PDF was written; 1 when the conversion failed (then no output\n"
      "file is left and an earlier one is untouched); 2 for a wrong command line.");
  // Help, version and a wrong command line end here, before the command is finished, so the fields
  // are then not ready for use.
  if (std::optional<int> status = ParseCommandLine(app, argc, argv, out, err)) return status;
  FinishConvertCommand(app, command);
  // With standard input there is no file name to derive the output from. The parser cannot tell,
  // because OUTPUT is optional for it; "folium - -" passes, since its output is named.
  if (command.input == "-" && command.output.empty()) {
    err << kProgram << ": reading standard input needs an OUTPUT file name (" << kProgram
        << " --help tells the options)\n";
    return kExitUsage;
  }
  return std::nullopt;
}

std::string WhyUnreadable(const std::string& path) {
  std::error_code ec;
  // A directory can pass the access check below, so it is looked for first. A path that does not
  // exist is no directory and gets its reason from access.
  if (fs::is_directory(path, ec)) return Reason(EISDIR);
  if (::access(path.c_str(), R_OK) != 0) return Reason(errno);
  return {};
}

std::string WhyUnwritable(const std::string& path) {
  const fs::path parent = fs::path(path).parent_path();
  // A bare name such as "out.pdf" has no parent path; its folder is the current one.
  const std::string folder = parent.empty() ? "." : parent.string();
  std::error_code ec;
  if (fs::is_directory(path, ec)) return Reason(EISDIR);
  // Tells a folder that is missing from a path whose parent is something else, such as a file.
  if (!fs::is_directory(folder, ec)) return Reason(fs::exists(folder, ec) ? ENOTDIR : ENOENT);
  // Creating a file takes both write and search permission on the folder.
  if (::access(folder.c_str(), W_OK | X_OK) != 0) return Reason(errno);
  return {};
}

void ConfigureConverter(Folium& f, const ConvertCommand& command) {
  // Custom dimensions win over a named paper; the paper constant is passed on only when there are
  // none.
  if (const std::optional<Size> paper = CustomPaper(command.page)) {
    f.PageWidth = paper->cx;
    f.PageHeight = paper->cy;
  } else {
    f.PaperSize = static_cast<PaperSize>(command.page.paper);
  }
  f.Orientation = command.page.landscape ? foLandscape : foPortrait;
  f.KeepPaper = command.paperNamed;
  // A side's own margin wins over --margin. With -T 20mm --margin 1in the top is about 56.69
  // points and the other sides are 72. When neither is given the property stays empty, which is
  // different from a margin of 0, and the default travels separately in DefaultMargin.
  f.MarginTop = command.marginTop ? command.marginTop : command.margin;
  f.MarginBottom = command.marginBottom ? command.marginBottom : command.margin;
  f.MarginLeft = command.marginLeft ? command.marginLeft : command.margin;
  f.MarginRight = command.marginRight ? command.marginRight : command.margin;
  f.DefaultMargin = kDefaultMarginPoints;
  f.MediaType = command.media;
  f.ShrinkToFit = command.shrink;
  f.InfoFromDocument = command.documentInfo;
  f.Header = command.header;
  f.Footer = command.footer;
  f.PDFA1 = command.page.pdfa;
  f.JPEGCompression = command.page.jpegQuality;
  f.ScaleFactor = command.scale;
  f.CenterPage = command.center;
  f.EmbedFonts = command.embedFonts;
  f.WithLinks = command.links;
  f.WithOutlines = command.outline;
  f.Title = command.title;
  f.Author = command.author;
  f.Subject = command.subject;
  f.Keywords = command.keywords;
}

std::string OutputFileName(const ConvertCommand& command) {
  return command.output.empty() ? Folium::DerivePdfFileName(command.input, ".pdf") : command.output;
}

// Checks that can fail come before the conversion and return at once. Once the temporary file
// exists there is no early return, so the unlink at the end is reached whether the conversion
// succeeds or throws a standard exception.
int RunConvertCommand(const ConvertCommand& command, Folium& f, std::ostream& err) {
  ConfigureConverter(f, command);
  const std::string output = OutputFileName(command);
  const bool toStandardOutput = output == "-";

  if (command.input == "-") {
    std::optional<std::string> bytes = ReadStandardInput();
    if (!bytes) return Fail(err, "cannot read standard input: " + Reason(errno));
    // Read as a file is: the reader alone decides the character set.
    f.HtmlSource = std::move(*bytes);
  } else {
    // Asking beforehand lets the message give the system's reason, such as a missing file or a
    // directory.
    if (std::string why = WhyUnreadable(command.input); !why.empty()) {
      return Fail(err, "cannot read " + command.input + ": " + why);
    }
    f.HtmlFile = command.input;
    // Device and inode, not the names: a link, "./" or ".." names the same file too.
    std::error_code ec;
    // With an error code, equivalent answers false instead of throwing, so an output that does not
    // exist yet passes.
    if (!toStandardOutput && fs::equivalent(command.input, output, ec)) {
      return Fail(err, "will not write the PDF over its input " + command.input);
    }
  }

  // The bands' HTML files are checked here, before a temporary file is made, so a failure has
  // nothing to remove.
  for (const PageBand* band : {&command.header, &command.footer}) {
    if (band->HtmlFile.empty()) continue;
    if (std::string why = WhyUnreadable(band->HtmlFile); !why.empty()) {
      return Fail(err, "cannot read " + band->HtmlFile + ": " + why);
    }
  }

  if (toStandardOutput) {
    std::optional<std::string> temporary = MakeTemporaryPdf();
    if (!temporary) return Fail(err, "cannot make a temporary file: " + Reason(errno));
    f.PDFFile = *temporary;
  } else {
    if (std::string why = WhyUnwritable(output); !why.empty()) {
      return Fail(err, "cannot write " + output + ": " + why);
    }
    f.PDFFile = output;
  }

  ProgressBar bar(err);
  if (command.progressBar) {
    // The position counts the page in work, so one less is done: position 3 of 10 shows 2/10.
    f.OnProgressEvent = [&bar](Folium&, int32_t, int32_t max, int32_t position) {
      bar.Show(position - 1, max);
    };
    f.OnEndProgress = [&bar](Folium&) { bar.Clear(); };
  }

  const std::string inputName = command.input == "-" ? "standard input" : command.input;
  int status = kExitConverted;
  try {
    f.Convert();
  } catch (const FoliumWriteException& e) {
    bar.Clear();
    const std::error_code cause = e.Cause();
    status = Fail(err, "cannot write " + (toStandardOutput ? std::string("the PDF") : output) +
                           (cause ? ": " + cause.message() : std::string()));
  } catch (const std::exception& e) {
    bar.Clear();
    status = Fail(err, "cannot convert " + inputName + ": " + e.what());
  }
  // Only a warning: the PDF was written and the status stays 0. With --no-shrink cutting was asked
  // for, so nothing is said.
  if (status == kExitConverted && command.shrink && f.ContentCut()) {
    err << kProgram << ": warning: " << inputName << " holds content more than " << Folium::kMaxShrink
        << " times as wide as the page; what lies past the paper's edge is cut\n";
  }
  if (toStandardOutput) {
    // A failed conversion sends nothing to standard output. The temporary file is removed in
    // either case.
    if (status == kExitConverted && !CopyToStandardOutput(f.PDFFile)) {
      status = Fail(err, "cannot write standard output: " + Reason(errno));
    }
    ::unlink(f.PDFFile.c_str());
  }
  return status;
}

}  // namespace folium
