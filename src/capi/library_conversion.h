#pragma once
// One conversion for a program that links Folium as a library: an HTML file or HTML
// bytes in, a PDF file or PDF bytes out, every failure turned into a status and a
// message (nothing thrown). Each call makes its own converter, so calls on different
// threads share only what the converter shares on purpose (fonts and their caches, the
// compression workers).
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "capi/option_list.h"

namespace folium {

enum class ConversionStatus {
  ok = 0,
  invalidArgument = 1,
  input = 2,
  output = 3,
  tooLarge = 4,
  cancelled = 5,
  internal = 6,
};

enum class ConversionStage { loading = 0, layout = 1, pages = 2 };

// Reports where the conversion is; returning true cancels it.
using ConversionProgress = std::function<bool(ConversionStage stage, int done, int total)>;

struct ConversionOutcome {
  ConversionStatus status = ConversionStatus::ok;
  std::string message;  // empty on success
};

// The HTML file `input` into the PDF file `output`; the file is replaced only on success.
ConversionOutcome ConvertFileToFile(const std::string& input, const std::string& output,
                                    const OptionList& options, const ConversionProgress& progress);

// HTML bytes, their relative names read from `baseFolder` (the current folder when
// empty), into `pdf`.
ConversionOutcome ConvertBytesToBytes(std::string_view html, const std::string& baseFolder,
                                      const OptionList& options, const ConversionProgress& progress,
                                      std::string& pdf);

}  // namespace folium
