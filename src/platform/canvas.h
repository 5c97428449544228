#pragma once
// The drawing surface layout draws on. A Canvas keeps device-context state the way the
// platform's graphics interface does (pen, brush, font, colours, alignment, clipping,
// mapping, saved states); a MetafileCanvas also records every drawing call as enhanced-
// metafile records, which the PDF side replays. A plain Canvas is the measuring screen
// context: it accepts every call, measures text and records nothing.
//
// Pens, brushes and fonts are recorded lazily: a drawing call that needs one creates it,
// selects it and deletes the one it replaces, and only when it differs from what is
// selected. Text colour, alignment and background are likewise written only when a
// drawing call depends on them. Handles are numbered from 1, the lowest free one first.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/dib.h"
#include "platform/emf_format.h"
#include "platform/emf_records.h"
#include "platform/font.h"
#include "platform/geometry.h"
#include "platform/text_measure.h"

namespace folium {

class Metafile;

enum class PenStyle : uint32_t {
  Solid = kPsSolid,
  Dash = kPsDash,
  Dot = kPsDot,
  DashDot = kPsDashDot,
  DashDotDot = kPsDashDotDot,
  Null = kPsNull,
  InsideFrame = kPsInsideFrame,
};

struct Pen {
  ColorRef color = 0;
  // Logical units. A cosmetic pen narrower than 1 draws 1 pixel wide and is recorded so.
  int32_t width = 1;
  PenStyle style = PenStyle::Solid;
  // A geometric pen is recorded as an extended pen: its width scales with the mapping,
  // its dashes with its width, and it has the end caps and joins given here.
  bool geometric = false;
  uint32_t endCap = kPsEndcapFlat;
  uint32_t join = kPsJoinMiter;

  bool IsNull() const { return style == PenStyle::Null; }
  friend bool operator==(const Pen&, const Pen&) = default;
};

enum class BrushStyle : uint32_t { Solid = kBsSolid, Null = kBsNull };

struct Brush {
  ColorRef color = 0xFFFFFF;
  BrushStyle style = BrushStyle::Solid;

  bool IsNull() const { return style == BrushStyle::Null; }
  friend bool operator==(const Brush&, const Brush&) = default;
};

class Canvas {
 public:
  // A screen context: measures, keeps state, records nothing.
  Canvas();
  virtual ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  bool IsRecording() const { return recording_; }

  // The font used when none was selected: Arial, 16 pixels (12 points).
  static std::shared_ptr<const Font> DefaultFont();

  // --- Objects -------------------------------------------------------------------
  void SetPen(const Pen& pen) { cur_.pen = pen; }
  const Pen& pen() const { return cur_.pen; }
  void SetPenColor(ColorRef c) { cur_.pen.color = c; }
  void SetPenWidth(int32_t w) { cur_.pen.width = w; }
  void SetPenStyle(PenStyle s) { cur_.pen.style = s; }

  void SetBrush(const Brush& brush) { cur_.brush = brush; }
  const Brush& brush() const { return cur_.brush; }
  void SetBrushColor(ColorRef c) { cur_.brush.color = c; }
  void SetBrushStyle(BrushStyle s) { cur_.brush.style = s; }

  // A null font selects the default font.
  void SetFont(std::shared_ptr<const Font> font);
  const std::shared_ptr<const Font>& font() const { return cur_.font; }

  // --- Attributes ----------------------------------------------------------------
  void SetTextColor(ColorRef c) { cur_.textColor = c; }
  ColorRef textColor() const { return cur_.textColor; }
  void SetTextAlign(uint32_t flags) { cur_.textAlign = flags; }
  uint32_t textAlign() const { return cur_.textAlign; }
  void SetBkMode(uint32_t mode) { cur_.bkMode = mode; }  // kTransparent or kOpaque
  uint32_t bkMode() const { return cur_.bkMode; }
  void SetBkColor(ColorRef c) { cur_.bkColor = c; }
  ColorRef bkColor() const { return cur_.bkColor; }
  void SetPolyFillMode(uint32_t mode) { cur_.polyFillMode = mode; }  // kAlternate, kWinding
  uint32_t polyFillMode() const { return cur_.polyFillMode; }

  // Pixels added after every character of the following output and measuring.
  void SetTextCharacterExtra(int32_t extra) { cur_.spacing.charExtra = extra; }
  // Spreads `breakExtra` pixels over `breakCount` spaces of every following output and
  // measuring until reset with (0, 0). A line drawn in several runs passes the remainder
  // on with RemainingSpacing (text_measure.h).
  void SetTextJustification(int32_t breakExtra, int32_t breakCount);
  // Pen, brush, font, colours, background mode, alignment, fill mode and spacing as a new
  // device context has them.
  void ResetAttributes();
  const TextSpacing& textSpacing() const { return cur_.spacing; }

  // --- Measuring (selected font, character extra and justification) ---------------
  int32_t TextWidth(std::u16string_view text) const;
  TextFitResult TextFit(std::u16string_view text, int32_t maxWidth) const;
  void TextAdvances(std::u16string_view text, std::vector<int32_t>& out) const;
  const TextMetrics& textMetrics() const;

  // --- Lines and shapes (logical units; rectangles exclude right and bottom) -------
  void MoveTo(int32_t x, int32_t y);
  void LineTo(int32_t x, int32_t y);
  Point penPos() const { return cur_.pos; }
  void Rectangle(const Rect& r);
  void Rectangle(int32_t l, int32_t t, int32_t r, int32_t b) { Rectangle(Rect{l, t, r, b}); }
  // Fills with the brush, no outline (a pattern copy block transfer); a null brush fills
  // nothing.
  void FillRect(const Rect& r);
  void Ellipse(const Rect& r);
  void RoundRect(const Rect& r, int32_t cornerWidth, int32_t cornerHeight);
  void Polygon(std::span<const Point> points);
  void Polyline(std::span<const Point> points);
  // Lines from the current position through the points; the last becomes the position.
  void PolylineTo(std::span<const Point> points);
  // Cubic Bezier curves: a start point then three points per curve.
  void PolyBezier(std::span<const Point> points);
  // Curves from the current position, three points per curve.
  void PolyBezierTo(std::span<const Point> points);
  // Several closed polygons filled together; counts give each one's number of points.
  void PolyPolygon(std::span<const Point> points, std::span<const uint32_t> counts);

  // --- Text ------------------------------------------------------------------------
  // UTF-16 text (or glyph indices with kEtoGlyphIndex) at the reference point, aligned
  // by the text alignment flags. Options: kEtoOpaque, kEtoClipped (with rect),
  // kEtoGlyphIndex, kEtoRtlReading. Without advances (or with fewer than the text needs)
  // the canvas measures them, so that the record always carries advances that add up to
  // the measured width.
  void ExtTextOut(int32_t x, int32_t y, uint32_t options, const Rect* rect,
                  std::u16string_view text, std::span<const int32_t> advances = {});
  void TextOut(int32_t x, int32_t y, std::u16string_view text) {
    ExtTextOut(x, y, 0, nullptr, text);
  }
  // A shaped run: its glyphs in visual order with one advance each, recorded as glyph
  // indices, after a comment that carries the run's characters in logical order and
  // each glyph's cluster (the offset of its first character; see page_comments.h).
  // Glyph ids above 0xFFFF cannot be recorded and become 0.
  void GlyphTextOut(int32_t x, int32_t y, uint32_t options, std::span<const uint32_t> glyphs,
                    std::span<const int32_t> advances, std::span<const uint32_t> clusters,
                    std::u16string_view text);

  // --- Clipping --------------------------------------------------------------------
  // Region rectangles are device units, as the platform's regions are.
  void SelectClipRect(const Rect& deviceRect);
  void SelectNoClip();
  // Combines the region made of `deviceRects` with the clip (kRgnCopy, kRgnAnd, kRgnOr,
  // kRgnXor, kRgnDiff). An empty list with kRgnCopy removes the clip.
  void SelectClipRects(std::span<const Rect> deviceRects, uint32_t mode);
  // Logical units.
  void IntersectClipRect(const Rect& r);
  // Bounding box of the clip region in device units, when there is a clip region.
  bool hasClip() const { return cur_.hasClip; }
  const Rect& clipBox() const { return cur_.clipBox; }
  void ExcludeClipRect(const Rect& r);
  // A place in the recording, and what had been drawn up to it.
  struct RecordingMark {
    size_t offset = 0;
    Rect drawn;
    bool anythingDrawn = false;
  };
  RecordingMark MarkRecording() const { return {buf_.size(), drawn_, anythingDrawn_}; }
  // Clips everything recorded since `mark` to `deviceRect`, as if the rectangle had been
  // selected as the clip at the mark and every later clip had been kept inside it: for a
  // page whose cut line the drawing itself settles.
  void ConfineSince(const RecordingMark& mark, const Rect& deviceRect);

  // --- Saved states ----------------------------------------------------------------
  // Returns the new save level (1 for the first save).
  int SaveDC();
  // Negative: that many levels back; positive: back to the state that SaveDC returned
  // that level for. False (and nothing done) when there is no such level.
  bool RestoreDC(int level = -1);
  int saveLevel() const { return static_cast<int>(saved_.size()); }

  // --- Mapping ---------------------------------------------------------------------
  void SetMapMode(uint32_t mode);
  void SetWindowExt(int32_t cx, int32_t cy);
  void SetWindowOrg(int32_t x, int32_t y);
  void SetViewportExt(int32_t cx, int32_t cy);
  void SetViewportOrg(int32_t x, int32_t y);
  void SetWorldTransform(const XForm& xform);
  void ModifyWorldTransform(const XForm& xform, uint32_t mode);
  uint32_t mapMode() const { return cur_.mapMode; }
  Point viewportOrg() const { return cur_.vpOrg; }
  Point windowOrg() const { return cur_.winOrg; }
  Size windowExt() const { return cur_.winExt; }
  Size viewportExt() const { return cur_.vpExt; }
  const XForm& worldTransform() const { return cur_.world; }
  // Where a logical point lands in device pixels (rounded).
  Point LogicalToDevice(Point p) const;

  // --- Paths -----------------------------------------------------------------------
  void BeginPath();
  void EndPath();
  void CloseFigure();
  void AbortPath();
  void StrokePath();
  void FillPath();
  void StrokeAndFillPath();

  // --- Block transfers -------------------------------------------------------------
  // Without a source (null), the operation works on the brush alone: kPatCopy fills the
  // destination with it.
  void BitBlt(int32_t x, int32_t y, int32_t width, int32_t height, const Dib* source,
              int32_t sx, int32_t sy, uint32_t rop);
  void StretchBlt(int32_t x, int32_t y, int32_t width, int32_t height, const Dib& source,
                  int32_t sx, int32_t sy, int32_t sw, int32_t sh, uint32_t rop);
  // Source coordinates count from the bitmap's first row as stored.
  void StretchDIBits(int32_t x, int32_t y, int32_t width, int32_t height, int32_t sx,
                     int32_t sy, int32_t sw, int32_t sh, const Dib& source,
                     uint32_t usage = kDibRgbColors, uint32_t rop = kSrcCopy);
  // Copies the source rectangle ((sx, sy) counted from its top row) onto the
  // parallelogram whose top-left, top-right and bottom-left corners are `corners`.
  // Through a mask of one bit per pixel (its pixel (mx, my) under the source's (sx, sy))
  // only the pixels where the mask is white are copied; where it is black what lies
  // beneath stays. Without a mask it is a plain copy. Throws std::invalid_argument for a
  // mask of more bits per pixel.
  void PlgBlt(std::span<const Point, 3> corners, const Dib& source, int32_t sx, int32_t sy,
              int32_t sw, int32_t sh, const Dib* mask, int32_t mx, int32_t my);
  // Lays the source rectangle ((sx, sy) counted from its top row) stretched onto the
  // destination over what lies beneath, each pixel covering it as far as its fourth byte
  // says (0 not at all, 255 wholly). The record carries the colours multiplied by that
  // coverage, as the format asks; `premultiplied` tells whether the source's are already.
  // Throws std::invalid_argument for a source of other than 32 bits per pixel.
  void AlphaBlend(int32_t x, int32_t y, int32_t width, int32_t height, const Dib& source,
                  int32_t sx, int32_t sy, int32_t sw, int32_t sh, bool premultiplied);

  // --- Comments --------------------------------------------------------------------
  void Comment(std::span<const uint8_t> data);

 protected:
  // Starts recording records into an empty buffer (used by MetafileCanvas).
  void StartRecording();
  // The records so far, headed by a placeholder for the header record.
  std::vector<uint8_t>& buffer() { return buf_; }
  // The header's place counts as a record from the start.
  uint32_t recordCount() const { return 1 + recorder_.recordsWritten(); }
  uint32_t handleCount() const { return static_cast<uint32_t>(handleRefs_.size()); }
  // Inclusive device bounds of everything drawn; IsEmpty when nothing was.
  const Rect& drawnBounds() const { return drawn_; }
  bool anythingDrawn() const { return anythingDrawn_; }
  void StopRecording() { recording_ = false; }
  // Appends the end-of-file record.
  void WriteEof();

 private:
  struct DcState {
    // What the next drawing call asks for.
    Pen pen;
    Brush brush;
    std::shared_ptr<const Font> font;
    ColorRef textColor = 0;
    ColorRef bkColor = 0xFFFFFF;
    uint32_t bkMode = kOpaque;
    uint32_t textAlign = 0;
    uint32_t polyFillMode = kAlternate;
    TextSpacing spacing;
    // What a player of the records has selected: handle 0 is the device context's own
    // default object (never equal to anything asked for), stock handles have the top bit.
    uint32_t penHandle = 0;
    Pen recPen;
    uint32_t brushHandle = 0;
    Brush recBrush;
    uint32_t fontHandle = 0;
    LogFont recLogFont;
    ColorRef recTextColor = 0;
    ColorRef recBkColor = 0xFFFFFF;
    uint32_t recBkMode = kOpaque;
    uint32_t recTextAlign = 0;
    uint32_t recPolyFillMode = kAlternate;
    // Mapping, recorded as it is set.
    uint32_t mapMode = kMmText;
    Size winExt{1, 1};
    Size vpExt{1, 1};
    Point winOrg;
    Point vpOrg;
    XForm world;
    // Bounding box of the clip region in device units (exclusive edges), if any.
    bool hasClip = false;
    Rect clipBox;
    Point pos;
  };

  const Font& CurrentFont() const;
  // Realising objects and attributes before a drawing record.
  void RealizePen();
  void RealizeBrush();
  void RealizeFont();
  void RealizeTextAttributes();
  void RealizeBackground();
  void RealizePolyFillMode();
  uint32_t AllocateHandle();
  void Acquire(uint32_t handle);
  void Release(uint32_t handle);
  void AcquireAll(const DcState& s);
  void ReleaseAll(const DcState& s);

  // Record writing.
  void WriteSelect(uint32_t handle);
  // A block or bitmap transfer to the destination box, with its device bounds.
  BitmapTransferFields TransferTo(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t rop) const;
  // Records the shape and answers its device bounds.
  Rect WritePoly(uint32_t type32, uint32_t type16, std::span<const Point> points);
  void StrokePoints(uint32_t type32, uint32_t type16, std::span<const Point> points);
  void StrokePointsFromCurrent(uint32_t type32, uint32_t type16, std::span<const Point> points);

  // Device geometry for bounds.
  void ToDevice(double x, double y, double& dx, double& dy) const;
  // Inclusive device bounds of a logical box whose right and bottom are exclusive.
  Rect DeviceBoxInclusive(const Rect& logical) const;
  // Inclusive device bounds of the points.
  Rect DevicePointBounds(std::span<const Point> points) const;
  // The device offset of every logical point when the mapping only moves points.
  struct Shift {
    int64_t x;
    int64_t y;
  };
  std::optional<Shift> DeviceShift() const;
  // Viewport extent over window extent, when the mapping mode scales; else 1, 1.
  std::pair<double, double> ViewportScale() const;
  int32_t DevicePenOverhang() const;  // half the pen width in device pixels, 0 for thin pens
  void AddBounds(Rect inclusive);     // clipped by the clip box, joined into the drawn bounds
  void AddPathPoints(std::span<const Point> points);
  void AddPathBounds(Rect bounds);
  bool ShapeVisible() const { return !cur_.pen.IsNull() || !cur_.brush.IsNull(); }

  bool recording_ = false;
  std::vector<uint8_t> buf_;
  EmfRecordWriter recorder_{buf_};
  std::vector<uint32_t> handleRefs_;  // reference count per handle; index 0 unused
  std::vector<bool> handleLive_;
  DcState cur_;
  std::vector<DcState> saved_;
  Rect drawn_{0, 0, -1, -1};
  bool anythingDrawn_ = false;
  // Path bracket: bounds of the points given since BeginPath, in device units.
  bool inPath_ = false;
  bool pathHasPoints_ = false;
  Rect pathBounds_;
  mutable std::vector<int32_t> scratchAdvances_;
  std::vector<Rect> scratchRects_;
};

// Records onto a metafile. The metafile's width and height (logical units) at creation
// become the frame; when both are 0 the frame is taken from what was drawn. Recording
// ends with Finish() or the canvas's destruction; only then does the metafile hold the
// new records. The metafile must outlive the canvas.
class MetafileCanvas : public Canvas {
 public:
  explicit MetafileCanvas(Metafile& metafile);
  ~MetafileCanvas() override;

  // Writes the end record and the header and hands the bytes to the metafile. Drawing
  // after Finish records nothing. Calling it again does nothing.
  void Finish();

 private:
  Metafile* metafile_;
};

}  // namespace folium
