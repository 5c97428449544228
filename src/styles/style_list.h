#pragma once
// The document's style sheet: rule sets stored under selector keys, looked up by exact
// key during the cascade.
//
// Keys are built by the style sheet reader. A simple key is one compound selector in
// canonical order: element name, classes each after "." in alphabetical order, an id
// after "#", a pseudo-class after ":" ("p", ".note", "td.a.b#x:hover"). Keys beginning
// with "::" are the built-in link rules ("::link", "::visited", "::hover"). A descendant
// key lists its compound selectors from the subject outwards, separated by single
// spaces; in front of the second word stand the number of ancestor words and the
// sequence number the rule was read under, and a word that must be the immediate parent
// of the word before it ends with ">": "div ul > li" read as rule 12 is "li 212ul> div".
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/geometry.h"
#include "styles/font_sizes.h"
#include "styles/media_query.h"
#include "styles/page_rules.h"
#include "styles/selectors.h"

namespace folium {

class Properties;
class PropStack;

class StyleList {
 public:
  static constexpr int kFirstSequenceNumber = 10;

  StyleList();
  ~StyleList();
  StyleList(const StyleList&) = delete;
  StyleList& operator=(const StyleList&) = delete;

  // Frees every rule set; the sequence counter starts again at 10.
  void Clear();
  // Stores a set under a key (compared without regard to case; the same key may be added
  // more than once) and names the set after it. The set stored under "default" becomes
  // DefaultProperties.
  Properties& Add(std::string_view key, std::unique_ptr<Properties> props);
  // Adds a new set under `key` holding a copy of the 61 values of `source`.
  Properties& AddCopy(std::string_view key, const Properties& source);
  // The first set stored under the key, or null.
  Properties* Find(std::string_view key) const;
  // Applies `write` to the set the declarations read for `key` go to: the first set
  // stored under it, added when there is none.
  void Declare(std::string_view key, const std::function<void(Properties&)>& write);
  // Marks every set stored so far as one of the viewer's own rules (SetDefaults calls it
  // last). What is declared for their keys later is also kept apart, so that the cascade
  // can put every author rule after them, even one less specific than their key.
  void MarkBuiltIn();
  size_t Count() const { return entries_.size(); }

  // The color of a built-in link rule: name is "link", "visited" or "hover".
  void SetLinkColor(std::string_view name, ColorRef color);

  // Stores one declaration of a rule under a key (the style sheet reader calls it for
  // every selector of a rule, after expanding shorthands). Unknown property names are
  // ignored; colours that are no colours store nothing (background-color stores
  // NoColor). A color under ":link" also becomes the colour of the built-in visited and
  // hover rules, one under ":visited" that of the hover rule; declarations for "a" also
  // apply to the built-in link rule; any key with ":hover" sets LinkHoverActive.
  void SetRuleValue(std::string_view key, std::string_view property, std::string_view value);

  // The number the next descendant rule is read under. The reader takes one per
  // descendant selector.
  int SequenceCounter() const { return sequenceCounter_; }
  int TakeSequenceNumber() { return sequenceCounter_++; }

  // The base values of every document ("default"); null until set.
  Properties* DefaultProperties() const { return defaultProps_; }

  const FontSizeScale& FontSizes() const { return fontSizes_; }
  // The viewer's default font size in points; rebuilds the font size tables.
  void SetDefaultFontSize(double points) { fontSizes_ = FontSizeScale(points); }

  // Set once the sheet holds a rule for hovered elements; links then switch fonts under
  // the pointer.
  bool LinkHoverActive = false;

  // The medium the sheet is read for: it chooses the media blocks that count, and @page
  // rules are read into Page only for print. Clear keeps the medium and empties Page.
  MediaContext Media;
  PageRules Page;

  // The absolute URL of the document, against which @import in its style elements is
  // resolved ("file:///site/index.html"); empty: such imports are not read.
  std::string DocumentUrl;
  // The descriptors of each @font-face rule read, for the font loader.
  std::vector<std::map<std::string, std::string, std::less<>>> FontFaces;

  // --- the cascade's lookups ---------------------------------------------------------

  struct Element {
    std::string_view name;
    std::string_view classKey;  // class names joined by "."
    std::string_view idKey;
    std::string_view pseudo;
  };

  // Which names, classes and ids occur among an element's ancestors, as a small Bloom
  // filter: a descendant rule whose ancestor words name something absent is skipped
  // without walking the ancestors. Filled on first use during one element's cascade.
  struct AncestorFilter {
    std::array<uint64_t, 4> bits{};
    bool ready = false;
  };

  enum class Origin { Any, BuiltIn, Author };
  // Merges the sets stored under a simple key into `target`, oldest first: whole, or only
  // what the built-in rules say and nothing declared since, or only what was declared.
  void MergeRules(std::string_view key, Properties& target, Origin origin = Origin::Any) const;
  // Merges the descendant rules whose subject word is `subject` and whose ancestor words
  // match the element's ancestors on `stack` (indices stackIndex - 1 down to 1), in the
  // order of their number of ancestor words, then of their sequence numbers.
  void MergeDescendantRules(std::string_view subject, Properties& target, const Element& element,
                            const PropStack* stack, int stackIndex, AncestorFilter& filter,
                            const std::function<void(uint32_t)>& beforeMerge = {}) const;
  bool HasDescendantRules() const { return !descendants_.empty(); }

  // --- rules beyond compound keys (selectors.h) --------------------------------------

  // Stores a rule whose selector the keys cannot express. The rules of one selector list
  // share their declarations.
  // Important declarations come as rules of their own (`important`), which the cascade
  // applies after all others, the style attribute included.
  void AddSelectorRule(Selector selector, std::shared_ptr<const Properties> declarations, bool important = false);
  // Stores one declaration into the set of such a rule, as SetRuleValue stores it under a
  // key (without the link rules' special cases).
  static void StoreRuleValue(Properties& declarations, std::string_view property, std::string_view value);

  struct MatchedRule {
    uint32_t specificity;
    uint64_t order;
    const Properties* declarations;
    bool important;
  };
  // The selector rules for `which` (the element itself, or one of its generated boxes)
  // whose selectors match the element: the normal ones, then the important ones, each
  // by specificity, then by the order they were read.
  void MatchSelectorRules(const ElementData& element, PseudoElement which, std::vector<MatchedRule>& out) const;
  bool HasSelectorRules() const { return selectorRuleCount_ > 0; }
  // Some selector rule asks what follows an element (its later siblings, its contents).
  bool NeedsLookAhead() const { return needsLookAhead_; }

 private:
  struct SelectorPart;
  struct Entry;
  struct StringHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  template <typename V>
  using StringMap = std::unordered_map<std::string, V, StringHash, std::equal_to<>>;

  static bool MatchesContext(const Entry& entry, const Element& element, const PropStack* stack, int stackIndex);

  struct SelectorRule {
    Selector selector;
    std::shared_ptr<const Properties> declarations;
    uint64_t order;
    bool important;
  };
  void CollectMatches(const std::vector<SelectorRule>* rules, const ElementData& element, PseudoElement which,
                      std::vector<MatchedRule>& out) const;

  std::vector<std::unique_ptr<Entry>> entries_;  // in the order they were added
  // Selector rules by what their subject compound requires: an id, else a class, else an
  // element name; the rest apply to any element.
  StringMap<std::vector<SelectorRule>> rulesById_;
  StringMap<std::vector<SelectorRule>> rulesByClass_;
  StringMap<std::vector<SelectorRule>> rulesByTag_;
  std::vector<SelectorRule> anyElementRules_;
  size_t selectorRuleCount_ = 0;
  bool needsLookAhead_ = false;
  StringMap<std::vector<Entry*>> byKey_;
  StringMap<std::vector<const Entry*>> descendants_;  // by subject word, in application order
  Properties* defaultProps_ = nullptr;
  int sequenceCounter_ = kFirstSequenceNumber;
  FontSizeScale fontSizes_;
};

}  // namespace folium
