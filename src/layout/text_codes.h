#pragma once
// The characters a text section stores besides ordinary text, and the break codes kept
// beside them, one byte per character.
#include <cstdint>

namespace folium {

// Placeholders that stand in the text for an object, and the forced line break.
inline constexpr char16_t kControlChar = 2;  // a form control
inline constexpr char16_t kImageChar = 4;    // an inline image or panel
inline constexpr char16_t kBreakChar = 8;    // a br element
inline constexpr char16_t kSpaceChar = 32;
inline constexpr char16_t kNoBreakSpace = 160;
inline constexpr char16_t kSoftHyphen = 0xAD;
inline constexpr char16_t kZeroWidthSpace = 0x200B;

// Break codes.
inline constexpr char kBreakAfter = 'y';      // a line may end after this character
inline constexpr char kNoBreak = 'n';         // inside NOBR, and all preformatted text
inline constexpr char kSoftHyphenAfter = 's'; // a soft hyphen followed; breaking shows "-"
inline constexpr char kMarkedBreak = 'a';     // a WBR followed

// Ideographic scripts break between any two characters.
constexpr bool IsWideChar(char16_t c) { return c > 0x2FFF; }

constexpr bool IsObjectChar(char16_t c) { return c == kControlChar || c == kImageChar; }

constexpr bool IsBreakChar(char16_t c) {
  return c == kControlChar || c == kImageChar || c == kBreakChar || c == kSpaceChar || c == u'-' ||
         c == u'?' || IsWideChar(c);
}

// A break opportunity marked on the character itself.
constexpr bool IsMarkedBreakCode(char code) { return code == kMarkedBreak || code == kSoftHyphenAfter; }

}  // namespace folium
