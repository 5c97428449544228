/*
 * Turns source text into a tree of blocks and sections below the given document. ParseHtml
 * prepares the state, reads the first symbol and lets ParseFlow hand each symbol to its handler
 * until the source ends; Finish then closes what is open. The handlers share the style stack, the
 * list that receives content (currentList_) and the section being filled (currentSection_). An
 * element is pushed before its sections are made, because they take their style from the top of
 * the stack, and a section joins the tree only when CloseSection moves it into the current list.
 */
#include "html/document_builder.h"

#include <algorithm>
#include <utility>

#include "layout/font_obj.h"
#include "layout/indent_manager.h"
#include "layout/inline_list.h"
#include "layout/block.h"
#include "layout/body_block.h"
#include "layout/page.h"
#include "layout/preformated.h"
#include "layout/section.h"
#include "layout/section_list.h"
#include "platform/codepage.h"
#include "styles/default_styles.h"
#include "styles/lengths.h"
#include "styles/properties.h"
#include "styles/style_list.h"
#include "vocabulary/ascii_case.h"
#include "vocabulary/tags.h"

namespace folium {

using P = PropIndex;

BuildResult ParseHtmlDocument(std::string source, SectionList& document, const BuilderHooks& hooks) {
  DocumentBuilder builder(document, hooks);
  return builder.ParseHtml(std::move(source));
}

BuildResult ParseTextDocument(std::string source, SectionList& document, const BuilderHooks& hooks) {
  DocumentBuilder builder(document, hooks);
  return builder.ParseText(std::move(source));
}

DocumentBuilder::DocumentBuilder(SectionList& document, const BuilderHooks& hooks) : doc_(document), hooks_(hooks) {
  reader_.Handlers.OnInclude = hooks_.OnInclude;
  reader_.Handlers.OnScript = hooks_.OnScript;
  reader_.Handlers.OnProgress = hooks_.OnProgress;
  // This callback and the one below hold this, so the builder must stay at its address while the
  // reader and the stack can call them.
  reader_.Handlers.OnIdAttribute = [this](std::string_view id, int32_t sourcePos) {
    doc_.IDNames.AddChPos(id, std::make_unique<ChPosObj>(&doc_, sourcePos));
  };
  stack_.OnInlineBorderEnd = [this](const Properties& props, int sourcePos) {
    if (doc_.Inlines) doc_.Inlines->Close(props, sourcePos);
  };
}

DocumentBuilder::~DocumentBuilder() = default;

StyleList& DocumentBuilder::Styles() {
  if (!doc_.Styles) {
    // A document nobody gave defaults still reads with the viewer's own.
    doc_.Styles = std::make_shared<StyleList>();
    SetDefaults(*doc_.Styles, DocumentDefaults());
  }
  return *doc_.Styles;
}

// --- one parse -------------------------------------------------------------------------

void DocumentBuilder::Prepare(std::string source, bool plainText) {
  result_ = BuildResult();
  currentList_ = &doc_;
  // Pictures, sheets and links are found from the document's place, and from its base.
  doc_.Settings.Names = hooks_.Names;
  // Top() is used further down for the result, the body and the first section, so the stack has to
  // be reset before them.
  stack_.Reset(Styles());
  Styles().DocumentUrl = doc_.Settings.Names.Url(".");
  // rem counts in the document's base font size; the page box keeps its A4 default.
  DocumentLengthBasis basis;
  // Converts points to pixels: at 96 dots per inch a 12-point default would give 16.
  basis.RemPixels = Styles().FontSizes().DefaultFontSize() * kScreenDpi / 72;
  SetDocumentLengthBasis(basis);
  generated_.Clear();
  outline_.reset();
  pendingBefore_.reset();
  reader_.Begin(std::move(source), &stack_, plainText);
  // What follows an element is looked up in an outline of the whole source, made the
  // first time a selector asks.
  stack_.LookAhead = [this](ElementData& element) {
    // The position is set only while PushSourceElement pushes. Elements pushed straight onto the
    // stack, such as the BR in BreakPageAtBr, therefore get no look-ahead facts.
    if (!lookAheadPos_ || !Styles().NeedsLookAhead()) return;
    if (!outline_) outline_ = std::make_unique<DocumentOutline>(reader_.Source());
    if (const std::optional<OutlineFacts> facts = outline_->At(*lookAheadPos_)) {
      element.FollowingSiblings = facts->FollowingSiblings;
      element.FollowingOfType = facts->FollowingOfType;
      element.IsEmpty = facts->Empty ? 1 : 0;
    }
  };
  stack_.SourcePos = reader_.SourcePos();
  result_.Charset = Top().FontCharset;
  result_.CodePage = Top().TextCodePage;
  auto body = std::make_unique<BodyBlock>(doc_, &doc_, Top());
  // The pointer is taken before the move hands the body to the document; from then on content goes
  // into the body's own list.
  body_ = body.get();
  doc_.Add(std::move(body));
  currentList_ = body_->ContentList.get();
  linkTarget_.Clear();
  inLink_ = false;
  basefontLevel_ = 3;
  currentForm_ = nullptr;
  currentSection_ = NewSection(true, false);
  noWrapActive_ = false;
  listLevel_ = 0;
  openTables_ = 0;
  inPreformatted_ = false;
}

void DocumentBuilder::Finish() {
  // The last section goes first, since closing it needs the reader's tag position and the list it
  // belongs to.
  CloseSection();
  stack_.Clear();
  linkTarget_.Clear();
  result_.CommentLeftOpen = reader_.CommentLeftOpen();
  reader_.End();
}

BuildResult DocumentBuilder::ParseHtml(std::string source) {
  Prepare(std::move(source), false);
  try {
    // The reader needs a current character before it can form a symbol, and ParseFlow expects a
    // symbol already read. The empty stop set lets it run to the end of the source.
    reader_.NextCh();
    NextSymbol();
    ParseFlow({});
  } catch (const std::exception&) {
    // Whatever was built so far stays and is laid out.
  }
  Finish();
  return std::move(result_);
}

// --- common steps ----------------------------------------------------------------------

DocumentBuilder::Nesting::Nesting(DocumentBuilder& builder) : builder_(builder) { ++builder_.depth_; }
// Being a destructor, this also runs when an exception leaves the scope, so the depth count cannot
// stay raised.
DocumentBuilder::Nesting::~Nesting() { --builder_.depth_; }

Properties& DocumentBuilder::OpenElement(std::string_view name, std::string_view pseudo) {
  const AttributeList& attrs = reader_.Attributes();
  stack_.SourcePos = reader_.SourcePos();
  std::vector<std::pair<std::string, std::string>> attributes;
  attributes.reserve(attrs.Count());
  for (const Attribute& a : attrs.Items()) attributes.emplace_back(a.AttrName, a.AttrText);
  return PushSourceElement(name, attrs.ClassSelector(), reader_.Attributes().IdSelector(), attrs.StyleProperties(),
                           attrs.TitleText(), pseudo, std::move(attributes), reader_.TagStartPos());
}

Properties& DocumentBuilder::PushSourceElement(std::string_view name, std::string_view classKey,
                                               std::string_view idKey, StyleAttrPtr style, std::string_view title,
                                               std::string_view pseudo,
                                               std::vector<std::pair<std::string, std::string>> attributes,
                                               int32_t tagPos) {
  // PushElement calls the LookAhead callback while it works, so the position must be in place
  // before the push; it is cleared afterwards so that it cannot serve another element.
  lookAheadPos_ = tagPos;
  Properties& p = stack_.PushElement(name, classKey, idKey, std::move(style), title, pseudo, std::move(attributes));
  lookAheadPos_.reset();
  StartGenerated();
  return p;
}

void DocumentBuilder::PopElement(std::string_view name) {
  stack_.SourcePos = reader_.SourcePos();
  // Finds the innermost open element of that name. Entry 0 is not compared, so a stray end tag
  // leaves k at 0 and touches no generated text or counters.
  int k = stack_.TopIndex();
  while (k >= 1 && !ascii::EqualsIgnoreCase(stack_[k].TagName, name)) --k;
  if (k >= 1) {
    // Closing text is written only for the element on top: with P at 1 and B at 2, a /P finds k =
    // 1 and writes none. This comes before the stack's own pop, because the text needs the
    // element's style.
    if (k == stack_.TopIndex() && currentSection_) EndElementText(name);
    // Leading text still waiting for this element or one inside it is dropped, as no text arrived
    // for it to precede.
    if (pendingBefore_ && pendingBeforeIndex_ >= k) pendingBefore_.reset();
    generated_.LeaveElement(k);
  }
  stack_.PopElement(name);
}

void DocumentBuilder::StartGenerated() {
  const int index = stack_.TopIndex();
  Properties& element = Top();
  // An element's own counters apply even when no selector rules exist, so this comes before the
  // early return.
  if (element.ContentProps) generated_.ApplyCounters(element, index);
  if (!Styles().HasSelectorRules() || !element.Element) return;
  std::unique_ptr<Properties> before = stack_.GeneratedStyle(PseudoElement::Before);
  if (!before || before->GetDisplay() == Display::None) return;
  generated_.ApplyCounters(*before, index);
  std::string text = generated_.Text(*before, *element.Element);
  if (text.empty()) return;
  // Held until AddToken brings the element's first text or EndElementText closes it, because the
  // section for that text may not exist yet when the element opens.
  pendingBefore_ = std::move(before);
  pendingBeforeText_ = std::move(text);
  pendingBeforeIndex_ = index;
}

void DocumentBuilder::EmitPendingBefore() {
  // Moving the box out empties pendingBefore_, so the text is written once.
  std::unique_ptr<Properties> box = std::move(pendingBefore_);
  if (box) EmitGenerated(*box, pendingBeforeText_);
}

void DocumentBuilder::EndElementText(std::string_view name) {
  if (!Styles().HasSelectorRules() || stack_.TopIndex() < 1 || !ascii::EqualsIgnoreCase(Top().TagName, name)) return;
  // An element that had no text still shows its leading text, and it must come ahead of the
  // closing text.
  if (pendingBefore_) EmitPendingBefore();
  if (!Top().Element) return;
  std::unique_ptr<Properties> after = stack_.GeneratedStyle(PseudoElement::After);
  if (!after || after->GetDisplay() == Display::None) return;
  generated_.ApplyCounters(*after, stack_.TopIndex());
  const std::string text = generated_.Text(*after, *Top().Element);
  if (!text.empty()) EmitGenerated(*after, text);
}

// Generated text is text like any other: it takes the box's font and is drawn, found and
// copied with the element's own.
void DocumentBuilder::EmitGenerated(Properties& box, std::string_view text) {
  const std::u16string chars = Utf8ToUtf16(text);
  if (chars.empty()) return;
  EnsureSection();
  currentSection_->ChangeFont(box);
  // Generated characters have no place in the source, so each gets the position of the current
  // tag; AddTokens takes one position per character.
  const std::vector<int32_t> sources(chars.size(), reader_.TagStartPos());
  currentSection_->AddTokens(chars, sources, Context());
  currentSection_->ChangeFont(Top());
}

bool DocumentBuilder::ElementOpen(std::string_view name) const {
  for (int k = stack_.TopIndex(); k >= 1; --k) {
    if (ascii::EqualsIgnoreCase(stack_[k].TagName, name)) return true;
  }
  return false;
}

void DocumentBuilder::InlineBorderStart() {
  if (!doc_.Inlines || !Top().HasBorderStyle()) return;
  // An element that is not shown, or sits in one that is not, has no text of its own to
  // box: its box would land on the text shown before it.
  for (int k = stack_.TopIndex(); k >= 1; --k) {
    if (stack_[k].GetDisplay() == Display::None) return;
  }
  doc_.Inlines->Open(Top(), reader_.SourcePos());
}

void DocumentBuilder::CloseSection() {
  if (!currentSection_) return;
  currentSection_->FinishText(reader_.TagStartPos());
  // The move leaves currentSection_ null, which is how EnsureSection, FontChange and Text know
  // that none is open. A second call then does nothing.
  currentList_->Add(std::move(currentSection_));
}

std::unique_ptr<Section> DocumentBuilder::NewSection(bool firstLineIndent, bool withAttributes) {
  // Optional, so that a CLEAR without a value differs from no CLEAR at all.
  std::optional<std::string_view> clear;
  std::string_view id;
  if (withAttributes) {
    if (const Attribute* a = reader_.Attributes().FindAttr(SymClear)) clear = a->AttrText;
    id = AttrText(SymId);
  }
  return std::make_unique<Section>(&doc_, Top(), firstLineIndent, &linkTarget_, clear, id);
}

std::unique_ptr<Section> DocumentBuilder::NewPreFormated(bool firstLineIndent) {
  return std::make_unique<PreFormated>(&doc_, Top(), firstLineIndent, &linkTarget_);
}

TextContext DocumentBuilder::Context() { return TextContext{&stack_, noWrapActive_}; }

void DocumentBuilder::EnsureSection(bool firstLineIndent, bool withAttributes) {
  // The arguments count only when a section is made; an open one keeps the indent and attributes
  // it started with.
  if (!currentSection_) currentSection_ = NewSection(firstLineIndent, withAttributes);
}

Block* DocumentBuilder::EnterBlock(std::unique_ptr<Block> block) {
  Block* b = block.get();
  // The caller closes any open section and remembers currentList_ before this call: a section
  // closed later would land inside the new block, and the old list is needed again when the block
  // ends.
  currentList_->Add(std::move(block));
  currentList_ = b->ContentList.get();
  return b;
}

void DocumentBuilder::LeaveBlock(Block* block, CellBasic* parent) {
  // The default margin below the block's last child moves out to the block itself, where
  // it collapses with what follows.
  if (DropDefaultBottomMargin(*block->ContentList)) {
    block->MargArray[P::MarginBottom] = 14;
    block->DefaultBottom = true;
  }
  currentList_ = parent;
}

void DocumentBuilder::FontChange() {
  // Without a section there is nothing to switch, since the next one starts from Top().
  if (currentSection_) currentSection_->ChangeFont(Top());
}

void DocumentBuilder::ApplyAlign() {
  const Attribute* a = reader_.Attributes().FindAttr(SymAlign);
  if (!a) return;
  std::string value;
  for (char c : a->AttrText) value.push_back(ascii::ToLower(c));
  if (value == "middle") value = "center";
  // Other values are ignored. Top() must already be the element that carries the attribute, so
  // this follows OpenElement.
  if (value == "left" || value == "center" || value == "right" || value == "justify") {
    Top().SetIfNotSet(P::TextAlign, value);
  }
}

void DocumentBuilder::EndLink() {
  if (inLink_) {
    const int32_t end = reader_.SourcePos();
    const int32_t id = linkTarget_.LinkID;
    linkTarget_.EndPos = end;
    // The end was unknown when the link's runs were made, so runs with its LinkID get it now.
    doc_.Links.ForEachBackwards([&](FontObj* run) {
      if (run->Url.LinkID != id) return false;
      run->Url.EndPos = end;
      return true;
    });
    linkTarget_.Clear();
    inLink_ = false;
  }
  // Done outside the test above because an A without HREF is on the stack too. With linkTarget_
  // cleared, the run started next belongs to no link.
  PopElement("a");
  if (currentSection_) currentSection_->StartLinkRun(Top(), linkTarget_);
}

void DocumentBuilder::AddToken(const TokenBuffer& token) {
  // Leading generated text goes in ahead of the element's first text. Unless some is pending, the
  // caller must have a section open.
  if (pendingBefore_) EmitPendingBefore();
  currentSection_->AddTokens(token.AsText(), token.Positions(), Context());
}

std::string_view DocumentBuilder::AttrText(Symbol attr) const {
  // A missing attribute and an empty one look alike here; code that must tell them apart uses
  // FindAttr.
  const Attribute* a = reader_.Attributes().FindAttr(attr);
  return a ? std::string_view(a->AttrText) : std::string_view();
}

bool DocumentBuilder::BreakPageAtBr() {
  const AttributeList& attrs = reader_.Attributes();
  stack_.SourcePos = reader_.SourcePos();
  // BR is pushed only to learn its page-break style and popped at once, so the breaks are stored
  // before the pop.
  const PageBreaks breaks =
      stack_.PushElement("br", attrs.ClassSelector(), {}, attrs.StyleProperties(), {}, {}).GetPageBreaks();
  PopElement("br");
  return breaks.Before || breaks.After;
}

// An open section is not closed here; callers close it first when its text belongs before the
// page.
void DocumentBuilder::AppendPage() { currentList_->Add(std::make_unique<Page>(doc_, Top())); }

// --- the flow --------------------------------------------------------------------------

void DocumentBuilder::ParseFlow(const SymbolSet& stop) {
  while (Sym() != SymEof) {
    const Symbol sym = Sym();
    // The stop symbol stays current for the caller. Every other symbol must be moved past by its
    // case, or the loop would not end.
    if (stop.Contains(sym)) return;
    switch (sym) {
      case SymTitle:
        Title();
        break;
      case SymBody:
        Body();
        break;
      case SymP:
        Paragraph(stop);
        break;
      case SymBase:
        Base();
        break;
      case SymOl:
      case SymUl:
      case SymDir:
      case SymMenu:
      case SymDl:
        // At the limit only the tag is skipped, and the list's items are read in this same flow
        // without going deeper.
        if (AtNestingLimit()) {
          NextSymbol();
          break;
        }
        List(stop);
        // A symbol the caller stops at is left for the check at the top of the loop; anything else
        // that ended the list is skipped.
        if (!stop.Contains(Sym())) NextSymbol();
        break;
      case SymLi:
        LoneListItem(kLoneItemKind);
        break;
      case SymDd:
      case SymDt:
        LoneListItem(SymDl);
        break;
      case SymAddress:
      case SymBlockquote:
      case SymCenter:
      case SymFieldset:
      case SymLegend:
      case SymForm:
      case SymDiv:
        BlockElement(stop);
        break;
      case SymLink:
        LinkElement();
        break;
      case SymFormEnd:
        EndForm();
        NextSymbol();
        break;
      case SymBgsound:
        BackgroundSound();
        break;
      case SymMeta:
        Meta();
        break;
      case SymStyle:
        StyleElement();
        break;
      default:
        if (kFlowSet.Contains(sym)) {
          InlineHandler();
        } else {
          NextSymbol();
        }
        break;
    }
  }
  NextSymbol();
}

}  // namespace folium
