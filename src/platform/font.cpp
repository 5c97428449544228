#include "platform/font.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <mutex>
#include <stdexcept>
#include <unordered_map>
#include <utility>

#include <hb.h>

#include "platform/codepage.h"
#include "platform/font_face.h"
#include "platform/font_resolver.h"

namespace folium {

namespace {

// Em size of a font created with height 0: 12 points on the reference screen.
constexpr double kDefaultEmPixels = 16.0;
// Larger requests are served at this size (about ten metres at 96 pixels per inch), so
// that every metric and every sum of them stays far inside 32 bits.
constexpr double kMaxEmPixels = 1.0e6;

// Family bits of tmPitchAndFamily (upper nibble).
constexpr uint8_t kFamilyRoman = 0x10;
constexpr uint8_t kFamilySwiss = 0x20;
constexpr uint8_t kFamilyModern = 0x30;
constexpr uint8_t kFamilyScript = 0x40;
constexpr uint8_t kFamilyDecorative = 0x50;

// Rounds half away from zero and saturates, so that absurd sizes give large numbers
// rather than wrapped ones.
int32_t RoundPx(double v) {
  if (!(v == v)) return 0;
  if (v >= static_cast<double>(INT32_MAX)) return INT32_MAX;
  if (v <= static_cast<double>(INT32_MIN)) return INT32_MIN;
  return static_cast<int32_t>(std::lround(v));
}

uint32_t RoundPxUnsigned(double v) { return static_cast<uint32_t>(std::max(0, RoundPx(v))); }

uint8_t FamilyBits(const FaceDesignMetrics& m) {
  const uint8_t* p = m.panose;
  if (p[0] == 2) {  // Latin text
    if (p[3] == 9) return kFamilyModern;
    if (p[1] >= 11 && p[1] <= 13) return kFamilySwiss;
    if (p[1] >= 2 && p[1] <= 10) return kFamilyRoman;
  } else if (p[0] == 3) {
    return kFamilyScript;
  } else if (p[0] == 4 || p[0] == 5) {
    return kFamilyDecorative;
  }
  // No usable classification: the IBM font class of OS/2 may still tell.
  switch (static_cast<uint16_t>(m.familyClass) >> 8) {
    case 1: case 2: case 3: case 4: case 5: case 7: return kFamilyRoman;
    case 8: return kFamilySwiss;
    case 9: case 12: return kFamilyDecorative;
    case 10: return kFamilyScript;
    default: break;
  }
  return m.fixedPitch ? kFamilyModern : 0;
}

// The character set a created font reports: what was asked, except that the default
// character set becomes the one the font actually covers first, and a symbol font is
// always the symbol set.
uint8_t ActualCharset(uint8_t requested, const FaceDesignMetrics& m) {
  if (m.symbol) return kSymbolCharset;
  if (requested != kDefaultCharset) return requested;
  if (m.os2Version == 0xFFFF || m.codePageRange1 == 0) return kAnsiCharset;
  static constexpr std::pair<int, uint8_t> kBits[] = {
      {0, 0},    {1, 238},  {2, 204},  {3, 161},  {4, 162},  {5, 177},  {6, 178},
      {7, 186},  {8, 163},  {16, 222}, {17, 128}, {18, 134}, {19, 129}, {20, 136},
      {21, 130}, {31, 2}};
  for (const auto& [bit, charset] : kBits) {
    if (m.codePageRange1 & (1u << bit)) return charset;
  }
  return kAnsiCharset;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Font

Font::Font(std::shared_ptr<const FontFace> face, const LogFont& logFont)
    : face_(std::move(face)), logFont_(logFont) {
  const FaceDesignMetrics& m = face_->metrics();
  const double upem = m.unitsPerEm;
  double cellUnits = static_cast<double>(m.winAscent) + m.winDescent;
  if (cellUnits <= 0) cellUnits = upem;
  if (logFont.height < 0) {
    emPixels_ = -static_cast<double>(logFont.height);
  } else if (logFont.height > 0) {
    emPixels_ = logFont.height * upem / cellUnits;
  } else {
    emPixels_ = kDefaultEmPixels;
  }
  emPixels_ = std::min(emPixels_, kMaxEmPixels);
  scale_ = emPixels_ / upem;

  TextMetrics& tm = textMetrics_;
  tm.ascent = RoundPx(m.winAscent * scale_);
  tm.descent = RoundPx(m.winDescent * scale_);
  // A cell height asked for is a cell height given, even where both halves sit on a half
  // pixel and round the same way (a larger miss means the size was capped).
  const int64_t miss = static_cast<int64_t>(tm.ascent) + tm.descent - logFont.height;
  if (logFont.height > 0 && (miss == 1 || miss == -1)) tm.descent = logFont.height - tm.ascent;
  tm.height = tm.ascent + tm.descent;
  tm.internalLeading = tm.height - RoundPx(emPixels_);
  const int32_t hheaCell = m.hheaAscender - m.hheaDescender;
  const int32_t extraUnits = std::max<int32_t>(
      0, m.hheaLineGap - (static_cast<int32_t>(m.winAscent) + m.winDescent - hheaCell));
  tm.externalLeading = RoundPx(extraUnits * scale_);
  int32_t avgUnits = m.xAvgCharWidth;
  if (avgUnits <= 0) avgUnits = face_->AdvanceUnits(face_->GlyphIndex(U'x'));
  tm.aveCharWidth = RoundPx(avgUnits * scale_);
  tm.maxCharWidth = RoundPx(m.advanceWidthMax * scale_);
  tm.weight = m.weightClass;
  // A bold request served by a regular face is emboldened by the platform and reports the
  // weight asked for.
  if (logFont.weight >= 600 && m.weightClass < 600) tm.weight = logFont.weight;
  tm.overhang = 0;
  tm.digitizedAspectX = kScreenDpi;
  tm.digitizedAspectY = kScreenDpi;
  tm.firstChar = static_cast<char16_t>(m.firstChar);
  tm.lastChar = static_cast<char16_t>(m.lastChar);
  // Without a declared default character, the code below the first one stands for it:
  // it maps to no glyph and so measures as the default glyph.
  tm.defaultChar = m.defaultChar != 0
                       ? static_cast<char16_t>(m.defaultChar)
                       : static_cast<char16_t>(m.firstChar > 0 ? m.firstChar - 1 : 0);
  tm.breakChar = static_cast<char16_t>(m.breakChar);
  tm.italic = logFont.italic;
  tm.underlined = logFont.underline;
  tm.struckOut = logFont.strikeOut;
  tm.pitchAndFamily = static_cast<uint8_t>(kTmpfTrueType | kTmpfVector | FamilyBits(m) |
                                           (m.fixedPitch ? 0 : kTmpfFixedPitch));
  tm.charSet = ActualCharset(logFont.charSet, m);

  OutlineTextMetrics& om = outlineMetrics_;
  om.textMetrics = tm;
  om.emSquare = m.unitsPerEm;
  om.italicAngle = RoundPx(m.italicAngle / 65536.0 * 10.0);
  om.ascent = RoundPx(m.typoAscender * scale_);
  om.descent = RoundPx(m.typoDescender * scale_);
  om.lineGap = RoundPxUnsigned(m.typoLineGap * scale_);
  om.capEmHeight = RoundPxUnsigned(m.capHeight * scale_);
  om.xHeight = RoundPxUnsigned(m.xHeight * scale_);
  om.fontBox = Rect{RoundPx(m.xMin * scale_), RoundPx(m.yMax * scale_), RoundPx(m.xMax * scale_),
                    RoundPx(m.yMin * scale_)};
  om.macAscent = RoundPx(m.hheaAscender * scale_);
  om.macDescent = RoundPx(m.hheaDescender * scale_);
  om.macLineGap = RoundPxUnsigned(m.hheaLineGap * scale_);
  om.underscoreSize = RoundPx(m.underlineThickness * scale_);
  om.underscorePosition = RoundPx(m.underlinePosition * scale_);
  om.strikeoutSize = RoundPx(m.strikeoutSize * scale_);
  om.strikeoutPosition = RoundPx(m.strikeoutPosition * scale_);
}

Font::~Font() = default;

const std::string& Font::familyName() const { return familyName_; }

uint32_t Font::GlyphIndex(char32_t codePoint) const { return face_->GlyphIndex(codePoint); }

uint32_t Font::AdvanceUnits(char32_t codePoint) const {
  return face_->AdvanceUnits(face_->GlyphIndex(codePoint));
}

double Font::Advance(char32_t codePoint) const { return AdvanceUnits(codePoint) * scale_; }

double Font::GlyphAdvance(uint32_t glyph) const { return face_->AdvanceUnits(glyph) * scale_; }

void Font::GetCharAbcWidths(char32_t first, char32_t last, AbcWidth* out) const {
  if (out == nullptr || last < first) return;
  for (char32_t cp = first;; ++cp) {
    const uint32_t glyph = face_->GlyphIndex(cp);
    const int32_t advance = RoundPx(face_->AdvanceUnits(glyph) * scale_);
    AbcWidth& abc = out[cp - first];
    if (auto box = face_->GlyphBounds(glyph)) {
      // The black box covers every pixel the ink touches.
      const int32_t left = RoundPx(std::floor(box->xMin * scale_));
      const int32_t right = RoundPx(std::ceil(box->xMax * scale_));
      abc.a = left;
      abc.b = static_cast<uint32_t>(std::max(1, right - left));
      abc.c = advance - abc.a - static_cast<int32_t>(abc.b);
    } else {
      abc.a = 0;
      abc.b = 0;
      abc.c = advance;
    }
    if (cp == last) break;
  }
}

bool Font::HasCffOutlines() const { return face_->Table(FontTag("CFF ")).has_value(); }

std::optional<std::vector<uint8_t>> Font::FontData(uint32_t tag) const {
  if (tag == 0) return face_->WholeFont();
  auto table = face_->Table(tag);
  if (!table) return std::nullopt;
  return std::vector<uint8_t>(table->begin(), table->end());
}

// ---------------------------------------------------------------------------------------
// FontSystem

struct FontSystem::Impl {
  std::mutex mutex;
  std::shared_ptr<FreeTypeLibrary> freetype = FreeTypeLibrary::Create();
  FontResolver resolver;
  // Faces live as long as the process: a font file is read once.
  std::map<std::pair<std::string, int>, std::shared_ptr<const FontFace>> faces;
  // Keyed by the folded face name and the style bits: fontconfig is asked once per family
  // and style, not once per size.
  std::unordered_map<std::string, std::pair<std::shared_ptr<const FontFace>, std::string>>
      resolved;
  // Keyed by the 92 bytes of the record.
  std::unordered_map<std::string, std::shared_ptr<const Font>> fonts;
  // Fallback faces found, per base face, style, script and language, most recent last;
  // and the characters no face has, per style and language.
  struct FallbackKey {
    const FontFace* face;
    int style;
    uint32_t script;
    std::string lang;
    auto operator<=>(const FallbackKey&) const = default;
  };
  std::map<FallbackKey, std::vector<FontResolver::Match>> fallbacks;
  std::map<std::tuple<int, std::string, char32_t>, bool> unserved;

  std::shared_ptr<const FontFace> LoadFace(const FontResolver::Match& match) {
    const auto key = std::make_pair(match.path, match.index);
    auto it = faces.find(key);
    if (it != faces.end()) return it->second;
    auto face = FontFace::Load(freetype, match.path, match.index);
    if (face) faces.emplace(key, face);
    return face;
  }

  std::pair<std::shared_ptr<const FontFace>, std::string> Resolve(const std::string& family,
                                                                  bool bold, bool italic) {
    std::string key = FoldFamilyName(family);
    key.push_back('\0');
    key.push_back(static_cast<char>((bold ? 1 : 0) | (italic ? 2 : 0)));
    auto it = resolved.find(key);
    if (it != resolved.end()) return it->second;
    std::pair<std::shared_ptr<const FontFace>, std::string> result;
    if (auto match = resolver.Resolve(family, bold, italic)) {
      result = {LoadFace(*match), match->family};
    }
    if (!result.first && FoldFamilyName(family) != FoldFamilyName(resolver.defaultFamily())) {
      // The family's file could not be read: serve it as an unknown name would be.
      if (auto match = resolver.Resolve(resolver.defaultFamily(), bold, italic)) {
        result = {LoadFace(*match), match->family};
      }
    }
    if (!result.first) throw std::runtime_error("no usable font is installed");
    resolved.emplace(std::move(key), result);
    return result;
  }
};

FontSystem& FontSystem::Instance() {
  static FontSystem instance;
  return instance;
}

FontSystem::FontSystem() : impl_(std::make_unique<Impl>()) {}

FontSystem::~FontSystem() = default;

// The resolver settles some names only when first asked: every question goes under the
// lock. The list, once complete, no longer changes.
const std::vector<std::string>& FontSystem::InstalledFamilies() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->resolver.families();
}

bool FontSystem::IsInstalled(std::string_view family) const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->resolver.IsInstalled(family);
}

std::optional<std::string> FontSystem::InstalledName(std::string_view family) const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->resolver.InstalledName(family);
}

std::shared_ptr<const Font> FontSystem::CreateFont(const LogFont& logFont) {
  std::string key(LogFont::kRecordSize, '\0');
  logFont.WriteTo(reinterpret_cast<uint8_t*>(key.data()));
  std::lock_guard<std::mutex> lock(impl_->mutex);
  auto it = impl_->fonts.find(key);
  if (it != impl_->fonts.end()) return it->second;
  const std::string family = Utf16ToUtf8(logFont.FaceName());
  auto [face, familyName] = impl_->Resolve(family, logFont.weight >= 600, logFont.italic != 0);
  std::shared_ptr<Font> font(new Font(std::move(face), logFont));
  font->familyName_ = std::move(familyName);
  impl_->fonts.emplace(std::move(key), font);
  return font;
}

namespace {

FontResolver::Kind KindOf(const Font& font) {
  switch (font.textMetrics().pitchAndFamily & 0xF0) {
    case kFamilyRoman: return FontResolver::Kind::kSerif;
    case kFamilyModern: return FontResolver::Kind::kMonospace;
    default: return font.IsFixedPitch() ? FontResolver::Kind::kMonospace : FontResolver::Kind::kSansSerif;
  }
}

}  // namespace

std::shared_ptr<const Font> FontSystem::FallbackFont(const Font& font, char32_t codePoint,
                                                     std::string_view lang) {
  if (codePoint == 0 || codePoint > 0x10FFFF) return nullptr;
  const bool bold = font.logFont().weight >= 600;
  const bool italic = font.logFont().italic != 0;
  const int style = (bold ? 1 : 0) | (italic ? 2 : 0);
  std::string faceName;
  {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    Impl::FallbackKey key{&font.face(), style,
                          hb_unicode_script(hb_unicode_funcs_get_default(), codePoint), std::string(lang)};
    std::vector<FontResolver::Match>& found = impl_->fallbacks[key];
    const FontResolver::Match* chosen = nullptr;
    for (auto it = found.rbegin(); it != found.rend() && !chosen; ++it) {
      auto face = impl_->LoadFace(*it);
      if (face && face->GlyphIndex(codePoint) != 0) chosen = &*it;
    }
    if (!chosen) {
      auto unservedKey = std::make_tuple(style, key.lang, codePoint);
      if (impl_->unserved.count(unservedKey)) return nullptr;
      auto match = impl_->resolver.FaceFor(codePoint, KindOf(font), bold, italic, key.lang);
      auto face = match ? impl_->LoadFace(*match) : nullptr;
      if (!face || face->GlyphIndex(codePoint) == 0) {
        impl_->unserved.emplace(std::move(unservedKey), true);
        return nullptr;
      }
      found.push_back(std::move(*match));
      chosen = &found.back();
    }
    faceName = chosen->postScriptName.empty() ? chosen->family : chosen->postScriptName;
  }
  LogFont lf = font.logFont();
  if (faceName.size() >= lf.faceName.size()) return nullptr;  // the record cannot name it
  lf.SetFaceNameUtf8(faceName);
  auto fallback = CreateFont(lf);
  // A name the record cannot carry whole, or one fontconfig serves otherwise, would show
  // another face: better no fallback than a wrong one.
  if (fallback->GlyphIndex(codePoint) == 0 || &fallback->face() == &font.face()) return nullptr;
  return fallback;
}

}  // namespace folium
