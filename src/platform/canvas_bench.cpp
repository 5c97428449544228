// Recording and walking a text-heavy page: the paging loop records one such page per
// page of output and the PDF side walks each once.
#include <benchmark/benchmark.h>

#include "platform/canvas.h"
#include "platform/metafile.h"

namespace {

std::shared_ptr<const folium::Font> BenchFont(bool bold) {
  folium::LogFont lf;
  lf.height = -16;
  lf.weight = bold ? folium::kFwBold : folium::kFwNormal;
  lf.SetFaceName(u"Times New Roman");
  return folium::FontSystem::Instance().CreateFont(lf);
}

// 50 lines of 6 runs each, alternating fonts, with a rule under every line.
void DrawTextPage(folium::Canvas& c, const std::shared_ptr<const folium::Font>& regular,
                  const std::shared_ptr<const folium::Font>& bold) {
  c.SetTextAlign(folium::kTaBaseline);
  c.SetBkMode(folium::kTransparent);
  for (int line = 0; line < 50; ++line) {
    const int32_t y = 40 + 20 * line;
    int32_t x = 40;
    for (int run = 0; run < 6; ++run) {
      c.SetFont(run % 2 == 0 ? regular : bold);
      const std::u16string_view text = u"words of a run ";
      c.TextOut(x, y, text);
      x += c.TextWidth(text);
    }
    c.SetPenColor(static_cast<folium::ColorRef>(line));
    c.MoveTo(40, y + 4);
    c.LineTo(x, y + 4);
  }
}

void BM_RecordTextPage(benchmark::State& state) {
  const auto regular = BenchFont(false);
  const auto bold = BenchFont(true);
  for (auto _ : state) {
    folium::Metafile m(794, 1123);
    {
      folium::MetafileCanvas c(m);
      DrawTextPage(c, regular, bold);
    }
    benchmark::DoNotOptimize(m.bytes().data());
  }
}
BENCHMARK(BM_RecordTextPage);

void BM_EnumerateTextPage(benchmark::State& state) {
  folium::Metafile m(794, 1123);
  {
    folium::MetafileCanvas c(m);
    DrawTextPage(c, BenchFont(false), BenchFont(true));
  }
  for (auto _ : state) {
    size_t bytes = 0;
    m.Enumerate([&](const folium::EmfRecord& r) {
      bytes += r.size();
      return true;
    });
    benchmark::DoNotOptimize(bytes);
  }
}
BENCHMARK(BM_EnumerateTextPage);

}  // namespace
