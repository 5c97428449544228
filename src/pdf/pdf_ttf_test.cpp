/*
 * Builds small font tables byte by byte, runs the reader over them and compares the codes, widths
 * and glyphs with values worked out by hand. Cmap wraps the subtables, Synthetic adds the three
 * metric tables, and ExpectTable checks what AllCharacters returns. Two tests read real fonts
 * through the platform instead, so they depend on which font it supplies for the family names. The
 * PostScript name cases have their own builder, NameTable.
 */
#include "pdf/pdf_ttf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/font.h"

namespace folium {
namespace {

std::shared_ptr<const Font> PlatformFont(const char* family, bool bold = false) {
  LogFont lf;
  // A negative height asks for the em size itself. With an em of 1000 units, GlyphAdvance can be
  // compared directly with the reader's thousandths of the em.
  lf.height = -1000;
  lf.weight = bold ? kFwBold : kFwNormal;
  lf.SetFaceNameUtf8(family);
  return FontSystem::Instance().CreateFont(lf);
}

// Big-endian table bytes.
struct Bytes {
  std::vector<uint8_t> b;
  // Keeps only the low 16 bits of the value, and returns the object so that a table's fields can
  // be chained in file order.
  Bytes& U16(uint32_t v) {
    b.push_back(static_cast<uint8_t>(v >> 8));
    b.push_back(static_cast<uint8_t>(v));
    return *this;
  }
  Bytes& U32(uint32_t v) { return U16(v >> 16).U16(v & 0xFFFF); }
  Bytes& Append(const std::vector<uint8_t>& more) {
    b.insert(b.end(), more.begin(), more.end());
    return *this;
  }
};

struct Segment {
  uint16_t start;
  uint16_t end;
  // Added modulo 65536 to the code, or to a nonzero glyph array entry: 0x41 with -0x40 gives glyph
  // 1.
  int16_t delta;
  std::vector<uint16_t> glyphs;  // glyph array entries; empty: mapped by delta alone
};

// A format-4 subtable; the final 0xFFFF segment is added as the format requires.
std::vector<uint8_t> Format4(std::vector<Segment> segments) {
  // With a delta of 1, code 0xFFFF wraps round to glyph 0, so this segment never adds a character
  // to the expected results.
  segments.push_back({0xFFFF, 0xFFFF, 1, {}});
  const size_t n = segments.size();
  std::vector<uint16_t> glyphArray;
  Bytes ends, starts, deltas, offsets;
  for (size_t i = 0; i < n; ++i) {
    const Segment& s = segments[i];
    ends.U16(s.end);
    starts.U16(s.start);
    deltas.U16(static_cast<uint16_t>(s.delta));
    if (s.glyphs.empty()) {
      offsets.U16(0);
    } else {
      // From this offset entry to the segment's first glyph array entry.
      offsets.U16(static_cast<uint32_t>((n - i) * 2 + glyphArray.size() * 2));
      // Appended only after the offset is written, because the array's size before this step is
      // the position of the segment's first entry.
      glyphArray.insert(glyphArray.end(), s.glyphs.begin(), s.glyphs.end());
    }
  }
  Bytes t;
  // 14 header bytes, 2 bytes of padding, four arrays of 2 bytes per segment, then the glyph array.
  // For kSegments that is 16 + 4 * 8 + 3 * 2 = 54.
  const uint32_t length = static_cast<uint32_t>(16 + n * 8 + glyphArray.size() * 2);
  t.U16(4).U16(length).U16(0).U16(static_cast<uint32_t>(n * 2)).U16(0).U16(0).U16(0);
  t.Append(ends.b).U16(0).Append(starts.b).Append(deltas.b).Append(offsets.b);
  for (const uint16_t g : glyphArray) t.U16(g);
  return t.b;
}

struct Record {
  uint16_t platform;
  uint16_t encoding;
  int32_t subtable;  // index into the subtables, or a raw offset when negative
};

std::vector<uint8_t> Cmap(const std::vector<Record>& records, const std::vector<std::vector<uint8_t>>& subtables) {
  Bytes t;
  t.U16(0).U16(static_cast<uint32_t>(records.size()));
  std::vector<uint32_t> offsets;
  // Offsets count from the start of the table, and the subtables follow the records without gaps.
  // With one record the first subtable is at 4 + 8 = 12.
  uint32_t at = static_cast<uint32_t>(4 + records.size() * 8);
  for (const auto& s : subtables) {
    offsets.push_back(at);
    at += static_cast<uint32_t>(s.size());
  }
  for (const Record& r : records) {
    t.U16(r.platform).U16(r.encoding);
    // A negative value is written with its sign removed, so -13 becomes offset 13. This lets a
    // case point between subtables or past the end of the table.
    t.U32(r.subtable >= 0 ? offsets[static_cast<size_t>(r.subtable)] : static_cast<uint32_t>(-r.subtable));
  }
  for (const auto& s : subtables) t.Append(s);
  return t.b;
}

// Only the em size at offset 18 is filled in, since that is the one field of "head" the reader
// uses.
std::vector<uint8_t> Head(uint16_t unitsPerEm) {
  std::vector<uint8_t> t(54, 0);
  t[18] = static_cast<uint8_t>(unitsPerEm >> 8);
  t[19] = static_cast<uint8_t>(unitsPerEm);
  return t;
}

// The advance count takes up the last two bytes, at offset 34; the reader uses nothing else of
// "hhea".
std::vector<uint8_t> Hhea(uint16_t advances) {
  std::vector<uint8_t> t(36, 0);
  t[34] = static_cast<uint8_t>(advances >> 8);
  t[35] = static_cast<uint8_t>(advances);
  return t;
}

std::vector<uint8_t> Hmtx(const std::vector<uint16_t>& advances) {
  Bytes t;
  // Each record is four bytes: the advance, then a side bearing that the reader skips.
  for (const uint16_t a : advances) t.U16(a).U16(0);
  return t.b;
}

// Glyph 1 to 9 advance 100 x the glyph id; glyph 0 advance 50.
const std::vector<uint16_t> kAdvances = {50, 100, 200, 300, 400, 500, 600, 700, 800, 900};

// The 0 in the second segment's glyph array stays "no glyph", because the delta of 2 is added to
// nonzero entries only: 4 gives 6 and 7 gives 9. Five characters remain in all.
const std::vector<Segment> kSegments = {
    {0x41, 0x43, -0x40, {}},              // A B C -> glyphs 1 2 3
    {0x3A9, 0x3AB, 2, {4, 0, 7}},         // Omega -> 6, then no glyph, then 9
    {0x500, 0x400, 0, {}},                // start above end: skipped
};

// With the default em of 1000, a width equals its advance in kAdvances. A smaller hmetrics makes
// the reader stop at that many advances although "hmtx" still holds ten.
PdfTTF Synthetic(std::vector<uint8_t> cmap, uint16_t unitsPerEm = 1000, uint16_t hmetrics = 10) {
  return PdfTTF(std::move(cmap), Head(unitsPerEm), Hmtx(kAdvances), Hhea(hmetrics));
}

struct Mapping {
  char32_t code;
  uint32_t width;
  uint32_t glyph;
};

void ExpectTable(const UsedWide& t, const std::vector<Mapping>& expected) {
  // A size mismatch must end the helper here, since the loop indexes both lists by the expected
  // size. It ends only this function, not the calling test.
  ASSERT_EQ(t.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(t.codes[i], expected[i].code) << i;
    EXPECT_EQ(UsedWide::WidthOf(t.entries[i]), expected[i].width) << i;
    EXPECT_EQ(UsedWide::GlyphOf(t.entries[i]), expected[i].glyph) << i;
  }
}

TEST(PdfTTF, ReadsSegmentsByDeltaAndByGlyphArray) {
  const auto cmap = Cmap({{3, 1, 0}}, {Format4(kSegments)});
  ExpectTable(Synthetic(cmap).AllCharacters(false),
              {{0x41, 100, 1}, {0x42, 200, 2}, {0x43, 300, 3}, {0x3A9, 600, 6}, {0x3AB, 900, 9}});
  const UsedWide t = Synthetic(cmap).AllCharacters(false);
  EXPECT_EQ(t.Find(0x42), UsedWide::Entry(200, 2));
  EXPECT_EQ(t.Find(0x3AA), 0u);  // mapped to no glyph
  // One past the end of the first segment: the binary search lands on 0x3A9, and Find must reject
  // it as a different code.
  EXPECT_EQ(t.Find(0x44), 0u);
}

TEST(PdfTTF, WidthRules) {
  const auto cmap = Cmap({{3, 1, 0}}, {Format4(kSegments)});
  // Widths round to the nearest thousandth in integer arithmetic. At an em of 2048, an advance of
  // 300 gives (300 * 1000 + 1024) / 2048 = 146.
  struct Case {
    const char* name;
    uint16_t unitsPerEm;
    uint16_t hmetrics;
    bool fixedPitch;
    std::vector<uint32_t> widths;  // of A, B, C, Omega, U+03AB
  } const cases[] = {
      {"em 1000", 1000, 10, false, {100, 200, 300, 600, 900}},
      // 100 / 2048 em = 48.83 thousandths, rounded.
      {"em 2048", 2048, 10, false, {49, 98, 146, 293, 439}},
      {"em 1024 fixed pitch takes the first advance", 1024, 10, true, {49, 49, 49, 49, 49}},
      {"glyphs past the listed advances take the last", 1000, 3, false, {100, 200, 200, 200, 200}},
      {"em below 16 units", 15, 10, false, {0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    const UsedWide t = Synthetic(cmap, c.unitsPerEm, c.hmetrics).AllCharacters(c.fixedPitch);
    // The em size and the advance count affect widths only, so all five characters stay listed
    // even where each width is 0.
    ASSERT_EQ(t.size(), 5u) << c.name;
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(UsedWide::WidthOf(t.entries[i]), c.widths[i]) << c.name << " " << i;
  }
}

TEST(PdfTTF, ChoosesTheCharacterMap) {
  const auto bmp = Format4({{0x41, 0x41, -0x40, {}}});     // A -> 1
  // The sum wraps at 16 bits: 0xF041 + 0x0FC2 = 0x10003, which leaves glyph 3.
  const auto symbol = Format4({{0xF041, 0xF041, 0x0FC2, {}}});  // -> 3
  Bytes format12;
  // The length of 40 is the 16-byte header plus two groups of 12 bytes. Each group holds its first
  // code, last code and first glyph.
  format12.U16(12).U16(0).U32(40).U32(0).U32(2);
  format12.U32(0x41).U32(0x42).U32(5);           // A B -> 5 6
  format12.U32(0x1D400).U32(0x1D400).U32(8);     // a supplementary character -> 8
  std::vector<uint8_t> oddBmp{0};  // one byte of padding puts the subtable at offset 13
  oddBmp.insert(oddBmp.end(), bmp.begin(), bmp.end());
  Bytes format6;
  // A format the reader does not take, so the record is found but the result is empty.
  format6.U16(6).U16(10).U16(0).U16(0x41).U16(1).U16(1);

  // In the first case a platform 1 record pointing at the symbol map comes before the Windows one,
  // so taking the first record regardless of platform would give 0xF041 instead of 0x41.
  struct Case {
    const char* name;
    std::vector<uint8_t> cmap;
    std::vector<Mapping> expected;
  } const cases[] = {
      {"unicode bmp", Cmap({{1, 0, 1}, {3, 1, 0}}, {bmp, symbol}), {{0x41, 100, 1}}},
      {"symbol when no unicode map", Cmap({{3, 0, 0}}, {symbol}), {{0xF041, 300, 3}}},
      {"full repertoire first", Cmap({{3, 1, 0}, {3, 10, 1}}, {bmp, format12.b}),
       {{0x41, 500, 5}, {0x42, 600, 6}, {0x1D400, 800, 8}}},
      {"odd offset", Cmap({{3, 1, -13}}, {oddBmp}), {{0x41, 100, 1}}},
      {"offset past the end", Cmap({{3, 1, -5000}}, {bmp}), {}},
      {"other format", Cmap({{3, 1, 0}}, {format6.b}), {}},
      {"no windows record", Cmap({{0, 3, 0}}, {bmp}), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectTable(Synthetic(c.cmap).AllCharacters(false), c.expected);
  }
}

TEST(PdfTTF, NeedsAllFourTables) {
  // The cmap is complete and usable, so an empty result can come only from the table that is left
  // out as nullopt.
  const auto cmap = Cmap({{3, 1, 0}}, {Format4(kSegments)});
  EXPECT_EQ(PdfTTF(cmap, std::nullopt, Hmtx(kAdvances), Hhea(10)).AllCharacters(false).size(), 0u);
  EXPECT_EQ(PdfTTF(cmap, Head(1000), std::nullopt, Hhea(10)).AllCharacters(false).size(), 0u);
  EXPECT_EQ(PdfTTF(cmap, Head(1000), Hmtx(kAdvances), std::nullopt).AllCharacters(false).size(), 0u);
  EXPECT_EQ(PdfTTF(std::nullopt, Head(1000), Hmtx(kAdvances), Hhea(10)).AllCharacters(false).size(), 0u);
}

// Every shorter copy of the tables reads without going outside them and gives a part of
// what the whole gives.
TEST(PdfTTF, TruncatedTablesReadSafely) {
  const auto cmap = Cmap({{3, 1, 0}}, {Format4(kSegments)});
  const UsedWide whole = Synthetic(cmap).AllCharacters(false);
  // The offset array ends at byte 60, so shorter copies give nothing. From 60 bytes A, B and C
  // appear, and from 62 Omega does too; U+03AB needs all 66.
  for (size_t n = 0; n < cmap.size(); ++n) {
    const UsedWide part = Synthetic({cmap.begin(), cmap.begin() + static_cast<std::ptrdiff_t>(n)}).AllCharacters(false);
    // Find answers 0 for an unknown code and no entry here is 0, so an invented character fails as
    // well as a wrong width or glyph.
    for (size_t i = 0; i < part.size(); ++i) EXPECT_EQ(whole.Find(part.codes[i]), part.entries[i]) << n;
  }
  const auto hmtx = Hmtx(kAdvances);
  for (size_t n = 0; n < hmtx.size(); ++n) {
    PdfTTF ttf(cmap, Head(1000), std::vector<uint8_t>(hmtx.begin(), hmtx.begin() + static_cast<std::ptrdiff_t>(n)), Hhea(10));
    const UsedWide t = ttf.AllCharacters(false);
    // Characters come from the cmap alone, so cutting "hmtx" changes widths but not the count.
    // With 11 bytes two whole records remain, and every glyph from 1 up takes the advance 100.
    EXPECT_EQ(t.size(), 5u);
    for (const uint32_t e : t.entries) EXPECT_LE(UsedWide::WidthOf(e), 900u);
  }
}

// The reader agrees with the platform's own character map and advances for real fonts.
TEST(PdfTTF, AgreesWithThePlatformOnInstalledFonts) {
  for (const char* family : {"Arial", "DejaVu Sans", "DejaVu Serif", "Times New Roman"}) {
    SCOPED_TRACE(family);
    const auto font = PlatformFont(family);
    const UsedWide t = PdfTTF(*font).AllCharacters(false);
    ASSERT_GT(t.size(), 200u);
    for (size_t i = 1; i < t.size(); ++i) ASSERT_LT(t.codes[i - 1], t.codes[i]);
    for (size_t i = 0; i < t.size(); ++i) {
      const uint32_t glyph = UsedWide::GlyphOf(t.entries[i]);
      ASSERT_EQ(glyph, font->GlyphIndex(t.codes[i])) << std::hex << uint32_t(t.codes[i]);
      ASSERT_EQ(UsedWide::WidthOf(t.entries[i]), static_cast<uint32_t>(std::lround(font->GlyphAdvance(glyph))))
          << std::hex << uint32_t(t.codes[i]);
    }
    size_t mapped = 0;
    // The opposite direction: the loop above shows that listed characters are right, this one that
    // none the platform maps is left out.
    for (char32_t cp = 0; cp < 0x20000; ++cp) {
      if (font->GlyphIndex(cp) == 0) continue;
      ++mapped;
      EXPECT_NE(t.Find(cp), 0u) << std::hex << uint32_t(cp);
    }
    // Holds only while these fonts map nothing at or above 0x20000, where the scan stops but the
    // reader does not.
    EXPECT_EQ(mapped, t.size());
  }
}

TEST(PdfTTF, FixedPitchFontHasOneWidth) {
  const auto font = PlatformFont("Liberation Mono");
  ASSERT_TRUE(font->IsFixedPitch());
  const UsedWide t = PdfTTF(*font).AllCharacters(true);
  ASSERT_GT(t.size(), 200u);
  // With fixedPitch set, each entry takes the width of glyph 0, whatever its own glyph is.
  for (const uint32_t e : t.entries) ASSERT_EQ(UsedWide::WidthOf(e), 600u);
}

std::vector<uint8_t> NameTable(const std::vector<std::tuple<uint16_t, uint16_t, std::vector<uint8_t>>>& records) {
  Bytes t;
  // The header is 6 bytes and each record 12, so the strings begin right after the last record.
  // Record offsets count from there, not from the start of the table.
  t.U16(0).U16(static_cast<uint32_t>(records.size())).U16(static_cast<uint32_t>(6 + records.size() * 12));
  std::vector<uint8_t> strings;
  for (const auto& [platform, id, text] : records) {
    t.U16(platform).U16(platform == 3 ? 1 : 0).U16(0).U16(id).U16(static_cast<uint32_t>(text.size()));
    t.U16(static_cast<uint32_t>(strings.size()));
    strings.insert(strings.end(), text.begin(), text.end());
  }
  return t.Append(strings).b;
}

std::vector<uint8_t> Utf16Be(std::u16string_view s) {
  Bytes b;
  for (const char16_t c : s) b.U16(c);
  return b.b;
}

TEST(PdfTTF, PostScriptNameFromTheNameTable) {
  const std::vector<uint8_t> mac = {'M', 'a', 'c', 'N', 'a', 'm', 'e'};
  // A character without a Windows-1252 byte, such as the omega in the first case, becomes a space
  // here, whereas Utf8ToCp1252 drops it.
  struct Case {
    const char* name;
    std::vector<uint8_t> table;
    std::optional<std::string> expected;
  } const cases[] = {
      {"windows record", NameTable({{3, 1, Utf16Be(u"Family")}, {3, 6, Utf16Be(u"Caf\u00e9-\u20ac\u03a9")}}),
       std::string("Caf\xE9-\x80 ")},
      {"windows preferred to macintosh", NameTable({{1, 6, mac}, {3, 6, Utf16Be(u"WinName")}}), std::string("WinName")},
      {"macintosh alone", NameTable({{1, 6, mac}}), std::string("MacName")},
      {"no postscript name", NameTable({{3, 4, Utf16Be(u"Full Name")}}), std::nullopt},
      {"string outside the table",
       [] {
         auto t = NameTable({{3, 6, Utf16Be(u"Name")}});
         // The record still claims 8 bytes from offset 18, but the table now ends at 24 instead of
         // 26. The name is refused whole, not shortened.
         t.resize(t.size() - 2);
         return t;
       }(),
       std::nullopt},
      {"empty", {}, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(PostScriptName(c.table), c.expected) << c.name;
}

}  // namespace
}  // namespace folium
