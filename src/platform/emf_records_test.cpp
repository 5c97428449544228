/*
 * Checks that the records EmfRecordWriter lays out come back unchanged through the matching views
 * and ReadBitmapTransfer, and that RecordDamage tells whole records from shortened ones. Write
 * runs a lambda against a writer over an empty buffer, and the Written it returns owns the bytes
 * that record() then hands to a view. One text record is instead spelled out word by word through
 * Words, which tests the reading side without relying on the writer. The last test sends a table
 * of writer calls through one loop that expects no damage, drops four bytes, corrects the size
 * field and expects damage.
 */
#include "platform/emf_records.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/dib.h"

namespace folium {
namespace {

// The records one writer call appended, and a view of the first of them.
struct Written {
  std::vector<uint8_t> bytes;
  EmfRecord record() const { return EmfRecord(bytes, 0); }
};

// Each call starts from an empty buffer, so the first record lies at offset 0, where record()
// looks for it. The writer keeps a reference to w.bytes and ends with this function, so its record
// count is lost and the bytes alone are returned.
Written Write(const std::function<void(EmfRecordWriter&)>& write) {
  Written w;
  EmfRecordWriter writer(w.bytes);
  write(writer);
  return w;
}

TEST(EmfRecords, WhatTheWriterLaysOutTheViewsReadBack) {
  // The same points go through 32-bit and 16-bit records, so each coordinate must fit a signed
  // 16-bit value (30000 is below 32767). The negative ones show that the sign survives the
  // narrower form.
  const Point points[] = {{1, -2}, {30000, 4}, {-5, 6}};
  // The counts must add up to the number of points: 1 + 2 = 3.
  const uint32_t counts[] = {1, 2};
  const Rect rects[] = {{1, 2, 3, 4}, {5, 6, 7, 8}};
  const Rect bound{1, 2, 7, 8};
  // Five bytes are not a multiple of four, so the view has to take the length from the data size
  // field and not from a rounded record size.
  const std::vector<uint8_t> comment = {9, 8, 7, 6, 5};
  const Dib dib(3, 2, 24);
  const std::vector<uint8_t> info = dib.InfoBytes();

  {
    const Written w = Write([](EmfRecordWriter& x) { x.PointRecord(kEmrSetViewportOrgEx, {-7, 9}); });
    EXPECT_EQ(PointView(w.record()).point(), (Point{-7, 9}));
  }
  {
    const Written w = Write([](EmfRecordWriter& x) { x.RoundRect({1, 2, 3, 4}, {5, 6}); });
    EXPECT_EQ(RoundRectView(w.record()).box(), (Rect{1, 2, 3, 4}));
    EXPECT_EQ(RoundRectView(w.record()).corner(), (Size{5, 6}));
  }
  {
    const Written w = Write([](EmfRecordWriter& x) { x.ModifyWorldTransform({1, 2, 3, 4, 5, 6}, kMwtRightMultiply); });
    EXPECT_EQ(TransformView(w.record()).xform(), (XForm{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(TransformView(w.record()).mode(), kMwtRightMultiply);
  }
  {
    // A negative width shows that this pen's width is read as signed; the extended pen below has
    // an unsigned one.
    const Written w = Write([](EmfRecordWriter& x) { x.CreatePen(3, kPsDot, -4, 0x123456); });
    const CreatePenView pen(w.record());
    EXPECT_EQ(pen.handle(), 3u);
    EXPECT_EQ(pen.style(), kPsDot);
    EXPECT_EQ(pen.width(), -4);
    EXPECT_EQ(pen.color(), 0x123456u);
  }
  {
    const Written w = Write([](EmfRecordWriter& x) { x.ExtCreatePen(2, kPsGeometric | kPsDash, 7, 0xABCDEF); });
    const ExtCreatePenView pen(w.record());
    EXPECT_EQ(pen.handle(), 2u);
    EXPECT_EQ(pen.style(), kPsGeometric | kPsDash);
    EXPECT_EQ(pen.width(), 7u);
    EXPECT_EQ(pen.brushStyle(), kBsSolid);
    EXPECT_EQ(pen.color(), 0xABCDEFu);
  }
  {
    LogFont lf;
    lf.height = -21;
    lf.escapement = 450;
    lf.SetFaceName(u"Serif Face");
    const Written w = Write([&](EmfRecordWriter& x) { x.CreateFont(5, lf); });
    EXPECT_EQ(CreateFontView(w.record()).handle(), 5u);
    EXPECT_EQ(CreateFontView(w.record()).logFont(), lf);
  }
  // The type alone selects the point form, for the writer and for PolyView, so the same call
  // covers points of 8 and of 4 bytes.
  for (const uint32_t type : {kEmrPolyline, kEmrPolyline16}) {
    SCOPED_TRACE(type);
    const Written w = Write([&](EmfRecordWriter& x) { x.Poly(type, bound, points); });
    std::vector<Point> read;
    PolyView(w.record()).ReadPoints(read);
    EXPECT_THAT(read, ::testing::ElementsAreArray(points));
  }
  {
    const Written w = Write([&](EmfRecordWriter& x) { x.PolyPoly(kEmrPolyPolygon, bound, counts, points); });
    std::vector<uint32_t> readCounts;
    std::vector<Point> readPoints;
    PolyPolyView(w.record()).Read(readCounts, readPoints);
    EXPECT_THAT(readCounts, ::testing::ElementsAreArray(counts));
    EXPECT_THAT(readPoints, ::testing::ElementsAreArray(points));
  }
  {
    const Written w = Write([&](EmfRecordWriter& x) { x.ClipRegion(kRgnAnd, &bound, rects); });
    const ClipRegionView clip(w.record());
    EXPECT_EQ(clip.mode(), kRgnAnd);
    // These assertions stop the test at once, because rect(1) is only meaningful when there is
    // region data holding at least two rectangles. Reading the second one also checks the 16-byte
    // step between them.
    ASSERT_TRUE(clip.hasRegion());
    ASSERT_EQ(clip.rectCount(), 2u);
    EXPECT_EQ(clip.rect(1), rects[1]);
    // A null bound writes no region data, so the data size is 0 and hasRegion() is false. The
    // temporary Written lives until the end of the full expression, which keeps its bytes valid
    // for the view.
    EXPECT_FALSE(ClipRegionView(Write([](EmfRecordWriter& x) { x.ClipRegion(kRgnCopy, nullptr, {}); }).record())
                     .hasRegion());
  }
  {
    const Written w = Write([&](EmfRecordWriter& x) { x.Comment(comment); });
    EXPECT_THAT(CommentView(w.record()).data(), ::testing::ElementsAreArray(comment));
  }
  // The four bitmap records read back alike, each from its own layout.
  struct Transfer {
    uint32_t type;
    Size sourceSize;  // a bit block transfer covers as much as it draws
    bool rowsAsStored;
  };
  // The bit block transfer expects {10, 20} although f.sourceSize is {3, 2}: its record has no
  // source size, so the reader gives back the destination size. Only the stretch of
  // device-independent bits counts its rows as stored.
  for (const Transfer& k : {Transfer{kEmrBitBlt, {10, 20}, false}, Transfer{kEmrStretchBlt, {3, 2}, false},
                            Transfer{kEmrStretchDiBits, {3, 2}, true}, Transfer{kEmrAlphaBlend, {3, 2}, false}}) {
    SCOPED_TRACE(k.type);
    BitmapTransferFields f;
    f.dest = {4, 5};
    f.destSize = {10, 20};
    f.source = {1, 0};
    f.sourceSize = {3, 2};
    // Both rop and blend are set for every kind, so a writer that put the wrong one into the
    // shared field at offset 40 would be noticed.
    f.rop = kSrcAnd;
    f.blend = BlendFunction(200, kAcSrcAlpha);
    f.usage = kDibPalColors;
    f.info = info;
    f.bits = dib.bits();
    const Written w = Write([&](EmfRecordWriter& x) {
      if (k.type == kEmrBitBlt) x.BitBlt(f);
      if (k.type == kEmrStretchBlt) x.StretchBlt(f);
      if (k.type == kEmrStretchDiBits) x.StretchDiBits(f);
      if (k.type == kEmrAlphaBlend) x.AlphaBlend(f);
    });
    EXPECT_EQ(RecordDamage(w.record()), "");
    const BitmapTransfer t = ReadBitmapTransfer(w.record());
    EXPECT_EQ(t.dest, f.dest);
    EXPECT_EQ(t.destSize, f.destSize);
    EXPECT_EQ(t.source, f.source);
    EXPECT_EQ(t.sourceSize, k.sourceSize);
    // The alpha blend has its blend function where the others have a raster operation.
    const bool blend = k.type == kEmrAlphaBlend;
    // For the alpha blend, rop keeps its default kSrcCopy even though f.rop is kSrcAnd, since that
    // record has no room for a raster operation.
    EXPECT_EQ(t.rop, blend ? kSrcCopy : kSrcAnd);
    EXPECT_EQ(t.blend, blend ? std::optional<uint32_t>(f.blend) : std::nullopt);
    if (blend) {
      EXPECT_EQ(BlendConstantAlpha(*t.blend), 200);
      EXPECT_EQ(BlendAlphaFormat(*t.blend), kAcSrcAlpha);
    }
    EXPECT_EQ(t.sourceRowsAsStored, k.rowsAsStored);
    ASSERT_TRUE(t.bitmap.present());
    EXPECT_EQ(t.bitmap.usage, kDibPalColors);
    EXPECT_THAT(t.bitmap.info, ::testing::ElementsAreArray(info));
    EXPECT_THAT(t.bitmap.bits, ::testing::ElementsAreArray(dib.bits()));
  }
  {
    // The masked transfer: a parallelogram, a source rectangle and a mask of its own.
    const Dib mask(5, 2, 1);
    const std::vector<uint8_t> maskInfo = mask.InfoBytes();
    BitmapTransferFields f;
    // The corners are top-left, top-right and bottom-left. The sides are slightly slanted and the
    // top one runs leftwards, so the extents can be negative.
    f.corners = {Point{40, 5}, Point{4, 6}, Point{41, 25}};
    f.source = {1, 0};
    f.sourceSize = {3, 2};
    f.info = info;
    f.bits = dib.bits();
    f.maskOrigin = {2, 1};
    f.maskInfo = maskInfo;
    f.maskBits = mask.bits();
    const Written w = Write([&](EmfRecordWriter& x) { x.PlgBlt(f); });
    // The expected size is a plain sum with no filler: DIB rows are padded to four bytes, so both
    // sets of bits already end on a four-byte boundary.
    EXPECT_EQ(w.record().size(), kEmrPlgBltFixedSize + info.size() + dib.bits().size() +
                                     maskInfo.size() + mask.bits().size());
    const BitmapTransfer t = ReadBitmapTransfer(w.record());
    EXPECT_EQ(t.corners, f.corners);
    EXPECT_EQ(t.dest, (Point{40, 5}));
    // The width is 4 - 40 = -36 and the height 25 - 5 = 20. The slants, 6 - 5 and 41 - 40, appear
    // only in corners.
    EXPECT_EQ(t.destSize, (Size{-36, 20}));  // the axis parts of the sides
    EXPECT_EQ(t.source, f.source);
    EXPECT_EQ(t.sourceSize, f.sourceSize);
    EXPECT_FALSE(t.sourceRowsAsStored);
    EXPECT_THAT(t.bitmap.bits, ::testing::ElementsAreArray(dib.bits()));
    ASSERT_TRUE(t.mask.present());
    EXPECT_EQ(t.maskOrigin, f.maskOrigin);
    EXPECT_THAT(t.mask.info, ::testing::ElementsAreArray(maskInfo));
    EXPECT_THAT(t.mask.bits, ::testing::ElementsAreArray(mask.bits()));
    // Clearing the info is enough to leave the mask out, although maskBits is still set, because
    // present() looks at the info alone.
    f.maskInfo = {};
    EXPECT_FALSE(ReadBitmapTransfer(Write([&](EmfRecordWriter& x) { x.PlgBlt(f); }).record()).mask.present());
  }
}

TEST(EmfRecords, TextReadsBackWithAndWithoutAdvances) {
  const int32_t advances[] = {7, 8, 9};
  TextOutFields f;
  f.reference = {10, -20};
  f.options = kEtoClipped;
  f.rect = {1, 2, 3, 4};
  f.text = u"abc";
  f.advances = advances;
  const Written with = Write([&](EmfRecordWriter& x) { x.TextOut(f); });
  const TextOutView text(with.record());
  EXPECT_EQ(text.reference(), f.reference);
  EXPECT_EQ(text.rect(), f.rect);
  ASSERT_EQ(text.count(), 3u);
  EXPECT_EQ(text.wideCharacter(2), u'c');
  ASSERT_EQ(text.advanceCount(), 3u);
  // The sum is 7 + 8 + 9 = 24.
  EXPECT_EQ(text.totalAdvance(), 24);

  // An unset optional means no advance array and an offset of 0. An empty span would differ: its
  // offset is still written.
  f.advances.reset();
  const Written without = Write([&](EmfRecordWriter& x) { x.TextOut(f); });
  EXPECT_EQ(TextOutView(without.record()).advanceCount(), 0u);
  EXPECT_EQ(TextOutView(without.record()).advancesOffset(), 0u);
}

// Little-endian words as a record holds them.
std::vector<uint8_t> Words(std::initializer_list<uint32_t> words) {
  std::vector<uint8_t> out;
  EmfWriter w(out);
  for (uint32_t v : words) w.U32(v);
  return out;
}

// Without the rectangle (kEtoNoRect) the advances offset moves up by 16 bytes.
TEST(EmfRecords, TextWithoutItsRectangleReadsItsAdvances) {
  // type, size, bounds, graphics mode, scales, reference, count, string offset, options,
  // advances offset; then "Hi" and two advances.
  const std::vector<uint8_t> bytes = Words({kEmrExtTextOutW, 72, 0, 0, 0, 0, kGmCompatible, 0, 0, 5, 6, 2, 60,
                                            kEtoNoRect, 64, 'H' | ('i' << 16), 11, 12});
  // The fixed part is 15 words, 60 bytes, so the string starts at 60, the advances at 64, and the
  // record ends at 72. The first character fills the low half of its word because the words are
  // little-endian.
  const EmfRecord record(bytes, 0);
  EXPECT_EQ(RecordDamage(record), "");
  const TextOutView text(record);
  EXPECT_EQ(text.rect(), (Rect{0, 0, -1, -1}));
  EXPECT_EQ(text.reference(), (Point{5, 6}));
  EXPECT_EQ(text.wideCharacter(1), u'i');
  ASSERT_EQ(text.advanceCount(), 2u);
  // Entry 1 is read at 64 + 4 * 1 = 68, the last word of the record.
  EXPECT_EQ(text.advance(1), 12);
}

// Every record the writer lays out is sound; cut short by the last field a reader needs, it
// is damaged.
TEST(EmfRecords, RecordsCutShortAreDamaged) {
  const Point points[] = {{1, 2}, {3, 4}};
  const uint32_t counts[] = {2};
  const Rect box{1, 2, 3, 4};
  const Dib dib(2, 2, 24);
  const std::vector<uint8_t> info = dib.InfoBytes();
  BitmapTransferFields bitmap;
  bitmap.info = info;
  bitmap.bits = dib.bits();
  BitmapTransferFields masked = bitmap;
  // The mask reuses the colour bitmap's bytes, as this test looks at where fields lie and not at
  // what the pixels mean.
  masked.maskInfo = info;
  masked.maskBits = dib.bits();
  const int32_t advances[] = {5, 5};
  TextOutFields text;
  text.text = u"ab";
  text.advances = advances;
  LogFont font;
  font.SetFaceName(u"Arial");
  const std::vector<uint8_t> data = {1, 2, 3, 4};
  // The lambdas capture the inputs above by reference, and the bitmap and text fields hold spans
  // into them, so those locals must stay alive and unchanged until the loop has run.
  const std::vector<std::pair<const char*, std::function<void(EmfRecordWriter&)>>> writers = {
      {"value", [](EmfRecordWriter& w) { w.Value(kEmrSetTextColor, 1); }},
      {"point", [](EmfRecordWriter& w) { w.PointRecord(kEmrLineTo, {1, 2}); }},
      {"box", [&](EmfRecordWriter& w) { w.Box(kEmrIntersectClipRect, box); }},
      {"round rectangle", [&](EmfRecordWriter& w) { w.RoundRect(box, {1, 1}); }},
      {"transform", [](EmfRecordWriter& w) { w.SetWorldTransform({}); }},
      {"modified transform", [](EmfRecordWriter& w) { w.ModifyWorldTransform({}, kMwtIdentity); }},
      {"pen", [](EmfRecordWriter& w) { w.CreatePen(1, kPsSolid, 1, 0); }},
      {"extended pen", [](EmfRecordWriter& w) { w.ExtCreatePen(1, kPsSolid, 1, 0); }},
      {"brush", [](EmfRecordWriter& w) { w.CreateBrush(1, kBsSolid, 0); }},
      {"pattern brush", [&](EmfRecordWriter& w) { w.CreateDibPatternBrush(1, kDibRgbColors, info, dib.bits()); }},
      // Readers need the logical font only, not the extended names after it.
      {"font cut into its logical font",
       [&](EmfRecordWriter& w) {
         // Cutting by absolute size works because this record is the only one in the buffer. The
         // size field at offset 4 must follow the cut, or it would still claim the removed bytes.
         w.CreateFont(1, font);
         w.bytes().resize(CreateFontView::kMinSize);
         EmfWriter(w.bytes()).PatchU32(4, CreateFontView::kMinSize);
       }},
      {"polyline", [&](EmfRecordWriter& w) { w.Poly(kEmrPolyline, box, points); }},
      {"polygon of 16-bit points", [&](EmfRecordWriter& w) { w.Poly(kEmrPolygon16, box, points); }},
      {"poly-polygon", [&](EmfRecordWriter& w) { w.PolyPoly(kEmrPolyPolygon16, box, counts, points); }},
      {"text", [&](EmfRecordWriter& w) { w.TextOut(text); }},
      {"clip region", [&](EmfRecordWriter& w) { w.ClipRegion(kRgnCopy, &box, {&box, 1}); }},
      {"bit block transfer", [&](EmfRecordWriter& w) { w.BitBlt(bitmap); }},
      {"stretch block transfer", [&](EmfRecordWriter& w) { w.StretchBlt(bitmap); }},
      {"device-independent bits", [&](EmfRecordWriter& w) { w.StretchDiBits(bitmap); }},
      {"masked transfer", [&](EmfRecordWriter& w) { w.PlgBlt(bitmap); }},
      {"masked transfer cut into its mask", [&](EmfRecordWriter& w) { w.PlgBlt(masked); }},
      {"comment", [&](EmfRecordWriter& w) { w.Comment(data); }},
  };
  for (const auto& [name, write] : writers) {
    SCOPED_TRACE(name);
    std::vector<uint8_t> bytes = Write(write).bytes;
    EXPECT_EQ(RecordDamage(EmfRecord(bytes, 0)), "");
    // Four bytes keep the size a multiple of four and still reach a needed field. The comment
    // record shrinks from 16 bytes to 12, yet its data size still says 4 bytes from offset 12.
    bytes.resize(bytes.size() - 4);
    // With the size field matching the shortened buffer, the damage has to be found in the
    // record's own fields, not in a size that runs past the end of the bytes.
    EmfWriter(bytes).PatchU32(4, static_cast<uint32_t>(bytes.size()));
    EXPECT_NE(RecordDamage(EmfRecord(bytes, 0)), "");
  }
}

}  // namespace
}  // namespace folium
