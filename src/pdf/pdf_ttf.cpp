#include "pdf/pdf_ttf.h"

#include <algorithm>
#include <numeric>

#include "pdf/pdf_text.h"
#include "platform/font.h"

namespace folium {
namespace {

// Big-endian reads that answer 0 past the end, so that a short table reads as zeros
// instead of reading outside it.
class BigEndian {
 public:
  explicit BigEndian(std::span<const uint8_t> data) : data_(data) {}
  size_t size() const { return data_.size(); }
  bool Has(size_t offset, size_t length) const {
    return offset <= data_.size() && length <= data_.size() - offset;
  }
  uint16_t U16(size_t offset) const {
    if (!Has(offset, 2)) return 0;
    return static_cast<uint16_t>((data_[offset] << 8) | data_[offset + 1]);
  }
  int16_t S16(size_t offset) const { return static_cast<int16_t>(U16(offset)); }
  uint32_t U32(size_t offset) const {
    return (static_cast<uint32_t>(U16(offset)) << 16) | U16(offset + 2);
  }
  uint8_t U8(size_t offset) const { return offset < data_.size() ? data_[offset] : 0; }

 private:
  std::span<const uint8_t> data_;
};

std::span<const uint8_t> View(const PdfTTF::Table& t) {
  return t ? std::span<const uint8_t>(*t) : std::span<const uint8_t>();
}

// Largest code point a character map may name.
constexpr char32_t kMaxCodePoint = 0x10FFFF;
// A well-formed map names each code point once; overlapping segments or groups in a
// damaged font could make reading it take billions of steps, so reading stops after
// visiting twice as many codes as exist.
constexpr size_t kMaxVisitedCodes = 2 * (kMaxCodePoint + 1);

// Offset of the subtable of the encoding record (platform 3, `encoding`) when it is inside
// the table and of the given format; 0 when there is none. An odd offset is as valid as
// any (large CJK faces have them); every read here is bytewise.
size_t FindSubtable(const BigEndian& cmap, uint16_t encoding, uint16_t format) {
  const uint16_t count = cmap.U16(2);
  for (size_t i = 0; i < count; ++i) {
    const size_t record = 4 + i * 8;
    if (!cmap.Has(record, 8)) break;
    if (cmap.U16(record) != 3 || cmap.U16(record + 2) != encoding) continue;
    const uint32_t offset = cmap.U32(record + 4);
    if (!cmap.Has(offset, 4)) return 0;
    return cmap.U16(offset) == format ? offset : 0;
  }
  return 0;
}

void ReadFormat4(const BigEndian& cmap, size_t at, std::vector<char32_t>& codes,
                 std::vector<uint16_t>& glyphs) {
  const size_t segCount = cmap.U16(at + 6) / 2;
  const size_t ends = at + 14;
  const size_t starts = ends + segCount * 2 + 2;  // past the reserved pad
  const size_t deltas = starts + segCount * 2;
  const size_t rangeOffsets = deltas + segCount * 2;
  if (!cmap.Has(rangeOffsets, segCount * 2)) return;
  size_t visited = 0;
  for (size_t s = 0; s < segCount; ++s) {
    const uint32_t end = cmap.U16(ends + s * 2);
    const uint32_t start = cmap.U16(starts + s * 2);
    if (start > end) continue;
    const uint16_t delta = cmap.U16(deltas + s * 2);
    const size_t rangeOffsetAt = rangeOffsets + s * 2;
    const uint16_t rangeOffset = cmap.U16(rangeOffsetAt);
    if (visited + (end - start + 1) > kMaxVisitedCodes) return;
    visited += end - start + 1;
    for (uint32_t c = start; c <= end; ++c) {
      uint16_t glyph;
      if (rangeOffset != 0) {
        const size_t entry = rangeOffsetAt + rangeOffset + (c - start) * 2;
        if (!cmap.Has(entry, 2)) break;  // the rest of the segment points outside too
        glyph = cmap.U16(entry);
        if (glyph != 0) glyph = static_cast<uint16_t>(glyph + delta);
      } else {
        glyph = static_cast<uint16_t>(c + delta);
      }
      if (glyph == 0) continue;
      codes.push_back(c);
      glyphs.push_back(glyph);
    }
  }
}

void ReadFormat12(const BigEndian& cmap, size_t at, std::vector<char32_t>& codes,
                  std::vector<uint16_t>& glyphs) {
  const uint32_t groups = cmap.U32(at + 12);
  const size_t first = at + 16;
  size_t visited = 0;
  for (uint32_t g = 0; g < groups; ++g) {
    const size_t group = first + static_cast<size_t>(g) * 12;
    if (!cmap.Has(group, 12)) break;
    const uint32_t start = cmap.U32(group);
    const uint32_t end = std::min<uint32_t>(cmap.U32(group + 4), kMaxCodePoint);
    const uint32_t glyph = cmap.U32(group + 8);
    if (start > end) continue;
    if (visited + (end - start + 1) > kMaxVisitedCodes) return;
    visited += end - start + 1;
    for (uint32_t c = start; c <= end; ++c) {
      const uint64_t gid = static_cast<uint64_t>(glyph) + (c - start);
      if (gid > 0xFFFF) break;
      if (gid == 0) continue;
      codes.push_back(c);
      glyphs.push_back(static_cast<uint16_t>(gid));
    }
  }
}

}  // namespace

uint32_t UsedWide::Find(char32_t code) const {
  const auto it = std::lower_bound(codes.begin(), codes.end(), code);
  if (it == codes.end() || *it != code) return 0;
  return entries[static_cast<size_t>(it - codes.begin())];
}

PdfTTF::PdfTTF(const Font& font)
    : cmap_(font.FontData(FontTag("cmap"))),
      head_(font.FontData(FontTag("head"))),
      hmtx_(font.FontData(FontTag("hmtx"))),
      hhea_(font.FontData(FontTag("hhea"))) {}

PdfTTF::PdfTTF(Table cmap, Table head, Table hmtx, Table hhea)
    : cmap_(std::move(cmap)), head_(std::move(head)), hmtx_(std::move(hmtx)), hhea_(std::move(hhea)) {}

uint32_t PdfTTF::GlyphWidth(uint32_t glyph) const {
  if (!head_ || !hmtx_ || !hhea_) return 0;
  const BigEndian head(View(head_));
  const BigEndian hmtx(View(hmtx_));
  const BigEndian hhea(View(hhea_));
  const uint32_t unitsPerEm = head.U16(18);
  // An em of fewer than 16 units is no real font.
  if (unitsPerEm < 16) return 0;
  size_t advances = std::min<size_t>(hhea.U16(34), hmtx.size() / 4);
  if (advances == 0) return 0;
  const size_t index = std::min<size_t>(glyph, advances - 1);
  const uint32_t advance = hmtx.U16(index * 4);
  return (advance * 1000 + unitsPerEm / 2) / unitsPerEm;
}

UsedWide PdfTTF::AllCharacters(bool fixedPitch) const {
  UsedWide table;
  if (!cmap_ || !head_ || !hmtx_ || !hhea_) return table;
  const BigEndian cmap(View(cmap_));

  std::vector<char32_t> codes;
  std::vector<uint16_t> glyphs;
  if (const size_t full = FindSubtable(cmap, 10, 12)) {
    ReadFormat12(cmap, full, codes, glyphs);
  } else {
    size_t bmp = FindSubtable(cmap, 1, 4);
    if (!bmp) bmp = FindSubtable(cmap, 0, 4);
    if (!bmp) return table;
    ReadFormat4(cmap, bmp, codes, glyphs);
  }

  // The map's own order is ascending in a well-formed font; lookups need it to be, so a
  // font that breaks it is put in order, the first mapping of a code winning.
  std::vector<size_t> order(codes.size());
  std::iota(order.begin(), order.end(), size_t{0});
  if (!std::is_sorted(codes.begin(), codes.end())) {
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return codes[a] < codes[b]; });
  }
  const uint32_t fixedWidth = fixedPitch ? GlyphWidth(0) : 0;
  table.codes.reserve(codes.size());
  table.entries.reserve(codes.size());
  for (const size_t i : order) {
    if (!table.codes.empty() && table.codes.back() == codes[i]) continue;
    table.codes.push_back(codes[i]);
    table.entries.push_back(UsedWide::Entry(fixedPitch ? fixedWidth : GlyphWidth(glyphs[i]), glyphs[i]));
  }
  return table;
}

std::optional<std::string> PostScriptName(std::span<const uint8_t> nameTable) {
  const BigEndian name(nameTable);
  const uint16_t count = name.U16(2);
  const size_t strings = name.U16(4);
  size_t wide = 0, narrow = 0;  // record offsets + 1
  for (size_t i = 0; i < count && !wide; ++i) {
    const size_t record = 6 + i * 12;
    if (!name.Has(record, 12)) break;
    if (name.U16(record + 6) != 6) continue;
    const uint16_t platform = name.U16(record);
    if (platform == 0 || platform == 3) {
      wide = record + 1;
    } else if (platform == 1 && !narrow) {
      narrow = record + 1;
    }
  }
  const size_t record = wide ? wide - 1 : narrow ? narrow - 1 : SIZE_MAX;
  if (record == SIZE_MAX) return std::nullopt;
  const size_t length = name.U16(record + 8);
  const size_t offset = strings + name.U16(record + 10);
  if (!name.Has(offset, length)) return std::nullopt;
  std::string out;
  if (wide) {
    for (size_t k = 0; k + 1 < length; k += 2) {
      const int b = Utf16ToCp1252(name.U16(offset + k));
      out.push_back(b >= 0 ? static_cast<char>(b) : ' ');
    }
  } else {
    // Macintosh Roman agrees with ASCII below 128, which is all a PostScript name uses.
    for (size_t k = 0; k < length; ++k) {
      const uint8_t b = name.U8(offset + k);
      out.push_back(b < 128 ? static_cast<char>(b) : ' ');
    }
  }
  if (out.empty()) return std::nullopt;
  return out;
}

}  // namespace folium
