#include "html/token_buffer.h"

#include <algorithm>

#include "html/char_collection.h"
#include "platform/codepage.h"

namespace folium {
namespace {

constexpr size_t kInitialCapacity = 300;
constexpr char16_t kReplacementChar = 0xFFFD;

// Code pages whose bytes below 0x80 are plain ASCII, so that a run of such bytes needs
// no conversion call. Johab (1361) is missing on purpose: it maps the backslash to the
// won sign.
bool AsciiCompatible(int codePage) {
  switch (codePage) {
    case 0:
    case 1:
    case 2:
    case 437:
    case 874:
    case 932:
    case 936:
    case 949:
    case 950:
    case 10000:
    case 20866:
    case 21866:
    case kCodePageUtf8:
      return true;
    default:
      return (codePage >= 1250 && codePage <= 1258) || (codePage >= 28591 && codePage <= 28605);
  }
}

// Bytes the UTF-8 decoder takes for the character at `i`: a whole valid sequence, or the
// valid start of a broken one, which it replaces by one U+FFFD.
size_t Utf8SequenceLength(std::string_view bytes, size_t i) {
  const auto at = [&](size_t k) { return static_cast<uint8_t>(bytes[k]); };
  const uint8_t b = at(i);
  int len = 0;
  uint8_t lo = 0x80, hi = 0xBF;
  if (b >= 0xC2 && b <= 0xDF) {
    len = 2;
  } else if (b >= 0xE0 && b <= 0xEF) {
    len = 3;
    if (b == 0xE0) lo = 0xA0;
    if (b == 0xED) hi = 0x9F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    len = 4;
    if (b == 0xF0) lo = 0x90;
    if (b == 0xF4) hi = 0x8F;
  } else {
    return 1;
  }
  size_t j = i + 1;
  for (int k = 1; k < len; ++k, ++j) {
    const uint8_t lower = k == 1 ? lo : 0x80;
    const uint8_t upper = k == 1 ? hi : 0xBF;
    if (j >= bytes.size() || at(j) < lower || at(j) > upper) return j - i;
  }
  return static_cast<size_t>(len);
}

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c < 0xDC00; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c < 0xE000; }

}  // namespace

TokenBuffer::TokenBuffer() {
  chars_.reserve(kInitialCapacity);
  positions_.reserve(kInitialCapacity);
}

void TokenBuffer::AppendCodePoint(uint32_t codePoint, int32_t position) {
  if (codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint < 0xE000)) {
    Append(kReplacementChar, position);
  } else if (codePoint >= 0x10000) {
    const uint32_t v = codePoint - 0x10000;
    Append(static_cast<char16_t>(0xD800 + (v >> 10)), position);
    Append(static_cast<char16_t>(0xDC00 + (v & 0x3FF)), position);
  } else {
    Append(static_cast<char16_t>(codePoint), position);
  }
}

void TokenBuffer::AppendBytes(const CharCollection& collected, int codePage) {
  const std::string_view bytes = collected.Bytes();
  const std::span<const int32_t> positions = collected.Positions();
  const size_t n = bytes.size();
  if (n == 0) return;

  if (AsciiCompatible(codePage) &&
      std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<uint8_t>(c) < 0x80; })) {
    chars_.append(bytes.begin(), bytes.end());
    positions_.insert(positions_.end(), positions.begin(), positions.end());
    return;
  }

  std::u16string decoded = DecodeCodePage(codePage, bytes);
  // A code page the platform cannot read falls back to the default one.
  if (decoded.empty()) decoded = DecodeCodePage(kDefaultAnsiCodePage, bytes);
  if (decoded.size() == n) {
    for (size_t i = 0; i < n; ++i) Append(decoded[i], positions[i]);
    return;
  }
  // Multi-byte characters: walk the bytes the way the decoder took them.
  size_t b = 0;
  for (size_t k = 0; k < decoded.size(); ++k) {
    const int32_t position = positions[std::min(b, n - 1)];
    Append(decoded[k], position);
    if (IsHighSurrogate(decoded[k]) && k + 1 < decoded.size() && IsLowSurrogate(decoded[k + 1])) {
      Append(decoded[++k], position);
    }
    if (b < n) {
      size_t len = codePage == kCodePageUtf8 ? Utf8SequenceLength(bytes, b)
                                              : static_cast<size_t>(CharByteLength(codePage, static_cast<uint8_t>(bytes[b])));
      b += std::clamp<size_t>(len, 1, n - b);
    }
  }
}

}  // namespace folium
