/*
 * Tests parsing, matching and specificity of selectors, mostly by tables of selector text and
 * expected results. The matching tests use a small tree linked by hand and send every selector
 * through both ParseSelector and MatchesSelector, so a selector that fails to parse is reported as
 * such and not taken for a mismatch. The parsing tests need no tree.
 */
#include "styles/selectors.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace folium {
namespace {

using Attrs = std::vector<std::pair<std::string, std::string>>;

// A small tree as the property stack builds one: each element knows its parent and its
// previous sibling, and here also what follows it.
//   <html lang="en-GB"> <body>
//     <p class="a intro" data-x="one two">           (1st child, 1st p)
//     <div id="main" title="hello-world">            (2nd child, 1st div)
//       <span>                                       (only child, empty)
//     <p class="b" data-x="hide">                    (3rd child, 2nd p, last)
class SelectorTest : public ::testing::Test {
 protected:
  // Built in document order, because each element holds its parent and previous sibling and
  // derives its positions from them.
  void SetUp() override {
    // A null parent makes body the element that :root finds.
    body = Make("body", "", "", {{"lang", "en-GB"}}, nullptr, nullptr, 0, 0, 0);
    // The closing numbers are the following siblings, those of the same name, and whether the
    // element is empty: after this p come two elements, one of them a p.
    p1 = Make("p", "a.intro", "", {{"data-x", "one two"}}, body, nullptr, 2, 1, 0);
    div = Make("div", "", "main", {{"title", "hello-world"}}, body, p1, 1, 0, 0);
    span = Make("span", "", "", {}, div, nullptr, 0, 0, 1);
    p2 = Make("p", "b", "", {{"data-x", "hide"}}, body, div, 0, 0, 0);
  }

  // Works out the positions by walking back over the earlier siblings. What follows cannot be
  // worked out, as those elements do not exist yet, so the caller passes it in and must keep it in
  // line with the tree.
  static std::shared_ptr<ElementData> Make(std::string tag, std::string classes, std::string id, Attrs attrs,
                                           std::shared_ptr<const ElementData> parent,
                                           std::shared_ptr<const ElementData> previous, int following,
                                           int followingOfType, int empty) {
    auto e = std::make_shared<ElementData>();
    e->Tag = std::move(tag);
    e->ClassKey = std::move(classes);
    e->Id = std::move(id);
    // Has to run before attrs is moved into the element below.
    for (auto& [n, v] : attrs) {
      // Lang must be lower case for :lang() to compare equal; en-GB is the one mixed-case value
      // these tests use.
      if (n == "lang") e->Lang = v == "en-GB" ? "en-gb" : v;
    }
    e->Attributes = std::move(attrs);
    // The language is inherited from the parent, which is how :lang(en) reaches the span. It is
    // read before parent is moved away.
    if (e->Lang.empty() && parent) e->Lang = parent->Lang;
    e->Parent = std::move(parent);
    // Copied and not moved, because the position counts below still read previous.
    e->Previous = previous;
    e->ChildIndex = previous ? previous->ChildIndex + 1 : 1;
    e->TypeIndex = 1;
    // For the last p the walk passes the div and the first p, which makes its TypeIndex 2 while
    // its ChildIndex is 3.
    for (const ElementData* s = previous.get(); s; s = s->Previous.get()) {
      if (s->Tag == e->Tag) ++e->TypeIndex;
    }
    e->FollowingSiblings = following;
    e->FollowingOfType = followingOfType;
    e->IsEmpty = empty;
    return e;
  }

  // A selector that does not parse fails the test here; otherwise the false returned for it would
  // pass unnoticed wherever false is expected. EXPECT is used because ASSERT cannot return from a
  // function with a result.
  bool Matches(const char* selector, const ElementData& e) {
    const std::optional<Selector> s = ParseSelector(selector);
    EXPECT_TRUE(s.has_value()) << selector;
    return s && MatchesSelector(*s, e);
  }

  std::shared_ptr<ElementData> body, p1, div, span, p2;
};

TEST_F(SelectorTest, MatchesEachKindOfSelector) {
  struct Case {
    const char* selector;
    // Expected results in document order; inside the test the fixture members of the same names
    // are the elements.
    bool p1, div, span, p2;
  };
  // Each row is tried on all four elements, so it also shows what a selector must leave alone.
  // ":nth-child(-n+2)" takes positions 1 and 2, which are the first p, the div and the span, but
  // not the last p at position 3.
  const Case cases[] = {
      {"*", true, true, true, true},
      {"p", true, false, false, true},
      {"[data-x]", true, false, false, true},
      {"[data-x=hide]", false, false, false, true},
      {"p[data-x=\"hide\"]", false, false, false, true},
      {"[data-x~='two']", true, false, false, false},
      {"[data-x~=on]", false, false, false, false},
      {"[title|=hello]", false, true, false, false},
      {"[title^=hel]", false, true, false, false},
      {"[title$=world]", false, true, false, false},
      {"[title*='o-w']", false, true, false, false},
      {"[title^='']", false, false, false, false},
      {".a + div", false, true, false, false},
      {".a + .b", false, false, false, false},
      {".a ~ .b", false, false, false, true},
      {"div ~ p", false, false, false, true},
      {"body > *", true, true, false, true},
      {"body span", false, false, true, false},
      {"body > span", false, false, false, false},
      {":root", false, false, false, false},
      {":first-child", true, false, true, false},
      {":last-child", false, false, true, true},
      {":only-child", false, false, true, false},
      {":nth-child(2n+1)", true, false, true, true},
      {":nth-child(odd)", true, false, true, true},
      {":nth-child(even)", false, true, false, false},
      {":nth-child(-n+2)", true, true, true, false},
      {":nth-child( 3 )", false, false, false, true},
      {":nth-last-child(2)", false, true, false, false},
      {"p:first-of-type", true, false, false, false},
      {"p:last-of-type", false, false, false, true},
      {"p:nth-of-type(2)", false, false, false, true},
      {":only-of-type", false, true, true, false},
      {":empty", false, false, true, false},
      {"p:not(.a)", false, false, false, true},
      {":not(p)", false, true, true, false},
      {":not([data-x])", false, true, true, false},
      {":not(:first-child)", false, true, false, true},
      {":lang(en)", true, true, true, true},
      {":lang(en-gb)", true, true, true, true},
      {":lang(fr)", false, false, false, false},
      {"#main :only-child", false, false, true, false},
      {"p:hover", false, false, false, false},
      {".A.INTRO", true, false, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Matches(c.selector, *p1), c.p1) << c.selector << " on the first p";
    EXPECT_EQ(Matches(c.selector, *div), c.div) << c.selector << " on the div";
    EXPECT_EQ(Matches(c.selector, *span), c.span) << c.selector << " on the span";
    EXPECT_EQ(Matches(c.selector, *p2), c.p2) << c.selector << " on the last p";
  }
  // The table has no column for body, so the one element that is a root is checked separately.
  EXPECT_TRUE(Matches(":root", *body));
}

// What follows an element is known only from a look ahead; without one the pseudo-classes
// that need it match nothing, negated or not.
TEST_F(SelectorTest, NothingFollowingIsClaimedWithoutALookAhead) {
  // The three -1 values mark everything after this li as unknown, while its ChildIndex is still 1
  // because it has no previous sibling.
  auto lone = Make("li", "", "", {}, body, nullptr, -1, -1, -1);
  for (const char* s : {":last-child", ":only-child", ":empty", ":not(:last-child)", ":not(:empty)",
                        ":nth-last-child(1)", ":last-of-type"}) {
    EXPECT_FALSE(Matches(s, *lone)) << s;
  }
  // This depends only on what came before, so it is answered without a look ahead.
  EXPECT_TRUE(Matches(":first-child", *lone));
}

TEST(SelectorParseTest, SpecificityAndRejectedSelectors) {
  struct Case {
    const char* selector;
    uint32_t specificity;
  };
  // Read the values by byte, ids then classes then names: 0x103 is one class and three names. In
  // "h1 + *[rel=up]" the combinator and the "*" add nothing, which leaves one attribute and one
  // name, 0x101.
  const Case cases[] = {
      {"*", 0},
      {"li", 1},
      {"ul li", 2},
      {"ul ol+li", 3},
      {"h1 + *[rel=up]", 0x101},
      {"ul ol li.red", 0x103},
      {"li.red.level", 0x201},
      {"#x34y", 0x10000},
      {"#s12:not(foo)", 0x10001},
      {"p::before", 2},
      {"a:after", 2},
      {"p:nth-child(2n+1)", 0x101},
  };
  for (const Case& c : cases) {
    const std::optional<Selector> s = ParseSelector(c.selector);
    // ASSERT stops the test here, since the next line dereferences the result.
    ASSERT_TRUE(s.has_value()) << c.selector;
    EXPECT_EQ(s->specificity, c.specificity) << c.selector;
  }
  // Both selectors have already parsed in the table above, so the results can be dereferenced
  // directly.
  EXPECT_EQ(ParseSelector("p::before")->pseudoElement, PseudoElement::Before);
  EXPECT_EQ(ParseSelector("a:after")->pseudoElement, PseudoElement::After);

  // Covers unclosed brackets and quotes, missing values, combinators with nothing on one side,
  // unknown or misused pseudo-classes, negations of more than one simple selector, text after a
  // pseudo-element and an empty class name. One bad part must reject the whole selector.
  for (const char* bad : {"p[", "p[x=]", "p[x=\"a]", "a + ", "> p", "p:unknown", "p:is(a)", "p:nth-child(x)",
                          "p:not(a b)", "p:not(:not(a))", "p::before span", "p..a", "p [x y]", "p::marker",
                          "p:first-child(2)", "p ! q"}) {
    EXPECT_FALSE(ParseSelector(bad).has_value()) << bad;
  }
  // Escapes in names are read as the characters they stand for.
  const std::optional<Selector> escaped = ParseSelector(".md\\:flex");
  // The selector itself holds a single backslash. Without it, ":flex" would be read as an unknown
  // pseudo-class and the selector rejected.
  ASSERT_TRUE(escaped.has_value());
  EXPECT_EQ(escaped->compounds[0].tests[0].name, "md:flex");
}

// Keys are scored from their text alone, without the reader, yet must give the same three bytes as
// a parsed selector.
TEST(SelectorParseTest, CompoundKeySpecificity) {
  EXPECT_EQ(KeySpecificity("p"), 1u);
  EXPECT_EQ(KeySpecificity(".a"), 0x100u);
  EXPECT_EQ(KeySpecificity("td.a.b#x:hover"), 0x10301u);
  EXPECT_EQ(KeySpecificity("#x"), 0x10000u);
}

}  // namespace
}  // namespace folium
