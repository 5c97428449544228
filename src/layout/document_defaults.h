#pragma once
// The viewer's defaults applied to a document before it is read: the built-in style
// rules and font size tables in its style sheet, and the document-wide values that the
// builder and layout read from the document itself (preformatted font, link colours,
// hover flag, background, body margins).
#include "styles/default_styles.h"

namespace folium {

class SectionList;

void SetDefaults(SectionList& document, const DocumentDefaults& defaults);

// The colour behind the document's content: the body's own background, else the
// viewer's default.
ColorRef DocumentBackground(const SectionList& document);

}  // namespace folium
