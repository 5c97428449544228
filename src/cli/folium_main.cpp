// folium [options] INPUT.html [OUTPUT.pdf]: see convert_command.h and --help.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

#include "cli/convert_command.h"
#include "cli/huge_page_heap.h"
#include "converter/folium.h"
#include "viewer/paged_viewer.h"

namespace {

// The command converts one document and ends: its document tree goes back to the system
// with the process instead of being freed node by node, which takes a tenth of a long
// table's conversion. (The converter frees the viewer it is given; this one lets go of
// the real viewer instead.)
class ViewerFreedWithTheProcess : public folium::PagedViewer {
 public:
  ViewerFreedWithTheProcess() : viewer_(folium::CreateDocumentViewer()) {}
  ~ViewerFreedWithTheProcess() override { (void)viewer_.release(); }

  void SetHiddenForPaging(bool hidden) override { viewer_->SetHiddenForPaging(hidden); }
  void SetMedia(const folium::MediaContext& media) override { viewer_->SetMedia(media); }
  folium::DocumentDetails Details() const override { return viewer_->Details(); }
  std::optional<folium::PagedDocument> Paginate(const folium::PagingRequest& request) override {
    return viewer_->Paginate(request);
  }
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
  folium::ReserveHugePageHeap();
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
