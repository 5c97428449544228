#pragma once
// A picture standing in text (an IMG element, a list item's or a box's background
// picture, the picture of an image input): it fetches its picture through the document's
// image cache once, works out the size it is shown at from the markup, the style and the
// picture, and draws the picture, or the placeholder box with the alternative text when
// the picture is missing or still to come.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "images/image_draw.h"
#include "images/image_object.h"
#include "layout/inline_object.h"
#include "platform/dib.h"
#include "platform/geometry.h"

namespace folium {

class FormControlObj;
class StringBitmapList;

// The attributes of an IMG or PANEL tag as the builder read them; a size attribute keeps its text
// (for the "%") and the number it starts with.
struct ImageAttributes {
  struct Number {
    std::string Text;
    int32_t Value = 0;
  };
  std::string Name;
  std::string Id;
  std::string Src;
  std::optional<std::string> Alt;
  int AltCodePage = 0;
  std::optional<std::string> Title;
  std::string Align;
  std::optional<int32_t> Border;
  std::optional<Number> Width;
  std::optional<Number> Height;
  std::optional<int32_t> HSpace;
  std::optional<int32_t> VSpace;
  bool Transp = false;
  bool IsMap = false;
  std::optional<std::string> UseMap;
  bool Active = false;
  std::string Type;  // panels only
};

// ALT, ALIGN, HSPACE and VSPACE, read the same way for pictures and panels.
void ReadFloatingAttributes(FloatingObj& obj, const ImageAttributes& attrs);

class ImageObj : public InlineObject {
 public:
  // The side of the smallest placeholder box.
  static constexpr int32_t kMinBox = 24;
  static constexpr int32_t kMaxBorder = 10;
  static constexpr int32_t kMaxSpace = 40;

  // An IMG element at character position `pos`; registers NAME and ID in the document.
  ImageObj(SectionList& document, const ImageAttributes& attrs, int32_t pos);
  // The picture of a background or a list item: bottom-aligned, no border, own size.
  ImageObj(SectionList& document, std::string source);
  // Releases the cache entry it holds and its names (never in a paging copy).
  ~ImageObj() override;

  void SizeObject(SectionList& document, Canvas& canvas, const FontObj* run, int32_t availWidth,
                  int32_t availHeight) override;
  std::unique_ptr<InlineObject> Clone() const override;
  // Draws at x on a line whose top and baseline are y and `baselineY` (document
  // coordinates); remembers where the picture went.
  void Draw(Canvas& canvas, int32_t x, int32_t y, int32_t baselineY, const FontObj* run) override;

  // Fetches the picture the first time (placeholders when it cannot be had) and answers
  // its size.
  Size FetchPicture(SectionList& document);
  // The picture (or placeholder) at (x, y) in screen coordinates, at w x h; placeholders
  // at their own size.
  void DrawPicture(Canvas& canvas, int32_t x, int32_t y, int32_t w, int32_t h) const;
  // The picture as paged output draws it (bitmap and mask); none for a placeholder.
  PrintPicture PrintedPicture() const;
  // Neither the picture nor one to come: the broken-image placeholder.
  bool IsBroken() const;
  bool IsPending() const { return Pending; }
  // Shows a placeholder: images off, the picture still to come, or broken.
  bool IsPlaceholderShown() const { return placeholder_; }

  int32_t BorderSize = 0;
  bool SizeKnown = false;
  int32_t BoxWidth = 0;
  int32_t BoxHeight = 0;
  int32_t DisplayWidth = 0;
  int32_t DisplayHeight = 0;
  std::string Source;
  ImageTransparency Transparency = itNone;
  bool ServerMap = false;
  bool ClientMap = false;
  std::string MapName;  // upper case, without "#"
  FormControlObj* FormControl = nullptr;  // the image input that owns the object
  bool Pending = false;
  bool HoverImage = false;
  // Where the picture (inside the border) was last drawn, for hit tests.
  int32_t LastDrawnX = 0;
  int32_t LastDrawnY = 0;

 private:
  ImageObj(const ImageObj& source);
  void ComputeDisplaySize(int32_t availWidth, int32_t availHeight, Size picture);
  void SizeBox(Canvas& canvas);
  void DrawSunkenFrame(Canvas& canvas, const Rect& box) const;
  void DrawBorder(Canvas& canvas, const Rect& box, ColorRef color) const;
  int32_t VerticalPlace(int32_t top, int32_t baseline, const FontObj* run) const;

  SectionList* document_ = nullptr;
  // The cache the picture came from; kept so that it outlives the picture's use.
  std::shared_ptr<StringBitmapList> cache_;
  const ImageObject* image_ = nullptr;  // the picture or a placeholder
  const Dib* mask_ = nullptr;
  bool fetched_ = false;    // fetching was tried
  bool holdsEntry_ = false;  // counted as a user of Source's cache entry
  bool placeholder_ = false;
  bool isCopy_ = false;
  bool named_ = false;  // NAME or ID put it in the document's id list
};

}  // namespace folium
