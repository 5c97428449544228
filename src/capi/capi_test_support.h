#pragma once
// Helpers for the tests of the C library: HTML documents of different kinds and PDFs
// compared with their dates left aside.
#include <folium/folium.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/test_files.h"

namespace folium::test {

// PDF dates "(D:...)" and file identifiers "<hex>" in the trailer cleared, so that two
// conversions made at different moments compare equal when nothing else differs.
inline std::string WithoutDates(std::string pdf) {
  for (size_t at = pdf.find("(D:"); at != std::string::npos; at = pdf.find("(D:", at + 1)) {
    for (size_t i = at + 3; i < pdf.size() && pdf[i] != ')'; ++i) pdf[i] = '0';
  }
  for (size_t at = pdf.find("/ID [<"); at != std::string::npos; at = pdf.find("/ID [<", at + 1)) {
    for (size_t i = at + 6; i < pdf.size() && pdf[i] != ']'; ++i) {
      if (pdf[i] != '<' && pdf[i] != '>' && pdf[i] != ' ') pdf[i] = '0';
    }
  }
  return pdf;
}

struct OptionsDeleter {
  void operator()(folium_options* options) const { folium_options_free(options); }
};
using Options = std::unique_ptr<folium_options, OptionsDeleter>;

inline Options MakeOptions(const std::vector<std::pair<std::string, std::string>>& values) {
  Options options(folium_options_new());
  for (const auto& [name, value] : values) {
    if (folium_options_set(options.get(), name.c_str(), value.c_str()) != FOLIUM_OK) return nullptr;
  }
  return options;
}

struct BytesResult {
  folium_status status = FOLIUM_ERROR_INTERNAL;
  std::string pdf;
  std::string error;
};

inline BytesResult ConvertBytes(const std::string& html, const folium_options* options,
                                const char* baseFolder = nullptr) {
  BytesResult result;
  unsigned char* pdf = nullptr;
  size_t size = 0;
  result.status = folium_convert_bytes(html.data(), html.size(), baseFolder, options, &pdf, &size);
  result.error = folium_last_error();
  if (pdf != nullptr) result.pdf.assign(reinterpret_cast<const char*>(pdf), size);
  folium_free(pdf);
  return result;
}

// A 24-bit BMP of `side` x `side` pixels in a colour gradient.
inline std::string GradientBmp(int side) {
  const uint32_t row = static_cast<uint32_t>((side * 3 + 3) / 4 * 4);
  const uint32_t pixels = row * static_cast<uint32_t>(side);
  std::string bmp;
  const auto put = [&bmp](uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) bmp.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
  };
  bmp += "BM";
  put(54 + pixels, 4);
  put(0, 4);
  put(54, 4);
  put(40, 4);
  put(static_cast<uint32_t>(side), 4);
  put(static_cast<uint32_t>(side), 4);
  put(1, 2);
  put(24, 2);
  put(0, 4);
  put(pixels, 4);
  put(2835, 4);
  put(2835, 4);
  put(0, 4);
  put(0, 4);
  for (int y = 0; y < side; ++y) {
    std::string line;
    for (int x = 0; x < side; ++x) {
      line.push_back(static_cast<char>(x * 255 / side));
      line.push_back(static_cast<char>(y * 255 / side));
      line.push_back(static_cast<char>((x + y) * 127 / side));
    }
    line.resize(row, '\0');
    bmp += line;
  }
  return bmp;
}

// A document of several pages: headings, three font families in several styles, a table,
// a list, links and a picture (picture.bmp beside it, written by WriteLongDocument).
inline std::string LongDocumentHtml(int sections) {
  std::string html =
      "<html><head><title>Long document</title><style>"
      "body{font-family:'Times New Roman'} h2{font-family:Arial} code{font-family:'Courier New'}"
      "td{border:1px solid #888;padding:2px}</style></head><body>";
  for (int s = 1; s <= sections; ++s) {
    const std::string n = std::to_string(s);
    html += "<h1 id='s" + n + "'>Section " + n + "</h1><h2>Part " + n + ".1</h2>";
    html += "<p>Paragraph " + n + " with <b>bold</b>, <i>italic</i>, <b><i>both</i></b> and <code>code " + n +
            "</code>; see <a href='#s1'>the first section</a> or <a href='https://example.org/" + n +
            "'>a page elsewhere</a>. ";
    for (int w = 0; w < 40; ++w) html += "word" + std::to_string(w * s % 97) + " ";
    html += "</p><table><tr><th>Key</th><th>Value</th></tr>";
    for (int r = 0; r < 6; ++r) {
      html += "<tr><td>row " + std::to_string(r) + "</td><td>" + std::to_string(r * s * 37) + "</td></tr>";
    }
    html += "</table><ul><li>first</li><li>second</li></ul>";
    if (s % 3 == 1) html += "<p><img src='picture.bmp' width=48 height=48> A picture.</p>";
  }
  return html + "</body></html>";
}

inline std::filesystem::path WriteLongDocument(const std::filesystem::path& folder, int sections) {
  std::filesystem::create_directories(folder);
  WriteFile(folder / "picture.bmp", GradientBmp(32));
  return WriteFile(folder / "long.html", LongDocumentHtml(sections));
}

}  // namespace folium::test
