#pragma once
// Selectors beyond the compound keys of the style sheet: the universal selector,
// attribute tests, sibling combinators, structural and language pseudo-classes and
// negation, with their specificity. A selector is parsed once into compounds and matched
// from its subject outwards against what is known of the element: its ancestors and its
// earlier siblings as they were opened, and, where the document was looked at ahead, what
// follows it.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace folium {

// What matching can ask of one element. Each element opened by the builder gets one; it
// keeps its parent and its previous element sibling alive, so that combinators can walk
// outwards and backwards without the property stack.
struct ElementData {
  std::string Tag;       // lower case
  std::string ClassKey;  // class names joined by "."
  std::string Id;
  // Attribute names lower case, values as written.
  std::vector<std::pair<std::string, std::string>> Attributes;
  std::string Lang;  // the language in force (own or inherited lang attribute), lower case
  bool Link = false;  // an anchor with a target
  std::shared_ptr<const ElementData> Parent;    // null for the outermost element
  std::shared_ptr<const ElementData> Previous;  // the previous element sibling
  int ChildIndex = 1;  // 1-based position among the parent's element children
  int TypeIndex = 1;   // the same among siblings of the same name
  // From a look at the document ahead; -1 where nothing is known, and then the
  // pseudo-classes that need it do not match.
  int FollowingSiblings = -1;
  int FollowingOfType = -1;
  int IsEmpty = -1;  // 1 no children and no text, 0 some, -1 unknown

  const std::string* Attribute(std::string_view name) const;
  bool HasClass(std::string_view name) const;
};

enum class PseudoElement : uint8_t { None, Before, After, Other };

struct SimpleTest {
  enum Kind : uint8_t {
    Tag, Class, Id, Attr, Root, NthChild, NthLastChild, NthOfType, NthLastOfType, OnlyChild, OnlyOfType, Empty,
    Link, Never, Lang,
  };
  Kind kind = Tag;
  bool negated = false;  // inside :not()
  char op = 0;           // attribute operator: 0 present, '=', '~', '|', '^', '$', '*'
  int a = 0, b = 0;      // an+b of the nth forms
  std::string name;      // tag, class, id, attribute name or language
  std::string value;     // attribute value
};

struct Compound {
  // How this compound relates to the one left of it: ' ' descendant, '>' child, '+'
  // next sibling, '~' later sibling; 0 for the leftmost.
  char combinator = 0;
  std::vector<SimpleTest> tests;  // empty: any element
};

struct Selector {
  std::vector<Compound> compounds;  // left to right; the last is the subject
  // Ids, then classes, attributes and pseudo-classes, then names and pseudo-elements,
  // each in 8 bits (counts above 255 are held at 255).
  uint32_t specificity = 0;
  PseudoElement pseudoElement = PseudoElement::None;
};

// Reads one selector (not a list). Nothing when it is not one this reader understands
// in full: such a selector voids its whole rule.
std::optional<Selector> ParseSelector(std::string_view text);

// Whether the selector's subject is the element.
bool MatchesSelector(const Selector& selector, const ElementData& element);

// Whether the selector reads an element's following siblings or contents, which only a
// look at the document ahead can tell.
bool NeedsLookAhead(const Selector& selector);

// The specificity of a compound key of the style sheet ("p.a#x:hover" is one id, two
// classes or pseudo-classes and one name), in the encoding of Selector::specificity.
uint32_t KeySpecificity(std::string_view key);

// CSS escapes, shared by the selector reader and generated content: a hex digit's value
// (-1 for none), and an escaped code point appended as UTF-8.
int CssHexValue(char c);
void AppendCssCodePoint(std::string& out, uint32_t cp);

}  // namespace folium
