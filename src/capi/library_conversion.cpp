/*
 * Checks a request, sets up a converter for it and turns whatever happens into a
 * ConversionOutcome. Both entry points refuse bad input before a converter exists, then fill in
 * its source and destination and pass it to Run. Run applies the options, attaches the progress
 * hooks and converts. A cancel travels as an exception from the hooks, through the converter, to
 * the handlers in Run.
 */
#include "capi/library_conversion.h"

#include <filesystem>
#include <new>
#include <stdexcept>
#include <system_error>

#include "converter/folium.h"

namespace folium {
namespace {

namespace fs = std::filesystem;

// Thrown from the converter's events when the caller cancels; caught below, never
// seen by the caller.
struct CancelRequest {};

ConversionOutcome Failure(ConversionStatus status, std::string message) {
  return ConversionOutcome{status, std::move(message)};
}

// Hooks the caller's progress onto the converter's events. A cancel is raised once: the
// events that fire while the conversion unwinds report nothing more.
class ProgressHooks {
 public:
  // The events capture `this` and the progress is held by reference, so this object and the
  // caller's function must both outlive Convert(). The events stay on the converter afterwards, so
  // it must not convert again once the hooks are gone.
  ProgressHooks(Folium& f, const ConversionProgress& progress) : progress_(progress) {
    // Calling an empty std::function throws, so without a progress function no event is attached.
    if (!progress_) return;
    f.OnHtmlLoadStart = [this](Folium&) { Report(ConversionStage::loading, 0, 1); };
    f.OnHtmlLoadEnd = [this](Folium&) { Report(ConversionStage::loading, 1, 1); };
    f.OnStartPrepare = [this](Folium&) { Report(ConversionStage::layout, 0, 1); };
    f.OnEndPrepare = [this](Folium&) { Report(ConversionStage::layout, 1, 1); };
    // Position is the page about to be drawn, from 1.
    f.OnProgressEvent = [this](Folium&, int32_t, int32_t max, int32_t position) {
      // Reports pages already finished: with 8 pages the first report is 0 of 8 and the last 7 of
      // 8.
      Report(ConversionStage::pages, position - 1, max);
    };
  }
  bool Cancelled() const { return cancelled_; }

 private:
  void Report(ConversionStage stage, int done, int total) {
    if (cancelled_) return;
    if (progress_(stage, done, total)) {
      // Set before the throw: an event fired from a destructor during unwinding would otherwise
      // throw a second time and end the program.
      cancelled_ = true;
      throw CancelRequest();
    }
  }
  const ConversionProgress& progress_;
  bool cancelled_ = false;
};

// Sets up a converter as the command would and runs it, turning what it throws into an
// outcome.
ConversionOutcome Run(Folium& f, const OptionList& options, const ConversionProgress& progress,
                      const std::string& inputName, const std::string& outputName) {
  // Must come before the band check below, as it is what fills in the header and footer files.
  ConfigureConverter(f, options.Command());
  if (options.Date()) {
    f.CreationDate = *options.Date();
    f.ModDate = options.Date();
  }
  // Checking the bands here gives a message that names the unreadable file, before any conversion
  // work starts.
  for (const PageBand* band : {&f.Header, &f.Footer}) {
    if (band->HtmlFile.empty()) continue;
    if (std::string why = WhyUnreadable(band->HtmlFile); !why.empty()) {
      return Failure(ConversionStatus::input, "cannot read " + band->HtmlFile + ": " + why);
    }
  }
  ProgressHooks hooks(f, progress);
  // The handlers go from specific to general, since std::exception would also catch the memory,
  // length and system errors. CancelRequest has no base class, so without its own handler it would
  // end up as an internal error.
  try {
    f.Convert();
    return {};
  } catch (const CancelRequest&) {
    return Failure(ConversionStatus::cancelled, "the conversion of " + inputName + " was cancelled");
  } catch (const FoliumWriteException& e) {
    const std::error_code cause = e.Cause();
    return Failure(ConversionStatus::output,
                   "cannot write " + outputName + (cause ? ": " + cause.message() : std::string()));
  } catch (const std::bad_alloc&) {
    return Failure(ConversionStatus::tooLarge, "cannot convert " + inputName + ": not enough memory");
  } catch (const std::length_error& e) {
    return Failure(ConversionStatus::tooLarge, "cannot convert " + inputName + ": too large (" + e.what() + ")");
  } catch (const std::system_error& e) {
    // A file the document names (a style sheet, a band's HTML) could not be read.
    return Failure(ConversionStatus::input, "cannot convert " + inputName + ": " + e.what());
  } catch (const std::exception& e) {
    return Failure(ConversionStatus::internal, "cannot convert " + inputName + ": " + e.what());
  } catch (...) {
    return Failure(ConversionStatus::internal, "cannot convert " + inputName + ": unknown failure");
  }
}

// Reads, for example, "in.html has 4007 bytes, more than the 1000 allowed".
std::string TooLargeMessage(const std::string& inputName, uintmax_t size, size_t limit) {
  return inputName + " has " + std::to_string(size) + " bytes, more than the " + std::to_string(limit) +
         " allowed";
}

}  // namespace

ConversionOutcome ConvertFileToFile(const std::string& input, const std::string& output,
                                    const OptionList& options, const ConversionProgress& progress) {
  if (input.empty()) return Failure(ConversionStatus::invalidArgument, "no HTML file named");
  if (output.empty()) return Failure(ConversionStatus::invalidArgument, "no PDF file named");
  if (std::string why = WhyUnreadable(input); !why.empty()) {
    return Failure(ConversionStatus::input, "cannot read " + input + ": " + why);
  }
  std::error_code ec;
  // A limit of 0 means no limit, and a file of exactly the limit passes: with 1000, only 1001
  // bytes or more are refused.
  if (const uintmax_t size = fs::file_size(input, ec); !ec && options.MaxInputSize() > 0 && size > options.MaxInputSize()) {
    return Failure(ConversionStatus::tooLarge, TooLargeMessage(input, size, options.MaxInputSize()));
  }
  if (std::string why = WhyUnwritable(output); !why.empty()) {
    return Failure(ConversionStatus::output, "cannot write " + output + ": " + why);
  }
  // Device and inode, not the names: a link, "./" or ".." names the same file too.
  if (fs::equivalent(input, output, ec)) {
    return Failure(ConversionStatus::output, "will not write the PDF over its input " + input);
  }
  Folium f;
  f.HtmlFile = input;
  f.PDFFile = output;
  return Run(f, options, progress, input, output);
}

ConversionOutcome ConvertBytesToBytes(std::string_view html, const std::string& baseFolder,
                                      const OptionList& options, const ConversionProgress& progress,
                                      std::string& pdf) {
  // Cleared before the checks, so an early return can't leave the caller with bytes from a
  // previous conversion.
  pdf.clear();
  const std::string inputName = "the HTML";
  if (options.MaxInputSize() > 0 && html.size() > options.MaxInputSize()) {
    return Failure(ConversionStatus::tooLarge, TooLargeMessage(inputName, html.size(), options.MaxInputSize()));
  }
  if (html.empty()) return Failure(ConversionStatus::input, "the HTML is empty");
  std::error_code ec;
  if (!baseFolder.empty() && !fs::is_directory(baseFolder, ec)) {
    return Failure(ConversionStatus::input, "the base folder " + baseFolder + " is not a folder");
  }
  Folium f;
  f.HtmlSource.assign(html.data(), html.size());
  f.BaseFolder = baseFolder;
  // The converter writes straight into the caller's string, so a failed or cancelled run may leave
  // part of a PDF there; it is cleared below.
  f.PDFBuffer = &pdf;
  ConversionOutcome outcome = Run(f, options, progress, inputName, "the PDF");
  if (outcome.status != ConversionStatus::ok) pdf.clear();
  return outcome;
}

}  // namespace folium
