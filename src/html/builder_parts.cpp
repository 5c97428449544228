// The document builder: the constructs whose layout objects come with later parts of the
// system (tables, inline images and panels, image maps). Each is read here to its end, so
// that the rest of the document is read as it should be; what becomes of it is decided in
// these functions.
#include "html/document_builder.h"
#include "layout/indent_manager.h"
#include "layout/section.h"
#include "layout/section_list.h"
#include "styles/properties.h"
#include "vocabulary/tags.h"

namespace folium {

void DocumentBuilder::ParseTable() {
  // Until tables have a layout of their own, a table's content is read as flow: every
  // row and caption starts a new line, and the cells of a row are a space apart.
  static constexpr SymbolSet kTableParts = {SymTableEnd, SymTr,      SymTrEnd,   SymTd,     SymTdEnd,
                                            SymTh,       SymThEnd,   SymCaption, SymCaptionEnd, SymThead,
                                            SymTbody,    SymTfoot,   SymTheadEnd, SymTbodyEnd, SymTfootEnd,
                                            SymCol,      SymColgroup, SymColgroupEnd};
  if (AtNestingLimit()) {
    NextSymbol();
    return;
  }
  Nesting nesting(*this);
  // A link does not reach into or out of a table.
  if (inLink_) EndLink();
  ++openTables_;
  CloseSection();
  NextSymbol();
  while (Sym() != SymEof && Sym() != SymTableEnd) {
    switch (Sym()) {
      case SymTd:
      case SymTh:
        if (currentSection_ && currentSection_->Length() > 0) currentSection_->AppendChar(u' ', reader_.TagStartPos(), Context());
        NextSymbol();
        break;
      case SymTr:
      case SymCaption:
      case SymCaptionEnd:
        CloseSection();
        NextSymbol();
        break;
      default:
        if (kTableParts.Contains(Sym())) {
          NextSymbol();
        } else {
          ParseFlow(kTableParts);
        }
        break;
    }
  }
  if (inLink_) EndLink();
  CloseSection();
  --openTables_;
  if (Sym() == SymTableEnd) NextSymbol();
}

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
