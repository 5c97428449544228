/*
 * SetUp builds the sheet in `styles` and then resets `stack` from it, so each test starts with
 * both members filled. Tests put further declarations into the sheet through Rule and push
 * elements through Open, whose result holds the properties to check. StyleAttr makes the optional
 * inline declarations that Open takes.
 */
#pragma once
// A small style sheet with the base values and link colours a viewer would give, and a
// property stack over it, for the tests of this folder.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "styles/prop_stack.h"
#include "styles/properties.h"
#include "styles/style_list.h"

namespace folium::testing_support {

// The low byte of a ColorRef is red and the third byte blue, so 0xFF0000 is blue and 0x0000FF is
// red, the reverse of HTML notation.
inline constexpr ColorRef kLinkBlue = 0xFF0000;     // Rgb(0, 0, 255)
inline constexpr ColorRef kVisitedPurple = 0x800080;
inline constexpr ColorRef kHoverRed = 0x0000FF;

class StyleFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    using P = PropIndex;
    styles.SetDefaultFontSize(12);
    auto def = std::make_unique<Properties>();
    Properties& d = *def;
    d[P::FontFamily] = "Times New Roman";
    d.DefaultFontName = "Times New Roman";
    d[P::FontSize] = 12;
    d[P::FontStyle] = "none";
    d[P::FontWeight] = "normal";
    d[P::TextAlign] = "left";
    d[P::TextDecoration] = "none";
    d[P::TextTransform] = 0;
    d[P::WordWrap] = "normal";
    d[P::FontVariant] = "normal";
    d[P::Color] = ColorRef{0};
    d[P::Visibility] = 2;
    d[P::LetterSpacing] = 0;
    d.FontCharset = 1;
    styles.Add("default", std::move(def));
    styles.SetLinkColor("link", kLinkBlue);
    // Find's result is used unchecked, so "::link" must be in the sheet by now. Visited and hover
    // get a colour here but no underline.
    styles.Find("::link")->Values[Idx(P::TextDecoration)] = "underline";
    styles.SetLinkColor("visited", kVisitedPurple);
    styles.SetLinkColor("hover", kHoverRed);
    Rule("b", "font-weight", "bold");
    Rule("i", "font-style", "italic");
    stack.Reset(styles);
  }

  void Rule(std::string_view key, std::string_view property, std::string_view value) {
    styles.SetRuleValue(key, property, value);
  }

  Properties& Open(std::string_view name, std::string_view classKey = "", std::string_view id = "",
                   StyleAttrPtr styleAttr = nullptr, std::string_view pseudo = "") {
    return stack.PushElement(name, classKey, id, styleAttr, "", pseudo);
  }

  // A style attribute's set; the element that takes it keeps it alive.
  static StyleAttrPtr StyleAttr(std::initializer_list<std::pair<std::string_view, std::string_view>> decls) {
    auto attr = std::make_shared<Properties>();
    for (const auto& [name, value] : decls) attr->SetStyleAttributeValue(name, value);
    return attr;
  }

  // Declared before `stack`, so the sheet is destroyed after the stack that was reset from it.
  StyleList styles;
  HtmlPropStack stack;
};

}  // namespace folium::testing_support
