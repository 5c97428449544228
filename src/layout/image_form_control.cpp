/*
 * An image button for forms that shows its picture once there is one, and otherwise a framed box
 * with its alternative text. The constructor reads the attributes and creates the picture,
 * SizeControl settles the size, and PrintControl draws the box with that size, so sizing has to
 * come first.
 */
#include "layout/image_form_control.h"

#include <algorithm>

#include "layout/control_painter.h"
#include "layout/image_obj.h"
#include "platform/font.h"

namespace folium {
namespace {

// Gives -1 for a missing, zero, negative or percentage value: "50" yields 50, "50%" yields -1.
int32_t PixelsOf(const ControlAttr* attr) {
  if (attr == nullptr || attr->Number <= 0 || attr->Text.find('%') != std::string_view::npos) return -1;
  return attr->Number;
}

std::string Trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  // For "  a b " first is 2 and the last non-space is 4, so 3 characters are kept.
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

}  // namespace

ImageFormControlObj::ImageFormControlObj(SectionList* document, HtmlForm* form, ControlAttrs attrs)
    : FormControlObj(document, form, attrs) {
  if (const ControlAttr* src = FindControlAttr(attrs, SymSrc)) Source = Trimmed(src->Text);
  AltText = ControlAttrText16(attrs, SymAlt);
  // Falls back to the value, then to a fixed word, so the box always has text.
  if (AltText.empty()) AltText = Value.empty() ? u"Submit" : Value;
  WidthAttr = PixelsOf(FindControlAttr(attrs, SymWidth));
  HeightAttr = PixelsOf(FindControlAttr(attrs, SymHeight));
  if (document != nullptr && !Source.empty()) {
    ImageAttributes picture;
    picture.Src = Source;
    const auto size = [](int32_t pixels) {
      return pixels > 0 ? std::optional(ImageAttributes::Number{std::to_string(pixels), pixels}) : std::nullopt;
    };
    picture.Width = size(WidthAttr);
    picture.Height = size(HeightAttr);
    picture_ = std::make_unique<ImageObj>(*document, picture, 0);
    picture_->FormControl = this;
  }
}

ImageFormControlObj::~ImageFormControlObj() = default;

void ImageFormControlObj::SizeControl(Canvas& canvas) {
  if (picture_ && Document != nullptr) {
    picture_->SizeObject(*Document, canvas, nullptr, 0, 0);
    // While only a placeholder is available, control falls through to the text box's size.
    if (!picture_->IsPlaceholderShown()) {
      ImageWidth = picture_->ImageWidth;
      ImageHeight = picture_->ImageHeight;
      return;
    }
  }
  const int32_t width = WidthAttr > 0 ? WidthAttr : std::max(kMinSide, TextWidth(AltText) + 2 * kTextMargin);
  const int32_t given = GivenHeight();
  const int32_t height = HeightAttr > 0 ? HeightAttr : std::max(kMinSide, Metrics().height + 2 * kTextMargin);
  ImageWidth = SizedWidth(width);
  // GivenHeight takes precedence over the height attribute, which in turn beats the height of the
  // text.
  ImageHeight = given > 0 ? given : height;
}

void ImageFormControlObj::PrintControl(Canvas& canvas, int32_t x, int32_t y) {
  if (picture_ && !picture_->IsPlaceholderShown()) {
    picture_->DrawPicture(canvas, x, y, picture_->DisplayWidth, picture_->DisplayHeight);
    return;
  }
  using namespace control_colors;
  ControlPainter painter(canvas, ControlFont());
  const Rect box{x, y, x + ImageWidth, y + ImageHeight};
  painter.Edge(box, kShadow, kSilver);
  painter.Text(x + kTextMargin, y + kTextMargin, Inset(box, 1), AltText, ShownTextColor());
}

}  // namespace folium
