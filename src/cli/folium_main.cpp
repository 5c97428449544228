// folium [options] INPUT.html [OUTPUT.pdf]: see convert_command.h and --help.
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string>

#include "cli/convert_command.h"

namespace {

// Most of a conversion's time goes to first touches of fresh heap memory (the document
// tree, its paging copy, the page metafiles). Huge pages make those touches 512 times
// fewer. The allocator reads this setting only when a program starts, so the command
// starts itself once more with it; when that fails it simply goes on as it is.
void RestartWithHugePages(char** argv) {
  constexpr const char* kMarker = "FOLIUM_HEAP_SET";
  if (std::getenv(kMarker) != nullptr) return;
  ::setenv(kMarker, "1", 1);
  const char* given = std::getenv("GLIBC_TUNABLES");
  std::string tunables = given ? std::string(given) : std::string();
  if (tunables.find("glibc.malloc.hugetlb") != std::string::npos) return;
  tunables += tunables.empty() ? "glibc.malloc.hugetlb=1" : ":glibc.malloc.hugetlb=1";
  ::setenv("GLIBC_TUNABLES", tunables.c_str(), 1);
  ::execv("/proc/self/exe", argv);
}

}  // namespace

int main(int argc, char** argv) {
  RestartWithHugePages(argv);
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
