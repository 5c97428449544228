// Conversion speed of a document full of links and headings: n headings (h1 to h3, each
// with an id) and 10 n links, half to other sites and half to headings anywhere in the
// document, converted to a PDF file with links and outline on and with both off. The
// complexity fit shows whether the time grows linearly with the document.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "converter/folium.h"

namespace {

namespace fs = std::filesystem;

std::string LinkedDocument(int headings) {
  std::string doc = "<html><head><title>Linked</title></head><body>\n";
  for (int i = 0; i < headings; ++i) {
    const std::string n = std::to_string(i);
    const std::string level = std::to_string(1 + i % 3);
    doc += "<h" + level + " id=s" + n + ">Section " + n + "</h" + level + ">\n<p>";
    for (int k = 0; k < 10; ++k) {
      const std::string target = std::to_string((i * 7 + k * 13) % headings);
      if (k % 2 == 0) {
        doc += "Read <a href='https://example.org/page/" + n + "/" + std::to_string(k) + "'>the page " +
               std::to_string(k) + " on the site</a> and then ";
      } else {
        doc += "see <a href='#s" + target + "'>section " + target + "</a>, ";
      }
    }
    doc += "which ends the paragraph.</p>\n";
  }
  return doc + "</body></html>\n";
}

void Convert(benchmark::State& state, bool marks) {
  const int headings = static_cast<int>(state.range(0));
  const fs::path folder = fs::temp_directory_path() / "folium_links_bench";
  fs::create_directories(folder);
  const fs::path html = folder / ("linked" + std::to_string(headings) + ".html");
  std::ofstream(html, std::ios::binary) << LinkedDocument(headings);
  for (auto _ : state) {
    folium::Folium f;
    f.HtmlFile = html.string();
    f.PDFFile = (folder / "linked.pdf").string();
    f.WithLinks = marks;
    f.WithOutlines = marks;
    f.Convert();
    benchmark::DoNotOptimize(f.PageCount());
  }
  state.SetComplexityN(headings);
  state.counters["links"] = 10.0 * headings;
}

void BM_ConvertWithLinksAndOutline(benchmark::State& state) { Convert(state, true); }
void BM_ConvertWithoutLinksOrOutline(benchmark::State& state) { Convert(state, false); }

void DocumentSizes(benchmark::internal::Benchmark* b) {
  b->Arg(250)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
}

BENCHMARK(BM_ConvertWithLinksAndOutline)->Apply(DocumentSizes);
BENCHMARK(BM_ConvertWithoutLinksOrOutline)->Apply(DocumentSizes);

}  // namespace
