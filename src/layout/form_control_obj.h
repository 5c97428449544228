#pragma once
// A form control as text layout sees it: an object of its own size standing in the text,
// aligned vertically like an image, drawn in its printed form. The control kinds derive
// from it; ImageWidth and ImageHeight are the control's size, SpecWidth with PercentWidth
// a width given in percent of the line, PlacedX and PlacedY where it was last placed.
//
// There are no window-system controls behind these objects: what a control shows (its
// value, whether it is checked, which options are selected) comes from the markup, and a
// control draws itself onto the page canvas in the form a printed page shows it.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "layout/floating_obj.h"
#include "platform/geometry.h"
#include "vocabulary/symbol.h"

namespace folium {

class Canvas;
class ControlPainter;
class Font;
class HtmlForm;
class Properties;
class SectionList;
struct TextMetrics;

// One attribute of a control's tag as the builder read it.
struct ControlAttr {
  Symbol Sym = SymUnknownAttr;
  std::string_view Text;  // 8-bit, character references expanded
  int32_t Number = 0;     // the number the value starts with
  int32_t CodePage = 0;   // the code page the value is written in
};
using ControlAttrs = std::span<const ControlAttr>;

// The first attribute with that symbol, or null.
const ControlAttr* FindControlAttr(ControlAttrs attrs, Symbol sym);
// The attribute's value in UTF-16, or empty when it is absent.
std::u16string ControlAttrText16(ControlAttrs attrs, Symbol sym);

class FormControlObj : public FloatingObj {
 public:
  FormControlObj();
  // A control of `form` in `document`, reading the attributes every control reads.
  FormControlObj(SectionList* document, HtmlForm* form, ControlAttrs attrs);
  ~FormControlObj() override;

  // Sizes the control at the start of every document layout.
  virtual void SizeControl(Canvas& canvas) { (void)canvas; }
  // Draws the printed appearance with the top left corner at (x, y) (screen coordinates).
  virtual void PrintControl(Canvas& canvas, int32_t x, int32_t y) { (void)canvas, (void)x, (void)y; }
  // Pixels the control sits lower than its line puts it (check boxes and radio buttons).
  virtual int32_t PlacementDrop() const { return 0; }
  // Hidden controls have no place in the text.
  virtual bool StandsInText() const { return true; }
  // Back to the state the markup gave.
  virtual void ResetControl() {}
  // The index-th "name=value" pair the control submits; answers false when it has no
  // such pair.
  virtual bool SubmissionPairs(int index, std::u16string& pair) const;
  // Name "=" value.
  std::u16string Pair(std::u16string_view value) const;

  // Takes margins, borders, width, height, vertical-align, background-color and the font
  // from the element's properties.
  void ApplyStyle(Properties& props);

  // The font the control's text is drawn in (the canvas's default until a style gives
  // one), and its colour.
  const std::shared_ptr<const Font>& ControlFont() const { return font_; }
  const TextMetrics& Metrics() const;
  ColorRef TextColor = 0;
  // The fill of a field (edits, lists, text areas): the style's background colour, else
  // white, or the button face when the control is disabled.
  ColorRef FieldColor() const;
  // Text colour: the style's, grey when the control is disabled.
  ColorRef ShownTextColor() const;

  // Placed in the current draw.
  bool Shown = false;

  SectionList* Document = nullptr;
  HtmlForm* Form = nullptr;
  std::vector<std::string> AttributeLines;  // "NAME=value", as the tag gave them
  std::u16string Name;
  std::u16string Value;
  std::string IdName;    // the ID attribute
  int32_t TabIndex = 0;  // 0 when not given
  bool Disabled = false;
  bool ReadOnly = false;
  ColorRef BgColor = NoColor;
  int32_t BorderTop = 0;  // style border widths, also counted in the vertical spaces
  int32_t BorderBottom = 0;
  std::string OnClick;
  std::string OnFocus;
  std::string OnBlur;
  std::string OnChange;

 protected:
  // The width given by the style when it is at least 10 pixels, else `natural`; a
  // percentage width starts at `percentStart` until the text layout sets it.
  int32_t SizedWidth(int32_t natural, int32_t percentStart = 10) const;
  // The height given by the style, or -1.
  int32_t GivenHeight() const { return SpecHeight > 0 ? SpecHeight : -1; }
  // Width of `text` in the control's font.
  int32_t TextWidth(std::u16string_view text) const;
  // Fills `box` as a field and draws its sunken frame, unless a style border takes the
  // frame's place; answers the room inside.
  Rect PaintField(ControlPainter& painter, const Rect& box) const;

 private:
  std::shared_ptr<const Font> font_;
};

}  // namespace folium
