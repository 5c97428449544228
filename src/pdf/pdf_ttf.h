#pragma once
// PdfTTF: a short-lived reader of a TrueType font's own tables ("cmap", "head", "hmtx",
// "hhea", and "name" for the PostScript name). It turns the font's Unicode character map
// into the table a Unicode companion font writes its glyphs and widths from.
//
// Every read is bounds-checked: a table that is missing, truncated or inconsistent gives
// an empty (or shorter) result, never a read outside the data.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace folium {

class Font;

// The font's characters: code points in ascending order, each with a 32-bit entry
// holding its width in thousandths of the em (low 16 bits) and its glyph (high 16 bits).
struct UsedWide {
  std::vector<char32_t> codes;
  std::vector<uint32_t> entries;

  static uint32_t Entry(uint32_t width, uint32_t glyph) {
    return (width & 0xFFFF) | ((glyph & 0xFFFF) << 16);
  }
  static uint32_t WidthOf(uint32_t entry) { return entry & 0xFFFF; }
  static uint32_t GlyphOf(uint32_t entry) { return entry >> 16; }

  size_t size() const { return codes.size(); }
  // The entry of a code point (binary search), 0 when the font has no glyph for it.
  uint32_t Find(char32_t code) const;
};

class PdfTTF {
 public:
  using Table = std::optional<std::vector<uint8_t>>;

  // Reads the four tables through the platform's font-data call.
  explicit PdfTTF(const Font& font);
  PdfTTF(Table cmap, Table head, Table hmtx, Table hhea);

  // Every code point of the Unicode character map that has a glyph, with its width and
  // glyph. The map is the full-repertoire one (Windows platform, encoding 10, format 12)
  // when the font has it, else the BMP one (encoding 1, format 4), else the symbol one
  // (encoding 0, format 4). Widths are rounded to thousandths of the em; a fixed-pitch
  // font gives every character the first advance of "hmtx". Without a usable character
  // map, or without "head", "hmtx" and "hhea", the table is empty; with an em size below
  // 16 units the widths are 0.
  UsedWide AllCharacters(bool fixedPitch) const;

  // Advance of a glyph in thousandths of the em, as the font's "hmtx" gives it (glyphs
  // past the listed advances take the last one); 0 when the tables are unusable.
  uint32_t GlyphWidth(uint32_t glyph) const;

 private:
  Table cmap_;
  Table head_;
  Table hmtx_;
  Table hhea_;
};

// The PostScript name (name ID 6) of a "name" table as Windows-1252 bytes, each
// character without a Windows-1252 byte becoming a space. Windows and Unicode platform
// records (UTF-16BE) are preferred over Macintosh ones (8-bit); nullopt when the table
// has no usable record.
std::optional<std::string> PostScriptName(std::span<const uint8_t> nameTable);

}  // namespace folium
