#pragma once
// Helpers for the tests of the metafile replay: a builder of hand-made metafiles (so that
// a test controls every record, which the recording canvas does not let it do), written
// through the same record writer the canvas uses, and a replay onto a fresh page.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "pdf/pdf_canvas.h"
#include "pdf/pdf_document.h"
#include "pdf/pdf_page.h"
#include "pdf/pdf_test_support.h"
#include "platform/dib.h"
#include "platform/emf_format.h"
#include "platform/emf_records.h"
#include "platform/log_font.h"
#include "platform/metafile.h"

namespace folium::test {

class EmfBuilder {
 public:
  // A header for a width x height pixel metafile with `handles` object slots (slot 0
  // included).
  explicit EmfBuilder(int32_t width = 794, int32_t height = 1123, uint16_t handles = 8) {
    EmfHeader h;
    h.bounds = {0, 0, width - 1, height - 1};
    h.frame = {0, 0, PixelsToHmm(width), PixelsToHmm(height)};
    h.handles = handles;
    h.device = {kReferenceScreenWidthPx, kReferenceScreenHeightPx};
    h.millimeters = {kReferenceScreenWidthMm, kReferenceScreenHeightMm};
    h.micrometers = {kReferenceScreenWidthUm, kReferenceScreenHeightUm};
    w_.Header(h);
  }
  EmfBuilder(const EmfBuilder&) = delete;
  EmfBuilder& operator=(const EmfBuilder&) = delete;

  EmfRecordWriter& W() { return w_; }
  // Where the next record starts, for a test that damages one field of it afterwards.
  size_t Mark() const { return bytes_.size(); }
  void PatchU32(size_t offset, uint32_t value) { EmfWriter(bytes_).PatchU32(offset, value); }

  EmfBuilder& Bare(uint32_t type) {
    w_.Bare(type);
    return *this;
  }
  EmfBuilder& U32Record(uint32_t type, uint32_t v) {
    w_.Value(type, v);
    return *this;
  }
  EmfBuilder& PointRecord(uint32_t type, int32_t x, int32_t y) {
    w_.PointRecord(type, {x, y});
    return *this;
  }
  EmfBuilder& MoveTo(int32_t x, int32_t y) { return PointRecord(kEmrMoveToEx, x, y); }
  EmfBuilder& LineTo(int32_t x, int32_t y) { return PointRecord(kEmrLineTo, x, y); }
  EmfBuilder& Select(uint32_t handle) { return U32Record(kEmrSelectObject, handle); }
  EmfBuilder& SelectStock(uint32_t index) { return Select(kStockObjectFlag | index); }
  EmfBuilder& Delete(uint32_t handle) { return U32Record(kEmrDeleteObject, handle); }
  EmfBuilder& SaveDc() { return Bare(kEmrSaveDc); }
  EmfBuilder& RestoreDc() { return U32Record(kEmrRestoreDc, static_cast<uint32_t>(-1)); }
  EmfBuilder& TextAlign(uint32_t flags) { return U32Record(kEmrSetTextAlign, flags); }
  EmfBuilder& TextColor(ColorRef c) { return U32Record(kEmrSetTextColor, c); }

  EmfBuilder& CreatePen(uint32_t handle, uint32_t style, int32_t width, ColorRef color) {
    w_.CreatePen(handle, style, width, color);
    return *this;
  }
  EmfBuilder& CreateBrush(uint32_t handle, uint32_t style, ColorRef color) {
    w_.CreateBrush(handle, style, color);
    return *this;
  }
  EmfBuilder& CreateFont(uint32_t handle, const LogFont& lf) {
    w_.CreateFont(handle, lf);
    return *this;
  }
  EmfBuilder& Box(uint32_t type, const Rect& r) {
    w_.Box(type, r);
    return *this;
  }
  EmfBuilder& Poly(uint32_t type, std::span<const Point> points) {
    w_.Poly(type, {0, 0, 0, 0}, points);
    return *this;
  }
  // A block transfer without a bitmap.
  EmfBuilder& PatBlt(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t rop = kPatCopy) {
    BitmapTransferFields t;
    t.bounds = {x, y, x + width - 1, y + height - 1};
    t.dest = {x, y};
    t.destSize = {width, height};
    t.rop = rop;
    w_.BitBlt(t);
    return *this;
  }
  EmfBuilder& StretchDiBits(int32_t x, int32_t y, int32_t width, int32_t height, const Dib& dib,
                            int32_t sx = 0, int32_t sy = 0, int32_t sw = -1, int32_t sh = -1) {
    const std::vector<uint8_t> info = dib.InfoBytes();
    BitmapTransferFields t;
    t.bounds = {x, y, x + width - 1, y + height - 1};
    t.dest = {x, y};
    t.destSize = {width, height};
    t.source = {sx, sy};
    t.sourceSize = {sw < 0 ? dib.width() : sw, sh < 0 ? dib.height() : sh};
    t.info = info;
    t.bits = dib.bits();
    w_.StretchDiBits(t);
    return *this;
  }
  // Extended text out (wide) with advances (none when empty) and a clip/opaque rectangle.
  EmfBuilder& Text(int32_t x, int32_t y, std::u16string_view text, std::span<const int32_t> dx = {},
                   uint32_t options = 0, Rect rcl = {0, 0, -1, -1}) {
    TextOutFields t;
    t.scaleX = 1;
    t.scaleY = 1;
    t.reference = {x, y};
    t.options = options;
    t.rect = rcl;
    t.text = text;
    if (!dx.empty()) t.advances = dx;
    w_.TextOut(t);
    return *this;
  }
  EmfBuilder& Comment(std::span<const uint8_t> data) {
    w_.Comment(data);
    return *this;
  }
  EmfBuilder& WorldTransform(const XForm& x) {
    w_.SetWorldTransform(x);
    return *this;
  }
  EmfBuilder& ModifyWorldTransform(const XForm& x, uint32_t mode) {
    w_.ModifyWorldTransform(x, mode);
    return *this;
  }

  // Appends the end record, fills in the header's totals and hands back the bytes.
  std::vector<uint8_t> Bytes() const {
    std::vector<uint8_t> out = bytes_;
    EmfRecordWriter end(out);
    end.Eof();
    EmfRecordWriter::PatchHeaderTotals(out, static_cast<uint32_t>(out.size()), w_.recordsWritten() + 1);
    return out;
  }
  Metafile Finish() const { return *Metafile::FromBytes(Bytes()); }

 private:
  std::vector<uint8_t> bytes_;
  EmfRecordWriter w_{bytes_};
};

// A fresh A4 document with one page, at 96 pixels per inch.
struct ReplayPage {
  PdfDocument doc{false, 1252};
  PdfPage* page = doc.AddPage();
  EnumerateResult Draw(const Metafile& m) { return doc.Canvas().DrawMetafile(m, 1, 0, 0); }
  std::string Content() { return PageContent(page); }
};

// The content a metafile replays to on a fresh page.
inline std::string ReplayContent(const Metafile& m) {
  ReplayPage p;
  p.Draw(m);
  return p.Content();
}

}  // namespace folium::test
