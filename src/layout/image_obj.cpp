/*
 * Turns an image's markup into a size at layout and into drawing calls later. SizeObject fetches
 * the picture on its first run with images on, works out the display size from markup, room and
 * picture, and adds the border; Draw relies on the sizes and the placeholder flag left by that
 * run, so sizing comes first. The picture pointer refers either to a cached picture, whose entry
 * is held until the destructor releases it, or to a shared placeholder recognised by its address.
 * Clones borrow these pointers without being counted as users.
 */
#include "layout/image_obj.h"

#include <algorithm>
#include <cstdlib>

#include "images/image_cache.h"
#include "images/image_draw.h"
#include "images/image_fetch.h"
#include "images/placeholders.h"
#include "layout/document_images.h"
#include "layout/font_obj.h"
#include "layout/placeholder_text.h"
#include "layout/section_list.h"
#include "platform/canvas.h"
#include "platform/codepage.h"
#include "platform/system_colors.h"
#include "vocabulary/ascii_case.h"

namespace folium {
namespace {

// The placeholder picture sits this far inside its box.
constexpr int32_t kPlaceholderInset = 4;
// Alternative text starts right of the placeholder picture.
constexpr int32_t kAltTextLeft = 24;
// A box sized by its alternative text is this much wider than the text.
constexpr int32_t kAltTextExtra = 26;
constexpr ColorRef kLightGrey = 0xC0C0C0;
constexpr ColorRef kWhite = 0xFFFFFF;

// a x b / c rounded to the nearest integer; 0 for c = 0.
int32_t MulDivRound(int32_t a, int32_t b, int32_t c) {
  if (c == 0) return 0;
  // The product is formed in 64 bits so that it cannot overflow. Half the divisor is added before
  // dividing, which rounds halves away from zero: 25 x 50 / 100 gives (1250 + 50) / 100 = 13, and
  // -25 gives -13.
  const int64_t p = int64_t{a} * b;
  const int64_t q = (std::abs(p) + std::abs(int64_t{c}) / 2) / std::abs(int64_t{c});
  return static_cast<int32_t>((p < 0) != (c < 0) ? -q : q);
}

// Only the space character is cut; tabs and line breaks stay. Text of nothing but spaces comes
// back empty, which FetchPicture treats as no source.
std::string TrimSpaces(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

std::string WithoutTrailingBreaks(std::string text) {
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.pop_back();
  return text;
}

// A WIDTH or HEIGHT attribute: a percentage 0 ... 100, or pixels; other percentages
// leave the size automatic.
void ReadSizeAttribute(const std::optional<ImageAttributes::Number>& attr, int32_t& sizeValue, bool& percent) {
  // An absent attribute leaves both outputs untouched; ComputeDisplaySize takes a negative size as
  // automatic.
  if (!attr) return;
  if (attr->Text.find('%') != std::string::npos) {
    if (attr->Value >= 0 && attr->Value <= 100) {
      sizeValue = attr->Value;
      percent = true;
    }
    // Leaving here keeps "150%" from being read as 150 pixels.
    return;
  }
  sizeValue = attr->Value;
  percent = false;
}

}  // namespace

void ReadFloatingAttributes(FloatingObj& obj, const ImageAttributes& attrs) {
  if (attrs.Alt) {
    obj.AltText = WithoutTrailingBreaks(*attrs.Alt);
    obj.AltText16 = DecodeCodePage(attrs.AltCodePage, obj.AltText);
    // The alternative text doubles as the title until the constructor finds a TITLE, which is why
    // it reads that one afterwards.
    obj.Title = obj.AltText;
  }
  const auto alignIs = [&](std::string_view word) { return ascii::EqualsIgnoreCase(attrs.Align, word); };
  if (alignIs("TOP")) {
    obj.AlignKind = acTop;
  } else if (alignIs("MIDDLE") || alignIs("ABSMIDDLE")) {
    obj.AlignKind = acMiddle;
  } else if (alignIs("LEFT") || alignIs("RIGHT")) {
    obj.AlignKind = acNone;
    obj.Floating = alignIs("LEFT") ? acLeft : acRight;
  }
  // A negative space counts by its magnitude, then the cap applies: -60 becomes 40.
  if (attrs.VSpace) obj.SpaceTop = obj.SpaceBottom = std::min(std::abs(*attrs.VSpace), ImageObj::kMaxSpace);
  obj.HSpaceGiven = attrs.HSpace.has_value();
  // Without HSPACE a float keeps 3 pixels on either side and a picture in the line none, so ALIGN
  // has to be read before this.
  const int32_t hspace =
      obj.HSpaceGiven ? std::min(std::abs(*attrs.HSpace), ImageObj::kMaxSpace) : obj.IsFloating() ? 3 : 0;
  obj.SpaceLeft = obj.SpaceRight = hspace;
}

ImageObj::ImageObj(SectionList& document, const ImageAttributes& attrs, int32_t pos) : document_(&document) {
  Pos = pos;
  if (!attrs.Name.empty()) {
    document.IDNames.Add(attrs.Name, this);
    named_ = true;
  }
  Source = TrimSpaces(attrs.Src);
  ReadFloatingAttributes(*this, attrs);
  if (attrs.Border) {
    // An explicit 0 is remembered apart from an absent BORDER: both leave the width at 0, but only
    // the explicit one stops SizeObject from framing a linked picture.
    NoBorder = *attrs.Border == 0;
    BorderSize = std::clamp(*attrs.Border, 0, kMaxBorder);
  }
  ReadSizeAttribute(attrs.Width, SpecWidth, PercentWidth);
  ReadSizeAttribute(attrs.Height, SpecHeight, PercentHeight);
  if (attrs.Transp) Transparency = itCorner;
  ServerMap = attrs.IsMap;
  if (attrs.UseMap) {
    ClientMap = true;
    MapName = TrimSpaces(*attrs.UseMap);
    std::transform(MapName.begin(), MapName.end(), MapName.begin(), ascii::ToUpper);
    // The length check leaves a lone "#" as it is instead of making the name empty.
    if (MapName.size() > 1 && MapName[0] == '#') MapName.erase(0, 1);
  }
  HoverImage = attrs.Active;
  if (attrs.Title) Title = *attrs.Title;
  if (!attrs.Id.empty()) {
    document.IDNames.Add(attrs.Id, this);
    named_ = true;
  }
}

ImageObj::ImageObj(SectionList& document, std::string source) : document_(&document) {
  Source = TrimSpaces(source);
}

ImageObj::ImageObj(const ImageObj& source) : InlineObject(source) {
  BorderSize = source.BorderSize;
  SizeKnown = source.SizeKnown;
  BoxWidth = source.BoxWidth;
  BoxHeight = source.BoxHeight;
  DisplayWidth = source.DisplayWidth;
  DisplayHeight = source.DisplayHeight;
  Source = source.Source;
  Transparency = source.Transparency;
  ServerMap = source.ServerMap;
  ClientMap = source.ClientMap;
  MapName = source.MapName;
  Pending = source.Pending;
  HoverImage = source.HoverImage;
  document_ = source.document_;
  // The copy shows the primary's picture and never fetches, releases or frees one.
  cache_ = source.cache_;
  image_ = source.image_;
  mask_ = source.mask_;
  // Marked as fetched, so sizing the copy reuses the pointers above. holdsEntry_ and named_ keep
  // their false defaults, which makes the destructor leave the user count and the id list alone.
  fetched_ = true;
  placeholder_ = source.placeholder_;
  isCopy_ = true;
}

ImageObj::~ImageObj() {
  // The id list holds plain pointers to this object, so a named object has to be destroyed while
  // its document still exists.
  if (named_ && document_ && !isCopy_) document_->IDNames.RemoveObject(this);
  // The key is computed again from Source, so Source must not change while the entry is held, or
  // another key would be released.
  if (holdsEntry_ && cache_) cache_->ReleaseImage(StringBitmapList::KeyOf(Source));
}

std::unique_ptr<InlineObject> ImageObj::Clone() const { return std::unique_ptr<InlineObject>(new ImageObj(*this)); }

bool ImageObj::IsBroken() const { return image_ == &BrokenImage(); }

Size ImageObj::FetchPicture(SectionList& document) {
  document_ = &document;
  const bool imagesOn = document.Settings.ImagesOn;
  // With images off fetched_ stays false, so a later layout with images on still gets to fetch.
  if (imagesOn && !fetched_) {
    fetched_ = true;
    FetchedImage got;
    const std::string key = StringBitmapList::KeyOf(Source);
    if (!Source.empty()) {
      const auto& missing = document.MissingImages;
      // A source some other object already waits for is not requested again; this object just
      // joins the wait. Comparing keys instead of the raw text lets different spellings of one
      // address match.
      Pending = std::any_of(missing.begin(), missing.end(), [&](const auto& m) { return m.first == key; });
      if (!Pending) {
        got = FetchImage(ImagesOf(document), Source, Transparency);
        Pending = got.pending;
      }
    }
    if (got.image) {
      image_ = got.image;
      mask_ = got.mask;
      cache_ = document.ImageCache;
      holdsEntry_ = true;
    } else if (Pending) {
      image_ = &PendingImage();
      // Each waiting object adds its own entry, even when the key is already listed.
      document.MissingImages.emplace_back(key, this);
    } else {
      // Reached for an empty source as well as for a failed fetch.
      image_ = &BrokenImage();
      mask_ = &BrokenImageMask();
      Transparency = itCorner;
    }
  }
  // Worked out at every call, because images can be switched off after the picture was fetched;
  // the picture is then kept but not shown.
  placeholder_ = !imagesOn || image_ == nullptr || IsPlaceholder(image_);
  const ImageObject& shown = imagesOn && image_ ? *image_ : PendingImage();
  return Size{shown.Width(), shown.Height()};
}

void ImageObj::SizeObject(SectionList& document, Canvas& canvas, const FontObj* run, int32_t availWidth,
                          int32_t availHeight) {
  // Fetching comes first because it sets placeholder_, which ComputeDisplaySize and the choice
  // below both read.
  const Size picture = FetchPicture(document);
  if (!SizeKnown || PercentWidth || PercentHeight) ComputeDisplaySize(availWidth, availHeight, picture);
  if (placeholder_) {
    SizeBox(canvas);
    ImageWidth = BoxWidth;
    ImageHeight = BoxHeight;
  } else {
    ImageWidth = DisplayWidth;
    ImageHeight = DisplayHeight;
  }
  // A picture inside a link is framed in the link's colour unless the markup said no.
  if (!NoBorder && run != nullptr && run->Url.IsLink()) BorderSize = std::max(BorderSize, 1);
  // The size was set afresh above, so repeated layouts do not pile up borders. A 40 x 20 picture
  // with border 3 takes 46 x 26.
  ImageWidth += 2 * BorderSize;
  ImageHeight += 2 * BorderSize;
}

void ImageObj::ComputeDisplaySize(int32_t availWidth, int32_t availHeight, Size picture) {
  // Percentages are taken of the room inside the border: 50% of a 400 wide line with border 2 is
  // 50% of 396, or 198. With no room the result is negative until the clamp at the end.
  const int32_t b2 = 2 * BorderSize;
  const int32_t iw = picture.cx;
  const int32_t ih = picture.cy;
  int32_t& dw = DisplayWidth;
  int32_t& dh = DisplayHeight;
  if (PercentWidth) {
    dw = MulDivRound(availWidth - b2, SpecWidth, 100);
    if (PercentHeight) {
      dh = MulDivRound(availHeight - b2, SpecHeight, 100);
    } else {
      // A missing height follows the picture's proportions: width 198 for a 40 x 20 picture gives
      // 99. A picture of zero width gives 0.
      dh = SpecHeight >= 0 ? SpecHeight : MulDivRound(dw, ih, iw);
    }
  } else if (PercentHeight) {
    dh = MulDivRound(availHeight - b2, SpecHeight, 100);
    dw = SpecWidth >= 0 ? SpecWidth : MulDivRound(dh, iw, ih);
  } else if (SpecWidth >= 0 && SpecHeight >= 0) {
    dw = SpecWidth;
    dh = SpecHeight;
    // Two pixel sizes need nothing from the picture, so they are final even while a placeholder
    // shows.
    SizeKnown = true;
  } else {
    if (SpecHeight >= 0) {
      dh = SpecHeight;
      dw = MulDivRound(dh, iw, ih);
    } else if (SpecWidth >= 0) {
      dw = SpecWidth;
      dh = MulDivRound(dw, ih, iw);
    } else {
      dw = iw;
      dh = ih;
    }
    // A size derived from a placeholder's proportions is provisional; leaving it unknown makes the
    // next layout compute it again.
    SizeKnown = !placeholder_;
  }
  // With no room at all a percentage comes to nothing, never to less.
  dw = std::max(dw, 0);
  dh = std::max(dh, 0);
}

// The placeholder's box: as the markup sized it, else around the alternative text, else
// at least 24 x 24.
void ImageObj::SizeBox(Canvas& canvas) {
  // One given side is enough, since the display size already holds the other in the placeholder's
  // proportions. Such a box may be smaller than kMinBox.
  if (SpecWidth >= 0 || SpecHeight >= 0) {
    BoxWidth = DisplayWidth;
    BoxHeight = DisplayHeight;
  } else if (!AltText16.empty()) {
    const Size text = MeasurePlaceholderText(canvas, AltText16);
    // The extra 26 are the 24 left of the text and the 2 that Draw keeps free on its right: text
    // 70 wide makes a box of 96 with the text from 24 to 94.
    BoxWidth = text.cx + kAltTextExtra;
    BoxHeight = std::max(kMinBox, text.cy);
  } else {
    BoxWidth = std::max(DisplayWidth, kMinBox);
    BoxHeight = std::max(DisplayHeight, kMinBox);
  }
}

int32_t ImageObj::VerticalPlace(int32_t top, int32_t baseline, const FontObj* run) const {
  // A float stands where its line placed it, whatever its vertical alignment says.
  if (IsFloating()) return top + SpaceTop;
  switch (AlignKind) {
    case acNone:
    case acTop:
      return top + SpaceTop;
    case acMiddle: {
      const int32_t descent = run ? run->FontDescent : 0;
      const int32_t cell = run ? run->tmHeight : 0;
      // Centres the picture and its spaces on the text cell, whose bottom is baseline + descent.
      // With baseline 100, descent 4, cell 16, height 20 and no spaces the top is 100 + 4 - 8 - 10
      // = 86, so both centres lie at 96.
      return baseline + descent - cell / 2 - (ImageHeight - SpaceTop + SpaceBottom) / 2;
    }
    default:
      // Bottom and baseline; the other alignments made room on the line as bottom does.
      return baseline - ImageHeight - SpaceBottom;
  }
}

void ImageObj::Draw(Canvas& canvas, int32_t x, int32_t y, int32_t baselineY, const FontObj* run) {
  const int32_t scroll = document_ ? document_->Settings.ScrollY : 0;
  // Where the line put the object (PlacedX, PlacedY) stays as layout set it: drawing
  // happens once per page, and a float is drawn at the Y it was placed at every time.
  const int32_t top = VerticalPlace(y - scroll, baselineY - scroll, run);
  LastDrawnX = x + BorderSize;
  LastDrawnY = top + BorderSize;
  const ColorRef textColor = run ? run->TheFont().Color : 0;
  // ImageWidth and ImageHeight include the border, so it comes off twice to leave the inner box.
  const Rect box{LastDrawnX, LastDrawnY, LastDrawnX + ImageWidth - 2 * BorderSize,
                 LastDrawnY + ImageHeight - 2 * BorderSize};
  // A placeholder's sign is left out when the box is under 24 in either direction; a real picture
  // is drawn at any size.
  if (!placeholder_ || (box.Width() >= kMinBox && box.Height() >= kMinBox)) {
    const int32_t inset = placeholder_ ? kPlaceholderInset : 0;
    DrawPicture(canvas, box.left + inset, box.top + inset, DisplayWidth, DisplayHeight);
  }
  if (placeholder_) {
    const Rect textArea{box.left + kAltTextLeft, box.top + kPlaceholderInset, box.left + BoxWidth - 2,
                        box.top + BoxHeight - 1};
    DrawPlaceholderText(canvas, textArea, AltText16, textColor);
  }
  // A placeholder with a border gets that border in place of the sunken frame.
  if (placeholder_ && BorderSize == 0) DrawSunkenFrame(canvas, box);
  if (BorderSize > 0) DrawBorder(canvas, Rect{x, top, x + ImageWidth, top + ImageHeight}, textColor);
}

void ImageObj::DrawPicture(Canvas& canvas, int32_t x, int32_t y, int32_t w, int32_t h) const {
  if (!document_) return;
  const bool imagesOn = document_->Settings.ImagesOn;
  const ImageObject& shown = imagesOn && image_ ? *image_ : PendingImage();
  if (IsPlaceholder(&shown)) {
    // mask_ is not used here: with images off it may still belong to the fetched picture, while
    // the sign shown is the pending one.
    DrawImagePrint(canvas, shown, &shown == &BrokenImage() ? &BrokenImageMask() : nullptr, x, y, shown.Width(),
                   shown.Height());
    return;
  }
  DrawImagePrint(canvas, shown, mask_, x, y, w, h);
}

PrintPicture ImageObj::PrintedPicture() const {
  // The empty result stands for no picture.
  if (placeholder_ || !image_ || !document_ || !document_->Settings.ImagesOn) return {};
  return PictureForPrint(*image_, mask_);
}

// A one-pixel sunken frame: shadow on the left and top, light on the right and bottom.
void ImageObj::DrawSunkenFrame(Canvas& canvas, const Rect& box) const {
  const Rect frame{box.left, box.top, box.left + BoxWidth, box.top + BoxHeight};
  const DocumentSettings& settings = document_->Settings;
  // Paged output and white pages take a fixed grey for the lit sides, so there the colour does not
  // depend on the system's settings.
  const bool light = settings.PagedMode || document_->BackgroundColor == kWhite;
  const ColorRef shadow = SystemColor(16);
  const ColorRef lit = light ? kLightGrey : SystemColor(13);
  const int saved = canvas.SaveDC();
  auto band = [&](ColorRef color, const Rect& r) {
    canvas.SetBrush(Brush{color, BrushStyle::Solid});
    canvas.FillRect(r);
  };
  band(shadow, Rect{frame.left, frame.top, frame.right, frame.top + 1});
  band(shadow, Rect{frame.left, frame.top, frame.left + 1, frame.bottom});
  // The lit bands start one pixel in, which leaves the top right and bottom left corners in
  // shadow.
  band(lit, Rect{frame.right - 1, frame.top + 1, frame.right, frame.bottom});
  band(lit, Rect{frame.left + 1, frame.bottom - 1, frame.right, frame.bottom});
  canvas.RestoreDC(saved);
}

// A frame of the border's width inside the object's box.
void ImageObj::DrawBorder(Canvas& canvas, const Rect& box, ColorRef color) const {
  const int32_t b = BorderSize;
  const int saved = canvas.SaveDC();
  canvas.SetBrush(Brush{color, BrushStyle::Solid});
  canvas.FillRect(Rect{box.left, box.top, box.right, box.top + b});
  canvas.FillRect(Rect{box.left, box.bottom - b, box.right, box.bottom});
  // The side bands run between the top and bottom ones, so each corner is filled once: a box 26
  // high with border 3 has sides 20 high.
  canvas.FillRect(Rect{box.left, box.top + b, box.left + b, box.bottom - b});
  canvas.FillRect(Rect{box.right - b, box.top + b, box.right, box.bottom - b});
  canvas.RestoreDC(saved);
}

}  // namespace folium
