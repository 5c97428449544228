/*
 * Flattens the frames of a parsed GIF into one wide 24-bit strip, cell beside cell, and steps
 * through the cells as time passes. DecodeGif parses the bytes and runs the constructor, which
 * paints later frames over a copy of the cell before. Copies share the strip but keep their own
 * frame number, clock and first-frame cache. Playback starts with SetAnimate; AnimationTick then
 * moves currentFrame_, which selects the cell that Draw reads. TakeStill empties the strip, so it
 * comes last.
 */
#include "images/gif_image.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>

#include "images/gif.h"
#include "images/image_draw.h"

namespace folium {

namespace {

bool MaskBit(const uint8_t* row, int x) { return (row[x >> 3] & (0x80 >> (x & 7))) != 0; }

void SetMaskBit(uint8_t* row, int x, bool white) {
  const uint8_t bit = static_cast<uint8_t>(0x80 >> (x & 7));
  if (white)
    row[x >> 3] |= bit;
  else
    row[x >> 3] &= static_cast<uint8_t>(~bit);
}

// Bits past the width of each row are left clear, so equal masks have equal bytes.
void ClearMaskPadding(Dib& mask) {
  const int32_t width = mask.width();
  if ((width & 7) == 0) return;
  const size_t last = static_cast<size_t>(width) / 8;
  // For width 10 the shift gives 0x3FC0, whose low byte 0xC0 keeps the two pixels of the last
  // byte. Multiples of 8 returned above, because last would then lie past the row's final pixel.
  for (int32_t y = 0; y < mask.height(); ++y)
    mask.Row(y)[last] &= static_cast<uint8_t>(0xFF00 >> (width & 7));
}

}  // namespace

GIFImage::GIFImage(const Gif& gif, uint64_t maxPixels) {
  const auto& images = gif.images();
  const int w = gif.screenWidth();
  const int h = gif.screenHeight();
  const int count = static_cast<int>(images.size());
  if (w == 0 || h == 0 || count == 0) ThrowGifError(GifError::ZeroSize);

  transparent_ = gif.HasTransparency();
  // Rows round up to 4 bytes: 3 pixels need 9 and take 12. The 64-bit factor keeps the product
  // from wrapping before the limits are tested.
  const uint64_t rowBytes = (3ull * w * count + 3) & ~3ull;
  const uint64_t total = rowBytes * h + 54;
  // Tested before anything is allocated. It also holds w * count below about 67 million, so the
  // int product for stripWidth cannot overflow.
  if (total > kMaxStripBytes || (transparent_ && total > kMaxMaskedStripBytes) ||
      static_cast<uint64_t>(w) * h * count > maxPixels)
    ThrowGifError(GifError::AnimationTooLarge);

  width_ = w;
  height_ = h;
  animated_ = count > 1;
  // The file counts repeats after the first play: 2 gives 3 plays in all.
  iterations_ = gif.loopCount() < 0 ? 1 : gif.loopCount() == 0 ? 0 : gif.loopCount() + 1;

  auto strip = std::make_shared<MaskedBitmap>();
  const int32_t stripWidth = w * count;
  strip->bitmap = Dib(stripWidth, h, 24);
  if (transparent_) {
    strip->mask = NewMaskBitmap(stripWidth, h);
    // All ones means transparent, so screen areas that no frame covers stay transparent. The spare
    // bits at the row ends are set too, hence ClearMaskPadding on masks handed out.
    std::fill(strip->mask.bits().begin(), strip->mask.bits().end(), 0xFF);
    strip->maskUsed = true;
  }
  Dib& colors = strip->bitmap;
  Dib& mask = strip->mask;

  frames_.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    const GifImageData& im = images[static_cast<size_t>(i)];
    const GifColorTable& table = gif.colorTables()[static_cast<size_t>(im.tableIndex)];
    const int transparentIndex = im.TransparentIndex();
    const int cellX = i * w;
    // A frame wholly outside, such as left 9 on a width of 3, gets xEnd 3 and paints nothing.
    const int xEnd = std::min<int>(im.left + im.width, w);
    const int yEnd = std::min<int>(im.top + im.height, h);
    for (int y = im.top; y < yEnd; ++y) {
      const uint8_t* src = im.pixels.data() + static_cast<size_t>(y - im.top) * im.width;
      uint8_t* dst = colors.Row(y);
      uint8_t* maskRow = transparent_ ? mask.Row(y) : nullptr;
      for (int x = im.left; x < xEnd; ++x) {
        const uint8_t p = src[x - im.left];
        const int sx = cellX + x;
        if (p != transparentIndex) {
          const uint32_t c = table.colors[p];
          dst[sx * 3] = static_cast<uint8_t>(c >> 16);
          dst[sx * 3 + 1] = static_cast<uint8_t>(c >> 8);
          dst[sx * 3 + 2] = static_cast<uint8_t>(c);
          if (maskRow) SetMaskBit(maskRow, sx, false);
        } else if (i == 0) {
          // Only the first frame writes its transparent pixels, as black; later frames skip them
          // and so show what was carried over.
          dst[sx * 3] = dst[sx * 3 + 1] = dst[sx * 3 + 2] = 0;
          if (maskRow) SetMaskBit(maskRow, sx, true);
        }
      }
    }

    if (i + 1 < count) {
      // The next frame starts from the picture as it stands now.
      const int nextX = cellX + w;
      for (int y = 0; y < h; ++y) {
        uint8_t* row = colors.Row(y);
        std::memcpy(row + nextX * 3, row + cellX * 3, static_cast<size_t>(w) * 3);
        if (transparent_) {
          uint8_t* maskRow = mask.Row(y);
          // Cells need not start on a byte boundary (with w = 4 the second starts at bit 4), so
          // mask bits move one at a time.
          for (int x = 0; x < w; ++x) SetMaskBit(maskRow, nextX + x, MaskBit(maskRow, cellX + x));
        }
      }
      const int disposal = im.DisposalMethod();
      // This touches the next cell's mask alone: the current cell still shows the frame, and the
      // carried-over colours stay. It must follow the copy above, which would overwrite it.
      if (transparent_ && (disposal == 2 || disposal == 3)) {
        for (int y = im.top; y < yEnd; ++y) {
          uint8_t* maskRow = mask.Row(y);
          for (int x = im.left; x < xEnd; ++x) SetMaskBit(maskRow, nextX + x, true);
        }
      }
    }

    // The rectangle is stored unclipped. Delays arrive in hundredths of a second: 50 gives 500 ms,
    // while 0 and 1 are raised to 30.
    frames_.push_back(gfFrame{im.DisposalMethod(), im.left, im.top, im.width, im.height,
                              std::max(30, im.Delay() * 10)});
  }
  strip_ = std::move(strip);
  currentDelay_ = frames_.front().delay;
}

std::unique_ptr<GIFImage> GIFImage::Copy() const {
  std::unique_ptr<GIFImage> copy(new GIFImage());
  copy->animated_ = animated_;
  copy->width_ = width_;
  copy->height_ = height_;
  copy->iterations_ = iterations_;
  copy->transparent_ = transparent_;
  copy->frames_ = frames_;
  copy->strip_ = strip_;
  copy->isCopy_ = true;
  copy->currentDelay_ = frames_.empty() ? 0 : frames_.front().delay;
  return copy;
}

const Dib& GIFImage::FirstFrameBitmap() {
  if (!firstBitmap_) {
    const Dib& src = strip_->bitmap;
    Dib cell(width_, height_, 24);
    for (int y = 0; y < height_; ++y)
      std::memcpy(cell.Row(y), src.Row(y), static_cast<size_t>(width_) * 3);
    firstBitmap_ = std::move(cell);
  }
  return *firstBitmap_;
}

const Dib* GIFImage::FirstFrameMask() {
  if (!strip_->maskUsed) return nullptr;
  if (!firstMask_) {
    const Dib& src = strip_->mask;
    Dib cell = NewMaskBitmap(width_, height_);
    const size_t bytes = (static_cast<size_t>(width_) + 7) / 8;
    // Cell 0 starts at bit 0 of each row, so whole bytes copy.
    for (int y = 0; y < height_; ++y) std::memcpy(cell.Row(y), src.Row(y), bytes);
    // With a width of 4 the copied byte also holds 4 bits of the next cell or of the initial fill.
    ClearMaskPadding(cell);
    firstMask_ = std::move(cell);
  }
  return &*firstMask_;
}

std::optional<MaskedBitmap> GIFImage::TakeStill() {
  // A use count above 1 means a copy still reads the strip, and moving the contents out would
  // empty it there too.
  if (frameCount() != 1 || strip_.use_count() != 1) return std::nullopt;
  MaskedBitmap still = std::move(*strip_);
  strip_ = std::make_shared<MaskedBitmap>();
  firstBitmap_.reset();
  firstMask_.reset();
  if (still.maskUsed) ClearMaskPadding(still.mask);
  return still;
}

Rect GIFImage::CurrentCell() const {
  return Rect{(currentFrame_ - 1) * width_, 0, currentFrame_ * width_, height_};
}

void GIFImage::Draw(Canvas& canvas, int x, int y, int width, int height) {
  destination_ = Rect{x, y, x + width, y + height};
  if (!visible_ || frames_.empty()) return;
  if (currentFrame_ == 1) {
    // The first cell has a bitmap of its own (paged output prints it): a record of it
    // carries one cell rather than the whole strip.
    const Dib* mask = FirstFrameMask();
    DrawImagePart(canvas, x, y, width, height, FirstFrameBitmap(), Rect{0, 0, width_, height_}, mask);
    return;
  }
  DrawImagePart(canvas, x, y, width, height, strip_->bitmap, CurrentCell(),
                strip_->maskUsed ? &strip_->mask : nullptr);
}

void GIFImage::SetAnimate(bool on, uint64_t nowMs) {
  if (on == animate_) return;
  animate_ = on;
  if (on && animated_) {
    currentDelay_ = frames_[static_cast<size_t>(currentFrame_ - 1)].delay;
    lastTick_ = nowMs;
  }
}

void GIFImage::SetCurrentFrame(int n) {
  if (n == currentFrame_) return;
  const int count = frameCount();
  if (n > count)
    n = 1;
  else if (n <= 0)
    n = count;
  currentFrame_ = n;
}

bool GIFImage::AnimationTick(uint64_t nowMs) {
  if (!animate_ || frames_.empty()) return false;
  // The first test guards the unsigned subtraction: a clock that went back would otherwise wrap to
  // a huge elapsed time.
  if (nowMs < lastTick_ || nowMs - lastTick_ < static_cast<uint64_t>(currentDelay_)) return false;
  lastTick_ = nowMs;
  const int count = frameCount();
  if (currentFrame_ == count) {
    // Reached once the last frame's delay has run out, so that frame gets its full time before the
    // stop.
    if (iterations_ > 0 && currentIteration_ >= iterations_) {
      animate_ = false;
      return false;
    }
    ++currentIteration_;
  }
  // Read before currentFrame_ moves on, as it belongs to the frame being left.
  leavingDisposal_ = frames_[static_cast<size_t>(currentFrame_ - 1)].disposalMethod;
  currentFrame_ = currentFrame_ % count + 1;
  currentDelay_ = std::max(frames_[static_cast<size_t>(currentFrame_ - 1)].delay, 1);
  return true;
}

std::unique_ptr<GIFImage> DecodeGif(std::span<const uint8_t> data, uint64_t maxPixels) {
  // Bad data, exceeded limits and failed allocations all end as nullptr; other exceptions pass
  // through.
  try {
    Gif gif;
    gif.Read(data, maxPixels);
    return std::make_unique<GIFImage>(gif, maxPixels);
  } catch (const EInvalidGraphicOperation&) {
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  return nullptr;
}

}  // namespace folium
