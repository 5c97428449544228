#pragma once
// TrueType fonts of the platform as PDF fonts. Each font is used in two halves: a simple
// TrueType font in WinAnsiEncoding for the characters Windows-1252 can show, and, made on
// the first character it cannot, a Unicode companion (Type0 over a CIDFontType2
// descendant, Identity-H, with a ToUnicode map) that names glyphs by their ids. Text is
// split into runs of either kind as it is written, so that readers show, search and copy
// it in any script the font covers.
//
// Widths come from the platform's metrics (WinAnsi half) and from the font's own tables
// (companion); both are in thousandths of the em. The font file is embedded, as a subset
// that keeps the glyph ids, for archival output or when the document asks for it; a
// companion is always embedded, since its glyph ids mean nothing without the file.
#include <bitset>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "pdf/pdf_font.h"
#include "pdf/pdf_ttf.h"
#include "platform/font.h"

namespace folium {

class PdfCanvas;
class PdfStream;
struct PdfGlyphCluster;

class PdfFontTrueType : public PdfFontWinAnsi {
 public:
  // Style bits.
  static constexpr uint8_t kBold = 1;
  static constexpr uint8_t kItalic = 2;
  static constexpr uint8_t kUnderline = 4;
  static constexpr uint8_t kStrikeOut = 8;

  // Makes and registers the WinAnsi half of a family of the document's family list
  // (familyIndex counts from 1).
  static PdfFontTrueType* Create(PdfDocument& doc, int32_t familyIndex, uint8_t style,
                                 uint8_t charset);

  bool IsTrueType() const override { return true; }
  // WinAnsi half: FirstChar, LastChar, Widths and the embedded font file. Companion: the
  // descendant font with its widths, and the ToUnicode map. Running it again (a second
  // save) updates the same objects.
  void FinishFont() override;

  int32_t FamilyIndex() const { return familyIndex_; }
  uint8_t Style() const { return style_; }
  // The record the platform font was made from: height -1000, weight 700 or 400, the
  // style's italic, underline and strike-out, the character set, the family as face.
  const LogFont& LogFontRecord() const { return logFont_; }
  bool IsUnicode() const { return unicode_; }
  // A face with CFF outlines: all its text goes through the companion, a CIDFontType0
  // whose font program is embedded as a CFF subset (a simple TrueType font cannot hold
  // such outlines).
  bool IsCff() const { return cff_; }
  bool FixedPitch() const { return fixedPitch_; }
  const Font& PlatformFont() const { return *platformFont_; }
  const TextMetrics& textMetrics() const { return platformFont_->textMetrics(); }
  const OutlineTextMetrics& outlineTextMetrics() const { return platformFont_->outlineTextMetrics(); }

  // The WinAnsi half (itself for a WinAnsi half).
  PdfFontTrueType* Base() { return base_; }
  // The Unicode companion; with `create`, made and registered when there is none yet.
  PdfFontTrueType* Companion(bool create = true);
  // The descriptor, file and "BaseFont" of the half: the WinAnsi half's, which a
  // companion shares when the WinAnsi half is embedded; a companion embedded on its own
  // has its own.
  PdfDictionary* FontDescriptor() const { return Owner().descriptor_; }
  // The embedded font file, nullptr when nothing is embedded (yet).
  PdfStream* FontFile() const { return Owner().fontFile_; }
  // "BaseFont" as written: the font name, or once embedded the face's PostScript name,
  // prefixed with a subset tag for a subset.
  const std::string& EmbeddedName() const { return Owner().embeddedName_; }

  // --- WinAnsi half: what the text used ---
  void MarkByte(uint8_t code) { base_->usedBytes_.set(code); }
  bool ByteUsed(uint8_t code) const { return base_->usedBytes_.test(code); }
  // The position of the code point in the used-character table, inserting it (and making
  // the companion) when it is new. Positions move as characters are inserted.
  size_t UseCharacter(char32_t code);
  // The entry of the code point after UseCharacter.
  uint32_t UsedEntry(char32_t code) {
    const size_t pos = UseCharacter(code);
    return base_->usedEntries_[pos];
  }
  std::span<const char32_t> UsedCharacters() const { return base_->usedCodes_; }
  // Parallel to UsedCharacters: width | glyph << 16, 0 when the font has no glyph.
  std::span<const uint32_t> UsedEntries() const { return base_->usedEntries_; }
  // The glyph to write for a glyph index of shaped text: its first character is used
  // through the companion; a glyph without one is kept as it is (and in the subset).
  uint32_t UseGlyph(uint32_t glyph);

  // --- companion half ---
  // Every character of the font's Unicode map with its width and glyph.
  const UsedWide& AllCharacters() const { return all_; }

 private:
  PdfFontTrueType(PdfDocument& doc, std::string fontName);

  bool WantsEmbedding() const;
  const PdfFontTrueType& Owner() const { return descriptor_ ? *this : *base_; }
  void FinishWinAnsi();
  void FinishCompanion();
  // Writes the font file, or a subset holding the code points and glyphs, under this
  // half's descriptor and names the font after the face. False when the font data
  // cannot be read.
  bool Embed(std::vector<char32_t> codes, std::span<const uint32_t> glyphs);

  int32_t familyIndex_ = 0;
  uint8_t style_ = 0;
  LogFont logFont_;
  bool unicode_ = false;
  bool cff_ = false;
  bool fixedPitch_ = false;
  PdfFontTrueType* base_ = this;
  PdfFontTrueType* companion_ = nullptr;
  std::shared_ptr<const Font> platformFont_;

  // WinAnsi half, and a companion embedded on its own.
  PdfDictionary* descriptor_ = nullptr;
  PdfStream* fontFile_ = nullptr;
  std::string embeddedName_;

  // WinAnsi half.
  std::bitset<256> usedBytes_;
  PdfStream* cidSet_ = nullptr;
  std::vector<char32_t> usedCodes_;
  std::vector<uint32_t> usedEntries_;
  std::vector<uint32_t> extraGlyphs_;  // ascending; glyphs shown without a character

  // Companion half.
  UsedWide all_;
  std::vector<char32_t> glyphCodes_;  // first character of each glyph, built on need
  PdfDictionary* descendant_ = nullptr;
  PdfStream* toUnicode_ = nullptr;
};

// Family lookup: the installed family of that name (Latin-1 letters compared without
// case), else for "Helvetica", "Courier" and "Times" the TrueType families that replace
// them, else "Arial". Returns the family index counting from 1; raises EPdfInvalidValue
// "SetFont %s" when not even "Arial" is installed.
int32_t FindFontFamily(PdfDocument& doc, std::string_view family);

// The WinAnsi half for the family (UTF-8), style and character set, made when needed. A
// negative character set means the document's.
PdfFontTrueType* TrueTypeFont(PdfDocument& doc, std::string_view family, uint8_t style,
                              int charset);
// The WinAnsi half for a logical-font record of a metafile: weights from 600 up are bold.
PdfFontTrueType* TrueTypeFont(PdfDocument& doc, const LogFont& logFont);
// The TrueType font that stands in for one of the twelve standard names ("Helvetica",
// "Times-Bold", ...) where fonts must be embedded. Raises EPdfInvalidValue "SetFont %s"
// for another name.
PdfFontTrueType* TrueTypeStandIn(PdfDocument& doc, std::string_view standardName);

// Text with the canvas's current TrueType font (see PdfCanvas::WriteText, WriteGlyphs,
// MeasureText).
void WriteTrueTypeText(PdfCanvas& canvas, std::u16string_view text, bool nextLine);
void WriteTrueTypeGlyphs(PdfCanvas& canvas, std::u16string_view glyphs);
void WriteTrueTypePlacedGlyphs(PdfCanvas& canvas, std::u16string_view glyphs, std::span<const double> advances,
                               std::span<const PdfGlyphCluster> clusters);
// The width in thousandths of the em.
int64_t TrueTypeTextWidth(PdfFontTrueType& font, std::u16string_view text);

}  // namespace folium
