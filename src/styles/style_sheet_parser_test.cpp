/*
 * Checks the CSS reader from text to stored values: a test feeds it a sheet, a style element or a
 * style attribute, then looks up the resulting rule sets by selector key and compares single
 * properties. Most tests share the fixture's sheet and two small helpers, one for parsing and one
 * for looking up. A few go further and push elements through the property stack, write sheets to
 * disk for imports to find, or compare two sheets built from differently grouped rules. Lookups
 * must use the stored form of a selector, not the form written in the CSS.
 */
#include "styles/style_sheet_parser.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/document_names.h"
#include "styles/default_styles.h"
#include "styles/prop_stack.h"
#include "styles/properties.h"
#include "styles/style_list.h"

namespace folium {
namespace {

using P = PropIndex;

// Colours are stored as numbers, so tests compare them with these constants and not with words.
// The CSS word green is 0, 128, 0, half as bright as a full green channel.
constexpr ColorRef kRed = Rgb(255, 0, 0);
constexpr ColorRef kBlue = Rgb(0, 0, 255);
constexpr ColorRef kGreen = Rgb(0, 128, 0);

// GoogleTest builds a new fixture for each test, so a test starts with an empty sheet. Within one
// test the rules of successive parses pile up, which is why a test that reuses a key calls Clear()
// first.
class StyleSheetParserTest : public ::testing::Test {
 protected:
  // Reads `css` as a linked sheet (to its end).
  void Parse(std::string_view css, std::string_view basePath = {}) { ParseLinkedStyleSheet(sheet, css, basePath); }

  // Reads `css` as the contents of a style element; returns what the reader stopped at.
  char ParseElement(std::string_view css) {
    // The greater-than sign passed below stands for the end of the start tag, which an HTML reader
    // would already have taken. The source therefore begins with the first character after it.
    StyleTextSource source(css);
    return ParseStyleSheet(sheet, '>', source, false, {});
  }

  // A key without a rule set gives an empty PropValue instead of a null dereference, so a missing
  // rule shows up as a failed comparison. To prove that no rule was stored, tests ask sheet.Find
  // for nullptr.
  PropValue Value(std::string_view key, P p) const {
    const Properties* props = sheet.Find(key);
    return props ? (*props)[p] : PropValue();
  }

  StyleList sheet;
};

// Selectors are written in mixed case and in a loose order here, and looked up in the stored form:
// lower case, classes sorted, the id before the pseudo-class.
TEST_F(StyleSheetParserTest, SelectorForms) {
  Parse(
      "h1, h2 { color: red }\n"
      "P.Note{color:#f00;margin:0 2px}\n"
      "a:hover#nav { color: blue }\n"
      "td#x.b.a:hover { color: green }\n"
      "div * { color: red }\n"
      ".a.b, #top, :link { color: blue }\n");
  EXPECT_EQ(Value("h1", P::Color), PropValue(kRed));
  EXPECT_EQ(Value("h2", P::Color), PropValue(kRed));
  EXPECT_EQ(Value("p.note", P::Color), PropValue(kRed));
  // Two margin values split by axis: "0 2px" gives 0 to top and bottom, 2px to right and left.
  EXPECT_EQ(Value("p.note", P::MarginTop), PropValue("0"));
  EXPECT_EQ(Value("p.note", P::MarginRight), PropValue("2px"));
  EXPECT_EQ(Value("p.note", P::MarginBottom), PropValue("0"));
  EXPECT_EQ(Value("p.note", P::MarginLeft), PropValue("2px"));
  // Written as a:hover#nav. The id moves in front of the pseudo-class, so both spellings share one
  // key.
  EXPECT_EQ(Value("a#nav:hover", P::Color), PropValue(kBlue));
  EXPECT_EQ(Value("td.a.b#x:hover", P::Color), PropValue(kGreen));
  // "div *" names what lies inside a div, never the div itself.
  EXPECT_EQ(sheet.Find("div"), nullptr);
  EXPECT_TRUE(sheet.HasSelectorRules());
  EXPECT_EQ(Value(".a.b", P::Color), PropValue(kBlue));
  EXPECT_EQ(Value("#top", P::Color), PropValue(kBlue));
  EXPECT_EQ(Value(":link", P::Color), PropValue(kBlue));
  EXPECT_TRUE(sheet.LinkHoverActive);
}

// A rule whose selector is not read in full is dropped whole: stored under the part that
// was read it would reach elements the selector never named.
TEST_F(StyleSheetParserTest, UnreadableSelectorDropsTheWholeRule) {
  // The bad part sits in a different place in each rule: an attribute, a sibling combinator, or
  // only the second member of a group. In "h1, h2[lang=]" the readable h1 is dropped along with
  // h2. The em rule at the end shows that reading resumes after the skipped blocks.
  Parse(
      "p[data-x=\"hide\"] { display: none }\n"
      ".a + .b { display: none }\n"
      "h1, h2[lang=] { color: red }\n"
      "li ~ li { color: blue }\n"
      "em { color: green }\n");
  EXPECT_EQ(sheet.Find("p"), nullptr);
  EXPECT_EQ(sheet.Find(".a"), nullptr);
  EXPECT_EQ(sheet.Find(".b"), nullptr);
  EXPECT_EQ(sheet.Find("h1"), nullptr);
  EXPECT_EQ(sheet.Find("h2"), nullptr);
  EXPECT_EQ(sheet.Find("li"), nullptr);
  // The rules after them are read as usual.
  EXPECT_EQ(Value("em", P::Color), PropValue(kGreen));
}

// A descendant key starts with the last word, then a space, the ancestor count, the sequence
// number and the ancestors from the nearest outwards. "div ul > li" has two ancestors and takes
// number 10, giving "li 210ul> div". The child sign stays attached to the parent it follows.
TEST_F(StyleSheetParserTest, DescendantAndChildKeys) {
  StyleList scratch;
  struct Case {
    const char* selector;
    const char* key;
  };
  // The sheet's counter starts at 10 and each descendant selector takes the next number.
  const Case cases[] = {
      {"div ul > li", "li 210ul> div"}, {"ul>li", "li 111ul>"},   {"ul >li", "li 112ul>"},
      {"ul> li", "li 113ul>"},          {"div  p", "p 114div"},    {"> p >", "p"},
      {"p#x.b.a:hover", "p.a.b#x:hover"}, {"div.b.a > p", "p 115div.a.b>"},
  };
  // The order of the cases matters, because they share one counter. The first five take 10 to 14;
  // "> p >" and "p#x.b.a:hover" have no ancestor left and take none, so "div.b.a > p" gets 15.
  for (const Case& c : cases) EXPECT_EQ(SelectorKey(c.selector, scratch), c.key) << c.selector;
  EXPECT_EQ(CanonicalCompound("a:hover#nav"), "a#nav:hover");
  // A trailing child sign is no part of the last class: it stays at the end while the classes in
  // front of it are sorted.
  EXPECT_EQ(CanonicalCompound("x.c.a.b>"), "x.a.b.c>");
}

// The keys the reader builds are the keys the cascade looks for.
TEST_F(StyleSheetParserTest, DescendantRulesReachTheirElements) {
  // The defaults go in before the parsed rules, so that the rules under test come later in the
  // sheet, as a document's own rules would.
  SetDefaults(sheet, DocumentDefaults());
  Parse("ul > li { color: red } div li { font-weight: bold } p.a.b { color: blue }");
  HtmlPropStack stack;
  stack.Reset(sheet);
  stack.PushElement("ul", "", "", nullptr, "", "");
  stack.PushElement("li", "", "", nullptr, "", "");
  EXPECT_EQ(stack.Top()[P::Color], PropValue(kRed));
  // The bold rule asks for a div ancestor, and only a ul is open at this point.
  EXPECT_EQ(stack.Top()[P::FontWeight], PropValue("normal"));
  // Only the li is closed, so the ul stays open and the next li sits in ul, ol, li. It still has a
  // ul ancestor, but its parent is the ol, which is what the child combinator must look at.
  stack.PopElement("li");
  stack.PushElement("ol", "", "", nullptr, "", "");
  stack.PushElement("li", "", "", nullptr, "", "");
  EXPECT_NE(stack.Top()[P::Color], PropValue(kRed)) << "the parent is an ol";

  // Starts again from an empty stack, this time with a div outside the ul. The li is not a direct
  // child of the div, so the bold rule has to match across the ul between them.
  stack.Reset(sheet);
  stack.PushElement("div", "", "", nullptr, "", "");
  stack.PushElement("ul", "", "", nullptr, "", "");
  stack.PushElement("li", "", "", nullptr, "", "");
  EXPECT_EQ(stack.Top()[P::FontWeight], PropValue("bold"));
  // Several classes are passed as one string joined by dots, in the same sorted form that the
  // stored key "p.a.b" uses.
  stack.PushElement("p", "a.b", "", nullptr, "", "");
  EXPECT_EQ(stack.Top()[P::Color], PropValue(kBlue));
}

// One to four values are dealt out clockwise from the top, and a missing side copies the one
// opposite. With "1px 2px 3px" the left side has no value of its own and takes the right side's
// 2px.
TEST_F(StyleSheetParserTest, BoxShorthands) {
  Parse(
      "a { margin: 1px } b { margin: 1px 2px } c { margin: 1px 2px 3px } d { margin: 1px 2px 3px 4px }"
      "e { padding: 0 5% } f { border-width: thin thick } g { border-color: red rgb(0, 0, 255) }"
      "h { border-style: solid none }");
  struct Case {
    const char* key;
    P sides[4];
    const char* values[4];
  };
  // The sides are listed in the order the shorthand assigns them, so index i of a case's sides
  // matches index i of its values.
  const P margins[4] = {P::MarginTop, P::MarginRight, P::MarginBottom, P::MarginLeft};
  const Case cases[] = {
      {"a", {margins[0], margins[1], margins[2], margins[3]}, {"1px", "1px", "1px", "1px"}},
      {"b", {margins[0], margins[1], margins[2], margins[3]}, {"1px", "2px", "1px", "2px"}},
      {"c", {margins[0], margins[1], margins[2], margins[3]}, {"1px", "2px", "3px", "2px"}},
      {"d", {margins[0], margins[1], margins[2], margins[3]}, {"1px", "2px", "3px", "4px"}},
      {"e", {P::PaddingTop, P::PaddingRight, P::PaddingBottom, P::PaddingLeft}, {"0", "5%", "0", "5%"}},
      {"f",
       {P::BorderTopWidth, P::BorderRightWidth, P::BorderBottomWidth, P::BorderLeftWidth},
       {"thin", "thick", "thin", "thick"}},
      {"h",
       {P::BorderTopStyle, P::BorderRightStyle, P::BorderBottomStyle, P::BorderLeftStyle},
       {"solid", "none", "solid", "none"}},
  };
  for (const Case& c : cases) {
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Value(c.key, c.sides[i]), PropValue(c.values[i])) << c.key << " " << i;
  }
  // Rule g is checked apart from the table, whose expected values are strings, because colours
  // compare as ColorRef. It also shows that rgb(0, 0, 255) counts as one value despite its spaces:
  // it lands on right and left as the second of two.
  EXPECT_EQ(Value("g", P::BorderTopColor), PropValue(kRed));
  EXPECT_EQ(Value("g", P::BorderRightColor), PropValue(kBlue));
  EXPECT_EQ(Value("g", P::BorderBottomColor), PropValue(kRed));
  EXPECT_EQ(Value("g", P::BorderLeftColor), PropValue(kBlue));
}

TEST_F(StyleSheetParserTest, BorderShorthands) {
  Parse("a { border: 2px dotted } b { border: thin solid #00f } c { border-left: 3px double red }");
  for (P side : {P::BorderTopWidth, P::BorderRightWidth, P::BorderBottomWidth, P::BorderLeftWidth}) {
    EXPECT_EQ(Value("a", side), PropValue("2px"));
    EXPECT_EQ(Value("b", side), PropValue("thin"));
  }
  for (P side : {P::BorderTopStyle, P::BorderRightStyle, P::BorderBottomStyle, P::BorderLeftStyle}) {
    EXPECT_EQ(Value("a", side), PropValue("dotted"));
  }
  // The border shorthand fills the properties for all sides together, BorderStyle and BorderColor,
  // as well as those of the single sides. Both sets have to agree.
  EXPECT_EQ(Value("a", P::BorderStyle), PropValue("dotted"));
  EXPECT_EQ(Value("b", P::BorderColor), PropValue(kBlue));
  EXPECT_EQ(Value("b", P::BorderBottomColor), PropValue(kBlue));
  EXPECT_EQ(Value("c", P::BorderLeftWidth), PropValue("3px"));
  EXPECT_EQ(Value("c", P::BorderLeftStyle), PropValue("double"));
  EXPECT_EQ(Value("c", P::BorderLeftColor), PropValue(kRed));
  // The rule for c exists but names the left side only, so the top width must read as not set and
  // not as some default width.
  EXPECT_EQ(Value("c", P::BorderTopWidth), PropValue(NotSetValue));
}

// inherit, initial and unset reach every property of a shorthand; currentColor and var()
// take the colour's place in a border shorthand instead of its width's.
TEST_F(StyleSheetParserTest, ShorthandsWithKeywordsCurrentColorAndVar) {
  Parse(
      "a { border: 3px solid currentColor } b { border: inherit } c { border-top: initial }"
      "d { font: inherit } e { background: unset } f { list-style: inherit }"
      "g { border: 1px solid var(--rule) } h { border-bottom: var(--w) dashed red }");
  for (P side : {P::BorderTopWidth, P::BorderRightWidth, P::BorderBottomWidth, P::BorderLeftWidth}) {
    EXPECT_EQ(Value("a", side), PropValue("3px"));
    EXPECT_EQ(Value("b", side), PropValue("inherit"));
    EXPECT_EQ(Value("g", side), PropValue("1px"));
  }
  EXPECT_EQ(Value("a", P::BorderStyle), PropValue("solid"));
  EXPECT_FALSE(Value("a", P::BorderColor).IsAssigned()) << "the text colour, as when no colour is given";
  for (P p : {P::BorderStyle, P::BorderLeftStyle, P::BorderColor, P::BorderBottomColor}) {
    EXPECT_EQ(Value("b", p), PropValue("inherit"));
  }
  // A keyword on border-top reaches the width, style and colour of that side and stops there; the
  // left width below stays unset.
  for (P p : {P::BorderTopWidth, P::BorderTopStyle, P::BorderTopColor}) EXPECT_EQ(Value("c", p), PropValue("initial"));
  EXPECT_EQ(Value("c", P::BorderLeftWidth), PropValue(NotSetValue));
  for (P p : {P::FontStyle, P::FontVariant, P::FontWeight, P::FontSize, P::LineHeight, P::FontFamily}) {
    EXPECT_EQ(Value("d", p), PropValue("inherit"));
  }
  for (P p : {P::BackgroundColor, P::BackgroundImage, P::BackgroundRepeat, P::BackgroundAttachment,
              P::BackgroundPosition}) {
    EXPECT_EQ(Value("e", p), PropValue("unset"));
  }
  EXPECT_EQ(Value("f", P::ListStyleType), PropValue("inherit"));
  EXPECT_EQ(Value("f", P::ListStyleImage), PropValue("inherit"));
  EXPECT_EQ(Value("g", P::BorderTopColor), PropValue("var(--rule)"));
  // Where var() goes depends on the rest of the declaration. In g the width is already given as
  // 1px and var(--rule) becomes the colour; here red is the colour, so var(--w) is left for the
  // width.
  EXPECT_EQ(Value("h", P::BorderBottomWidth), PropValue("var(--w)"));
  EXPECT_EQ(Value("h", P::BorderBottomColor), PropValue(kRed));
}

TEST_F(StyleSheetParserTest, FontShorthand) {
  // The size is the pivot of the shorthand: style, variant and weight stand before it, an optional
  // line height after a slash, and the rest is the family list. A bare number is a weight if a
  // size follows, as in "700 larger", and the size itself if none does, as in "normal 12".
  Parse(
      "a { font: italic bold 12px/1.5 'Courier New', serif }"
      "b { font: small-caps 700 larger Arial }"
      "c { font: normal 12 \"Times New Roman\" }"
      "d { font: 300 1.2em / 1.3 Helvetica Neue, Arial, sans-serif }"
      "e { font: condensed 10pt Liberation Sans }"
      "f { font: menu }");
  EXPECT_EQ(Value("d", P::FontWeight), PropValue("300"));
  // The slash may have spaces around it: "1.2em / 1.3" must not let the slash or the line height
  // run into the family name.
  EXPECT_EQ(Value("d", P::FontSize), PropValue("1.2em"));
  EXPECT_EQ(Value("d", P::LineHeight), PropValue("1.3"));
  EXPECT_EQ(Value("d", P::FontFamily), PropValue("helvetica neue,arial,sans-serif"));
  // The word "condensed" is passed over without being taken for the size or the start of the
  // family.
  EXPECT_EQ(Value("e", P::FontSize), PropValue("10pt"));
  EXPECT_EQ(Value("e", P::FontFamily), PropValue("liberation sans"));
  // A system font name by itself has no size or family to store, so the rule leaves no key behind
  // at all.
  EXPECT_EQ(sheet.Find("f"), nullptr);
  EXPECT_EQ(Value("a", P::FontStyle), PropValue("italic"));
  EXPECT_EQ(Value("a", P::FontWeight), PropValue("bold"));
  EXPECT_EQ(Value("a", P::FontSize), PropValue("12px"));
  EXPECT_EQ(Value("a", P::LineHeight), PropValue("1.5"));
  // Family names are stored in lower case without the space after the comma, and a name of two
  // words keeps its quotes.
  EXPECT_EQ(Value("a", P::FontFamily), PropValue("'courier new',serif"));
  EXPECT_EQ(Value("b", P::FontVariant), PropValue("small-caps"));
  EXPECT_EQ(Value("b", P::FontSize), PropValue("larger"));
  EXPECT_EQ(Value("b", P::FontWeight), PropValue("700")) << "a numeric weight before the size";
  EXPECT_EQ(Value("b", P::FontFamily), PropValue("arial"));
  EXPECT_EQ(Value("c", P::FontWeight), PropValue("normal"));
  EXPECT_EQ(Value("c", P::FontSize), PropValue("12"));
  EXPECT_EQ(Value("c", P::FontFamily), PropValue("\"times new roman\""));
}

// The parts of a background are told apart by their kind and may come in any order. The position
// can take two words, so "top left" is gathered into one value.
TEST_F(StyleSheetParserTest, BackgroundAndListStyleShorthands) {
  Parse(
      "a { background: url(bg.gif) no-repeat #fff top left }"
      "b { background: rgb(1, 2, 3) fixed center }"
      "c { background: none }"
      "d { list-style: square inside url(dot.gif) }");
  EXPECT_EQ(Value("a", P::BackgroundImage), PropValue("url(bg.gif)"));
  EXPECT_EQ(Value("a", P::BackgroundRepeat), PropValue("no-repeat"));
  EXPECT_EQ(Value("a", P::BackgroundColor), PropValue(Rgb(255, 255, 255)));
  EXPECT_EQ(Value("a", P::BackgroundPosition), PropValue("top left"));
  EXPECT_EQ(Value("b", P::BackgroundColor), PropValue(Rgb(1, 2, 3)));
  EXPECT_EQ(Value("b", P::BackgroundAttachment), PropValue("fixed"));
  EXPECT_EQ(Value("b", P::BackgroundPosition), PropValue("center"));
  EXPECT_EQ(Value("c", P::BackgroundImage), PropValue("none"));
  // "none" names only the image, yet the shorthand gives the colour a value too: NoColor.
  EXPECT_EQ(Value("c", P::BackgroundColor), PropValue(NoColor));
  EXPECT_EQ(Value("d", P::ListStyleImage), PropValue("url(dot.gif)"));
  EXPECT_EQ(Value("d", P::ListStyleType), PropValue("inside")) << "the last plain word";
}

TEST_F(StyleSheetParserTest, CommentsAreSkippedAnywhere) {
  Parse("/* head */ p /* a */ { color: /* b */ red; /* c */ font-weight: bold } /**/ h1 {color:blue} /*/ x */");
  EXPECT_EQ(Value("p", P::Color), PropValue(kRed));
  EXPECT_EQ(Value("p", P::FontWeight), PropValue("bold"));
  EXPECT_EQ(Value("h1", P::Color), PropValue(kBlue));
  EXPECT_EQ(sheet.Find("x"), nullptr);

  // A comment that is never closed runs to the end of the sheet and takes the h3 rule with it,
  // while the rule before it stays.
  Parse("h2 { color: red } /* never closed h3 { color: blue }");
  EXPECT_EQ(Value("h2", P::Color), PropValue(kRed));
  EXPECT_EQ(sheet.Find("h3"), nullptr);
  // A slash that starts no comment stays.
  Parse("h4 { font-family: a/b }");
  EXPECT_EQ(Value("h4", P::FontFamily), PropValue("a/b"));
}

TEST_F(StyleSheetParserTest, OnlyScreenMediaBlocksAreRead) {
  // Blocks that do not apply must be skipped with their braces balanced. The @supports block fails
  // on its condition, so even the screen block nested in it is ignored, and h3 after it is still
  // read. A media list applies when one of its media matches, as in "screen, print".
  Parse(
      "@import url(other.css);\n"
      "@charset \"utf-8\";\n"
      "@media print { p { color: red } h5 { color: red } }\n"
      "@media screen, print { h1 { color: blue } @media screen { h2 { color: blue } } }\n"
      "@font-face { font-family: x; src: url(x.ttf) }\n"
      "@page :first { margin: 1in }\n"
      "@supports (display: grid) { div { color: red } @media screen { div { color: red } } }\n"
      "h3 { color: green }");
  EXPECT_EQ(sheet.Find("p"), nullptr);
  EXPECT_EQ(sheet.Find("h5"), nullptr);
  EXPECT_EQ(sheet.Find("div"), nullptr);
  EXPECT_EQ(Value("h1", P::Color), PropValue(kBlue));
  EXPECT_EQ(Value("h2", P::Color), PropValue(kBlue));
  EXPECT_EQ(Value("h3", P::Color), PropValue(kGreen));
}

// As browsers read them, imports after the first other rule of a sheet, or inside a
// block, are left out; a @charset before them is no rule.
TEST_F(StyleSheetParserTest, ImportsCountOnlyFirstInTheirSheet) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(FOLIUM_TEST_TMP) / "late-imports";
  fs::create_directories(dir);
  // Each file holds one rule for the element it is named after, so a key in the sheet tells that
  // the file was read. The key h5 is an exception: no import names h5.css, and its rule comes from
  // the @media block.
  for (const char* name : {"h1", "h2", "h3", "h4", "h5"}) {
    std::ofstream(dir / (std::string(name) + ".css")) << name << " { color: red }";
  }
  sheet.Media.type = mtPrint;
  Parse(
      "@charset \"utf-8\"; @import 'h1.css'; p { color: blue } @import 'h2.css';"
      "@media all { @import 'h3.css'; h5 { color: red } }",
      DocumentNames::FileUrl((dir / "sheet.css").string()));
  EXPECT_NE(sheet.Find("h1"), nullptr);
  EXPECT_EQ(sheet.Find("h2"), nullptr) << "after a rule";
  EXPECT_EQ(sheet.Find("h3"), nullptr) << "inside a block";
  EXPECT_NE(sheet.Find("h5"), nullptr) << "the block is read";
  EXPECT_EQ(Value("p", P::Color), PropValue(kBlue));
  StyleList other;
  ParseLinkedStyleSheet(other, "@page { margin: 1cm } @import 'h4.css';",
                        DocumentNames::FileUrl((dir / "sheet.css").string()));
  EXPECT_EQ(other.Find("h4"), nullptr) << "after an at-rule";
}

// @import reads local sheets in place, resolved against the importing sheet, for the
// media it names, and no deeper than sixteen sheets, which also ends a cycle.
TEST_F(StyleSheetParserTest, ImportsReadLocalSheetsInPlace) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(FOLIUM_TEST_TMP) / "imports";
  fs::create_directories(dir / "sub");
  auto write = [&](const fs::path& path, std::string_view text) { std::ofstream(path) << text; };
  write(dir / "main.css",
        "@import url(\"sub/a.css\");\n@import 'b.css' print;\n@import \"c.css\" speech;\n"
        "@import url(missing.css);\nh1 { color: blue }\n");
  // The name a2.css has no folder, so it is found only if it is resolved against sub/a.css and not
  // against main.css or the first sheet.
  write(dir / "sub" / "a.css", "@import \"a2.css\"; h1 { color: red } h2 { color: red }");
  write(dir / "sub" / "a2.css", "h3 { color: green }");
  write(dir / "b.css", "h4 { color: green }");
  write(dir / "c.css", "h5 { color: green }");
  // The sheet imports itself before its own rule. Finding h6 afterwards shows that the depth limit
  // ends only the import and that the rest of the sheet is still read.
  write(dir / "loop.css", "@import 'loop.css'; h6 { margin-top: 1px }");

  sheet.Media.type = mtPrint;
  ParseLinkedStyleSheet(sheet, "@import url(main.css); @import 'loop.css';",
                        DocumentNames::FileUrl((dir / "index.html").string()));
  // Both a.css and main.css set the colour of h1. The import is read at its place, before the rule
  // in main.css, so blue overrides red. The missing file between them is passed over.
  EXPECT_EQ(Value("h1", P::Color), PropValue(kBlue)) << "the importer's own rules come after";
  EXPECT_EQ(Value("h2", P::Color), PropValue(kRed));
  EXPECT_EQ(Value("h3", P::Color), PropValue(kGreen)) << "resolved against the importing sheet";
  EXPECT_EQ(Value("h4", P::Color), PropValue(kGreen));
  EXPECT_EQ(sheet.Find("h5"), nullptr) << "for another medium";
  EXPECT_NE(sheet.Find("h6"), nullptr);

  // A style element's imports are found from the document.
  StyleList fromDocument;
  // A style element is read with an empty base path, so its imports are resolved against the
  // sheet's DocumentUrl. The noDocument sheet below has neither, and its import finds nothing.
  fromDocument.DocumentUrl = DocumentNames::FileUrl((dir / "index.html").string());
  StyleTextSource source("@import 'b.css'; p { color: red }");
  ParseStyleSheet(fromDocument, '>', source, false, {});
  EXPECT_NE(fromDocument.Find("h4"), nullptr);
  StyleList noDocument;
  StyleTextSource again("@import 'b.css';");
  ParseStyleSheet(noDocument, '>', again, false, {});
  EXPECT_EQ(noDocument.Find("h4"), nullptr);
}

TEST_F(StyleSheetParserTest, SupportsBlocksAndFontFaces) {
  // For these conditions, display: grid and display: flex count as unsupported, as do an unknown
  // property and an unknown pseudo-class, while a custom property such as --x counts as supported.
  // The li condition is thus true and not false, which holds.
  Parse(
      "@supports (display: block) { h1 { color: blue } }\n"
      "@supports not (display: flex) { h2 { color: blue } }\n"
      "@supports (display: grid) or (color: red) { h3 { color: blue } }\n"
      "@supports (display: grid) and (color: red) { h4 { color: red } }\n"
      "@supports (made-up: 1) { h5 { color: red } }\n"
      "@supports selector(a > b:first-child) { h6 { color: blue } }\n"
      "@supports selector(a:unknown) { p { color: red } }\n"
      "@supports ((--x: 1) and (not (display: grid))) { li { color: blue } }\n"
      "@font-face { font-family: \"My Face\"; src: url(My.woff2) format('woff2'); Font-Weight: BOLD }\n"
      "em { color: green }\n");
  for (const char* key : {"h1", "h2", "h3", "h6", "li"}) EXPECT_EQ(Value(key, P::Color), PropValue(kBlue)) << key;
  for (const char* key : {"h4", "h5", "p"}) EXPECT_EQ(sheet.Find(key), nullptr) << key;
  EXPECT_EQ(Value("em", P::Color), PropValue(kGreen));
  ASSERT_EQ(sheet.FontFaces.size(), 1u);
  // Descriptor names are lower-cased, as "Font-Weight" shows, but the family keeps its case and
  // quotes and src keeps the case of its file name. The weight, a keyword, is lower-cased.
  EXPECT_EQ(sheet.FontFaces[0].at("font-family"), "\"My Face\"");
  EXPECT_EQ(sheet.FontFaces[0].at("src"), "url(My.woff2) format('woff2')");
  EXPECT_EQ(sheet.FontFaces[0].at("font-weight"), "bold");
}

TEST_F(StyleSheetParserTest, MalformedRulesDoNotTakeTheRulesAfterThem) {
  // Each string puts its damage before or around the h1 rule, and only h1 is checked. In the
  // url(a.gif case the parenthesis is never closed, so the value has to end at the brace;
  // otherwise it would swallow the rule that follows.
  const char* sheets[] = {
      "} p { color: red } h1 { color: blue }",
      "p { color: red } ]]] { x: y } h1 { color: blue }",
      "p { ;;; color red; : ; color: red } h1 { color: blue }",
      "p { color: red; margin: } h1 { color: blue }",
      "a[href], p { color: red } h1 { color: blue }",
      "p { color: red } @unknown junk; h1 { color: blue }",
      "p { color: red } @media print { x { y: { z } } } h1 { color: blue }",
      "p { color: red; background: url(a.gif } h1 { color: blue }",
      "p { color: red !important } h1 { color: blue !IMPORTANT; }",
      "<!-- p { color: red } --> <!-- h1 { color: blue } -->",
  };
  for (const char* css : sheets) {
    SCOPED_TRACE(css);
    // Without this, the blue h1 of the previous string would still be there and hide a failure.
    sheet.Clear();
    Parse(css);
    EXPECT_EQ(Value("h1", P::Color), PropValue(kBlue));
  }
  sheet.Clear();
  Parse("a[href] { color: red } h1 { color: blue }");
  EXPECT_EQ(sheet.Find("a"), nullptr) << "a selector cut at the bracket would reach every anchor";
}

TEST_F(StyleSheetParserTest, ImportantMarkerIsIgnored) {
  // The marker is taken off before the value is interpreted, in either case and with a space after
  // the exclamation mark. If it stayed, "0 2px ! important" would look like more than two margins.
  Parse("p { color: red !important; margin: 0 2px ! important; font-family: 'Arial' !important }");
  EXPECT_EQ(Value("p", P::Color), PropValue(kRed));
  EXPECT_EQ(Value("p", P::MarginRight), PropValue("2px"));
  // A quoted family of one word is stored without its quotes, unlike 'courier new' in the font
  // shorthand test.
  EXPECT_EQ(Value("p", P::FontFamily), PropValue("arial"));
  Properties props;
  ParseStyleAttribute("color: blue !important", props);
  EXPECT_EQ(props[P::Color], PropValue(kBlue));
}

TEST_F(StyleSheetParserTest, StyleElementStopsAtItsEndTag) {
  // The less-than sign of "<!--" does not end the element, but that of the end tag does.
  EXPECT_EQ(ParseElement("<!--\r\n p { color: red }\r\n--></style>"), '<');
  EXPECT_EQ(Value("p", P::Color), PropValue(kRed));

  // Nothing after the end tag is read, even when the element is empty or broken.
  const char* broken[] = {"</style><h1>", "<!-- --></style>h1 { color: red }", "p { color: blue </style>",
                          "p { /* open comment </style> h1 { color: red }", "@media print { p { </style>"};
  for (const char* css : broken) {
    SCOPED_TRACE(css);
    StyleTextSource source(css);
    EXPECT_EQ(ParseStyleSheet(sheet, '>', source, false, {}), '<');
    // The reader must have taken the less-than sign and nothing after it, so the slash of the end
    // tag comes next for the HTML reader. This holds even inside an open comment, declaration or
    // media block. The test keeps its own source because ParseElement gives no access to the one
    // it creates.
    EXPECT_EQ(source.PeekChar(), '/');
  }
  // One check covers all the strings, since the sheet is not cleared between them.
  EXPECT_EQ(sheet.Find("h1"), nullptr);
}

TEST_F(StyleSheetParserTest, LinkedSheetUrlsAreResolved) {
  Parse("a { background-image: url(img/a.gif) } b { background: url('../B C.GIF') }", "file:///web/css/s.css");
  // The file name at the end of the base path is dropped before the relative path is added. A base
  // that ends in a slash, as further down, is kept whole as the folder.
  EXPECT_EQ(Value("a", P::BackgroundImage), PropValue("url(file:///web/css/img/a.gif)"));
  // Quotes are removed, while the case and the space in the file name stay as written.
  EXPECT_EQ(Value("b", P::BackgroundImage), PropValue("url(file:///web/B C.GIF)"));
  sheet.Clear();
  Parse("a { list-style-image: url(../img/a.gif) } b { background-image: url(http://x.org/b.gif) }",
        "http://s.org/dir/css/");
  EXPECT_EQ(Value("a", P::ListStyleImage), PropValue("url(http://s.org/dir/img/a.gif)"));
  EXPECT_EQ(Value("b", P::BackgroundImage), PropValue("url(http://x.org/b.gif)"));
  sheet.Clear();
  // A file: URL or a rooted path names an absolute path, not one under the sheet's folder.
  Parse("a { background-image: url(file:///pics/a.gif) } b { background-image: url(\\pics\\b.gif) }",
        "file:///web/s.css");
  EXPECT_EQ(Value("a", P::BackgroundImage), PropValue("url(file:///pics/a.gif)"));
  EXPECT_EQ(Value("b", P::BackgroundImage), PropValue("url(file:///pics/b.gif)"));
}

TEST_F(StyleSheetParserTest, StyleAttributes) {
  Properties props;
  // An equals sign is accepted in place of the colon, and empty declarations and a name without a
  // value are skipped. With no base path, the address in url() keeps its spelling and case; only
  // the word URL is lower-cased.
  ParseStyleAttribute("COLOR: Red; Font-Weight: Bold;;\r\nmargin:1px 2px;background=URL(Img/X.PNG) ; bogus", props);
  EXPECT_EQ(props[P::Color], PropValue(kRed));
  EXPECT_EQ(props[P::FontWeight], PropValue("bold"));
  EXPECT_EQ(props[P::MarginLeft], PropValue("2px"));
  EXPECT_EQ(props[P::BackgroundImage], PropValue("url(Img/X.PNG)"));

  Properties quoted;
  ParseStyleAttribute("font-family: 'a;b'; color: nonsense", quoted);
  EXPECT_EQ(quoted[P::FontFamily], PropValue("'a"));  // quotes do not protect a semicolon
  EXPECT_EQ(quoted[P::Color], PropValue(ColorRef{0})) << "an unreadable colour is black here";
}

// Rules with several selectors take a shortcut through a scratch sheet; it must give
// what storing every declaration under every selector gives. `earlier` comes first in
// both sheets; then the selectors share one rule in `together` and have one each in
// `apart`.
void ParseGroupedAndApart(const std::string& earlier, const std::vector<std::string>& selectors,
                          const std::string& declarations, StyleList& together, StyleList& apart) {
  std::string grouped;
  // The first selector gets no comma in front: "h1" and "p.x" give "h1, p.x". Below, each selector
  // is instead followed by its own copy of the same declarations, in the same order.
  for (const std::string& s : selectors) grouped += (grouped.empty() ? "" : ", ") + s;
  ParseLinkedStyleSheet(together, earlier + grouped + declarations, {});
  std::string one = earlier;
  for (const std::string& s : selectors) one += s + declarations;
  ParseLinkedStyleSheet(apart, one, {});
}

// The rule sets of the keys, which must be there, hold the same values in both sheets.
void ExpectSameRules(const StyleList& together, const StyleList& apart, const std::vector<std::string>& keys) {
  for (const std::string& key : keys) {
    SCOPED_TRACE(key);
    const Properties* t = together.Find(key);
    const Properties* a = apart.Find(key);
    // A failed ASSERT leaves only this helper, not the calling test. The test is still marked as
    // failed, but the remaining keys are not compared.
    ASSERT_NE(t, nullptr);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(t->Values, a->Values);
  }
}

TEST_F(StyleSheetParserTest, SelectorListsStoreWhatEachSelectorAloneWould) {
  // Several properties are given twice, the second time with an unreadable or different value, so
  // that the outcome depends on order and on how bad values are handled. The test does not say
  // which value wins, only that both ways of storing agree.
  const std::string declarations =
      "{ color: red; color: bogus; border-top-style: solid; border-top-style: none; border-color: blue;"
      " margin: 1px 2px; font: bold 10pt serif; background-color: nonsense; visibility: hidden;"
      " visibility: maybe; text-transform: uppercase; word-wrap: break-word; unknown: x }";
  StyleList together;
  StyleList apart;
  ParseGroupedAndApart("h1 { color: green }", {"h1", "p.x", "div p", "a", ":link", "a:hover", "td:hover", "#id"},
                       declarations, together, apart);
  // The keys with two colons are not among the selectors written above. The reader adds them
  // itself, and must do so for a grouped rule as well.
  ExpectSameRules(together, apart,
                  {"h1", "p.x", "p 110div", "a", ":link", "a:hover", "td:hover", "#id", "::link", "::visited", "::hover"});
  // Equal counts show that the grouped path leaves no extra keys behind, which comparing only the
  // listed keys would miss.
  EXPECT_EQ(together.Count(), apart.Count());
  EXPECT_EQ(together.LinkHoverActive, apart.LinkHoverActive);
}

// The shortcut copies only what the grouped rule set: margins, offsets and sizes that
// earlier rules gave its selectors, and the grouped rule leaves alone, must stay.
TEST_F(StyleSheetParserTest, SelectorListsKeepWhatEarlierRulesSetAndTheyLeaveAlone) {
  // Colour is the one property that both the earlier rules and the grouped rule set, so it must
  // change while the others stay.
  const std::vector<std::string> selectors = {"h1", "p.x", "div p", "#id", "td", "li.y", "em", "span"};
  std::string earlier;
  for (const std::string& s : selectors) {
    earlier += s + " { margin-top: 7px; margin-left: 3px; padding-right: 2px; border-bottom-width: 4px;"
                   " top: 5px; left: 6px; width: 50px; height: 9px; z-index: 3; color: red }\n";
  }
  // Enough declarations times selectors to take the shortcut, none of them for the
  // properties above but the colour.
  const std::string declarations =
      "{ color: blue; font-weight: bold; font-style: italic; text-align: center; line-height: 2;"
      " text-indent: 1em; background-color: yellow; visibility: hidden; text-transform: uppercase;"
      " letter-spacing: 1px }";
  StyleList together;
  StyleList apart;
  ParseGroupedAndApart(earlier, selectors, declarations, together, apart);
  // Every descendant selector takes a new number, so "p 110div" names the set of the earlier "div
  // p" rule; the grouped rule's "div p" gets a later number and a key of its own.
  const std::vector<std::string> keys = {"h1", "p.x", "p 110div", "#id", "td", "li.y", "em", "span"};
  ExpectSameRules(together, apart, keys);
  // Comparing the two sheets would also pass if both had lost a value, so the earlier margin and
  // offset are checked against their actual numbers.
  for (const std::string& key : keys) {
    ASSERT_NE(together.Find(key), nullptr);
    EXPECT_EQ((*together.Find(key))[P::MarginTop], PropValue("7px")) << key;
    EXPECT_EQ((*together.Find(key))[P::Top], PropValue("5px")) << key;
  }
}

}  // namespace
}  // namespace folium
