#pragma once
// Conversions between the platform's code pages and UTF-16 (through iconv), and between
// UTF-8 and UTF-16 (our own, no allocation beyond the result).
#include <cstdint>
#include <string>
#include <string_view>

namespace folium {

inline constexpr int kCodePageUtf8 = 65001;
inline constexpr int kCodePageUtf16Le = 1200;
inline constexpr int kCodePageUtf16Be = 1201;
inline constexpr int kCodePageGb18030 = 54936;
inline constexpr int kDefaultAnsiCodePage = 1252;
inline constexpr int kOemCodePage = 437;

// Code pages known here: 437 (OEM), 866, 874, 932, 936, 949, 950, 1200 and 1201 (UTF-16
// little and big endian), 1250-1258, 10000 (Mac Roman), 10007 (Mac Cyrillic), 20866
// (KOI8-R), 21866 (KOI8-U), 28591-28606 (ISO 8859; 28606 is 8859-16), 54936 (GB 18030),
// 65001.
bool IsCodePageSupported(int codePage);

// Undecodable bytes become U+FFFD; an unsupported code page decodes as 1252.
std::u16string DecodeCodePage(int codePage, std::string_view bytes);
// Characters the code page cannot show become `replacement`.
std::string EncodeCodePage(int codePage, std::u16string_view text, char replacement = '?');

// Bytes taken by the character that starts with leadByte: 1 for single-byte code pages,
// 1 or 2 for the East Asian double-byte pages, 1 to 4 for UTF-8.
int CharByteLength(int codePage, uint8_t leadByte);
// Bytes the decoder takes for the character at bytes[i], which the lead byte alone may not
// tell: a UTF-8 sequence that breaks off counts up to its valid start (the decoder
// replaces that by one U+FFFD), and GB 18030 has four-byte characters. At least 1.
size_t CharByteLengthAt(int codePage, std::string_view bytes, size_t i);

// The UTF-8 sequence that starts at bytes[i]: its length, and whether it is valid (the
// shortest form, no surrogate, nothing beyond U+10FFFF). A broken sequence has the length
// of its valid start, at least 1.
struct Utf8Sequence {
  size_t length = 1;
  bool valid = false;
};
Utf8Sequence Utf8SequenceAt(std::string_view bytes, size_t i);

// The character at text[i], a surrogate pair taken as one; i moves past it.
char32_t NextCodePoint(std::u16string_view text, size_t& i);
// Appends one code point as UTF-8; the caller makes sure it is a scalar value.
void AppendUtf8(std::string& out, char32_t c);
std::string Utf16ToUtf8(std::u16string_view text);
std::u16string Utf8ToUtf16(std::string_view text);  // invalid sequences become U+FFFD

}  // namespace folium
