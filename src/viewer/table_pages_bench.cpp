// A generated table of N rows and four columns with a header row, loaded (parsed and laid
// out) and cut into A4 page metafiles. Time should grow linearly with the rows.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "viewer/document_viewer.h"

namespace folium {
namespace {

std::string TableDocument(int rows) {
  std::string html =
      "<html><body><table border=1 cellspacing=0 cellpadding=2 width=100%>"
      "<thead><tr><th>Number</th><th>Item</th><th>Quantity</th><th>Description</th></tr></thead><tbody>\n";
  char row[256];
  for (int r = 1; r <= rows; ++r) {
    std::snprintf(row, sizeof row,
                  "<tr><td>%d</td><td>Item %d</td><td align=right>%d</td><td>part of batch %d, shelf %c</td></tr>\n",
                  r, r, (r * 37) % 1000, r / 50, 'A' + r % 26);
    html += row;
  }
  return html + "</tbody></table></body></html>";
}

void BM_TablePages(benchmark::State& state) {
  const std::string source = TableDocument(static_cast<int>(state.range(0)));
  size_t pages = 0;
  for (auto _ : state) {
    DocumentViewer viewer;
    viewer.Width = 773;
    viewer.LoadHtmlText(source, "");
    const std::optional<MetafileList> result = viewer.PaginateToMetafiles(773, 1094);
    pages = result ? result->size() : 0;
    benchmark::DoNotOptimize(pages);
  }
  state.counters["pages"] = static_cast<double>(pages);
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_TablePages)->Arg(1000)->Arg(2000)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
}  // namespace folium
