/*
 * Keeps the computed style of each open element on a stack, from the document's base set at the
 * bottom to the innermost element on top. Reset must come first, as it lays down the base set that
 * PushElement inherits from. PushElement also links the element to its parent and previous
 * sibling, which the selector rules are matched against. PopElement may take a set from the
 * middle, and then refreshes those above it. GeneratedStyle borrows the top of the stack briefly
 * to work out the style of generated content.
 */
#include "styles/prop_stack.h"

#include <stdexcept>

#include "vocabulary/ascii_case.h"
#include "styles/font_sizes.h"
#include "styles/my_font.h"
#include "styles/named_values.h"
#include "styles/properties.h"
#include "styles/style_list.h"

namespace folium {
namespace {

std::string LowerCopy(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = ascii::ToLower(c);
  return out;
}

}  // namespace

PropStack::PropStack() = default;
PropStack::~PropStack() = default;

// The stack owns the set through a pointer, so the returned reference stays valid when the vector
// grows, until the set itself is removed.
Properties& PropStack::Push(std::unique_ptr<Properties> props) {
  items_.push_back(std::move(props));
  return *items_.back();
}

// An index equal to the count is allowed and appends.
Properties& PropStack::Insert(int index, std::unique_ptr<Properties> props) {
  if (index < 0 || index > Count()) throw std::out_of_range("PropStack::Insert");
  return **items_.insert(items_.begin() + index, std::move(props));
}

void PropStack::Remove(int index) {
  if (index < 0 || index >= Count()) throw std::out_of_range("PropStack::Remove");
  items_.erase(items_.begin() + index);
}

// The bottom set stays, so there is still something to inherit from.
void PropStack::PopTop() {
  if (Count() > 1) items_.pop_back();
}

void PropStack::Clear() { items_.clear(); }

HtmlPropStack::HtmlPropStack() = default;

// Lets elements be styled without a sheet; the shared empty list simply has no rules.
const StyleList& HtmlPropStack::SheetOrEmpty() const {
  static const StyleList kEmpty;
  return Styles ? *Styles : kEmpty;
}
HtmlPropStack::~HtmlPropStack() = default;

// Only a pointer to `styles` is kept, so the list must outlive its use here.
void HtmlPropStack::Reset(StyleList& styles) {
  Styles = &styles;
  Clear();
  auto base = std::make_unique<Properties>(this);
  uint8_t charset = base->FontCharset;
  if (const Properties* defaults = styles.DefaultProperties()) {
    base->Values = defaults->Values;
    base->DefaultFontName = defaults->DefaultFontName;
    charset = defaults->FontCharset;
  }
  base->TagName = "default";
  // The base size must be a number of points for everything relative to it.
  PropValue& size = (*base)[PropIndex::FontSize];
  const double defaultSize = styles.FontSizes().DefaultFontSize();
  // A size given as text is converted to points, and a missing one takes the default.
  if (size.IsText()) {
    size = FontSizeFromText(size.Text(), defaultSize, styles.FontSizes());
  } else if (!size.IsNumber()) {
    size = defaultSize;
  }
  Properties& set = Push(std::move(base));
  set.SetCharset(charset);
  // Lengths in em on the body and its first children need the base font's size before
  // any text asks for a font.
  set.BuildFont();
}

Properties& HtmlPropStack::PushElement(std::string_view name, std::string_view classKey, std::string_view idKey,
                                       StyleAttrPtr styleAttr, std::string_view title,
                                       std::string_view pseudo,
                                       std::vector<std::pair<std::string, std::string>> attributes) {
  if (items_.empty()) throw std::logic_error("HtmlPropStack::PushElement before Reset");
  // This reference stays good after the push below, because the sets themselves do not move.
  Properties& parent = Top();
  // Shared ownership lets later siblings and children refer to this data after the element's own
  // set has been popped.
  auto data = std::make_shared<ElementData>();
  data->Tag = LowerCopy(name);
  data->ClassKey = LowerCopy(classKey);
  data->Id = LowerCopy(idKey);
  for (auto& [attrName, value] : attributes) {
    std::string lowName = LowerCopy(attrName);
    // The value is read here because the next line moves it away.
    if (lowName == "lang" || lowName == "xml:lang") data->Lang = LowerCopy(value);
    data->Attributes.emplace_back(std::move(lowName), std::move(value));
  }
  data->Link = ascii::EqualsIgnoreCase(pseudo, "link");
  // The base set stands for no element: what is opened on it is the root.
  if (TopIndex() >= 1) data->Parent = parent.Element;
  // An element without a language of its own takes its parent's, which already includes what the
  // parent inherited.
  if (data->Lang.empty() && data->Parent) data->Lang = data->Parent->Lang;
  data->Previous = parent.LastChild;
  // Both positions count from 1: a p that follows an h1 and another p has ChildIndex 3 and
  // TypeIndex 2.
  data->ChildIndex = data->Previous ? data->Previous->ChildIndex + 1 : 1;
  if (!parent.ChildNameCounts) parent.ChildNameCounts = std::make_unique<std::unordered_map<std::string, int>>();
  data->TypeIndex = ++(*parent.ChildNameCounts)[data->Tag];
  // Runs after the links and counts are filled in, and before any rule is matched.
  if (LookAhead) LookAhead(*data);
  parent.LastChild = data;

  auto props = std::make_unique<Properties>(this);
  props->Element = std::move(data);
  props->InheritFrom(name, parent);
  // The set is pushed before its rules are applied, so TopIndex() below is its own level.
  Properties& set = Push(std::move(props));
  set.ApplyRules(SheetOrEmpty(), name, TopIndex(), std::move(styleAttr), title, pseudo, idKey, classKey);
  return set;
}

void HtmlPropStack::PopElement(std::string_view name) {
  // Looks for the innermost open element of that name. The base set at 0 is never matched, and an
  // end tag without an open element changes nothing.
  int k = TopIndex();
  while (k >= 1 && !ascii::EqualsIgnoreCase(items_[k]->TagName, name)) --k;
  if (k < 1) return;
  // The callback needs the set, so it runs before the removal.
  if (items_[k]->HasBorderStyle() && OnInlineBorderEnd) OnInlineBorderEnd(*items_[k], SourcePos);
  Remove(k);
  const StyleList& styles = SheetOrEmpty();
  // For "<b><i></b>" the i stays open and now inherits from what was below the b. Going upwards
  // lets each set read a parent that is already refreshed.
  for (int i = k; i < Count(); ++i) items_[i]->Reinherit(*items_[i - 1], styles, i);
}

std::unique_ptr<Properties> HtmlPropStack::GeneratedStyle(PseudoElement which) {
  // With fewer than two sets only the base can be open, and it stands for no element.
  if (Count() < 2 || !Styles || !Styles->HasSelectorRules()) return nullptr;
  Properties& element = Top();
  if (!element.Element) return nullptr;
  std::vector<StyleList::MatchedRule> matched;
  Styles->MatchSelectorRules(*element.Element, which, matched);
  if (matched.empty()) return nullptr;
  // The generated box is an inline child of the element; it is matched as the element
  // but takes only the rules written for it.
  auto box = std::make_unique<Properties>(this);
  box->InheritFrom("span", element);
  Properties& set = Push(std::move(box));
  // Relative sizes are measured against the element, or against the default when its size is not a
  // positive number.
  const double parentSize = element[PropIndex::FontSize].IsNumber() && element[PropIndex::FontSize].Number() > 0
                                ? element[PropIndex::FontSize].Number()
                                : Styles->FontSizes().DefaultFontSize();
  for (const StyleList::MatchedRule& rule : matched) set.Merge(*rule.declarations, Styles->FontSizes());
  // Has to precede the size conversion, since a resolved value may itself be text.
  ResolveDeferredValues(set, &element, Styles->DefaultProperties());
  PropValue& size = set[PropIndex::FontSize];
  if (size.IsText()) size = FontSizeFromText(size.Text(), parentSize, Styles->FontSizes());
  // The set is taken out before its slot is popped, so the stack is as it was on every return
  // below.
  std::unique_ptr<Properties> out = std::move(items_.back());
  items_.pop_back();
  const std::string* content = nullptr;
  if (out->ContentProps) {
    auto it = out->ContentProps->find("content");
    if (it != out->ContentProps->end()) content = &it->second;
  }
  // Without content to show there is no box, whatever else the rules declare.
  if (!content) return nullptr;
  const std::string_view c = *content;
  if (c == "none" || c == "normal" || c.empty()) return nullptr;
  return out;
}

}  // namespace folium
