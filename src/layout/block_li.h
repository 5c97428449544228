#pragma once
// A list item: a block with a marker in front of its first line: a bullet (disc, circle,
// square), a number or letter, or a picture from list-style-image.
#include <cstdint>
#include <memory>

#include "layout/block.h"
#include "layout/list_marker.h"
#include "styles/my_font.h"

namespace folium {

struct PageCut;
class BackgroundImage;

class BlockLI : public Block {
 public:
  // Markers stand this far left of the item's content.
  static constexpr int32_t kMarkerOffset = 16;
  static constexpr int32_t kTextMarkerGap = 10;
  // A lone item (outside any list) without a left margin gets this one.
  static constexpr int32_t kLoneItemIndent = 16;
  // Markers whose baseline lies this far outside the clip are still drawn.
  static constexpr int32_t kClipSlack = 50;

  // `level` counts the lists open around the item; `typeChar`, `plain` and `kind` come from
  // the list (see InitialListStyle).
  BlockLI(SectionList& document, CellBasic* parent, Properties& props, int level, int32_t itemNumber,
          char typeChar, bool plain, ListKind kind);
  ~BlockLI() override;

  std::unique_ptr<SectionBase> CloneInto(SectionList& document) const override;
  int32_t Draw(const PaintContext& paint, const Rect& clip, IndentManager& im, int32_t x, int32_t xRef,
               int32_t yRef) override;
  int32_t LayOut(Canvas& canvas, int32_t x, int32_t y, int32_t xRef, int32_t yRef, int32_t width,
                 int32_t availHeight, int32_t blockHeight, IndentManager& im, int32_t& maxWidth,
                 int32_t& position) override;
  bool DropsDefaultMarginInside() const override { return true; }

  ListKind Kind = ListKind::Lone;
  int32_t ItemNumber = 1;
  ListStyle Style = ListStyle::Disc;
  std::shared_ptr<const MyFont> MarkerFont;
  std::unique_ptr<BackgroundImage> MarkerImage;
  // Y of the baseline of the first text line inside the item (0 when none), where the
  // marker goes.
  int32_t FirstBaseline = 0;

 private:
  BlockLI(SectionList& document, const BlockLI& source);
  bool MarkerOnThisPage(const PageCut& cut, const Rect& clip) const;
  void DrawMarker(Canvas& canvas, int32_t x, int32_t baseline);
  void DrawBullet(Canvas& canvas, int32_t x, int32_t baseline) const;
  void DrawText(Canvas& canvas, int32_t x, int32_t baseline) const;

  std::optional<Size> markerImageSize_;
};

}  // namespace folium
