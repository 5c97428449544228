#pragma once
// Replays the records of a metafile onto a canvas: the drawing of one metafile becomes
// part of another (a page drawn at an offset, a picture placed on a page).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/canvas.h"
#include "platform/emf_records.h"
#include "platform/metafile.h"

namespace folium {

class MetafilePlayer {
 public:
  // Records land with their device pixels moved to where the target's logical point
  // (x, y) lands; the source's device pixels are taken 1:1 as the target's.
  MetafilePlayer(Canvas& target, int32_t x, int32_t y);

  // Saves the target's state, replays every record it understands and restores the
  // target's state, also when the metafile turns out damaged part-way (the result then
  // says so; what came before the damage is drawn).
  EnumerateResult Play(const Metafile& metafile);

  // Records passed over because they do not affect the drawing here (palettes, colour
  // management, layout flags) or are not supported (arcs, masked transfers, clip paths).
  size_t skippedRecords() const { return skipped_; }

 private:
  enum class Kind { None, Pen, Brush, Font };
  struct Object {
    Kind kind = Kind::None;
    Pen pen;
    Brush brush;
    std::shared_ptr<const Font> font;
  };

  void Begin(uint32_t handleCount);
  void End();
  // One record: false would stop the walk (the player never stops it).
  bool Handle(const EmfRecord& r);
  void PlayRecord(const EmfRecord& r);

  // Mapping and positions.
  void PlayWindowExtent(Size extent);
  void PlayWindowOrigin(Point origin);
  void PlayViewportExtent(Size extent);
  void PlayViewportOrigin(Point origin);
  void PlayModifyTransform(const TransformView& record);
  void PlayMoveTo(Point p);
  void PlayLineTo(Point p);
  // Saved states.
  void PlaySave();
  void PlayRestore(int32_t relative);
  // Objects: created into the table, selected from it or from the stock objects.
  Object* Slot(uint32_t handle);
  void Create(uint32_t handle, Object object);
  void Delete(uint32_t handle);
  void CreatePen(const CreatePenView& record);
  void CreateExtPen(const ExtCreatePenView& record);
  void CreateBrush(const CreateBrushView& record);
  void CreatePatternBrush(const PatternBrushView& record);
  void CreateFont(const CreateFontView& record);
  void PlaySelect(uint32_t handle);
  void SelectStock(uint32_t index);
  // Drawing.
  void PlayRoundRect(const RoundRectView& record);
  void PlayPoly(const EmfRecord& r);
  void PlayPolyPoly(const EmfRecord& r);
  void PlayText(const TextOutView& record);
  void PlayBitmap(const EmfRecord& r);
  void PlayMaskedTransfer(const BitmapTransfer& t, const Dib& source);
  void PlayAlphaBlend(const BitmapTransfer& t, const Dib& source);
  void PlayComment(const CommentView& record);
  // Clipping: the source's clip never reaches outside the target's own.
  void PlayClipRegion(const ClipRegionView& record);
  void KeepInsideBaseClip();

  Canvas& target_;
  int32_t x_;
  int32_t y_;
  Point offset_;  // device offset of the source's device pixels
  // The target's clip when the replay started: the source's clip selections stay inside it.
  bool baseHasClip_ = false;
  Rect baseClip_;
  int baseLevel_ = 0;
  int sourceSaves_ = 0;
  bool started_ = false;
  size_t skipped_ = 0;
  std::vector<Object> objects_;
  std::vector<Point> points_;
  std::vector<uint32_t> counts_;
  std::vector<int32_t> advances_;
  std::vector<Rect> rects_;
};

}  // namespace folium
