// The document builder: the constructs whose layout objects come with later parts of the
// system (tables, inline images and panels, image maps). Each is read here to its end, so
// that the rest of the document is read as it should be; what becomes of it is decided in
// these functions.
#include "html/document_builder.h"
#include "html/table_builder.h"
#include "layout/indent_manager.h"
#include "layout/section.h"
#include "layout/section_list.h"
#include "styles/properties.h"
#include "vocabulary/tags.h"

namespace folium {

void DocumentBuilder::ParseTable() { TableBuilder(*this).Read(); }

void DocumentBuilder::InlineObject() {
  const std::string_view name = TagName(Sym());
  EnsureSection();
  OpenElement(name);
  InlineBorderStart();
  // The picture or panel joins the section here once inline objects exist.
  PopElement(name);
}

void DocumentBuilder::AddImageMap(MapDefinition map) { (void)map; }

}  // namespace folium
