// The document builder: the constructs whose layout objects come with later parts of the
// system (tables, inline images and panels, image maps, forms and their controls). Each is
// read here to its end, so that the rest of the document is read as it should be; what
// becomes of it is decided in these functions.
#include "html/document_builder.h"
#include "html/table_builder.h"
#include "layout/indent_manager.h"
#include "layout/section.h"
#include "layout/section_list.h"
#include "styles/properties.h"
#include "vocabulary/tags.h"

namespace folium {
namespace {

// A text area's lines, read and let go.
class DiscardedText : public TextAreaTarget {
 public:
  void AddLine(std::string_view) override {}
  void Finish() override {}
};

}  // namespace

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

void DocumentBuilder::StartForm() { inForm_ = true; }

void DocumentBuilder::EndForm() { inForm_ = false; }

void DocumentBuilder::FormControl() {
  const Symbol sym = Sym();
  const std::string name(TagName(sym));
  EnsureSection();
  OpenElement(name);
  if (sym == SymSelect) {
    (void)ReadSelectOptions();
  } else if (sym == SymTextarea) {
    DiscardedText text;
    reader_.ReadTextArea(text);
  }
  PopElement(name);
}

std::vector<DocumentBuilder::SelectOption> DocumentBuilder::ReadSelectOptions() {
  static constexpr SymbolSet kSelectEnds = {SymP,  SymEof,    SymTableEnd, SymTd,      SymTdEnd,
                                            SymTr, SymTrEnd,  SymTh,       SymThEnd,   SymCaption,
                                            SymCaptionEnd, SymInput, SymSelectEnd, SymCol, SymColgroup};
  const bool noWrap = noWrapActive_;
  noWrapActive_ = false;
  std::vector<SelectOption> options;
  bool collecting = false;
  auto finishOption = [&] {
    if (!collecting) return;
    std::u16string& text = options.back().Text;
    const size_t first = text.find_first_not_of(u' ');
    text = first == std::u16string::npos ? std::u16string() : text.substr(first, text.find_last_not_of(u' ') - first + 1);
    collecting = false;
  };
  NextSymbol();
  while (!kSelectEnds.Contains(Sym())) {
    if (Sym() == SymText && collecting) {
      options.back().Text.append(reader_.Token().AsText());
    } else if (Sym() == SymOption || Sym() == SymOptionEnd) {
      finishOption();
      if (Sym() == SymOption) {
        options.push_back({{}, reader_.Attributes().FindAttr(SymSelected) != nullptr,
                           reader_.Attributes().NameValueList(), Top().TextCodePage});
        collecting = true;
      }
    }
    NextSymbol();
  }
  finishOption();
  noWrapActive_ = noWrap;
  return options;
}

}  // namespace folium
