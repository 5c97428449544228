/*
 * Turns a font description into a platform font with its metrics, colours and letter spacing.
 * Create builds a new object; Shared puts a cache in front of it, keyed by the whole description
 * and guarded by a mutex. The cache holds weak references, so a font lives only as long as its
 * users keep it.
 */
#include "styles/my_font.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <mutex>
#include <unordered_map>

#include "platform/geometry.h"
#include "styles/lengths.h"

namespace folium {
namespace {

// Character heights beyond this are not drawable on any page; they only strain the
// platform's rasteriser.
constexpr int32_t kMaxFontPixels = 10000;

// The height is negative to ask for a character height without internal leading: 12 points give 96
// x 12 / 72 = 16, so -16.
int32_t HeightForSize(double points) {
  // Written as a negated comparison so that NaN is caught too.
  if (!(points > 0) || !std::isfinite(points)) return 0;  // the platform's default size
  const double px = std::nearbyint(kScreenDpi * points / 72);
  // A tiny positive size must not round to 0, which would select the default size.
  if (px < 1) return -1;
  if (px > kMaxFontPixels) return -kMaxFontPixels;
  return -static_cast<int32_t>(px);
}

// Equal descriptions must hash alike; a field left out here would only cost collisions.
struct FontInfoHash {
  size_t operator()(const FontInfo& f) const {
    size_t h = std::hash<std::string>()(f.Name);
    const auto mix = [&h](size_t v) { h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2); };
    mix(std::hash<double>()(f.Size));
    // The four style flags fill the low four bits and the character set sits above them: bold and
    // underline with set 161 give 5 + 2576 = 2581.
    mix((f.Bold ? 1u : 0u) | (f.Italic ? 2u : 0u) | (f.Underline ? 4u : 0u) | (f.StrikeOut ? 8u : 0u) |
        (static_cast<size_t>(f.Charset) << 4));
    mix(f.Color);
    mix(f.BgColor);
    mix(std::hash<double>()(f.LetterSpacing.Number()));
    return h;
  }
};

}  // namespace

std::shared_ptr<const MyFont> MyFont::Shared(const FontInfo& info) {
  static std::mutex mutex;
  static std::unordered_map<FontInfo, std::weak_ptr<const MyFont>, FontInfoHash> fonts;
  static size_t pruneAt = 64;
  // Held while the font is made, so two threads asking for one description get the same object.
  std::lock_guard<std::mutex> lock(mutex);
  std::weak_ptr<const MyFont>& slot = fonts[info];
  if (std::shared_ptr<const MyFont> font = slot.lock()) return font;
  std::shared_ptr<const MyFont> font = Create(info);
  // Stored before the pruning below, while the local pointer keeps the font alive, so the new
  // entry is not dropped as expired.
  slot = font;
  // Descriptions no document uses any more are dropped now and then, not one by one.
  if (fonts.size() >= pruneAt) {
    std::erase_if(fonts, [](const auto& entry) { return entry.second.expired(); });
    // Twice the survivors, so that a full sweep is not repeated at every new font: 50 left means
    // the next one at 100 entries.
    pruneAt = std::max<size_t>(64, fonts.size() * 2);
  }
  return font;
}

std::unique_ptr<MyFont> MyFont::Create(const FontInfo& info) {
  std::unique_ptr<MyFont> f(new MyFont());
  f->name_ = info.Name;
  LogFont& lf = f->logFont_;
  lf.height = HeightForSize(info.Size);
  lf.weight = info.Bold ? kFwBold : kFwNormal;
  lf.italic = info.Italic ? 1 : 0;
  lf.underline = info.Underline ? 1 : 0;
  lf.strikeOut = info.StrikeOut ? 1 : 0;
  lf.SetFaceNameUtf8(info.Name);
  f->Color = info.Color;
  f->BgColor = info.BgColor;

  // A symbol font keeps its own character set whatever the document asked for.
  FontSystem& system = FontSystem::Instance();
  // The first font is made with the default set only to learn whether the face is a symbol font.
  lf.charSet = kDefaultCharset;
  std::shared_ptr<const Font> font = system.CreateFont(lf);
  const uint8_t charset = font->textMetrics().charSet == kSymbolCharset ? kSymbolCharset : info.Charset;
  if (charset != kDefaultCharset) {
    lf.charSet = charset;
    font = system.CreateFont(lf);
  }
  const TextMetrics& tm = font->textMetrics();
  f->tmHeight = tm.height;
  f->tmDescent = tm.descent;
  f->tmExternalLeading = tm.externalLeading;
  f->tmInternalLeading = tm.internalLeading;
  f->tmAveCharWidth = tm.aveCharWidth;
  f->tmMaxCharWidth = tm.maxCharWidth;
  f->tmCharset = tm.charSet;
  f->font_ = std::move(font);

  // Needs the metrics copied above, because the em size is derived from them.
  const int32_t em = f->EmPixels();
  const PropValue& spacing = info.LetterSpacing;
  if (spacing.IsInt()) {
    f->LetterSpacing = spacing.Int();
  } else if (spacing.IsFloat()) {
    f->LetterSpacing = RoundPixels(spacing.Number());
  } else if (spacing.IsText() && spacing.Text() != "normal") {
    // With an em of 16, "0.1em" is 1.6 and becomes 2 pixels. An ex counts as half an em, and
    // unreadable text gives 0.
    f->LetterSpacing = LengthToPixels(spacing.Text(), false, em, 0, em / 2, em);
  }
  return f;
}

}  // namespace folium
