#pragma once
// The pictures shown in place of an image: one that the host will deliver later (or any
// image while images are switched off) and one that could not be fetched or decoded.
// Both are 16 x 16 with 16 colours, drawn here pixel by pixel so that every run and every
// machine shows the same. They are made once per process and never freed.
#include "images/image_object.h"
#include "platform/dib.h"

namespace folium {

// A blue globe with green land on white.
const ImageObject& PendingImage();
// A yellow square with a black frame and a black exclamation mark, on a white margin.
const ImageObject& BrokenImage();
// The mask of BrokenImage: its white margin is transparent.
const Dib& BrokenImageMask();

bool IsPlaceholder(const ImageObject* image);

}  // namespace folium
