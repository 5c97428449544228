// Inheritance, rule matching and precedence on the property stack.
#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "styles/colors.h"
#include "styles/default_styles.h"
#include "styles/style_sheet_parser.h"
#include "styles/style_test_support.h"

namespace folium {
namespace {

using P = PropIndex;
using testing_support::StyleFixture;

// Red sits in the lowest byte of a ColorRef and blue in the third, the reverse of the order in CSS
// hex text: "#00F" is 0xFF0000 here. Green is the CSS keyword, 128 and not 255.
constexpr ColorRef kRed = 0x0000FF;
constexpr ColorRef kGreen = 0x008000;
constexpr ColorRef kBlue = 0xFF0000;

// Gives one parent a recognisable value in every slot, so that a test can tell for each property
// whether the child received the parent's value, a marker or nothing.
class InheritanceTest : public StyleFixture {
 protected:
  // A rule set for `parent` that gives every property a value of its own.
  void FillEveryProperty(std::string_view parent) {
    // Each value names its own index, "v7" for slot 7, so a value copied into the wrong slot would
    // be noticed. The font size is overwritten with real text, since the cascade turns it into a
    // number of points.
    auto rule = std::make_unique<Properties>();
    for (int i = 0; i < kPropCount; ++i) rule->Values[i] = "v" + std::to_string(i);
    (*rule)[P::FontSize] = "20pt";
    styles.Add(parent, std::move(rule));
  }
};

TEST_F(InheritanceTest, InheritedPropertiesAreCopiedOthersStartUnset) {
  FillEveryProperty("div");
  Open("div");
  const Properties& p = Open("p");
  // These are positions in PropIndex, so inserting or moving a property there shifts them and this
  // list must follow. Properties in the reset range are not listed, because the loop tests that
  // range first.
  const std::set<int> notInherited = {7, 9, 10, 39, 40, 41, 42, 44, 48, 49, 51, 52, 53, 57, 58, 59};
  for (int i = 0; i < kPropCount; ++i) {
    SCOPED_TRACE(std::string(PropName(PropAt(i))));
    const PropValue& v = p.Values[i];
    // The font size needs a branch of its own: the child inherits the computed 20.0, not the text
    // "20pt" that the rule holds.
    if (i == Idx(P::FontSize)) {
      EXPECT_EQ(v, PropValue(20.0));
    } else if (i >= kFirstResetProp && i <= kLastResetProp) {
      EXPECT_EQ(v, PropValue(NotSetValue));
    } else if (notInherited.count(i)) {
      EXPECT_FALSE(v.IsAssigned());
    } else {
      EXPECT_EQ(v, PropValue("v" + std::to_string(i)));
    }
    // SetIfNotSet relies on this flag. If inheriting a value raised it, a presentational attribute
    // on the child could not replace an inherited value.
    EXPECT_FALSE(p.SetHere.test(i)) << "inherited values are not set on the child";
  }
}

// A span hands on even what other parents keep to themselves. The border style is the exception,
// so an element inside a bordered span does not get that border style too.
TEST_F(InheritanceTest, SpanPassesEverythingButItsBorderStyle) {
  FillEveryProperty("span");
  Open("span");
  const Properties& b = Open("b");
  for (int i = 0; i < kPropCount; ++i) {
    SCOPED_TRACE(std::string(PropName(PropAt(i))));
    if (i == Idx(P::BorderStyle)) {
      EXPECT_FALSE(b.Values[i].IsAssigned());
    } else if (i == Idx(P::FontSize)) {
      EXPECT_EQ(b.Values[i], PropValue(20.0));
    } else if (i != Idx(P::FontWeight)) {  // b's own rule
      EXPECT_EQ(b.Values[i], PropValue("v" + std::to_string(i)));
    }
  }
}

// Unlike ordinary inheritance, a value passed from tbody to tr arrives with its SetHere bit
// raised. The red of the section therefore blocks the green that SetIfNotSet offers the row
// afterwards.
TEST_F(InheritanceTest, TableSectionValuesCountAsSetOnTheirRows) {
  const StyleAttrPtr attr = StyleAttr({{"background-color", "red"}});
  Open("table");
  Open("tbody", "", "", attr);
  Properties& row = Open("tr");
  EXPECT_EQ(row.GetBackgroundColor(), kRed);
  EXPECT_TRUE(row.SetHere.test(Idx(P::BackgroundColor)));
  // And a presentational attribute of the row yields to it.
  row.SetIfNotSet(P::BackgroundColor, kGreen);
  EXPECT_EQ(row.GetBackgroundColor(), kRed);
}

TEST_F(InheritanceTest, TablesStartWithNormalWordWrap) {
  Rule("div", "word-wrap", "break-word");
  Open("div");
  EXPECT_TRUE(Open("p")[P::WordWrap].IsTextValue("break-word"));
  // Taking p off again makes the table a direct child of the div, so "normal" replaces a value
  // that the p just inherited from the same parent.
  stack.PopTop();
  EXPECT_TRUE(Open("table")[P::WordWrap].IsTextValue("normal"));
}

TEST_F(InheritanceTest, TitleEmAndCharsetComeFromTheParent) {
  Properties& div = stack.PushElement("div", "", "", nullptr, "outer title", "");
  div.SetCharset(204);
  // These fields live outside the Values array, so copying the array alone would lose them. Only
  // the em size is assigned here, yet the child also reports an ex of 10, half of 20.
  div.EmPixels = 20;
  const Properties& p = Open("p");
  EXPECT_EQ(p.ElementTitle, "outer title");
  EXPECT_EQ(p.FontCharset, 204);
  EXPECT_EQ(p.TextCodePage, 1251);
  EXPECT_EQ(p.EmPixels, 20);
  EXPECT_EQ(p.ExPixels, 10);
}

// --- rule matching ------------------------------------------------------------------

struct Elem {
  const char* name;
  // Class names in sorted order joined by dots, as in "a.b". An element without a class or id uses
  // an empty string and not a null pointer, because PrintTo reads the first character.
  const char* classKey;
  const char* id;
};

struct MatchCase {
  // After the subject and a space come the number of ancestor words, a sequence number and the
  // ancestors from the innermost outwards, where ">" marks a direct parent. "span 212p> div" has 2
  // ancestors and sequence number 12, and stands for div p > span.
  const char* key;                 // as the style sheet reader builds it
  std::vector<Elem> path;          // outermost first; the last one is tested
  bool matches;
};

// GoogleTest finds this overload through the namespace of MatchCase and uses it to print the
// parameter, so a failing case shows its key and path instead of raw bytes.
void PrintTo(const MatchCase& c, std::ostream* os) {
  *os << "\"" << c.key << "\" on";
  for (const Elem& e : c.path) *os << " " << e.name << (*e.classKey ? "." : "") << e.classKey << (*e.id ? "#" : "") << e.id;
}

class RuleMatchTest : public StyleFixture, public ::testing::WithParamInterface<MatchCase> {};

TEST_P(RuleMatchTest, AppliesExactlyWhenTheSelectorMatches) {
  const MatchCase& c = GetParam();
  Rule(c.key, "color", "red");
  Properties* last = nullptr;
  // Outer elements must be opened first, because each push is matched against what is already on
  // the stack. Only the reference to the innermost element is kept for the check.
  for (const Elem& e : c.path) last = &Open(e.name, e.classKey, e.id);
  ASSERT_NE(last, nullptr);
  // Comparing with the flag covers both directions: a rule that wrongly applies fails the test
  // just as one that is wrongly skipped. Nothing else in the sheet may set red, or the negative
  // cases would fail.
  EXPECT_EQ(last->GetOriginalForegroundColor() == kRed, c.matches);
}

// The cases come in near pairs that differ in one respect. On ul, ol, li the key "li 110ul"
// matches because the search goes on past ol, while "li 111ul>" does not because the direct parent
// is ol. An element with classes a and b matches ".a", ".b" and "p.a.b", but an element with only
// one of them does not match "p.a.b".
INSTANTIATE_TEST_SUITE_P(
    Selectors, RuleMatchTest,
    ::testing::Values(
        MatchCase{"p", {{"p", "", ""}}, true}, MatchCase{"p", {{"div", "", ""}}, false},
        MatchCase{".note", {{"p", "note", ""}}, true}, MatchCase{".note", {{"p", "", ""}}, false},
        MatchCase{"p.note", {{"p", "note", ""}}, true}, MatchCase{"p.note", {{"div", "note", ""}}, false},
        // class keys are sorted: <p class="b a"> has the key "a.b"
        MatchCase{"p.a.b", {{"p", "a.b", ""}}, true}, MatchCase{"p.a.b", {{"p", "a", ""}}, false},
        MatchCase{"p.a.b", {{"p", "b", ""}}, false}, MatchCase{".a", {{"p", "a.b", ""}}, true},
        MatchCase{".b", {{"p", "a.b", ""}}, true}, MatchCase{"p.b", {{"p", "a.b", ""}}, true},
        MatchCase{"#top", {{"div", "", "top"}}, true}, MatchCase{"div#top", {{"p", "", "top"}}, false},
        MatchCase{".a#x", {{"p", "a", "x"}}, true}, MatchCase{"p.a#x", {{"p", "a", "x"}}, true},
        MatchCase{"p.a#x", {{"p", "a", "y"}}, false}, MatchCase{"P", {{"p", "", ""}}, true},
        // descendant: ul li
        MatchCase{"li 110ul", {{"ul", "", ""}, {"li", "", ""}}, true},
        MatchCase{"li 110ul", {{"ul", "", ""}, {"ol", "", ""}, {"li", "", ""}}, true},
        MatchCase{"li 110ul", {{"ol", "", ""}, {"li", "", ""}}, false},
        MatchCase{"li 110ul", {{"li", "", ""}}, false},
        // child: ul > li
        MatchCase{"li 111ul>", {{"ul", "", ""}, {"li", "", ""}}, true},
        MatchCase{"li 111ul>", {{"ul", "", ""}, {"ol", "", ""}, {"li", "", ""}}, false},
        // div p > span
        MatchCase{"span 212p> div", {{"div", "", ""}, {"p", "", ""}, {"span", "", ""}}, true},
        MatchCase{"span 212p> div", {{"div", "", ""}, {"center", "", ""}, {"p", "", ""}, {"span", "", ""}}, true},
        MatchCase{"span 212p> div", {{"p", "", ""}, {"span", "", ""}}, false},
        MatchCase{"span 212p> div", {{"div", "", ""}, {"p", "", ""}, {"b", "", ""}, {"span", "", ""}}, false},
        // classes, ids and pseudo-classes in descendant rules
        MatchCase{".x 113div", {{"div", "", ""}, {"p", "x", ""}}, true},
        MatchCase{".x 113div", {{"div", "", ""}, {"p", "x.y", ""}}, true},
        MatchCase{".x 113div", {{"p", "x", ""}}, false},
        MatchCase{"p 114div.c", {{"div", "c", ""}, {"p", "", ""}}, true},
        MatchCase{"p 114div.c", {{"div", "c.d", ""}, {"p", "", ""}}, true},
        MatchCase{"p 114div.c", {{"div", "", ""}, {"p", "", ""}}, false},
        MatchCase{"p 114.c.d", {{"div", "c", ""}, {"p", "", ""}}, false},
        MatchCase{"p 115#main", {{"div", "", "main"}, {"p", "", ""}}, true},
        MatchCase{"p 115#main", {{"div", "", "other"}, {"p", "", ""}}, false},
        // the base set stands for no element
        MatchCase{"p 116default", {{"p", "", ""}}, false}));

TEST_F(StyleFixture, PseudoClassRulesNeedThePseudoClass) {
  Rule("a:link", "color", "red");
  Rule(":link", "font-weight", "bold");
  EXPECT_EQ(Open("a", "", "", nullptr, "link").GetOriginalForegroundColor(), kRed);
  EXPECT_TRUE(stack.Top()[P::FontWeight].IsTextValue("bold"));
  stack.PopTop();
  // Without the pseudo-class argument the same element name must miss both rules, although it is
  // still an a.
  EXPECT_NE(Open("a").GetOriginalForegroundColor(), kRed);
}

// A pseudo-class on an element must not hide it from rules that name only its tag. The link is
// found both as the ancestor in "b 110a" and as the subject of "a 111p".
TEST_F(StyleFixture, DescendantRulesUnderLinksNeedNoPseudoClass) {
  Rule("b 110a", "color", "red");
  Rule("a 111p", "font-style", "italic");
  Open("p");
  const Properties& a = Open("a", "", "", nullptr, "link");
  EXPECT_TRUE(a[P::FontStyle].IsTextValue("italic"));  // the subject has no pseudo-class, the link's is "link"
  EXPECT_EQ(Open("b").GetOriginalForegroundColor(), kRed);
}

// --- precedence ---------------------------------------------------------------------

TEST_F(StyleFixture, MoreSpecificKindsWinWhateverTheSourceOrder) {
  // Added from the most specific to the least: source order alone would give "p".
  Rule("p 110div", "color", "#000001");
  Rule("p.c#i", "color", "#000002");
  Rule("#i", "color", "#000003");
  Rule("p.c", "color", "#000004");
  Rule(".c", "color", "#000005");
  Rule("p", "color", "#000006");
  Open("div");
  // Each further element matches fewer rules, so the next kind down shows through. Inside the div
  // the descendant key wins, ahead even of "p.c#i".
  EXPECT_EQ(Open("p", "c", "i").GetOriginalForegroundColor(), Rgb(0, 0, 1));
  stack.PopTop();
  stack.PopTop();
  // Both pops are needed before this: with the div still open the descendant rule would match
  // again and give 1.
  EXPECT_EQ(Open("p", "c", "i").GetOriginalForegroundColor(), Rgb(0, 0, 2));
  stack.PopTop();
  // The id j leaves "p.c", ".c" and "p", of which "p.c" wins. Below, class d without an id leaves
  // only "p".
  EXPECT_EQ(Open("p", "c", "j").GetOriginalForegroundColor(), Rgb(0, 0, 4));
  stack.PopTop();
  EXPECT_EQ(Open("p", "d", "").GetOriginalForegroundColor(), Rgb(0, 0, 6));
}

// Two rules for one element, the more specific one written first: the other, later in
// the source, must still lose.
struct PrecedenceCase {
  const char* winner;
  const char* loser;
  // Must match both keys. If the loser did not match, the test would pass without having compared
  // anything.
  Elem element;
};

void PrintTo(const PrecedenceCase& c, std::ostream* os) {
  *os << "\"" << c.winner << "\" over \"" << c.loser << "\" on " << c.element.name << "." << c.element.classKey
      << "#" << c.element.id;
}

class PrecedenceTest : public StyleFixture, public ::testing::WithParamInterface<PrecedenceCase> {};

TEST_P(PrecedenceTest, MoreSpecificRuleWinsThoughWrittenFirst) {
  const PrecedenceCase& c = GetParam();
  Rule(c.winner, "color", "green");
  // Written last, so a cascade that went by source order alone would end in red.
  Rule(c.loser, "color", "red");
  EXPECT_EQ(Open(c.element.name, c.element.classKey, c.element.id).GetOriginalForegroundColor(), kGreen);
}

// Counting ids, classes and tags as in CSS, "p.a.b" is 0,2,1 and still loses to "#i" at 1,0,0,
// since one id outweighs any number of classes. The ".b" cases use an element whose class key is
// "a.b", so the single class has to be found inside the joined key.
INSTANTIATE_TEST_SUITE_P(
    Kinds, PrecedenceTest,
    ::testing::Values(PrecedenceCase{"p#i", "#i", {"p", "c", "i"}},       // tag#id over #id
                      PrecedenceCase{"#i", "p.c", {"p", "c", "i"}},       // an id over a class
                      PrecedenceCase{"#i", ".c", {"p", "c", "i"}},
                      PrecedenceCase{"#i", "p", {"p", "", "i"}},
                      PrecedenceCase{"p#i", "p.c", {"p", "c", "i"}},
                      PrecedenceCase{".c#i", "p#i", {"p", "c", "i"}},     // class and id over tag and id
                      PrecedenceCase{"p.c#i", ".c#i", {"p", "c", "i"}},
                      PrecedenceCase{"p.c", ".c", {"p", "c", ""}},        // tag.class over .class
                      PrecedenceCase{".c", "p", {"p", "c", ""}},          // a class over a tag
                      PrecedenceCase{".b", "p", {"p", "a.b", ""}},        // one of several classes
                      PrecedenceCase{"p.a.b", ".b", {"p", "a.b", ""}},    // all classes over one
                      PrecedenceCase{"#i", "p.a.b", {"p", "a.b", "i"}}));

TEST_F(StyleFixture, ClassRulesBeatElementRulesOnElementsWithSeveralClasses) {
  Rule("p", "color", "red");
  Rule(".a", "color", "blue");
  Rule("#x", "font-weight", "bold");
  // This rule comes after "#x" in the source and must still lose to it. The colours above have the
  // class rule second, so this pair is the one that separates specificity from source order.
  Rule("p", "font-weight", "normal");
  const Properties& p = Open("p", "a.b", "x");
  EXPECT_EQ(p.GetOriginalForegroundColor(), kBlue);
  EXPECT_TRUE(p[P::FontWeight].IsTextValue("bold"));
}

// Both declarations go into the one set stored under "p", so the second replaces the value there
// and no precedence between sets is involved.
TEST_F(StyleFixture, LaterDeclarationsForOneKeyOverwriteEarlierOnes) {
  Rule("p", "color", "red");
  Rule("p", "color", "green");
  EXPECT_EQ(Open("p").GetOriginalForegroundColor(), kGreen);
}

TEST_F(StyleFixture, StyleAttributeBeatsRulesAndAttributesYieldToBoth) {
  Rule("p", "color", "red");
  Rule("p", "text-align", "right");
  Rule("p 110div", "margin-left", "5px");
  Open("div");
  // Even the descendant rule's 5px gives way to the 7px of the style attribute. The capital in
  // "Green" shows that colour names are read without regard to case.
  Properties& p = Open("p", "", "", StyleAttr({{"color", "Green"}, {"margin-left", "7px"}}));
  EXPECT_EQ(p.GetOriginalForegroundColor(), kGreen);
  EXPECT_TRUE(p[P::MarginLeft].IsTextValue("7px"));
  // SetIfNotSet is how HTML attributes enter: it writes only where neither a rule nor the style
  // attribute has set the property on this element. It has to run after the push, when the cascade
  // has raised the flags.
  p.SetIfNotSet(P::TextAlign, "center");      // ALIGN: a rule set it
  p.SetIfNotSet(P::BackgroundColor, kBlue);    // BGCOLOR: nothing set it
  EXPECT_TRUE(p[P::TextAlign].IsTextValue("right"));
  EXPECT_EQ(p.GetBackgroundColor(), kBlue);
  // An inherited value does not count as set.
  Properties& span = Open("span");
  span.SetIfNotSet(P::TextAlign, "center");
  EXPECT_TRUE(span[P::TextAlign].IsTextValue("center"));
}

TEST_F(StyleFixture, RulesForOneElementDoNotReachAnother) {
  Rule("strong", "color", "red");
  EXPECT_NE(Open("b").GetOriginalForegroundColor(), kRed);
}

// The "#x" set is applied after "div" and says nothing about z-index, so merging it must leave the
// 5 in place and not overwrite it with a default.
TEST_F(StyleFixture, ZIndexOfOneRuleSurvivesLaterRules) {
  Rule("div", "z-index", "5");
  Rule("#x", "color", "red");
  EXPECT_EQ(Open("div", "", "x").GetZIndex(), 5);
}

struct FontSizeCase {
  // An empty text means no rule for the div, so the p computes from the base size of 12 points.
  const char* parentSize;
  const char* childSize;
  double expected;
};

class CascadeFontSizeTest : public StyleFixture, public ::testing::WithParamInterface<FontSizeCase> {};

TEST_P(CascadeFontSizeTest, TextSizesBecomePointsRelativeToTheParent) {
  const FontSizeCase& c = GetParam();
  // An empty size is skipped instead of being stored, which leaves the div with the size it
  // inherits.
  if (*c.parentSize) Rule("div", "font-size", c.parentSize);
  Rule("p", "font-size", c.childSize);
  Open("div");
  // The tolerance is for products such as 1.17 times 12, which need not come out as exactly 14.04
  // in a double.
  EXPECT_NEAR(Open("p")[P::FontSize].Number(), c.expected, 1e-9);
}

// The expected values are points: 24px gives 18 at 96 pixels and 72 points to the inch, and 50% of
// 20pt gives 10. The steps of "larger" are not one fixed amount, as 12 becomes 14 but 36 becomes
// 54.
INSTANTIATE_TEST_SUITE_P(Sizes, CascadeFontSizeTest,
                         ::testing::Values(FontSizeCase{"", "smaller", 10}, FontSizeCase{"", "larger", 14},
                                           FontSizeCase{"", "1.17em", 14.04}, FontSizeCase{"20pt", "50%", 10},
                                           FontSizeCase{"10pt", "2em", 20}, FontSizeCase{"36pt", "larger", 54},
                                           FontSizeCase{"", "x-large", 24}, FontSizeCase{"", "24px", 18}));

// 150% of the div's 20 points is 30; taken from the base size of 12 it would be 18.
TEST_F(StyleFixture, StyleAttributeFontSizeIsRelativeToTheParent) {
  Rule("div", "font-size", "20pt");
  Open("div");
  EXPECT_DOUBLE_EQ(Open("p", "", "", StyleAttr({{"font-size", "150%"}}))[P::FontSize].Number(), 30);
}

// --- closing elements ---------------------------------------------------------------

TEST_F(StyleFixture, MisnestedCloseEndsOnlyThatElement) {
  // <b><i>x</b>y</i>
  Open("b");
  Open("i");
  // Makes sure that the bold was really there to lose. Otherwise the last check would also pass if
  // the i had never inherited it.
  ASSERT_TRUE(stack.Top()[P::FontWeight].IsTextValue("bold"));  // inherited from b
  stack.PopElement("b");
  // The base set and the i remain. Taking b out of the middle makes the i inherit afresh from the
  // base set, which is why its weight returns to normal while its own italic stays.
  ASSERT_EQ(stack.Count(), 2);
  const Properties& i = stack.Top();
  EXPECT_EQ(i.TagName, "i");
  EXPECT_TRUE(i[P::FontStyle].IsTextValue("italic"));
  EXPECT_TRUE(i[P::FontWeight].IsTextValue("normal"));
}

TEST_F(StyleFixture, ReinheritedSetsKeepTheirOwnValuesAndResetTheRest) {
  Rule("div", "color", "red");
  Rule("div", "padding-left", "9px");
  Rule("span", "letter-spacing", "2px");
  Open("div");
  Open("p");
  Open("span", "", "", StyleAttr({{"background-color", "green"}}));
  // Index 0 is the base set, so div is 1, p is 2 and span is 3. A value written after the push
  // counts as the element's own and has to survive when the div goes.
  stack[2].SetIfNotSet(P::TextAlign, "center");  // on p
  stack.PopElement("div");
  ASSERT_EQ(stack.Count(), 3);
  // Closing the div moves the others down by one place, p from 2 to 1 and span from 3 to 2.
  const Properties& p = stack[1];
  EXPECT_EQ(p.TagName, "p");
  EXPECT_EQ(p.GetTextColor(), 0u);                     // black again
  EXPECT_TRUE(p[P::TextAlign].IsTextValue("center"));  // its own
  const Properties& span = stack[2];
  // Own values are kept whatever their source: the letter spacing came from a rule, the background
  // from the style attribute and the alignment of p from SetIfNotSet.
  EXPECT_TRUE(span[P::LetterSpacing].IsTextValue("2px"));
  EXPECT_EQ(span.GetBackgroundColor(), kGreen);
  EXPECT_EQ(span[P::PaddingLeft], PropValue(NotSetValue));
}

TEST_F(StyleFixture, ClosingTellsWhereAnInlineBorderEnds) {
  std::vector<std::pair<std::string, int>> ends;
  // The handler receives the set being closed and the SourcePos of that moment, so the position
  // has to be assigned before the element is popped.
  stack.OnInlineBorderEnd = [&](const Properties& props, int pos) { ends.emplace_back(props.TagName, pos); };
  Rule("span", "border-style", "solid");
  Open("span");
  Open("b");
  stack.SourcePos = 42;
  // Closing b must not be reported, although it lies inside the bordered span, because the span
  // does not pass its border style on. Exactly one call is expected.
  stack.PopElement("b");
  stack.PopElement("span");
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_EQ(ends[0], std::make_pair(std::string("span"), 42));
}

TEST_F(StyleFixture, ClosingWhatIsNotOpenChangesNothing) {
  Open("div");
  stack.PopElement("p");
  stack.PopElement("default");  // the base set is never closed
  EXPECT_EQ(stack.Count(), 2);
  // The first call removes the div. The next two find only the base set and must leave it, since
  // new elements inherit from it.
  stack.PopTop();
  stack.PopTop();
  stack.PopTop();
  EXPECT_EQ(stack.Count(), 1);
  EXPECT_EQ(stack.Top().TagName, "default");
}

TEST_F(StyleFixture, PopElementFindsTheInnermostOfThatName) {
  Rule("div", "text-indent", "3px");
  Open("div", "outer");
  Open("div", "inner");
  Open("p");
  // The inner div goes although p is still open above it, so the p ends up directly inside the
  // outer div.
  stack.PopElement("div");
  ASSERT_EQ(stack.Count(), 3);
  EXPECT_EQ(stack[1].ClassKey, "outer");
  EXPECT_EQ(stack[2].TagName, "p");
}

// --- the style sheet store ----------------------------------------------------------

TEST_F(StyleFixture, RuleValuesAreStoredByKind) {
  const struct {
    const char* property;
    const char* value;
    // The slot to read back, which need not carry the name of the declared property:
    // "border-color" is read at the left side, and "border-bottom-style" at BorderStyle.
    P index;
    PropValue stored;
  } cases[] = {
      {"color", "red", P::Color, PropValue(kRed)},
      {"background-color", "nonsense", P::BackgroundColor, PropValue(NoColor)},
      {"background-color", "#0f0", P::BackgroundColor, PropValue(Rgb(0, 255, 0))},
      {"border-color", "blue", P::BorderLeftColor, PropValue(kBlue)},
      {"border-top-color", "blue", P::BorderTopColor, PropValue(kBlue)},
      {"border-style", "dashed", P::BorderRightStyle, PropValue("dashed")},
      {"border-bottom-style", "solid", P::BorderStyle, PropValue("solid")},
      {"visibility", "hidden", P::Visibility, PropValue(1)},
      {"visibility", "visible", P::Visibility, PropValue(2)},
      {"text-transform", "uppercase", P::TextTransform, PropValue(1)},
      {"text-transform", "lowercase", P::TextTransform, PropValue(2)},
      {"text-transform", "capitalize", P::TextTransform, PropValue(0)},
      {"word-wrap", "break-word", P::WordWrap, PropValue("break-word")},
      {"word-wrap", "anything", P::WordWrap, PropValue("normal")},
      {"font-variant", "small-caps", P::FontVariant, PropValue("small-caps")},
      {"margin-left", "2em", P::MarginLeft, PropValue("2em")},
      {"font-size", "12pt", P::FontSize, PropValue("12pt")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.property) + ": " + c.value);
    // A key of its own for each case keeps a value stored by an earlier case from satisfying a
    // later one.
    const std::string key = std::string("k-") + c.property + "-" + c.value;
    Rule(key, c.property, c.value);
    const Properties* set = styles.Find(key);
    ASSERT_NE(set, nullptr);
    // PropValue compares the kind as well as the content that was stored: colours and the
    // visibility and text-transform keywords become integers, while lengths and font sizes stay
    // text for the cascade to resolve.
    EXPECT_EQ((*set)[c.index], c.stored);
  }
}

TEST_F(StyleFixture, DeclarationsThatStoreNothing) {
  Rule("p", "color", "red");
  Rule("p", "color", "red !important");  // not a colour: the earlier one stays
  Rule("p", "visibility", "collapse");
  Rule("p", "font-variant", "all-caps");
  Rule("p", "border-left-style", "none");
  const Properties& p = *styles.Find("p");
  EXPECT_EQ(p[P::Color], PropValue(kRed));
  EXPECT_FALSE(p[P::Visibility].IsAssigned());
  EXPECT_FALSE(p[P::FontVariant].IsAssigned());
  EXPECT_FALSE(p[P::BorderStyle].IsAssigned());  // "none" on one side leaves border-style
  // An unknown property must not even create an empty set for its selector, so both the count and
  // the lookup are checked.
  const size_t count = styles.Count();
  Rule("q", "no-such-property", "1");
  EXPECT_EQ(styles.Count(), count);
  EXPECT_EQ(styles.Find("q"), nullptr);
}

TEST_F(StyleFixture, StyleAttributeStoresBlackForABadColour) {
  Properties attr;
  attr.SetStyleAttributeValue("color", "nonsense");
  attr.SetStyleAttributeValue("no-such-property", "1");
  // A style attribute turns an unreadable colour into black, whereas a rule keeps the colour it
  // had before. The unknown property is ignored.
  EXPECT_EQ(attr[P::Color], PropValue(ColorRef{0}));
}

// Colours given with one colon are carried into the built-in sets named with two. ":link" reaches
// both ::hover and ::visited, ":visited" then changes ::hover, and a rule on plain "a" reaches
// ::link.
TEST_F(StyleFixture, LinkColourRulesFeedTheBuiltInLinkRules) {
  Rule(":link", "color", "red");
  EXPECT_EQ((*styles.Find("::hover"))[P::Color], PropValue(kRed));
  EXPECT_EQ((*styles.Find("::visited"))[P::Color], PropValue(kRed));
  Rule(":visited", "color", "green");
  EXPECT_EQ((*styles.Find("::hover"))[P::Color], PropValue(kGreen));
  EXPECT_EQ((*styles.Find("::visited"))[P::Color], PropValue(kRed));
  Rule("a", "color", "#000102");
  EXPECT_EQ((*styles.Find("::link"))[P::Color], PropValue(Rgb(0, 1, 2)));
  // Colour rules for the other link states leave this off. It turns on with the first rule whose
  // selector contains :hover, here one that also has a class.
  EXPECT_FALSE(styles.LinkHoverActive);
  Rule("a.x:hover", "color", "red");
  EXPECT_TRUE(styles.LinkHoverActive);
}

TEST_F(StyleFixture, FindIgnoresCaseAndClearStartsOver) {
  Rule("P.Note", "color", "red");
  EXPECT_NE(styles.Find("p.note"), nullptr);
  EXPECT_EQ(styles.Find("p.note")->TagName, "p.note");
  // The call returns the current number and then moves on, so the counter reads 11 afterwards.
  // Clear sets it back to 10 and also drops the base set, so the list has to be filled again
  // before a stack can use it.
  EXPECT_EQ(styles.TakeSequenceNumber(), 10);
  EXPECT_EQ(styles.SequenceCounter(), 11);
  styles.Clear();
  EXPECT_EQ(styles.Count(), 0u);
  EXPECT_EQ(styles.DefaultProperties(), nullptr);
  EXPECT_EQ(styles.SequenceCounter(), 10);
}

TEST_F(StyleFixture, AddCopyKeepsCopiesIndependent) {
  Properties source;
  source[P::PaddingLeft] = 35;
  // Both names are filled from one object but must not share it: the later rule changes ul to 10px
  // while ol still holds 35.
  styles.AddCopy("ul", source);
  styles.AddCopy("ol", source);
  Rule("ul", "padding-left", "10px");
  EXPECT_EQ((*styles.Find("ol"))[P::PaddingLeft], PropValue(35));
  EXPECT_EQ((*styles.Find("ul"))[P::PaddingLeft], PropValue("10px"));
}

TEST_F(StyleFixture, LaterDescendantRulesWinAmongEqualDepth) {
  // More than 90 rules, so that sequence numbers of two and three digits mix.
  for (int i = 0; i < 95; ++i) {
    // Numbers run from 10 to 104. Compared as text, "104" would sort before "11", so the order has
    // to come from the numeric value for the last rule to win.
    const int seq = styles.TakeSequenceNumber();
    Rule("p 1" + std::to_string(seq) + "div", "text-indent", std::to_string(i) + "px");
  }
  const int seq = styles.TakeSequenceNumber();
  // Two ancestor words, div inside body, with sequence number 105.
  Rule("p 2" + std::to_string(seq) + "div body", "text-indent", "999px");
  Open("body");
  Open("div");
  EXPECT_TRUE(Open("p")[P::TextIndent].IsTextValue("999px"));  // more ancestor words come last
  // Reset drops the open elements and keeps the sheet. Without body the two-ancestor rule no
  // longer matches, so the last of the 95 equal rules decides, the one with i at 94.
  stack.Reset(styles);
  Open("div");
  EXPECT_TRUE(Open("p")[P::TextIndent].IsTextValue("94px"));
}

}  // namespace
}  // namespace folium

namespace folium {
namespace {

// Rules whose selectors go beyond the compound keys, read from a sheet, on the stack.
class SelectorCascadeTest : public testing_support::StyleFixture {
 protected:
  // Call this before opening elements: values are worked out when an element is pushed.
  void Sheet(std::string_view css) { ParseLinkedStyleSheet(styles, css, {}); }
  // Like Open, but also passes the element's attributes as name and value pairs, which attribute
  // selectors and :lang need. The list is taken by value and moved on to the stack.
  Properties& OpenWith(std::string_view name, std::string_view classKey, std::string_view id,
                       std::vector<std::pair<std::string, std::string>> attrs = {}) {
    return stack.PushElement(name, classKey, id, nullptr, "", "", std::move(attrs));
  }
  static ColorRef ColorOf(const Properties& p) { return static_cast<ColorRef>(p[PropIndex::Color].Int()); }
};

TEST_F(SelectorCascadeTest, AttributeAndSiblingRulesReachOnlyTheirElements) {
  Sheet(
      "p[data-x=\"hide\"] { display: none }\n"
      ".a + .b { color: red }\n"
      "div * { color: blue }\n");
  Open("body");
  // The attribute name is given in capitals on purpose, as names match without regard to case. The
  // value must be equal, so "show" below does not hide the element.
  EXPECT_EQ(OpenWith("p", "", "", {{"DATA-X", "hide"}}).GetDisplay(), Display::None);
  // Closing each p before opening the next makes them siblings under body. The stack has to
  // remember the closed one for ".a + .b" to be decided.
  stack.PopElement("p");
  EXPECT_NE(OpenWith("p", "", "", {{"data-x", "show"}}).GetDisplay(), Display::None);
  stack.PopElement("p");
  EXPECT_NE(ColorOf(OpenWith("p", "a", "")), 0x0000FFu) << ".a itself is not the subject";
  stack.PopElement("p");
  EXPECT_EQ(ColorOf(OpenWith("p", "b", "")), 0x0000FFu);
  stack.PopElement("p");
  EXPECT_NE(ColorOf(OpenWith("p", "b", "")), 0x0000FFu) << "a .b after a .b";
  stack.PopElement("p");
  EXPECT_NE(ColorOf(Open("div")), 0xFF0000u) << "div * names what lies inside";
  EXPECT_EQ(ColorOf(Open("span")), 0xFF0000u);
}

// Selector rules take their place among the keyed ones by specificity; where two are
// equally specific the keyed rule stays first and the later one wins.
TEST_F(SelectorCascadeTest, SpecificityOrdersSelectorRulesAmongKeyedRules) {
  // Counted as ids, classes and tags, the rules are 0,1,1 for both pseudo-class selectors, 0,1,0
  // for ".x", 0,0,2 for "div p", 1,0,0 for "#y" and 0,0,1 for "p". The plain "p" rule is last in
  // the source and must still lose wherever another one matches.
  Sheet(
      "p:first-child { color: red; margin-top: 1px }\n"
      ".x { color: blue; margin-top: 2px }\n"
      "div p { color: green }\n"
      "#y { margin-top: 3px }\n"
      "p:nth-child(2) { margin-top: 4px }\n"
      "p { margin-top: 5px }\n");
  Open("div");
  const Properties& first = Open("p", "x");
  EXPECT_EQ(ColorOf(first), 0x0000FFu) << "p:first-child outweighs .x and div p";
  EXPECT_EQ(first[P::MarginTop], PropValue("1px"));
  stack.PopElement("p");
  // This is the second child although the first has been closed, so p:nth-child(2) does match and
  // offers 4px.
  const Properties& second = Open("p", "", "y");
  EXPECT_EQ(ColorOf(second), 0x008000u);
  EXPECT_EQ(second[P::MarginTop], PropValue("3px")) << "#y outweighs p:nth-child(2)";
  stack.PopElement("p");
  // The third p is neither first nor second and has no class or id, so only the "p" rule sets its
  // margin.
  EXPECT_EQ(Open("p")[P::MarginTop], PropValue("5px"));
}

TEST_F(SelectorCascadeTest, LanguageAndRootFollowTheTree) {
  Sheet(":root { color: red } :lang(de) { margin-top: 7px } p:not(.n) { margin-left: 1px }");
  // Body is the first element pushed, which makes it the root here. "DE-at" satisfies :lang(de)
  // because case is ignored and the part before the hyphen is enough.
  EXPECT_EQ(ColorOf(OpenWith("body", "", "", {{"lang", "DE-at"}})), 0x0000FFu);
  const Properties& p = Open("p");
  // Margins are not inherited, so the 7px shows that :lang(de) matched the p itself through the
  // language of its parent.
  EXPECT_EQ(p[P::MarginTop], PropValue("7px"));
  EXPECT_EQ(p[P::MarginLeft], PropValue("1px"));
  stack.PopElement("p");
  EXPECT_EQ(Open("p", "n")[P::MarginLeft].IsIntValue(NotSetValue), true);
}

// Custom properties cascade and inherit; var() is worked out on each element with the
// custom properties in force there.
TEST_F(SelectorCascadeTest, CustomPropertiesAndVar) {
  // The properties --a and --b refer to each other, so neither has a value. Resolving them must
  // stop at the loop and treat both as missing.
  Sheet(
      "body { --accent: #00F; --pad: 3px; --a: var(--b); --b: var(--a) }\n"
      "div { --pad: 5px }\n"
      "p { color: var(--accent); padding-left: var(--pad); margin-left: var(--none, 7px);"
      "    margin-right: var(--none); border-top-color: var(--a, red); margin-bottom: var(--a);"
      "    font-weight: var(--weight, bold) }\n");
  Open("body");
  const Properties& p1 = Open("p");
  EXPECT_EQ(ColorOf(p1), 0xFF0000u);
  EXPECT_EQ(p1[P::PaddingLeft], PropValue("3px"));
  EXPECT_EQ(p1[P::MarginLeft], PropValue("7px")) << "the fallback";
  EXPECT_TRUE(p1[P::MarginRight].IsIntValue(NotSetValue)) << "missing without fallback: the initial value";
  EXPECT_TRUE(p1[P::MarginBottom].IsIntValue(NotSetValue)) << "a cycle: the initial value";
  EXPECT_EQ(p1[P::BorderTopColor], PropValue(ColorRef{0x0000FF})) << "a cycle with a fallback: the fallback";
  EXPECT_EQ(p1[P::FontWeight], PropValue("bold"));
  stack.PopElement("p");
  Open("div");
  // The same p rule gave 3px directly under body, so the text with var() must be kept in the rule
  // and worked out again for each element.
  EXPECT_EQ(Open("p")[P::PaddingLeft], PropValue("5px")) << "the nearer declaration";
}

// An important declaration outweighs every normal one, whatever its selector, and the
// style attribute too; among important ones, specificity and order decide as usual.
TEST_F(SelectorCascadeTest, ImportantDeclarationsComeLast) {
  // For margin-left the important 0 beats the id rule's 220px and the style attribute's 5px. For
  // margin-right two important values meet, and "div.w" beats the later "div" by its class. The
  // space in "! important" is allowed.
  Sheet(
      "div.w { margin-left: 0 !important; margin-right: 1px ! important; color: red }\n"
      "#x { margin-left: 220px; margin-right: 220px }\n"
      "div { margin-right: 2px !important }\n");
  const Properties& div = stack.PushElement("div", "w", "x", StyleAttr({{"margin-left", "5px"}}), "", "");
  EXPECT_EQ(div[P::MarginLeft], PropValue("0"));
  EXPECT_EQ(div[P::MarginRight], PropValue("1px"));
  EXPECT_EQ(ColorOf(div), 0x0000FFu);
}

// The viewer's own rules for headings, paragraphs and lists come before every author rule,
// even a universal one less specific than their element name; where no author rule says
// otherwise they still hold.
TEST(BuiltInRulesTest, EveryAuthorRuleComesAfterTheBuiltInOnes) {
  StyleList styles;
  // The built-in rules go in before the author sheet is parsed, and the stack is reset only when
  // both are there.
  SetDefaults(styles, DocumentDefaults());
  ParseLinkedStyleSheet(styles,
                        "* { margin-bottom: 3px; font-weight: normal }\n"
                        "h3 { margin-top: 4px }\n"
                        "ol { margin-bottom: 6px }\n"
                        "p[title] { color: red }\n",
                        {});
  HtmlPropStack stack;
  stack.Reset(styles);
  stack.PushElement("body", "", "", nullptr, "", "");
  const Properties& h3 = stack.PushElement("h3", "", "", nullptr, "", "");
  EXPECT_EQ(h3[P::MarginBottom], PropValue("3px")) << "* outweighs the built-in heading margin";
  EXPECT_EQ(h3[P::FontWeight], PropValue("normal"));
  EXPECT_EQ(h3[P::MarginTop], PropValue("4px"));
  EXPECT_EQ(h3[P::FontSize], PropValue(14.0)) << "what no author rule sets stays built in";
  stack.PopElement("h3");
  // Here two author rules compete: "ol" names the element and so outweighs "*", giving 6px and not
  // 3px.
  EXPECT_EQ(stack.PushElement("ol", "", "", nullptr, "", "")[P::MarginBottom], PropValue("6px"));
  stack.PopElement("ol");
  // No title attribute is passed, so "p[title]" does not match; its being there must not keep "*"
  // from replacing the built-in paragraph margin.
  EXPECT_EQ(stack.PushElement("p", "", "", nullptr, "", "")[P::MarginBottom], PropValue("3px"));
}

// A border given by inherit, whole or for one side, shows as the parent's does.
TEST_F(SelectorCascadeTest, InheritedBordersShow) {
  // Borders are not normally inherited, so what the two p elements show can come only from the
  // keyword, once for all sides and once for the top.
  Sheet("div { border: 2px solid blue } p.all { border: inherit } p.top { border-top: inherit }");
  Open("div");
  const Properties& all = Open("p", "all");
  EXPECT_EQ(all[P::BorderLeftWidth], PropValue("2px"));
  EXPECT_EQ(all[P::BorderStyle], PropValue("solid"));
  EXPECT_EQ(all[P::BorderBottomColor], PropValue(ColorRef{0xFF0000}));
  stack.PopElement("p");
  const Properties& top = Open("p", "top");
  EXPECT_EQ(top[P::BorderTopStyle], PropValue("solid"));
  EXPECT_EQ(top[P::BorderStyle], PropValue("solid")) << "the border is drawn";
  // BorderStyle alone does not mean that all four sides were given. The left side must stay
  // without a style of its own, since only the top was inherited.
  EXPECT_FALSE(top[P::BorderLeftStyle].IsText());
}

TEST_F(SelectorCascadeTest, InheritInitialAndUnset) {
  // The plain "p" rule sets a different value for three of the properties. If a keyword were
  // dropped as unreadable, green, yellow or normal would show through and the checks would fail.
  Sheet(
      "div { color: red; background-color: blue; font-style: italic; margin-top: 9px }\n"
      "p.i { color: inherit; background-color: inherit; margin-top: inherit }\n"
      "p.n { color: initial; font-style: initial; background-color: initial }\n"
      "p.u { color: unset; background-color: unset }\n"
      "p { color: green; background-color: yellow; font-style: normal }\n");
  Open("div");
  const Properties& inherit = Open("p", "i");
  EXPECT_EQ(ColorOf(inherit), 0x0000FFu);
  // Neither a background nor a margin is passed on by default, so blue and the 9px below can only
  // have come through "inherit".
  EXPECT_EQ(inherit[P::BackgroundColor], PropValue(ColorRef{0xFF0000}));
  EXPECT_EQ(inherit[P::MarginTop], PropValue("9px"));
  stack.PopElement("p");
  const Properties& initial = Open("p", "n");
  EXPECT_EQ(ColorOf(initial), 0u) << "the document's base colour";
  // Initial goes back to the starting value and not to the parent's, which is italic here.
  EXPECT_EQ(initial[P::FontStyle], PropValue("none"));
  EXPECT_FALSE(initial[P::BackgroundColor].IsAssigned());
  stack.PopElement("p");
  const Properties& unset = Open("p", "u");
  EXPECT_EQ(ColorOf(unset), 0x0000FFu) << "color is inherited";
  EXPECT_FALSE(unset[P::BackgroundColor].IsAssigned()) << "background-color is not";
}

}  // namespace
}  // namespace folium
