// The document builder: the head elements (title, base, meta, link, style, background
// sound) and the body tag.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "html/document_builder.h"
#include "html/linked_style_sheet.h"
#include "html/local_file_name.h"
#include "layout/indent_manager.h"
#include "layout/body_block.h"
#include "layout/section.h"
#include "layout/section_list.h"
#include "styles/colors.h"
#include "styles/properties.h"
#include "styles/style_list.h"
#include "styles/style_sheet_parser.h"
#include "vocabulary/ascii_case.h"
#include "vocabulary/url.h"

namespace folium {
namespace {

using P = PropIndex;

constexpr int32_t kMaxBodyMargin = 200;

std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

void DocumentBuilder::Title() {
  result_.DocTitle.clear();
  NextSymbol();
  while (Sym() == SymText) {
    result_.DocTitle.append(reader_.Token().AsText());
    NextSymbol();
  }
}

void DocumentBuilder::Base() {
  result_.DocBase = std::string(AttrText(SymHref));
  result_.DocBaseTarget = std::string(AttrText(SymTarget));
  NextSymbol();
}

void DocumentBuilder::BackgroundSound() {
  const Attribute* src = reader_.Attributes().FindAttr(SymSrc);
  if (hooks_.OnSound && src) {
    const Attribute* loop = reader_.Attributes().FindAttr(SymLoop);
    hooks_.OnSound(src->AttrText, loop ? loop->AttrNumber : 1, false);
  }
  NextSymbol();
}

void DocumentBuilder::Meta() {
  const std::string httpEquiv(AttrText(SymHttpEquiv));
  const std::string name(AttrText(SymName));
  const std::string content(AttrText(SymContent));
  if (reader_.ApplyMetaCharset(httpEquiv, content, AttrText(SymCharset))) {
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

std::string DocumentBuilder::ExpandName(const std::string& name) const {
  if (hooks_.ExpandName) return hooks_.ExpandName(name);
  return LocalFileName(name, hooks_.DocumentFolder);
}

void DocumentBuilder::LinkElement() {
  const std::string rel(AttrText(SymRel));
  const std::string rev(AttrText(SymRev));
  std::string href(AttrText(SymHref));
  if (ascii::EqualsIgnoreCase(rel, "stylesheet") && !href.empty()) {
    try {
      if (hooks_.OnStreamRequest) {
        if (std::optional<std::string> text = hooks_.OnStreamRequest(href)) {
          if (!text->empty()) ParseLinkedStyleSheet(Styles(), *text, {});
        } else {
          href = ExpandName(href);
          ReadLinkedStyleSheet(Styles(), href, FolderOf(href));
        }
      } else if (IsLocalReference(href)) {
        href = ExpandName(href);
        ReadLinkedStyleSheet(Styles(), href, FolderOf(href));
      }
    } catch (const std::exception&) {
      // A sheet that cannot be had is no sheet.
    }
  }
  if (hooks_.OnLink) hooks_.OnLink(rel, rev, href);
  NextSymbol();
}

// --- the body tag ----------------------------------------------------------------------

void DocumentBuilder::Body() {
  if (body_->ContentList->Count() > 0 || openTables_ > 0) {
    NextSymbol();
    return;
  }
  doc_.FormControls.clear();
  doc_.Panels.clear();
  // What came before the body tag is dropped.
  if (currentSection_) {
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
  body[P::MarginLeft] = marginWidth;
  body[P::MarginRight] = marginWidth;
  body[P::MarginTop] = marginHeight;
  body[P::MarginBottom] = marginHeight;

  auto& items = doc_.Items;
  items.erase(std::remove_if(items.begin(), items.end(), [&](const auto& s) { return s.get() == body_; }),
              items.end());
  auto block = std::make_unique<BodyBlock>(doc_, &doc_, body);
  body_ = block.get();
  doc_.Add(std::move(block));
  currentList_ = body_->ContentList.get();
  currentSection_ = std::make_unique<Section>(&doc_, Top(), true, nullptr);
  NextSymbol();
}

}  // namespace folium
