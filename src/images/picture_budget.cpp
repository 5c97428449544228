/*
 * Shrinks a picture row by row, keeping just one row of sums and the reduced picture in memory.
 * AddRow adds each pixel to the sums of its output column; once factor_ rows are in, EmitRow turns
 * the sums into one output row and clears them. Finish writes a last partial block and moves the
 * picture out, so it is called once, after the last row.
 */
#include "images/picture_budget.h"

#include <stdexcept>

namespace folium {

namespace {

constexpr size_t kSumsPerColumn = 5;

uint64_t Shrunk(uint64_t size, uint64_t factor) { return (size + factor - 1) / factor; }

}  // namespace

uint32_t ReductionFactor(uint64_t width, uint64_t height, uint64_t budget) {
  // The product below never drops under 1 for a non-empty picture, so a budget of 0 would loop
  // forever.
  if (budget == 0) budget = 1;
  uint32_t f = 1;
  while (Shrunk(width, f) * Shrunk(height, f) > budget) ++f;
  return f;
}

RowReducer::RowReducer(int32_t width, int32_t height, uint32_t factor, uint16_t bitCount)
    : width_(width), factor_(factor == 0 ? 1 : factor), bitCount_(bitCount) {
  if (bitCount != 24 && bitCount != 32) throw std::invalid_argument("RowReducer: bit count");
  out_ = Dib(static_cast<int32_t>(Shrunk(static_cast<uint64_t>(width), factor_)),
             static_cast<int32_t>(Shrunk(static_cast<uint64_t>(height), factor_)), bitCount, true);
  out_.setHasAlpha(bitCount == 32);
  sums_.assign(static_cast<size_t>(out_.width()) * kSumsPerColumn, 0);
}

void RowReducer::AddRow(const uint8_t* row) {
  const size_t step = bitCount_ / 8;
  for (int32_t x = 0; x < width_; ++x, row += step) {
    uint64_t* s = &sums_[static_cast<size_t>(x / static_cast<int32_t>(factor_)) * kSumsPerColumn];
    // With alpha, s[3] sums the weights that divide the colours and s[4] counts the pixels that
    // divide the alpha; for 24-bit rows both are the pixel count.
    const uint64_t weight = step == 4 ? row[3] : 1;
    s[0] += row[0] * weight;
    s[1] += row[1] * weight;
    s[2] += row[2] * weight;
    s[3] += weight;
    s[4] += 1;
  }
  if (++rowsInBlock_ == static_cast<int32_t>(factor_)) EmitRow();
}

void RowReducer::EmitRow() {
  if (outRow_ >= out_.height()) return;
  uint8_t* dst = out_.Row(outRow_++);
  const size_t step = bitCount_ / 8;
  for (int32_t x = 0; x < out_.width(); ++x, dst += step) {
    uint64_t* s = &sums_[static_cast<size_t>(x) * kSumsPerColumn];
    const uint64_t weight = s[3];
    if (weight > 0) {
      // Adding half the divisor rounds to the nearest value instead of down.
      for (int c = 0; c < 3; ++c) dst[c] = static_cast<uint8_t>((s[c] + weight / 2) / weight);
    }
    if (step == 4) dst[3] = static_cast<uint8_t>((weight + s[4] / 2) / (s[4] == 0 ? 1 : s[4]));
    for (size_t i = 0; i < kSumsPerColumn; ++i) s[i] = 0;
  }
  rowsInBlock_ = 0;
}

Dib RowReducer::Finish() {
  if (rowsInBlock_ > 0) EmitRow();
  return std::move(out_);
}

}  // namespace folium
