/*
 * Times text measuring, line fitting, advances and repeated font creation. Text and font are
 * prepared before each timed loop, and results go through DoNotOptimize so that the work is not
 * removed. The text benchmarks count UTF-16 units as items, which makes their rates comparable.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/font.h"
#include "platform/text_measure.h"

namespace folium {
namespace {

// A few thousand words of running text, the same on every run.
std::u16string MakeText(int words) {
  static const char16_t* const kWords[] = {
      u"the",     u"document", u"layout",    u"measures", u"every",   u"word",
      u"of",      u"a",        u"paragraph", u"before",   u"breaking", u"it",
      u"into",    u"lines",    u"\u00E9t\u00E9", u"na\u00EFve", u"width", u"fits",
      u"justified", u"text",   u"between",   u"margins",  u"and",     u"tables"};
  std::u16string text;
  uint32_t state = 12345;
  for (int i = 0; i < words; ++i) {
    state = state * 1103515245u + 12345u;
    if (i > 0) text += u' ';
    // The index comes from the upper half of the state, because the low bits of a power-of-two
    // congruential generator repeat after short periods.
    text += kWords[(state >> 16) % (sizeof kWords / sizeof kWords[0])];
  }
  return text;
}

std::shared_ptr<const Font> BenchFont() {
  LogFont lf;
  lf.height = -16;
  lf.SetFaceNameUtf8("Times New Roman");
  return FontSystem::Instance().CreateFont(lf);
}

// Layout measures word by word.
void BM_MeasureEachWord(benchmark::State& state) {
  const auto font = BenchFont();
  const std::u16string text = MakeText(3000);
  std::vector<std::u16string_view> words;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find(u' ', start);
    if (end == std::u16string::npos) end = text.size();
    // The views point into `text`, which must stay alive and unchanged while they are measured.
    // After the last word `start` becomes size() + 1, which ends the loop.
    words.push_back(std::u16string_view(text).substr(start, end - start));
    start = end + 1;
  }
  for (auto _ : state) {
    int64_t total = 0;
    for (auto word : words) total += MeasureTextWidth(*font, word);
    benchmark::DoNotOptimize(total);
  }
  // The spaces count as items here although only the words between them are measured.
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_MeasureEachWord);

void BM_MeasureWholeText(benchmark::State& state) {
  const auto font = BenchFont();
  const std::u16string text = MakeText(3000);
  for (auto _ : state) benchmark::DoNotOptimize(MeasureTextWidth(*font, text));
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_MeasureWholeText);

// Line breaking: fit the rest of the text into a 600-pixel line, line after line.
void BM_FitLines(benchmark::State& state) {
  const auto font = BenchFont();
  const std::u16string text = MakeText(3000);
  for (auto _ : state) {
    std::u16string_view rest = text;
    int lines = 0;
    while (!rest.empty()) {
      const TextFitResult fit = FitText(*font, rest, 600);
      // Removing at least one unit guarantees progress; with a count of 0 the loop would never
      // end.
      rest.remove_prefix(std::max<size_t>(1, static_cast<size_t>(fit.count)));
      ++lines;
    }
    benchmark::DoNotOptimize(lines);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_FitLines);

void BM_TextAdvances(benchmark::State& state) {
  const auto font = BenchFont();
  const std::u16string text = MakeText(3000);
  // Declared outside the loop so that later iterations reuse its storage and allocation does not
  // blur the timing.
  std::vector<int32_t> advances;
  // 150 pixels over 80 breaks is 1 each with 70 left over, so the first 70 spaces get 2 pixels,
  // the next ten get 1 and later ones nothing.
  const TextSpacing spacing{0, 150, 80};
  for (auto _ : state) {
    TextAdvances(*font, text, spacing, advances);
    benchmark::DoNotOptimize(advances.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_TextAdvances);

// Layout asks for the font of each text run; after the first, that is a cache hit.
void BM_CreateFontCached(benchmark::State& state) {
  LogFont lf;
  lf.height = -16;
  lf.SetFaceNameUtf8("Arial");
  // The returned pointer is dropped, so hits in the loop depend on FontSystem keeping the font
  // itself.
  FontSystem::Instance().CreateFont(lf);
  for (auto _ : state) benchmark::DoNotOptimize(FontSystem::Instance().CreateFont(lf));
}
BENCHMARK(BM_CreateFontCached);

}  // namespace
}  // namespace folium
