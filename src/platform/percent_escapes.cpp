/*
 * Both directions work on single bytes, so UTF-8 text passes through without being parsed.
 * Decoding copies lazily: plain text is appended only once a decoded escape follows it or the loop
 * ends.
 */
#include "platform/percent_escapes.h"

namespace folium {
namespace {

constexpr std::string_view::size_type npos = std::string_view::npos;

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::string DecodePercent(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t done = 0;  // text before this position is in `out`
  std::size_t scan = 0;
  while (true) {
    const std::size_t percent = text.find('%', scan);
    if (percent == npos || text.size() - percent < 3) break;
    const int high = HexDigitValue(text[percent + 1]);
    const int low = HexDigitValue(text[percent + 2]);
    if (high < 0 || low < 0) break;
    const char decoded = static_cast<char>(high * 16 + low);
    scan = percent + 3;
    // `done` stays behind while `scan` moves on, so %00 is copied with the next stretch:
    // "x%00y%20z" appends "x%00y" once the space is decoded.
    if (decoded == '\0') continue;  // stays as written
    out.append(text.substr(done, percent - done));
    out.push_back(decoded);
    done = scan;
  }
  out.append(text.substr(done));
  return out;
}

std::string EscapePathForUrl(std::string_view path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(path.size());
  for (const char c : path) {
    // As a signed char, a byte such as 0xC3 would be negative; unsigned, it fails b < 0x20 and is
    // copied unchanged.
    const auto b = static_cast<unsigned char>(c);
    if (c == '%' || c == '#' || c == '?' || c == '\\' || c == '"' || c == '&' || b < 0x20 || b == 0x7F) {
      out.push_back('%');
      out.push_back(kHex[b >> 4]);
      out.push_back(kHex[b & 0x0F]);
    } else {
      out.push_back(c);
    }
  }
  return out;
}

}  // namespace folium
