#include "pdf/jpeg_encoder.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>  // before jpeglib.h, which uses FILE
#include <memory>
#include <vector>

#include <jpeglib.h>
#include <jerror.h>

#include "pdf/byte_stream.h"
#include "platform/dib.h"

namespace folium {
namespace {

constexpr size_t kOutputBuffer = 16384;

struct EncoderState {
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr errors{};
  jpeg_destination_mgr destination{};
  std::jmp_buf jump{};
  ByteStream* out = nullptr;
  bool writeFailed = false;
  JOCTET buffer[kOutputBuffer];
};

// The library's default error exit ends the process; ours returns to EncodeJpeg.
[[noreturn]] void ErrorExit(j_common_ptr cinfo) {
  auto* state = static_cast<EncoderState*>(cinfo->client_data);
  std::longjmp(state->jump, 1);
}
void SilentMessage(j_common_ptr, int) {}
void SilentOutput(j_common_ptr) {}

void InitDestination(j_compress_ptr cinfo) {
  auto* state = static_cast<EncoderState*>(cinfo->client_data);
  cinfo->dest->next_output_byte = state->buffer;
  cinfo->dest->free_in_buffer = kOutputBuffer;
}

// Hands a block to the byte stream. A stream that raises must not unwind through the
// library's C frames, so the exception is caught here and the encoder told to stop.
bool Deliver(EncoderState& state, size_t n) {
  if (n == 0 || state.writeFailed) return !state.writeFailed;
  try {
    state.out->Write(state.buffer, n);
    return true;
  } catch (...) {
    state.writeFailed = true;
    return false;
  }
}

boolean EmptyOutputBuffer(j_compress_ptr cinfo) {
  auto* state = static_cast<EncoderState*>(cinfo->client_data);
  if (!Deliver(*state, kOutputBuffer)) ERREXIT(cinfo, JERR_FILE_WRITE);
  cinfo->dest->next_output_byte = state->buffer;
  cinfo->dest->free_in_buffer = kOutputBuffer;
  return TRUE;
}

void TermDestination(j_compress_ptr cinfo) {
  auto* state = static_cast<EncoderState*>(cinfo->client_data);
  if (!Deliver(*state, kOutputBuffer - cinfo->dest->free_in_buffer)) {
    ERREXIT(cinfo, JERR_FILE_WRITE);
  }
}

// Fills `rgb` with the row's pixels as R, G, B for a palette bitmap.
void ExpandIndexedRow(const Dib& dib, int32_t y, std::vector<uint8_t>& rgb) {
  const auto& palette = dib.palette();
  uint8_t* p = rgb.data();
  for (int32_t x = 0; x < dib.width(); ++x) {
    const uint8_t index = dib.PixelIndex(x, y);
    const RgbQuad q = index < palette.size() ? palette[index] : RgbQuad{};
    *p++ = q.red;
    *p++ = q.green;
    *p++ = q.blue;
  }
}

// Everything between setjmp and the end lives in `state` or is plain data, so that the
// long jump of an error leaves nothing to destroy.
bool Encode(EncoderState& state, const Dib& dib, int quality, std::vector<uint8_t>& rowBuffer) {
  jpeg_compress_struct& cinfo = state.cinfo;
  if (setjmp(state.jump)) {
    jpeg_destroy_compress(&cinfo);
    return false;
  }
  jpeg_create_compress(&cinfo);
  cinfo.dest = &state.destination;

  const uint16_t bits = dib.bitCount();
  cinfo.image_width = static_cast<JDIMENSION>(dib.width());
  cinfo.image_height = static_cast<JDIMENSION>(dib.height());
  if (bits == 24) {
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_EXT_BGR;
  } else if (bits == 32) {
    cinfo.input_components = 4;
    cinfo.in_color_space = JCS_EXT_BGRX;
  } else {
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
  }
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    const auto y = static_cast<int32_t>(cinfo.next_scanline);
    JSAMPROW row;
    if (bits == 24 || bits == 32) {
      row = const_cast<JSAMPROW>(dib.Row(y));
    } else {
      ExpandIndexedRow(dib, y, rowBuffer);
      row = rowBuffer.data();
    }
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  return true;
}

}  // namespace

bool EncodeJpeg(const Dib& bitmap, int quality, ByteStream& out) {
  if (bitmap.empty() || bitmap.width() > kMaxJpegDimension || bitmap.height() > kMaxJpegDimension) {
    return false;
  }
  const uint16_t bits = bitmap.bitCount();
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return false;

  auto state = std::make_unique<EncoderState>();
  state->out = &out;
  state->cinfo.err = jpeg_std_error(&state->errors);
  state->errors.error_exit = ErrorExit;
  state->errors.emit_message = SilentMessage;
  state->errors.output_message = SilentOutput;
  state->cinfo.client_data = state.get();
  state->destination.init_destination = InitDestination;
  state->destination.empty_output_buffer = EmptyOutputBuffer;
  state->destination.term_destination = TermDestination;

  std::vector<uint8_t> rowBuffer;
  if (bits <= 8) rowBuffer.resize(static_cast<size_t>(bitmap.width()) * 3);
  return Encode(*state, bitmap, std::clamp(quality, 1, 100), rowBuffer) && !state->writeFailed;
}

}  // namespace folium
