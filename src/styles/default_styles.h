#pragma once
// The built-in style sheet every document starts from: the base values all elements
// inherit, the link colours, and how the HTML elements look that no attribute styles
// (headings, lists, emphasis, code, forms, rules). It is built from the viewer's default
// settings, so it follows the viewer's font, colour and margin choices.
#include <cstdint>
#include <string>

#include "platform/geometry.h"

namespace folium {

class StyleList;

// The viewer settings the default rules are made from. The initial values are the
// viewer's own defaults.
struct DocumentDefaults {
  DocumentDefaults();

  std::string FontName = "Times New Roman";
  std::string PreFontName = "Courier New";  // preformatted text and code
  int32_t MarginWidth = 10;                 // left and right page margin, pixels
  int32_t MarginHeight = 5;                 // top and bottom page margin, pixels
  uint8_t Charset = 1;                      // the system's default character set
  bool UnderlineLinks = true;
  bool HoverActive = false;  // links change under the pointer
  ColorRef Background;       // the desktop's button face colour
  ColorRef HoverColor = 0xFF0000;    // blue (colours are 0x00BBGGRR)
  ColorRef VisitedColor = 0x800080;  // purple
  ColorRef LinkColor = 0xFF0000;     // blue
  ColorRef FontColor;                // the desktop's button text colour
  int32_t FontSize = 12;             // points
};

// Clears `sheet` and fills it with the default rules; sets the sheet's default font size
// (and with it the font size tables) and its hover flag. The set stored under "default"
// becomes the sheet's DefaultProperties, from which every document's base set is copied.
void SetDefaults(StyleList& sheet, const DocumentDefaults& defaults);

}  // namespace folium
