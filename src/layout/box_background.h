#pragma once
// The background of a box (a block or a table cell): its colour over the padding box, and
// its picture tiled over it. Pictures are sized when the box is laid out and drawn with
// the box; a picture that cannot be had or drawn is dropped and the box draws without it.
#include <memory>
#include <string>

#include "layout/background_image.h"
#include "platform/geometry.h"

namespace folium {

class Canvas;
class SectionList;
struct DocumentSettings;

// Fetches (once) and sizes the picture of `url`; `needsBuild` tells whether it is to be
// drawn. The broken-image placeholder and a failure drop it.
void PrepareBackgroundPicture(SectionList& document, const std::string& url, std::unique_ptr<BackgroundImage>& picture,
                              bool& needsBuild);

// Fills `fill` with `color` between 2 pixels above the clip and its bottom, unless the box
// has no colour or paged output leaves backgrounds out.
void FillBackgroundColor(Canvas& canvas, const DocumentSettings& settings, ColorRef color, Rect fill,
                         const Rect& clip);

// Draws the picture tiled over `box` where the box meets the clip.
void DrawBackgroundPicture(Canvas& canvas, std::unique_ptr<BackgroundImage>& picture, bool& needsBuild,
                           const BackgroundPositionRec& position, const Rect& box, const Rect& clip);

}  // namespace folium
