/*
 * Copies the viewer's defaults into a document and its style sheet, which is made here when there
 * is none.
 */
#include "layout/document_defaults.h"

#include <memory>

#include "layout/section_list.h"
#include "styles/style_list.h"

namespace folium {

void SetDefaults(SectionList& document, const DocumentDefaults& defaults) {
  document.Defaults = defaults;
  if (!document.Styles) document.Styles = std::make_shared<StyleList>();
  SetDefaults(*document.Styles, defaults);
  document.LinkHoverActive = defaults.HoverActive;
  document.Settings.LinkColor = defaults.LinkColor;
  document.Settings.VisitedColor = defaults.VisitedColor;
  document.Settings.HoverColor = defaults.HoverColor;
}

ColorRef DocumentBackground(const SectionList& document) {
  // NoColor means the body gave no background, and the default stored by SetDefaults then answers.
  return document.BackgroundColor != NoColor ? document.BackgroundColor : document.Defaults.Background;
}

}  // namespace folium
