/*
 * Maps tag names to start and end symbols and back, with one constant table behind all four
 * functions. Each function walks the table from the front and stops at the first entry that fits,
 * so a miss costs a full pass. SymUnknownTag serves both as the answer for an unknown name and as
 * the mark of an entry without an end symbol, and the functions that deal with end symbols have to
 * keep the two meanings apart. Returned names are views of string literals and stay valid for the
 * whole run.
 */
#include "vocabulary/tags.h"

#include <array>

#include "vocabulary/ascii_case.h"

namespace folium {
namespace {

struct TagEntry {
  std::string_view name;  // lower case
  Symbol start;
  Symbol end;  // SymUnknownTag: the tag has no end symbol
};

// Table order matters: lookups take the first equal entry, and the symbol-to-name
// searches return the first entry with that symbol.
constexpr std::array<TagEntry, 82> kTags = {{
    {"html", SymHtml, SymHtmlEnd},
    {"title", SymTitle, SymTitleEnd},
    {"body", SymBody, SymBodyEnd},
    {"head", SymHead, SymHeadEnd},
    {"b", SymB, SymBEnd},
    {"i", SymI, SymIEnd},
    {"h", SymH, SymHEnd},
    {"em", SymEm, SymEmEnd},
    {"strong", SymStrong, SymStrongEnd},
    {"u", SymU, SymUEnd},
    {"cite", SymCite, SymCiteEnd},
    {"var", SymVar, SymVarEnd},
    {"tt", SymTt, SymTtEnd},
    {"code", SymCode, SymCodeEnd},
    {"kbd", SymKbd, SymKbdEnd},
    {"samp", SymSamp, SymSampEnd},
    {"ol", SymOl, SymOlEnd},
    {"ul", SymUl, SymUlEnd},
    {"dir", SymDir, SymDirEnd},
    {"menu", SymMenu, SymMenuEnd},
    {"dl", SymDl, SymDlEnd},
    {"a", SymA, SymAEnd},
    {"address", SymAddress, SymAddressEnd},
    {"blockquote", SymBlockquote, SymBlockquoteEnd},
    {"pre", SymPre, SymPreEnd},
    {"center", SymCenter, SymCenterEnd},
    {"table", SymTable, SymTableEnd},
    {"td", SymTd, SymTdEnd},
    {"th", SymTh, SymThEnd},
    {"caption", SymCaption, SymCaptionEnd},
    {"form", SymForm, SymFormEnd},
    {"textarea", SymTextarea, SymTextareaEnd},
    {"select", SymSelect, SymSelectEnd},
    {"option", SymOption, SymOptionEnd},
    {"font", SymFont, SymFontEnd},
    {"sub", SymSub, SymSubEnd},
    {"sup", SymSup, SymSupEnd},
    {"big", SymBig, SymBigEnd},
    {"small", SymSmall, SymSmallEnd},
    {"p", SymP, SymPEnd},
    {"map", SymMap, SymMapEnd},
    {"frameset", SymFrameset, SymFramesetEnd},
    {"noframes", SymNoframes, SymNoframesEnd},
    {"script", SymScript, SymScriptEnd},
    {"div", SymDiv, SymDivEnd},
    {"s", SymS, SymSEnd},
    {"strike", SymStrike, SymStrikeEnd},
    {"tr", SymTr, SymTrEnd},
    {"nobr", SymNobr, SymNobrEnd},
    {"style", SymStyle, SymStyleEnd},
    {"span", SymSpan, SymSpanEnd},
    {"colgroup", SymColgroup, SymColgroupEnd},
    {"label", SymLabel, SymLabelEnd},
    {"thead", SymThead, SymTheadEnd},
    {"tbody", SymTbody, SymTbodyEnd},
    {"tfoot", SymTfoot, SymTfootEnd},
    {"object", SymObject, SymObjectEnd},
    {"dd", SymDd, SymDdEnd},
    {"dt", SymDt, SymDtEnd},
    {"li", SymLi, SymLiEnd},
    {"fieldset", SymFieldset, SymFieldsetEnd},
    {"legend", SymLegend, SymLegendEnd},
    // No end symbols from here on: their end tags read as unknown tags.
    {"br", SymBr, SymUnknownTag},
    {"hr", SymHr, SymUnknownTag},
    {"img", SymImg, SymUnknownTag},
    {"base", SymBase, SymUnknownTag},
    {"button", SymButton, SymUnknownTag},
    {"input", SymInput, SymUnknownTag},
    {"selected", SymSelected, SymUnknownTag},
    {"basefont", SymBasefont, SymUnknownTag},
    {"area", SymArea, SymUnknownTag},
    {"frame", SymFrame, SymUnknownTag},
    {"page", SymPage, SymUnknownTag},
    {"bgsound", SymBgsound, SymUnknownTag},
    {"wrap", SymWrap, SymUnknownTag},
    {"meta", SymMeta, SymUnknownTag},
    {"panel", SymPanel, SymUnknownTag},
    {"wbr", SymWbr, SymUnknownTag},
    {"link", SymLink, SymUnknownTag},
    {"col", SymCol, SymUnknownTag},
    {"param", SymParam, SymUnknownTag},
    {"readonly", SymReadonly, SymUnknownTag},
}};

// Checked at compile time: the entries with an end symbol form one block at the front of the
// table.
constexpr bool EndSymbolsComeFirst() {
  for (std::size_t i = 0; i < kTags.size(); ++i) {
    // Both sides must agree, so an entry fails on either side of the border: "legend" at index 61
    // needs an end symbol and "br" at 62 must have none. A new tag with an end symbol goes before
    // "br" and raises both the 62 and the array size.
    if ((i < 62) != (kTags[i].end != SymUnknownTag)) return false;
  }
  return true;
}
static_assert(EndSymbolsComeFirst(), "exactly the first 62 tags have end symbols");

}  // namespace

Symbol LookupTag(std::string_view name, bool endTag) {
  for (const TagEntry& tag : kTags) {
    // For an end tag such as </br> this returns SymUnknownTag from a matching entry, which the
    // caller can't tell from a name that is not in the table.
    if (ascii::EqualsIgnoreCase(name, tag.name)) return endTag ? tag.end : tag.start;
  }
  return SymUnknownTag;
}

std::string_view TagName(Symbol startSymbol) {
  for (const TagEntry& tag : kTags) {
    if (tag.start == startSymbol) return tag.name;
  }
  // An empty view whose data pointer is null: test it with empty() rather than passing data() on.
  return {};
}

std::string_view EndTagName(Symbol endSymbol) {
  // Needed because entries without an end symbol store SymUnknownTag: the loop would stop at the
  // first of them and answer "br".
  if (endSymbol == SymUnknownTag) return {};
  for (const TagEntry& tag : kTags) {
    if (tag.end == endSymbol) return tag.name;
  }
  return {};
}

std::optional<Symbol> EndSymbolFor(Symbol startSymbol) {
  for (const TagEntry& tag : kTags) {
    if (tag.start == startSymbol) {
      // Turns the table's mark into an empty optional, so a caller never takes SymUnknownTag for a
      // real closing symbol. SymTable gives SymTableEnd, SymBr gives none.
      if (tag.end == SymUnknownTag) return std::nullopt;
      return tag.end;
    }
  }
  return std::nullopt;
}

}  // namespace folium
