/*
 * Sets font and spacing together, so spacing from the previous font can't linger.
 */
#include "layout/font_select.h"

#include "platform/canvas.h"
#include "styles/my_font.h"

namespace folium {

void SelectFont(Canvas& canvas, const MyFont& font) {
  canvas.SetFont(font.PlatformFont());
  canvas.SetTextCharacterExtra(font.LetterSpacing);
}

}  // namespace folium
