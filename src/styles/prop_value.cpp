/*
 * Text hands back a reference without copying, even for non-text values.
 */
#include "styles/prop_value.h"

namespace folium {

const std::string& PropValue::Text() const {
  static const std::string kEmpty;
  return IsText() ? std::get<3>(v_) : kEmpty;
}

}  // namespace folium
