/*
 * Tests how command lines become a ConvertCommand, without converting anything. The cases go
 * through Parse, which calls the real parser with captured output streams, and then look at the
 * status, the messages or the fields; lengths are also tried directly through LengthPoints. Where
 * a parse is meant to succeed, the tests mostly assert an empty status first and print the
 * parser's message if there is one.
 */
#include "cli/convert_command.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace folium {
namespace {

// What one parse left behind. An empty status means that there is something to convert, which is
// not the same as status 0, given for help and version.
struct Parsed {
  std::optional<int> status;
  ConvertCommand command;
  std::string out;
  std::string err;
};

// Takes the arguments without the program name and puts "folium" in front, as argv[0] would be.
// The list is taken by value because it is changed here.
Parsed Parse(std::vector<const char*> args) {
  args.insert(args.begin(), "folium");
  Parsed p;
  std::ostringstream out;
  std::ostringstream err;
  p.status = ParseConvertCommand(static_cast<int>(args.size()), args.data(), p.command, out, err);
  p.out = out.str();
  p.err = err.str();
  return p;
}

// The fields start with their defaults in the struct or in AddConvertOptions, so this guards both.
// The output stays empty in the command; only OutputFileName derives it.
TEST(ConvertCommandTest, DefaultsEmbedFontsCentreAndDeriveTheOutput) {
  const Parsed p = Parse({"docs/page.html"});
  ASSERT_FALSE(p.status) << p.err;
  EXPECT_EQ(p.command.input, "docs/page.html");
  EXPECT_EQ(OutputFileName(p.command), "docs/page.pdf");
  EXPECT_TRUE(p.command.embedFonts);
  EXPECT_TRUE(p.command.center);
  EXPECT_TRUE(p.command.links);
  EXPECT_TRUE(p.command.outline);
  EXPECT_EQ(p.command.page.paper, psA4);
  EXPECT_FALSE(p.command.page.landscape);
  EXPECT_EQ(p.command.page.jpegQuality, 80);
  EXPECT_EQ(p.command.scale, Folium::kDefaultScaleFactor);
  EXPECT_TRUE(p.command.author.empty());
}

// The values differ from the defaults, so an option that never reaches its field shows up. Quality
// 0 is the lower end of its range and must not be taken for "not given".
TEST(ConvertCommandTest, EveryOptionReachesTheCommand) {
  const Parsed p = Parse({"--paper", "a3", "--landscape", "--scale", "1.5", "--no-center", "--pdfa",
                          "--jpeg-quality", "0", "--no-embed-fonts", "--title", "T", "--author", "A",
                          "--subject", "S", "--keywords", "K", "--no-links", "--no-outline", "-q", "-", "-"});
  ASSERT_FALSE(p.status) << p.err;
  const ConvertCommand& c = p.command;
  EXPECT_EQ(c.page.paper, psA3);
  EXPECT_TRUE(c.page.landscape);
  EXPECT_FLOAT_EQ(c.scale, 1.5f);
  EXPECT_FALSE(c.center);
  EXPECT_TRUE(c.page.pdfa);
  EXPECT_EQ(c.page.jpegQuality, 0);
  EXPECT_FALSE(c.embedFonts);
  EXPECT_FALSE(c.links);
  EXPECT_FALSE(c.outline);
  // Four one-letter values joined in a fixed order: two options writing to each other's field
  // would spell another word.
  EXPECT_EQ(c.title + c.author + c.subject + c.keywords, "TASK");
  EXPECT_TRUE(c.quiet);
  EXPECT_EQ(c.input, "-");
  EXPECT_EQ(OutputFileName(c), "-");
}

// `said` is a part of the message that names the culprit, so a refusal for another reason does not
// pass.
TEST(ConvertCommandTest, WrongCommandLinesExitWithTwoAndSayWhy) {
  struct Case {
    std::vector<const char*> args;
    const char* said;
  };
  const Case cases[] = {
      {{}, "INPUT"},
      {{"-"}, "standard input needs an OUTPUT"},
      {{"--paper", "B6", "x.html"}, "Letter, Legal or Tabloid, not B6"},
      {{"--margin-top", "1furlong", "x.html"}, "--margin-top takes a length"},
      {{"--margin", "-3mm", "x.html"}, "--margin takes a length"},
      {{"--page-width", "0", "x.html"}, "--page-width takes a length"},
      {{"--media-type", "tv", "x.html"}, "print or screen, not tv"},
      {{"--jpeg-quality", "101", "x.html"}, "0 to 100"},
      {{"--scale", "0", "x.html"}, "--scale"},
      {{"--fast", "x.html"}, "--fast"},
      {{"a.html", "b.pdf", "c.pdf"}, "c.pdf"},
  };
  for (const Case& c : cases) {
    const Parsed p = Parse(c.args);
    EXPECT_EQ(p.status, kExitUsage) << c.said;
    EXPECT_NE(p.err.find(c.said), std::string::npos) << p.err;
    // The first line break must be the last character, so the message is exactly one line. On
    // empty text both sides would be npos and agree; the check before this one rules that out.
    EXPECT_EQ(p.err.find('\n'), p.err.size() - 1) << "one line: " << p.err;
  }
}

// Help and version print to the output stream and still return a status, because nothing is left
// to convert.
TEST(ConvertCommandTest, HelpAndVersionExitWithZero) {
  const Parsed help = Parse({"--help"});
  EXPECT_EQ(help.status, 0);
  for (const char* option : {"--margin-top", "--margin-bottom", "--margin-left", "--margin-right", "--margin",
                             "--page-width", "--page-height", "--media-type", "--header-left", "--footer-right",
                             "--header-line", "--footer-spacing", "--header-font-name", "--footer-font-size",
                             "--header-html", "--no-document-info", "[subsection]",
                             "--paper", "--landscape", "--scale", "--no-center", "--pdfa", "--jpeg-quality",
                             "--no-embed-fonts", "--no-links", "--no-outline", "--title", "--author",
                             "--subject", "--keywords", "--quiet", "--no-shrink", "--disable-smart-shrinking"}) {
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  }
  const Parsed version = Parse({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, std::string("folium ") + FOLIUM_VERSION + "\n");
}

// A bare number is millimetres, units may be in upper case, and a pixel is 1/96 inch: 48px is 48 *
// 72 / 96 = 36 points. An empty text, a missing number, a negative length, a space before the unit
// and an unknown unit give no length.
TEST(ConvertCommandTest, LengthsAreReadAsScriptsWriteThem) {
  struct Case {
    const char* text;
    std::optional<double> points;
  };
  const Case cases[] = {
      {"10mm", 10 * 72 / 25.4}, {"10", 10 * 72 / 25.4}, {"1.5cm", 1.5 * 72 / 2.54}, {"0.5in", 36},
      {"36pt", 36},             {"48px", 36},           {"0", 0},                     {"2MM", 2 * 72 / 25.4},
      {"", std::nullopt},       {"mm", std::nullopt},   {"-1mm", std::nullopt},       {"3 mm", std::nullopt},
      {"5em", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<double> points = LengthPoints(c.text);
    // Asserted, not expected: the comparison below reads both values and needs them to be both
    // present.
    ASSERT_EQ(points.has_value(), c.points.has_value());
    if (points) {
      EXPECT_NEAR(*points, *c.points, 1e-9);
    }
  }
}

// Sets each side and --margin together to show that the parser keeps them apart; which one wins is
// settled later, in ConfigureConverter. The bare 10 for the right side is read as millimetres.
TEST(ConvertCommandTest, PageOptionsReachTheCommand) {
  const Parsed p = Parse({"-T", "20mm", "-B", "15mm", "-L", "25mm", "-R", "10", "--margin", "1in",
                          "--media-type", "screen", "--no-document-info", "--paper", "letter",
                          "--header-left", "[title]", "--header-center", "C", "--header-right", "R",
                          "--footer-center", "Page [page] of [topage]", "--footer-line", "--header-spacing", "5",
                          "--footer-font-name", "Courier New", "--footer-font-size", "9", "--footer-html", "f.html",
                          "x.html"});
  ASSERT_FALSE(p.status) << p.err;
  const ConvertCommand& c = p.command;
  EXPECT_NEAR(*c.marginTop, 20 * 72 / 25.4, 1e-9);
  EXPECT_NEAR(*c.marginBottom, 15 * 72 / 25.4, 1e-9);
  EXPECT_NEAR(*c.marginLeft, 25 * 72 / 25.4, 1e-9);
  EXPECT_NEAR(*c.marginRight, 10 * 72 / 25.4, 1e-9);
  EXPECT_EQ(*c.margin, 72);
  EXPECT_EQ(c.media, mtScreen);
  EXPECT_FALSE(c.documentInfo);
  EXPECT_TRUE(c.paperNamed);
  EXPECT_EQ(c.page.paper, psLetter);
  EXPECT_EQ(c.header.Left + c.header.Center + c.header.Right, "[title]CR");
  EXPECT_EQ(c.footer.Center, "Page [page] of [topage]");
  EXPECT_TRUE(c.footer.Line);
  EXPECT_FALSE(c.header.Line);
  // 5 millimetres have become about 14.17 points, which shows that FinishConvertCommand ran, and
  // ran once.
  EXPECT_NEAR(c.header.Spacing, 5 * 72 / 25.4, 1e-9);
  EXPECT_EQ(c.footer.Spacing, 0);
  EXPECT_EQ(c.footer.FontName, "Courier New");
  EXPECT_EQ(c.footer.FontSize, 9);
  EXPECT_EQ(c.header.FontName, "Arial");
  EXPECT_EQ(c.header.FontSize, 12);
  EXPECT_EQ(c.footer.HtmlFile, "f.html");

  const Parsed defaults = Parse({"x.html"});
  ASSERT_FALSE(defaults.status) << defaults.err;
  // The margins must stay empty rather than hold 10 mm, or a margin from the document could not be
  // told from a default.
  EXPECT_FALSE(defaults.command.margin || defaults.command.marginTop) << "the document's @page may say";
  EXPECT_EQ(defaults.command.media, mtPrint);
  EXPECT_TRUE(defaults.command.documentInfo);
  EXPECT_FALSE(defaults.command.paperNamed);
  EXPECT_TRUE(defaults.command.shrink);
  for (const char* flag : {"--no-shrink", "--disable-smart-shrinking"}) {
    const Parsed p = Parse({flag, "x.html"});
    ASSERT_FALSE(p.status) << p.err;
    EXPECT_FALSE(p.command.shrink) << flag;
  }
}

// Custom sizes are whole points. B5 is 176 by 250 mm, which is 498.9 by 708.7 points and rounds to
// 499 by 709; 100mm is 283.46 and rounds to 283. A dimension that is not given comes from the
// paper, so a height of 500pt keeps A4's width of 595. A width of 595pt is A4's own and gives no
// custom size. The last row names the width before the paper, so the order must not matter.
TEST(ConvertCommandTest, PapersByNameAndLength) {
  struct Case {
    std::vector<const char*> args;
    PdfPaperSize paper;
    std::optional<Size> custom;
  };
  const Case cases[] = {
      {{"--paper", "A5"}, psA5, std::nullopt},
      {{"--paper", "Legal"}, psLegal, std::nullopt},
      {{"--paper", "b5"}, psUserDefined, Size{499, 709}},
      {{"--paper", "TABLOID"}, psUserDefined, Size{792, 1224}},
      {{"--page-width", "100mm", "--page-height", "5in"}, psA4, Size{283, 360}},
      {{"--page-height", "500pt"}, psA4, Size{595, 500}},
      {{"--page-width", "595pt"}, psA4, std::nullopt},
      {{"--page-width", "8in", "--paper", "letter"}, psLetter, Size{576, 792}},
  };
  for (const Case& c : cases) {
    // The case is const, so the input name is added to a copy.
    std::vector<const char*> args = c.args;
    args.push_back("x.html");
    const Parsed p = Parse(args);
    ASSERT_FALSE(p.status) << p.err;
    EXPECT_EQ(p.command.page.paper, c.paper) << c.args[1];
    EXPECT_EQ(CustomPaper(p.command.page), c.custom) << c.args[1];
    EXPECT_TRUE(p.command.paperNamed);
  }
  // The orientation alone also counts as naming the paper, though it sets no size and so has no
  // row in the table.
  EXPECT_TRUE(Parse({"--landscape", "x.html"}).command.paperNamed);
}

}  // namespace
}  // namespace folium
