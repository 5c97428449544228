/*
 * Fills a StyleList with the viewer's own style rules, built from the fonts, colours and margins
 * in a DocumentDefaults. SetDefaults empties the sheet, stores a complete base set under
 * "default", and then adds smaller rules for links and elements that name only what differs. The
 * two helpers turn lists of property and value pairs into those rules. Marking the sheet as built
 * in is the last step, after the rules are in place.
 */
#include "styles/default_styles.h"

#include <initializer_list>
#include <memory>
#include <string_view>
#include <utility>

#include "styles/colors.h"
#include "styles/properties.h"
#include "styles/style_list.h"
#include "styles/style_markers.h"

namespace folium {
namespace {

using P = PropIndex;

// The desktop colour numbers the viewer's defaults name.
constexpr int kButtonFace = 15;
// The same numbers that the colour names "buttonface" and "buttontext" stand for in style sheets.
constexpr int kButtonText = 18;

// Shared by the lists, dd and blockquote, so a change moves all of them together.
constexpr int32_t kListIndent = 35;
// Used above and below all six heading levels; unlike the heading font sizes, it does not grow
// with the default font size.
constexpr int32_t kHeadingMargin = 19;

// Adds one rule set under each key, as separate copies: a later author rule for one of
// the keys must not reach the others.
void AddShared(StyleList& sheet, std::initializer_list<std::string_view> keys,
               std::initializer_list<std::pair<P, PropValue>> values) {
  // Built once and then copied for each key. If a property is listed twice, the later value wins.
  Properties rule;
  for (const auto& [index, value] : values) rule[index] = value;
  for (std::string_view key : keys) sheet.AddCopy(key, rule);
}

void AddRule(StyleList& sheet, std::string_view key, std::initializer_list<std::pair<P, PropValue>> values) {
  AddShared(sheet, {key}, values);
}

}  // namespace

// The colours are read when the object is constructed; the remaining fields keep what their
// declarations give them.
DocumentDefaults::DocumentDefaults() : Background(SystemColor(kButtonFace)), FontColor(SystemColor(kButtonText)) {}

// Has to run before author rules are added, because it starts by clearing the sheet.
void SetDefaults(StyleList& sheet, const DocumentDefaults& d) {
  sheet.Clear();
  sheet.SetDefaultFontSize(d.FontSize);
  sheet.LinkHoverActive = d.HoverActive;

  const int32_t f = d.FontSize;
  const PropValue fontColor(d.FontColor);
  const PropValue autoParagraph(AutoParagraphValue);

  // `def` refers into the object that `base` owns, so the values are all written before the move
  // below hands that object to the sheet.
  auto base = std::make_unique<Properties>();
  Properties& def = *base;
  def[P::FontFamily] = d.FontName;
  def[P::FontSize] = f;
  def[P::FontStyle] = "none";
  def[P::FontWeight] = "normal";
  def[P::TextAlign] = "left";
  def[P::TextDecoration] = "none";
  def[P::TextTransform] = 0;
  def[P::WordWrap] = "normal";
  def[P::FontVariant] = "normal";
  def[P::Color] = fontColor;
  def[P::MarginTop] = d.MarginHeight;
  def[P::MarginBottom] = d.MarginHeight;
  def[P::MarginLeft] = d.MarginWidth;
  def[P::MarginRight] = d.MarginWidth;
  def[P::Visibility] = 2;
  def[P::LetterSpacing] = 0;
  // Charset and default font name are fields of Properties itself, not indexed values, so the pair
  // lists used for the other rules cannot set them.
  def.FontCharset = d.Charset;
  def.DefaultFontName = d.FontName;
  sheet.Add("default", std::move(base));

  // Underlining is decided here alone; the visited and hover rules change only the colour.
  AddRule(sheet, "::link",
          {{P::Color, d.LinkColor}, {P::TextDecoration, d.UnderlineLinks ? "underline" : "none"}});
  AddRule(sheet, "::visited", {{P::Color, d.VisitedColor}});
  AddRule(sheet, "::hover", {{P::Color, d.HoverColor}});
  AddRule(sheet, "null", {});
  // Ten twelfths of the default size: 12 gives 10. The factors are doubles, so other sizes keep
  // their fraction.
  AddRule(sheet, "pre",
          {{P::FontFamily, d.PreFontName},
           {P::FontSize, f * 10.0 / 12.0},
           {P::FontStyle, "none"},
           {P::FontWeight, "normal"},
           {P::TextDecoration, "none"}});
  AddRule(sheet, "p", {{P::MarginTop, autoParagraph}, {P::MarginBottom, autoParagraph}});
  // A paragraph directly inside preformatted text starts without a gap.
  AddRule(sheet, "p 11pre", {{P::MarginTop, 0}});
  AddShared(sheet, {"ul", "ol", "menu", "dir"},
            {{P::PaddingLeft, kListIndent},
             {P::MarginTop, autoParagraph},
             {P::MarginBottom, autoParagraph},
             {P::ListStyleType, "blank"}});
  // The list itself gets no indent; dd carries it, so terms stay at the left edge and descriptions
  // move in.
  AddRule(sheet, "dl",
          {{P::PaddingLeft, 0}, {P::MarginLeft, 0}, {P::MarginTop, 0}, {P::MarginBottom, 0},
           {P::ListStyleType, "none"}});
  AddRule(sheet, "dd", {{P::PaddingLeft, kListIndent}, {P::MarginTop, 0}, {P::MarginBottom, 0}});
  AddRule(sheet, "blockquote", {{P::PaddingLeft, kListIndent}, {P::MarginTop, autoParagraph}, {P::MarginBottom, 14}});
  // An em size is relative to the surrounding font, so code inside a heading scales with it,
  // whereas the size of pre is worked out from the default size alone.
  AddShared(sheet, {"code", "tt", "kbd", "samp"}, {{P::FontFamily, d.PreFontName}, {P::FontSize, "0.83em"}});
  AddShared(sheet, {"b", "strong", "th"}, {{P::FontWeight, "bold"}});
  AddRule(sheet, "sup", {{P::FontSize, "0.83em"}, {P::VerticalAlign, "super"}});
  AddRule(sheet, "sub", {{P::FontSize, "0.83em"}, {P::VerticalAlign, "sub"}});
  AddRule(sheet, "big", {{P::FontSize, "1.17em"}});
  AddRule(sheet, "small", {{P::FontSize, "0.83em"}});
  // Keeps the alignment of the enclosing element from reaching the cells.
  AddRule(sheet, "table", {{P::TextAlign, "none"}});
  AddShared(sheet, {"i", "em", "cite", "var", "address"}, {{P::FontStyle, "italic"}});
  AddRule(sheet, "u", {{P::TextDecoration, "underline"}});
  AddShared(sheet, {"s", "strike"}, {{P::TextDecoration, "line-through"}});
  AddShared(sheet, {"center", "caption"}, {{P::TextAlign, "center"}});
  // Controls restate font, alignment, decoration and colour, so they do not depend on the text
  // around them. Only textarea takes the preformatted font.
  for (std::string_view control : {"input", "select", "textarea"}) {
    const PropValue family = control == "textarea" ? PropValue(d.PreFontName) : PropValue("Arial Unicode MS, Arial");
    AddRule(sheet, control,
            {{P::FontFamily, family},
             {P::FontSize, "10pt"},
             {P::FontStyle, "none"},
             {P::FontWeight, "normal"},
             {P::TextAlign, "left"},
             {P::TextDecoration, "none"},
             {P::Color, fontColor}});
  }
  AddRule(sheet, "hr", {{P::MarginLeft, 0}, {P::MarginRight, 0}, {P::MarginTop, 10}, {P::MarginBottom, 10}});
  // Sizes for a default of 12, scaled in the loop: with a default of 10, h1 becomes 10 / 12 * 24 =
  // 20.
  constexpr int kHeadingSizes[] = {24, 18, 14, 12, 10, 8};
  for (int level = 1; level <= 6; ++level) {
    // This string ends with each pass and AddRule receives only a view of it, so the sheet must
    // not hold on to that view.
    const std::string key = "h" + std::to_string(level);
    AddRule(sheet, key,
            {{P::FontSize, f / 12.0 * kHeadingSizes[level - 1]},
             {P::MarginTop, kHeadingMargin},
             {P::MarginBottom, kHeadingMargin},
             {P::FontWeight, "bold"}});
  }
  // Stays last, so that it runs with all the default rules present; new defaults belong above it.
  sheet.MarkBuiltIn();
}

}  // namespace folium
