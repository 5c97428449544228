/*
 * Checks what drawing calls leave in a metafile, comparing recorded bytes, header fields and
 * record order with values worked out by hand. The usual path is a lambda that draws on a
 * MetafileCanvas over a fresh Metafile; Finish completes the recording, and Records enumerates it
 * back into copies that Body, Types and the ReadU32 helpers take apart. A fresh recording numbers
 * its objects from 1, which is why expected handles can be written as constants. Tests of
 * measuring and of saved attributes use a plain Canvas, which keeps drawing state but has no
 * metafile behind it.
 */
#include "platform/canvas.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/metafile.h"

namespace folium {
namespace {

// One record copied out of a metafile. The bytes include the leading type and size words, so
// offsets used in the tests count from the start of the record.
struct Rec {
  uint32_t type;
  std::vector<uint8_t> bytes;
};

std::vector<Rec> Records(const Metafile& m) {
  std::vector<Rec> out;
  // The callback copies the bytes so that the result stays usable after the enumeration, and
  // returns true to go on to the next record. A malformed metafile shows up as a status other than
  // Completed.
  const EnumerateResult r = m.Enumerate([&](const EmfRecord& rec) {
    out.push_back({rec.type(), std::vector<uint8_t>(rec.bytes().begin(), rec.bytes().end())});
    return true;
  });
  EXPECT_EQ(r.status, EnumerateStatus::Completed) << r.error;
  return out;
}

// Records a drawing on a fresh 794 x 1123 metafile.
Metafile Record(const std::function<void(Canvas&)>& draw, int32_t w = 794, int32_t h = 1123) {
  Metafile m(w, h);
  MetafileCanvas c(m);
  draw(c);
  // Finishing before the return completes the header and the end record while the canvas still
  // refers to this metafile.
  c.Finish();
  return m;
}

// Little-endian words as a record would hold them.
std::vector<uint8_t> Words(std::initializer_list<uint32_t> words) {
  // The low byte goes first whatever the host's byte order: 28 becomes 1C 00 00 00.
  std::vector<uint8_t> out;
  for (uint32_t w : words) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(w >> (8 * i)));
  }
  return out;
}

// Gives the bit pattern of a float, so that float fields can stand in a list of words;
// FloatBits(1) is 0x3F800000. Copying with memcpy avoids reading the float through a pointer of
// another type.
uint32_t FloatBits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, 4);
  return u;
}

// Negative coordinates need this conversion because a braced list of uint32_t rejects a narrowing
// negative constant. U(-1) is 0xFFFFFFFF, the two's complement word found in the record.
uint32_t U(int32_t v) { return static_cast<uint32_t>(v); }

// The caller must make sure that four bytes exist at `off`, since nothing is checked here. The top
// byte is widened to uint32_t before its shift because a byte promotes to int, where a shift by 24
// can reach the sign bit.
uint32_t ReadU32(const std::vector<uint8_t>& b, size_t off) {
  return b[off] | (b[off + 1] << 8) | (b[off + 2] << 16) | (static_cast<uint32_t>(b[off + 3]) << 24);
}
int32_t ReadI32(const std::vector<uint8_t>& b, size_t off) {
  return static_cast<int32_t>(ReadU32(b, off));
}

std::vector<uint8_t> Concat(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// The records between the header and the end record, concatenated.
std::vector<uint8_t> Body(const Metafile& m) {
  // The header and end record are left out because they hold sizes and totals that vary with the
  // whole recording; the header fields have tests of their own.
  std::vector<uint8_t> out;
  for (const Rec& r : Records(m)) {
    if (r.type == kEmrHeader || r.type == kEmrEof) continue;
    out.insert(out.end(), r.bytes.begin(), r.bytes.end());
  }
  return out;
}

// Keeps the header and end record, so the length of the result can be compared with the record
// count in the header.
std::vector<uint32_t> Types(const Metafile& m) {
  std::vector<uint32_t> out;
  for (const Rec& r : Records(m)) out.push_back(r.type);
  return out;
}

std::shared_ptr<const Font> ArialFont(int32_t height = -16) {
  LogFont lf;
  lf.height = height;
  lf.SetFaceName(u"Arial");
  return FontSystem::Instance().CreateFont(lf);
}

// ---------------------------------------------------------------------------------
// Byte layouts of single records, computed by hand from the record format.

const std::vector<uint8_t> kDefaultPen = Words({38, 28, 1, 0, 1, 0, 0x000000});
// Type 37 selects an object, 12 is the record's size in bytes, and the last word is the handle. A
// drawing that needs both pen and brush creates the pen first, which gives the pen handle 1 and
// the brush handle 2.
const std::vector<uint8_t> kSelect1 = Words({37, 12, 1});
const std::vector<uint8_t> kSelect2 = Words({37, 12, 2});
const std::vector<uint8_t> kDefaultBrush2 = Words({39, 24, 2, 0, 0xFFFFFF, 0});

// One drawing and the exact bytes expected between the header and the end record.
struct LayoutCase {
  const char* name;
  std::function<void(Canvas&)> draw;
  std::vector<uint8_t> expected;
};

Dib TwoByTwo() {
  // A row holds 2 x 3 = 6 bytes and is padded to 8 in the record. Rows are recorded bottom first,
  // so row 1 supplies the words 0 and 0x22 << 8, and row 0 follows with 0x11 and 0.
  Dib d(2, 2, 24);
  d.Row(0)[0] = 0x11;  // a few recognisable bytes
  d.Row(1)[5] = 0x22;
  return d;
}

// Three pixels wide, two tall: a swapped source width and height would show.
Dib ThreeByTwo() {
  // Nine bytes of pixels are padded to 12 per row, and byte 8 of row 1 therefore lands in the low
  // byte of the third recorded word.
  Dib d(3, 2, 24);
  d.Row(0)[0] = 0x11;
  d.Row(1)[8] = 0x22;
  return d;
}

// Two pixels, B G R A with straight alpha: half covered, then wholly.
Dib HalfAndWhole() {
  Dib d(2, 1, 32);
  d.setHasAlpha(true);
  // Multiplying the first pixel by 128/255 turns 200, 100, 50 into 100, 50, 25 after rounding. The
  // second pixel has alpha 255 and keeps its colours, which shows that full coverage changes
  // nothing.
  const uint8_t pixels[] = {200, 100, 50, 128, 10, 20, 30, 255};
  std::memcpy(d.Row(0), pixels, sizeof pixels);
  return d;
}

TEST(CanvasRecordLayout, MatchesHandComputedBytes) {
  const Dib dib = TwoByTwo();
  const Dib wide = ThreeByTwo();
  const Dib alpha = HalfAndWhole();
  // The alpha blend's fixed part: its blend function (source over, constant 255, the
  // source's own alpha) where the block transfer has its raster operation.
  const std::vector<uint8_t> alphaBlendFixed =
      Words({114, 156, 4, 5, 23, 14, 4, 5, 20, 10, 0x01FF0000, 0, 0, FloatBits(1), 0, 0, FloatBits(1), 0, 0,
             0xFFFFFF, 0, 108, 40, 148, 8, 2, 1});
  // The bitmap header in words: its own size 40, width, height, one plane with 32 bits per pixel,
  // no compression, and 8 bytes of pixels. The resolution of 3780 pixels per metre is 96 per inch
  // rounded.
  const std::vector<uint8_t> alphaInfo = Words({40, 2, 1, 1 | (32u << 16), 0, 8, 3780, 3780, 0, 0});
  // The whole body is compared, so an extra, missing or reordered record fails a case as surely as
  // a wrong field.
  const std::vector<LayoutCase> cases = {
      {"move and line to",
       [](Canvas& c) {
         // The move is recorded at once, but the pen is created and selected just before the line
         // that needs it. This is why the expected bytes have the move ahead of the pen.
         c.MoveTo(10, 20);
         c.LineTo(100, 20);
       },
       Concat({Words({27, 16, 10, 20}), kDefaultPen, kSelect1, Words({54, 16, 100, 20})})},
      {"rectangle with pen and brush",
       [](Canvas& c) {
         // Red sits in the low byte of a colour word, which makes Rgb(255, 0, 0) appear as
         // 0x0000FF and the blue brush as 0xFF0000.
         c.SetPen({Rgb(255, 0, 0), 2, PenStyle::Solid});
         c.SetBrush({Rgb(0, 0, 255), BrushStyle::Solid});
         c.Rectangle(10, 20, 30, 40);
       },
       Concat({Words({38, 28, 1, 0, 2, 0, 0x0000FF}), kSelect1,
               Words({39, 24, 2, 0, 0xFF0000, 0}), kSelect2, Words({43, 24, 10, 20, 30, 40})})},
      {"dashed cosmetic pen, width 0 recorded as 1",
       [](Canvas& c) {
         // The background mode is set before the pen, yet its record comes after the pen's
         // creation and selection: it too is held back until a drawing needs it.
         c.SetBkMode(kTransparent);
         c.SetPen({Rgb(0, 128, 0), 0, PenStyle::Dash});
         c.LineTo(5, 0);
       },
       Concat({Words({38, 28, 1, 1, 1, 0, 0x008000}), kSelect1, Words({18, 12, 1}),
               Words({54, 16, 5, 0})})},
      {"polygon in 16-bit points",
       [](Canvas& c) {
         // The size is 28 bytes of type, size, bounds and count plus 3 x 4 bytes of points, 40 in
         // all. A point packs x into the low half of a word and y into the high half.
         const Point pts[] = {{1, 2}, {300, 4}, {5, 600}};
         c.Polygon(pts);
       },
       Concat({kDefaultPen, kSelect1, kDefaultBrush2, kSelect2,
               Words({86, 40, 1, 2, 300, 600, 3, 1 | (2u << 16), 300 | (4u << 16),
                      5 | (600u << 16)})})},
      {"polygon in 32-bit points when one does not fit",
       [](Canvas& c) {
         // A single coordinate outside the 16-bit range moves the whole polygon to record type 3
         // with two words per point, hence 28 + 3 x 8 = 52 bytes.
         const Point pts[] = {{1, 2}, {70000, 4}, {5, -40000}};
         c.Polygon(pts);
       },
       Concat({kDefaultPen, kSelect1, kDefaultBrush2, kSelect2,
               Words({3, 52, 1, U(-40000), 70000, 4, 3, 1, 2, 70000, 4, 5, U(-40000)})})},
      {"polyline with a negative 16-bit point",
       [](Canvas& c) {
         // An open line needs a pen but no brush, so no brush is created. Negative values are
         // masked to 16 bits when packed: -3 becomes 0xFFFD and must not spill into the y half.
         const Point pts[] = {{-3, 7}, {9, -1}};
         c.Polyline(pts);
       },
       Concat({kDefaultPen, kSelect1,
               Words({87, 36, U(-3), U(-1), 9, 7, 2, 0xFFFD | (7u << 16), 9 | (0xFFFFu << 16)})})},
      {"null pen and null brush select stock objects",
       [](Canvas& c) {
         // Stock objects are selected through handles with the high bit set. They need no creation
         // record and use up no handle number.
         c.SetPenStyle(PenStyle::Null);
         c.SetBrushStyle(BrushStyle::Null);
         c.Rectangle(0, 0, 10, 10);
       },
       Concat({Words({37, 12, 0x80000008}), Words({37, 12, 0x80000005}),
               Words({43, 24, 0, 0, 10, 10})})},
      {"fill rectangle is a pattern copy without bitmap",
       [](Canvas& c) {
         // With no pen involved, the brush becomes the first object and gets handle 1. The bounds
         // 0, 0, 9, 4 are inclusive, while the destination keeps its width of 10 and height of 5.
         c.SetBrush({Rgb(1, 2, 3), BrushStyle::Solid});
         c.FillRect({0, 0, 10, 5});
       },
       Concat({Words({39, 24, 1, 0, 0x030201, 0}), kSelect1,
               Words({76, 100, 0, 0, 9, 4, 0, 0, 10, 5, 0xF00021, 0, 0, FloatBits(1), 0, 0,
                      FloatBits(1), 0, 0, 0, 0, 0, 0, 0, 0})})},
      {"stretch-DIB-bits with its bitmap at the offsets it gives",
       [&dib](Canvas& c) { c.StretchDIBits(5, 6, 20, 10, 0, 0, 2, 2, dib); },
       Concat({Words({81, 136, 5, 6, 24, 15, 5, 6, 0, 0, 2, 2, 80, 40, 120, 16, 0, 0xCC0020, 20,
                      10}),
               Words({40, 2, 2, 1 | (24u << 16), 0, 16, 3780, 3780, 0, 0}),
               Words({0, 0x22 << 8, 0x11, 0})})},
      {"bit block transfer with a bitmap",
       [&dib](Canvas& c) { c.BitBlt(1, 2, 2, 2, &dib, 0, 0, kSrcAnd); },
       Concat({Words({76, 156, 1, 2, 2, 3, 1, 2, 2, 2, 0x8800C6, 0, 0, FloatBits(1), 0, 0,
                      FloatBits(1), 0, 0, 0xFFFFFF, 0, 100, 40, 140, 16}),
               Words({40, 2, 2, 1 | (24u << 16), 0, 16, 3780, 3780, 0, 0}),
               Words({0, 0x22 << 8, 0x11, 0})})},
      {"stretch block transfer of a source wider than tall",
       [&wide](Canvas& c) { c.StretchBlt(10, 10, 30, 10, wide, 0, 0, 3, 2, kSrcCopy); },
       Concat({Words({77, 172, 10, 10, 39, 19, 10, 10, 30, 10, 0xCC0020, 0, 0, FloatBits(1), 0, 0,
                      FloatBits(1), 0, 0, 0xFFFFFF, 0, 108, 40, 148, 24, 3, 2}),
               Words({40, 3, 2, 1 | (24u << 16), 0, 24, 3780, 3780, 0, 0}),
               Words({0, 0, 0x22, 0x11, 0, 0})})},
      {"alpha blend: the colours multiplied by their alpha",
       [&alpha](Canvas& c) { c.AlphaBlend(4, 5, 20, 10, alpha, 0, 0, 2, 1, false); },
       Concat({alphaBlendFixed, alphaInfo, Words({100 | (50u << 8) | (25u << 16) | (128u << 24),
                                                  10 | (20u << 8) | (30u << 16) | (255u << 24)})})},
      {"alpha blend of colours multiplied already",
       [&alpha](Canvas& c) { c.AlphaBlend(4, 5, 20, 10, alpha, 0, 0, 2, 1, true); },
       Concat({alphaBlendFixed, alphaInfo, Words({200 | (100u << 8) | (50u << 16) | (128u << 24),
                                                  10 | (20u << 8) | (30u << 16) | (255u << 24)})})},
      {"geometric dashed pen with flat caps, stroked path",
       [](Canvas& c) {
         Pen p{Rgb(0, 0, 160), 3, PenStyle::Dash};
         // The geometric flag selects the extended pen record, type 95, instead of the plain one
         // of type 38. The pen is still created lazily, here inside the open path, between the
         // move and the line.
         p.geometric = true;
         c.SetPen(p);
         c.BeginPath();
         c.MoveTo(10, 10);
         c.LineTo(20, 10);
         c.EndPath();
         // Stroking records the bounds of the path with room for the pen: the line from 10 to 20
         // at y = 10, with a pen 3 wide, gives 8, 8, 22, 12, two pixels on each side.
         c.StrokePath();
       },
       Concat({Words({59, 8}), Words({27, 16, 10, 10}),
               Words({95, 52, 1, 0, 0, 0, 0, 0x10000 | 1 | 0x200 | 0x2000, 3, 0, 0xA00000, 0,
                      0}),
               kSelect1, Words({54, 16, 20, 10}), Words({60, 8}),
               Words({64, 24, 8, 8, 22, 12})})},
      {"clip rectangle, intersect, exclude and no clip",
       [](Canvas& c) {
         // A selected rectangle is written as region data: 16 bytes of record head and 48 of
         // region make 64. Intersecting and excluding use plain rectangle records, and removing
         // the clip is the region record with no region data.
         c.SelectClipRect({1, 2, 30, 40});
         c.IntersectClipRect({3, 4, 5, 6});
         c.ExcludeClipRect({7, 8, 9, 10});
         c.SelectNoClip();
       },
       Concat({Words({75, 64, 48, 5, 32, 1, 1, 16, 1, 2, 30, 40, 1, 2, 30, 40}),
               Words({30, 24, 3, 4, 5, 6}), Words({29, 24, 7, 8, 9, 10}),
               Words({75, 16, 0, 5})})},
      {"confined since a mark: the clip goes in at the mark and back after no clip",
       [](Canvas& c) {
         c.SelectClipRect({1, 2, 30, 40});  // before the mark: left as it is
         const Canvas::RecordingMark mark = c.MarkRecording();
         c.IntersectClipRect({3, 4, 5, 6});
         c.SelectNoClip();
         // The intersect after the mark can merely shrink the clip, so it needs no repair.
         // SelectNoClip would lift the confinement, which is why the rectangle is written a second
         // time behind it.
         c.ConfineSince(mark, {0, 0, 50, 60});
       },
       Concat({Words({75, 64, 48, 5, 32, 1, 1, 16, 1, 2, 30, 40, 1, 2, 30, 40}),
               Words({75, 64, 48, 5, 32, 1, 1, 16, 0, 0, 50, 60, 0, 0, 50, 60}),
               Words({30, 24, 3, 4, 5, 6}), Words({75, 16, 0, 5}),
               Words({75, 64, 48, 1, 32, 1, 1, 16, 0, 0, 50, 60, 0, 0, 50, 60})})},
      {"saved states and mapping",
       [](Canvas& c) {
         // These records appear although nothing is drawn, so saves, restores and mapping changes
         // are written when called, unlike pens and brushes. RestoreDC without an argument records
         // the relative level -1.
         c.SaveDC();
         c.SetMapMode(kMmAnisotropic);
         c.SetWindowExt(100, 200);
         c.SetViewportOrg(-5, 6);
         c.RestoreDC();
       },
       Concat({Words({33, 8}), Words({17, 12, 8}), Words({9, 16, 100, 200}),
               Words({12, 16, U(-5), 6}), Words({34, 12, U(-1)})})},
      {"comment padded to four bytes",
       [](Canvas& c) {
         // Type, size and data length take 12 bytes, and 5 bytes of data make 17, padded to 20.
         // The length field still says 5, so a reader can tell data from padding.
         const uint8_t data[] = {1, 2, 3, 4, 5};
         c.Comment(data);
       },
       Words({70, 20, 5, 0x04030201, 5})},
      {"world transform",
       [](Canvas& c) { c.SetWorldTransform({2, 0, 0, 3, 10, 20}); },
       Words({35, 32, FloatBits(2), 0, 0, FloatBits(3), FloatBits(10), FloatBits(20)})},
  };
  for (const LayoutCase& tc : cases) {
    SCOPED_TRACE(tc.name);
    const Metafile m = Record(tc.draw);
    EXPECT_EQ(Body(m), tc.expected);
  }
}

TEST(CanvasRecordLayout, ExtTextOutCarriesAdvancesThatSumToTheMeasuredWidth) {
  const auto font = ArialFont();
  const std::u16string text = u"Ab c";
  std::vector<int32_t> dx;
  TextAdvances(*font, text, {}, dx);
  const int32_t width = MeasureTextWidth(*font, text);
  // Stops the test here if the count is wrong, because dx[0] to dx[3] are read below.
  ASSERT_EQ(dx.size(), 4u);

  const Metafile m = Record([&](Canvas& c) {
    c.SetFont(font);
    c.SetTextColor(Rgb(10, 20, 30));
    c.TextOut(10, 50, text);
  });
  const std::vector<Rec> recs = Records(m);
  // header, font, select, text colour, text, end
  ASSERT_EQ(recs.size(), 6u);

  const Rec& f = recs[1];
  EXPECT_EQ(f.type, kEmrExtCreateFontIndirectW);
  // The size is asserted before fixed offsets up to 364 are read.
  ASSERT_EQ(f.bytes.size(), 368u);
  EXPECT_EQ(ReadU32(f.bytes, 8), 1u);
  uint8_t lf[LogFont::kRecordSize];
  font->logFont().WriteTo(lf);
  EXPECT_TRUE(std::equal(lf, lf + sizeof lf, f.bytes.begin() + 12));
  EXPECT_EQ(ReadU32(f.bytes, 360), kDesignVectorSignature);
  EXPECT_EQ(ReadU32(f.bytes, 364), 0u);
  EXPECT_EQ(recs[2].bytes, kSelect1);
  EXPECT_EQ(recs[3].bytes, Words({24, 12, 0x1E140A}));

  // The record is 76 fixed bytes, 4 x 2 bytes of text and 4 x 4 of advances: 100 in all, with text
  // at 76 and advances at 84. The two floats are the hundredths of a millimetre per pixel of the
  // reference screen, 508 mm over 1920 pixels and 286 mm over 1080. The reference point stays 10,
  // 50, while the bounds end one pixel before the measured width and height.
  const TextMetrics& tm = font->textMetrics();
  const std::vector<uint8_t> expected = Words(
      {84, 76 + 8 + 16, 10, 50, U(10 + width - 1), U(50 + tm.height - 1), 1,
       FloatBits(static_cast<float>(100.0 * 508 / 1920)),
       FloatBits(static_cast<float>(100.0 * 286 / 1080)), 10, 50, 4, 76, 0, 0, 0, U(-1), U(-1),
       84, 'A' | ('b' << 16), ' ' | ('c' << 16), U(dx[0]), U(dx[1]), U(dx[2]), U(dx[3])});
  EXPECT_EQ(recs[4].bytes, expected);
  // Whoever plays the record places characters by these advances, so their sum has to match the
  // width that layout code was given.
  int32_t sum = 0;
  for (size_t i = 0; i < 4; ++i) sum += ReadI32(recs[4].bytes, 84 + 4 * i);
  EXPECT_EQ(sum, width);
}

TEST(CanvasText, AdvancesHonourCharacterExtraAndJustification) {
  const auto font = ArialFont();
  const std::u16string text = u"a b c";
  const int32_t plain = MeasureTextWidth(*font, text);
  Canvas screen;
  screen.SetFont(font);
  screen.SetTextCharacterExtra(2);
  screen.SetTextJustification(7, 2);
  // Five characters get 2 extra units apiece, and the two spaces share 7. Seven does not divide
  // evenly by two, so this also checks that the remainder is not lost.
  EXPECT_EQ(screen.TextWidth(text), plain + 2 * 5 + 7);

  const Metafile m = Record([&](Canvas& c) {
    c.SetFont(font);
    c.SetTextCharacterExtra(2);
    c.SetTextJustification(7, 2);
    c.TextOut(0, 0, text);
    // Resetting the justification must affect the second run alone: it keeps the 10 units of
    // character extra and loses the 7.
    c.SetTextJustification(0, 0);
    c.TextOut(0, 40, text);
  });
  std::vector<int32_t> sums;
  for (const Rec& r : Records(m)) {
    if (r.type != kEmrExtTextOutW) continue;
    // The character count is at offset 44 and the offset of the advances at 72. That offset counts
    // from the start of the record, so it can index the copied bytes directly.
    const uint32_t n = ReadU32(r.bytes, 44);
    const uint32_t offDx = ReadU32(r.bytes, 72);
    int32_t sum = 0;
    for (uint32_t i = 0; i < n; ++i) sum += ReadI32(r.bytes, offDx + 4 * i);
    sums.push_back(sum);
  }
  EXPECT_THAT(sums, ::testing::ElementsAre(plain + 10 + 7, plain + 10));
}

TEST(CanvasText, GivenAdvancesAreKeptAndAlignmentMovesTheBounds) {
  const auto font = ArialFont();
  const int32_t dx[] = {5, 6, 7};
  const Metafile m = Record([&](Canvas& c) {
    c.SetFont(font);
    // Right alignment makes the run's extent depend on the given advances, not on the font's own
    // widths: 5 + 6 + 7 = 18.
    c.SetTextAlign(kTaRight | kTaBaseline);
    c.ExtTextOut(100, 200, 0, nullptr, u"xyz", dx);
  });
  for (const Rec& r : Records(m)) {
    if (r.type != kEmrExtTextOutW) continue;
    // Three characters take 6 bytes from offset 76 to 82, and the advances start at the next
    // multiple of four, 84.
    ASSERT_EQ(ReadU32(r.bytes, 72), 84u);
    EXPECT_EQ(ReadI32(r.bytes, 84), 5);
    EXPECT_EQ(ReadI32(r.bytes, 88), 6);
    EXPECT_EQ(ReadI32(r.bytes, 92), 7);
    // Right-aligned: the run ends at x = 100; baseline: ascent above y.
    const TextMetrics& tm = font->textMetrics();
    EXPECT_EQ(ReadI32(r.bytes, 8), 100 - 18);
    EXPECT_EQ(ReadI32(r.bytes, 12), 200 - tm.ascent);
    EXPECT_EQ(ReadI32(r.bytes, 16), 99);
    EXPECT_EQ(ReadI32(r.bytes, 20), 200 - tm.ascent + tm.height - 1);
  }
  EXPECT_THAT(Types(m), ::testing::Contains(kEmrSetTextAlign));
}

TEST(CanvasText, BoundsFollowOpaqueAndClipRectangles) {
  const auto font = ArialFont();
  const int32_t w = MeasureTextWidth(*font, u"Text");
  const int32_t h = font->textMetrics().height;
  // The rectangle passed with the text, its options, and the inclusive bounds expected in the
  // record.
  struct Case {
    const char* name;
    uint32_t options;
    Rect rect;
    Rect bounds;
  };
  // An opaque rectangle widens the bounds to take in its area, while a clipping one cuts the
  // text's box: x from 105 to 110 leaves 105 to 109. An empty cut gives 0, 0, -1, -1, the same
  // form an empty recording has.
  const Case cases[] = {
      {"opaque, empty rectangle", kEtoOpaque, {0, 0, 0, 0}, {100, 100, 100 + w - 1, 100 + h - 1}},
      {"opaque, larger rectangle", kEtoOpaque, {90, 95, 300, 400}, {90, 95, 299, 399}},
      {"clipped", kEtoClipped, {105, 0, 110, 500}, {105, 100, 109, 100 + h - 1}},
      {"clipped to nothing", kEtoClipped, {0, 0, 0, 0}, {0, 0, -1, -1}},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.name);
    const Metafile m = Record([&](Canvas& c) {
      c.SetFont(font);
      c.ExtTextOut(100, 100, tc.options, &tc.rect, u"Text");
    });
    for (const Rec& r : Records(m)) {
      if (r.type != kEmrExtTextOutW) continue;
      EXPECT_EQ((Rect{ReadI32(r.bytes, 8), ReadI32(r.bytes, 12), ReadI32(r.bytes, 16),
                      ReadI32(r.bytes, 20)}),
                tc.bounds);
      // The rectangle itself is recorded as passed, with exclusive right and bottom edges; the
      // inclusive form applies to the bounds alone.
      EXPECT_EQ((Rect{ReadI32(r.bytes, 56), ReadI32(r.bytes, 60), ReadI32(r.bytes, 64),
                      ReadI32(r.bytes, 68)}),
                tc.rect);
    }
    // The text is the one thing drawn, so the header's bounds must equal those of its record.
    EXPECT_EQ(m.header().bounds, tc.bounds);
  }
}

// ---------------------------------------------------------------------------------
// Header

TEST(CanvasHeader, FieldsDescribeTheRecording) {
  // The default pen adds no overhang, so the rectangle to 110, 70 covers device pixels up to 109,
  // 69. It needs a pen and a brush, which accounts for the seven records and the handle count of
  // 3.
  const Metafile m = Record([](Canvas& c) { c.Rectangle(10, 20, 110, 70); });
  const std::vector<uint8_t>& b = m.bytes();
  // A header of 108 bytes and an end record of 20 are the least a finished recording holds; the
  // iterator arithmetic below relies on it.
  ASSERT_GE(b.size(), 128u);
  const std::vector<uint8_t> expected = Words({
      1, 108,                      // type, size
      10, 20, 109, 69,             // bounds: inclusive device pixels
      0, 0, 21008, 29713,          // frame: 794 x 1123 pixels at 96 per inch, 0.01 mm
      0x464D4520, 0x10000,         // signature, version
      static_cast<uint32_t>(b.size()),
      7,                           // header, pen, select, brush, select, rectangle, end
      3,                           // handles: highest 2, plus 1; reserved 0
      0, 0, 0,                     // description, palette
      1920, 1080, 508, 286,        // reference screen
      0, 0, 0,                     // pixel format, OpenGL
      508000, 285750,              // micrometres
  });
  EXPECT_EQ(std::vector<uint8_t>(b.begin(), b.begin() + 108), expected);
  // The end record repeats its size, 20, in its last word, which lets a reader find its start from
  // the end of the file.
  EXPECT_EQ(std::vector<uint8_t>(b.end() - 20, b.end()), Words({14, 20, 0, 16, 20}));
  EXPECT_EQ(Records(m).size(), 7u);
  EXPECT_EQ(m.width(), 794);
  EXPECT_EQ(m.height(), 1123);
}

// A confined stretch counts its records once the clips are in; the bounds still cover
// what was drawn before the mark and inside the rectangle, and reach no further than the
// rectangle for what came after it.
TEST(CanvasHeader, ConfiningKeepsTheCountAndBoundsTrue) {
  const Metafile m = Record([](Canvas& c) {
    c.FillRect({10, 10, 20, 20});
    const Canvas::RecordingMark mark = c.MarkRecording();
    c.FillRect({0, 100, 50, 200});
    c.SelectNoClip();
    c.FillRect({300, 300, 310, 310});  // wholly below the rectangle
    c.ConfineSince(mark, {0, 0, 100, 150});
  });
  // Confining inserts clip records behind the caller's back, and the header must count them along
  // with the rest.
  EXPECT_EQ(m.header().records, Types(m).size());
  const Rect b = m.header().bounds;
  EXPECT_LE(b.left, 0);
  EXPECT_LE(b.top, 10);
  EXPECT_GE(b.right, 49);
  // The second fill reaches down to 199 and is cut at 150, giving 149 inclusive. The fill at 300
  // lies outside the rectangle and must not extend the bounds, even though it was drawn after the
  // clip was removed.
  EXPECT_EQ(b.bottom, 149);
  EXPECT_LE(b.right, 99);
}

TEST(CanvasHeader, EmptyRecordingHasEmptyBoundsAndOneHandle) {
  const Metafile m = Record([](Canvas&) {});
  const std::vector<uint8_t>& b = m.bytes();
  ASSERT_EQ(b.size(), 128u);
  EXPECT_EQ(ReadI32(b, 8), 0);
  EXPECT_EQ(ReadI32(b, 12), 0);
  EXPECT_EQ(ReadI32(b, 16), -1);
  EXPECT_EQ(ReadI32(b, 20), -1);
  EXPECT_EQ(ReadU32(b, 52), 2u);
  // Handle 0 is reserved and counted, so even a recording without objects reports one handle.
  EXPECT_EQ(b[56] | (b[57] << 8), 1);
}

TEST(CanvasHeader, BoundsFollowPenWidthClipAndSizelessFrame) {
  struct Case {
    const char* name;
    std::function<void(Canvas&)> draw;
    Rect bounds;
  };
  const std::vector<Case> cases = {
      {"thick pen overhangs", [](Canvas& c) {
         // Half of the pen's width goes to each side: 10 - 3 = 7 and 50 + 3 = 53. Unlike a filled
         // area, the result has no pixel taken off at the right and bottom.
         c.SetPenWidth(6);
         c.MoveTo(10, 10);
         c.LineTo(50, 10);
       }, {7, 7, 53, 13}},
      {"clip cuts what was drawn", [](Canvas& c) {
         c.SelectClipRect({0, 0, 50, 50});
         c.Rectangle(10, 20, 110, 70);
       }, {10, 20, 49, 49}},
      {"intersected clip after restore is gone", [](Canvas& c) {
         // The bounds tracking has to restore its clip together with the saved state; a leftover 5
         // x 5 clip would make these bounds empty.
         c.SaveDC();
         c.IntersectClipRect({0, 0, 5, 5});
         c.RestoreDC();
         c.Rectangle(10, 20, 110, 70);
       }, {10, 20, 109, 69}},
      {"viewport origin moves device bounds", [](Canvas& c) {
         c.SetViewportOrg(100, 1000);
         c.FillRect({0, 0, 10, 10});
       }, {100, 1000, 109, 1009}},
      // Polygons: the points moved by the origins, or scaled when the extents differ.
      {"polygon under window and viewport origins", [](Canvas& c) {
         // Without a pen there is no overhang, so the bounds show the mapping alone. A point moves
         // by minus the window origin plus the viewport origin: x = -4 becomes -4 - 5 + 100 = 91,
         // and y = 20 becomes 20 + 7 + 1000 = 1027.
         c.SetPenStyle(PenStyle::Null);
         c.SetWindowOrg(5, -7);
         c.SetViewportOrg(100, 1000);
         const Point pts[] = {{10, 40}, {30, 20}, {-4, 25}};
         c.Polygon(pts);
       }, {91, 1027, 125, 1047}},
      {"polygon under equal extents", [](Canvas& c) {
         c.SetPenStyle(PenStyle::Null);
         c.SetMapMode(kMmAnisotropic);
         c.SetWindowExt(50, 50);
         c.SetViewportExt(50, 50);
         const Point pts[] = {{1, 2}, {11, 2}, {11, 12}};
         c.Polygon(pts);
       }, {1, 2, 11, 12}},
      {"polygon under scaling extents", [](Canvas& c) {
         // The scale is 25/10 across and 5/10 down, with halves rounded up: x = 1 gives 2.5 and
         // then 3, x = 11 gives 27.5 and then 28, and y = 13 gives 6.5 and then 7.
         c.SetPenStyle(PenStyle::Null);
         c.SetMapMode(kMmAnisotropic);
         c.SetWindowExt(10, 10);
         c.SetViewportExt(25, 5);
         const Point pts[] = {{1, 2}, {11, 2}, {11, 13}};
         c.Polygon(pts);
       }, {3, 1, 28, 7}},
      {"null pen and null brush draw nothing", [](Canvas& c) {
         // Shapes without pen and brush leave no pixels and must not widen the bounds. The last
         // rectangle gets a brush back, so the result comes from that one alone.
         c.SetPenStyle(PenStyle::Null);
         c.SetBrushStyle(BrushStyle::Null);
         c.Ellipse({0, 0, 10, 10});
         c.FillRect({0, 0, 10, 10});
         c.Rectangle(300, 300, 400, 400);
         c.SetBrushStyle(BrushStyle::Solid);
         c.Rectangle(5, 6, 7, 8);
       }, {5, 6, 6, 7}},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.name);
    const Metafile m = Record(tc.draw);
    EXPECT_EQ(m.header().bounds, tc.bounds);
  }

  // A metafile without a size takes its frame from what was drawn.
  const Metafile sizeless = Record([](Canvas& c) { c.FillRect({10, 10, 110, 60}); }, 0, 0);
  // The frame is the drawn area in hundredths of a millimetre at 96 pixels per inch, with
  // exclusive edges: 10 pixels are 264.6, rounded to 265, and 110 are 2910.4, rounded to 2910.
  EXPECT_EQ(sizeless.header().frame, (Rect{265, 265, 2910, 1588}));
  EXPECT_EQ(sizeless.width(), 100);
  EXPECT_EQ(sizeless.height(), 50);
}

// ---------------------------------------------------------------------------------
// Objects: lazy creation, handles, saved states

TEST(CanvasObjects, SamePenTwiceIsCreatedOnce) {
  const Metafile m = Record([](Canvas& c) {
    c.SetPen({Rgb(1, 2, 3), 1, PenStyle::Solid});
    c.Rectangle(0, 0, 10, 10);
    // Setting an attribute to an equal value must not cause a new object, because objects are
    // compared by value when a drawing needs them.
    c.SetPenColor(Rgb(1, 2, 3));  // the same pen again
    c.SetBrush(c.brush());
    c.Rectangle(20, 0, 30, 10);
  });
  const std::vector<uint32_t> types = Types(m);
  EXPECT_EQ(std::count(types.begin(), types.end(), kEmrCreatePen), 1);
  EXPECT_EQ(std::count(types.begin(), types.end(), kEmrCreateBrushIndirect), 1);
  EXPECT_EQ(std::count(types.begin(), types.end(), kEmrRectangle), 2);
  EXPECT_EQ(std::count(types.begin(), types.end(), kEmrDeleteObject), 0);
}

TEST(CanvasObjects, DeletedHandlesAreReused) {
  const Metafile m = Record([](Canvas& c) {
    c.Rectangle(0, 0, 10, 10);   // pen 1, brush 2
    c.SetPenColor(Rgb(255, 0, 0));
    c.LineTo(5, 5);              // pen 3, pen 1 deleted
    c.SetPenColor(Rgb(0, 255, 0));
    c.LineTo(6, 6);              // pen 1 again, pen 3 deleted
    c.SetPenStyle(PenStyle::Null);
    c.LineTo(7, 7);              // stock null pen, pen 1 deleted
  });
  // The new pen is created and selected before the old one is deleted, since a selected object
  // must not be deleted. Handle 1 is thus still taken when the second pen is made, which gets 3;
  // the third pen then finds 1 free.
  std::vector<std::vector<uint8_t>> objectRecords;
  for (const Rec& r : Records(m)) {
    if (r.type == kEmrCreatePen || r.type == kEmrSelectObject || r.type == kEmrDeleteObject ||
        r.type == kEmrCreateBrushIndirect) {
      objectRecords.push_back(r.bytes);
    }
  }
  const std::vector<std::vector<uint8_t>> expected = {
      kDefaultPen, kSelect1, kDefaultBrush2, kSelect2,
      Words({38, 28, 3, 0, 1, 0, 0x0000FF}), Words({37, 12, 3}), Words({40, 12, 1}),
      Words({38, 28, 1, 0, 1, 0, 0x00FF00}), Words({37, 12, 1}), Words({40, 12, 3}),
      Words({37, 12, 0x80000008}), Words({40, 12, 1}),
  };
  EXPECT_EQ(objectRecords, expected);
  EXPECT_EQ(m.header().handles, 4);  // highest handle 3
}

TEST(CanvasObjects, ObjectsOfSavedStatesLiveUntilRestored) {
  const Metafile m = Record([](Canvas& c) {
    c.SetPenColor(Rgb(255, 0, 0));
    c.LineTo(1, 1);   // pen 1
    c.SaveDC();
    c.SetPenColor(Rgb(0, 0, 255));
    c.LineTo(2, 2);   // pen 2; pen 1 stays, the saved state has it
    c.RestoreDC();    // pen 2 goes
    c.LineTo(3, 3);   // red again: pen 1 is selected after the restore
  });
  std::vector<std::vector<uint8_t>> got;
  // Drawing records are kept as well, so the order of deletion relative to the restore is checked.
  // Pen 2 may go only after the restore has deselected it, and the last line needs no select
  // record because the restore itself brings pen 1 back.
  for (const Rec& r : Records(m)) {
    if (r.type != kEmrHeader && r.type != kEmrEof) got.push_back(r.bytes);
  }
  const std::vector<std::vector<uint8_t>> expected = {
      Words({38, 28, 1, 0, 1, 0, 0x0000FF}), kSelect1, Words({54, 16, 1, 1}),
      Words({33, 8}),
      Words({38, 28, 2, 0, 1, 0, 0xFF0000}), kSelect2, Words({54, 16, 2, 2}),
      Words({34, 12, U(-1)}), Words({40, 12, 2}),
      Words({54, 16, 3, 3}),
  };
  EXPECT_EQ(got, expected);
}

TEST(CanvasObjects, RestoreBringsBackAttributesAndRejectsUnknownLevels) {
  Canvas c;
  c.SetTextColor(1);
  c.MoveTo(4, 5);
  EXPECT_EQ(c.SaveDC(), 1);
  c.SetTextColor(2);
  EXPECT_EQ(c.SaveDC(), 2);
  c.SetTextColor(3);
  c.MoveTo(7, 8);
  // A negative argument counts back from the current level and a positive one names a level. With
  // two states saved, both -3 and 3 point outside the stack and must leave it untouched.
  EXPECT_FALSE(c.RestoreDC(-3));
  EXPECT_FALSE(c.RestoreDC(3));
  // Returning to level 1 discards level 2 on the way, so the colour and pen position are those
  // from before the first save, and the level is 0.
  EXPECT_TRUE(c.RestoreDC(1));  // back to the state saved first
  EXPECT_EQ(c.textColor(), 1u);
  EXPECT_EQ(c.penPos(), (Point{4, 5}));
  EXPECT_EQ(c.saveLevel(), 0);
  EXPECT_FALSE(c.RestoreDC());
}

TEST(CanvasScreen, MeasuresAndRecordsNothing) {
  Canvas screen;
  EXPECT_FALSE(screen.IsRecording());
  screen.SetFont(ArialFont(-20));
  screen.Rectangle(0, 0, 10, 10);
  screen.TextOut(0, 0, u"text");
  const int32_t w = screen.TextWidth(u"Hello world");
  EXPECT_GT(w, 0);
  // One unit less than the full width cannot hold all 11 characters, so the count must fall short
  // and the width must stay within the limit.
  const TextFitResult fit = screen.TextFit(u"Hello world", w - 1);
  EXPECT_LT(fit.count, 11);
  EXPECT_LE(fit.width, w - 1);
  EXPECT_EQ(screen.TextWidth(u"Hello world"), MeasureTextWidth(*ArialFont(-20), u"Hello world"));
}

TEST(CanvasRecording, ExtremeCoordinatesSaturateInsteadOfWrapping) {
  const Dib dib(2, 2, 24);
  const Metafile m = Record([&](Canvas& c) {
    // A wide pen at the largest coordinate makes the overhang exceed the 32-bit range; the bounds
    // have to stop at INT32_MAX.
    c.SetPenWidth(9);
    c.MoveTo(INT32_MAX - 1, 0);
    c.LineTo(INT32_MAX, 0);
    c.StretchDIBits(INT32_MAX - 5, INT32_MIN, 100, 100, 0, 0, 2, 2, dib);
    c.SetTextAlign(kTaBaseline);
    // Baseline alignment subtracts the ascent from y, which would wrap to a large positive value
    // this close to INT32_MIN.
    c.TextOut(0, INT32_MIN + 1, u"x");
    c.IntersectClipRect({INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX});
  });
  const Rect b = m.header().bounds;
  EXPECT_EQ(b.right, INT32_MAX);
  EXPECT_EQ(b.top, INT32_MIN);
  EXPECT_LE(b.left, 0);
}

TEST(CanvasRecording, AlphaBlendTakesOnlyPixelsOfFourBytes) {
  Metafile m(100, 100);
  MetafileCanvas c(m);
  // The bitmap has 24 bits per pixel and thus no alpha byte to blend with, so the call is refused
  // with an exception.
  EXPECT_THROW(c.AlphaBlend(0, 0, 2, 2, TwoByTwo(), 0, 0, 2, 2, false), std::invalid_argument);
}

TEST(CanvasRecording, DrawingAfterFinishIsNotRecorded) {
  Metafile m(100, 100);
  MetafileCanvas c(m);
  c.Rectangle(0, 0, 5, 5);
  c.Finish();
  // A copy is taken so that the later comparison is not between the metafile's buffer and itself.
  const std::vector<uint8_t> before = m.bytes();
  c.Rectangle(0, 0, 50, 50);
  // Finishing twice must not append another end record.
  c.Finish();
  EXPECT_EQ(m.bytes(), before);
  EXPECT_FALSE(c.IsRecording());
}

}  // namespace
}  // namespace folium
