#pragma once
// A font run of a text section: the characters from `Pos` up to the next run are drawn in
// `TheFont`. A run inside a link carries the link and four alternative fonts for the
// link's states; switching state picks the matching font.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "layout/url_target.h"
#include "styles/font_info.h"
#include "styles/my_font.h"

namespace folium {

class Canvas;
class Properties;

class FontObj {
 public:
  // A run in the font of `props` (built on first use by the set), starting at `pos`, with
  // the set's title and its sub- or superscript.
  FontObj(Properties& props, int32_t pos);
  // A run in a given font (tests, generated text).
  FontObj(std::shared_ptr<const MyFont> font, int32_t pos);
  ~FontObj();
  FontObj(const FontObj&) = delete;
  FontObj& operator=(const FontObj&) = delete;

  // A copy for a second document.
  std::unique_ptr<FontObj> Clone() const;

  // Gives the run the fonts of the four link states and applies the normal one.
  void SetLinkFonts(const FontInfoArray& fonts);
  bool HasLinkFonts() const { return linkFonts_ != nullptr; }
  void SetVisited(bool visited);
  void SetHover(bool hover);
  bool Visited() const { return visited_; }
  bool Hover() const { return hover_; }

  const MyFont& TheFont() const { return *font_; }
  // Selects the run's font for measuring or drawing (with its letter spacing).
  void Select(Canvas& canvas) const;

  UrlTarget Url;
  std::string Title;
  int32_t Pos = 0;
  uint8_t ScriptKind = 0;  // 8 sub, 9 super, else 0

  // Metrics of the font in use.
  int32_t FullFontHeight = 0;  // height plus external leading
  int32_t tmHeight = 0;
  int32_t tmMaxCharWidth = 0;
  int32_t ItalicOverhang = 0;
  int32_t FontDescent = 0;

 private:
  using LinkFontSet = std::array<std::shared_ptr<const MyFont>, 4>;

  void UseFont(std::shared_ptr<const MyFont> font);
  void ApplyLinkState();

  std::shared_ptr<const MyFont> font_;
  std::shared_ptr<const LinkFontSet> linkFonts_;
  bool visited_ = false;
  bool hover_ = false;
};

}  // namespace folium
