/*
 * Appends PDF content operators as text to the contents stream of one target page and keeps that
 * page's resource dictionaries in step with them. SetPage looks up the stream's writer, the font
 * dictionary and the page height, and the operator methods then write through that writer, or do
 * nothing without one. Font, size and word spacing last written are remembered on the page, so
 * repeated selections add nothing. DrawMetafile has to put those remembered values back when its
 * closing "Q" undoes the operators behind them. XObject drawing and the shape helpers are built
 * from the same operators.
 */
#include "pdf/pdf_canvas.h"

#include <cmath>

#include "pdf/pdf_document.h"
#include "pdf/metafile_renderer.h"
#include "pdf/pdf_errors.h"
#include "pdf/pdf_font.h"
#include "pdf/pdf_font_truetype.h"
#include "pdf/pdf_page.h"
#include "pdf/pdf_stream.h"
#include "pdf/pdf_text.h"
#include "pdf/pdf_write.h"
#include "platform/codepage.h"

namespace folium {
namespace {

// The byte a simple font shows for the character at text[i] (advancing i past it): its
// Windows-1252 byte, a space for the no-break space, "?" for anything else (a surrogate
// pair is one character, one "?").
uint8_t NextAnsiByte(std::u16string_view text, size_t& i) {
  const char32_t c = NextCodePoint(text, i);
  // Tested before the table lookup because Windows-1252 has a byte of its own for this character,
  // which would otherwise be written instead of a plain space.
  if (c == 0xA0) return ' ';
  const int b = Utf16ToCp1252(c);
  return b >= 0 ? static_cast<uint8_t>(b) : '?';
}

}  // namespace

// Until SetDeviceMapping is called the offsets are 0, so DeviceY gives negative values: y grows
// downwards in device space and upwards on the page.
PdfCanvas::PdfCanvas(PdfDocument* doc, float deviceFactor)
    : doc_(doc), deviceFactor_(deviceFactor), scaleX_(deviceFactor), scaleY_(deviceFactor) {}

// Clears every page-bound pointer first, so a page lacking fonts or contents never leaves those of
// the previous page in use. The device mapping and drawing offsets are not page-bound and stay as
// they were.
void PdfCanvas::SetPage(PdfPage* page) {
  page_ = page;
  contents_ = nullptr;
  writer_ = nullptr;
  pageFonts_ = nullptr;
  pageHeight_ = 0;
  if (!page) return;
  if (PdfDictionary* resources = page->PdfDictionaryOf("Resources")) {
    pageFonts_ = resources->PdfDictionaryOf("Font");
  }
  // A missing entry, or one that is not a stream, gives nullptr here; the page is then still
  // selected, but its operators are dropped.
  contents_ = dynamic_cast<PdfStream*>(page->ValueOf("Contents"));
  if (contents_) writer_ = &contents_->ContentWriter();
  // Item 3 of the box is its upper y coordinate, which equals the height when the box starts at y
  // = 0.
  if (auto* height = dynamic_cast<PdfNumber*>(page->MediaBox().ItemAt(3))) {
    pageHeight_ = static_cast<float>(height->Value());
  }
  // At 96 dots per inch this gives 72 / 96 = 0.75 points per pixel.
  deviceFactor_ = 72.0f / static_cast<float>(page->Document().ScreenDpi());
}

PdfPage* PdfCanvas::GetPage() const {
  if (!page_) throw EPdfInvalidOperation("GetPage");
  return page_;
}

PdfDocument* PdfCanvas::GetDoc() const {
  if (!doc_) throw EPdfInvalidOperation("GetDoc");
  return doc_;
}

// --- operators ---

void PdfCanvas::SaveState() {
  if (writer_) writer_->AddText("q\n");
}

void PdfCanvas::RestoreState() {
  if (writer_) writer_->AddText("Q\n");
}

// Maps a point to x' = a*x + c*y + e and y' = b*x + d*y + f, on top of the matrix already in
// force. Only a matching SaveState and RestoreState pair undoes it.
void PdfCanvas::ConcatMatrix(float a, float b, float c, float d, float e, float f) {
  if (!writer_) return;
  writer_->AddRealSpaced(a).AddRealSpaced(b).AddRealSpaced(c).AddRealSpaced(d);
  writer_->AddRealSpaced(e).AddRealSpaced(f).AddText("cm\n");
}

void PdfCanvas::StrokeWidth(float width) {
  if (writer_) writer_->AddRealSpaced(width).AddText("w\n");
}

// Each value carries its own trailing space, so {4, 4} with phase 0 gives "[4 4 ] 0 d". An empty
// list gives "[] 0 d", a solid line.
void PdfCanvas::DashPattern(std::span<const uint8_t> values, int32_t phase) {
  if (!writer_) return;
  writer_->AddByte('[');
  for (const uint8_t v : values) writer_->AddIntegerSpaced(v);
  writer_->AddText("] ").AddInteger(phase).AddText(" d\n");
}

void PdfCanvas::MoveTo(float x, float y) {
  if (writer_) writer_->AddRealSpaced(x).AddRealSpaced(y).AddText("m\n");
}

void PdfCanvas::LineTo(float x, float y) {
  if (writer_) writer_->AddRealSpaced(x).AddRealSpaced(y).AddText("l\n");
}

void PdfCanvas::CurveTo(float x1, float y1, float x2, float y2, float x3, float y3) {
  if (!writer_) return;
  writer_->AddRealSpaced(x1).AddRealSpaced(y1).AddRealSpaced(x2).AddRealSpaced(y2);
  writer_->AddRealSpaced(x3).AddRealSpaced(y3).AddText("c\n");
}

void PdfCanvas::Rectangle(float x, float y, float width, float height) {
  if (!writer_) return;
  writer_->AddRealSpaced(x).AddRealSpaced(y).AddRealSpaced(width).AddRealSpaced(height);
  writer_->AddText("re\n");
}

void PdfCanvas::ClosePath() {
  if (writer_) writer_->AddText("h\n");
}
// Ends the path without painting it; after Clip this is how the path serves as a clip only.
void PdfCanvas::NewPath() {
  if (writer_) writer_->AddText("n\n");
}
void PdfCanvas::Stroke() {
  if (writer_) writer_->AddText("S\n");
}
void PdfCanvas::Fill() {
  if (writer_) writer_->AddText("f\n");
}
void PdfCanvas::FillAndStroke() {
  if (writer_) writer_->AddText("B\n");
}
// "W" only marks the current path. The clip takes effect with the path-ending operator that must
// follow, such as NewPath, Fill or Stroke.
void PdfCanvas::Clip() {
  if (writer_) writer_->AddText("W\n");
}
void PdfCanvas::BeginText() {
  if (writer_) writer_->AddText("BT\n");
}
void PdfCanvas::EndText() {
  if (writer_) writer_->AddText("ET\n");
}

// The move is relative to the start of the current text line, not to the end of the text last
// shown.
void PdfCanvas::TextMove(float tx, float ty) {
  if (writer_) writer_->AddRealSpaced(tx).AddRealSpaced(ty).AddText("Td\n");
}

// Replaces the text matrix rather than multiplying it, unlike ConcatMatrix.
void PdfCanvas::TextMatrix(float a, float b, float c, float d, float x, float y) {
  if (!writer_) return;
  writer_->AddRealSpaced(a).AddRealSpaced(b).AddRealSpaced(c).AddRealSpaced(d);
  writer_->AddRealSpaced(x).AddRealSpaced(y).AddText("Tm\n");
}

void PdfCanvas::TextNextLine() {
  if (writer_) writer_->AddText("T*\n");
}

// The range check comes first, so a negative value raises even when there is no page.
void PdfCanvas::SetWordSpace(float spacing) {
  if (spacing < 0) throw EPdfInvalidValue("SetWordSpace");
  if (!page_ || spacing == page_->CurrentWordSpace) return;
  if (writer_) writer_->AddRealSpaced(spacing).AddText("Tw\n");
  page_->CurrentWordSpace = spacing;
}

// Writes the operator alone: neither the page's current font nor its font resources change, which
// SetFont takes care of around this call.
void PdfCanvas::FontOperator(std::string_view resourceName, float size) {
  if (!writer_) return;
  writer_->AddByte('/').AddEscapedName(resourceName).AddByte(' ');
  writer_->AddRealSpaced(size).AddText("Tf\n");
}

void PdfCanvas::FillColor(ColorRef color) {
  if (writer_) writer_->AddColor(color).AddText("rg\n");
}

void PdfCanvas::StrokeColor(ColorRef color) {
  if (writer_) writer_->AddColor(color).AddText("RG\n");
}

void PdfCanvas::PaintXObject(std::string_view resourceName) {
  if (writer_) writer_->AddByte('/').AddEscapedName(resourceName).AddText(" Do\n");
}

// --- text ---

void PdfCanvas::SetFont(PdfFont* font, float size) {
  // Written as a negated range so that NaN, which fails both comparisons, is refused too.
  if (!(size >= 0 && size <= kMaxFontSize)) throw EPdfInvalidValue("SetFontSize");
  if (!font) throw EPdfInvalidValue("SetFont");
  // A face with CFF outlines shows all its text through its companion: its WinAnsi half
  // never appears on a page.
  if (auto* trueType = dynamic_cast<PdfFontTrueType*>(font); trueType && trueType->IsCff()) {
    font = trueType->Companion(true);
  }
  PdfPage* page = GetPage();
  // Compared after the switch to the companion, because the companion is what the page remembers;
  // comparing earlier would repeat the operator on every call for such a face.
  if (page->CurrentFont == font && page->CurrentFontSize == size) return;
  // The resource name must resolve in the page's dictionary for "Tf" to find the font; a name
  // already there is left alone.
  if (pageFonts_ && !pageFonts_->ValueOf(font->ResourceName())) {
    pageFonts_->PutItem(font->ResourceName(), font->Data());
  }
  FontOperator(font->ResourceName(), size);
  page->CurrentFont = font;
  page->CurrentFontSize = size;
}

// Empty text returns before the font check, so it never raises, even on a page with no font
// selected.
void PdfCanvas::WriteText(std::u16string_view text, bool nextLine) {
  if (text.empty() || !page_) return;
  if (!page_->CurrentFont) throw EPdfInvalidOperation("WriteText");
  if (!writer_) return;
  // TrueType fonts split the text into WinAnsi runs and Unicode runs through their
  // companion; another font shows one run with "?" for what it cannot show.
  if (page_->CurrentFont->IsTrueType()) {
    WriteTrueTypeText(*this, text, nextLine);
    return;
  }
  writer_->AddByte('(');
  size_t i = 0;
  while (i < text.size()) {
    const uint8_t b = NextAnsiByte(text, i);
    // These three bytes delimit or escape a PDF literal string, so each gets a backslash: a(b) is
    // written as (a\(b\)).
    if (b == '(' || b == ')' || b == '\\') writer_->AddByte('\\');
    writer_->AddByte(b);
  }
  writer_->AddText(nextLine ? ") '\n" : ") Tj\n");
}

// Widths are in thousandths of the font size: three characters of 600 at size 10 give 1800 * 10 /
// 1000 = 18 points.
float PdfCanvas::MeasureText(std::u16string_view text) const {
  if (!page_ || !page_->CurrentFont) return 0;
  if (auto* trueType = dynamic_cast<PdfFontTrueType*>(page_->CurrentFont)) {
    return static_cast<float>(TrueTypeTextWidth(*trueType, text)) * page_->CurrentFontSize / 1000.0f;
  }
  // Converted with the same function as WriteText, so the "?" and space replacements are measured
  // as they are shown. The whole string is built first because the width lookup takes the string
  // and an index.
  std::string ansi;
  ansi.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) ansi.push_back(static_cast<char>(NextAnsiByte(text, i)));
  int64_t sum = 0;
  for (size_t k = 0; k < ansi.size(); ++k) sum += page_->CurrentFont->GetAnsiCharWidth(ansi, k);
  return static_cast<float>(sum) * page_->CurrentFontSize / 1000.0f;
}

void PdfCanvas::WriteGlyphs(std::u16string_view glyphs, int32_t count) {
  if (glyphs.empty() || count <= 0 || !page_ || !page_->CurrentFont) return;
  if (!page_->CurrentFont->IsTrueType()) return;
  // substr cuts at the shorter of count and the text's length. The check for a positive count
  // above matters, as a negative one would turn into a huge size_t.
  WriteTrueTypeGlyphs(*this, glyphs.substr(0, static_cast<size_t>(count)));
}

void PdfCanvas::WritePlacedGlyphs(std::u16string_view glyphs, std::span<const double> advances,
                                  std::span<const PdfGlyphCluster> clusters) {
  if (glyphs.empty() || !page_ || !page_->CurrentFont) return;
  if (!page_->CurrentFont->IsTrueType()) return;
  WriteTrueTypePlacedGlyphs(*this, glyphs, advances, clusters);
}

// FEFF is the byte order mark that declares the hex string to be UTF-16, so a surrogate pair
// simply goes out as its two units.
void PdfCanvas::BeginActualText(std::u16string_view text) {
  if (!writer_) return;
  writer_->AddText("/Span<</ActualText<FEFF");
  for (const char16_t c : text) writer_->AddHexWord(c);
  writer_->AddText(">>>BDC\n");
}

void PdfCanvas::EndActualText() {
  if (writer_) writer_->AddText("EMC\n");
}

// Returns the font that was looked up. For a face with CFF outlines the page's current font is
// then its companion, not the returned object.
PdfFont* PdfCanvas::SetFontByName(std::string_view family, uint8_t style, int charset, float size) {
  PdfFont* font = TrueTypeFont(*GetDoc(), family, style, charset);
  SetFont(font, size);
  return font;
}

PdfFont* PdfCanvas::SetFontByLogFont(const LogFont& logFont, float size) {
  PdfFont* font = TrueTypeFont(*GetDoc(), logFont);
  SetFont(font, size);
  return font;
}

// --- metafiles ---

EnumerateResult PdfCanvas::DrawMetafile(const Metafile& metafile, float scale, float offsetX,
                                        float offsetY) {
  // Fetched before anything is written, so a missing page raises without leaving a "q" behind.
  PdfPage* page = GetPage();
  SetDrawingOffset(offsetX, offsetY);
  PdfEnum replay(*this, metafile, scale);
  // The "Q" at the end brings back the text state of the "q": so must the page's caches.
  PdfFont* const font = page->CurrentFont;
  const float fontSize = page->CurrentFontSize;
  const float wordSpace = page->CurrentWordSpace;
  // Without resetting these, a later SetFont for the font last used in the metafile would write
  // nothing, although "Q" has brought back the earlier one.
  const auto restore = [&] {
    RestoreState();
    page->CurrentFont = font;
    page->CurrentFontSize = fontSize;
    page->CurrentWordSpace = wordSpace;
  };
  SaveState();
  EnumerateResult result;
  try {
    result = replay.Play();
  } catch (...) {
    restore();
    throw;
  }
  restore();
  return result;
}

// --- XObjects ---

void PdfCanvas::DrawXObject(std::string_view name) {
  PdfDocument* doc = GetDoc();
  PdfXObject* object = doc->FindXObject(name);
  if (!object) throw EPdfInvalidValue("DrawXObject: unknown " + std::string(name));
  PdfPage* page = GetPage();
  PdfDictionary* resources = page->PdfDictionaryOf("Resources");
  PdfDictionary* xobjects = resources ? resources->PdfDictionaryOf("XObject") : nullptr;
  if (!xobjects) throw EPdfInvalidValue("DrawXObject: no XObject");
  if (!xobjects->ValueOf(name)) xobjects->PutItem(name, object);
  if (PdfDictionary* formFonts = object->FontResources(); formFonts && pageFonts_) {
    for (int i = 0; i < formFonts->ItemCount(); ++i) {
      const PdfDictionaryElement& e = formFonts->ElementAt(i);
      // A name the page already uses keeps the page's own font.
      if (pageFonts_->ValueOf(e.Key())) continue;
      PdfObject* font = formFonts->ValueOf(e.Key());
      if (font && font->Kind() != okDirect) pageFonts_->PutItem(e.Key(), font);
    }
  }
}

void PdfCanvas::DrawXObjectAt(float x, float y, float width, float height, std::string_view name) {
  // Comes before SaveState because it can raise, and a "q" already written would then lack its
  // "Q".
  DrawXObject(name);
  SaveState();
  // An image XObject fills the unit square, so width and height here are its size in points.
  ConcatMatrix(width, 0, 0, height, x, y);
  PaintXObject(name);
  RestoreState();
}

// --- shapes ---

void PdfCanvas::Ellipse(float x, float y, float width, float height) {
  const float k = kBezierK;
  const float rx = width / 2;
  const float ry = height / 2;
  const float cx = x + rx;
  const float cy = y + ry;
  MoveTo(x, cy);
  CurveTo(x, cy - k * ry, cx - k * rx, y, cx, y);
  CurveTo(cx + k * rx, y, x + width, cy - k * ry, x + width, cy);
  CurveTo(x + width, cy + k * ry, cx + k * rx, y + height, cx, y + height);
  CurveTo(cx - k * rx, y + height, x, cy + k * ry, x, cy);
}

void PdfCanvas::RoundRect(float x1, float y1, float x2, float y2, float cornerWidth,
                          float cornerHeight) {
  // The corner sizes are full diameters: 20 x 10 gives radii 10 and 5. They are not limited to the
  // box, so callers keep them within its width and height, with x1 below x2 and y1 below y2.
  const float k = kBezierK;
  const float rx = cornerWidth / 2;
  const float ry = cornerHeight / 2;
  MoveTo(x1 + rx, y1);
  LineTo(x2 - rx, y1);
  CurveTo(x2 - rx + k * rx, y1, x2, y1 + ry - k * ry, x2, y1 + ry);
  LineTo(x2, y2 - ry);
  CurveTo(x2, y2 - ry + k * ry, x2 - rx + k * rx, y2, x2 - rx, y2);
  LineTo(x1 + rx, y2);
  CurveTo(x1 + rx - k * rx, y2, x1, y2 - ry + k * ry, x1, y2 - ry);
  LineTo(x1, y1 + ry);
  CurveTo(x1, y1 + ry - k * ry, x1 + rx - k * rx, y1, x1 + rx, y1);
  ClosePath();
}

// The device top becomes the upper edge, so the height is subtracted to reach the lower one. With
// scale 0.75 and offset 842, a rectangle from 0 to 1123 is 842.25 high and starts at y = 842 -
// 842.25 = -0.25.
PdfBox PdfCanvas::DeviceRect(float left, float top, float right, float bottom) const {
  PdfBox box;
  box.width = std::fabs(right - left) * scaleX_;
  box.height = std::fabs(bottom - top) * scaleY_;
  box.x = DeviceX(left);
  box.y = DeviceY(top) - box.height;
  return box;
}

}  // namespace folium
