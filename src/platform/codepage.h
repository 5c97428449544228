#pragma once
// Conversions between the platform's code pages and UTF-16 (through iconv), and between
// UTF-8 and UTF-16 (our own, no allocation beyond the result).
#include <cstdint>
#include <string>
#include <string_view>

namespace folium {

inline constexpr int kCodePageUtf8 = 65001;
inline constexpr int kDefaultAnsiCodePage = 1252;
inline constexpr int kOemCodePage = 437;

// Code pages known here: 437 (OEM), 874, 932, 936, 949, 950, 1250-1258, 28591-28605
// (ISO 8859), 20866 (KOI8-R), 21866 (KOI8-U), 65001.
bool IsCodePageSupported(int codePage);

// Undecodable bytes become U+FFFD; an unsupported code page decodes as 1252.
std::u16string DecodeCodePage(int codePage, std::string_view bytes);
// Characters the code page cannot show become `replacement`.
std::string EncodeCodePage(int codePage, std::u16string_view text, char replacement = '?');

// Bytes taken by the character that starts with leadByte: 1 for single-byte code pages,
// 1 or 2 for the East Asian double-byte pages, 1 to 4 for UTF-8.
int CharByteLength(int codePage, uint8_t leadByte);

std::string Utf16ToUtf8(std::u16string_view text);
std::u16string Utf8ToUtf16(std::string_view text);  // invalid sequences become U+FFFD

}  // namespace folium
