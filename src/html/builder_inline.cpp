// The document builder: what may stand inside a paragraph (text, phrase elements, links,
// fonts, line breaks, rules, objects, scripts, image maps), one symbol at a time.
#include <algorithm>
#include <string>

#include "html/document_builder.h"
#include "layout/indent_manager.h"
#include "layout/horizontal_rule.h"
#include "layout/section.h"
#include "layout/section_list.h"
#include "styles/colors.h"
#include "styles/font_families.h"
#include "styles/properties.h"
#include "styles/style_list.h"
#include "vocabulary/ascii_case.h"
#include "vocabulary/tags.h"

namespace folium {
namespace {

using P = PropIndex;

// LineBreak puts this at the end of the section it closes, so a BR with no text before it still
// leaves a section that holds one character.
constexpr char16_t kBreakChar = 8;

}  // namespace

void DocumentBuilder::InlineHandler() {
  const Symbol sym = Sym();
  if (kPhraseStarts.Contains(sym) || kSizeStarts.Contains(sym)) {
    // A size element opens a section while the outer element is still on top of the stack;
    // FontChange below then switches it to the new font. A phrase element needs none, since
    // FontChange skips a missing section and the next NewSection takes its font from Top().
    if (kSizeStarts.Contains(sym)) EnsureSection();
    OpenElement(TagName(sym)).SetInheritedBackground();
    InlineBorderStart();
    FontChange();
    NextSymbol();
    return;
  }
  if (kPhraseEnds.Contains(sym) || kSizeEnds.Contains(sym)) {
    // The pop comes first because FontChange reads the top of the stack, which must be the outer
    // element again.
    PopElement(EndTagName(sym));
    FontChange();
    NextSymbol();
    return;
  }
  switch (sym) {
    case SymBr:
      LineBreak();
      break;
    case SymH:
      if (reader_.HeadingLevel() >= 1 && reader_.HeadingLevel() <= 6) {
        Heading();
      } else {
        NextSymbol();
      }
      break;
    case SymHr:
      Rule();
      break;
    case SymPre:
      // A PRE without WRAP returns past its end tag or the source end. When TABLE, /TD or /TH cuts
      // the text short, that symbol stays current for the flow to handle, so no NextSymbol follows
      // here.
      Preformatted();
      break;
    case SymPreEnd:
      // The preformatted reader takes its own end tag, so an open "pre" here is a PRE
      // WRAP: like a PRE, its text ends with it, and what follows starts anew in the
      // outer font. A stray end tag changes nothing.
      if (ElementOpen("pre")) CloseSection();
      PopElement("pre");
      NextSymbol();
      break;
    case SymImg:
    case SymPanel:
      InlineObject();
      NextSymbol();
      break;
    case SymA:
      LinkStart();
      NextSymbol();
      break;
    case SymAEnd:
      EndLink();
      NextSymbol();
      break;
    case SymText:
      Text();
      NextSymbol();
      break;
    case SymTable:
      ParseTable();
      break;
    case SymInput:
    case SymSelect:
    case SymTextarea:
    case SymButton:
      if (FormControl()) NextSymbol();
      break;
    case SymFont:
    case SymBasefont:
      FontElement(false);
      FontChange();
      NextSymbol();
      break;
    case SymFontEnd:
      PopElement("font");
      FontChange();
      NextSymbol();
      break;
    case SymMap:
      ImageMap();
      break;
    case SymPage:
      CloseSection();
      AppendPage();
      NextSymbol();
      break;
    case SymScript:
      Script();
      NextSymbol();
      break;
    case SymNobr:
    case SymNobrEnd:
      NoBreak(sym == SymNobr);
      NextSymbol();
      break;
    case SymWbr:
      WordBreak();
      NextSymbol();
      break;
    case SymObject:
      Object();
      break;
    default:  // /H, /TEXTAREA, /OBJECT, /SCRIPT and anything else
      NextSymbol();
      break;
  }
}

void DocumentBuilder::Text() {
  const TokenBuffer& token = reader_.Token();
  if (currentSection_) {
    AddToken(token);
    return;
  }
  // A single space between blocks makes nothing.
  if (token.Empty() || token.AsText() == u" ") return;
  // Text that opens a section itself gets the first-line indent; the section LineBreak leaves open
  // is made without it.
  currentSection_ = NewSection(true, false);
  AddToken(token);
}

void DocumentBuilder::LineBreak() {
  // With CLEAR no break character is written and the section left open carries the clear value.
  // NewSection and BreakPageAtBr both read the tag's attributes, so NextSymbol waits until the
  // end.
  if (reader_.Attributes().FindAttr(SymClear)) {
    CloseSection();
    currentSection_ = NewSection(false, true);
    if (BreakPageAtBr()) {
      CloseSection();
      AppendPage();
      currentSection_ = NewSection(false, true);
    }
  } else {
    EnsureSection(false, true);
    currentSection_->AppendChar(kBreakChar, reader_.TagStartPos(), Context());
    CloseSection();
    if (BreakPageAtBr()) AppendPage();
    currentSection_ = NewSection(false, true);
  }
  NextSymbol();
}

void DocumentBuilder::Rule() {
  CloseSection();
  Properties& props = OpenElement("hr");
  RuleAttributes attrs;
  attrs.Align = std::string(AttrText(SymAlign));
  if (const Attribute* width = reader_.Attributes().FindAttr(SymWidth)) {
    attrs.Width = width->AttrText;
    attrs.WidthNumber = width->AttrNumber;
  }
  if (const Attribute* size = reader_.Attributes().FindAttr(SymSize)) attrs.Size = size->AttrNumber;
  if (const Attribute* color = reader_.Attributes().FindAttr(SymColor)) {
    attrs.Color = ParseColorText(color->AttrText, false);
  }
  attrs.NoShade = reader_.Attributes().FindAttr(SymNoshade) != nullptr;
  // props came from pushing the element, so the line and its block are built from it before
  // PopElement takes the element off the stack.
  auto line = std::make_unique<HorzLine>(doc_, props, attrs);
  currentList_->Add(std::make_unique<HRBlock>(doc_, currentList_, props, std::move(line)));
  PopElement("hr");
  NextSymbol();
}

void DocumentBuilder::LinkStart() {
  std::string_view pseudo;
  const AttributeList& attrs = reader_.Attributes();
  if (const Attribute* href = attrs.FindAttr(SymHref)) {
    // A second A with HREF ends the open link first: EndLink stamps the end position on the old
    // link's runs, which needs linkTarget_ before Set overwrites it.
    if (inLink_) EndLink();
    inLink_ = true;
    linkTarget_.Set(href->AttrText, std::string(AttrText(SymTarget)), reader_.SourcePos(), attrs.NameValueList());
    if (const Attribute* tab = attrs.FindAttr(SymTabindex)) linkTarget_.TabIndex = tab->AttrNumber;
    pseudo = "link";
  }
  OpenElement("a", pseudo).SetInheritedBackground();
  InlineBorderStart();
  // Either branch leaves a section open, which the anchor mark and StartLinkRun below rely on.
  if (currentSection_) {
    FontChange();
  } else {
    EnsureSection();
  }
  if (const Attribute* name = attrs.FindAttr(SymName)) {
    std::string anchor;
    // Anchors are kept in upper case without one leading number sign: "#top" becomes "TOP", while
    // "#" alone ends up empty and records nothing.
    for (char c : name->AttrText) anchor.push_back(ascii::ToUpper(c));
    if (!anchor.empty() && anchor.front() == '#') anchor.erase(0, 1);
    if (!anchor.empty()) {
      doc_.IDNames.AddChPos(anchor, std::make_unique<ChPosObj>(&doc_, reader_.SourcePos()));
      currentSection_->HasAnchor = true;
    }
  }
  if (!pseudo.empty()) currentSection_->StartLinkRun(Top(), linkTarget_);
}

void DocumentBuilder::FontElement(bool preformatted) {
  const bool isBasefont = Sym() == SymBasefont;
  const AttributeList& attrs = reader_.Attributes();
  std::optional<int> size;
  if (const Attribute* a = attrs.FindAttr(SymSize)) {
    int n = a->AttrNumber;
    // A signed size counts from the base level: at the starting level 3, "+2" gives 5, and "+9"
    // gives 12, which is clamped to 7. A lone sign is not relative. BASEFONT stores the clamped
    // result, which stays in force after its element is popped.
    if (a->AttrText.size() > 1 && (a->AttrText[0] == '+' || a->AttrText[0] == '-')) n += basefontLevel_;
    size = std::clamp(n, 1, 7);
    if (isBasefont) basefontLevel_ = *size;
  }
  std::optional<ColorRef> color;
  if (const Attribute* a = attrs.FindAttr(SymColor)) color = ParseColorText(a->AttrText, false);
  std::optional<std::string> face;
  if (const Attribute* a = attrs.FindAttr(SymFace); a && !isBasefont && !a->AttrText.empty()) face = a->AttrText;
  const std::string charset(AttrText(SymCharset));

  Properties& font = OpenElement("font");
  font.SetInheritedBackground();
  InlineBorderStart();
  if (color) font.SetIfNotSet(P::Color, *color);
  if (size) {
    const FontSizeScale& sizes = Styles().FontSizes();
    font.SetIfNotSet(P::FontSize, preformatted ? sizes.PreFontSizeTable(*size) : sizes.FontSizeTable(*size));
  }
  if (face) font.SetIfNotSet(P::FontFamily, FirstInstalledFamily(*face));
  // The same rule as a meta tag's, byte-order mark first; it applies to the font's text.
  if (!charset.empty()) reader_.ApplyCharsetText(charset);
}

void DocumentBuilder::WordBreak() {
  if (currentSection_ && currentSection_->Length() > 0) currentSection_->MarkBreakAfterLast();
}

void DocumentBuilder::Script() { reader_.ReadScript(); }

void DocumentBuilder::ImageMap() {
  constexpr int kMaxStrayTags = 3;
  MapDefinition map;
  for (char c : AttrText(SymName)) map.Name.push_back(ascii::ToUpper(c));
  NextSymbol();
  int strays = 0;
  // A MAP that is never closed must not swallow the document: the third symbol that is neither
  // AREA nor text ends the loop. The count is for the whole map, and an AREA does not reset it. A
  // map is added only when /MAP was reached.
  while (Sym() != SymMapEnd && Sym() != SymEof && strays < kMaxStrayTags) {
    if (Sym() == SymArea) {
      map.Areas.push_back(reader_.Attributes().NameValueList());
    } else if (Sym() != SymText) {
      ++strays;
    }
    NextSymbol();
  }
  if (Sym() == SymMapEnd) AddImageMap(std::move(map));
  NextSymbol();
}

// beforeSymbol runs ahead of each symbol read once a host hook exists. The preformatted reader
// saves its place there, so it can go back to just before the last symbol and read on as
// characters.
void DocumentBuilder::Object(const std::function<void()>& beforeSymbol) {
  if (!hooks_.OnObject) {
    // Without a host that shows objects, their content is the fallback to show.
    NextSymbol();
    return;
  }
  // Copied now, because reading the PARAM tags below replaces the reader's attributes.
  const std::vector<std::string> attributes = reader_.Attributes().NameValueList();
  EnsureSection();
  OpenElement("object");
  std::vector<std::string> params;
  for (;;) {
    reader_.SkipBlanks();
    if (beforeSymbol) beforeSymbol();
    NextSymbol();
    // The first symbol that is not a PARAM ends the list and stays current, as the start of the
    // content. A PARAM without a name is passed over; one without a value is given as its name
    // alone.
    if (Sym() != SymParam) break;
    const Attribute* name = reader_.Attributes().FindAttr(SymName);
    if (!name) continue;
    const Attribute* value = reader_.Attributes().FindAttr(SymValue);
    params.push_back(value ? name->AttrText + "=" + value->AttrText : name->AttrText);
  }
  const bool wantPanel = hooks_.OnObject(attributes, params);
  PopElement("object");
  if (!wantPanel) return;  // the content is read as ordinary content
  // The host shows the object, so the fallback content is dropped. The loop stops on /OBJECT
  // without reading past it; InlineHandler's default case does that.
  while (Sym() != SymObjectEnd && Sym() != SymEof) {
    if (beforeSymbol) beforeSymbol();
    NextSymbol();
  }
}

}  // namespace folium
