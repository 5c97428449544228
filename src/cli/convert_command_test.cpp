#include "cli/convert_command.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace folium {
namespace {

struct Parsed {
  std::optional<int> status;
  ConvertCommand command;
  std::string out;
  std::string err;
};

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

TEST(ConvertCommandTest, DefaultsEmbedFontsCentreAndDeriveTheOutput) {
  const Parsed p = Parse({"docs/page.html"});
  ASSERT_FALSE(p.status) << p.err;
  EXPECT_EQ(p.command.input, "docs/page.html");
  EXPECT_EQ(OutputFileName(p.command), "docs/page.pdf");
  EXPECT_TRUE(p.command.embedFonts);
  EXPECT_TRUE(p.command.center);
  EXPECT_EQ(p.command.page.paper, psA4);
  EXPECT_FALSE(p.command.page.landscape);
  EXPECT_EQ(p.command.page.jpegQuality, 80);
  EXPECT_EQ(p.command.scale, Folium::kDefaultScaleFactor);
  EXPECT_TRUE(p.command.author.empty());
}

TEST(ConvertCommandTest, EveryOptionReachesTheCommand) {
  const Parsed p = Parse({"--paper", "a3", "--landscape", "--scale", "1.5", "--no-center", "--pdfa",
                          "--jpeg-quality", "0", "--no-embed-fonts", "--title", "T", "--author", "A",
                          "--subject", "S", "--keywords", "K", "-q", "-", "-"});
  ASSERT_FALSE(p.status) << p.err;
  const ConvertCommand& c = p.command;
  EXPECT_EQ(c.page.paper, psA3);
  EXPECT_TRUE(c.page.landscape);
  EXPECT_FLOAT_EQ(c.scale, 1.5f);
  EXPECT_FALSE(c.center);
  EXPECT_TRUE(c.page.pdfa);
  EXPECT_EQ(c.page.jpegQuality, 0);
  EXPECT_FALSE(c.embedFonts);
  EXPECT_EQ(c.title + c.author + c.subject + c.keywords, "TASK");
  EXPECT_TRUE(c.quiet);
  EXPECT_EQ(c.input, "-");
  EXPECT_EQ(OutputFileName(c), "-");
}

TEST(ConvertCommandTest, WrongCommandLinesExitWithTwoAndSayWhy) {
  struct Case {
    std::vector<const char*> args;
    const char* said;
  };
  const Case cases[] = {
      {{}, "INPUT"},
      {{"-"}, "standard input needs an OUTPUT"},
      {{"--paper", "B5", "x.html"}, "A4, A5 or A3, not B5"},
      {{"--jpeg-quality", "101", "x.html"}, "0 to 100"},
      {{"--scale", "0", "x.html"}, "--scale"},
      {{"--fast", "x.html"}, "--fast"},
      {{"a.html", "b.pdf", "c.pdf"}, "c.pdf"},
  };
  for (const Case& c : cases) {
    const Parsed p = Parse(c.args);
    EXPECT_EQ(p.status, kExitUsage) << c.said;
    EXPECT_NE(p.err.find(c.said), std::string::npos) << p.err;
    EXPECT_EQ(p.err.find('\n'), p.err.size() - 1) << "one line: " << p.err;
  }
}

TEST(ConvertCommandTest, HelpAndVersionExitWithZero) {
  const Parsed help = Parse({"--help"});
  EXPECT_EQ(help.status, 0);
  for (const char* option : {"--paper", "--landscape", "--scale", "--no-center", "--pdfa", "--jpeg-quality",
                             "--no-embed-fonts", "--title", "--author", "--subject", "--keywords", "--quiet"}) {
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  }
  const Parsed version = Parse({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, std::string("folium ") + FOLIUM_VERSION + "\n");
}

}  // namespace
}  // namespace folium
