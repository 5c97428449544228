#pragma once
// Platform fonts: the installed families and fonts created from logical-font records.
// Families are resolved through fontconfig and faces read with FreeType; a face is loaded
// once per process and shared by every font created on it.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/log_font.h"

namespace folium {

class FontFace;  // one loaded font file (private to the font system)

// Four-character table tag as the font file spells it, e.g. FontTag("cmap").
constexpr uint32_t FontTag(const char (&t)[5]) {
  return (static_cast<uint32_t>(static_cast<uint8_t>(t[0])) << 24) |
         (static_cast<uint32_t>(static_cast<uint8_t>(t[1])) << 16) |
         (static_cast<uint32_t>(static_cast<uint8_t>(t[2])) << 8) |
         static_cast<uint32_t>(static_cast<uint8_t>(t[3]));
}

// A font at one size, immutable once created and safe to share between threads.
// All metrics are in pixels of the reference screen at the font's size; a font created
// with height -1000 therefore reports them in thousandths of the em.
class Font {
 public:
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  const LogFont& logFont() const { return logFont_; }
  // The installed family that serves this font (UTF-8), e.g. "Liberation Sans" for "Arial".
  const std::string& familyName() const;
  // The em size in pixels (sub-pixel); cell height = em + internal leading.
  double emPixels() const { return emPixels_; }

  const TextMetrics& textMetrics() const { return textMetrics_; }
  const OutlineTextMetrics& outlineTextMetrics() const { return outlineMetrics_; }
  bool IsFixedPitch() const { return !textMetrics_.IsVariablePitch(); }

  // Glyph of a code point; 0 (the default glyph) when the font has none.
  uint32_t GlyphIndex(char32_t codePoint) const;
  // Unhinted advance widths in pixels at this size, with sub-pixel precision. A code point
  // the font lacks measures as the default glyph.
  double Advance(char32_t codePoint) const;
  double GlyphAdvance(uint32_t glyph) const;
  // A+B+C widths of first..last, rounded to pixels as the platform reports them.
  void GetCharAbcWidths(char32_t first, char32_t last, AbcWidth* out) const;

  // One table of the font file (tag from FontTag) or, with tag 0, the whole file.
  // nullopt when the table is absent.
  std::optional<std::vector<uint8_t>> FontData(uint32_t tag = 0) const;

  // Outlines in a "CFF " table (OpenType with PostScript outlines) rather than "glyf".
  bool HasCffOutlines() const;

  // Pixels per design unit at this size (emPixels / unitsPerEm).
  double designScale() const { return scale_; }
  // Design-unit advance of a code point ("hmtx"; the default glyph's when it is missing).
  uint32_t AdvanceUnits(char32_t codePoint) const;
  // The shared face behind this font, for the platform layer's own measuring.
  const FontFace& face() const { return *face_; }

 private:
  friend class FontSystem;
  Font(std::shared_ptr<const FontFace> face, const LogFont& logFont);

  std::shared_ptr<const FontFace> face_;
  std::string familyName_;
  LogFont logFont_;
  double emPixels_ = 0;
  double scale_ = 0;  // pixels per design unit
  TextMetrics textMetrics_;
  OutlineTextMetrics outlineMetrics_;
};

class FontSystem {
 public:
  // The process-wide font system; safe to use from several threads.
  static FontSystem& Instance();

  // Installed TrueType (glyf) families, without vertical "@" faces, plus the names that
  // fontconfig serves from a metric-compatible TrueType face ("Arial", "Times New Roman",
  // "Courier New", "Helvetica", "Times", "Courier", and families installed only with CFF
  // outlines that have such a face); sorted, case-insensitively unique.
  const std::vector<std::string>& InstalledFamilies() const;
  // Case-insensitive (Latin-1 letters) membership in InstalledFamilies().
  bool IsInstalled(std::string_view family) const;
  // The family as InstalledFamilies() spells it, when it is there. Cheaper than the
  // whole list, which needs every metric-compatible name settled.
  std::optional<std::string> InstalledName(std::string_view family) const;

  // Never null. A family is served by its TrueType face or a metric-compatible one; a
  // family installed only in other formats by a TrueType face of its kind; any other
  // name by the default sans-serif face, as the platform's font mapper does.
  std::shared_ptr<const Font> CreateFont(const LogFont& logFont);

  // A font for a character `font` lacks: the same record (size, weight, slant,
  // decorations) on an installed face that has it, chosen to resemble the font's kind
  // (serif, sans-serif, monospace) and for the language (a BCP 47 tag such as "ja"; empty
  // for the locale's). Its record names the face by family, or for a face with CFF
  // outlines by PostScript name, so that CreateFont of the record gives the same face
  // again. The faces found are kept per face, style, script and language, so that a text
  // asks fontconfig once per script. nullptr when no usable face has the character.
  std::shared_ptr<const Font> FallbackFont(const Font& font, char32_t codePoint,
                                           std::string_view lang = {});

 private:
  FontSystem();
  ~FontSystem();
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace folium
