/*
 * Checks counter formatting, the life of counter instances and the text of content values. Box
 * builds property sets from declarations, and the tests feed them to a GeneratedContent in the
 * order a document would, choosing the stack indexes by hand.
 */
#include "html/generated_content.h"

#include <gtest/gtest.h>

#include <memory>

#include "styles/properties.h"
#include "styles/selectors.h"
#include "styles/style_list.h"

namespace folium {
namespace {

// Goes through StyleList::StoreRuleValue so that the properties are stored by the style code
// itself, not put into the map by the test.
std::unique_ptr<Properties> Box(std::initializer_list<std::pair<const char*, const char*>> decls) {
  auto p = std::make_unique<Properties>();
  for (const auto& [name, value] : decls) StyleList::StoreRuleValue(*p, name, value);
  return p;
}

TEST(GeneratedContentTest, CounterStyles) {
  struct Case {
    int value;
    const char* style;
    const char* text;
  };
  // 28 is the second two-letter value after "aa", 1999 needs three subtractive pairs, and the
  // unknown style "fancy" falls back to decimal.
  const Case cases[] = {
      {7, "decimal", "7"},          {7, "decimal-leading-zero", "07"}, {14, "lower-roman", "xiv"},
      {1999, "upper-roman", "MCMXCIX"}, {28, "lower-alpha", "ab"},     {26, "upper-latin", "Z"},
      {2, "lower-greek", "\xCE\xB2"},   {3, "none", ""},                {5, "fancy", "5"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatCounter(c.value, c.style), c.text) << c.style;
}

// Numbered headings: the section counter is reset by each chapter and counted by each
// section; an instance a child started ends with the child's parent.
TEST(GeneratedContentTest, CountersNestAndEndWithTheirScope) {
  GeneratedContent g;
  const auto body = Box({{"counter-reset", "chapter"}});
  const auto chapter = Box({{"counter-increment", "chapter"}, {"counter-reset", "section"}});
  const auto section = Box({{"counter-increment", "section 2"}});
  // The second counter names a style and the first does not, so one string covers the default and
  // a chosen style.
  const auto label = Box({{"content", "counter(chapter) \".\" counter(section, upper-roman) \" \""}});
  ElementData e;
  g.ApplyCounters(*body, 1);
  g.ApplyCounters(*chapter, 2);  // h1, a child of the body
  // The index is that of the heading, as siblings share it. The instance the chapter reset goes
  // from 0 to 2.
  g.ApplyCounters(*section, 2);
  EXPECT_EQ(g.Text(*label, e), "1.II ");
  g.ApplyCounters(*section, 2);
  EXPECT_EQ(g.Text(*label, e), "1.IV ");
  g.ApplyCounters(*chapter, 2);  // the next h1 replaces the section instance its sibling started
  EXPECT_EQ(g.Value("section"), 0);
  EXPECT_EQ(g.Value("chapter"), 2);
  g.LeaveElement(1);  // the body closes
  // The section instance belongs to index 2 and ends here; the chapter instance belongs to index
  // 1, the closing element itself.
  EXPECT_EQ(g.Value("section"), 0);
  EXPECT_EQ(g.Value("chapter"), 2) << "the body's own instance lasts as long as its siblings";

  GeneratedContent nested;
  const auto list = Box({{"counter-reset", "item"}});
  const auto item = Box({{"counter-increment", "item"}});
  const auto path = Box({{"content", "counters(item, \".\") \" \""}});
  nested.ApplyCounters(*list, 1);
  nested.ApplyCounters(*item, 2);
  // A reset at a deeper index starts a second instance beside the outer one, so counters() has two
  // values to join.
  nested.ApplyCounters(*list, 3);
  nested.ApplyCounters(*item, 4);
  EXPECT_EQ(nested.Text(*path, e), "1.1 ");
  nested.LeaveElement(2);  // the outer item closes, and the inner list with it
  // Only the outer instance is left, at 1, and this item takes it to 2.
  nested.ApplyCounters(*item, 2);
  EXPECT_EQ(nested.Text(*path, e), "2 ");
}

TEST(GeneratedContentTest, StringsAttributesAndQuotes) {
  GeneratedContent g;
  ElementData link;
  link.Attributes = {{"href", "http://example.org/"}, {"title", "Example"}};
  EXPECT_EQ(g.Text(*Box({{"content", "\" (\" attr(href) \")\""}}), link), " (http://example.org/)");
  EXPECT_EQ(g.Text(*Box({{"content", "attr(missing) 'A\\2014 B'"}}), link), "A\xE2\x80\x94" "B");
  // These boxes are used in turn on one GeneratedContent: the depth goes 1, 2, 1, 0, and the inner
  // pair of single quotes shows between the outer double ones.
  const auto open = Box({{"content", "open-quote"}});
  const auto close = Box({{"content", "close-quote"}});
  EXPECT_EQ(g.Text(*open, link), "\xE2\x80\x9C");
  EXPECT_EQ(g.Text(*open, link), "\xE2\x80\x98");
  EXPECT_EQ(g.Text(*close, link), "\xE2\x80\x99");
  EXPECT_EQ(g.Text(*close, link), "\xE2\x80\x9D");
  EXPECT_EQ(g.Text(*close, link), "") << "a close-quote without an open one shows nothing";
  EXPECT_EQ(g.Text(*Box({{"content", "open-quote"}, {"quotes", "'<' '>'"}}), link), "<");
  EXPECT_EQ(g.Text(*Box({{"content", "none"}}), link), "");
}

}  // namespace
}  // namespace folium
