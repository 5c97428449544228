// Laying out one very long paragraph must cost time in proportion to its length: a
// paragraph of 100,000 words, and a 1 MB run without a single space (which becomes one
// overlong line, or ~1 MB / line width lines when words may break anywhere).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "layout/indent_manager.h"
#include "layout/section.h"
#include "platform/canvas.h"
#include "styles/prop_stack.h"
#include "styles/properties.h"
#include "styles/style_list.h"

namespace folium {
namespace {

constexpr int32_t kPageWidth = 773;

// A section with the styles it was built from. The section is declared last and so destroyed
// first, while the styles and the stack still exist.
struct Paragraph {
  StyleList styles;
  HtmlPropStack stack;
  std::unique_ptr<Section> section;

  explicit Paragraph(const std::u16string& text, bool breakWord = false) {
    auto def = std::make_unique<Properties>();
    (*def)[PropIndex::FontFamily] = "Times New Roman";
    (*def)[PropIndex::FontSize] = 12;
    (*def)[PropIndex::TextAlign] = "justify";
    (*def)[PropIndex::WordWrap] = breakWord ? "break-word" : "normal";
    def->DefaultFontName = "Times New Roman";
    styles.Add("default", std::move(def));
    stack.Reset(styles);
    section = std::make_unique<Section>(nullptr, stack.Top(), true, nullptr);
    // One source position per character is passed along with the text; here they are all 0.
    const std::vector<int32_t> sources(text.size(), 0);
    section->AddTokens(text, sources, TextContext{&stack, false});
    section->FinishText(static_cast<int32_t>(text.size()));
  }

  int32_t LayOut(Canvas& canvas) {
    // A new manager for every call, so each iteration starts from the same edges, 0 and 773, with
    // no floats left over.
    IndentManager im;
    im.Init(0, kPageWidth);
    int32_t widest = 0;
    int32_t position = 0;
    return section->LayOut(canvas, 0, 0, 0, 0, kPageWidth, 0, 0, im, widest, position);
  }
};

std::u16string Words(int count) {
  static const char16_t* kWords[] = {u"the", u"layout", u"of", u"a", u"paragraph", u"breaks", u"lines",
                                     u"at", u"spaces", u"and", u"justifies", u"them"};
  std::u16string text;
  for (int i = 0; i < count; ++i) {
    // 7 and 12 have no common factor, so every twelve steps use each word once (0, 7, 2, 9, 4 and
    // so on): mixed word lengths, yet the same text on every run.
    text += kWords[(i * 7) % 12];
    text += u' ';
  }
  return text;
}

void BM_LayOutHundredThousandWords(benchmark::State& state) {
  // Built outside the timed loop, so only the layout is measured.
  Paragraph p(Words(static_cast<int>(state.range(0))));
  Canvas canvas;
  for (auto _ : state) benchmark::DoNotOptimize(p.LayOut(canvas));
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.counters["lines"] = static_cast<double>(p.section->LineList.size());
}
// Ten times the words should take about ten times as long if the cost is linear.
BENCHMARK(BM_LayOutHundredThousandWords)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_LayOutRunWithoutSpaces(benchmark::State& state) {
  // The second argument chooses between one overlong line (0) and breaking anywhere (1).
  const bool breakWord = state.range(1) != 0;
  Paragraph p(std::u16string(static_cast<size_t>(state.range(0)), u'x'), breakWord);
  Canvas canvas;
  for (auto _ : state) benchmark::DoNotOptimize(p.LayOut(canvas));
  state.SetBytesProcessed(state.iterations() * state.range(0));
  state.counters["lines"] = static_cast<double>(p.section->LineList.size());
}
// The two lengths differ by a factor of 8, in both wrapping modes, so a quadratic step would show
// up as about 64 times the time.
BENCHMARK(BM_LayOutRunWithoutSpaces)
    ->Args({1 << 17, 0})
    ->Args({1 << 20, 0})
    ->Args({1 << 17, 1})
    ->Args({1 << 20, 1})
    ->Unit(benchmark::kMillisecond);

void BM_MeasureWidthsHundredThousandWords(benchmark::State& state) {
  Paragraph p(Words(100000));
  Canvas canvas;
  for (auto _ : state) {
    // Zeroed in each iteration so that widths stored by the previous one are not there to start
    // from.
    p.section->MinWidth = p.section->MaxWidth = 0;
    int32_t minWidth = 0;
    int32_t maxWidth = 0;
    p.section->MeasureWidths(canvas, minWidth, maxWidth);
    benchmark::DoNotOptimize(maxWidth);
  }
}
BENCHMARK(BM_MeasureWidthsHundredThousandWords)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace folium
