#pragma once
// The background picture of a box, a list item's marker or the document, as the image
// cache supplies it: one picture object fetched once, drawn whole in each tile and clipped
// to the box, so that the page file holds the picture once however many tiles show it.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "layout/background_image.h"
#include "platform/dib.h"

namespace folium {

class ImageObj;

class PictureBackground : public BackgroundImage {
 public:
  PictureBackground(SectionList& document, const std::string& url);
  ~PictureBackground() override;

  std::optional<Size> Prepare() override;
  bool IsBroken() const override;
  void DrawTiled(Canvas& canvas, const BackgroundTiling& tiling, const Rect& visible) override;
  std::unique_ptr<BackgroundImage> CloneFor(SectionList& document) const override;

 private:
  PictureBackground(SectionList& document, std::unique_ptr<ImageObj> picture);

  // Many copies of a small picture side by side, drawn as one tile, so that a page of
  // a tiny picture's tiles does not take a record (and an image drawing) per tile.
  struct TileBlock {
    int32_t across = 1;  // copies side by side
    int32_t down = 1;
    Dib bitmap;
    std::optional<Dib> mask;
    bool blend = false;  // the bitmap has 32-bit pixels with the picture's alpha
  };
  const TileBlock* BlockFor(const BackgroundTiling& tiling, const Rect& area);

  SectionList& document_;
  std::unique_ptr<ImageObj> picture_;
  std::optional<TileBlock> block_;
};

// The factory documents use for their background pictures.
std::unique_ptr<BackgroundImage> MakePictureBackground(SectionList& document, const std::string& url);

}  // namespace folium
