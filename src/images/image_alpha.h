#pragma once
// Pictures with an alpha channel. Page output blends a picture whose pixels are partly
// covered (soft shadows, smoothed edges) over what lies beneath; one whose pixels are
// only shown or not is cut out by a mask, which every reader knows. Surfaces without
// alpha lay such a picture onto white.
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

// Whether some pixel of a 32-bit picture with alpha is neither wholly transparent nor
// wholly opaque; false for a picture without alpha.
bool HasPartialAlpha(const Dib& picture);

}  // namespace folium
