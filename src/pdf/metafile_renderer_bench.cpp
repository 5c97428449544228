// Replaying recorded pages of typical text: 1,000 pages a run, each a heading, forty
// justified lines of body text in two fonts, a rule and a footer, as the paging records
// them. Reports pages per second and the process's peak resident memory.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "pdf/heap_memory_stream.h"
#include "pdf/pdf_canvas.h"
#include "pdf/pdf_document.h"
#include "platform/canvas.h"
#include "platform/font.h"
#include "platform/metafile.h"

namespace folium {
namespace {

// Also the factor in the pages/s counter, so the reported rate follows this number if it is
// changed.
constexpr int kPages = 1000;
// Must not exceed 10, because TextPage turns the seed into one footer digit with '0' + seed. With
// 10 recordings and 1,000 pages, i % kDistinctPages plays each recording 100 times per document.
constexpr int kDistinctPages = 10;

std::shared_ptr<const Font> MakeFont(std::u16string_view face, int32_t height, bool bold = false,
                                     bool italic = false) {
  LogFont lf;
  lf.height = height;
  lf.weight = bold ? kFwBold : kFwNormal;
  lf.italic = italic ? 1 : 0;
  lf.SetFaceName(face);
  return FontSystem::Instance().CreateFont(lf);
}

const char16_t* const kWords[] = {
    u"the",      u"converter", u"reads",   u"every",    u"paragraph", u"of",     u"a",
    u"document", u"measures",  u"its",     u"words",    u"and",       u"breaks", u"them",
    u"into",     u"lines",     u"that",    u"fill",     u"column",    u"width",  u"page",
    u"table",    u"cells",     u"carry",   u"borders",  u"images",    u"keep",   u"their",
    u"place",    u"between",   u"résumé",  u"naïve",    u"façade",    u"1,024",  u"(see",
    u"below)",   u"text",      u"stays",   u"selectable", u"searchable",
};

Metafile TextPage(int seed) {
  Metafile m(794, 1123);
  MetafileCanvas c(m);
  c.SetBkMode(kTransparent);
  c.SetTextAlign(kTaBaseline);
  c.SetFont(MakeFont(u"Arial", -24, true));
  c.SetTextColor(Rgb(20, 40, 120));
  c.TextOut(60, 90, u"Chapter " + std::u16string(1, static_cast<char16_t>(u'A' + seed)));
  c.SetPen(Pen{Rgb(20, 40, 120), 2, PenStyle::Solid});
  c.MoveTo(60, 100);
  c.LineTo(734, 100);

  const auto body = MakeFont(u"Times New Roman", -16);
  const auto emphasis = MakeFont(u"Times New Roman", -16, false, true);
  c.SetTextColor(0);
  // Starts each page at another word: with 40 words, seed 1 begins at "document" (7) and seed 6 at
  // 42 % 40 = 2, "reads".
  unsigned word = static_cast<unsigned>(seed) * 7;
  int32_t baseline = 140;
  for (int line = 0; line < 40; ++line, baseline += 22) {
    c.SetFont(line % 9 == 4 ? emphasis : body);
    std::u16string text;
    for (;;) {
      const std::u16string_view next = kWords[word % std::size(kWords)];
      std::u16string candidate = text.empty() ? std::u16string(next) : text + u" " + std::u16string(next);
      // 674 is the column from x = 60 to the rule's end at 734. Leaving before ++word keeps the
      // word that did not fit as the first one of the next line.
      if (c.TextWidth(candidate) > 674) break;
      text = std::move(candidate);
      ++word;
    }
    const int32_t spaces = static_cast<int32_t>(std::count(text.begin(), text.end(), u' '));
    // The argument is measured before the call takes effect, so the slack is 674 less the line's
    // natural width, shared among its spaces.
    c.SetTextJustification(674 - c.TextWidth(text), spaces);
    c.TextOut(60, baseline, text);
    // Cleared after each line, so the slack of the last one does not reach the footer.
    c.SetTextJustification(0, 0);
  }
  c.SetFont(MakeFont(u"Arial", -12));
  c.SetTextColor(Rgb(90, 90, 90));
  c.SetTextAlign(kTaBaseline | kTaCenter);
  c.TextOut(397, 1080, u"— " + std::u16string(1, static_cast<char16_t>(u'0' + seed)) + u" —");
  c.Finish();
  return m;
}

const std::vector<Metafile>& Pages() {
  // Built on the first call and kept, so both benchmarks replay the same recordings.
  static const std::vector<Metafile> pages = [] {
    std::vector<Metafile> v;
    for (int i = 0; i < kDistinctPages; ++i) v.push_back(TextPage(i));
    return v;
  }();
  return pages;
}

double PeakRssMb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // Linux gives ru_maxrss in kilobytes. It is a high-water mark of the whole process, so a
  // benchmark run later reports at least the peak of those before it.
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void Replay(benchmark::State& state, bool save) {
  // Fetched ahead of the timed loop, which keeps the recording of the pages out of the
  // measurement.
  const std::vector<Metafile>& pages = Pages();
  size_t bytes = 0;
  for (auto _ : state) {
    PdfDocument doc(false, 1252);
    for (int i = 0; i < kPages; ++i) {
      doc.AddPage();
      const EnumerateResult r = doc.Canvas().DrawMetafile(pages[static_cast<size_t>(i % kDistinctPages)], 1, 0, 0);
      if (r.status != EnumerateStatus::Completed) {
        state.SkipWithError(r.error.c_str());
        // Leaving the loop early is allowed once SkipWithError has been called; the counters below
        // are then not set.
        return;
      }
    }
    if (save) {
      HeapMemoryStream out;
      doc.WriteToStream(out, 1);
      // Overwritten in each iteration, so pdf_MB gives the size of the last document saved.
      bytes = out.Size();
    }
    benchmark::ClobberMemory();
  }
  // kIsRate divides the total by the elapsed time, which UseRealTime makes wall-clock time.
  state.counters["pages/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kPages, benchmark::Counter::kIsRate);
  state.counters["peak_rss_MB"] = PeakRssMb();
  if (save) state.counters["pdf_MB"] = static_cast<double>(bytes) / 1e6;
}

void BM_Replay1000TextPages(benchmark::State& state) { Replay(state, false); }
void BM_Replay1000TextPagesAndSave(benchmark::State& state) { Replay(state, true); }

BENCHMARK(BM_Replay1000TextPages)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Replay1000TextPagesAndSave)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace folium
