#include "layout/panel_obj.h"

#include <algorithm>

#include "layout/image_obj.h"
#include "layout/placeholder_text.h"
#include "layout/section_list.h"
#include "platform/canvas.h"

namespace folium {
namespace {

constexpr ColorRef kBlack = 0x000000;
constexpr ColorRef kPanelColor = 0xFFFFFF;

// WIDTH or HEIGHT of a panel: a percentage 1 ... 100, or pixels (at least `minPixels`).
void ReadPanelSize(const std::optional<ImageAttributes::Number>& attr, int32_t minPixels, int32_t& sizeValue,
                   bool& percent, int32_t& natural) {
  // Without the attribute the caller's defaults stay. A percentage leaves `natural` alone too, as
  // SizeObject needs it for the proportions.
  if (!attr) return;
  if (attr->Text.find('%') != std::string::npos) {
    sizeValue = std::clamp(attr->Value, 1, 100);
    percent = true;
  } else {
    sizeValue = std::max(attr->Value, minPixels);
    natural = sizeValue;
  }
}

}  // namespace

PanelObj::PanelObj(SectionList& document, const ImageAttributes& attrs, int32_t pos) : document_(&document) {
  Pos = pos;
  PanelName = attrs.Name;
  Source = attrs.Src;
  PanelType = attrs.Type;
  ReadFloatingAttributes(*this, attrs);
  ReadPanelSize(attrs.Width, 0, SpecWidth, PercentWidth, NaturalWidth);
  ReadPanelSize(attrs.Height, 1, SpecHeight, PercentHeight, NaturalHeight);
  // Clone uses the copy constructor and does not pass here, so a copy is not entered in the list.
  document.Panels.push_back(this);
}

std::unique_ptr<InlineObject> PanelObj::Clone() const {
  auto copy = std::unique_ptr<PanelObj>(new PanelObj(*this));
  copy->IsCopy = true;
  return copy;
}

void PanelObj::SizeObject(SectionList& document, Canvas&, const FontObj*, int32_t availWidth, int32_t availHeight) {
  // A clone still points to its source's document until it is sized; Draw takes the scroll
  // position from this one.
  document_ = &document;
  int32_t w = NaturalWidth;
  int32_t h = NaturalHeight;
  if (PercentWidth) w = std::max(0, availWidth) * SpecWidth / 100;
  if (PercentHeight) h = std::max(0, availHeight) * SpecHeight / 100;
  // A side given in percent alone keeps the panel's proportions.
  if (PercentWidth && !PercentHeight && SpecHeight < 0) h = NaturalWidth ? w * NaturalHeight / NaturalWidth : h;
  if (PercentHeight && !PercentWidth && SpecWidth < 0) w = NaturalHeight ? h * NaturalWidth / NaturalHeight : w;
  ImageWidth = w;
  ImageHeight = h;
}

void PanelObj::Draw(Canvas& canvas, int32_t x, int32_t y, int32_t baselineY, const FontObj*) {
  const int32_t scroll = document_ ? document_->Settings.ScrollY : 0;
  int32_t top = y - scroll + SpaceTop;
  // Bottom and baseline panels in the line are placed upwards from the baseline; floating ones
  // hang from y whatever their alignment.
  if (!IsFloating() && (AlignKind == acBottom || AlignKind == acBaseline)) {
    top = baselineY - scroll - ImageHeight - SpaceBottom;
  }
  const Rect box{x, top, x + ImageWidth, top + ImageHeight};
  const int saved = canvas.SaveDC();
  canvas.SetPen(Pen{kBlack, 1, PenStyle::Solid});
  canvas.SetBrush(Brush{kPanelColor, BrushStyle::Solid});
  canvas.Rectangle(box);
  canvas.RestoreDC(saved);
  // In a panel no more than 10 pixels wide or high this leaves no area, and DrawPlaceholderText
  // then draws nothing.
  const Rect text{box.left + kTextMargin, box.top + kTextMargin, box.right - kTextMargin, box.bottom - kTextMargin};
  DrawPlaceholderText(canvas, text, AltText16, kBlack);
}

}  // namespace folium
