#pragma once
// An inline image or panel as text layout sees it: a floating object that can size itself
// for the line it stands on and copy itself for a second document. The image and panel
// objects derive from it.
#include <cstdint>
#include <memory>

#include "layout/floating_obj.h"

namespace folium {

class Canvas;
class FontObj;
class SectionList;

class InlineObject : public FloatingObj {
 public:
  InlineObject() = default;
  ~InlineObject() override = default;

  // Fixes ImageWidth and ImageHeight for a line `availWidth` wide in a box `availHeight`
  // high (fetching the picture the first time). The base keeps the sizes it has.
  virtual void SizeObject(SectionList& document, Canvas& canvas, const FontObj* run, int32_t availWidth,
                          int32_t availHeight);
  // A copy for a second document (the paging copy).
  virtual std::unique_ptr<InlineObject> Clone() const;

 protected:
  InlineObject(const InlineObject&) = default;
};

}  // namespace folium
