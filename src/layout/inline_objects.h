#pragma once
// The objects standing in a text section's characters, in text order: images and panels
// (placeholder 4, owned) and form controls (placeholder 2, owned by their form).
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "layout/form_control_obj.h"
#include "layout/inline_object.h"

namespace folium {

class InlineObjects {
 public:
  InlineObjects() = default;
  InlineObjects(const InlineObjects&) = delete;
  InlineObjects& operator=(const InlineObjects&) = delete;

  // Objects are added in text order.
  InlineObject& AddImage(std::unique_ptr<InlineObject> image);
  void AddControl(FormControlObj* control);

  bool Empty() const { return images_.empty() && controls_.empty(); }
  std::span<const std::unique_ptr<InlineObject>> Images() const { return images_; }
  std::span<FormControlObj* const> Controls() const { return controls_; }

  InlineObject* ImageAt(int32_t pos) const;
  FormControlObj* ControlAt(int32_t pos) const;
  // The image or control at a position, or null.
  FloatingObj* ObjectAt(int32_t pos) const;
  bool IsFloatingImageAt(int32_t pos) const;

  // Moves every position through `newPos` (old -> new) after characters were removed.
  void Remap(std::span<const int32_t> newPos);
  // Copies the images and shares the controls.
  void CloneInto(InlineObjects& target) const;

 private:
  std::vector<std::unique_ptr<InlineObject>> images_;
  std::vector<FormControlObj*> controls_;
};

}  // namespace folium
