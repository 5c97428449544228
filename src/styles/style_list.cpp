/*
 * Stores a style sheet's rule sets and finds the ones that apply to an element. Sets added under
 * string keys are owned by entries_ and reached through byKey_ and, for descendant keys, through
 * descendants_, which is kept in application order. Declarations arrive through SetRuleValue and
 * Declare, which keep author values apart from built-in ones once MarkBuiltIn has run. MergeRules
 * and MergeDescendantRules then merge the matching sets into a target, with a small bit filter
 * ruling out descendant rules early. Rules with a parsed selector take a separate path:
 * AddSelectorRule files each one in a single bucket, and MatchSelectorRules tests the buckets an
 * element can reach and sorts the matches.
 */
#include "styles/style_list.h"

#include <algorithm>
#include <charconv>

#include "vocabulary/ascii_case.h"
#include "styles/prop_index.h"
#include "styles/prop_stack.h"
#include "styles/named_values.h"
#include "styles/properties.h"

namespace folium {

// One compound selector of a descendant rule, taken apart once when the rule is stored.
struct StyleList::SelectorPart {
  std::string name;
  std::vector<std::string> classes;
  std::string id;
  std::string pseudo;
  // This part must match the immediate parent of what the part before it matched.
  bool childOf = false;
};

struct StyleList::Entry {
  std::string key;
  std::unique_ptr<Properties> props;
  bool descendant = false;
  // A built-in set, once declarations were read for its key: its own values with those
  // declared taken out, and the declared values alone.
  bool builtIn = false;
  // Both parts stay null until the first Declare on a built-in set. Until then, props alone is the
  // built-in rule.
  std::unique_ptr<Properties> builtInPart;
  std::unique_ptr<Properties> authorPart;
  // Application order of descendant rules: ancestor words, then sequence number, then
  // the order of adding.
  uint64_t ancestors = 0;
  uint64_t sequence = 0;
  uint64_t order = 0;
  std::vector<SelectorPart> parts;  // [0] is the subject
  // An id counts 65536, a class or the pseudo-class 256 and an element name 1, summed over the
  // stored parts.
  uint32_t specificity = 0;
  // Filter bits of everything the ancestor words name.
  std::array<uint64_t, 4> required{};
};

namespace {

// A descendant key is matched against at most this many compound selectors.
constexpr size_t kMaxSelectorParts = 10;

std::string ToLower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = ascii::ToLower(c);
  return out;
}

// The words are views into `key`, so its text must outlive them. Runs of spaces give no empty
// words.
std::vector<std::string_view> SplitWords(std::string_view key) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < key.size()) {
    while (i < key.size() && key[i] == ' ') ++i;
    const size_t start = i;
    while (i < key.size() && key[i] != ' ') ++i;
    if (i > start) words.push_back(key.substr(start, i - start));
  }
  return words;
}

// A number too large for 64 bits becomes UINT64_MAX and so sorts last. Empty input gives the same
// result, which is why Add tests for it first.
uint64_t ParseDigits(std::string_view digits) {
  uint64_t n = 0;
  auto res = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  return res.ec == std::errc() ? n : UINT64_MAX;
}

// Whether every name of `classes` is one of the "."-joined names of `classKey`.
bool AllClassesIn(const std::vector<std::string>& classes, std::string_view classKey) {
  for (const std::string& c : classes) {
    bool found = false;
    std::string_view rest = classKey;
    while (!found) {
      const size_t dot = rest.find('.');
      // Whole names are compared, so "note" is not found in "notes.b". With no dot left, substr(0,
      // npos) takes the last name whole.
      if (rest.substr(0, dot) == c) found = true;
      if (dot == std::string_view::npos) break;
      rest.remove_prefix(dot + 1);
    }
    if (!found) return false;
  }
  return true;
}

// Sets one of 256 bits spread over four words; bit 130, for example, is bit 2 of word 2. Two names
// may share a bit, so a set bit only means "perhaps present", while a clear one proves absence.
void AddFilterBit(std::array<uint64_t, 4>& bits, char kind, std::string_view name) {
  // The kind keeps "p" the element apart from "p" the class.
  const size_t h = std::hash<std::string_view>{}(name) * 31 + static_cast<unsigned char>(kind);
  const size_t bit = (h ^ (h >> 17)) & 255;
  bits[bit >> 6] |= uint64_t{1} << (bit & 63);
}

// Uses the same kind '.' as the required bits built in Add; the two must agree or matching rules
// would be skipped.
void AddClassBits(std::array<uint64_t, 4>& bits, std::string_view classKey) {
  while (!classKey.empty()) {
    const size_t dot = classKey.find('.');
    if (dot != 0) AddFilterBit(bits, '.', classKey.substr(0, dot));
    if (dot == std::string_view::npos) break;
    classKey.remove_prefix(dot + 1);
  }
}

}  // namespace

StyleList::StyleList() = default;
StyleList::~StyleList() = default;

void StyleList::Clear() {
  // The maps and defaultProps_ hold plain pointers into entries_, so they must be emptied along
  // with it.
  byKey_.clear();
  descendants_.clear();
  entries_.clear();
  defaultProps_ = nullptr;
  sequenceCounter_ = kFirstSequenceNumber;
  rulesById_.clear();
  rulesByClass_.clear();
  rulesByTag_.clear();
  anyElementRules_.clear();
  selectorRuleCount_ = 0;
  needsLookAhead_ = false;
  Page = PageRules();
}

// `props` must not be null. The returned reference stays valid while further sets are added,
// because each set lives on the heap; Clear ends it.
Properties& StyleList::Add(std::string_view key, std::unique_ptr<Properties> props) {
  auto entry = std::make_unique<Entry>();
  entry->key = ToLower(key);
  entry->props = std::move(props);
  entry->props->TagName = entry->key;
  // The count before insertion is unique and rising, which makes it a final tie-breaker for
  // descendant rules.
  entry->order = entries_.size();
  Entry* e = entry.get();

  // Split the entry's own lower-cased key, not the argument: the views must stay valid to the end
  // of this method.
  const std::vector<std::string_view> words = SplitWords(e->key);
  if (words.size() > 1) {
    e->descendant = true;
    e->ancestors = words.size() - 1;
    // The second word starts with the ancestor count followed by the sequence number.
    std::string_view second = words[1];
    size_t digits = 0;
    while (digits < second.size() && second[digits] >= '0' && second[digits] <= '9') ++digits;
    std::string_view number = second.substr(0, digits);
    const std::string count = std::to_string(e->ancestors);
    // In "li 212ul> div" there are two ancestor words, so "2" is taken off "212" and the sequence
    // number is 12. Comparing with the count as text also handles counts of two digits.
    if (number.substr(0, count.size()) == count) number.remove_prefix(count.size());
    e->sequence = number.empty() ? 0 : ParseDigits(number);

    for (size_t w = 0; w < words.size() && w < kMaxSelectorParts; ++w) {
      std::string_view word = words[w];
      // The leading digits are bookkeeping, not part of the element name.
      if (w == 1) word.remove_prefix(digits);
      SelectorPart part;
      std::string text;
      for (char c : word) {
        if (c == '>') {
          // The mark is dropped from the text, so the name compares equal to a plain tag name.
          part.childOf = true;
        } else {
          text.push_back(c);
        }
      }
      // name, then ".class", "#id", ":pseudo" items.
      size_t i = 0;
      while (i < text.size() && text[i] != '.' && text[i] != '#' && text[i] != ':') ++i;
      part.name = text.substr(0, i);
      // "td.a.b#x:hover" gives name "td", classes "a" and "b", id "x" and pseudo "hover".
      while (i < text.size()) {
        const char kind = text[i];
        size_t j = i + 1;
        while (j < text.size() && text[j] != '.' && text[j] != '#' && text[j] != ':') ++j;
        std::string item = text.substr(i + 1, j - i - 1);
        if (kind == '.') {
          part.classes.push_back(std::move(item));
        } else if (kind == '#') {
          part.id = std::move(item);
        } else {
          part.pseudo = std::move(item);
        }
        i = j;
      }
      // A part "td.a.b#x:hover" adds 65536 + (2 + 1) * 256 + 1 = 66305.
      e->specificity += (part.id.empty() ? 0 : 1u << 16) +
                        static_cast<uint32_t>(part.classes.size() + (part.pseudo.empty() ? 0 : 1)) * 256 +
                        (part.name.empty() ? 0 : 1);
      // The subject is left out because the filter describes ancestors only. An ancestor's
      // pseudo-class has no filter bit either; MatchesContext checks it.
      if (w > 0) {
        if (!part.name.empty()) AddFilterBit(e->required, 't', part.name);
        for (const std::string& c : part.classes) AddFilterBit(e->required, '.', c);
        if (!part.id.empty()) AddFilterBit(e->required, '#', part.id);
      }
      e->parts.push_back(std::move(part));
    }
    // The list is found by the whole subject word, classes and pseudo-class included, so lookups
    // must pass the same canonical text.
    std::vector<const Entry*>& list = descendants_[std::string(words[0])];
    auto before = [](const Entry* a, const Entry* b) {
      if (a->ancestors != b->ancestors) return a->ancestors < b->ancestors;
      if (a->sequence != b->sequence) return a->sequence < b->sequence;
      return a->order < b->order;
    };
    // Inserting in sorted position lets MergeDescendantRules simply walk the list.
    list.insert(std::upper_bound(list.begin(), list.end(), e, before), e);
  }

  auto it = byKey_.find(e->key);
  if (it == byKey_.end()) it = byKey_.emplace(e->key, std::vector<Entry*>()).first;
  it->second.push_back(e);
  // With several sets under "default", the first one stays the base.
  if (e->key == "default" && !defaultProps_) defaultProps_ = e->props.get();
  entries_.push_back(std::move(entry));
  return *e->props;
}

Properties& StyleList::AddCopy(std::string_view key, const Properties& source) {
  auto props = std::make_unique<Properties>();
  // Only the indexed values are copied, not named ones such as custom properties. Add sets the tag
  // name from the new key.
  props->Values = source.Values;
  return Add(key, std::move(props));
}

Properties* StyleList::Find(std::string_view key) const {
  auto it = byKey_.find(ToLower(key));
  // front() is valid because Add puts an entry into every list it creates.
  return it == byKey_.end() ? nullptr : it->second.front()->props.get();
}

// For a built-in set `write` runs twice, on the full set and on the author part, so it must give
// the same result each time.
void StyleList::Declare(std::string_view key, const std::function<void(Properties&)>& write) {
  auto it = byKey_.find(ToLower(key));
  if (it == byKey_.end()) {
    write(Add(key, std::make_unique<Properties>()));
    return;
  }
  Entry& e = *it->second.front();
  write(*e.props);
  if (!e.builtIn) return;
  if (!e.authorPart) {
    e.authorPart = std::make_unique<Properties>();
    e.builtInPart = std::make_unique<Properties>();
    // This copy already includes what `write` just stored in props; the loop below takes those
    // values out again.
    e.builtInPart->Values = e.props->Values;
  }
  write(*e.authorPart);
  for (int i = 0; i < kPropCount; ++i) {
    // Properties in the reset range mark "nothing set" with NotSetValue, the others by being
    // unassigned. Both the test and the clearing must use the mark that fits the index.
    const bool reset = i >= kFirstResetProp && i <= kLastResetProp;
    const PropValue& v = e.authorPart->Values[i];
    if (reset ? v.IsIntValue(NotSetValue) : !v.IsAssigned()) continue;
    e.builtInPart->Values[i] = reset ? PropValue(NotSetValue) : PropValue();
  }
}

void StyleList::MarkBuiltIn() {
  // Sets added after this call keep builtIn false and count wholly as author rules.
  for (const auto& e : entries_) e->builtIn = true;
}

void StyleList::SetLinkColor(std::string_view name, ColorRef color) {
  // Going through Declare puts the colour into the author part too when the link rule is built in.
  Declare("::" + ToLower(name), [&](Properties& props) { props[PropIndex::Color] = color; });
}

void StyleList::SetRuleValue(std::string_view key, std::string_view property, std::string_view value) {
  const std::optional<PropIndex> index = PropIndexFromName(property);
  if (!index) {
    if (property.starts_with("--") || property == "content" || property.starts_with("counter-") || property == "quotes") {
      Declare(key, [&](Properties& props) { StoreNamedValue(props, property, value); });
    }
    return;
  }
  const std::string lowKey = ToLower(key);
  bool stored = false;
  // `stored` stays false when the value is rejected, so a bad colour does not spread to the link
  // rules below.
  Declare(lowKey, [&](Properties& props) { stored = props.StoreDeclaredValue(*index, value, false); });

  if (*index == PropIndex::Color && stored) {
    // Reads back the parsed colour. Find cannot return null here, since Declare has just created
    // or used this key's first set.
    const ColorRef color = static_cast<ColorRef>((*Find(lowKey))[PropIndex::Color].Int());
    if (lowKey == ":link") {
      SetLinkColor("hover", color);
      SetLinkColor("visited", color);
    } else if (lowKey == ":visited") {
      SetLinkColor("hover", color);
    }
  }
  // The search covers the whole key, so "li.x:hover" and descendant keys with a hovered ancestor
  // count as well.
  if (lowKey.find(":hover") != std::string::npos) LinkHoverActive = true;
  // What is said of anchors in general holds for links too, which the built-in link
  // rule would otherwise override.
  if (lowKey == "a") SetRuleValue("::link", property, value);
}

// Unlike Find, this does not lower-case `key`; the caller must pass it in stored form.
void StyleList::MergeRules(std::string_view key, Properties& target, Origin origin) const {
  auto it = byKey_.find(key);
  if (it == byKey_.end()) return;
  for (const Entry* e : it->second) {
    // Descendant sets are listed in byKey_ too, but need their ancestors checked first.
    if (e->descendant) continue;
    const Properties* part = e->props.get();
    if (origin == Origin::BuiltIn) {
      if (!e->builtIn) continue;
      if (e->builtInPart) part = e->builtInPart.get();
    } else if (origin == Origin::Author && e->builtIn) {
      // A built-in set without an author part has had nothing declared, so it adds nothing here.
      // Sets that are not built in pass through whole.
      if (!e->authorPart) continue;
      part = e->authorPart.get();
    }
    target.Merge(*part, fontSizes_);
  }
}

// `filter` is filled once and reused by later calls, so it must start fresh for each element and
// stack position.
void StyleList::MergeDescendantRules(std::string_view subject, Properties& target, const Element& element,
                                     const PropStack* stack, int stackIndex, AncestorFilter& filter,
                                     const std::function<void(uint32_t)>& beforeMerge) const {
  auto it = descendants_.find(subject);
  if (it == descendants_.end()) return;
  if (!filter.ready) {
    filter.ready = true;
    if (stack) {
      // Starts at the parent and stops before index 0, the base set. The range must equal the one
      // MatchesContext walks, or the filter could reject a real match.
      for (int a = std::min(stackIndex, stack->Count()) - 1; a >= 1; --a) {
        const Properties& ancestor = (*stack)[a];
        AddFilterBit(filter.bits, 't', ancestor.TagName);
        AddClassBits(filter.bits, ancestor.ClassKey);
        if (!ancestor.IdKey.empty()) AddFilterBit(filter.bits, '#', ancestor.IdKey);
      }
    }
  }
  for (const Entry* e : it->second) {
    bool possible = true;
    // A required bit missing from the filter leaves a nonzero remainder, so some ancestor word
    // names something absent.
    for (size_t w = 0; w < 4; ++w) possible = possible && (e->required[w] & ~filter.bits[w]) == 0;
    if (possible && MatchesContext(*e, element, stack, stackIndex)) {
      if (beforeMerge) beforeMerge(e->specificity);
      target.Merge(*e->props, fontSizes_);
    }
  }
}

bool StyleList::MatchesContext(const Entry& entry, const Element& element, const PropStack* stack, int stackIndex) {
  const SelectorPart& subject = entry.parts.front();
  if (!subject.name.empty() && subject.name != element.name) return false;
  if (!subject.classes.empty() && !AllClassesIn(subject.classes, element.classKey)) return false;
  if (!subject.id.empty() && subject.id != element.idKey) return false;
  if (subject.pseudo.empty()) {
    // A rule without a pseudo-class applies to the plain element and to links, but not in a lookup
    // for another state such as hover.
    if (!element.pseudo.empty() && element.pseudo != "link") return false;
  } else if (subject.pseudo != element.pseudo) {
    return false;
  }
  if (entry.parts.size() == 1) return true;
  if (!stack) return false;

  // Ancestors from the parent outwards; the base set (index 0) stands for no element.
  int a = std::min(stackIndex, stack->Count()) - 1;
  // j is the next part to satisfy and a the ancestor being tried. For "li 212ul> div" with div at
  // 1, ul at 2 and li at 3, ul meets part 1, then div meets part 2. Were an ol the parent instead,
  // the child mark would end the match at once.
  size_t j = 1;
  while (j < entry.parts.size()) {
    // The ancestors ran out while parts were still unmatched.
    if (a < 1) return false;
    const SelectorPart& part = entry.parts[j];
    const Properties& ancestor = (*stack)[a];
    const bool match = (part.name.empty() || part.name == ancestor.TagName) &&
                       (part.classes.empty() || AllClassesIn(part.classes, ancestor.ClassKey)) &&
                       (part.id.empty() || part.id == ancestor.IdKey) &&
                       (part.pseudo.empty() || part.pseudo == ancestor.Pseudo);
    if (match) {
      ++j;
    } else if (part.childOf) {
      return false;
    }
    --a;
  }
  return true;
}

void StyleList::StoreRuleValue(Properties& declarations, std::string_view property, std::string_view value) {
  // Named values such as custom properties have no index, so they are tried first; a name known to
  // neither store is ignored.
  if (StoreNamedValue(declarations, property, value)) return;
  if (const std::optional<PropIndex> index = PropIndexFromName(property)) {
    declarations.StoreDeclaredValue(*index, value, false);
  }
}

void StyleList::AddSelectorRule(Selector selector, std::shared_ptr<const Properties> declarations, bool important) {
  if (selector.compounds.empty() || !declarations) return;
  // Must read the selector before it is moved into its list; the test pointers below refer into it
  // as well.
  needsLookAhead_ = needsLookAhead_ || folium::NeedsLookAhead(selector);
  const Compound& subject = selector.compounds.back();
  const SimpleTest* id = nullptr;
  const SimpleTest* cls = nullptr;
  const SimpleTest* tag = nullptr;
  for (const SimpleTest& t : subject.tests) {
    // A negated test says what the element must lack, so it cannot serve as a lookup name.
    if (t.negated) continue;
    if (t.kind == SimpleTest::Id && !id) id = &t;
    if (t.kind == SimpleTest::Class && !cls) cls = &t;
    if (t.kind == SimpleTest::Tag && !tag) tag = &t;
  }
  // Each rule goes into exactly one list, so it is tested at most once per element. A subject with
  // both a tag and a class "note" is filed under "note" alone.
  std::vector<SelectorRule>* list = &anyElementRules_;
  if (id) {
    list = &rulesById_[id->name];
  } else if (cls) {
    list = &rulesByClass_[cls->name];
  } else if (tag) {
    list = &rulesByTag_[tag->name];
  }
  list->push_back({std::move(selector), std::move(declarations), selectorRuleCount_++, important});
}

void StyleList::CollectMatches(const std::vector<SelectorRule>* rules, const ElementData& element,
                               PseudoElement which, std::vector<MatchedRule>& out) const {
  if (!rules) return;
  for (const SelectorRule& r : *rules) {
    // The bucket only preselects by one name; the full selector still has to match.
    if (r.selector.pseudoElement == which && MatchesSelector(r.selector, element)) {
      // The result borrows the declarations, which stay valid only while the rule is stored.
      out.push_back({r.selector.specificity, r.order, r.declarations.get(), r.important});
    }
  }
}

void StyleList::MatchSelectorRules(const ElementData& element, PseudoElement which,
                                   std::vector<MatchedRule>& out) const {
  // Emptied before the early return, so a reused vector never keeps another element's matches.
  out.clear();
  if (selectorRuleCount_ == 0) return;
  auto find = [](const StringMap<std::vector<SelectorRule>>& map, std::string_view key) {
    auto it = map.find(key);
    return it == map.end() ? nullptr : &it->second;
  };
  if (!element.Id.empty()) CollectMatches(find(rulesById_, element.Id), element, which, out);
  if (!rulesByClass_.empty()) {
    const std::string_view key = element.ClassKey;
    std::string_view rest = key;
    while (!rest.empty()) {
      const size_t dot = rest.find('.');
      const std::string_view name = rest.substr(0, dot);
      // A class written twice on the element must not apply its rules twice.
      bool seen = false;
      for (std::string_view before = key.substr(0, static_cast<size_t>(name.data() - key.data()));
           !before.empty();) {
        const size_t d = before.find('.');
        // For "a.b.a" the text before the last name is "a.b.", which already contains "a", so that
        // name is skipped.
        if (before.substr(0, d) == name) seen = true;
        if (d == std::string_view::npos) break;
        before.remove_prefix(d + 1);
      }
      if (!name.empty() && !seen) CollectMatches(find(rulesByClass_, name), element, which, out);
      if (dot == std::string_view::npos) break;
      rest.remove_prefix(dot + 1);
    }
  }
  CollectMatches(find(rulesByTag_, element.Tag), element, which, out);
  CollectMatches(&anyElementRules_, element, which, out);
  std::sort(out.begin(), out.end(), [](const MatchedRule& a, const MatchedRule& b) {
    // Puts normal rules first and important ones last. The unique order number settles equal
    // specificity, so the unstable sort still gives a fixed result.
    if (a.important != b.important) return b.important;
    return a.specificity != b.specificity ? a.specificity < b.specificity : a.order < b.order;
  });
}

}  // namespace folium
