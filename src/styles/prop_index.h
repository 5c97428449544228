#pragma once
// The 61 style properties a computed property set carries, in the order the layout's
// margin arrays and the inheritance rules rely on.
#include <cstdint>
#include <optional>
#include <string_view>

namespace folium {

enum class PropIndex : uint8_t {
  FontFamily,
  FontSize,
  FontStyle,
  FontWeight,
  TextAlign,
  TextDecoration,
  LetterSpacing,
  BorderStyle,
  Color,
  BackgroundColor,
  BorderColor,
  MarginTop,
  MarginRight,
  MarginBottom,
  MarginLeft,
  PaddingTop,
  PaddingRight,
  PaddingBottom,
  PaddingLeft,
  BorderTopWidth,
  BorderRightWidth,
  BorderBottomWidth,
  BorderLeftWidth,
  BorderTopColor,
  BorderRightColor,
  BorderBottomColor,
  BorderLeftColor,
  BorderTopStyle,
  BorderRightStyle,
  BorderBottomStyle,
  BorderLeftStyle,
  Width,
  Height,
  Top,
  Bottom,
  Right,
  Left,
  Visibility,
  LineHeight,
  BackgroundImage,
  BackgroundPosition,
  BackgroundRepeat,
  BackgroundAttachment,
  VerticalAlign,
  Position,
  ZIndex,
  ListStyleType,
  ListStyleImage,
  Float,
  Clear,
  TextIndent,
  PageBreakBefore,
  PageBreakAfter,
  PageBreakInside,
  TextTransform,
  WordWrap,
  FontVariant,
  BorderCollapse,
  Overflow,
  Display,
  EmptyCells,
};

inline constexpr int kPropCount = 61;

constexpr int Idx(PropIndex p) { return static_cast<int>(p); }
constexpr PropIndex PropAt(int i) { return static_cast<PropIndex>(i); }

// First and last index of the values that start as NotSetValue on every element
// (margins, paddings, border widths, colours and styles, sizes and offsets).
inline constexpr int kFirstResetProp = Idx(PropIndex::MarginTop);
inline constexpr int kLastResetProp = Idx(PropIndex::Left);

// The property's name as style sheets spell it ("font-family", "border-top-width").
std::string_view PropName(PropIndex p);
// Index of a property name (exact, lower case); none for names we do not keep.
std::optional<PropIndex> PropIndexFromName(std::string_view name);

}  // namespace folium
