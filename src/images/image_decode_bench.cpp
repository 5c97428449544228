// Decoding speed of 2000 x 2000 pictures in each format the documents bring.
// With FOLIUM_BENCH_IMAGE_DIR set, the generated files are also written there, so other
// readers can be timed on the very same bytes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "images/image_decode.h"
#include "images/test_images.h"

namespace folium {
namespace {

// Four million pixels per picture.
constexpr int kSize = 2000;

// A photograph-like picture: smooth gradients, a wave and some noise.
std::vector<uint8_t> Picture() {
  std::vector<uint8_t> rgb(static_cast<size_t>(kSize) * kSize * 3);
  // The fixed seed gives the same picture in every run, so timings compare like with like.
  std::mt19937 rng(7);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      uint8_t* p = rgb.data() + (static_cast<size_t>(y) * kSize + x) * 3;
      // Noise from -8 to 8, so the blue channel does not compress as easily as the two plain
      // gradients.
      const int noise = static_cast<int>(rng() % 17) - 8;
      p[0] = static_cast<uint8_t>(x * 255 / kSize);
      p[1] = static_cast<uint8_t>(y * 255 / kSize);
      p[2] = static_cast<uint8_t>(
          std::clamp(128 + static_cast<int>(64 * std::sin((x + y) / 50.0)) + noise, 0, 255));
    }
  return rgb;
}

struct Files {
  std::vector<uint8_t> gif, png, jpeg, progressiveJpeg;
};

const Files& TheFiles() {
  // Built once, on the first call. The benchmarks call TheFiles() while passing arguments to
  // Decode, before its timed loop starts, so encoding is not measured.
  static const Files files = [] {
    const auto rgb = Picture();
    Files f;

    // GIF: a 6 x 7 x 6 colour cube.
    test_images::GifLayout layout;
    layout.width = layout.height = kSize;
    // 6 * 7 * 6 = 252 colours, within the 256 a GIF table can hold. The loop order puts colour (r,
    // g, b) at index r * 42 + g * 6 + b, which the pixel loop below relies on.
    for (int r = 0; r < 6; ++r)
      for (int g = 0; g < 7; ++g)
        for (int b = 0; b < 6; ++b)
          layout.globalTable.push_back(
              static_cast<uint32_t>((r * 51) << 16 | (g * 42) << 8 | (b * 51)));
    test_images::GifFrameLayout frame;
    frame.width = frame.height = kSize;
    frame.pixels.resize(static_cast<size_t>(kSize) * kSize);
    // Each channel is cut into 6, 7 or 6 equal steps. For (200, 100, 50) the steps are 4, 2 and 1,
    // so the index is 168 + 12 + 1 = 181.
    for (size_t i = 0; i < frame.pixels.size(); ++i) {
      const uint8_t* p = rgb.data() + i * 3;
      frame.pixels[i] =
          static_cast<uint8_t>((p[0] * 6 / 256) * 42 + (p[1] * 7 / 256) * 6 + p[2] * 6 / 256);
    }
    layout.frames.push_back(std::move(frame));
    f.gif = test_images::EncodeGif(layout);

    test_images::PngLayout png;
    png.width = png.height = kSize;
    png.colorType = PNG_COLOR_TYPE_RGB;
    png.rows = rgb;
    f.png = test_images::EncodePng(png);

    f.jpeg = test_images::EncodeJpeg(kSize, kSize, rgb, false, 90, false, true);
    // Same pixels and quality as the file above; only the progressive flag differs, so the two
    // timings show what that mode costs.
    f.progressiveJpeg = test_images::EncodeJpeg(kSize, kSize, rgb, false, 90, true, true);

    // Runs inside the one-time setup, so the files are written once per process, whichever
    // benchmark comes first.
    if (const char* dir = std::getenv("FOLIUM_BENCH_IMAGE_DIR")) {
      std::filesystem::create_directories(dir);
      auto write = [&](const char* name, const std::vector<uint8_t>& bytes) {
        std::ofstream(std::filesystem::path(dir) / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
      };
      write("bench.gif", f.gif);
      write("bench.png", f.png);
      write("bench.jpg", f.jpeg);
      write("bench-progressive.jpg", f.progressiveJpeg);
    }
    return f;
  }();
  return files;
}

void Decode(benchmark::State& state, const std::vector<uint8_t>& bytes) {
  for (auto _ : state) {
    // Both are fresh in each pass, because the decoder writes to them. Starting from itNone also
    // keeps the building of a corner mask out of the timing.
    ImageTransparency t = itNone;
    std::optional<Dib> mask;
    auto image = DecodeImageStream(bytes, t, mask);
    // The width check also catches a picture that decodes to the wrong size.
    if (!image || image->Width() != kSize) state.SkipWithError("decode failed");
    // Keeps the compiler from dropping the result. The image is freed at the end of each pass, so
    // its release is part of the time.
    benchmark::DoNotOptimize(image);
  }
  // Counts the encoded file, not the pixels, so a format that packs tighter shows a lower byte
  // rate at the same decoding time.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(bytes.size()));
  state.counters["file_kb"] = static_cast<double>(bytes.size()) / 1024.0;
}

void BM_DecodeGif2000(benchmark::State& state) { Decode(state, TheFiles().gif); }
void BM_DecodePng2000(benchmark::State& state) { Decode(state, TheFiles().png); }
void BM_DecodeJpeg2000(benchmark::State& state) { Decode(state, TheFiles().jpeg); }
void BM_DecodeProgressiveJpeg2000(benchmark::State& state) {
  Decode(state, TheFiles().progressiveJpeg);
}

BENCHMARK(BM_DecodeGif2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodePng2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeJpeg2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeProgressiveJpeg2000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace folium
