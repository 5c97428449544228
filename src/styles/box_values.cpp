/*
 * Turns an element's box properties into layout integers in two steps. PrepareBoxValues copies
 * them out of the property set and makes the border styles codes; the resolvers then convert the
 * copy with the reference lengths and the ex and em sizes the caller passes. Styles must be codes
 * by the second step, because a border width depends on its side's style and a style still held as
 * text counts as none. Markers such as AutoValue and NotSetValue share the integers with real
 * pixels, and the value that stands for a missing entry differs from one resolver to the next.
 */
#include "styles/box_values.h"

#include "styles/lengths.h"
#include "styles/properties.h"
#include "styles/style_markers.h"
#include "styles/style_words.h"

namespace folium {
namespace {

using P = PropIndex;

// Parallel to kStyles: the same index must name the same side in both, since widths are resolved
// in pairs with their styles.
constexpr P kWidths[4] = {P::BorderTopWidth, P::BorderRightWidth, P::BorderBottomWidth, P::BorderLeftWidth};
constexpr P kStyles[4] = {P::BorderTopStyle, P::BorderRightStyle, P::BorderBottomStyle, P::BorderLeftStyle};

// The integer value, or `fallback` for NotSetValue, unassigned values and texts.
int32_t IntOr(const PropValue& v, int32_t fallback) {
  if (v.IsInt()) return v.Int() == NotSetValue ? fallback : v.Int();
  if (v.IsFloat()) return RoundPixels(v.Number());
  return fallback;
}

// A side without a style code (unassigned) draws no border, as does style none.
int StyleCodeOf(const PropValue& v) { return v.IsInt() ? v.Int() : bssNone; }

// The style decides first: a width of "3px" on a side with style none still gives 0. The three
// keywords have fixed pixel widths, other texts are lengths, and a missing width takes
// `defaultWidth`.
int32_t BorderWidth(const PropValue& width, const PropValue& style, int32_t base, int32_t defaultWidth,
                    int32_t ex, int32_t em) {
  if (StyleCodeOf(style) == bssNone) return 0;
  if (width.IsText()) {
    const std::string& t = width.Text();
    if (t == "thin") return 2;
    if (t == "medium") return 4;
    if (t == "thick") return 6;
    return LengthToPixels(t, false, base, defaultWidth, ex, em);
  }
  return IntOr(width, defaultWidth);
}

}  // namespace

BoxValues PrepareBoxValues(const Properties& props) {
  BoxValues out;
  for (int i = 0; i < kBoxPropCount; ++i) out.items[i] = props.Values[kBoxFirstProp + i];
  for (P side : kStyles) {
    PropValue& v = out[side];
    if (v.IsText()) {
      v = static_cast<int32_t>(BorderStyleCode(v.Text()));
    } else if (!v.IsInt() || v.Int() == NotSetValue) {
      // NotSetValue is itself an integer, so StyleCodeOf would return it as a style code if it
      // stayed. Clearing the entry makes the side read as having no border.
      v.Clear();
    }
  }
  return out;
}

int32_t LengthOrInt(const PropValue& value, bool relative, int32_t base, int32_t defaultValue, int32_t exPixels,
                    int32_t emPixels) {
  if (value.IsText()) return LengthToPixels(value.Text(), relative, base, defaultValue, exPixels, emPixels);
  return IntOr(value, defaultValue);
}

void BoxValuesToPixels(const BoxValues& values, int32_t width, int32_t height, MarginArray& out, int& autoCount,
                       int32_t defaultBorderWidth, int32_t ex, int32_t em) {
  autoCount = 0;
  auto colorOf = [](const PropValue& v) { return v.IsInt() ? v.Int() : static_cast<int32_t>(NoColor); };
  out[P::BackgroundColor] = colorOf(values[P::BackgroundColor]);
  out[P::BorderColor] = colorOf(values[P::BorderColor]);

  for (P side : {P::MarginRight, P::MarginLeft}) {
    const PropValue& v = values[side];
    int32_t px;
    if (v.IsTextValue("auto")) {
      px = AutoValue;
    } else {
      px = LengthOrInt(v, false, width, 0, ex, em);
    }
    // Compares the result and not the text, so that a margin already stored as the integer
    // AutoValue is counted as well. A missing margin is 0 and does not count.
    if (px == AutoValue) ++autoCount;
    out[side] = px;
  }
  for (P side : {P::PaddingTop, P::PaddingRight, P::PaddingBottom, P::PaddingLeft}) {
    out[side] = LengthOrInt(values[side], false, width, 0, ex, em);
  }
  for (int s = 0; s < 4; ++s) {
    out[kWidths[s]] = BorderWidth(values[kWidths[s]], values[kStyles[s]], width, defaultBorderWidth, ex, em);
  }
  // Walks PropIndex by number, so a property placed between these two would be resolved here too,
  // over any earlier result. Integer colours and style codes pass unchanged; a missing one, such
  // as a cleared style, becomes 0.
  for (int i = Idx(P::BorderTopColor); i <= Idx(P::BorderLeftStyle); ++i) {
    out[PropAt(i)] = LengthOrInt(values[PropAt(i)], false, width, 0, ex, em);
  }

  const PropValue& w = values[P::Width];
  out[P::Width] = LengthOrInt(w, false, width, AutoValue, ex, em);
  // A missing width defaults to AutoValue and so counts as auto, which lets `autoCount` reach 3
  // together with the two side margins.
  if (out[P::Width] == AutoValue) ++autoCount;

  const PropValue& h = values[P::Height];
  int32_t hpx = LengthOrInt(h, false, height, 0, ex, em);
  // Needs the paddings and border widths resolved above. With a `height` of 400, "50%" gives 200;
  // paddings of 10 and borders of 2 at top and bottom leave 176. Heights in other units are not
  // reduced.
  if (h.IsText() && h.Text().find('%') != std::string::npos) {
    // A percentage height is that of the border box; the content gets what is left.
    hpx -= out[P::PaddingTop] + out[P::PaddingBottom] + out[P::BorderTopWidth] + out[P::BorderBottomWidth];
  }
  out[P::Height] = hpx;

  out[P::Top] = LengthOrInt(values[P::Top], false, height, AutoValue, ex, em);
  for (P side : {P::Bottom, P::Right, P::Left}) {
    out[side] = LengthOrInt(values[side], false, width, AutoValue, ex, em);
  }
}

VerticalMargins VerticalMarginsToPixels(const BoxValues& values, int32_t base, int32_t ex, int32_t em) {
  VerticalMargins m;
  auto resolve = [&](const PropValue& v, bool& isAuto) -> int32_t {
    if (v.IsText()) return LengthToPixels(v.Text(), false, base, 0, ex, em);
    // The flag tells this default from a margin of 14 pixels that was really given, which returns
    // the same number with the flag left false.
    if (v.IsIntValue(AutoParagraphValue)) {
      isAuto = true;
      return 14;
    }
    return IntOr(v, 0);
  };
  m.top = resolve(values[P::MarginTop], m.topAuto);
  m.bottom = resolve(values[P::MarginBottom], m.bottomAuto);
  return m;
}

void InlineBoxValuesToPixels(const BoxValues& values, int32_t width, MarginArray& out, int32_t ex, int32_t em) {
  for (P side : {P::MarginTop, P::MarginRight, P::MarginBottom, P::MarginLeft}) {
    const PropValue& v = values[side];
    // A missing margin stays NotSetValue here, where BoxValuesToPixels would give 0, so the caller
    // can tell it from a margin set to zero.
    out[side] = v.IsText() ? LengthToPixels(v.Text(), false, width, 0, ex, em) : IntOr(v, NotSetValue);
  }
  for (int s = 0; s < 4; ++s) {
    out[kWidths[s]] = BorderWidth(values[kWidths[s]], values[kStyles[s]], width, 4, ex, em);
  }
  for (P size : {P::Width, P::Height}) {
    const PropValue& v = values[size];
    out[size] = v.IsText() ? LengthToPixels(v.Text(), false, width, AutoValue, ex, em) : IntOr(v, NotSetValue);
  }
}

std::array<int32_t, 4> CellPaddingToPixels(const BoxValues& values, int32_t ex, int32_t em) {
  std::array<int32_t, 4> out{};
  const P sides[4] = {P::PaddingTop, P::PaddingRight, P::PaddingBottom, P::PaddingLeft};
  for (int s = 0; s < 4; ++s) {
    // A base of -100 turns a percentage p into -p, which the table tells from pixels.
    const PropValue& v = values[sides[s]];
    // Missing padding gives -1 and not 0, which keeps it apart from a padding explicitly set to
    // zero.
    out[s] = v.IsText() ? LengthToPixels(v.Text(), false, -100, 0, ex, em) : IntOr(v, -1);
  }
  return out;
}

}  // namespace folium
