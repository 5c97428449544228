/*
 * Default behaviour for inline objects: sizes stay unchanged, copies are plain InlineObjects.
 */
#include "layout/inline_object.h"

namespace folium {

void InlineObject::SizeObject(SectionList&, Canvas&, const FontObj*, int32_t, int32_t) {}

std::unique_ptr<InlineObject> InlineObject::Clone() const {
  // make_unique could not reach the protected copy constructor.
  return std::unique_ptr<InlineObject>(new InlineObject(*this));
}

}  // namespace folium
