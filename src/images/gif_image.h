#pragma once
// A decoded GIF as a picture: every frame composited once into a strip of cells (one cell
// per frame, each the size of the logical screen and showing the picture as it stands at
// that frame), a mask strip when some frame is transparent, the frame list, and the
// animation state a screen uses to step through the cells.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "images/masked_bitmap.h"
#include "platform/dib.h"
#include "platform/geometry.h"

namespace folium {

class Canvas;
class Gif;

struct gfFrame {
  int disposalMethod = 0;  // 0 ... 3
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  int delay = 30;  // milliseconds, at least 30
};

using gfFrameList = std::vector<gfFrame>;

class GIFImage {
 public:
  // Strips larger than these many bytes (24-bit rows padded to 4 bytes, plus a 54-byte
  // file header) are refused, the smaller one when a mask strip is needed as well.
  static constexpr uint64_t kMaxStripBytes = 200'000'000;
  static constexpr uint64_t kMaxMaskedStripBytes = 100'000'000;

  // Composites the images of a read file. Raises EInvalidGraphicOperation with
  // "TGif: Animated GIF too large" or "TGif: Zero width or height" when no strip can be
  // made for the logical screen; `maxPixels` may lower the limit on the strip's pixels.
  explicit GIFImage(const Gif& gif, uint64_t maxPixels = kMaxBitmapPixels);

  // The copy each image element animates on its own: sizes, flags and frames of this
  // image, the strip shared with it, at frame 1 of iteration 1.
  std::unique_ptr<GIFImage> Copy() const;

  bool animated() const { return animated_; }
  int frameCount() const { return static_cast<int>(frames_.size()); }
  int width() const { return width_; }
  int height() const { return height_; }
  // How often the animation plays; 0 = endlessly.
  int iterations() const { return iterations_; }
  int currentIteration() const { return currentIteration_; }
  int currentFrame() const { return currentFrame_; }  // 1-based
  bool transparent() const { return transparent_; }
  bool isCopy() const { return isCopy_; }
  const gfFrameList& frames() const { return frames_; }
  const MaskedBitmap& strip() const { return *strip_; }

  bool visible() const { return visible_; }
  void setVisible(bool v) { visible_ = v; }
  bool shown() const { return shown_; }
  void setShown(bool v) { shown_ = v; }
  const Rect& destination() const { return destination_; }
  void setDestination(const Rect& r) { destination_ = r; }

  // The first cell, made once on demand: a 24-bit bitmap, and its mask (none when no
  // frame is transparent).
  const Dib& FirstFrameBitmap();
  const Dib* FirstFrameMask();

  // Hands the picture of a still image over without copying it: its strip is then the
  // bitmap and its mask strip (when used) the mask. none for an animation or when a copy
  // shares the strip; afterwards this image has an empty strip and is of no further use.
  std::optional<MaskedBitmap> TakeStill();

  // The strip rectangle of the current frame's cell, the source of a draw.
  Rect CurrentCell() const;

  // Remembers the place and, while visible, draws the current frame's cell onto
  // width x height at (x, y), through its mask when some frame is transparent. Errors
  // are swallowed.
  void Draw(Canvas& canvas, int x, int y, int width, int height);

  bool animate() const { return animate_; }
  // Switching an animated image on restarts the current frame's delay at `nowMs`.
  void SetAnimate(bool on, uint64_t nowMs);
  // Values above the frame count give the first frame, zero or below the last.
  void SetCurrentFrame(int n);
  // Moves to the next frame once the current one has been shown for its delay; false
  // when nothing changed. On true the caller repaints destination(). At the end of the
  // last iteration the animation stops on the last frame.
  bool AnimationTick(uint64_t nowMs);
  int currentDelay() const { return currentDelay_; }
  // Disposal method of the frame the last tick left.
  int leavingDisposal() const { return leavingDisposal_; }

 private:
  GIFImage() = default;

  bool animated_ = false;
  int width_ = 0;
  int height_ = 0;
  int iterations_ = 1;
  int currentIteration_ = 1;
  int currentFrame_ = 1;
  bool transparent_ = false;
  bool visible_ = false;
  bool shown_ = false;
  bool animate_ = false;
  bool isCopy_ = false;
  uint64_t lastTick_ = 0;
  int currentDelay_ = 0;
  int leavingDisposal_ = 0;
  Rect destination_;
  gfFrameList frames_;
  std::shared_ptr<MaskedBitmap> strip_;
  std::optional<Dib> firstBitmap_;
  std::optional<Dib> firstMask_;
};

// Reads a GIF and composites it; none for anything that cannot be read. A result with
// one frame (not animated()) is a still picture, handed on as a plain bitmap.
// `maxPixels` bounds the frames' pixels and the strip's alike.
std::unique_ptr<GIFImage> DecodeGif(std::span<const uint8_t> data,
                                    uint64_t maxPixels = kMaxBitmapPixels);

}  // namespace folium
