/*
 * Checks the attribute table in both directions: known names against fixed symbol numbers, near
 * misses against the unknown symbol, and symbols back to their lower-case names.
 */
#include "vocabulary/attributes.h"

#include <gtest/gtest.h>

namespace folium {
namespace {

struct AttributeCase {
  const char* name;
  int expected;  // ordinal
};

// The expected values are plain numbers rather than Sym constants, so renumbering the symbols
// fails here even when the table still compiles.
TEST(AttributeLookup, NamesGiveTheirSymbols) {
  const AttributeCase cases[] = {
      {"HREF", 65},         {"NAME", 66},         {"TEXT", 73},  // the text-run code
      {"BGCOLOR", 76},      {"LINK", 75},         {"BORDER", 88},
      {"VALUE", 98},        {"SELECTED", 121},    {"COLOR", 125},
      {"FACE", 126},        {"VSPACE", 159},      {"HTTP-EQUIV", 178},
      {"CONTENT", 179},     {"CLASS", 188},       {"ID", 189},
      {"STYLE", 190},       {"TITLE", 1},         {"SPAN", 192},
      {"BORDERCOLOR", 139}, {"BORDERCOLORLIGHT", 198}, {"BORDERCOLORDARK", 199},
      {"CHARSET", 200},     {"LABEL", 213},       {"READONLY", 224},
      {"href", 65},         {"Http-Equiv", 178},
  };
  for (const AttributeCase& c : cases) EXPECT_EQ(LookupAttribute(c.name), c.expected) << c.name;
}

TEST(AttributeLookup, UnknownNames) {
  // "BORDERC" cuts a known name short and "BORDERCOLORS" runs past one; both must fail, as must
  // the tag name "TABLE".
  for (const char* name : {"", "HTTP_EQUIV", "HTTPEQUIV", "DATA-X", "BORDERCOLORS", "BORDERC", "TABLE",
                           "ONLOAD"}) {
    EXPECT_EQ(LookupAttribute(name), SymUnknownAttr) << name;
  }
}

TEST(AttributeLookup, NamesOfSymbols) {
  EXPECT_EQ(AttributeName(SymHttpEquiv), "http-equiv");
  EXPECT_EQ(AttributeName(SymText), "text");
  EXPECT_EQ(AttributeName(SymTitle), "title");
  // Symbols without a table row give an empty name.
  EXPECT_EQ(AttributeName(SymTable), "");
  EXPECT_EQ(AttributeName(SymUnknownAttr), "");
}

}  // namespace
}  // namespace folium
