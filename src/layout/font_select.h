#pragma once
// Selecting a text font into a canvas. Measuring and drawing both go through here, so the
// letter spacing that widens measured text is the same that widens drawn text.
namespace folium {

class Canvas;
class MyFont;

// Selects the platform font and sets the canvas's character extra to the font's letter
// spacing.
void SelectFont(Canvas& canvas, const MyFont& font);

}  // namespace folium
