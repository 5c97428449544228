#pragma once
// The options of one library conversion, set one at a time by name and read as the
// `folium` command reads its command line: the same names, the same values, the same
// checks and the same defaults, so that a program gets the PDF the command would give.
//
// Threading: Set changes the list; any number of conversions may read a list at the same
// time while nobody sets.
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cli/convert_command.h"
#include "pdf/pdf_date.h"

namespace folium {

class OptionList {
 public:
  OptionList();

  // Sets the option `name` (a long option of the command, with or without its dashes,
  // '_' standing for '-') to `value`. Flags take true or false (1/0, yes/no, on/off).
  // Returns the reason when the name is unknown or the value wrong; the list is then as
  // it was.
  std::optional<std::string> Set(std::string_view name, std::string_view value);

  // The command's options as set so far.
  const ConvertCommand& Command() const { return command_; }
  // HTML above this many bytes is refused (0: no limit).
  size_t MaxInputSize() const { return maxInputSize_; }
  // The moment the PDF is dated, when one was given.
  std::optional<DateTime> Date() const { return date_; }

 private:
  // What the command line would say, in the order the options were first set.
  std::vector<std::pair<std::string, std::string>> given_;
  ConvertCommand command_;
  size_t maxInputSize_ = 0;
  std::optional<DateTime> date_;
};

// "Margin_Top", "--margin-top" and "margin-top" all name --margin-top: the name without
// leading dashes, '_' as '-', lower case.
std::string OptionName(std::string_view name);

}  // namespace folium
