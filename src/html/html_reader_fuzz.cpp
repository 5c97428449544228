// Documents come from anywhere. Whatever bytes they hold, the reader must get to their
// end without crashing or reading outside the text, through every path the builder
// takes: symbols, style elements, scripts with and without a handler, textareas,
// include directives and plain text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "html/document_scan.h"
#include "html/html_reader.h"
#include "styles/default_styles.h"
#include "styles/style_list.h"

namespace {

struct Sink : folium::TextAreaTarget {
  void AddLine(std::string_view line) override { size += line.size(); }
  void Finish() override {}
  size_t size = 0;
};

// Every symbol to the end, with handlers that exercise the include and script paths.
void ReadWithHandlers(const std::string& input) {
  folium::HtmlReader reader;
  // Directives with an even command length include text that includes itself again, up
  // to the depth limit.
  reader.Handlers.OnInclude = [](const std::string& command, std::vector<std::string>) {
    return command.size() % 2 == 0 ? std::string("<b>x</b><!--#in-->") : std::string();
  };
  reader.Handlers.OnScript = [](const std::string&, const std::string&, const std::string&, const std::string&) {};
  reader.Begin(input);
  reader.NextCh();
  reader.NextSymbol();
  Sink sink;
  // Every two symbols take at least one byte of the document or of included text, and
  // each directive includes at most the depth limit times 18 bytes.
  const size_t limit = 2 * (input.size() + 1) * (1 + 18 * folium::HtmlReader::kMaxIncludeDepth);
  size_t count = 0;
  while (reader.Sym() != folium::SymEof) {
    if (++count > limit) std::abort();
    const std::u16string_view text = reader.Token().AsText();
    if (text.size() != reader.Token().Positions().size()) std::abort();
    for (int32_t pos : reader.Token().Positions()) {
      if (pos < -1 || pos > static_cast<int32_t>(input.size())) std::abort();
    }
    if (reader.Sym() == folium::SymScript) {
      reader.ReadScript();
    } else if (reader.Sym() == folium::SymTextarea) {
      reader.ReadTextArea(sink);
    }
    reader.NextSymbol();
  }
}

void ReadPlainText(const std::string& input) {
  folium::HtmlReader reader;
  reader.Begin(input, nullptr, true);
  size_t count = 0;
  for (reader.NextCh(); reader.CurChar() != 0; reader.NextCh()) {
    if (++count > input.size()) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  folium::StyleList sheet;
  folium::SetDefaults(sheet, folium::DocumentDefaults());
  (void)folium::ScanDocument(input, sheet);
  ReadWithHandlers(input);
  ReadPlainText(input);
  return 0;
}
