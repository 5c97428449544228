/*
 * Sizes a box's background picture during layout and paints colour and picture when the box is
 * drawn. PrepareBackgroundPicture runs first and leaves its result in the caller's `picture` and
 * `needsBuild`, which DrawBackgroundPicture reads. Both drop the picture on an exception, so the
 * box still draws.
 */
#include "layout/box_background.h"

#include <algorithm>
#include <optional>

#include "layout/section_list.h"
#include "platform/canvas.h"

namespace folium {

void PrepareBackgroundPicture(SectionList& document, const std::string& url, std::unique_ptr<BackgroundImage>& picture,
                              bool& needsBuild) {
  if (!picture && document.MakeBackgroundImage) picture = document.MakeBackgroundImage(document, url);
  if (!picture) return;
  try {
    const std::optional<Size> size = picture->Prepare();
    if (picture->IsBroken()) {
      picture.reset();
      needsBuild = false;
      return;
    }
    // Without a size yet the picture is kept but not drawn; a later call can ask it again.
    needsBuild = size.has_value();
  } catch (...) {
    picture.reset();
    needsBuild = false;
  }
}

void FillBackgroundColor(Canvas& canvas, const DocumentSettings& settings, ColorRef color, Rect fill,
                         const Rect& clip) {
  if (color == NoColor || (settings.PagedMode && !settings.BackgroundsInPrint)) return;
  fill.top = std::max(fill.top, clip.top - 2);
  fill.bottom = std::min(fill.bottom, clip.bottom);
  if (fill.IsEmpty()) return;
  canvas.SetBrush(Brush{color, BrushStyle::Solid});
  canvas.FillRect(fill);
}

void DrawBackgroundPicture(Canvas& canvas, std::unique_ptr<BackgroundImage>& picture, bool& needsBuild,
                           const BackgroundPositionRec& position, const Rect& box, const Rect& clip) {
  if (!picture || !needsBuild) return;
  try {
    const std::optional<Size> size = picture->Prepare();
    if (!size) return;
    // Tiling is worked out from the whole box, not the visible part, so the pattern stays put when
    // the clip changes.
    const BackgroundTiling tiling = ComputeBackgroundTiling(box, *size, position);
    const Rect visible{box.left, std::max(box.top, clip.top), box.right, std::min(box.bottom, clip.bottom)};
    if (!visible.IsEmpty()) picture->DrawTiled(canvas, tiling, visible);
  } catch (...) {
    picture.reset();
    needsBuild = false;
  }
}

}  // namespace folium
