#include "images/jpeg_reader.h"

#include <csetjmp>
#include <cstdio>  // before jpeglib.h, which uses FILE
#include <memory>
#include <vector>

#include <jpeglib.h>

namespace folium {

namespace {

// A progressive file can hold any number of scans, each a pass over the whole picture;
// real encoders write about a dozen.
constexpr int kMaxScans = 500;
// Working memory of the decoder (coefficient buffers of progressive pictures).
constexpr long kMaxDecoderMemory = 1L << 30;

struct JpegState {
  jpeg_decompress_struct cinfo{};
  jpeg_error_mgr errors{};
  jpeg_progress_mgr progress{};
  std::jmp_buf jump{};
  bool created = false;
  std::optional<Dib> dib;
  std::vector<uint8_t> cmykRow;

  ~JpegState() {
    if (created) jpeg_destroy_decompress(&cinfo);
  }
};

// The library's default error exit ends the process; ours returns to ReadJpeg instead.
[[noreturn]] void ErrorExit(j_common_ptr cinfo) {
  auto* state = static_cast<JpegState*>(cinfo->client_data);
  std::longjmp(state->jump, 1);
}
void SilentMessage(j_common_ptr, int) {}
void SilentOutput(j_common_ptr) {}

uint64_t Scaled(uint64_t size, unsigned eighths) { return (size * eighths + 7) / 8; }

// The largest scale in eighths at which the picture fits the budget; 0 when none does.
unsigned ScaleInEighths(uint64_t width, uint64_t height, uint64_t keepPixels) {
  for (unsigned eighths = 8; eighths > 0; --eighths)
    if (Scaled(width, eighths) * Scaled(height, eighths) <= keepPixels) return eighths;
  return 0;
}

void LimitScans(j_common_ptr cinfo) {
  auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
  if (d->input_scan_number > kMaxScans) ErrorExit(cinfo);
}

}  // namespace

std::optional<Dib> ReadJpeg(std::span<const uint8_t> data, uint64_t maxPixels,
                            uint64_t keepPixels, Size* naturalSize) {
  if (data.empty()) return std::nullopt;
  // Everything the error exit may abandon lives on the heap, behind a pointer that does
  // not change after setjmp.
  const auto state = std::make_unique<JpegState>();
  jpeg_decompress_struct& cinfo = state->cinfo;
  cinfo.err = jpeg_std_error(&state->errors);
  state->errors.error_exit = ErrorExit;
  state->errors.emit_message = SilentMessage;
  state->errors.output_message = SilentOutput;
  cinfo.client_data = state.get();
  if (setjmp(state->jump)) return std::nullopt;

  jpeg_create_decompress(&cinfo);
  state->created = true;
  state->progress.progress_monitor = LimitScans;
  cinfo.progress = &state->progress;
  cinfo.mem->max_memory_to_use = kMaxDecoderMemory;
  jpeg_mem_src(&cinfo, data.data(), static_cast<unsigned long>(data.size()));
  if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK) return std::nullopt;
  if (cinfo.image_width == 0 || cinfo.image_height == 0 ||
      static_cast<uint64_t>(cinfo.image_width) * cinfo.image_height > maxPixels)
    return std::nullopt;

  const Size natural{static_cast<int32_t>(cinfo.image_width),
                     static_cast<int32_t>(cinfo.image_height)};
  const unsigned eighths = ScaleInEighths(cinfo.image_width, cinfo.image_height, keepPixels);
  if (eighths == 0) return std::nullopt;
  cinfo.scale_num = eighths;
  cinfo.scale_denom = 8;

  const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
  cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGR;
  jpeg_start_decompress(&cinfo);
  const auto width = static_cast<int32_t>(cinfo.output_width);
  const auto height = static_cast<int32_t>(cinfo.output_height);
  state->dib.emplace(width, height, 24, true);
  if (cmyk) state->cmykRow.resize(static_cast<size_t>(width) * 4);

  while (cinfo.output_scanline < cinfo.output_height) {
    uint8_t* out = state->dib->Row(static_cast<int32_t>(cinfo.output_scanline));
    JSAMPROW row = cmyk ? state->cmykRow.data() : out;
    if (jpeg_read_scanlines(&cinfo, &row, 1) != 1) return std::nullopt;
    if (cmyk) {
      // Files with an Adobe marker store CMYK inverted, which is how nearly all are made.
      const bool inverted = cinfo.saw_Adobe_marker;
      const uint8_t* p = state->cmykRow.data();
      for (int32_t x = 0; x < width; ++x, p += 4, out += 3) {
        const int c = inverted ? p[0] : 255 - p[0];
        const int m = inverted ? p[1] : 255 - p[1];
        const int y = inverted ? p[2] : 255 - p[2];
        const int k = inverted ? p[3] : 255 - p[3];
        out[0] = static_cast<uint8_t>(y * k / 255);
        out[1] = static_cast<uint8_t>(m * k / 255);
        out[2] = static_cast<uint8_t>(c * k / 255);
      }
    }
  }
  // Whatever follows the last scan line cannot change the picture; no need to read it.
  jpeg_abort_decompress(&cinfo);
  if (naturalSize) *naturalSize = natural;
  return std::move(state->dib);
}

}  // namespace folium
