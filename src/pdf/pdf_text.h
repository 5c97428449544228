#pragma once
// Text conversions of the PDF engine: Windows-1252 (the WinAnsiEncoding of simple fonts and
// the byte form of text strings), UTF-8 and UTF-16, and the "ANSI" text of the document's
// code page. ANSI text is a byte string in a code page; UTF-8 <-> UTF-16 goes through
// platform/codepage.h.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/codepage.h"

namespace folium {

// UTF-16 values of the 256 bytes of Windows-1252. The five bytes the code page leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to themselves.
const std::array<char16_t, 256>& WinAnsiTable();
inline char16_t WinAnsiToUnicode(uint8_t b) { return WinAnsiTable()[b]; }

// The Windows-1252 byte of a code point, or -1 when the code page has none. Code points
// up to 255 are their own byte only where the table maps that byte to itself.
int Utf16ToCp1252(char32_t codePoint);

// True when every character of the UTF-8 text is a code point up to 255 that is its own
// byte in Windows-1252 (so e-acute passes, the euro sign does not). Empty text passes;
// malformed UTF-8 does not.
bool IsCp1252Utf8(std::string_view utf8);

// Each character becomes one byte: code points up to 255 their own byte (a space when
// Windows-1252 puts another character there), others their Windows-1252 byte or nothing.
std::string Utf8ToCp1252(std::string_view utf8);
std::string Cp1252ToUtf8(std::string_view cp1252);

// The code page "ANSI" text is in when nobody says otherwise.
int SystemAnsiCodePage();
bool IsFarEastCodePage(int codePage);

std::string AnsiTextToUtf8(std::string_view ansi, int codePage = SystemAnsiCodePage());
std::string Utf8ToAnsiText(std::string_view utf8, int codePage = SystemAnsiCodePage());
std::u16string AnsiTextToUtf16(std::string_view ansi, int codePage = SystemAnsiCodePage());

// The font character set that goes with a code page (0 for the Western ones).
int CharsetOfCodePage(int codePage);

// Two upper-case hex digits per byte, in memory order.
std::string HexOfBytes(std::span<const uint8_t> bytes);

}  // namespace folium
