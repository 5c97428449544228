#pragma once
// Builds the document tree from HTML: a recursive-descent parser over the reader's
// symbols that accepts any input. There is no error recovery as such, only rules about
// which symbols end which construct, so every input produces a document. While it reads,
// it keeps the property stack in step with the open elements (each layout object it
// creates gets the top set), registers ids and anchor names, reads style elements, linked
// sheets and style attributes into the document's style sheet, and hands head
// information to the host.
//
// Element nesting is tracked only by the property stack and by the recursion of the
// routines below: each one returns when its own end tag arrives, when a symbol of its
// stop set arrives, or at the end of the source.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "html/builder_hooks.h"
#include "html/document_outline.h"
#include "html/generated_content.h"
#include "html/html_reader.h"
#include "html/symbol_set.h"
#include "layout/section.h"
#include "layout/url_target.h"
#include "styles/prop_stack.h"

namespace folium {

class Block;
class BodyBlock;
class ButtonFormControlObj;
class CellBasic;
class HtmlForm;
class Properties;
class SectionList;
class SelectFormControlObj;
class StyleList;
class TokenBuffer;

// The list kind of an item outside any list (a code no tag uses).
inline constexpr Symbol kLoneItemKind = static_cast<Symbol>(194);

// What a build hands back to the host.
struct BuildResult {
  std::u16string DocTitle;    // the TITLE element's text
  std::string DocBase;        // HREF of the BASE element
  std::string DocBaseTarget;  // its TARGET
  // The character set and code page the head declared last (meta tags), for the host's
  // own use of the document's text.
  uint8_t Charset = 1;
  int CodePage = 0;
  // The source ended inside a comment: the document ends where the comment began.
  bool CommentLeftOpen = false;
};

// Builds `document` (which the host has emptied and given its defaults, see
// SetDefaults) from HTML source.
BuildResult ParseHtmlDocument(std::string source, SectionList& document, const BuilderHooks& hooks = {});
// Builds `document` from plain text: every line one preformatted section.
BuildResult ParseTextDocument(std::string source, SectionList& document, const BuilderHooks& hooks = {});

class DocumentBuilder {
  // Reads tables with the builder's state and steps.
  friend class TableBuilder;

 public:
  DocumentBuilder(SectionList& document, const BuilderHooks& hooks);
  ~DocumentBuilder();
  DocumentBuilder(const DocumentBuilder&) = delete;
  DocumentBuilder& operator=(const DocumentBuilder&) = delete;

  BuildResult ParseHtml(std::string source);
  BuildResult ParseText(std::string source);

 private:
  // One open list's numbering and the items that share a section (display: inline).
  struct ListState {
    Symbol kind;       // the list's start symbol; 194 for an item outside any list
    bool plain = false;
    char typeChar = '1';
    int32_t number = 1;
    Block* itemBlock = nullptr;
    Section* itemSection = nullptr;
  };
  // Constructs nest at most this deep; a block, list or table that would open deeper is
  // read as if its start tag were not there, so that its content stays, at the depth
  // reached, and reading never runs out of stack whatever the markup.
  static constexpr int kMaxNesting = 200;
  class Nesting {
   public:
    explicit Nesting(DocumentBuilder& builder);
    ~Nesting();
    Nesting(const Nesting&) = delete;
    Nesting& operator=(const Nesting&) = delete;

   private:
    DocumentBuilder& builder_;
  };
  bool AtNestingLimit() const { return depth_ >= kMaxNesting; }

  // The properties of a P tag that a run of P tags passes on to the paragraph.
  struct ParagraphTag;
  class PreformattedReader;
  // A MAP element that reached its end tag: its name (upper case) and each AREA's
  // attribute lines.
  struct MapDefinition {
    std::string Name;
    std::vector<std::vector<std::string>> Areas;
  };
  // One OPTION of a SELECT.
  struct SelectOption {
    std::u16string Text;  // trimmed
    bool Selected = false;
    std::vector<std::string> Attributes;
    int CodePage = 0;
  };

  // --- setting up ------------------------------------------------------------------
  void Prepare(std::string source, bool plainText);
  void Finish();
  StyleList& Styles();

  // --- common steps ----------------------------------------------------------------
  Properties& Top() { return stack_.Top(); }
  Properties& OpenElement(std::string_view name, std::string_view pseudo = {});
  // Pushes the set of an element read from the source: `attributes` for the selectors
  // that test them, `tagPos` where its start tag began, for what the outline tells of
  // what follows it. Then starts its counters and generated content.
  Properties& PushSourceElement(std::string_view name, std::string_view classKey, std::string_view idKey,
                                StyleAttrPtr style, std::string_view title, std::string_view pseudo,
                                std::vector<std::pair<std::string, std::string>> attributes, int32_t tagPos);
  void PopElement(std::string_view name);
  // Generated content: the element just opened gets its counters, and its ::before text
  // waits for the element's first text; the ::after text of `name`, when it is the
  // innermost open element, goes into the text still open.
  void StartGenerated();
  void EmitPendingBefore();
  void EndElementText(std::string_view name);
  void EmitGenerated(Properties& box, std::string_view text);
  // An element of that name is open above the base set.
  bool ElementOpen(std::string_view name) const;
  void InlineBorderStart();
  void CloseSection();
  void EnsureSection(bool firstLineIndent = true, bool withAttributes = false);
  std::unique_ptr<Section> NewSection(bool firstLineIndent, bool withAttributes);
  std::unique_ptr<Section> NewPreFormated(bool firstLineIndent);
  // What text added now needs to know: the open elements and NOBR.
  TextContext Context();
  Block* EnterBlock(std::unique_ptr<Block> block);
  void LeaveBlock(Block* block, CellBasic* parent);
  void FontChange();
  void ApplyAlign();
  void EndLink();
  void AddToken(const TokenBuffer& token);
  void NextSymbol() { reader_.NextSymbol(); }
  Symbol Sym() const { return reader_.Sym(); }
  // The text of an attribute of the current tag (empty when absent).
  std::string_view AttrText(Symbol attr) const;
  // Whether the page-break flags of a BR (with the tag's class and style) ask for a break.
  bool BreakPageAtBr();
  void AppendPage();

  // --- the flow ----------------------------------------------------------------------
  void ParseFlow(const SymbolSet& stop);
  void InlineHandler();
  void Paragraph(const SymbolSet& stop);
  void LineBreak();
  void Rule();
  void Heading();
  void LinkStart();
  void Text();
  void FontElement(bool preformatted);
  void ImageMap();
  void Script();
  void Object(const std::function<void()>& beforeSymbol = {});
  void NoBreak(bool on) { noWrapActive_ = on; }
  void WordBreak();

  // --- blocks and lists --------------------------------------------------------------
  void BlockElement(const SymbolSet& stop);
  void Center(const SymbolSet& stop);
  void Division(const SymbolSet& stop);
  void Legend(const SymbolSet& stop);
  void Form(const SymbolSet& stop);
  void List(const SymbolSet& stop);
  void ListItem(ListState& list, const SymbolSet& stop);
  void LoneListItem(Symbol kind);

  // --- preformatted text ---------------------------------------------------------------
  void Preformatted();

  // --- head and body -------------------------------------------------------------------
  void Title();
  void Body();
  void Base();
  void LinkElement();
  void BackgroundSound();
  void Meta();
  void StyleElement();
  std::optional<std::string> FetchStyleSheet(const std::string& href, std::string& basePath, std::string& expanded);

  // --- the parts that later work plugs in ----------------------------------------------
  // A table, read through to the symbol after it.
  void ParseTable();
  // IMG and PANEL: an inline object in the current section.
  void InlineObject();
  void AddImageMap(MapDefinition map);

  // --- forms (builder_forms.cpp) -------------------------------------------------------
  // FORM makes a new form current; /FORM leaves none current.
  void StartForm();
  void EndForm();
  // The current form, made when a control comes outside any form.
  HtmlForm& CurrentForm();
  // INPUT, SELECT, TEXTAREA and BUTTON, with the tag current: the control joins the
  // current form and section. Answers whether the current symbol is used up (the caller
  // then reads the next); a select or button that ended at a symbol of another construct
  // leaves it current.
  bool FormControl();
  void ReadOptionsInto(SelectFormControlObj& select);
  std::vector<SelectOption> ReadSelectOptions();
  bool ReadButtonCaption(ButtonFormControlObj& button);

  SectionList& doc_;
  BuilderHooks hooks_;
  HtmlReader reader_;
  HtmlPropStack stack_;
  BuildResult result_;

  CellBasic* currentList_ = nullptr;
  std::unique_ptr<Section> currentSection_;
  BodyBlock* body_ = nullptr;
  UrlTarget linkTarget_;
  bool inLink_ = false;
  int basefontLevel_ = 3;
  bool noWrapActive_ = false;
  int listLevel_ = 0;
  int openTables_ = 0;
  HtmlForm* currentForm_ = nullptr;  // owned by the document
  int depth_ = 0;
  // Inside preformatted text, fonts take the preformatted size table.
  bool inPreformatted_ = false;

  GeneratedContent generated_;
  // Built when the first selector asks what follows an element.
  std::unique_ptr<DocumentOutline> outline_;
  std::optional<int32_t> lookAheadPos_;
  std::unique_ptr<Properties> pendingBefore_;
  std::string pendingBeforeText_;
  int pendingBeforeIndex_ = 0;
};

}  // namespace folium
