// Reading speed of the reader and the style sheet reader on large generated input.
#include <benchmark/benchmark.h>

#include <string>

#include "html/document_scan.h"
#include "html/html_reader.h"
#include "styles/default_styles.h"
#include "styles/style_list.h"
#include "styles/style_sheet_parser.h"

namespace {

// About `paragraphs` x 400 bytes of typical markup: headings, paragraphs with
// attributes, character references, comments, tables and UTF-8 text.
std::string GeneratedDocument(int paragraphs) {
  std::string doc =
      "<!DOCTYPE html><html><head><meta http-equiv=Content-Type content='text/html; charset=utf-8'>"
      "<title>Bench</title></head><body>\n";
  for (int i = 0; i < paragraphs; ++i) {
    const std::string n = std::to_string(i);
    doc += "<h2 id=s" + n + " class='title main'>Section " + n + "</h2>\n";
    doc += "<p align=justify style='margin: 0 2px; color: #333'>Lorem ipsum dolor sit amet, "
           "consectetur adipiscing elit &amp; sed do eiusmod tempor &ndash; incididunt ut labore "
           "\xC3\xA9t dolore magna aliqua &#8364; 10.</p>\n";
    doc += "<!-- note " + n + " --><table border=1 width=50%><tr><td>a</td><td>b &lt; c</td></tr></table>\n";
  }
  doc += "</body></html>\n";
  return doc;
}

std::string GeneratedSheet(int rules) {
  std::string css = "/* generated */\n";
  for (int i = 0; i < rules; ++i) {
    const std::string n = std::to_string(i);
    css += "div.c" + n + " > p, h" + std::to_string(i % 6 + 1) + ".x" + n + " { color: #123456; "
           "margin: 0 2px 4px; font: italic bold 12px/1.5 'Courier New', serif; "
           "border: 1px solid red; background: url(img" + n + ".gif) no-repeat #fff top left }\n";
  }
  return css;
}

void BM_ReadDocument(benchmark::State& state) {
  const std::string doc = GeneratedDocument(static_cast<int>(state.range(0)));
  folium::StyleList sheet;
  folium::SetDefaults(sheet, folium::DocumentDefaults());
  for (auto _ : state) {
    const folium::ScanCounts c = folium::ScanDocument(doc, sheet);
    benchmark::DoNotOptimize(c.Checksum);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(doc.size()));
}
BENCHMARK(BM_ReadDocument)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond);

// Symbols only, without the scan's style attribute parsing and counting.
void BM_NextSymbol(benchmark::State& state) {
  const std::string doc = GeneratedDocument(static_cast<int>(state.range(0)));
  folium::HtmlReader reader;
  reader.DefaultCodePage = 65001;
  for (auto _ : state) {
    reader.Begin(doc);
    reader.NextCh();
    size_t symbols = 0;
    for (reader.NextSymbol(); reader.Sym() != folium::SymEof; reader.NextSymbol()) ++symbols;
    benchmark::DoNotOptimize(symbols);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(doc.size()));
}
BENCHMARK(BM_NextSymbol)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_ParseStyleSheet(benchmark::State& state) {
  const std::string css = GeneratedSheet(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    folium::StyleList sheet;
    folium::ParseLinkedStyleSheet(sheet, css, "C:\\web\\css\\");
    benchmark::DoNotOptimize(sheet.Count());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(css.size()));
}
BENCHMARK(BM_ParseStyleSheet)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// One rule with many selectors and many declarations: the cost must stay in proportion
// to the text, not to selectors times declarations.
void BM_WideRule(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::string css;
  for (int i = 0; i < n; ++i) css += (i ? ",.s" : ".s") + std::to_string(i);
  css += " {";
  for (int i = 0; i < n; ++i) css += " color: #" + std::to_string(100000 + i) + ";";
  css += " }";
  for (auto _ : state) {
    folium::StyleList sheet;
    folium::ParseLinkedStyleSheet(sheet, css, {});
    benchmark::DoNotOptimize(sheet.Count());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(css.size()));
}
BENCHMARK(BM_WideRule)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
