#pragma once
// For the tests of pictures on a page: picture files to show, and where each bitmap
// transfer a page records landed.
#include <filesystem>
#include <fstream>
#include <vector>

#include "images/test_images.h"

#include "platform/emf_format.h"
#include "platform/emf_records.h"
#include "platform/geometry.h"
#include "platform/metafile.h"

namespace folium::testing_support {

// A PNG of w x h in one grey, written to `path`.
inline void WriteGreyPng(const std::filesystem::path& path, uint32_t w, uint32_t h) {
  test_images::PngLayout png;
  png.width = w;
  png.height = h;
  png.colorType = PNG_COLOR_TYPE_RGB;
  png.rows.assign(size_t{w} * h * 3, 0x80);
  const std::vector<uint8_t> bytes = test_images::EncodePng(png);
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A PNG of w x h in one red, each pixel covered `alpha` of 255, written to `path`.
inline void WriteTranslucentPng(const std::filesystem::path& path, uint32_t w, uint32_t h, uint8_t alpha) {
  test_images::PngLayout png;
  png.width = w;
  png.height = h;
  png.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
  for (uint32_t i = 0; i < w * h; ++i) png.rows.insert(png.rows.end(), {255, 0, 0, alpha});
  const std::vector<uint8_t> bytes = test_images::EncodePng(png);
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The destination of every picture transfer (stretched, masked or blended), in record order.
inline std::vector<Rect> PictureBoxes(const Metafile& page) {
  std::vector<Rect> boxes;
  page.Enumerate([&](const EmfRecord& r) {
    if (r.type() == kEmrStretchDiBits || r.type() == kEmrPlgBlt || r.type() == kEmrAlphaBlend) {
      const BitmapTransfer t = ReadBitmapTransfer(r);
      boxes.push_back(Rect{t.dest.x, t.dest.y, t.dest.x + t.destSize.cx, t.dest.y + t.destSize.cy});
    }
    return true;
  });
  return boxes;
}

}  // namespace folium::testing_support
