#include "pdf/font_subset.h"

#include <gtest/gtest.h>
#include <hb.h>

#include <algorithm>
#include <memory>

#include "platform/font.h"

namespace folium {
namespace {

std::shared_ptr<const Font> PlatformFont(const char* family) {
  LogFont lf;
  lf.height = -1000;
  lf.SetFaceNameUtf8(family);
  return FontSystem::Instance().CreateFont(lf);
}

// The subset as an independent reader sees it: its character map and its glyph outlines.
class ReadBack {
 public:
  explicit ReadBack(const std::vector<uint8_t>& data)
      : blob_(hb_blob_create(reinterpret_cast<const char*>(data.data()), static_cast<unsigned>(data.size()),
                             HB_MEMORY_MODE_READONLY, nullptr, nullptr)),
        face_(hb_face_create(blob_, 0)),
        font_(hb_font_create(face_)) {}
  ~ReadBack() {
    hb_font_destroy(font_);
    hb_face_destroy(face_);
    hb_blob_destroy(blob_);
  }
  unsigned GlyphCount() const { return hb_face_get_glyph_count(face_); }
  // 0 when the subset maps no glyph to the code point.
  uint32_t Glyph(char32_t cp) const {
    hb_codepoint_t g = 0;
    return hb_font_get_nominal_glyph(font_, cp, &g) ? g : 0;
  }
  bool HasOutline(uint32_t glyph) const {
    hb_glyph_extents_t e{};
    return hb_font_get_glyph_extents(font_, glyph, &e) && e.width != 0 && e.height != 0;
  }

 private:
  hb_blob_t* blob_;
  hb_face_t* face_;
  hb_font_t* font_;
};

TEST(FontSubset, KeepsGlyphIdsAndTheMapOfTheCodePoints) {
  const auto font = PlatformFont("Arial");
  const auto file = font->FontData(0);
  ASSERT_TRUE(file.has_value());
  const std::vector<char32_t> kept = {U'A', U'b', U'\u00e9', U'\u03a9', U'\u0416', U'\u20ac'};
  // A glyph asked for by id alone: the one of 'Q', which is not among the code points.
  const uint32_t byId = font->GlyphIndex(U'Q');
  const std::vector<uint32_t> glyphs = {byId};
  const auto subset = SubsetFont(*file, kept, glyphs);
  ASSERT_TRUE(subset.has_value());
  EXPECT_LT(subset->data.size(), file->size() / 4);

  const ReadBack back(subset->data);
  for (const char32_t cp : kept) {
    const uint32_t original = font->GlyphIndex(cp);
    ASSERT_NE(original, 0u);
    EXPECT_EQ(back.Glyph(cp), original) << std::hex << uint32_t(cp);
    EXPECT_TRUE(back.HasOutline(original)) << std::hex << uint32_t(cp);
    EXPECT_TRUE(std::binary_search(subset->glyphs.begin(), subset->glyphs.end(), original));
  }
  EXPECT_TRUE(back.HasOutline(byId));
  // Left out: no map entry, no outline, not listed.
  const uint32_t z = font->GlyphIndex(U'Z');
  EXPECT_EQ(back.Glyph(U'Z'), 0u);
  EXPECT_FALSE(back.HasOutline(z));
  EXPECT_FALSE(std::binary_search(subset->glyphs.begin(), subset->glyphs.end(), z));
  EXPECT_EQ(subset->glyphs.front(), 0u);  // .notdef always stays
  EXPECT_TRUE(std::is_sorted(subset->glyphs.begin(), subset->glyphs.end()));
  EXPECT_GE(back.GlyphCount(), font->GlyphIndex(U'\u20ac') + 1);
}

TEST(FontSubset, RefusesWhatIsNoFont) {
  const std::vector<char32_t> cps = {U'A'};
  EXPECT_FALSE(SubsetFont({}, cps).has_value());
  const std::vector<uint8_t> junk(4000, 0x5A);
  EXPECT_FALSE(SubsetFont(junk, cps).has_value());
}

}  // namespace
}  // namespace folium
