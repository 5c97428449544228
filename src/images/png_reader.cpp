/*
 * Decodes PNG bytes held in memory through libpng, either into a full-size bitmap or row by row
 * into a reducer. libpng reports an error by a long jump, so the working objects sit in one
 * heap-held state whose destructor frees them on every return. The size limits are checked before
 * any pixel memory is taken, and the conversions must be set up before the first row is read.
 */
#include "images/png_reader.h"

#include <png.h>

#include <cstring>
#include <memory>
#include <vector>

#include "images/picture_budget.h"

namespace folium {

namespace {

struct PngState {
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::span<const uint8_t> data;
  size_t pos = 0;
  std::optional<Dib> dib;
  std::optional<RowReducer> reducer;
  std::vector<uint8_t> row;

  ~PngState() {
    // The info struct is still null when its creation failed; the read struct must be freed even
    // then.
    if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
  }
};

// The default handlers print to the standard error; a damaged picture is not worth a line.
void OnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
// A warning is dropped and decoding goes on.
void OnWarning(png_structp, png_const_charp) {}

void ReadData(png_structp png, png_bytep out, png_size_t length) {
  auto* state = static_cast<PngState*>(png_get_io_ptr(png));
  // Compares with what is left, since pos + length could overflow. pos never passes the end, so
  // the subtraction cannot wrap; png_error does not return.
  if (length > state->data.size() - state->pos) png_error(png, "truncated");
  std::memcpy(out, state->data.data() + state->pos, length);
  state->pos += length;
}

}  // namespace

std::optional<Dib> ReadPng(std::span<const uint8_t> data, uint64_t maxPixels,
                           uint64_t keepPixels, Size* naturalSize) {
  // Everything the error jump may abandon lives on the heap, behind a pointer that does
  // not change after setjmp.
  const auto state = std::make_unique<PngState>();
  state->data = data;
  state->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
  if (!state->png) return std::nullopt;
  state->info = png_create_info_struct(state->png);
  if (!state->info) return std::nullopt;
  // An error in any libpng call below comes back here with a nonzero value, and the state's
  // destructor cleans up.
  if (setjmp(png_jmpbuf(state->png))) return std::nullopt;

  png_structp png = state->png;
  png_infop info = state->info;
  png_set_read_fn(png, state.get(), ReadData);
  png_read_info(png, info);

  const png_uint_32 width = png_get_image_width(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  // Widened before multiplying: 65536 x 65536 would be 0 in 32 bits.
  if (width == 0 || height == 0 || static_cast<uint64_t>(width) * height > maxPixels)
    return std::nullopt;
  const int colorType = png_get_color_type(png, info);
  const bool alpha =
      (colorType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS) != 0;

  png_set_expand(png);  // palette to colour, grey below 8 bits to 8, tRNS to alpha
  if (png_get_bit_depth(png, info) == 16) png_set_scale_16(png);
  if ((colorType & PNG_COLOR_MASK_COLOR) == 0) png_set_gray_to_rgb(png);
  png_set_bgr(png);
  const int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  const size_t pixelBytes = alpha ? 4 : 3;
  // The buffers below are sized from pixelBytes, so libpng must agree on the row length: 10 pixels
  // with alpha take 40 bytes.
  if (png_get_rowbytes(png, info) != pixelBytes * width) return std::nullopt;

  const uint64_t pixels = static_cast<uint64_t>(width) * height;
  if (pixels > keepPixels) {
    if (passes > 1) return std::nullopt;
    state->reducer.emplace(static_cast<int32_t>(width), static_cast<int32_t>(height),
                           ReductionFactor(width, height, keepPixels), alpha ? 32 : 24);
    state->row.resize(pixelBytes * width);
    for (png_uint_32 y = 0; y < height; ++y) {
      png_read_row(png, state->row.data(), nullptr);
      state->reducer->AddRow(state->row.data());
    }
    state->dib = state->reducer->Finish();
  } else {
    state->dib.emplace(static_cast<int32_t>(width), static_cast<int32_t>(height),
                       alpha ? 32 : 24, true);
    // An interlaced picture takes several passes over the same rows. Each pass fills in more
    // pixels, so a row must keep its contents between passes.
    for (int pass = 0; pass < passes; ++pass)
      for (png_uint_32 y = 0; y < height; ++y)
        png_read_row(png, state->dib->Row(static_cast<int32_t>(y)), nullptr);
  }
  state->dib->setHasAlpha(alpha);
  if (naturalSize) *naturalSize = Size{static_cast<int32_t>(width), static_cast<int32_t>(height)};
  // Chunks after the pixels (text, time) do not change the picture; they are not read.
  return std::move(state->dib);
}

}  // namespace folium
