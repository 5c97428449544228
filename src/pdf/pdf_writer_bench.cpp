// A 1,000-page document of about 300 operators per page: drawing, then saving.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "pdf/byte_stream.h"
#include "pdf/pdf_canvas.h"
#include "pdf/pdf_document.h"
#include "pdf/pdf_font.h"

namespace folium {
namespace {

constexpr int kPages = 1000;

// Counts the bytes and drops them, so that only the engine is measured.
class NullStream : public ByteStream {
 public:
  // The count has to advance as in a real stream, because Position reports it both as the write
  // offset and as the final file size.
  void Write(const uint8_t*, size_t size) override { size_ += static_cast<int64_t>(size); }
  int64_t Position() const override { return size_; }
  // Nothing is kept, so there is nothing to read back.
  std::string ReadAll() const override { return {}; }

 private:
  int64_t size_ = 0;
};

// The page number goes into the stroke colour, so neighbouring pages differ in content. SaveState
// and RestoreState enclose all the drawing and must stay paired.
void DrawPage(PdfDocument& doc, int page) {
  PdfCanvas& c = doc.Canvas();
  c.SaveState();
  for (int row = 0; row < 40; ++row) {  // 40 x 7 = 280 operators
    // Rows run from 800 down to 39.5.
    const float y = 800.0f - static_cast<float>(row) * 19.5f;
    c.StrokeColor(Rgb(static_cast<uint8_t>(row * 5), 0, static_cast<uint8_t>(page % 256)));
    c.MoveTo(36, y);
    c.LineTo(559.25f, y + 0.125f);
    c.Stroke();
    c.BeginText();
    c.TextMove(40.5f, y + 3);
    c.WriteText(u"The quick brown fox jumps over the lazy dog, line of text");
    c.EndText();
  }
  c.FillColor(Rgb(200, 220, 240));
  c.RoundRect(30, 30, 565, 60, 8, 8);
  c.Fill();
  c.RestoreState();
}

void BuildDocument(PdfDocument& doc) {
  for (int p = 0; p < kPages; ++p) {
    doc.AddPage();
    // Set again after each AddPage, since a PDF page does not inherit the font of the page before
    // it.
    doc.Canvas().SetFont(doc.StandardFont("Helvetica"), 10);
    DrawPage(doc, p);
  }
}

void BM_Build1000Pages(benchmark::State& state) {
  for (auto _ : state) {
    PdfDocument doc;
    BuildDocument(doc);
    // Keeps the compiler from dropping the work as unused. The timing also includes destroying the
    // document, which happens at the end of each pass.
    benchmark::DoNotOptimize(doc.PageCount());
  }
}
BENCHMARK(BM_Build1000Pages)->Unit(benchmark::kMillisecond);

void BM_BuildAndSave1000Pages(benchmark::State& state) {
  int64_t bytes = 0;
  for (auto _ : state) {
    PdfDocument doc;
    BuildDocument(doc);
    // A new sink in each pass starts from 0, so Position is the size of one file, not a running
    // total.
    NullStream sink;
    doc.WriteToStream(sink, 0);
    bytes = sink.Position();
  }
  state.counters["file_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_BuildAndSave1000Pages)->Unit(benchmark::kMillisecond);

void BM_WriteToFile1000Pages(benchmark::State& state) {
  const std::string path =
      (std::filesystem::temp_directory_path() / "folium-pdf-bench.pdf").string();
  for (auto _ : state) {
    PdfDocument doc;
    BuildDocument(doc);
    // A failed write marks the benchmark as failed instead of reporting its time.
    if (!doc.WriteToFile(path)) state.SkipWithError("WriteToFile failed");
  }
  // Removed once, after the timed loop, so the deletion is not measured.
  std::remove(path.c_str());
}
BENCHMARK(BM_WriteToFile1000Pages)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace folium
