// folium [options] INPUT.html [OUTPUT.pdf]: see convert_command.h and --help.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

#include "cli/convert_command.h"
#include "converter/folium.h"
#include "viewer/paged_viewer.h"

namespace {

// Most of a conversion's time goes to first touches of fresh heap memory (the document
// tree, the page metafiles). Huge pages make those touches 512 times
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

// The command converts one document and ends: its document tree goes back to the system
// with the process instead of being freed node by node, which takes a tenth of a long
// table's conversion. (The converter frees the viewer it is given; this one lets go of
// the real viewer instead.)
class ViewerFreedWithTheProcess : public folium::PagedViewer {
 public:
  ViewerFreedWithTheProcess() : viewer_(folium::CreateDocumentViewer()) {}
  ~ViewerFreedWithTheProcess() override { (void)viewer_.release(); }

  void SetHiddenForPaging(bool hidden) override { viewer_->SetHiddenForPaging(hidden); }
  void LoadHtmlFile(const std::string& fileName) override { viewer_->LoadHtmlFile(fileName); }
  void LoadHtmlText(std::string source, const std::string& baseFileName) override {
    viewer_->LoadHtmlText(std::move(source), baseFileName);
  }
  void SetDefBackground(folium::ColorRef color) override { viewer_->SetDefBackground(color); }
  void SetPageMarks(folium::PageMarkOptions options) override { viewer_->SetPageMarks(options); }
  std::optional<folium::MetafileList> PaginateToMetafiles(int32_t width, int32_t height) override {
    return viewer_->PaginateToMetafiles(width, height);
  }

 private:
  std::unique_ptr<folium::PagedViewer> viewer_;
};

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
  folium::Folium converter([] { return std::make_unique<ViewerFreedWithTheProcess>(); });
  const int status = folium::RunConvertCommand(command, converter, std::cerr);
  // Ends without running destructors, for the reason above; what was written is flushed.
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  std::_Exit(status);
}
