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
    case 866:
    case 874:
    case 932:
    case 936:
    case 949:
    case 950:
    case 10000:
    case 10007:
    case 20866:
    case 21866:
    case kCodePageGb18030:
    case kCodePageUtf8:
      return true;
    default:
      return (codePage >= 1250 && codePage <= 1258) || (codePage >= 28591 && codePage <= 28606);
  }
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
    if (b < n) b += std::min(CharByteLengthAt(codePage, bytes, b), n - b);
  }
}

}  // namespace folium
