/*
 * Turns an element's style into the size, spaces, alignment and float side of an inline object.
 * ApplyProperties drives this: ApplySpaces resolves the box values to pixels and sets the spaces,
 * and the same pixels then give width and height. Values the style leaves unset keep what the
 * object had before.
 */
#include "layout/floating_obj.h"

#include "styles/box_values.h"
#include "styles/properties.h"

namespace folium {
namespace {

using P = PropIndex;

// Inline objects resolve their box values against a 200 x 200 box.
constexpr int32_t kInlineBase = 200;

// Auto is -1; a percentage comes back as its number with `percent` set.
void ApplySize(const PropValue& value, int32_t pixels, int32_t& sizeValue, bool& percent) {
  if (pixels == NotSetValue) return;
  if (pixels == AutoValue) {
    sizeValue = -1;
    percent = false;
  } else if (FloatingObj::IsPercentText(value)) {
    // Turns pixels of the 200-pixel base back into a rounded percentage: 50% arrives as 100 and
    // gives (10000 + 100) / 200 = 50. The 64-bit product cannot overflow.
    sizeValue = static_cast<int32_t>((static_cast<int64_t>(pixels) * 100 + kInlineBase / 2) / kInlineBase);
    percent = true;
  } else {
    sizeValue = pixels;
    percent = false;
  }
}

}  // namespace

void FloatingObj::ApplyProperties(Properties& props) {
  if (auto align = props.GetVertAlign()) AlignKind = *align;
  if (auto side = props.GetFloat(); side && (*side == acLeft || *side == acRight)) {
    Floating = *side;
    // Set before ApplySpaces runs, so that margins from the style still replace these 3 pixels.
    if (!HSpaceGiven) SpaceLeft = SpaceRight = 3;
  }
  if (Title.empty()) Title = props.ElementTitle;

  const MarginArray px = ApplySpaces(props, kInlineBase);
  const BoxValues values = props.GetBoxValues();
  ApplySize(values[P::Width], px[P::Width], SpecWidth, PercentWidth);
  ApplySize(values[P::Height], px[P::Height], SpecHeight, PercentHeight);
  if (props[P::BorderStyle].IsText()) NoBorder = true;
}

MarginArray FloatingObj::ApplySpaces(Properties& props, int32_t base) {
  MarginArray px{};
  InlineBoxValuesToPixels(props.GetBoxValues(), base, px, props.ExPixels, props.EmPixels);
  auto replace = [](int32_t given, int32_t& space) {
    if (given != NotSetValue) space = given;
  };
  replace(px[P::MarginTop], SpaceTop);
  replace(px[P::MarginRight], SpaceRight);
  replace(px[P::MarginBottom], SpaceBottom);
  replace(px[P::MarginLeft], SpaceLeft);
  // Border widths are added after the margins have replaced the spaces: a margin of 5 and a border
  // of 2 make 7.
  if (props.HasBorderStyle()) {
    SpaceTop += px[P::BorderTopWidth];
    SpaceRight += px[P::BorderRightWidth];
    SpaceBottom += px[P::BorderBottomWidth];
    SpaceLeft += px[P::BorderLeftWidth];
  }
  return px;
}

bool FloatingObj::IsPercentText(const PropValue& value) {
  return value.IsText() && value.Text().find('%') != std::string::npos;
}

void FloatingObj::Draw(Canvas&, int32_t, int32_t, int32_t, const FontObj*) {}

}  // namespace folium
