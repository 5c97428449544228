#pragma once
// PdfEnum: replays the records of one page metafile as PDF operators on a page canvas.
// It keeps its own copy of the device-context state the records change (mapping, pens,
// brushes, fonts, colours, text alignment, saved states), turns lines, shapes, text and
// bitmaps into path, text and image operators, and writes a pen, colour, dash or width
// operator only when a drawing record needs a value that differs from the last one
// written. Records outside that set (curves, clipping, raster operations, path brackets)
// are skipped; the straight lines drawn inside a path bracket are drawn as lines with the
// pen, and closing the figure closes them. Every field read checks the record's own size
// first: a record too short for its fields, a handle outside the object table or a bitmap
// whose offsets leave its record ends the replay as Malformed, keeping what was drawn
// before it.
//
// PdfCanvas::DrawMetafile builds one per replay; it is not meant to outlive that call.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/emf_format.h"
#include "platform/geometry.h"
#include "platform/log_font.h"
#include "platform/metafile.h"

namespace folium {

class PdfCanvas;
class PdfDocument;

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
  // result is the enumeration's, except that a record this replay found malformed turns
  // it into Malformed (with the reason) and selecting an empty object slot into Stopped.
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

  DcState& Cur() { return states_[static_cast<size_t>(level_)]; }

  bool Malformed(const EmfRecord& r, std::string what);
  // The slot of a handle a record creates or deletes; nullptr (and Malformed) when the
  // handle is outside the object table.
  Slot* SlotOf(const EmfRecord& r, uint32_t handle);

  void RecomputeMapping();
  void ApplyPen();
  void PrepareFilledShape();
  void Paint();
  void SetFillColor(ColorRef color);
  void FillRect(const Rect& r, ColorRef color);
  void FlushLine();

  bool OnHeader(const EmfRecord& r);
  bool OnSelectObject(const EmfRecord& r);
  void SelectStock(uint32_t index);
  bool OnCreatePen(const EmfRecord& r);
  bool OnExtCreatePen(const EmfRecord& r);
  bool OnCreateBrush(const EmfRecord& r);
  bool OnCreateFont(const EmfRecord& r);
  bool OnLineTo(const EmfRecord& r);
  bool OnBox(const EmfRecord& r);
  bool OnRoundRect(const EmfRecord& r);
  bool OnPoly(const EmfRecord& r, bool polygon, bool small);
  bool OnBlt(const EmfRecord& r, bool stretch);
  bool OnStretchDiBits(const EmfRecord& r);
  bool DrawBitmap(const EmfRecord& r, int32_t sx, int32_t sy, int32_t sw, int32_t sh,
                  bool sourceFromBottom, int32_t dx, int32_t dy, int32_t dw, int32_t dh,
                  uint32_t usage, uint32_t offBmi, uint32_t cbBmi, uint32_t offBits,
                  uint32_t cbBits);
  bool OnText(const EmfRecord& r);
  void DrawDecoration(float size, float offset, int32_t rx, int32_t ry, int64_t w, int64_t v,
                      int64_t t, double c, double s);
  bool OnComment(const EmfRecord& r);
  void UseDefaultFont(FontState& font);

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
};

}  // namespace folium
