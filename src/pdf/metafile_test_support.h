#pragma once
// Helpers for the tests of the metafile replay: a writer of hand-made metafile records
// (so that a test controls every record, which the recording canvas does not let it do)
// and a replay onto a fresh page.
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
#include "platform/log_font.h"
#include "platform/metafile.h"

namespace folium::test {

class EmfBuilder {
 public:
  // A header for a width x height pixel metafile with `handles` object slots (slot 0
  // included).
  explicit EmfBuilder(int32_t width = 794, int32_t height = 1123, uint16_t handles = 8) {
    w_.U32(kEmrHeader);
    w_.U32(kEmrHeaderSize);
    w_.RectL({0, 0, width - 1, height - 1});
    w_.RectL({0, 0, PixelsToHmm(width), PixelsToHmm(height)});
    w_.U32(kEmfSignature);
    w_.U32(kEmfVersion);
    w_.U32(0);  // bytes, patched
    w_.U32(0);  // records, patched
    w_.U16(handles);
    w_.U16(0);
    w_.U32(0);
    w_.U32(0);
    w_.U32(0);
    w_.I32(kReferenceScreenWidthPx);
    w_.I32(kReferenceScreenHeightPx);
    w_.I32(kReferenceScreenWidthMm);
    w_.I32(kReferenceScreenHeightMm);
    w_.U32(0);
    w_.U32(0);
    w_.U32(0);
    w_.I32(kReferenceScreenWidthUm);
    w_.I32(kReferenceScreenHeightUm);
    records_ = 1;
  }

  EmfWriter& W() { return w_; }
  size_t Begin(uint32_t type) {
    ++records_;
    return w_.Begin(type);
  }
  void End(size_t start) { w_.End(start); }

  EmfBuilder& Bare(uint32_t type) {
    End(Begin(type));
    return *this;
  }
  EmfBuilder& U32Record(uint32_t type, uint32_t v) {
    const size_t s = Begin(type);
    w_.U32(v);
    End(s);
    return *this;
  }
  EmfBuilder& PointRecord(uint32_t type, int32_t x, int32_t y) {
    const size_t s = Begin(type);
    w_.I32(x);
    w_.I32(y);
    End(s);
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
    const size_t s = Begin(kEmrCreatePen);
    w_.U32(handle);
    w_.U32(style);
    w_.I32(width);
    w_.I32(0);
    w_.U32(color);
    End(s);
    return *this;
  }
  EmfBuilder& CreateBrush(uint32_t handle, uint32_t style, ColorRef color) {
    const size_t s = Begin(kEmrCreateBrushIndirect);
    w_.U32(handle);
    w_.U32(style);
    w_.U32(color);
    w_.U32(0);
    End(s);
    return *this;
  }
  EmfBuilder& CreateFont(uint32_t handle, const LogFont& lf) {
    const size_t s = Begin(kEmrExtCreateFontIndirectW);
    w_.U32(handle);
    uint8_t bytes[LogFont::kRecordSize];
    lf.WriteTo(bytes);
    w_.Bytes(bytes);
    w_.Zeros(kEmrExtCreateFontSize - 12 - LogFont::kRecordSize);
    End(s);
    return *this;
  }
  EmfBuilder& Box(uint32_t type, const Rect& r) {
    const size_t s = Begin(type);
    w_.RectL(r);
    End(s);
    return *this;
  }
  EmfBuilder& Poly(uint32_t type, std::span<const Point> points) {
    const bool small = type == kEmrPolygon16 || type == kEmrPolyline16;
    const size_t s = Begin(type);
    w_.RectL({0, 0, 0, 0});
    w_.U32(static_cast<uint32_t>(points.size()));
    for (const Point& p : points) {
      if (small) {
        w_.I16(static_cast<int16_t>(p.x));
        w_.I16(static_cast<int16_t>(p.y));
      } else {
        w_.PointL(p);
      }
    }
    End(s);
    return *this;
  }
  // A block transfer without a bitmap.
  EmfBuilder& PatBlt(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t rop = kPatCopy) {
    const size_t s = Begin(kEmrBitBlt);
    w_.RectL({x, y, x + width - 1, y + height - 1});
    w_.I32(x);
    w_.I32(y);
    w_.I32(width);
    w_.I32(height);
    w_.U32(rop);
    w_.Zeros(kEmrBitBltFixedSize - 44);
    End(s);
    return *this;
  }
  EmfBuilder& StretchDiBits(int32_t x, int32_t y, int32_t width, int32_t height, const Dib& dib,
                            int32_t sx = 0, int32_t sy = 0, int32_t sw = -1, int32_t sh = -1) {
    const std::vector<uint8_t> info = dib.InfoBytes();
    const size_t s = Begin(kEmrStretchDiBits);
    w_.RectL({x, y, x + width - 1, y + height - 1});
    w_.I32(x);
    w_.I32(y);
    w_.I32(sx);
    w_.I32(sy);
    w_.I32(sw < 0 ? dib.width() : sw);
    w_.I32(sh < 0 ? dib.height() : sh);
    w_.U32(kEmrStretchDiBitsFixedSize);
    w_.U32(static_cast<uint32_t>(info.size()));
    w_.U32(kEmrStretchDiBitsFixedSize + static_cast<uint32_t>(info.size()));
    w_.U32(static_cast<uint32_t>(dib.bits().size()));
    w_.U32(kDibRgbColors);
    w_.U32(kSrcCopy);
    w_.I32(width);
    w_.I32(height);
    w_.Bytes(info);
    w_.Bytes(dib.bits());
    End(s);
    return *this;
  }
  // Extended text out (wide) with advances (none when empty) and a clip/opaque rectangle.
  EmfBuilder& Text(int32_t x, int32_t y, std::u16string_view text, std::span<const int32_t> dx = {},
                   uint32_t options = 0, Rect rcl = {0, 0, -1, -1}) {
    const size_t s = Begin(kEmrExtTextOutW);
    w_.RectL({0, 0, -1, -1});
    w_.U32(kGmCompatible);
    w_.F32(1);
    w_.F32(1);
    w_.I32(x);
    w_.I32(y);
    w_.U32(static_cast<uint32_t>(text.size()));
    const uint32_t offString = kEmrExtTextOutWFixedSize;
    const auto offDx = static_cast<uint32_t>(offString + ((2 * text.size() + 3) & ~size_t{3}));
    w_.U32(offString);
    w_.U32(options);
    w_.RectL(rcl);
    w_.U32(dx.empty() ? 0 : offDx);
    for (const char16_t c : text) w_.U16(c);
    w_.Align4();
    for (const int32_t a : dx) w_.I32(a);
    End(s);
    return *this;
  }
  EmfBuilder& Comment(std::span<const uint8_t> data) {
    const size_t s = Begin(kEmrGdiComment);
    w_.U32(static_cast<uint32_t>(data.size()));
    w_.Bytes(data);
    End(s);
    return *this;
  }
  EmfBuilder& WorldTransform(const XForm& x) {
    const size_t s = Begin(kEmrSetWorldTransform);
    w_.XFormValue(x);
    End(s);
    return *this;
  }
  EmfBuilder& ModifyWorldTransform(const XForm& x, uint32_t mode) {
    const size_t s = Begin(kEmrModifyWorldTransform);
    w_.XFormValue(x);
    w_.U32(mode);
    End(s);
    return *this;
  }

  // Appends the end record, fills in the header's totals and hands back the bytes.
  std::vector<uint8_t> Bytes() {
    std::vector<uint8_t> out = bytes_;
    EmfWriter w(out);
    const size_t s = w.Begin(kEmrEof);
    w.U32(0);
    w.U32(0);
    w.U32(20);
    w.End(s);
    w.PatchU32(48, static_cast<uint32_t>(out.size()));
    w.PatchU32(52, records_ + 1);
    return out;
  }
  Metafile Finish() { return *Metafile::FromBytes(Bytes()); }

 private:
  std::vector<uint8_t> bytes_;
  EmfWriter w_{bytes_};
  uint32_t records_ = 0;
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
