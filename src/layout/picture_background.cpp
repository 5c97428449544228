#include "layout/picture_background.h"

#include <algorithm>

#include "layout/image_obj.h"
#include "platform/canvas.h"

namespace folium {

PictureBackground::PictureBackground(SectionList& document, const std::string& url)
    : document_(document), picture_(std::make_unique<ImageObj>(document, url)) {}

PictureBackground::PictureBackground(SectionList& document, std::unique_ptr<ImageObj> picture)
    : document_(document), picture_(std::move(picture)) {}

PictureBackground::~PictureBackground() = default;

std::optional<Size> PictureBackground::Prepare() {
  const Size size = picture_->FetchPicture(document_);
  if (picture_->IsPlaceholderShown() || size.cx <= 0 || size.cy <= 0) return std::nullopt;
  return size;
}

bool PictureBackground::IsBroken() const { return picture_->IsBroken(); }

void PictureBackground::DrawTiled(Canvas& canvas, const BackgroundTiling& tiling, const Rect& visible) {
  const Rect area{std::max(tiling.box.left, visible.left), std::max(tiling.box.top, visible.top),
                  std::min(tiling.box.right, visible.right), std::min(tiling.box.bottom, visible.bottom)};
  if (area.IsEmpty() || picture_->IsPlaceholderShown()) return;
  const int saved = canvas.SaveDC();
  // Tiles cut by the box's edge are drawn whole and clipped, never cut out of the picture.
  canvas.IntersectClipRect(area);
  tiling.ForEachTile(area, [&](const Rect& tile) {
    picture_->DrawPicture(canvas, tile.left, tile.top, tile.Width(), tile.Height());
  });
  canvas.RestoreDC(saved);
}

std::unique_ptr<BackgroundImage> PictureBackground::CloneFor(SectionList& document) const {
  std::unique_ptr<InlineObject> copy = picture_->Clone();
  return std::unique_ptr<BackgroundImage>(
      new PictureBackground(document, std::unique_ptr<ImageObj>(static_cast<ImageObj*>(copy.release()))));
}

std::unique_ptr<BackgroundImage> MakePictureBackground(SectionList& document, const std::string& url) {
  return std::make_unique<PictureBackground>(document, url);
}

}  // namespace folium
