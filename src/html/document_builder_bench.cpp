// Building speed: a generated manual-like document of about 1 MB (headings, paragraphs
// with phrase elements and links, nested lists, preformatted blocks, rules) built into a
// tree, and built and laid out at the width of an A4 page.
#include <benchmark/benchmark.h>

#include <string>

#include "html/document_builder.h"
#include "html/document_check.h"
#include "layout/document_defaults.h"
#include "layout/section_list.h"

namespace {

// Each section adds about 330 bytes and differs only in its number, so the input is the same on
// every run and its size grows in step with `sections`.
std::string GeneratedManual(int sections) {
  std::string doc = "<html><head><title>Manual</title><style>.note { color: #335 }</style></head><body>\n";
  for (int i = 0; i < sections; ++i) {
    const std::string n = std::to_string(i);
    // The number makes each anchor name unique, and the paragraph's link below targets it.
    doc += "<h2><a name=s" + n + ">" + n + ". Section</a></h2>\n";
    // The paragraph has no end tag, so the list that follows has to close it.
    doc += "<p class=note>The <b>options</b> of <i>command " + n + "</i> are read from the "
           "<a href='#s" + n + "'>configuration</a> file &amp; the command line, in this order.\n";
    doc += "<ul><li>first item<li>second item <code>--flag</code><ol type=a><li>nested<li>again</ol></ul>\n";
    doc += "<pre>  $ command --option " + n + "\n  done\n</pre><hr>\n";
  }
  doc += "</body></html>\n";
  return doc;
}

void BM_Build(benchmark::State& state) {
  // Built once outside the loop, so generating the text is not timed.
  const std::string source = GeneratedManual(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    // A fresh tree per pass, given its defaults before parsing as the parser requires; its
    // construction and destruction are timed too.
    folium::SectionList doc;
    folium::SetDefaults(doc, folium::DocumentDefaults());
    folium::ParseHtmlDocument(source, doc);
    benchmark::DoNotOptimize(doc.Items.size());
  }
  // Total bytes over all passes, reported as throughput.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(source.size()));
}
// 100 sections give about 33 KB and 2500 about 0.8 MB; similar throughput at both means time grows
// linearly.
BENCHMARK(BM_Build)->Arg(100)->Arg(2500)->Unit(benchmark::kMillisecond);

void BM_BuildLayOutAndPage(benchmark::State& state) {
  const std::string source = GeneratedManual(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    // Parsing is included, so layout cost shows only against BM_Build at the same argument.
    const folium::CheckedDocument checked = folium::BuildAndLayOut(source);
    benchmark::DoNotOptimize(checked.Pages);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(source.size()));
}
BENCHMARK(BM_BuildLayOutAndPage)->Arg(100)->Arg(2500)->Unit(benchmark::kMillisecond);

}  // namespace
