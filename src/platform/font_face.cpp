/*
 * Turns a mapped font file into ready-made lookups: design metrics, a code point to glyph map,
 * glyph advances and a sorted table directory. Load runs the steps in a fixed order, because
 * BuildAdvances looks tables up in the parsed directory and the fallback cap height needs both the
 * character map and the advances. Table and WholeFont then read the mapped bytes directly, while
 * GlyphBounds goes back to FreeType and takes the library's mutex. ShapingFont builds a HarfBuzz
 * font over the same bytes on first use. FreeType, HarfBuzz and the spans handed out all borrow
 * the mapping, so it is released last.
 */
#include "platform/font_face.h"

#include <hb.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H
#include FT_ADVANCES_H

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <stdexcept>

#include "platform/font.h"

namespace folium {

namespace {

// Font files are big-endian: bytes 01 02 read as 258. These readers check no bounds, so the caller
// must have proved that the bytes exist.
uint16_t ReadU16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }
uint32_t ReadU32(const uint8_t* p) {
  return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
         (static_cast<uint32_t>(p[2]) << 8) | static_cast<uint32_t>(p[3]);
}
void WriteU16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v));
}
void WriteU32(std::vector<uint8_t>& out, uint32_t v) {
  WriteU16(out, static_cast<uint16_t>(v >> 16));
  WriteU16(out, static_cast<uint16_t>(v));
}

// Maps a regular file read-only; null for a missing, empty or unreadable one.
void* MapWholeFile(const std::string& path, size_t& size) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st{};
  void* map = nullptr;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
    size = static_cast<size_t>(st.st_size);
    // The mapping holds its own reference to the file, so it stays valid after the descriptor is
    // closed below.
    map = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (map == MAP_FAILED) map = nullptr;
  }
  ::close(fd);
  return map;
}

// Saturates where a plain cast would wrap: 40000 becomes 32767, not -25536.
int16_t ClampToI16(long v) {
  return static_cast<int16_t>(std::clamp<long>(v, INT16_MIN, INT16_MAX));
}

}  // namespace

std::shared_ptr<FreeTypeLibrary> FreeTypeLibrary::Create() {
  // The object owns the handle before FreeType starts, so a throw on the next line still runs the
  // destructor, which tests for null.
  std::shared_ptr<FreeTypeLibrary> lib(new FreeTypeLibrary());
  if (FT_Init_FreeType(&lib->handle_) != 0) throw std::runtime_error("FreeType failed to start");
  return lib;
}

FreeTypeLibrary::~FreeTypeLibrary() {
  if (handle_ != nullptr) FT_Done_FreeType(handle_);
}

// Returns null for a file that cannot be mapped, parsed or opened. Each early return drops the
// half-built face, and the destructor releases just the parts acquired so far.
std::shared_ptr<const FontFace> FontFace::Load(std::shared_ptr<FreeTypeLibrary> library,
                                               const std::string& path, int index) {
  std::shared_ptr<FontFace> face(new FontFace());
  face->library_ = std::move(library);
  face->path_ = path;
  face->index_ = index;
  size_t size = 0;
  face->mapping_ = MapWholeFile(path, size);
  if (face->mapping_ == nullptr) return nullptr;
  face->file_ = std::span<const uint8_t>(static_cast<const uint8_t*>(face->mapping_), size);
  if (!face->ParseDirectory()) return nullptr;
  {
    // The lock must end with this block: GlyphBounds, called further down, takes the same
    // non-recursive mutex and would deadlock.
    std::lock_guard<std::mutex> lock(face->library_->mutex());
    if (FT_New_Memory_Face(face->library_->handle(), face->file_.data(),
                           static_cast<FT_Long>(face->file_.size()), index,
                           &face->face_) != 0) {
      face->face_ = nullptr;
      return nullptr;
    }
    // On this return the guard is destroyed before the outer face pointer, so the destructor can
    // lock the mutex again for FT_Done_Face.
    if (!FT_IS_SFNT(face->face_) || face->face_->num_glyphs <= 0) return nullptr;
    face->ReadMetrics();
    face->BuildCharacterMap();
    face->BuildAdvances();
  }
  // Cap and x height come from the glyphs when the OS/2 table is too old to carry them.
  FaceDesignMetrics& m = face->metrics_;
  if (m.capHeight == 0) {
    if (auto box = face->GlyphBounds(face->GlyphIndex(U'H'))) m.capHeight = ClampToI16(box->yMax);
  }
  if (m.xHeight == 0) {
    if (auto box = face->GlyphBounds(face->GlyphIndex(U'x'))) m.xHeight = ClampToI16(box->yMax);
  }
  return face;
}

hb_font_t* FontFace::ShapingFont() const {
  // Several threads may ask for the shaping font of a shared face at once; call_once lets one
  // build it while the others wait.
  std::call_once(shapingOnce_, [this] {
    // The blob borrows the mapped file, which lives as long as the face.
    hb_blob_t* blob = hb_blob_create(reinterpret_cast<const char*>(file_.data()),
                                     static_cast<unsigned>(file_.size()), HB_MEMORY_MODE_READONLY,
                                     nullptr, nullptr);
    hb_face_t* face = hb_face_create(blob, static_cast<unsigned>(index_));
    // HarfBuzz objects are reference counted: the face keeps the blob and the font keeps the face,
    // so the local references can go at once.
    hb_blob_destroy(blob);
    shapingFont_ = hb_font_create(face);
    hb_face_destroy(face);
    // With the scale equal to the em, shaping results come out in design units, the same units as
    // the advances here. It has to be set before the font is made immutable, since later changes
    // are ignored.
    hb_font_set_scale(shapingFont_, metrics_.unitsPerEm, metrics_.unitsPerEm);
    hb_font_make_immutable(shapingFont_);
  });
  return shapingFont_;
}

// The HarfBuzz font and the FreeType face both read the mapped bytes, so they go before munmap.
// The library pointer is a member and is released after this body, which keeps FreeType alive for
// FT_Done_Face.
FontFace::~FontFace() {
  if (shapingFont_ != nullptr) hb_font_destroy(shapingFont_);
  if (face_ != nullptr) {
    std::lock_guard<std::mutex> lock(library_->mutex());
    FT_Done_Face(face_);
  }
  if (mapping_ != nullptr) ::munmap(mapping_, file_.size());
}

bool FontFace::ParseDirectory() {
  const size_t size = file_.size();
  if (size < 12) return false;
  size_t start = 0;
  if (ReadU32(file_.data()) == FontTag("ttcf")) {
    collection_ = true;
    const uint32_t count = ReadU32(file_.data() + 8);
    // The low 16 bits of a FreeType face index pick the collection member; the high bits pick a
    // named variation instance. Index 0x10002 is therefore member 2, whose offset sits at bytes 20
    // to 23.
    const auto member = static_cast<uint32_t>(index_ & 0xFFFF);
    if (member >= count || 12 + 4 * static_cast<size_t>(member) + 4 > size) return false;
    start = ReadU32(file_.data() + 12 + 4 * member);
  }
  // Testing start first keeps the unsigned subtraction from wrapping. The 12 bytes are the fixed
  // header before the table records.
  if (start > size || size - start < 12) return false;
  sfntVersion_ = ReadU32(file_.data() + start);
  if (sfntVersion_ != 0x00010000 && sfntVersion_ != FontTag("OTTO") &&
      sfntVersion_ != FontTag("true")) {
    return false;
  }
  const uint16_t numTables = ReadU16(file_.data() + start + 4);
  if (size - start - 12 < static_cast<size_t>(numTables) * 16) return false;
  tables_.reserve(numTables);
  for (uint16_t i = 0; i < numTables; ++i) {
    // Records are 16 bytes each: tag, checksum, offset, length. Offsets count from the start of
    // the file, even for a collection member, so start is not added to them.
    const uint8_t* rec = file_.data() + start + 12 + 16 * static_cast<size_t>(i);
    TableRecord t{ReadU32(rec), ReadU32(rec + 4), ReadU32(rec + 8), ReadU32(rec + 12)};
    // A table that reaches past the end of the file is treated as absent.
    if (t.offset > size || t.length > size - t.offset) continue;
    tables_.push_back(t);
  }
  // Table finds tags by binary search and depends on this order; WholeFont also writes its
  // directory in it.
  std::sort(tables_.begin(), tables_.end(),
            [](const TableRecord& a, const TableRecord& b) { return a.tag < b.tag; });
  return true;
}

void FontFace::ReadMetrics() {
  FaceDesignMetrics& m = metrics_;
  // Font divides by this value to get its scale, so it must not be zero.
  m.unitsPerEm = face_->units_per_EM != 0 ? face_->units_per_EM : 2048;
  m.xMin = ClampToI16(face_->bbox.xMin);
  m.yMin = ClampToI16(face_->bbox.yMin);
  m.xMax = ClampToI16(face_->bbox.xMax);
  m.yMax = ClampToI16(face_->bbox.yMax);
  if (auto* head = static_cast<TT_Header*>(FT_Get_Sfnt_Table(face_, FT_SFNT_HEAD))) {
    m.xMin = head->xMin;
    m.yMin = head->yMin;
    m.xMax = head->xMax;
    m.yMax = head->yMax;
  }
  m.hheaAscender = ClampToI16(face_->ascender);
  m.hheaDescender = ClampToI16(face_->descender);
  // FreeType's height is ascender minus descender plus gap, with the descender negative: 2500 -
  // 1900 + (-500) leaves a gap of 100.
  m.hheaLineGap = ClampToI16(face_->height - face_->ascender + face_->descender);
  m.advanceWidthMax = static_cast<uint16_t>(std::max<long>(0, face_->max_advance_width));
  if (auto* hhea = static_cast<TT_HoriHeader*>(FT_Get_Sfnt_Table(face_, FT_SFNT_HHEA))) {
    m.hheaAscender = hhea->Ascender;
    m.hheaDescender = hhea->Descender;
    m.hheaLineGap = hhea->Line_Gap;
    m.advanceWidthMax = hhea->advance_Width_Max;
  }
  if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face_, FT_SFNT_OS2))) {
    m.os2Version = os2->version;
    m.xAvgCharWidth = os2->xAvgCharWidth;
    m.weightClass = os2->usWeightClass;
    m.typoAscender = os2->sTypoAscender;
    m.typoDescender = os2->sTypoDescender;
    m.typoLineGap = os2->sTypoLineGap;
    m.winAscent = os2->usWinAscent;
    m.winDescent = os2->usWinDescent;
    m.strikeoutSize = os2->yStrikeoutSize;
    m.strikeoutPosition = os2->yStrikeoutPosition;
    m.firstChar = os2->usFirstCharIndex;
    m.lastChar = os2->usLastCharIndex;
    std::memcpy(m.panose, os2->panose, sizeof m.panose);
    m.familyClass = os2->sFamilyClass;
    m.codePageRange1 = static_cast<uint32_t>(os2->ulCodePageRange1);
    // These fields exist from version 2 of the table on. A zero default or break character leaves
    // the value already in the metrics.
    if (os2->version >= 2) {
      m.capHeight = os2->sCapHeight;
      m.xHeight = os2->sxHeight;
      if (os2->usDefaultChar != 0) m.defaultChar = os2->usDefaultChar;
      if (os2->usBreakChar != 0) m.breakChar = os2->usBreakChar;
    }
  } else {
    // Without OS/2 the horizontal header is the only source of the vertical metrics.
    m.typoAscender = m.hheaAscender;
    m.typoDescender = m.hheaDescender;
    m.typoLineGap = m.hheaLineGap;
    m.winAscent = static_cast<uint16_t>(std::max<int>(0, m.hheaAscender));
    // The descender is negative below the baseline while winDescent counts downwards as a positive
    // number, so -500 becomes 500.
    m.winDescent = static_cast<uint16_t>(std::max<int>(0, -m.hheaDescender));
    m.weightClass = (face_->style_flags & FT_STYLE_FLAG_BOLD) ? 700 : 400;
    m.strikeoutSize = ClampToI16(face_->underline_thickness);
    m.strikeoutPosition = ClampToI16(m.unitsPerEm * 22 / 100);
  }
  // An OS/2 table can be present with both values zero, which would give a cell without height;
  // the horizontal header then supplies them.
  if (m.winAscent == 0 && m.winDescent == 0) {
    m.winAscent = static_cast<uint16_t>(std::max<int>(0, m.hheaAscender));
    m.winDescent = static_cast<uint16_t>(std::max<int>(0, -m.hheaDescender));
  }
  if (auto* post = static_cast<TT_Postscript*>(FT_Get_Sfnt_Table(face_, FT_SFNT_POST))) {
    m.italicAngle = static_cast<int32_t>(post->italicAngle);
    m.underlinePosition = post->underlinePosition;
    m.underlineThickness = post->underlineThickness;
    m.fixedPitch = post->isFixedPitch != 0;
  } else {
    m.underlinePosition = ClampToI16(face_->underline_position);
    m.underlineThickness = ClampToI16(face_->underline_thickness);
  }
  // The PANOSE digits can only add the fixed-pitch mark, not clear one set from the post table.
  if (m.panose[0] == 2 && m.panose[3] == 9) m.fixedPitch = true;
}

// The map has two levels: the code point's upper bits choose a page, its low byte a slot. Page 0
// is a shared page of zeros meaning no glyph, so a real page is added at the first code that needs
// it. Mapping U+0041 first creates page 1 and writes slot 256 + 65 = 321. Slots hold 16 bits,
// hence the limit on glyph.
void FontFace::MapCode(char32_t codePoint, uint32_t glyph, bool overwrite) {
  if (codePoint > 0x10FFFF || glyph > 0xFFFF) return;
  uint16_t& page = pageIndex_[codePoint >> 8];
  if (page == 0) {
    page = static_cast<uint16_t>(pages_.size() / 256);
    pages_.resize(pages_.size() + 256, 0);
  }
  // Taken after the resize above, which may move the storage.
  uint16_t& slot = pages_[static_cast<size_t>(page) * 256 + (codePoint & 0xFF)];
  if (overwrite || slot == 0) slot = static_cast<uint16_t>(glyph);
}

void FontFace::BuildCharacterMap() {
  pageIndex_.assign(0x110000 >> 8, 0);
  // Page 0 must exist before the first MapCode call, which numbers new pages from the current
  // size.
  pages_.assign(256, 0);
  if (FT_Select_Charmap(face_, FT_ENCODING_UNICODE) != 0) {
    // With neither charmap the map stays all zeros, and each character gets the default glyph.
    if (FT_Select_Charmap(face_, FT_ENCODING_MS_SYMBOL) != 0) return;
    metrics_.symbol = true;
  }
  FT_UInt glyph = 0;
  FT_ULong code = FT_Get_First_Char(face_, &glyph);
  while (glyph != 0) {
    MapCode(static_cast<char32_t>(code), glyph, true);
    code = FT_Get_Next_Char(face_, code, &glyph);
  }
  if (metrics_.symbol) {
    // Symbol fonts keep their characters at U+F020..U+F0FF; single-byte text reaches
    // them through the low byte, as the platform does.
    for (char32_t c = 0x20; c <= 0xFF; ++c) {
      // Reads back the map just filled: 0x41 takes the glyph of U+F041. Passing false keeps a
      // mapping the font itself gives to the low code.
      const uint32_t g = GlyphIndex(0xF000 + c);
      if (g != 0) MapCode(c, g, false);
    }
  }
}

void FontFace::BuildAdvances() {
  const auto count = static_cast<size_t>(face_->num_glyphs);
  advances_.assign(count, 0);
  auto* hhea = static_cast<TT_HoriHeader*>(FT_Get_Sfnt_Table(face_, FT_SFNT_HHEA));
  const auto hmtx = Table(FontTag("hmtx"));
  const size_t listed = hhea != nullptr ? hhea->number_Of_HMetrics : 0;
  // Each listed metric is four bytes, advance then side bearing. With 3 listed, glyph 7 reads
  // record 2 at byte 8. A table too short for its count is left to FreeType below.
  if (hmtx && listed > 0 && hmtx->size() >= listed * 4) {
    for (size_t g = 0; g < count; ++g) {
      // Glyphs past the listed metrics share the last listed advance.
      advances_[g] = ReadU16(hmtx->data() + 4 * std::min(g, listed - 1));
    }
    return;
  }
  std::vector<FT_Fixed> fixed(count);
  // Unscaled advances arrive as plain design units despite the FT_Fixed type, so no shift is
  // needed. If the call fails, the advances stay zero.
  if (FT_Get_Advances(face_, 0, static_cast<FT_UInt>(count), FT_LOAD_NO_SCALE, fixed.data()) ==
      0) {
    for (size_t g = 0; g < count; ++g) {
      advances_[g] = static_cast<uint16_t>(std::clamp<FT_Fixed>(fixed[g], 0, 0xFFFF));
    }
  }
}

std::optional<GlyphBox> FontFace::GlyphBounds(uint32_t glyph) const {
  if (glyph >= advances_.size()) return std::nullopt;
  // Loading a glyph overwrites the one slot the face has, so the lock is held until the box has
  // been computed.
  std::lock_guard<std::mutex> lock(library_->mutex());
  if (FT_Load_Glyph(face_, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP) != 0) return std::nullopt;
  const FT_GlyphSlot slot = face_->glyph;
  // A blank glyph such as a space has no points and yields no box; GetCharAbcWidths then reports
  // zero ink.
  if (slot->format != FT_GLYPH_FORMAT_OUTLINE || slot->outline.n_points == 0) return std::nullopt;
  FT_BBox box;
  // The control box encloses off-curve points too, so it may exceed the ink but does not cut into
  // it.
  FT_Outline_Get_CBox(&slot->outline, &box);
  return GlyphBox{static_cast<int32_t>(box.xMin), static_cast<int32_t>(box.yMin),
                  static_cast<int32_t>(box.xMax), static_cast<int32_t>(box.yMax)};
}

std::optional<std::span<const uint8_t>> FontFace::Table(uint32_t tag) const {
  auto it = std::lower_bound(tables_.begin(), tables_.end(), tag,
                             [](const TableRecord& t, uint32_t v) { return t.tag < v; });
  if (it == tables_.end() || it->tag != tag) return std::nullopt;
  // The span points into the mapping and is valid only while this face lives.
  return std::span<const uint8_t>(file_.data() + it->offset, it->length);
}

std::vector<uint8_t> FontFace::WholeFont() const {
  if (!collection_) return {file_.begin(), file_.end()};
  // A collection member is written out as a font of its own: a table directory followed
  // by its tables, each starting on a four-byte boundary.
  const auto numTables = static_cast<uint16_t>(tables_.size());
  // Ends as the base-2 logarithm of the table count, rounded down. Ten tables give 3, a search
  // range of 8 * 16 = 128 and a range shift of 160 - 128 = 32.
  uint16_t entrySelector = 0;
  while ((2u << entrySelector) <= numTables) ++entrySelector;
  const auto searchRange = static_cast<uint16_t>((1u << entrySelector) * 16);
  std::vector<uint8_t> out;
  size_t total = 12 + 16 * tables_.size();
  for (const TableRecord& t : tables_) total += (t.length + 3) & ~size_t{3};
  out.reserve(total);
  WriteU32(out, sfntVersion_);
  WriteU16(out, numTables);
  WriteU16(out, searchRange);
  WriteU16(out, entrySelector);
  WriteU16(out, static_cast<uint16_t>(numTables * 16 - searchRange));
  // Offsets are assigned ahead of the data, so this loop and the copying loop must visit the
  // tables in the same order and round lengths alike: 5 bytes take up 8.
  auto offset = static_cast<uint32_t>(12 + 16 * tables_.size());
  for (const TableRecord& t : tables_) {
    WriteU32(out, t.tag);
    WriteU32(out, t.checksum);
    WriteU32(out, offset);
    WriteU32(out, t.length);
    offset += (t.length + 3) & ~uint32_t{3};
  }
  for (const TableRecord& t : tables_) {
    out.insert(out.end(), file_.begin() + t.offset, file_.begin() + t.offset + t.length);
    // The directory's size is a multiple of four, so padding the whole output also aligns the
    // start of the next table.
    out.resize((out.size() + 3) & ~size_t{3}, 0);
  }
  return out;
}

}  // namespace folium
