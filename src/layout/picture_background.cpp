#include "layout/picture_background.h"

#include <algorithm>

#include "images/image_draw.h"
#include "images/masked_bitmap.h"
#include "layout/image_obj.h"
#include "platform/canvas.h"

namespace folium {
namespace {

// A box that would take more tiles than this draws a small picture in blocks of copies,
// each side at least kBlockSide long where the picture repeats.
constexpr int64_t kMostTiles = 256;
constexpr int32_t kBlockSide = 64;

// How many copies make a block side of a picture side s that repeats.
int32_t CopiesFor(int32_t side, bool repeats) { return repeats && side < kBlockSide ? (kBlockSide + side - 1) / side : 1; }

}  // namespace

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
  if (const TileBlock* block = BlockFor(tiling, area)) {
    BackgroundTiling blocks = tiling;
    blocks.image = Size{tiling.image.cx * block->across, tiling.image.cy * block->down};
    const Rect whole{0, 0, block->bitmap.width(), block->bitmap.height()};
    const PrintPicture picture{&block->bitmap, block->mask ? &*block->mask : nullptr, block->blend};
    blocks.ForEachTile(area, [&](const Rect& tile) {
      DrawPicturePart(canvas, tile.left, tile.top, tile.Width(), tile.Height(), picture, whole);
    });
  } else {
    tiling.ForEachTile(area, [&](const Rect& tile) {
      picture_->DrawPicture(canvas, tile.left, tile.top, tile.Width(), tile.Height());
    });
  }
  canvas.RestoreDC(saved);
}

// The block for a small picture that would take many tiles over `area`, made once (the
// same for every box, so the page file holds it once); none when the picture is drawn
// tile by tile, at its own size.
const PictureBackground::TileBlock* PictureBackground::BlockFor(const BackgroundTiling& tiling, const Rect& area) {
  const auto count = [](int32_t length, int32_t side, bool repeats) -> int64_t {
    return repeats && side > 0 ? length / side + 2 : 1;
  };
  if (count(area.Width(), tiling.image.cx, tiling.repeatX) * count(area.Height(), tiling.image.cy, tiling.repeatY) <=
      kMostTiles) {
    return nullptr;
  }
  const PrintPicture picture = picture_->PrintedPicture();
  if (!picture.bitmap) return nullptr;
  const Dib& source = *picture.bitmap;
  const int32_t w = source.width();
  const int32_t h = source.height();
  // Only a picture shown at its own pixels is copied; a scaled one stays one per tile.
  if (w != tiling.image.cx || h != tiling.image.cy) return nullptr;
  const int32_t across = CopiesFor(w, tiling.repeatX);
  const int32_t down = CopiesFor(h, tiling.repeatY);
  if (across == 1 && down == 1) return nullptr;
  if (block_ && block_->across == across && block_->down == down) return &*block_;
  TileBlock block;
  block.across = across;
  block.down = down;
  block.blend = picture.blend;
  const int step = block.blend ? 4 : 3;
  block.bitmap = Dib(w * across, h * down, block.blend ? 32 : 24, true);
  block.bitmap.setHasAlpha(block.blend);
  if (picture.mask) block.mask = NewMaskBitmap(w * across, h * down);
  for (int32_t y = 0; y < h * down; ++y) {
    uint8_t* row = block.bitmap.Row(y);
    uint8_t* maskRow = block.mask ? block.mask->Row(y) : nullptr;
    for (int32_t x = 0; x < w * across; ++x) {
      const ColorRef c = source.PixelColor(x % w, y % h);
      row[step * x] = BlueOf(c);
      row[step * x + 1] = GreenOf(c);
      row[step * x + 2] = RedOf(c);
      if (block.blend) row[step * x + 3] = source.Row(y % h)[4 * (x % w) + 3];
      if (maskRow && picture.mask->PixelColor(x % w, y % h) == Rgb(255, 255, 255)) {
        maskRow[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
      }
    }
  }
  block_ = std::move(block);
  return &*block_;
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
