// The document builder: the head elements (title, base, meta, link, style, background
// sound) and the body tag.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "html/document_builder.h"
#include "html/linked_style_sheet.h"
#include "layout/indent_manager.h"
#include "layout/body_block.h"
#include "layout/section.h"
#include "layout/section_list.h"
#include "styles/colors.h"
#include "styles/properties.h"
#include "styles/style_list.h"
#include "styles/style_sheet_parser.h"
#include "vocabulary/ascii_case.h"

namespace folium {
namespace {

using P = PropIndex;

// Takes the head elements into the build result, the document's settings and its style list, and
// starts the document's content afresh at the body tag. Each handler begins with its own tag
// current, reads the attributes before moving on, and leaves the reader on a symbol it has not
// handled. Embedded and linked style sheets go into the same Styles() list that the body tag later
// writes its link colours to. The host's hooks hear of links, meta tags and sounds where they are
// set.
constexpr int32_t kMaxBodyMargin = 200;

}  // namespace

// A later title replaces an earlier one. The text ends at the first symbol that is not text, which
// is left for the caller.
void DocumentBuilder::Title() {
  result_.DocTitle.clear();
  NextSymbol();
  while (Sym() == SymText) {
    result_.DocTitle.append(reader_.Token().AsText());
    NextSymbol();
  }
}

void DocumentBuilder::Base() {
  // As in a browser, the first base that names a place is the document's base.
  const std::string_view href = AttrText(SymHref);
  if (result_.DocBase.empty() && !href.empty()) {
    result_.DocBase = std::string(href);
    doc_.Settings.Names.SetBase(href);
  }
  // Unlike the base itself, the target follows the latest BASE tag, even one that names no place.
  result_.DocBaseTarget = std::string(AttrText(SymTarget));
  NextSymbol();
}

void DocumentBuilder::BackgroundSound() {
  const Attribute* src = reader_.Attributes().FindAttr(SymSrc);
  if (hooks_.OnSound && src) {
    const Attribute* loop = reader_.Attributes().FindAttr(SymLoop);
    // Without a loop attribute the sound is asked for once.
    hooks_.OnSound(src->AttrText, loop ? loop->AttrNumber : 1, false);
  }
  NextSymbol();
}

void DocumentBuilder::Meta() {
  const std::string httpEquiv(AttrText(SymHttpEquiv));
  const std::string name(AttrText(SymName));
  const std::string content(AttrText(SymContent));
  if (reader_.ApplyMetaCharset(httpEquiv, content, AttrText(SymCharset))) {
    // The result takes over the character set and code page in force on the style stack after the
    // tag has been applied.
    result_.Charset = Top().FontCharset;
    result_.CodePage = Top().TextCodePage;
  }
  if (hooks_.OnMeta) hooks_.OnMeta(httpEquiv, name, content);
  NextSymbol();
}

void DocumentBuilder::StyleElement() {
  reader_.ReadStyleElement(Styles());
  NextSymbol();
}

// --- linked style sheets -----------------------------------------------------------------

void DocumentBuilder::LinkElement() {
  const std::string rel(AttrText(SymRel));
  const std::string rev(AttrText(SymRev));
  std::string href(AttrText(SymHref));
  if (ascii::EqualsIgnoreCase(rel, "stylesheet") && !href.empty()) {
    try {
      std::optional<std::string> text;
      // The host is asked first. An empty text counts as an answer and adds no rules; only when no
      // text comes back is the local file tried.
      if (hooks_.OnStreamRequest) text = hooks_.OnStreamRequest(href);
      const DocumentNames& names = doc_.Settings.Names;
      if (text) {
        if (!text->empty()) ParseLinkedStyleSheet(Styles(), *text, {});
      } else if (const std::string path = names.LocalPath(href); !path.empty()) {
        // The URL is made from the name as the document wrote it, before the next line replaces
        // href with the file name.
        const std::string url = names.Url(href);
        href = hooks_.ExpandName ? hooks_.ExpandName(href) : path;
        ReadLinkedStyleSheet(Styles(), href, url);
      }
    } catch (const std::exception&) {
      // A sheet that cannot be had is no sheet.
    }
  }
  // Called for every LINK, whatever its rel, and also after a sheet could not be read.
  if (hooks_.OnLink) hooks_.OnLink(rel, rev, href);
  NextSymbol();
}

// --- the body tag ----------------------------------------------------------------------

void DocumentBuilder::Body() {
  // A body tag counts only while the body block is empty and no table is open; otherwise it is
  // skipped, attributes and all.
  if (body_->ContentList->Count() > 0 || openTables_ > 0) {
    NextSymbol();
    return;
  }
  doc_.FormControls.clear();
  doc_.Panels.clear();
  // What came before the body tag is dropped.
  if (currentSection_) {
    // The name table refers to the section by its address, so the entry has to go before the
    // section is destroyed.
    doc_.IDNames.RemoveObject(currentSection_.get());
    currentSection_.reset();
  }

  Properties& body = OpenElement("body");
  int32_t marginWidth = doc_.Defaults.MarginWidth;
  int32_t marginHeight = doc_.Defaults.MarginHeight;
  StyleList& styles = Styles();
  for (const Attribute& a : reader_.Attributes().Items()) {
    switch (a.AttrSymbol) {
      case SymText:
        // A colour that cannot be parsed changes nothing, and one already set by the styles stays.
        if (const auto c = ParseColorText(a.AttrText, false)) body.SetIfNotSet(P::Color, *c);
        break;
      case SymBgcolor:
        if (const auto c = ParseColorText(a.AttrText, false)) body.SetIfNotSet(P::BackgroundColor, *c);
        break;
      case SymBackground:
        body.SetIfNotSet(P::BackgroundImage, "url(" + a.AttrText + ")");
        break;
      case SymLink:
      case SymVlink:
      case SymOlink:
        if (const auto c = ParseColorText(a.AttrText, false)) {
          styles.SetLinkColor(a.AttrSymbol == SymLink ? "link" : a.AttrSymbol == SymVlink ? "visited" : "hover", *c);
          if (a.AttrSymbol == SymOlink) doc_.LinkHoverActive = styles.LinkHoverActive = true;
        }
        break;
      case SymMarginwidth:
      case SymLeftmargin:
        // Kept between 0 and 200: 500 becomes 200 and -5 becomes 0. If both marginwidth and
        // leftmargin are given, the later one in the tag wins.
        marginWidth = std::clamp(a.AttrNumber, 0, kMaxBodyMargin);
        break;
      case SymMarginheight:
      case SymTopmargin:
        marginHeight = std::clamp(a.AttrNumber, 0, kMaxBodyMargin);
        break;
      case SymBgproperties:
        if (ascii::EqualsIgnoreCase(a.AttrText, "fixed")) body.SetIfNotSet(P::BackgroundAttachment, "fixed");
        break;
      default:
        break;
    }
  }
  // One width serves both sides, so leftmargin=20 sets the left and the right margin to 20; the
  // height works likewise for top and bottom.
  body[P::MarginLeft] = marginWidth;
  body[P::MarginRight] = marginWidth;
  body[P::MarginTop] = marginHeight;
  body[P::MarginBottom] = marginHeight;

  auto& items = doc_.Items;
  // Destroys the old body block. Until they are set again below, body_ and currentList_ point to
  // freed memory, so nothing may use them in between.
  items.erase(std::remove_if(items.begin(), items.end(), [&](const auto& s) { return s.get() == body_; }),
              items.end());
  // Built only after the attribute loop, so that the block is made from the finished properties.
  auto block = std::make_unique<BodyBlock>(doc_, &doc_, body);
  body_ = block.get();
  doc_.Add(std::move(block));
  currentList_ = body_->ContentList.get();
  currentSection_ = std::make_unique<Section>(&doc_, Top(), true, nullptr);
  NextSymbol();
}

}  // namespace folium
