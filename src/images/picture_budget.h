#pragma once
// How large a picture a document keeps. A page shows a picture at a few hundred pixels
// per inch at most, while a camera or a scanner easily makes one of tens of millions of
// pixels; every copy on its way to the PDF file (the cache, the page record, the image
// object) would cost that much memory again. Pictures above the budget are decoded at a
// reduced size where the format lets us do that without holding the whole picture,
// and refused otherwise.
#include <cstdint>

#include "platform/dib.h"

namespace folium {

// About an A3 page at 300 pixels per inch.
inline constexpr uint64_t kMaxPagePicturePixels = 4096ull * 4096ull;

// The smallest whole factor f for which a width x height picture shrunk to
// ceil(width / f) x ceil(height / f) has at most `budget` pixels; 1 when it fits already.
uint32_t ReductionFactor(uint64_t width, uint64_t height, uint64_t budget);

// Shrinks a picture whose rows arrive one at a time, top row first, by averaging blocks
// of factor x factor pixels (the blocks at the right and bottom edges may be smaller).
// Rows are 24-bit B G R or 32-bit B G R A with straight alpha; colours of 32-bit pixels
// are weighted by their alpha so that transparent pixels do not darken their neighbours.
class RowReducer {
 public:
  // Throws std::length_error when the reduced picture would exceed kMaxBitmapPixels.
  RowReducer(int32_t width, int32_t height, uint32_t factor, uint16_t bitCount);

  void AddRow(const uint8_t* row);
  // The reduced picture (top-down), once every row was added.
  Dib Finish();

 private:
  void EmitRow();

  int32_t width_;
  uint32_t factor_;
  uint16_t bitCount_;
  int32_t rowsInBlock_ = 0;
  int32_t outRow_ = 0;
  Dib out_;
  std::vector<uint64_t> sums_;  // per output column: blue, green, red, alpha, pixel count
};

}  // namespace folium
