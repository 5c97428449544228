// The document builder: pictures and panels standing in text, and client-side image maps.
#include <memory>

#include "html/document_builder.h"
#include "layout/image_obj.h"
#include "layout/map_item.h"
#include "layout/panel_obj.h"
#include "layout/section.h"
#include "layout/section_list.h"
#include "vocabulary/tags.h"

namespace folium {
namespace {

// Builds the pictures and panels that stand in a line of text, and stores client-side image maps
// with the document. A tag's attributes are gathered into one ImageAttributes, where a repeated
// attribute keeps its last value and unlisted ones are ignored. The object made from them is
// styled and then handed to the current section, which owns it from there on.
ImageAttributes ReadImageAttributes(const AttributeList& list) {
  ImageAttributes attrs;
  const auto number = [](const Attribute& a) { return ImageAttributes::Number{a.AttrText, a.AttrNumber}; };
  for (const Attribute& a : list.Items()) {
    switch (a.AttrSymbol) {
      case SymName: attrs.Name = a.AttrText; break;
      case SymId: attrs.Id = a.AttrText; break;
      case SymSrc: attrs.Src = a.AttrText; break;
      case SymAlt:
        attrs.Alt = a.AttrText;
        attrs.AltCodePage = a.AttrCodePage;
        break;
      case SymTitle: attrs.Title = a.AttrText; break;
      case SymAlign: attrs.Align = a.AttrText; break;
      case SymBorder: attrs.Border = a.AttrNumber; break;
      case SymWidth: attrs.Width = number(a); break;
      case SymHeight: attrs.Height = number(a); break;
      case SymHspace: attrs.HSpace = a.AttrNumber; break;
      case SymVspace: attrs.VSpace = a.AttrNumber; break;
      case SymTransp: attrs.Transp = true; break;
      case SymIsmap: attrs.IsMap = true; break;
      case SymUsemap: attrs.UseMap = a.AttrText; break;
      case SymActive: attrs.Active = true; break;
      case SymType: attrs.Type = a.AttrText; break;
      default: break;
    }
  }
  return attrs;
}

}  // namespace

void DocumentBuilder::InlineObject() {
  const Symbol sym = Sym();
  const std::string_view name = TagName(sym);
  // Comes first because both the object's position and the object itself need an open section.
  EnsureSection();
  Properties& props = OpenElement(name);
  InlineBorderStart();
  ImageAttributes attrs = ReadImageAttributes(reader_.Attributes());
  // The picture goes by its absolute URL: the base in force now counts, and the cache
  // tells pictures of the same name in different folders apart.
  if (!attrs.Src.empty()) attrs.Src = doc_.Settings.Names.Url(attrs.Src);
  // Taken before the object is added, so it is the place the object will have: after five
  // characters of text, position 5.
  const int32_t pos = currentSection_->Length();
  // The namespace is needed here: inside this method the plain name means the method itself, not
  // the class.
  std::unique_ptr<folium::InlineObject> object;
  if (sym == SymPanel) {
    object = std::make_unique<PanelObj>(doc_, attrs, pos);
  } else {
    object = std::make_unique<ImageObj>(doc_, attrs, pos);
  }
  // Has to come before AddImage, because the pointer is moved away there.
  object->ApplyProperties(props);
  currentSection_->AddImage(std::move(object), reader_.TagStartPos(), Context());
  PopElement(name);
}

void DocumentBuilder::AddImageMap(MapDefinition map) {
  auto item = std::make_unique<MapItem>(std::move(map.Name));
  // Only the name has been moved out of the map so far, so its areas are still intact. They are
  // added in the order given, before the document takes the item over.
  for (const std::vector<std::string>& area : map.Areas) item->AddArea(area);
  doc_.MapList.push_back(std::move(item));
}

}  // namespace folium
