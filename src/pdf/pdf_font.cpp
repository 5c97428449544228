/*
 * Supplies ANSI character widths for PDF fonts and builds the dictionaries of the standard ones. A
 * standard font's constructor checks the name, registers a filled dictionary, then measures codes
 * 32 to 255 on a platform face into a table that later width queries read. A WinAnsi font without
 * a table answers with one default width, and the base class answers 0.
 */
#include "pdf/pdf_font.h"

#include <cmath>

#include "pdf/pdf_document.h"
#include "pdf/pdf_errors.h"
#include "pdf/pdf_text.h"
#include "platform/font.h"

namespace folium {
namespace {

struct StandardFace {
  const char* baseFont;
  const char16_t* family;  // the platform family with the same metrics
  bool bold;
  bool italic;
};

constexpr StandardFace kStandardFaces[] = {
    {"Helvetica", u"Helvetica", false, false},
    {"Helvetica-Bold", u"Helvetica", true, false},
    {"Helvetica-Oblique", u"Helvetica", false, true},
    {"Helvetica-BoldOblique", u"Helvetica", true, true},
    {"Times-Roman", u"Times", false, false},
    {"Times-Bold", u"Times", true, false},
    {"Times-Italic", u"Times", false, true},
    {"Times-BoldItalic", u"Times", true, true},
    {"Courier", u"Courier", false, false},
    {"Courier-Bold", u"Courier", true, false},
    {"Courier-Oblique", u"Courier", false, true},
    {"Courier-BoldOblique", u"Courier", true, true},
};

const StandardFace* FindStandardFace(std::string_view name) {
  for (const StandardFace& f : kStandardFaces) {
    if (name == f.baseFont) return &f;
  }
  return nullptr;
}

// Runs in the base-class initializer, so an unknown name throws before the constructor body
// dereferences the lookup result or registers a dictionary.
std::string CheckedName(std::string_view baseFont) {
  if (!FindStandardFace(baseFont)) throw EPdfInvalidValue("SetFont " + std::string(baseFont));
  return std::string(baseFont);
}

}  // namespace

PdfFont::PdfFont(PdfDocument& doc, std::string fontName)
    : doc_(&doc), fontName_(std::move(fontName)) {}

// Without a dictionary only the member changes, so SetData must come before this call for "Name"
// to be written here.
void PdfFont::SetResourceName(std::string name) {
  resourceName_ = std::move(name);
  if (data_) data_->AddName("Name", resourceName_);
}

int32_t PdfFont::GetAnsiCharWidth(std::string_view, size_t) const { return 0; }

int32_t PdfFontWinAnsi::GetAnsiCharWidth(std::string_view ansiText, size_t index) const {
  if (index >= ansiText.size()) return 0;
  // The unsigned cast keeps bytes above 127 from becoming negative indexes. Code 65 reads entry
  // 33; codes below 32 have no entry and get DefaultWidth.
  const auto code = static_cast<uint8_t>(ansiText[index]);
  if (Widths && code > 31) return (*Widths)[code - 32];
  return DefaultWidth;
}

bool PdfStandardFont::IsStandardName(std::string_view baseFont) {
  return FindStandardFace(baseFont) != nullptr;
}

PdfStandardFont::PdfStandardFont(PdfDocument& doc, std::string_view baseFont)
    : PdfFontWinAnsi(doc, CheckedName(baseFont)) {
  const StandardFace& face = *FindStandardFace(baseFont);
  auto dict = std::make_unique<PdfDictionary>(&doc.Xref());
  dict->AddName("Type", "Font");
  dict->AddName("Subtype", "Type1");
  dict->AddName("BaseFont", FontName());
  dict->AddName("Encoding", "WinAnsiEncoding");
  SetData(doc.Xref().Add(std::move(dict)));

  // Height -1000 makes every metric come in thousandths of the em.
  LogFont lf;
  lf.height = -1000;
  lf.weight = face.bold ? kFwBold : kFwNormal;
  lf.italic = face.italic ? 1 : 0;
  lf.charSet = kAnsiCharset;
  lf.SetFaceName(face.family);
  const std::shared_ptr<const Font> font = FontSystem::Instance().CreateFont(lf);
  Widths = std::make_unique<WidthTable>();
  for (int code = 32; code < 256; ++code) {
    // The platform font is asked by Unicode character, so each code is translated first; the width
    // of code 128 lands in entry 96.
    const double advance = font->Advance(WinAnsiToUnicode(static_cast<uint8_t>(code)));
    (*Widths)[static_cast<size_t>(code - 32)] = static_cast<uint16_t>(std::lround(advance));
  }
  // Entry 0 is code 32, the space, so control codes measure as wide as a space.
  DefaultWidth = (*Widths)[0];
  Ascent = font->outlineTextMetrics().ascent;
  Descent = font->outlineTextMetrics().descent;
}

}  // namespace folium
