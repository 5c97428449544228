#include "vocabulary/tags.h"

#include <gtest/gtest.h>

#include <string>

#include "vocabulary/attributes.h"

namespace folium {
namespace {

struct TagCase {
  const char* name;
  bool endTag;
  int expected;  // ordinal, so a wrong enumerator value in the header shows up too
};

TEST(TagLookup, NamesGiveTheirStartAndEndSymbols) {
  const TagCase cases[] = {
      {"HTML", false, 0},     {"HTML", true, 10},       {"P", false, 4},
      {"P", true, 5},         {"TABLE", false, 78},     {"TABLE", true, 79},
      {"CITE", false, 24},    {"CITE", true, 26},       {"VAR", true, 27},
      {"TT", true, 33},       {"A", false, 63},         {"A", true, 64},
      {"TR", false, 82},      {"THEAD", true, 218},     {"TFOOT", true, 220},
      {"LEGEND", false, 104}, {"LEGEND", true, 105},    {"BLOCKQUOTE", false, 55},
      {"H", false, 15},       {"H", true, 16},          {"LINK", false, 75},
      {"PARAM", false, 223},  {"BR", false, 14},        {"IMG", false, 59},
      // The reader upper-cases names; other spellings still find the tag.
      {"br", false, 14},      {"Table", true, 79},
  };
  for (const TagCase& c : cases) {
    EXPECT_EQ(LookupTag(c.name, c.endTag), c.expected) << c.name << (c.endTag ? " end" : " start");
  }
}

TEST(TagLookup, UnknownNamesAndEndTagsWithoutEndSymbol) {
  const TagCase cases[] = {
      {"BR", true, SymUnknownTag},        // </br>
      {"IMG", true, SymUnknownTag},       // </img>
      {"READONLY", true, SymUnknownTag},  // last entry of the table
      {"H7", false, SymUnknownTag},       // the digit is split off only for 1..6
      {"H1", false, SymUnknownTag},       // the reader splits H1; the full name is unknown
      {"", false, SymUnknownTag},
      {"", true, SymUnknownTag},
      {"TAB", false, SymUnknownTag},      // a prefix of TABLE
      {"TABLES", false, SymUnknownTag},   // TABLE is a prefix of it
      {"HREF", false, SymUnknownTag},     // an attribute, not a tag
      {"?XML", false, SymUnknownTag},
  };
  for (const TagCase& c : cases) {
    EXPECT_EQ(LookupTag(c.name, c.endTag), c.expected) << c.name << (c.endTag ? " end" : " start");
  }
}

TEST(TagLookup, TagsThatShareTheirNameWithAttributesShareTheSymbol) {
  for (const char* name : {"TITLE", "LINK", "WRAP", "SELECTED", "STYLE", "SPAN", "LABEL", "READONLY"}) {
    EXPECT_NE(LookupTag(name, false), SymUnknownTag) << name;
    EXPECT_EQ(LookupTag(name, false), LookupAttribute(name)) << name;
  }
  // SELECTED, WRAP and READONLY are tags of their own, without end symbols.
  EXPECT_EQ(LookupTag("SELECTED", false), SymSelected);
  EXPECT_EQ(LookupTag("SELECTED", true), SymUnknownTag);
  EXPECT_EQ(LookupTag("WRAP", false), SymWrap);
  EXPECT_EQ(LookupTag("WRAP", true), SymUnknownTag);
}

TEST(TagNames, SymbolsGiveLowerCaseNames) {
  EXPECT_EQ(TagName(SymH), "h");
  EXPECT_EQ(TagName(SymTd), "td");
  EXPECT_EQ(TagName(SymBlockquote), "blockquote");
  EXPECT_EQ(TagName(SymReadonly), "readonly");
  EXPECT_EQ(TagName(SymPEnd), "");  // an end symbol
  EXPECT_EQ(TagName(SymHref), "");  // an attribute only
  EXPECT_EQ(TagName(SymText), "");
  EXPECT_EQ(TagName(SymUnknownTag), "");

  EXPECT_EQ(EndTagName(SymPEnd), "p");
  EXPECT_EQ(EndTagName(SymTfootEnd), "tfoot");
  EXPECT_EQ(EndTagName(SymP), "");
  EXPECT_EQ(EndTagName(SymUnknownTag), "");  // what </br> reads as; it ends nothing
}

TEST(TagNames, EndSymbolForStartSymbol) {
  EXPECT_EQ(EndSymbolFor(SymTable), SymTableEnd);
  EXPECT_EQ(EndSymbolFor(SymCite), SymCiteEnd);
  EXPECT_EQ(EndSymbolFor(SymLegend), SymLegendEnd);
  EXPECT_EQ(EndSymbolFor(SymBr), std::nullopt);
  EXPECT_EQ(EndSymbolFor(SymReadonly), std::nullopt);
  EXPECT_EQ(EndSymbolFor(SymHref), std::nullopt);
  EXPECT_EQ(EndSymbolFor(SymTableEnd), std::nullopt);
}

// Every start symbol's name leads back to it and to its own end symbol, and the end symbol's
// name is the same tag: catches an entry whose symbols belong to different tags.
TEST(TagNames, NamesAndSymbolsRoundTrip) {
  int startSymbols = 0;
  int endSymbols = 0;
  for (int value = 0; value <= 255; ++value) {
    const Symbol symbol = static_cast<Symbol>(value);
    const std::string_view name = TagName(symbol);
    if (!name.empty()) {
      ++startSymbols;
      EXPECT_EQ(LookupTag(name, false), symbol) << name;
      if (const std::optional<Symbol> end = EndSymbolFor(symbol)) {
        EXPECT_EQ(LookupTag(name, true), *end) << name;
        EXPECT_EQ(EndTagName(*end), name);
      } else {
        EXPECT_EQ(LookupTag(name, true), SymUnknownTag) << name;
      }
    }
    if (!EndTagName(symbol).empty()) ++endSymbols;
  }
  EXPECT_EQ(startSymbols, 82);
  EXPECT_EQ(endSymbols, 62);
}

// Each code 0..225 has a role: a tag's start or end, an attribute, or one of the reader's
// own codes; 71 and 194 have none. A start symbol is never also an end symbol, and an
// attribute shares a code only with the tags of the same name (and TEXT with text runs).
TEST(SymbolCodes, EveryCodeHasExactlyTheRolesItShould) {
  const int readerCodes[] = {SymUnknownAttr, SymOtherChar, SymUnknownTag, SymText, SymEof, SymEol};
  for (int value = 0; value <= 255; ++value) {
    const Symbol symbol = static_cast<Symbol>(value);
    const bool start = !TagName(symbol).empty();
    const bool end = !EndTagName(symbol).empty();
    const bool attribute = !AttributeName(symbol).empty();
    bool reader = false;
    for (int code : readerCodes) reader = reader || code == value;

    if (value > 225 || value == 71 || value == 194) {
      EXPECT_FALSE(start || end || attribute || reader) << value;
      continue;
    }
    EXPECT_TRUE(start || end || attribute || reader) << "code " << value << " has no role";
    EXPECT_FALSE(start && end) << value;
    EXPECT_FALSE(reader && (start || end)) << value;
    if (attribute && start) {
      EXPECT_EQ(AttributeName(symbol), TagName(symbol)) << value;
    }
    if (attribute && reader) {
      EXPECT_EQ(value, SymText);
    }
  }
}

}  // namespace
}  // namespace folium
