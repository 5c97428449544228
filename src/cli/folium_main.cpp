// folium [options] INPUT.html [OUTPUT.pdf]: see convert_command.h and --help.
#include <unistd.h>

#include <csignal>
#include <iostream>

#include "cli/convert_command.h"

int main(int argc, char** argv) {
  // A reader of standard output that goes away is a write error, not a silent death.
  std::signal(SIGPIPE, SIG_IGN);
  folium::ConvertCommand command;
  if (std::optional<int> status = folium::ParseConvertCommand(argc, argv, command, std::cout, std::cerr)) {
    return *status;
  }
  command.progressBar = !command.quiet && ::isatty(STDERR_FILENO);
  folium::Folium converter;
  return folium::RunConvertCommand(command, converter, std::cerr);
}
