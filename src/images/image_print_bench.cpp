// A picture far larger than a page needs, from its file bytes to the PDF file in memory:
// decoding within the page budget, the page record, the replay and the image object.
// Reports the process's peak resident memory, which the budget keeps to a few hundred
// megabytes where the full picture would need gigabytes.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "images/image_decode.h"
#include "images/image_draw.h"
#include "images/test_images.h"
#include "pdf/heap_memory_stream.h"
#include "pdf/pdf_canvas.h"
#include "pdf/pdf_document.h"
#include "platform/canvas.h"
#include "platform/metafile.h"

namespace folium {
namespace {

constexpr uint32_t kSide = 10000;

// A colour picture with some detail, so that neither the file nor the image data is
// trivially small.
const std::vector<uint8_t>& HugePng() {
  static const std::vector<uint8_t> bytes = test_images::EncodePngByRows(
      kSide, kSide, PNG_COLOR_TYPE_RGB, 8, [](uint32_t y, std::vector<uint8_t>& row) {
        for (uint32_t x = 0; x < kSide; ++x) {
          row[x * 3] = static_cast<uint8_t>(x / 40);
          row[x * 3 + 1] = static_cast<uint8_t>(y / 40);
          row[x * 3 + 2] = static_cast<uint8_t>((x ^ y) & 0xF0);
        }
      });
  return bytes;
}

double PeakResidentMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

void BM_HugePictureToPdf(benchmark::State& state) {
  const std::vector<uint8_t>& png = HugePng();
  size_t fileBytes = 0;
  for (auto _ : state) {
    ImageTransparency t = itNone;
    std::optional<Dib> mask;
    auto image = DecodeImageStream(png, t, mask);
    if (!image) {
      state.SkipWithError("decode failed");
      break;
    }
    Metafile page(773, 1094);
    {
      MetafileCanvas canvas(page);
      DrawImagePrint(canvas, *image, nullptr, 20, 20, 700, 700);
    }
    image.reset();
    PdfDocument doc(false, 1252);
    doc.AddPage();
    doc.Canvas().DrawMetafile(page);
    HeapMemoryStream out;
    doc.WriteToStream(out, 0);
    fileBytes = out.ReadAll().size();
  }
  state.counters["peak_rss_mb"] = PeakResidentMegabytes();
  state.counters["pdf_mb"] = static_cast<double>(fileBytes) / (1 << 20);
}

BENCHMARK(BM_HugePictureToPdf)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
}  // namespace folium
