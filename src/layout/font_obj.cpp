/*
 * Builds font runs and keeps their public metrics in step with the font in use. Every font change
 * goes through UseFont, whether it comes from a constructor or from a link state. The link setters
 * store their flag and then let ApplyLinkState choose among the four fonts.
 */
#include "layout/font_obj.h"

#include "layout/font_select.h"
#include "styles/properties.h"

namespace folium {
namespace {

uint8_t ScriptKindOf(const Properties& props) {
  const std::optional<AlignmentCode> align = props.GetVertAlign();
  // Other alignments, and none at all, count as ordinary text.
  if (align == acSub || align == acSuper) return *align;
  return 0;
}

}  // namespace

FontObj::FontObj(Properties& props, int32_t pos) : Title(props.ElementTitle), Pos(pos) {
  ScriptKind = ScriptKindOf(props);
  UseFont(props.BuildFont());
}

FontObj::FontObj(std::shared_ptr<const MyFont> font, int32_t pos) : Pos(pos) { UseFont(std::move(font)); }

FontObj::~FontObj() = default;

std::unique_ptr<FontObj> FontObj::Clone() const {
  // Fonts never change once made: the copy shares them.
  auto copy = std::make_unique<FontObj>(font_, Pos);
  // The constructor has already set the font and metrics for the current link state, so only the
  // remaining fields are copied.
  copy->Url = Url;
  copy->Title = Title;
  copy->ScriptKind = ScriptKind;
  copy->visited_ = visited_;
  copy->hover_ = hover_;
  copy->linkFonts_ = linkFonts_;
  return copy;
}

void FontObj::SetLinkFonts(const FontInfoArray& fonts) {
  auto set = std::make_shared<LinkFontSet>();
  for (size_t i = 0; i < fonts.size(); ++i) (*set)[i] = MyFont::Shared(fonts[i]);
  linkFonts_ = std::move(set);
  ApplyLinkState();
}

void FontObj::SetVisited(bool visited) {
  visited_ = visited;
  ApplyLinkState();
}

void FontObj::SetHover(bool hover) {
  hover_ = hover;
  ApplyLinkState();
}

void FontObj::Select(Canvas& canvas) const { SelectFont(canvas, *font_); }

void FontObj::UseFont(std::shared_ptr<const MyFont> font) {
  font_ = std::move(font);
  tmHeight = font_->tmHeight;
  FullFontHeight = font_->tmHeight + font_->tmExternalLeading;
  tmMaxCharWidth = font_->tmMaxCharWidth;
  // Italic glyphs lean past their advance width; a tenth of the height is allowed, so 20 gives 2.
  ItalicOverhang = font_->Italic() ? font_->tmHeight / 10 : 0;
  FontDescent = font_->tmDescent;
}

void FontObj::ApplyLinkState() {
  // Without link fonts the flags are kept but change nothing until SetLinkFonts applies them.
  if (!linkFonts_) return;
  const int state = (visited_ ? lfVisited : lfLink) + (hover_ ? lfHover : 0);
  UseFont((*linkFonts_)[state]);
}

}  // namespace folium
