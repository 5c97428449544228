#pragma once
// One face of a font file, loaded once per process and shared by every font created on it.
// The file is read once; the character map and the advance widths are expanded at load so
// that measuring needs neither FreeType nor a lock. Only the rare glyph-outline queries go
// through FreeType, under the library's mutex.
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct FT_LibraryRec_;
struct FT_FaceRec_;
struct hb_font_t;

namespace folium {

// The process's FreeType library. FreeType objects are not thread-safe, so every call
// that touches a library or a face made from it holds `mutex`.
class FreeTypeLibrary {
 public:
  // Throws std::runtime_error when FreeType cannot start.
  static std::shared_ptr<FreeTypeLibrary> Create();
  ~FreeTypeLibrary();
  FreeTypeLibrary(const FreeTypeLibrary&) = delete;
  FreeTypeLibrary& operator=(const FreeTypeLibrary&) = delete;

  FT_LibraryRec_* handle() const { return handle_; }
  std::mutex& mutex() const { return mutex_; }

 private:
  FreeTypeLibrary() = default;
  FT_LibraryRec_* handle_ = nullptr;
  mutable std::mutex mutex_;
};

// Values of the face's "head", "hhea", "OS/2" and "post" tables, in design units.
// Absent tables are filled from the others so that every field is usable.
struct FaceDesignMetrics {
  uint16_t unitsPerEm = 2048;
  int16_t xMin = 0, yMin = 0, xMax = 0, yMax = 0;  // "head" bounding box of all glyphs
  int16_t hheaAscender = 0, hheaDescender = 0, hheaLineGap = 0;
  uint16_t advanceWidthMax = 0;
  uint16_t os2Version = 0xFFFF;  // 0xFFFF: no OS/2 table
  int16_t xAvgCharWidth = 0;
  uint16_t weightClass = 400;
  int16_t typoAscender = 0, typoDescender = 0, typoLineGap = 0;
  uint16_t winAscent = 0, winDescent = 0;
  int16_t capHeight = 0, xHeight = 0;
  int16_t strikeoutSize = 0, strikeoutPosition = 0;
  uint16_t firstChar = 0x20, lastChar = 0xFFFF, defaultChar = 0, breakChar = 0x20;
  uint8_t panose[10] = {};
  int16_t familyClass = 0;
  uint32_t codePageRange1 = 0;
  int32_t italicAngle = 0;  // 16.16 fixed degrees, counter-clockwise
  int16_t underlinePosition = 0, underlineThickness = 0;
  bool fixedPitch = false;
  bool symbol = false;  // only a symbol character map (platform 3, encoding 0)
};

struct GlyphBox {
  int32_t xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};

class FontFace {
 public:
  // nullptr when the file cannot be read or is not a TrueType/OpenType font.
  static std::shared_ptr<const FontFace> Load(std::shared_ptr<FreeTypeLibrary> library,
                                              const std::string& path, int index);
  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  const std::string& path() const { return path_; }
  int index() const { return index_; }
  const FaceDesignMetrics& metrics() const { return metrics_; }
  uint32_t glyphCount() const { return static_cast<uint32_t>(advances_.size()); }

  // Lock-free; 0 for a code point the font lacks.
  uint32_t GlyphIndex(char32_t codePoint) const {
    if (codePoint > 0x10FFFF) return 0;
    return pages_[static_cast<size_t>(pageIndex_[codePoint >> 8]) * 256 + (codePoint & 0xFF)];
  }
  // Design-unit advance ("hmtx"); 0 for a glyph the font does not have.
  uint16_t AdvanceUnits(uint32_t glyph) const {
    return glyph < advances_.size() ? advances_[glyph] : 0;
  }
  // Outline bounds in design units; nullopt for a glyph without ink (a space).
  std::optional<GlyphBox> GlyphBounds(uint32_t glyph) const;

  // One table's bytes, nullopt when absent.
  std::optional<std::span<const uint8_t>> Table(uint32_t tag) const;
  // The font as a standalone file: the file itself, or for a member of a collection a
  // file made of that member's tables.
  std::vector<uint8_t> WholeFont() const;

  // The face for HarfBuzz shaping, scaled to design units; made on first use and then
  // immutable, so that several threads may shape with it at once.
  hb_font_t* ShapingFont() const;

 private:
  struct TableRecord {
    uint32_t tag = 0;
    uint32_t checksum = 0;
    uint32_t offset = 0;
    uint32_t length = 0;
  };

  FontFace() = default;
  bool ParseDirectory();
  void ReadMetrics();
  void BuildCharacterMap();
  void BuildAdvances();
  void MapCode(char32_t codePoint, uint32_t glyph, bool overwrite);

  std::shared_ptr<FreeTypeLibrary> library_;
  std::string path_;
  int index_ = 0;
  // The file mapped read-only: only the tables in use are ever read into memory (a whole
  // face is hundreds of kilobytes, of which text needs the character map and advances).
  // Must outlive face_, which reads from it.
  std::span<const uint8_t> file_;
  void* mapping_ = nullptr;
  FT_FaceRec_* face_ = nullptr;
  bool collection_ = false;
  uint32_t sfntVersion_ = 0;
  std::vector<TableRecord> tables_;
  FaceDesignMetrics metrics_;
  // Two-level character map: pageIndex_[cp >> 8] selects a 256-entry page of pages_;
  // page 0 is all zeros and serves every empty page.
  std::vector<uint16_t> pageIndex_;
  std::vector<uint16_t> pages_;
  std::vector<uint16_t> advances_;
  mutable std::once_flag shapingOnce_;
  mutable hb_font_t* shapingFont_ = nullptr;
};

}  // namespace folium
