/*
 * Cuts fonts down for embedding in two independent ways. SubsetFont describes the wanted
 * characters and glyphs to HarfBuzz, lets it plan which glyphs stay, records those ids and then
 * builds the new file from the same plan. CffProgram uses no library: it walks the font's table
 * directory and copies one table out. Both report unusable input as nullopt and return data that
 * no longer depends on the caller's bytes.
 */
#include "pdf/font_subset.h"

#include <hb-subset.h>
#include <hb.h>

#include <climits>
#include <memory>

namespace folium {
namespace {

// HarfBuzz objects are reference counted, so these deleters drop one reference; a face holds its
// own reference to its blob.
struct BlobDeleter {
  void operator()(hb_blob_t* b) const { hb_blob_destroy(b); }
};
struct FaceDeleter {
  void operator()(hb_face_t* f) const { hb_face_destroy(f); }
};
struct InputDeleter {
  void operator()(hb_subset_input_t* i) const { hb_subset_input_destroy(i); }
};
struct PlanDeleter {
  void operator()(hb_subset_plan_t* p) const { hb_subset_plan_destroy(p); }
};
using Blob = std::unique_ptr<hb_blob_t, BlobDeleter>;
using Face = std::unique_ptr<hb_face_t, FaceDeleter>;
using Input = std::unique_ptr<hb_subset_input_t, InputDeleter>;
using Plan = std::unique_ptr<hb_subset_plan_t, PlanDeleter>;

// Tables a PDF reader never consults: glyph substitution and positioning were applied
// before the text reached the page, and the rest concern other renderers.
constexpr const char* kDroppedTables[] = {"GSUB", "GPOS", "GDEF", "BASE", "JSTF", "MATH",
                                          "kern", "morx", "kerx", "DSIG", "hdmx", "VDMX",
                                          "LTSH", "PCLT", "vhea", "vmtx"};

}  // namespace

std::optional<FontSubset> SubsetFont(std::span<const uint8_t> font,
                                     std::span<const char32_t> codePoints,
                                     std::span<const uint32_t> glyphs) {
  // HarfBuzz takes the length as an unsigned int, so a larger size would be cut short by the cast
  // below.
  if (font.empty() || font.size() > UINT_MAX) return std::nullopt;
  // The blob only borrows the caller's bytes for the duration of this call.
  Blob blob(hb_blob_create(reinterpret_cast<const char*>(font.data()),
                           static_cast<unsigned>(font.size()), HB_MEMORY_MODE_READONLY,
                           nullptr, nullptr));
  Face face(hb_face_create(blob.get(), 0));
  // hb_face_create does not return null for bad data; it gives a face without glyphs, which this
  // test catches.
  if (hb_face_get_glyph_count(face.get()) == 0) return std::nullopt;

  Input input(hb_subset_input_create_or_fail());
  if (!input) return std::nullopt;
  // The sets belong to the input and are filled in place, so they are not destroyed here.
  hb_set_t* unicodes = hb_subset_input_unicode_set(input.get());
  for (const char32_t cp : codePoints) hb_set_add(unicodes, cp);
  hb_set_t* glyphSet = hb_subset_input_glyph_set(input.get());
  for (const uint32_t g : glyphs) hb_set_add(glyphSet, g);
  hb_set_t* dropped = hb_subset_input_set(input.get(), HB_SUBSET_SETS_DROP_TABLE_TAG);
  for (const char* tag : kDroppedTables) hb_set_add(dropped, hb_tag_from_string(tag, 4));
  hb_subset_input_set_flags(input.get(), HB_SUBSET_FLAGS_RETAIN_GIDS);

  Plan plan(hb_subset_plan_create_or_fail(face.get(), input.get()));
  if (!plan) return std::nullopt;
  FontSubset subset;
  const hb_map_t* kept = hb_subset_plan_old_to_new_glyph_mapping(plan.get());
  const unsigned glyphCount = hb_face_get_glyph_count(face.get());
  // Counting up through the original ids gives the ascending order callers can binary search. The
  // map also holds glyphs the plan added, such as the parts of composites.
  for (hb_codepoint_t g = 0; g < glyphCount; ++g) {
    if (hb_map_has(kept, g)) subset.glyphs.push_back(g);
  }

  Face result(hb_subset_plan_execute_or_fail(plan.get()));
  if (!result) return std::nullopt;
  Blob data(hb_face_reference_blob(result.get()));
  unsigned length = 0;
  const char* bytes = hb_blob_get_data(data.get(), &length);
  if (!bytes || length == 0) return std::nullopt;
  // The bytes belong to the blob, so they are copied before it is released on return.
  subset.data.assign(reinterpret_cast<const uint8_t*>(bytes),
                     reinterpret_cast<const uint8_t*>(bytes) + length);
  return subset;
}

std::optional<std::vector<uint8_t>> CffProgram(std::span<const uint8_t> font) {
  auto u16 = [&font](size_t at) { return static_cast<uint32_t>(font[at] << 8 | font[at + 1]); };
  auto u32 = [&font](size_t at) {
    // Font numbers are big-endian. The casts come before the shifts because a byte of 0x80 or more
    // shifted by 24 would not fit a signed int.
    return static_cast<uint32_t>(font[at]) << 24 | static_cast<uint32_t>(font[at + 1]) << 16 |
           static_cast<uint32_t>(font[at + 2]) << 8 | font[at + 3];
  };
  if (font.size() < 12) return std::nullopt;
  const size_t tables = u16(4);
  // The directory is a 12-byte header and 16 bytes per table, so 10 tables need at least 172
  // bytes. Checking this once covers the record reads in the loop.
  if (font.size() < 12 + tables * 16) return std::nullopt;
  for (size_t i = 0; i < tables; ++i) {
    const size_t record = 12 + i * 16;
    if (u32(record) != 0x43464620) continue;  // "CFF "
    const size_t offset = u32(record + 8), length = u32(record + 12);
    // Compared by subtraction because offset plus length could wrap where size_t has 32 bits. In a
    // 1000-byte font, offset 900 leaves 100 bytes, so a length of 200 is refused.
    if (offset > font.size() || length > font.size() - offset || length == 0) return std::nullopt;
    return std::vector<uint8_t>(font.begin() + static_cast<std::ptrdiff_t>(offset),
                                font.begin() + static_cast<std::ptrdiff_t>(offset + length));
  }
  return std::nullopt;
}

}  // namespace folium
