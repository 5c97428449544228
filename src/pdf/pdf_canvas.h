#pragma once
// PdfCanvas: writes page-description operators into the content stream of the document's
// newest page. Every operand goes through PdfWrite::AddRealSpaced (two decimals at most,
// magnitudes below 0.01 written as 0); operators are appended at once, never reordered.
// Without a page every operator is silently dropped.
//
// The metafile replay maps its device coordinates with DeviceX / DeviceY / DeviceRect
// after setting the mapping (SetDeviceMapping) and the drawing offsets.
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>

#include "pdf/pdf_geometry.h"
#include "platform/log_font.h"
#include "platform/geometry.h"

namespace folium {

class PdfDocument;
class PdfFont;
class PdfPage;
class PdfStream;
class PdfWrite;
class PdfDictionary;
class Metafile;
struct EnumerateResult;

// Consecutive glyphs of a shaped run that show one cluster of characters.
struct PdfGlyphCluster {
  size_t glyphCount = 0;
  std::u16string text;
};

class PdfCanvas {
 public:
  // Bezier control distance of a quarter ellipse, as a fraction of the radius.
  static constexpr float kBezierK = 0.5522848f;
  static constexpr float kMaxFontSize = 300;

  PdfCanvas(PdfDocument* doc, float deviceFactor);
  virtual ~PdfCanvas() = default;
  PdfCanvas(const PdfCanvas&) = delete;
  PdfCanvas& operator=(const PdfCanvas&) = delete;

  // Targets the page: its font resources, contents stream and height. nullptr detaches.
  virtual void SetPage(PdfPage* page);
  // Raise EPdfInvalidOperation "GetPage" / "GetDoc" when there is none.
  PdfPage* GetPage() const;
  PdfDocument* GetDoc() const;
  PdfPage* Page() const { return page_; }
  PdfStream* Contents() const { return contents_; }
  PdfDictionary* FontResources() const { return pageFonts_; }
  float PageHeight() const { return pageHeight_; }
  // Points per reference-screen pixel: 72 / ScreenDpi.
  float DeviceFactor() const { return deviceFactor_; }

  // --- operators ---
  void SaveState();
  void RestoreState();
  void ConcatMatrix(float a, float b, float c, float d, float e, float f);
  void StrokeWidth(float width);
  void DashPattern(std::span<const uint8_t> values, int32_t phase);
  void DashPattern(std::initializer_list<uint8_t> values, int32_t phase) {
    DashPattern(std::span<const uint8_t>(values.begin(), values.size()), phase);
  }
  void MoveTo(float x, float y);
  void LineTo(float x, float y);
  void CurveTo(float x1, float y1, float x2, float y2, float x3, float y3);
  void Rectangle(float x, float y, float width, float height);
  void ClosePath();
  void NewPath();
  void Stroke();
  void Fill();
  void FillAndStroke();
  void Clip();
  void BeginText();
  void EndText();
  void TextMove(float tx, float ty);
  void TextMatrix(float a, float b, float c, float d, float x, float y);
  void TextNextLine();
  // Writes "Tw" only when the spacing differs from the page's current one. Raises
  // EPdfInvalidValue "SetWordSpace" for a negative value.
  void SetWordSpace(float spacing);
  void FontOperator(std::string_view resourceName, float size);
  void FillColor(ColorRef color);
  void StrokeColor(ColorRef color);
  void PaintXObject(std::string_view resourceName);

  // --- text ---
  // Selects the font at the size unless it is the page's current font and size already;
  // puts the font into the page's font resources. Raises EPdfInvalidValue "SetFontSize"
  // for a size below 0 or above 300.
  void SetFont(PdfFont* font, float size);
  // Shows the text in the current font ("Tj", or "'" with nextLine). Characters outside
  // Windows-1252 need a TrueType font's Unicode companion; other fonts show "?".
  // Raises EPdfInvalidOperation "WriteText" when no font was selected on the page.
  void WriteText(std::u16string_view text, bool nextLine = false);
  // Width in points of the text in the current font and size (0 without a font). With a
  // TrueType font, characters outside Windows-1252 are taken into its Unicode companion.
  float MeasureText(std::u16string_view text) const;
  // Glyph ids of shaped text (at most `count` of them) through the current TrueType
  // font's Unicode companion; nothing for another font or without glyphs.
  void WriteGlyphs(std::u16string_view glyphs, int32_t count);
  // Glyph ids as WriteGlyphs, each glyph moved to where its advance (thousandths of the
  // em, one per glyph; missing ones are the glyph's own width) puts it, written cluster by
  // cluster, each in marked content whose actual text is the cluster's characters.
  void WritePlacedGlyphs(std::u16string_view glyphs, std::span<const double> advances,
                         std::span<const PdfGlyphCluster> clusters);
  // Marked content whose text, for extraction, is `text` rather than what its glyphs map
  // to; EndActualText closes it.
  void BeginActualText(std::u16string_view text);
  void EndActualText();
  // Selects the TrueType font (WinAnsi half) of the family (UTF-8), style (1 bold,
  // 2 italic, 4 underline, 8 strike-out) and character set (negative: the document's)
  // at the size, making it on first use. Raises EPdfInvalidValue "SetFont %s" when no
  // installed family serves the name, not even "Arial".
  PdfFont* SetFontByName(std::string_view family, uint8_t style, int charset, float size);
  // The same for a metafile's logical-font record: weights from 600 up are bold.
  PdfFont* SetFontByLogFont(const LogFont& logFont, float size);
  // Set per text run by the metafile replay for the shaping of right-to-left text.
  bool RightToLeft = false;

  // --- metafiles ---
  // Replays a page metafile (metafile_renderer.h) between "q" and "Q": one metafile pixel becomes
  // scale * 72 / ScreenDpi points, its origin the page's top left corner moved by the
  // offsets (points). The "Q" is written also when an exception passes. The result tells
  // whether every record was replayed, or why the replay stopped (a malformed record, an
  // object that does not exist); what came before stays drawn.
  EnumerateResult DrawMetafile(const Metafile& metafile, float scale = 1, float offsetX = 0,
                               float offsetY = 0);

  // --- XObjects ---
  // Makes the registered XObject available on the page (and a form's fonts); the caller
  // then writes PaintXObject. Raises EPdfInvalidValue "DrawXObject: unknown %s" and
  // "DrawXObject: no XObject".
  void DrawXObject(std::string_view name);
  // The XObject scaled into the box: "q", "w 0 0 h x y cm", "/name Do", "Q".
  void DrawXObjectAt(float x, float y, float width, float height, std::string_view name);

  // --- shapes (paths only; nothing is painted) ---
  void Ellipse(float x, float y, float width, float height);
  void RoundRect(float x1, float y1, float x2, float y2, float cornerWidth, float cornerHeight);

  // --- device coordinates ---
  void SetDeviceMapping(float scaleX, float scaleY, float offsetX, float offsetY) {
    scaleX_ = scaleX;
    scaleY_ = scaleY;
    offsetX_ = offsetX;
    offsetY_ = offsetY;
  }
  float ScaleX() const { return scaleX_; }
  float ScaleY() const { return scaleY_; }
  float OffsetX() const { return offsetX_; }
  float OffsetY() const { return offsetY_; }
  void SetDrawingOffset(float x, float y) {
    drawingOffsetX_ = x;
    drawingOffsetY_ = y;
  }
  float DrawingOffsetX() const { return drawingOffsetX_; }
  float DrawingOffsetY() const { return drawingOffsetY_; }

  float DeviceX(float x) const { return x * scaleX_ + offsetX_; }
  float DeviceY(float y) const { return offsetY_ - y * scaleY_; }
  void MoveToDevice(float x, float y) { MoveTo(DeviceX(x), DeviceY(y)); }
  void LineToDevice(float x, float y) { LineTo(DeviceX(x), DeviceY(y)); }
  // The lower left corner and size in points of a device rectangle.
  PdfBox DeviceRect(float left, float top, float right, float bottom) const;

 protected:
  // The content writer, or nullptr without a contents stream.
  PdfWrite* Writer() const { return writer_; }

 private:
  PdfDocument* doc_;
  PdfPage* page_ = nullptr;
  PdfStream* contents_ = nullptr;
  PdfWrite* writer_ = nullptr;
  PdfDictionary* pageFonts_ = nullptr;
  float pageHeight_ = 0;
  float deviceFactor_;
  float scaleX_;
  float scaleY_;
  float offsetX_ = 0;
  float offsetY_ = 0;
  float drawingOffsetX_ = 0;
  float drawingOffsetY_ = 0;
};

}  // namespace folium
