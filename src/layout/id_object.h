#pragma once
// Anything an id or a named anchor can point to: a section, a character position inside
// text, an inline image or a form control.
#include <cstdint>

namespace folium {

class IDObject {
 public:
  IDObject() = default;
  IDObject(const IDObject&) = default;
  IDObject& operator=(const IDObject&) = default;
  virtual ~IDObject() = default;

  // The document Y a jump to this object scrolls to.
  virtual int32_t AnchorY() const = 0;
};

}  // namespace folium
