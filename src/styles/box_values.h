#pragma once
// The box properties of an element (background-color through left) as the layout needs
// them: first taken out of the property set with border styles turned into codes, then
// resolved to pixels against the box they sit in.
#include <array>
#include <cstdint>

#include "styles/prop_index.h"
#include "styles/prop_value.h"

namespace folium {

class Properties;

inline constexpr int kBoxFirstProp = Idx(PropIndex::BackgroundColor);
inline constexpr int kBoxPropCount = Idx(PropIndex::Left) - kBoxFirstProp + 1;  // 28

// 28 entries indexed by the properties background-color .. left.
template <typename T>
struct BoxArray {
  std::array<T, kBoxPropCount> items{};

  T& operator[](PropIndex p) { return items[Idx(p) - kBoxFirstProp]; }
  const T& operator[](PropIndex p) const { return items[Idx(p) - kBoxFirstProp]; }
  friend bool operator==(const BoxArray&, const BoxArray&) = default;
};

using BoxValues = BoxArray<PropValue>;
// The layout's margin array: colours, margins, paddings, border widths, colours and
// style codes, width, height and offsets in pixels.
using MarginArray = BoxArray<int32_t>;

// Copies the box values of a set; the four side styles become border style codes when
// they are texts, stay when they are codes, and are unassigned otherwise.
BoxValues PrepareBoxValues(const Properties& props);

// Resolves everything except margin-top and margin-bottom (see VerticalMarginsToPixels),
// which are left as they are in `out`. Percentages refer to `width`, those of height to
// `height` (less the vertical paddings and borders). `autoCount` receives how many of
// margin-right, margin-left and width are auto. A side without a border style has no
// border width; a side with a style but no width takes `defaultBorderWidth`.
void BoxValuesToPixels(const BoxValues& values, int32_t width, int32_t height, MarginArray& out,
                       int& autoCount, int32_t defaultBorderWidth, int32_t exPixels, int32_t emPixels);

struct VerticalMargins {
  int32_t top = 0;
  int32_t bottom = 0;
  bool topAuto = false;     // the default paragraph margin (14 pixels) was used on top
  bool bottomAuto = false;  // ... at the bottom
};
VerticalMargins VerticalMarginsToPixels(const BoxValues& values, int32_t base, int32_t exPixels,
                                        int32_t emPixels);

// Inline images and form controls: margins (NotSetValue where none is given), border
// widths (4 where a style has no width), width and height (NotSetValue when not given,
// AutoValue for auto). Other entries of `out` are left as they are.
void InlineBoxValuesToPixels(const BoxValues& values, int32_t width, MarginArray& out, int32_t exPixels,
                             int32_t emPixels);

// Table cell paddings top, right, bottom, left: pixels, -p for a percentage p, -1 when
// not given.
std::array<int32_t, 4> CellPaddingToPixels(const BoxValues& values, int32_t exPixels, int32_t emPixels);

// A length text converted with LengthToPixels, an integer as it is, and `defaultValue`
// for NotSetValue and anything else.
int32_t LengthOrInt(const PropValue& value, bool relative, int32_t base, int32_t defaultValue,
                    int32_t exPixels, int32_t emPixels);

}  // namespace folium
