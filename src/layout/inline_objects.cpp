/*
 * Stores a section's images and controls in two lists and finds them by character position with a
 * binary search. Lookups therefore depend on both lists staying ascending by Pos, through adding
 * in text order and through remapping.
 */
#include "layout/inline_objects.h"

#include <algorithm>

namespace folium {
namespace {

template <typename List>
auto FindAt(const List& list, int32_t pos) -> decltype(&*list[0]) {
  auto it = std::lower_bound(list.begin(), list.end(), pos,
                             [](const auto& obj, int32_t p) { return obj->Pos < p; });
  // Dereferencing twice and taking the address gives a plain pointer for both owned images and
  // borrowed controls.
  return (it != list.end() && (*it)->Pos == pos) ? &**it : nullptr;
}

template <typename List>
void RemapList(List& list, std::span<const int32_t> newPos) {
  // The map needs at least one entry when the list holds objects. Positions outside it are clamped
  // to its ends; with a map of {0, 1, 1, 2}, an object at 3 moves to 2.
  const int32_t last = static_cast<int32_t>(newPos.size()) - 1;
  for (auto& obj : list) obj->Pos = newPos[std::clamp(obj->Pos, 0, last)];
}

}  // namespace

InlineObject& InlineObjects::AddImage(std::unique_ptr<InlineObject> image) {
  images_.push_back(std::move(image));
  return *images_.back();
}

void InlineObjects::AddControl(FormControlObj* control) { controls_.push_back(control); }

InlineObject* InlineObjects::ImageAt(int32_t pos) const { return FindAt(images_, pos); }

FormControlObj* InlineObjects::ControlAt(int32_t pos) const { return FindAt(controls_, pos); }

FloatingObj* InlineObjects::ObjectAt(int32_t pos) const {
  if (InlineObject* image = ImageAt(pos)) return image;
  return ControlAt(pos);
}

bool InlineObjects::IsFloatingImageAt(int32_t pos) const {
  const InlineObject* image = ImageAt(pos);
  return image != nullptr && image->IsFloating();
}

void InlineObjects::Remap(std::span<const int32_t> newPos) {
  RemapList(images_, newPos);
  RemapList(controls_, newPos);
}

// Appends to whatever the target holds. Controls are passed on as the same pointers, so both
// documents refer to one control object.
void InlineObjects::CloneInto(InlineObjects& target) const {
  for (const auto& image : images_) target.AddImage(image->Clone());
  for (FormControlObj* control : controls_) target.AddControl(control);
}

}  // namespace folium
