/*
 * Keeps conversion options set one at a time by name and turns them into a ConvertCommand through
 * the command line's own parser. Set normalises the name, handles the two options the command does
 * not have, and checks the rest against a probe parser. It then parses a copy of the whole list
 * into a new command, so the list and the command change together or not at all.
 */
#include "capi/option_list.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <ctime>

#include <CLI/CLI.hpp>

#include "vocabulary/ascii_case.h"

namespace folium {
namespace {

// A command whose options are those of `given`, or the reason the command line would be
// refused.
std::optional<std::string> ParseGiven(const std::vector<std::pair<std::string, std::string>>& given,
                                      ConvertCommand& command) {
  CLI::App app;
  AddConvertOptions(app, command);
  std::vector<std::string> args;
  for (const auto& [name, value] : given) {
    // The lookup also tells a flag from an option with a value: a flag expects a minimum of 0
    // arguments.
    const CLI::Option* option = app.get_option_no_throw("--" + name);
    if (option == nullptr) return "unknown option " + name;
    if (option->get_expected_min() == 0) {
      // A flag: present when true, absent when false.
      if (value == "true") args.push_back("--" + name);
    } else {
      // Joined with '=', a value that starts with a dash stays a value instead of being read as
      // another option.
      args.push_back("--" + name + "=" + value);
    }
  }
  // CLI11 takes the arguments last first.
  std::reverse(args.begin(), args.end());
  try {
    app.parse(args);
  } catch (const CLI::ParseError& e) {
    return std::string(e.what());
  }
  FinishConvertCommand(app, command);
  return std::nullopt;
}

std::optional<bool> FlagValue(std::string_view value) {
  for (std::string_view yes : {"true", "1", "yes", "on"}) {
    if (ascii::EqualsIgnoreCase(value, yes)) return true;
  }
  for (std::string_view no : {"false", "0", "no", "off"}) {
    if (ascii::EqualsIgnoreCase(value, no)) return false;
  }
  return std::nullopt;
}

// A whole number of at least 0 written in full, or nothing.
std::optional<long long> WholeNumber(std::string_view value, bool allowNegative) {
  const std::string text(value);
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  // strtoll tells overflow only through errno, so an older error must be cleared first. Text such
  // as "12kb" is refused because `end` stops at the 'k'.
  errno = 0;
  const long long n = std::strtoll(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || (n < 0 && !allowNegative)) return std::nullopt;
  return n;
}

}  // namespace

std::string OptionName(std::string_view name) {
  while (!name.empty() && name.front() == '-') name.remove_prefix(1);
  std::string out(name);
  for (char& c : out) c = c == '_' ? '-' : ascii::ToLower(c);
  return out;
}

OptionList::OptionList() {
  // The command's defaults: what its parser leaves when no option is given.
  ParseGiven({}, command_);
}

std::optional<std::string> OptionList::Set(std::string_view rawName, std::string_view value) {
  const std::string name = OptionName(rawName);
  if (name == "max-input-size") {
    const std::optional<long long> n = WholeNumber(value, false);
    if (!n) return "max-input-size takes a number of bytes, not " + std::string(value);
    maxInputSize_ = static_cast<size_t>(*n);
    return std::nullopt;
  }
  if (name == "date") {
    // Negative seconds are accepted here, for moments before 1970; a byte limit refuses them.
    const std::optional<long long> n = WholeNumber(value, true);
    const std::optional<DateTime> moment = n ? LocalDateTime(static_cast<std::time_t>(*n)) : std::nullopt;
    if (!moment) return "date takes seconds since 1970, not " + std::string(value);
    date_ = moment;
    return std::nullopt;
  }
  // CLI11 registers --help itself, so the lookup below would find it; it has to be refused by
  // name.
  if (name.empty() || name == "help" || name == "version") return "unknown option " + std::string(rawName);

  CLI::App probe;
  ConvertCommand scratch;
  AddConvertOptions(probe, scratch);
  const CLI::Option* option = probe.get_option_no_throw("--" + name);
  if (option == nullptr) return "unknown option " + std::string(rawName);
  std::string text(value);
  if (option->get_expected_min() == 0) {
    const std::optional<bool> on = FlagValue(value);
    if (!on) return name + " takes true or false, not " + text;
    // ParseGiven compares with "true" only, so "YES" or "1" must be normalised before it is
    // stored.
    text = *on ? "true" : "false";
  }

  // Work on a copy: when the parse below refuses it, given_ and command_ are still as they were. A
  // name set again keeps its place and takes the new value.
  std::vector<std::pair<std::string, std::string>> given = given_;
  bool replaced = false;
  for (auto& entry : given) {
    if (entry.first == name) {
      entry.second = text;
      replaced = true;
    }
  }
  if (!replaced) given.emplace_back(name, text);
  ConvertCommand command;
  if (std::optional<std::string> why = ParseGiven(given, command)) return why;
  given_ = std::move(given);
  command_ = std::move(command);
  return std::nullopt;
}

}  // namespace folium
