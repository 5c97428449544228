#pragma once
// Fonts as PDF resources. PdfFont is what the canvas selects and measures with; the
// TrueType fonts (a WinAnsi half and its Unicode companion, pdf_font_truetype.h) derive
// from PdfFontWinAnsi and plug in through the virtual operations below. PdfStandardFont
// gives text one of the twelve Latin standard fonts, which every reader has built in.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "pdf/pdf_dictionary_wrapper.h"

namespace folium {

class PdfDocument;

class PdfFont : public PdfDictionaryWrapper {
 public:
  PdfFont(PdfDocument& doc, std::string fontName);

  PdfDocument& Document() const { return *doc_; }
  // "F" followed by the number of fonts the document registered before this one.
  const std::string& ResourceName() const { return resourceName_; }
  // Set by the document when it registers the font; also stored under "Name".
  void SetResourceName(std::string name);
  // The name written as "BaseFont".
  const std::string& FontName() const { return fontName_; }

  int32_t Ascent = 0;   // thousandths of the em
  int32_t Descent = 0;

  // Width of the ANSI character at `index` of the text, in thousandths of the em.
  virtual int32_t GetAnsiCharWidth(std::string_view ansiText, size_t index) const;
  // TrueType fonts write characters outside Windows-1252 through their Unicode companion;
  // other fonts show them as "?".
  virtual bool IsTrueType() const { return false; }
  // Run for every font of the document when it is saved, after all pages are drawn
  // (widths, Unicode map, embedding).
  virtual void FinishFont() {}

 private:
  PdfDocument* doc_;
  std::string resourceName_;
  std::string fontName_;
};

// A simple font in WinAnsiEncoding with widths of codes 32 to 255.
class PdfFontWinAnsi : public PdfFont {
 public:
  using WidthTable = std::array<uint16_t, 224>;
  using PdfFont::PdfFont;

  uint16_t DefaultWidth = 0;
  std::unique_ptr<WidthTable> Widths;  // codes 32..255; absent: every code has DefaultWidth

  int32_t GetAnsiCharWidth(std::string_view ansiText, size_t index) const override;
};

// Helvetica, Times-Roman and Courier in their four styles: "Type" /Font, "Subtype"
// /Type1, "BaseFont", "Encoding" /WinAnsiEncoding, nothing embedded. Widths are measured
// on the platform's metric-compatible faces.
class PdfStandardFont : public PdfFontWinAnsi {
 public:
  static bool IsStandardName(std::string_view baseFont);
  // Registers its dictionary; raises EPdfInvalidValue "SetFont %s" for another name.
  PdfStandardFont(PdfDocument& doc, std::string_view baseFont);
};

}  // namespace folium
