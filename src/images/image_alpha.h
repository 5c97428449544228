#pragma once
// Pictures with an alpha channel on surfaces that have none: page output keeps no partial
// coverage, so such a picture is either laid onto white or cut out by a mask.
#include <cstdint>
#include <optional>

#include "platform/dib.h"

namespace folium {

// A 24-bit copy of a 32-bit picture with straight alpha, composited onto white. Pictures
// without alpha come back as a 24-bit copy.
Dib FlattenOnWhite(const Dib& picture);

// A monochrome mask (white = transparent) of the pixels whose alpha is below `threshold`;
// none for a picture without alpha.
std::optional<Dib> BuildAlphaMask(const Dib& picture, uint8_t threshold = 128);

}  // namespace folium
