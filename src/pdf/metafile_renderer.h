#pragma once
// PdfEnum, the metafile renderer: replays the records of one page metafile as PDF
// operators on a page canvas. It keeps its own copy of the device-context state the
// records change (mapping, pens, brushes, fonts, colours, text alignment, saved states),
// turns lines, shapes, text and bitmaps into path, text and image operators, and writes a
// pen, colour, dash or width operator only when a drawing record needs a value that
// differs from the last one written. Rectangular clipping (intersect clip rectangle,
// select clip region, kept with the saved states) becomes a PDF clip path, and text and
// bitmaps that lie wholly outside the clip are left out, so that a page cut from a longer
// drawing carries only its own text. Records outside that set (curves, other clipping,
// raster operations, path brackets) are skipped; the straight lines drawn inside a path
// bracket are drawn as lines with the pen, and closing the figure closes them.
//
// A damaged record ends the replay as Malformed, keeping what was drawn before it (the
// metafile's walk finds it, see RecordDamage); so does a handle outside the object table.
// Selecting an object that does not exist stops it.
//
// PdfCanvas::DrawMetafile builds one per replay; it is not meant to outlive that call.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "pdf/clip_path.h"
#include "pdf/pdf_geometry.h"

#include "platform/emf_format.h"
#include "platform/emf_records.h"
#include "platform/geometry.h"
#include "platform/log_font.h"
#include "platform/metafile.h"

namespace folium {

class Dib;
class PdfCanvas;
class PdfDocument;
class PdfFont;
class TextPlacement;
struct PdfGlyphCluster;

class PdfEnum {
 public:
  // Saved states beyond the base one; a save past it and a restore at the base are
  // ignored.
  static constexpr int kMaxSaveLevel = 10;

  // The base state: window extent = the metafile's size, viewport extent = that size
  // times `scale` (rounded), origins 0, a black pen of width 0 that draws, a black brush,
  // black text, left-top alignment. The canvas's drawing offsets must be set already.
  PdfEnum(PdfCanvas& canvas, const Metafile& metafile, float scale);
  PdfEnum(const PdfEnum&) = delete;
  PdfEnum& operator=(const PdfEnum&) = delete;

  // Walks every record in order. A line path still open at the end is stroked. The
  // result is the walk's, except that a handle outside the object table turns it into
  // Malformed (with the reason) and selecting an empty object slot into Stopped.
  EnumerateResult Play();

  // One record; false ends the replay.
  bool HandleRecord(const EmfRecord& r);

 private:
  // A logical font as a state or an object slot carries it.
  struct FontState {
    int32_t angle = 0;  // whole degrees
    int32_t ascent = 0;
    int32_t descent = 0;
    int32_t emHeight = 0;
    bool present = false;  // false: the device context's default font
    LogFont logFont;
  };

  struct DcState {
    Point pos;           // the current position
    bool moved = false;  // a move-to set `pos` since the last line segment
    Size winExt;
    Size vpExt;
    Point winOrg;
    Point vpOrg;
    XForm world;
    bool noPen = false;
    ColorRef penColor = 0;
    uint32_t penStyle = kPsSolid;
    float penWidth = 0;
    bool noBrush = false;
    ColorRef brushColor = 0;
    ColorRef textColor = 0;
    uint32_t textAlign = 0;
    uint32_t bkMode = 0;
    ColorRef bkColor = 0xFFFFFF;
    FontState font;
    ClipPath clip;
  };

  enum class SlotKind : uint8_t { Empty, Pen, Brush, Font, Other };
  struct Slot {
    SlotKind kind = SlotKind::Empty;
    ColorRef color = 0;
    uint32_t penStyle = 0;
    float penWidth = 0;
    bool noBrush = false;
    FontState font;
  };

  // The output caches: what the content stream holds now. -1 (or a negative width):
  // unknown.
  struct OutputCache {
    int64_t strokeColor = -1;
    int64_t fillColor = -1;
    int64_t penStyle = -1;
    float penWidth = -1;
  };

  // What a "q" saved of the state this replay caches, for its "Q" to bring back.
  struct SavedOutput {
    OutputCache cache;
    PdfFont* font = nullptr;
    float fontSize = 0;
    float wordSpace = 0;
  };

  // One text record, worked out.
  struct TextRun {
    Point reference;
    uint32_t options = 0;
    Rect clip;
    bool glyphs = false;
    float size = 0;         // points
    float fontScale = 1;    // the size over the size of the font selected (see FontScaleFor)
    int64_t measured = 0;   // what the font says the text needs, logical units
    int64_t advance = 0;    // what the record's advances add up to (the measure without them)
    std::optional<std::u16string> actualText;  // a shaped run's characters
  };

  DcState& Cur() { return states_[static_cast<size_t>(level_)]; }

  bool Malformed(const EmfRecord& r, std::string what);
  // The slot of a handle a record creates or deletes; nullptr (and Malformed) when the
  // handle is outside the object table.
  Slot* SlotOf(const EmfRecord& r, uint32_t handle);

  // --- graphics state of the content stream ---
  SavedOutput SaveOutput();
  void RestoreOutput(const SavedOutput& saved);

  // --- clipping ---
  bool IntersectClipRect(const Rect& box);
  bool SelectClipRegion(const ClipRegionView& record);
  // Brings the content stream's clip to the current state's before something is drawn.
  void SyncClip();
  void CloseClip();

  // --- mapping and state records ---
  void RecomputeMapping();
  bool OnHeader(const HeaderView& header);
  bool SetWindowExtent(Size extent);
  bool SetWindowOrigin(Point origin);
  bool SetViewportExtent(Size extent);
  bool SetViewportOrigin(Point origin);
  bool SetWorldTransform(const XForm& xform);
  bool ModifyWorldTransform(const TransformView& record);
  bool SaveDc();
  bool RestoreDc();

  // --- objects ---
  bool CreatePen(const EmfRecord& r);
  bool CreateExtPen(const EmfRecord& r);
  bool CreateBrush(const EmfRecord& r);
  bool CreateFont(const EmfRecord& r);
  // An object this replay does not draw with: selecting it keeps what was selected.
  bool CreateOtherObject(const EmfRecord& r);
  bool DeleteObject(const EmfRecord& r);
  bool SelectObject(const EmfRecord& r);
  void SelectStock(uint32_t index);
  void UseDefaultFont(FontState& font);

  // --- pens, brushes, paint ---
  void ApplyPen();
  void PrepareFilledShape();
  void Paint();
  void SetFillColor(ColorRef color);
  void FillRect(const Rect& r, ColorRef color);
  void FlushLine();

  // --- lines and shapes ---
  bool MoveTo(Point p);
  bool LineTo(Point p);
  bool CloseFigure();
  bool DrawBox(uint32_t type, const Rect& box);
  bool DrawRoundRect(const RoundRectView& record);
  bool DrawPoly(const PolyView& record, bool polygon);

  // --- bitmaps ---
  bool DrawTransfer(const EmfRecord& r);
  void DrawBitmap(const BitmapTransfer& transfer);
  PdfBox PlaceBitmap(double x, double y, double width, double height) const;

  // --- text ---
  bool DrawText(const TextOutView& record);
  bool TextOutsideClip(const TextOutView& record, const FontState& font);
  void ReadCharacters(const TextOutView& record);
  float FontSize(const FontState& font) const;
  static float FontScaleFor(float size);
  bool SpreadOverSpaces(const TextRun& run);
  void ClipToTextRect(const Rect& clip);
  void WriteRun(const TextRun& run, const TextPlacement& place);
  std::vector<PdfGlyphCluster> ShapedClusters(const std::u16string& text) const;
  void DrawDecorations(const TextRun& run, const TextPlacement& place);
  void DrawDecoration(float size, float below, Point reference, const TextPlacement& place, int64_t length);

  // --- comments: outline entries, destinations, links ---
  bool OnComment(const CommentView& record);
  std::optional<PdfRect> LinkArea(const Rect& logical) const;

  PdfCanvas& canvas_;
  PdfDocument& doc_;
  bool pendingLine_ = false;
  Point figureStart_;  // where the open line path began
  std::vector<Slot> objects_;
  int level_ = 0;
  std::array<DcState, kMaxSaveLevel + 1> states_;
  OutputCache cache_;
  const Metafile& metafile_;
  EnumerateStatus status_ = EnumerateStatus::Completed;
  std::string error_;
  std::u16string text_;  // the characters of the text record being replayed
  // A shaped run's characters from the comment before its glyph record; used by the next
  // text record only.
  std::optional<std::u16string> glyphText_;
  std::vector<uint32_t> glyphClusters_;  // its glyphs' clusters
  std::vector<int32_t> glyphAdvances_;  // that record's advances
  // Points per device unit of the metafile (its clip regions are in device units).
  double deviceScaleX_ = 0;
  double deviceScaleY_ = 0;
  ClipPath appliedClip_;                   // the clip the content stream has now
  std::optional<SavedOutput> beforeClip_;  // what the "q" around that clip saved
};

}  // namespace folium
