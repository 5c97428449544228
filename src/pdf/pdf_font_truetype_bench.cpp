// Text through the TrueType fonts: 2,000 lines of mixed Latin, Greek and Cyrillic text
// measured and written on one page, as the metafile replay does for every text record.
#include <benchmark/benchmark.h>

#include <string>

#include "pdf/pdf_canvas.h"
#include "pdf/pdf_document.h"
#include "pdf/pdf_font_truetype.h"

namespace folium {
namespace {

const std::u16string kLines[] = {
    u"The quick brown fox jumps over the lazy dog, \u00e9l\u00e8ve et gar\u00e7on",
    u"\u039a\u03b1\u03bb\u03b7\u03bc\u03ad\u03c1\u03b1 \u03ba\u03cc\u03c3\u03bc\u03b5 and \u041f\u0440\u0438\u0432\u0435\u0442, \u043c\u0438\u0440",
    u"Stra\u00dfe \u2013 \u201cquoted\u201d \u20ac 20",
};

void BM_WriteMixedText(benchmark::State& state) {
  for (auto _ : state) {
    PdfDocument doc(false, 1252);
    doc.AddPage();
    PdfCanvas& c = doc.Canvas();
    LogFont lf;
    lf.height = -16;
    lf.weight = kFwNormal;
    lf.SetFaceName(u"Arial");
    float width = 0;
    for (int i = 0; i < 2000; ++i) {
      const std::u16string& line = kLines[i % 3];
      c.SetFontByLogFont(lf, 12);
      width += c.MeasureText(line);
      c.BeginText();
      c.TextMove(40, 800);
      c.WriteText(line);
      c.EndText();
    }
    benchmark::DoNotOptimize(width);
  }
}
BENCHMARK(BM_WriteMixedText)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace folium
