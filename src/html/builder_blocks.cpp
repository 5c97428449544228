// The document builder: paragraphs, headings, the block elements (address, blockquote,
// center, div, fieldset, legend, form) and lists with their items.
#include <string>

#include "html/document_builder.h"
#include "layout/indent_manager.h"
#include "layout/block.h"
#include "layout/block_li.h"
#include "layout/fieldset_block.h"
#include "layout/section.h"
#include "layout/section_list.h"
#include "styles/properties.h"
#include "vocabulary/ascii_case.h"
#include "vocabulary/tags.h"

namespace folium {
namespace {

using P = PropIndex;

// Reads paragraphs, headings, block elements and lists by recursive descent, one layout block
// inside another. A handler typically closes the open section, opens its element's style, enters a
// block and reads content until a symbol it does not take, then closes the section, pops the style
// and puts currentList_ back to the parent. Stop sets passed down let an inner element with no end
// tag finish where an outer one must go on. List and ListItem call each other for nested lists and
// share numbering through a ListState, while listLevel_ counts the depth.
constexpr char16_t kNoBreakSpace = 160;
// The margin a container takes over from its last child when that child's default bottom
// margin is dropped.
constexpr int32_t kDefaultParagraphMargin = 14;

// ADDRESS and BLOCKQUOTE, which List also reads, come out as None. kLoneItemKind marks an item
// that stands outside a list and is tested apart from the tag symbols.
ListKind KindOfList(Symbol kind) {
  switch (kind) {
    case SymOl:
      return ListKind::Ordered;
    case SymUl:
    case SymDir:
    case SymMenu:
      return ListKind::Unordered;
    case SymDl:
      return ListKind::Definition;
    default:
      return kind == kLoneItemKind ? ListKind::Lone : ListKind::None;
  }
}

// The end of BLOCKQUOTE counts because List reads that element too. An ADDRESS with nothing in it
// is not caught here; it enters List's loop and leaves at once through the stop set.
bool IsListEnd(Symbol s) {
  return s == SymOlEnd || s == SymUlEnd || s == SymDirEnd || s == SymMenuEnd || s == SymDlEnd ||
         s == SymBlockquoteEnd;
}

}  // namespace

// The tag attributes a run of P tags passes on; the last tag of the run wins.
struct DocumentBuilder::ParagraphTag {
  std::string align;
  std::string classKey;
  std::string idKey;
  StyleAttrPtr style;
  std::string title;
  std::vector<std::pair<std::string, std::string>> attributes;
  int32_t tagPos = -1;

  // Replaces what an earlier tag left instead of merging with it: an align=center P followed
  // directly by a class=x P gives class x and no alignment. The texts are copied because the
  // reader's list is good only until the next tag is read.
  void Take(AttributeList& attrs, int32_t pos) {
    tagPos = pos;
    attributes.clear();
    for (const Attribute& attr : attrs.Items()) attributes.emplace_back(attr.AttrName, attr.AttrText);
    const Attribute* a = attrs.FindAttr(SymAlign);
    align = a ? a->AttrText : std::string();
    classKey = attrs.ClassSelector();
    idKey = attrs.IdSelector();
    style = attrs.StyleProperties();
    title = std::string(attrs.TitleText());
  }
};

void DocumentBuilder::Paragraph(const SymbolSet& stop) {
  CloseSection();
  reader_.SkipBlanks();
  ParagraphTag tag;
  tag.Take(reader_.Attributes(), reader_.TagStartPos());
  NextSymbol();
  // A run of P start and end tags makes one paragraph, so empty pairs leave no empty blocks
  // behind. An end tag in the run leaves the last start tag's attributes in force.
  while (Sym() == SymP || Sym() == SymPEnd) {
    if (Sym() == SymP) tag.Take(reader_.Attributes(), reader_.TagStartPos());
    reader_.SkipBlanks();
    NextSymbol();
  }
  stack_.SourcePos = reader_.SourcePos();
  // Pushed only now, when the run has shown which tag counts. The reader has already moved past
  // that tag, so its saved attributes and position are used instead of the reader's.
  Properties& p = PushSourceElement("p", tag.classKey, tag.idKey, tag.style, tag.title, {}, std::move(tag.attributes),
                                    tag.tagPos);
  std::string align;
  for (char c : tag.align) align.push_back(ascii::ToLower(c));
  if (align == "middle") align = "center";
  if (align == "left" || align == "center" || align == "right" || align == "justify") {
    // An alignment the styles have already set wins over the attribute. Values other than the four
    // listed are ignored, with "middle" taken as "center".
    p.SetIfNotSet(P::TextAlign, align);
  }
  CellBasic* parent = currentList_;
  Block* block = EnterBlock(std::make_unique<Block>(doc_, currentList_, p));
  while (!stop.Contains(Sym()) && kInlineSet.Contains(Sym())) {
    if (Sym() == SymUnknownTag) {
      NextSymbol();
    } else {
      InlineHandler();
    }
  }
  // A table that directly follows the paragraph stands right under it, without the paragraph's
  // bottom margin.
  if (Sym() == SymTable) block->MargArray[P::MarginBottom] = 0;
  EndElementText("p");
  CloseSection();
  PopElement("p");
  currentList_ = parent;
  // Only the paragraph's own end tag is used up; whatever else ended it stays current for the
  // caller.
  if (Sym() == SymPEnd) NextSymbol();
}

void DocumentBuilder::Heading() {
  // At the limit only the start tag is skipped. The heading's content is then read by the caller
  // as if the tag had not been there.
  if (AtNestingLimit()) {
    NextSymbol();
    return;
  }
  Nesting nesting(*this);
  const std::string name = "h" + std::to_string(reader_.HeadingLevel());
  CloseSection();
  OpenElement(name);
  ApplyAlign();
  reader_.SkipBlanks();
  NextSymbol();
  // A CENTER right after the heading's start tag becomes the heading's own alignment instead of an
  // element inside it.
  if (Sym() == SymCenter) {
    Top()[P::TextAlign] = "center";
    NextSymbol();
  }
  CellBasic* parent = currentList_;
  EnterBlock(std::make_unique<Block>(doc_, currentList_, Top()));
  currentSection_ = NewSection(true, false);
  // These end the heading even where the flow set holds them, so a heading with no end tag does
  // not swallow a following table or the next heading.
  static constexpr SymbolSet kNotInHeadings = {SymH, SymHEnd, SymPre, SymTable, SymMap, SymPage};
  for (;;) {
    const Symbol sym = Sym();
    if (sym == SymP) {
      Paragraph({});
    } else if ((kFlowSet.Contains(sym) && !kNotInHeadings.Contains(sym)) || sym == SymScriptEnd) {
      InlineHandler();
    } else if (sym == SymUnknownTag) {
      NextSymbol();
    } else if (sym == SymDiv) {
      // The heading's end tag is passed as a stop, so an unclosed DIV inside gives control back
      // here when the heading ends.
      BlockElement({SymHEnd});
    } else {
      break;
    }
  }
  EndElementText(name);
  CloseSection();
  PopElement(name);
  currentList_ = parent;
  // The level of the end tag is not compared: an H3 end tag also closes an H2.
  if (Sym() == SymHEnd) NextSymbol();
}

// --- block elements ----------------------------------------------------------------------

void DocumentBuilder::BlockElement(const SymbolSet& stop) {
  switch (Sym()) {
    case SymAddress:
    case SymBlockquote:
      if (AtNestingLimit()) {
        NextSymbol();
        return;
      }
      CloseSection();
      // Either end tag closes either element. List leaves the end tag unread, so it is stepped
      // over here, and only if it is one of these two.
      List(stop | SymbolSet{SymAddressEnd, SymBlockquoteEnd});
      if (Sym() == SymAddressEnd || Sym() == SymBlockquoteEnd) NextSymbol();
      return;
    case SymCenter:
      Center(stop);
      return;
    case SymDiv:
    case SymFieldset:
      Division(stop);
      return;
    case SymLegend:
      Legend(stop);
      return;
    case SymForm:
      Form(stop);
      return;
    default:
      // Steps over a symbol with no handler, so that a caller's loop still moves forward.
      NextSymbol();
      return;
  }
}

void DocumentBuilder::Center(const SymbolSet& stop) {
  if (AtNestingLimit()) {
    NextSymbol();
    return;
  }
  Nesting nesting(*this);
  CloseSection();
  stack_.SourcePos = reader_.SourcePos();
  // CENTER pushes a style but enters no block: its content goes into the list that is already
  // current.
  stack_.PushElement("center", {}, {}, nullptr, {}, {});
  NextSymbol();
  ParseFlow(stop | SymbolSet{SymCenterEnd});
  CloseSection();
  PopElement("center");
  if (Sym() == SymCenterEnd) NextSymbol();
}

// DIV and FIELDSET: a block whose content is flow, with a section ready at its start
// and after its end.
void DocumentBuilder::Division(const SymbolSet& stop) {
  if (AtNestingLimit()) {
    NextSymbol();
    return;
  }
  Nesting nesting(*this);
  // Name and end symbol are fixed while the start tag is still current; after NextSymbol, Sym() no
  // longer tells which element this is.
  const bool fieldset = Sym() == SymFieldset;
  const std::string_view name = fieldset ? "fieldset" : "div";
  const Symbol end = fieldset ? SymFieldsetEnd : SymDivEnd;
  CloseSection();
  OpenElement(name);
  ApplyAlign();
  CellBasic* parent = currentList_;
  Block* block = EnterBlock(fieldset ? std::unique_ptr<Block>(std::make_unique<FieldsetBlock>(doc_, currentList_, Top()))
                                     : std::make_unique<Block>(doc_, currentList_, Top()));
  currentSection_ = NewSection(true, false);
  NextSymbol();
  ParseFlow(stop | SymbolSet{end});
  EndElementText(name);
  CloseSection();
  PopElement(name);
  LeaveBlock(block, parent);
  EnsureSection();
  // If an outer stop symbol ended the content, it stays current so that the element waiting for it
  // can see it.
  if (Sym() == end) NextSymbol();
}

void DocumentBuilder::Legend(const SymbolSet& stop) {
  if (AtNestingLimit()) {
    NextSymbol();
    return;
  }
  Nesting nesting(*this);
  CloseSection();
  OpenElement("legend");
  ApplyAlign();
  // Finds the fieldset only when the legend stands directly in its content. Inside a DIV within
  // the fieldset, the cell's owner is that DIV's block, the cast gives null, and the legend is
  // read in place as ordinary flow.
  auto* cell = dynamic_cast<BlockCell*>(currentList_);
  auto* fieldset = cell ? dynamic_cast<FieldsetBlock*>(cell->OwnerBlock) : nullptr;
  if (fieldset) currentList_ = fieldset->LegendCell.get();
  currentSection_ = NewSection(true, false);
  NextSymbol();
  ParseFlow(stop | SymbolSet{SymLegendEnd});
  CloseSection();
  PopElement("legend");
  // What follows the legend belongs to the fieldset's content again, in a section of its own.
  if (fieldset) currentList_ = fieldset->ContentList.get();
  currentSection_ = NewSection(true, false);
  if (Sym() == SymLegendEnd) NextSymbol();
}

void DocumentBuilder::Form(const SymbolSet& stop) {
  if (AtNestingLimit()) {
    NextSymbol();
    return;
  }
  Nesting nesting(*this);
  // Forms do not nest: a FORM tag that ends the content of an open form starts the next one beside
  // it. Two FORM tags with a single end tag at the close thus give two sibling blocks.
  while (Sym() == SymForm) {
    CloseSection();
    OpenElement("form");
    CellBasic* parent = currentList_;
    Block* block = EnterBlock(std::make_unique<Block>(doc_, currentList_, Top()));
    // Must run before NextSymbol, since it reads the attributes of the FORM tag.
    StartForm();
    NextSymbol();
    ParseFlow(stop | SymbolSet{SymForm, SymFormEnd});
    CloseSection();
    PopElement("form");
    LeaveBlock(block, parent);
    if (Sym() == SymFormEnd) {
      // Only the end tag clears the current form. When an outer stop symbol ends the block,
      // controls read later still join this form.
      EndForm();
      NextSymbol();
    }
  }
}

// --- lists -------------------------------------------------------------------------------

void DocumentBuilder::List(const SymbolSet& stop) {
  // Does not test the nesting limit itself, so callers do that first. The end tag is left current,
  // and stepping over it is also the caller's part.
  Nesting nesting(*this);
  const Symbol kind = Sym();
  const std::string name(TagName(kind));
  ListState list{kind};
  if (kind == SymOl) {
    // A negative start is ignored and zero is accepted. With start=3 the first two items get 3 and
    // 4.
    if (const Attribute* start = reader_.Attributes().FindAttr(SymStart); start && start->AttrNumber >= 0) {
      list.number = start->AttrNumber;
    }
    if (const std::string_view type = AttrText(SymType); !type.empty()) list.typeChar = type.front();
  } else if (kind == SymUl) {
    const std::string_view type = AttrText(SymType);
    list.plain = reader_.Attributes().FindAttr(SymPlain) != nullptr || ascii::EqualsIgnoreCase(type, "none") ||
                 ascii::EqualsIgnoreCase(type, "plain");
  }
  CloseSection();
  OpenElement(name);
  CellBasic* parent = currentList_;
  Block* block = EnterBlock(std::make_unique<Block>(doc_, currentList_, Top()));
  NextSymbol();
  if (IsListEnd(Sym())) {
    // An empty list keeps its (empty) block; the end tag is left for the caller.
    PopElement(name);
    currentList_ = parent;
    return;
  }
  // Decides whether this element deepens listLevel_, which each new item block is given. The loop
  // below is left only by break, so the count always comes down again.
  const bool numbered = kListStarts.Contains(kind);
  const std::optional<Symbol> ownEnd = EndSymbolFor(kind);
  if (numbered) ++listLevel_;
  // Ends an unclosed CENTER, FORM or DIV at the next item or list end, so that it does not swallow
  // the rest of the list.
  const SymbolSet toItemEnd = stop | SymbolSet{SymOlEnd, SymLi, SymUlEnd, SymDirEnd, SymMenuEnd, SymDlEnd, SymDd,
                                               SymDt, SymEof};
  for (;;) {
    const Symbol sym = Sym();
    if (sym == SymEof || (ownEnd && sym == *ownEnd) || stop.Contains(sym)) break;
    if (sym == SymP) {
      Paragraph(stop);
    } else if (kFlowSet.Contains(sym)) {
      InlineHandler();
    } else if (kListStarts.Contains(sym)) {
      if (AtNestingLimit()) {
        NextSymbol();
        continue;
      }
      List(stop);
      // Steps over the inner list's end tag, unless the symbol is one that this list must stop at
      // as well.
      if (!stop.Contains(Sym())) NextSymbol();
    } else if (sym == SymLi || sym == SymDd || sym == SymDt) {
      if (sym == SymLi) {
        // A nonzero value restarts the count from there: value=10 gives this item 10 and the next
        // one 11. Zero leaves the running number alone.
        if (const Attribute* value = reader_.Attributes().FindAttr(SymValue); value && value->AttrNumber != 0) {
          list.number = value->AttrNumber;
        }
      }
      ListItem(list, stop);
      ++list.number;
    } else if (sym == SymAddress || sym == SymBlockquote) {
      BlockElement(stop);
    } else if (sym == SymCenter || sym == SymForm || sym == SymDiv) {
      BlockElement(toItemEnd);
    } else {
      NextSymbol();
    }
  }
  if (numbered) --listLevel_;
  CloseSection();
  // The last child's default bottom margin moves out to the list's block, so the two do not add up
  // below the list. DefaultBottom marks it as a default margin, not one the document asked for.
  if (DropDefaultBottomMargin(*block->ContentList)) {
    block->MargArray[P::MarginBottom] = kDefaultParagraphMargin;
    block->DefaultBottom = true;
  }
  PopElement(name);
  currentList_ = parent;
}

// Each lone item gets a fresh state, so neither a number nor a shared inline section carries over
// from the item before.
void DocumentBuilder::LoneListItem(Symbol kind) {
  ListState list{kind};
  ListItem(list, {});
}

// The state is passed by reference because it links one item to the next: the running number, and
// for inline items the block and section they share.
void DocumentBuilder::ListItem(ListState& list, const SymbolSet& stop) {
  if (AtNestingLimit()) {
    NextSymbol();
    return;
  }
  Nesting nesting(*this);
  const std::string name(TagName(Sym()));
  OpenElement(name);
  const bool inlineItem = Top().GetDisplay() == Display::Inline;
  // Items shown inline share one item block and one section, as long as nothing else
  // closed that section in between.
  const bool continues = inlineItem && list.itemSection && currentSection_.get() == list.itemSection &&
                         list.itemSection->Display == Display::Inline;
  if (!continues) {
    CloseSection();
    auto item = std::make_unique<BlockLI>(doc_, currentList_, Top(), listLevel_, list.number, list.typeChar,
                                          list.plain, KindOfList(list.kind));
    // The raw pointer is taken before the move; the block lives on in currentList_, which now owns
    // it.
    list.itemBlock = item.get();
    currentList_->Add(std::move(item));
    currentSection_ = NewSection(true, false);
    list.itemSection = currentSection_.get();
  }
  CellBasic* parent = currentList_;
  currentList_ = list.itemBlock->ContentList.get();
  reader_.SkipBlanks();
  NextSymbol();

  // P opens a paragraph inside the item only in a real list. In a lone item it can end the item
  // instead.
  const bool inList = kListStarts.Contains(list.kind);
  static constexpr SymbolSet kNotInItems = {SymHEnd, SymHr, SymPre};
  for (;;) {
    const Symbol sym = Sym();
    if (sym == SymP && inList) {
      Paragraph({});
    } else if (sym == SymPEnd || sym == SymUnknownTag) {
      NextSymbol();
    } else if ((kFlowSet.Contains(sym) && !kNotInItems.Contains(sym)) || sym == SymScriptEnd) {
      InlineHandler();
    } else if (kListStarts.Contains(sym)) {
      if (AtNestingLimit()) {
        NextSymbol();
        continue;
      }
      List(stop);
      // Keeps the nested list's default bottom margin from opening a gap before the next item of
      // this list.
      DropDefaultBottomMargin(*currentList_);
      NextSymbol();
    } else if (sym == SymAddress || sym == SymBlockquote || sym == SymCenter || sym == SymFieldset ||
               sym == SymForm || sym == SymDiv) {
      BlockElement(stop);
    } else if (sym == SymTable) {
      ParseTable();
    } else {
      // The next LI or the list's end tag ends up here, so items need no end tag; the symbol is
      // left for List to handle.
      break;
    }
  }
  // An empty item still shows its marker.
  if (currentSection_ && currentSection_.get() == list.itemSection && currentSection_->Length() == 0) {
    currentSection_->AppendChar(kNoBreakSpace, reader_.TagStartPos(), Context());
  }
  EndElementText(name);
  // An inline item leaves its section open so that the next one can continue in it.
  if (!inlineItem) CloseSection();
  DropDefaultBottomMargin(*currentList_);
  PopElement(name);
  currentList_ = parent;
  if (!inlineItem) {
    // Cleared so that a later inline item cannot join a block item's section; inline items keep
    // both pointers for the next one.
    list.itemBlock = nullptr;
    list.itemSection = nullptr;
  }
}

}  // namespace folium
