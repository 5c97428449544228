/*
 * Checks the page-rule reader in two ways: by handing small blocks straight to its functions, and
 * by parsing whole style sheets whose results land in the sheet's Page. The direct tests cover
 * sizes, margins, box content and units, including values that must be refused. The sheet tests
 * check that the medium decides which rules are read and that parsing carries on properly after a
 * page rule.
 */
#include "styles/page_rules.h"

#include <gtest/gtest.h>

#include <cmath>

#include "styles/properties.h"
#include "styles/style_list.h"
#include "styles/style_sheet_parser.h"

namespace folium {
namespace {

// Points per millimetre, so that expected values can be written in the units of the CSS.
constexpr double kMm = 72 / 25.4;

// Gives the braced list a type, and its parentheses shield the commas from the EXPECT_EQ macro.
RunningText Pieces(std::initializer_list<RunningPiece> pieces) { return RunningText(pieces); }

class PageRulesTest : public ::testing::Test {
 protected:
  // The medium has to be set before parsing, because rules are taken or dropped as they are read.
  void ParsePrint(std::string_view css) {
    sheet.Media = MediaContext{mtPrint, 793.7, 1122.5, 300};
    ParseLinkedStyleSheet(sheet, css, {});
  }
  StyleList sheet;
};

TEST_F(PageRulesTest, SizeForms) {
  struct Case {
    const char* value;
    double width, height;
    std::optional<bool> landscape;
  };
  // An orientation alone leaves both dimensions at 0. "A5 landscape" keeps the portrait dimensions
  // and only sets the flag.
  const Case cases[] = {
      {"A5 landscape", 148 * kMm, 210 * kMm, true},
      {"landscape", 0, 0, true},
      {"portrait", 0, 0, false},
      {"letter", 612, 792, std::nullopt},
      {"Legal portrait", 612, 1008, false},
      {"210mm 297mm", 210 * kMm, 297 * kMm, std::nullopt},
      {"8.5in 11in", 612, 792, std::nullopt},
      {"6in", 432, 432, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    PageRules rules;
    ReadPageRule("", std::string("size: ") + c.value, rules);
    ASSERT_TRUE(rules.size.has_value());
    EXPECT_NEAR(rules.size->width, c.width, 1e-9);
    EXPECT_NEAR(rules.size->height, c.height, 1e-9);
    EXPECT_EQ(rules.size->landscape, c.landscape);
  }
  // In turn: an unknown word, too many lengths, a paper mixed with a length, and a negative
  // length.
  for (const char* bad : {"size: huge", "size: 10px 20px 30px", "size: a4 5in", "size: -3in"}) {
    SCOPED_TRACE(bad);
    PageRules rules;
    ReadPageRule("", bad, rules);
    EXPECT_FALSE(rules.size.has_value());
  }
}

TEST_F(PageRulesTest, MarginsAndFirstPage) {
  PageRules rules;
  ReadPageRule("", "margin: 1cm 2cm; margin-bottom: 36pt", rules);
  // The selector is trimmed and compared without case. This rule must fill only firstMargins,
  // while the ":left" rule below must change nothing.
  ReadPageRule(" :FIRST ", "margin-top: 2in; size: a3", rules);
  ReadPageRule(":left", "margin: 5in", rules);
  EXPECT_NEAR(*rules.margins.top, 10 * kMm, 1e-9);
  EXPECT_NEAR(*rules.margins.right, 20 * kMm, 1e-9);
  EXPECT_NEAR(*rules.margins.bottom, 36, 1e-9);
  EXPECT_NEAR(*rules.margins.left, 20 * kMm, 1e-9);
  EXPECT_NEAR(*rules.firstMargins.top, 144, 1e-9);
  EXPECT_FALSE(rules.firstMargins.left.has_value());
  EXPECT_FALSE(rules.size.has_value()) << ":first does not size the paper";

  PageRules sides;
  // "auto" is no length, so the left margin stays at the 4pt set by the shorthand.
  ReadPageRule("", "margin: 1pt 2pt 3pt 4pt; margin-left: auto", sides);
  EXPECT_EQ(*sides.margins.top, 1);
  EXPECT_EQ(*sides.margins.right, 2);
  EXPECT_EQ(*sides.margins.bottom, 3);
  EXPECT_EQ(*sides.margins.left, 4);
}

TEST_F(PageRulesTest, MarginBoxContent) {
  PageRules rules;
  // Covers escaped quotes, a declaration before content, a counter with a style argument, "none",
  // and a box name that has no slot.
  ReadPageRule("",
               "margin: 2cm;\n"
               "@top-center { content: \"Chapter \\\"one\\\"\" }\n"
               "@bottom-right { font-size: 9pt; content: 'Page ' counter(page) ' of ' counter(pages, decimal) }\n"
               "@bottom-left { content: none }\n"
               "@left-middle { content: 'ignored' }",
               rules);
  EXPECT_EQ(rules.boxes[mbTopCenter], Pieces({{RunningPiece::kText, "Chapter \"one\""}}));
  EXPECT_EQ(rules.boxes[mbBottomRight], Pieces({{RunningPiece::kText, "Page "},
                                                 {RunningPiece::kPage, ""},
                                                 {RunningPiece::kText, " of "},
                                                 {RunningPiece::kPages, ""}}));
  // A box set to "none" holds an empty list, whereas a box never mentioned holds no value.
  ASSERT_TRUE(rules.boxes[mbBottomLeft].has_value());
  EXPECT_TRUE(rules.boxes[mbBottomLeft]->empty());
  EXPECT_FALSE(rules.boxes[mbTopLeft].has_value());
  EXPECT_NEAR(*rules.margins.left, 20 * kMm, 1e-9);
}

TEST_F(PageRulesTest, ContentEscapesAndEncodings) {
  // The space after 2014 is swallowed as the end of the escape, and the x ends A9, so no space
  // remains between the characters.
  EXPECT_EQ(ReadContentValue("\"\\2014 \\A9x\""), Pieces({{RunningPiece::kText, "\xE2\x80\x94\xC2\xA9x"}}));
  // A lone E9 byte is not valid UTF-8 and is read through code page 1252 as é. The next case is
  // valid already and must come through unchanged.
  EXPECT_EQ(ReadContentValue("\"caf\xE9\""), Pieces({{RunningPiece::kText, "caf\xC3\xA9"}}));
  EXPECT_EQ(ReadContentValue("\"caf\xC3\xA9\""), Pieces({{RunningPiece::kText, "caf\xC3\xA9"}}));
  EXPECT_EQ(ReadContentValue("normal"), RunningText());
  // Both functions are skipped together with their arguments, leaving just the string.
  EXPECT_EQ(ReadContentValue("attr(title) counter(chapter) \"x\""), Pieces({{RunningPiece::kText, "x"}}));
}

TEST_F(PageRulesTest, SheetReadsPageRulesOnlyForPrint) {
  const char* css =
      "@page { size: A5 landscape; margin: 1cm }\n"
      "@media print { @page :first { margin-top: 3cm } .noprint { display: none } }\n"
      "@media screen { .onscreen { display: none } }\n"
      "p { color: red }";
  // The default medium takes the screen rules and leaves the page rules unread.
  sheet.Media = MediaContext();
  ParseLinkedStyleSheet(sheet, css, {});
  EXPECT_FALSE(sheet.Page.size.has_value());
  EXPECT_EQ(sheet.Find(".noprint"), nullptr);
  EXPECT_NE(sheet.Find(".onscreen"), nullptr);

  // The same sheet is used again, so the rules of the first pass have to go before the second.
  sheet.Clear();
  ParsePrint(css);
  ASSERT_TRUE(sheet.Page.size.has_value());
  EXPECT_EQ(sheet.Page.size->landscape, true);
  EXPECT_NEAR(*sheet.Page.margins.top, 10 * kMm, 1e-9);
  EXPECT_NEAR(*sheet.Page.firstMargins.top, 30 * kMm, 1e-9);
  EXPECT_NE(sheet.Find(".noprint"), nullptr);
  EXPECT_EQ(sheet.Find(".onscreen"), nullptr);
  EXPECT_NE(sheet.Find("p"), nullptr) << "rules after the page rule are read";

  sheet.Clear();
  EXPECT_FALSE(sheet.Page.size.has_value()) << "Clear forgets the page rules";
  EXPECT_EQ(sheet.Media.type, mtPrint) << "and keeps the medium";
}

TEST_F(PageRulesTest, StyleElementEndsInsideAnOpenPageRule) {
  sheet.Media = MediaContext{mtPrint, 793.7, 1122.5, 300};
  StyleTextSource source("@page { margin: 1cm; @top-center { content: 'x' </style><p>");
  // The sheet ends with two braces still open. The parser must still stop at the tag and hand back
  // its '<', so that the markup after it can be read.
  EXPECT_EQ(ParseStyleSheet(sheet, '>', source, false, {}), '<');
}

// Metric units are compared with a tolerance because their factors are not exact in binary. A bare
// 12 is refused although a bare 0 is a length.
TEST(PageLengthTest, Units) {
  EXPECT_NEAR(*PageLengthPoints("10mm"), 28.3464566929, 1e-9);
  EXPECT_NEAR(*PageLengthPoints("1cm"), 28.3464566929, 1e-9);
  EXPECT_EQ(*PageLengthPoints("0.5in"), 36);
  EXPECT_EQ(*PageLengthPoints("16px"), 12);
  EXPECT_EQ(*PageLengthPoints("1pc"), 12);
  EXPECT_EQ(*PageLengthPoints("0"), 0);
  EXPECT_FALSE(PageLengthPoints("10%").has_value());
  EXPECT_FALSE(PageLengthPoints("auto").has_value());
  EXPECT_FALSE(PageLengthPoints("12").has_value());
}

}  // namespace
}  // namespace folium
