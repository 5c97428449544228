/*
 * Turns attribute text and style property values into colours and lengths, answering nothing when
 * the input is absent or can't be read.
 */
#include "layout/tag_attrs.h"

#include "styles/colors.h"
#include "styles/lengths.h"
#include "styles/style_markers.h"

namespace folium {

std::optional<ColorRef> TagAttrs::Color(Symbol sym) const {
  const TagAttr* a = Find(sym);
  if (!a) return std::nullopt;
  // HTML colour attributes are often written without "#".
  return ParseColorText(a->Text, false);
}

std::optional<LengthAttr> LengthFromProperty(const PropValue& value, int32_t exPixels, int32_t emPixels) {
  if (value.IsInt()) {
    // These two markers are stored as plain integers, so they must be caught before being taken
    // for pixels.
    if (value.Int() == NotSetValue || value.Int() == AutoValue) return std::nullopt;
    return LengthAttr{value.Int(), false};
  }
  if (!value.IsText() || value.Text() == "auto") return std::nullopt;
  const DecodedSize size = DecodeSize(value.Text());
  if (!size.ok) return std::nullopt;
  // A percentage leaves here unresolved, before the pixel conversion below can flatten it.
  if (size.unit == "%") return LengthAttr{RoundPixels(size.value), true};
  const int32_t px = LengthToPixels(value.Text(), false, 100, NotSetValue, exPixels, emPixels);
  if (px == NotSetValue) return std::nullopt;
  return LengthAttr{px, false};
}

}  // namespace folium
