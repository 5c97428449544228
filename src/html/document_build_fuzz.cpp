// Documents come from anywhere. Whatever bytes they hold, building them must give a tree
// that lays out and draws without crashing, reading outside memory or looping: as HTML,
// and as plain text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "html/document_builder.h"
#include "html/document_check.h"
#include "layout/document_defaults.h"
#include "layout/section_list.h"
#include "platform/canvas.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  folium::BuilderHooks hooks;
  // Exercise the host paths too: includes (bounded by the reader), scripts and objects.
  hooks.OnInclude = [](const std::string& command, std::vector<std::string>) {
    return command.size() % 2 == 0 ? std::string("<li>x<!--#in-->") : std::string();
  };
  hooks.OnScript = [](const std::string&, const std::string&, const std::string&, const std::string&) {};
  hooks.OnObject = [](const std::vector<std::string>& attributes, const std::vector<std::string>&) {
    return attributes.size() % 2 == 1;
  };
  // Nothing is read from the file system.
  hooks.OnStreamRequest = [](const std::string&) { return std::optional<std::string>("p{color:red}"); };
  (void)folium::BuildAndLayOut(input, hooks, folium::kCheckPageWidth, folium::kCheckPageHeight, 50);
  // A narrow column forces long words and floats against each other.
  (void)folium::BuildAndLayOut(input, hooks, 60, 200, 50);

  folium::SectionList text;
  folium::SetDefaults(text, folium::DocumentDefaults());
  folium::ParseTextDocument(input, text);
  folium::Canvas canvas;
  int32_t widest = 0, position = 0;
  text.LayOut(canvas, 0, folium::kCheckPageWidth, 0, 0, widest, position);
  return 0;
}
