#pragma once
// The font of a text run: a platform font with the colours it is drawn in, the text
// metrics read when it was made, and the letter spacing in pixels.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/font.h"
#include "platform/log_font.h"
#include "styles/font_info.h"

namespace folium {

class MyFont {
 public:
  // Makes the platform font for a description. The size becomes a character height of
  // -round(96 x size / 72) pixels; a symbol font keeps the symbol character set whatever
  // was asked. Letter spacing texts are lengths relative to this font's em size.
  static std::unique_ptr<MyFont> Create(const FontInfo& info);
  // The same font, shared: every run and marker of one description holds one object for
  // as long as any of them lives (a long document has tens of thousands of runs in a
  // handful of fonts).
  static std::shared_ptr<const MyFont> Shared(const FontInfo& info);

  const LogFont& logFont() const { return logFont_; }
  const std::string& Name() const { return name_; }
  int32_t Height() const { return logFont_.height; }
  bool Bold() const { return logFont_.weight >= kFwBold; }
  bool Italic() const { return logFont_.italic != 0; }
  bool Underline() const { return logFont_.underline != 0; }
  bool StrikeOut() const { return logFont_.strikeOut != 0; }
  uint8_t Charset() const { return logFont_.charSet; }

  ColorRef Color = 0;
  ColorRef BgColor = NoColor;
  // Extra pixels after every character; drawing sets it as the canvas's character extra.
  int32_t LetterSpacing = 0;

  // Metrics read when the font was made; tmCharset is the character set the platform
  // actually gave.
  int32_t tmHeight = 0;
  int32_t tmDescent = 0;
  int32_t tmExternalLeading = 0;
  int32_t tmInternalLeading = 0;
  int32_t tmAveCharWidth = 0;
  int32_t tmMaxCharWidth = 0;
  uint8_t tmCharset = 0;
  // Character height without internal leading: the em size in pixels.
  int32_t EmPixels() const { return tmHeight - tmInternalLeading; }

  const std::shared_ptr<const Font>& PlatformFont() const { return font_; }

  MyFont(const MyFont&) = default;
  MyFont& operator=(const MyFont&) = default;

 private:
  MyFont() = default;

  std::string name_;
  LogFont logFont_;
  std::shared_ptr<const Font> font_;
};

}  // namespace folium
