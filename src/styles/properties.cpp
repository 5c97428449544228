/*
 * Computes the style of one element. InheritFrom fills the values from the parent set, ApplyRules
 * merges the matching rules over them and resolves what depends on the parent or on custom
 * properties, and BuildFont turns the result into a font. Rules are Properties as well: Merge
 * copies their assigned values and marks them in SetHere, by which Reinherit and several readers
 * tell own values from inherited ones. For links, ComputeLinkFonts repeats the cascade on
 * temporary sets in the stack. Inheriting and merging drop CachedFont, so the next BuildFont
 * describes the font afresh.
 */
#include "styles/properties.h"

#include <atomic>
#include <charconv>
#include <cmath>
#include <functional>

#include "vocabulary/ascii_case.h"
#include "vocabulary/charsets.h"
#include "styles/colors.h"
#include "styles/font_families.h"
#include "styles/font_sizes.h"
#include "styles/lengths.h"
#include "styles/my_font.h"
#include "styles/named_values.h"
#include "styles/prop_stack.h"
#include "styles/style_list.h"
#include "styles/style_words.h"

namespace folium {
namespace {

using P = PropIndex;

// Atomic, so sets created on several threads still get different serial numbers. The constructor
// increments before reading, so the first set gets 1.
std::atomic<uint64_t> gSerialCounter{0};

// Both ends belong to the range. These properties use NotSetValue, an integer, as their mark for
// "not given", where the others are left unassigned; code that tests for a missing value has to
// know both forms.
constexpr bool IsResetProp(int i) { return i >= kFirstResetProp && i <= kLastResetProp; }

// Properties a child does not take from its parent (apart from the reset box values).
constexpr bool IsNotInherited(int i) {
  // A property added to the enumeration falls to the default branch and is inherited, unless it is
  // listed here or lies in the reset range. ResolveDeferredValues uses the same test to decide
  // what "unset" and "initial" mean.
  switch (PropAt(i)) {
    case P::BorderStyle:
    case P::BackgroundColor:
    case P::BorderColor:
    case P::BackgroundImage:
    case P::BackgroundPosition:
    case P::BackgroundRepeat:
    case P::BackgroundAttachment:
    case P::Position:
    case P::Float:
    case P::Clear:
    case P::PageBreakBefore:
    case P::PageBreakAfter:
    case P::PageBreakInside:
    case P::BorderCollapse:
    case P::Overflow:
    case P::Display:
      return true;
    default:
      return false;
  }
}

// The comparison is exact, so the tag must be in lower case, as ApplyRules stores it.
bool IsTableSection(std::string_view tag) { return tag == "thead" || tag == "tbody" || tag == "tfoot"; }

// What an element named `name` takes from `parent`, decided once per element rather than
// once per property: opening an element copies every property.
class Inheritance {
 public:
  // Keeps a reference to the parent, so an object of this class must not outlive the parent set.
  Inheritance(const Properties& parent, std::string_view name)
      : parent_(parent),
        fromSpan_(parent.TagName == "span"),
        fromSection_(IsTableSection(parent.TagName)),
        table_(name == "table") {}

  // A table row group passes everything on, what it set itself included.
  bool FromSection() const { return fromSection_; }

  // Sets `value`, property i of the element, to what it takes from the parent.
  void Apply(int i, PropValue& value) const {
    // The order of the tests matters: a span or row group as parent decides before the table and
    // property tests are reached. Inside a span even background and display are copied, since the
    // two lists of exceptions below are not consulted.
    if (fromSpan_) {
      if (i == Idx(P::BorderStyle)) {
        // Copying the border style would draw the span's border again around each child.
        value.Clear();
      } else {
        value = parent_.Values[i];
      }
    } else if (fromSection_) {
      value = parent_.Values[i];
    } else if (i == Idx(P::WordWrap) && table_) {
      // A table starts with normal wrapping whatever surrounds it; a rule merged later can still
      // change this.
      value = PropValue("normal");
    } else if (IsNotInherited(i)) {
      value.Clear();
    } else if (IsResetProp(i)) {
      // Not cleared but marked, because readers such as HasBorderWidth and GetTextIndent compare
      // with NotSetValue.
      value = PropValue(NotSetValue);
    } else {
      value = parent_.Values[i];
    }
  }

 private:
  const Properties& parent_;
  bool fromSpan_;
  bool fromSection_;
  bool table_;
};

// font-weight as text ("bold", "700") or number.
bool WeightIsBold(const PropValue& v, int threshold) {
  // With threshold 600, the number 700 and the text "700" are bold and "500" is not. "bolder"
  // counts too, because it contains "bold". A number followed by a unit is no weight, hence the
  // test for an empty unit.
  if (v.IsNumber()) return v.Number() >= threshold;
  if (!v.IsText()) return false;
  if (v.Text().find("bold") != std::string::npos) return true;
  const DecodedSize n = DecodeSize(v.Text());
  return n.ok && n.unit.empty() && n.value >= threshold;
}

bool IsItalicStyle(const PropValue& v) { return v.IsTextValue("italic") || v.IsTextValue("oblique"); }

// Works on a copy, so the result stays valid after the source text is gone.
std::string ToLower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = ascii::ToLower(c);
  return out;
}

// Strips spaces and tabs but no line breaks. The result is a view into the argument and lives no
// longer than the text behind it.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Values that cannot be read before the cascade is done: the keywords that name another
// value, and references to custom properties.
bool IsDeferredValue(std::string_view v) {
  // The keywords must be the whole value, while "var(" may stand anywhere in it, as in "1px
  // var(--edge)".
  return v == "inherit" || v == "initial" || v == "unset" || v.find("var(") != std::string_view::npos;
}

bool IsContentProperty(std::string_view name) {
  return name == "content" || name == "counter-reset" || name == "counter-increment" || name == "quotes";
}

// Writes `value` under `name` into a shared map, copying the map first when others hold it.
void PutNamed(std::shared_ptr<const NamedValues>& map, std::string_view name, std::string_view value) {
  // A new map is built on each call and then swapped in. Parents and children share one map
  // through the pointer, so writing into it directly would change the custom properties of other
  // elements.
  auto copy = map ? std::make_shared<NamedValues>(*map) : std::make_shared<NamedValues>();
  (*copy)[std::string(name)] = std::string(value);
  map = std::move(copy);
}

void MergeNamed(std::shared_ptr<const NamedValues>& into, const std::shared_ptr<const NamedValues>& from) {
  // On a name both maps hold, the value of `from` wins: {a:1, b:2} merged with {b:3} gives {a:1,
  // b:3}.
  if (!from || from->empty()) return;
  if (!into || into->empty()) {
    // With nothing of its own to keep, the set shares the rule's map instead of copying it. That
    // works because no function here alters a shared map in place.
    into = from;
    return;
  }
  auto copy = std::make_shared<NamedValues>(*into);
  for (const auto& [k, v] : *from) (*copy)[k] = v;
  into = std::move(copy);
}

// Replaces every var(--name[, fallback]) in `text`; false when a name has no value and no
// fallback, or the references run in a circle.
bool SubstituteVars(std::string_view text, const NamedValues* custom, std::string& out, int depth) {
  // Each level of nesting adds one to depth, so a property that refers to itself ends here instead
  // of exhausting the call stack.
  if (depth > 16) return false;
  out.clear();
  size_t i = 0;
  for (;;) {
    const size_t at = text.find("var(", i);
    if (at == std::string_view::npos) {
      out.append(text.substr(i));
      return true;
    }
    out.append(text.substr(i, at - i));
    // The reference runs to its balancing parenthesis.
    size_t j = at + 4;
    // Counts parentheses opened after "var(", so the first ")" met at zero closes the reference.
    // In "var(--a, rgb(1,2,3))" the comma at 7 splits name and fallback; those inside rgb() are
    // passed over at nest 1, and j stops at 19. The name is then "--a" and the fallback
    // "rgb(1,2,3)".
    int nest = 0;
    size_t comma = std::string_view::npos;
    for (; j < text.size(); ++j) {
      const char c = text[j];
      if (c == '(') ++nest;
      if (c == ')') {
        if (nest == 0) break;
        --nest;
      }
      if (c == ',' && nest == 0 && comma == std::string_view::npos) comma = j;
    }
    // The text ended before the reference was closed, so the whole value is unusable.
    if (j >= text.size()) return false;
    const std::string_view inner = text.substr(at + 4, j - at - 4);
    // The comma position counts from the start of `text`, but `inner` starts at at + 4, so that
    // offset is taken off.
    const std::string_view name = Trim(comma == std::string_view::npos ? inner : inner.substr(0, comma - at - 4));
    // The nested call clears its output first, so it needs a string of its own; given `out`, it
    // would wipe the text collected so far.
    std::string resolved;
    bool found = false;
    if (custom) {
      auto it = custom->find(name);
      // A custom property holding nothing but blanks counts as missing and leads to the fallback.
      if (it != custom->end() && !Trim(it->second).empty()) {
        found = SubstituteVars(it->second, custom, resolved, depth + 1);
        // When the nested call hit the depth limit, this level fails at once without trying its
        // fallback. Levels further out can still use theirs.
        if (!found && depth + 1 > 16) return false;
      }
    }
    if (!found) {
      if (comma == std::string_view::npos) return false;
      // The fallback may itself contain references, so it goes through the same substitution.
      if (!SubstituteVars(Trim(text.substr(comma + 1, j - comma - 1)), custom, resolved, depth + 1)) return false;
    }
    out.append(resolved);
    // Continues behind the closing parenthesis. The inserted text is not scanned again, since its
    // own references are already replaced.
    i = j + 1;
  }
}

// Used when a set has no usable font size at all (a set that never went through the
// cascade).
constexpr double kFallbackFontSize = FontSizeScale::kStandardSize;

// Appends the parts of a key; empty parts are left out by the callers.
class KeyBuilder {
 public:
  // The view points into buf_ and is overwritten by the next Make, so a key must be used up before
  // another is built. No part may be a view of an earlier key.
  std::string_view Make(std::initializer_list<std::string_view> parts) {
    buf_.clear();
    for (std::string_view p : parts) buf_.append(p);
    return buf_;
  }

 private:
  // Kept between calls so that the many keys tried for one element can reuse the same storage.
  std::string buf_;
};

}  // namespace

Properties::Properties() : Properties(nullptr) {}

// Marks the reset range as not given, which Merge skips. A rule set therefore passes on just the
// box values that were really declared in it.
Properties::Properties(PropStack* owner) : OwnerStack(owner), SerialNumber(++gSerialCounter) {
  for (int i = kFirstResetProp; i <= kLastResetProp; ++i) Values[i] = NotSetValue;
  // z-index stays unassigned: a rule set must not carry a z-index it was never given, or
  // merging it would undo the z-index of an earlier rule. Readers treat it as 0.
}

Properties::~Properties() = default;

// Takes the values alone. SetHere, the custom properties and the link fonts of this set stay as
// they were.
void Properties::CopyValuesFrom(const Properties& source) { Values = source.Values; }

// --- inheritance and the cascade ---------------------------------------------------------

void Properties::InheritFrom(std::string_view name, const Properties& parent) {
  // Decided before the loop, from the parent's tag and this element's name; this set's own TagName
  // is not filled in until ApplyRules.
  const Inheritance inheritance(parent, name);
  for (int i = 0; i < kPropCount; ++i) inheritance.Apply(i, Values[i]);
  // GetBackgroundColor and GetOriginalForegroundColor ignore values without a SetHere mark, so a
  // row would not show its row group's background if the marks were not copied along with the
  // values.
  if (inheritance.FromSection()) SetHere = parent.SetHere;
  DefaultFontName = parent.DefaultFontName;
  // Shares the map with the parent. ContentProps is not passed on: generated content belongs to
  // the element whose rule declared it.
  CustomProps = parent.CustomProps;
  InheritedBackground = parent.InheritedBackground;
  FontCharset = parent.FontCharset;
  TextCodePage = parent.TextCodePage;
  ElementTitle = parent.ElementTitle;
  // The parent's em holds until BuildFont measures this element's own font.
  EmPixels = parent.EmPixels;
  ExPixels = EmPixels / 2;
  if (parent.HasLinkFonts && parent.LinkFonts) {
    // A copy of its own, because rules for an element inside a link change these fonts through
    // UpdateLinkFonts and must not reach back into the link.
    LinkFonts = std::make_unique<FontInfoArray>(*parent.LinkFonts);
    HasLinkFonts = true;
  }
  CachedFont.reset();
}

void Properties::ApplyRules(const StyleList& styles, std::string_view name, int stackIndex,
                            StyleAttrPtr styleAttr, std::string_view title, std::string_view pseudo,
                            std::string_view idKey, std::string_view classKey) {
  // At this point the value is still the inherited one. It has to be read before ApplyLookup
  // overwrites it, because a relative font size refers to the parent's size.
  const PropValue& size = Values[Idx(P::FontSize)];
  const double parentSize =
      (size.IsNumber() && size.Number() > 0) ? size.Number() : styles.FontSizes().DefaultFontSize();

  // Keys are lower case; so are the names the reader delivers, but nothing relies on it.
  const std::string lowName = ToLower(name);
  const std::string lowPseudo = ToLower(pseudo);
  const std::string lowId = ToLower(idKey);
  const std::string lowClass = ToLower(classKey);
  // The lowered strings are locals that outlive this call; ApplyLookup works with views of them.
  ApplyLookup(styles, lowName, stackIndex, lowPseudo, lowId, lowClass, styleAttr.get());
  // Stays null for a set without a stack and for the base set at index 0; "inherit" then falls
  // back to the initial value.
  const Properties* parent = OwnerStack && stackIndex >= 1 && stackIndex <= OwnerStack->Count()
                                 ? &(*OwnerStack)[stackIndex - 1]
                                 : nullptr;
  // Has to follow the lookup, which brings in the custom properties that var() refers to, and
  // precede the font size step, because a resolved value may be a size given as text.
  ResolveDeferredValues(*this, parent, styles.DefaultProperties());

  PropValue& newSize = Values[Idx(P::FontSize)];
  // Stores the size as a number, so children inherit the computed size and do not apply a relative
  // one a second time.
  if (newSize.IsText()) newSize = FontSizeFromText(newSize.Text(), parentSize, styles.FontSizes());

  // These fields must be in place before ComputeLinkFonts, which repeats the cascade from them.
  TagName = lowName;
  ClassKey = lowClass;
  IdKey = lowId;
  Pseudo = lowPseudo;
  // Moved here, after the lookup has used the pointer.
  StyleAttrProps = std::move(styleAttr);
  // An element without a title keeps the one it inherited.
  if (!title.empty()) ElementTitle = std::string(title);
  CachedFont.reset();
  // The temporary sets made by ComputeLinkFonts run through this function with "visited" or
  // "hover", so they do not come in here again and the recursion ends after one level.
  if (Pseudo == "link") {
    ComputeLinkFonts(styles, stackIndex);
    HasLinkFonts = true;
  }
}

// One pass over the keys an element can match, from the least to the most specific kind.
// An element with several classes tries each class alone and then the whole class key at
// every step, so a rule for one of its classes never falls behind a rule for its bare
// element name.
void Properties::ApplyLookup(const StyleList& styles, std::string_view t, int stackIndex, std::string_view s,
                             std::string_view id, std::string_view classKey, const Properties* styleAttr) {
  // The class keys to try: "a", "b" and "a.b" for class key "a.b".
  std::vector<std::string_view> classes;
  // For "a.b.c" the list is "a", "b", "c" and "a.b.c"; partial combinations such as "a.b" are not
  // tried. The entries are views into classKey.
  if (!classKey.empty()) {
    if (classKey.find('.') != std::string_view::npos) {
      std::string_view rest = classKey;
      while (!rest.empty()) {
        const size_t dot = rest.find('.');
        std::string_view c = rest.substr(0, dot);
        // Doubled or trailing dots give empty parts, which would otherwise form keys such as "."
        // with no name.
        if (!c.empty()) classes.push_back(c);
        if (dot == std::string_view::npos) break;
        rest.remove_prefix(dot + 1);
      }
    }
    classes.push_back(classKey);
  }
  const bool hasS = !s.empty();
  // The hover and visited sets inherit from a set that already has the plain rules. Applying those
  // again would undo the more specific state: for a visited link under the pointer, a colour from
  // "a" would replace the one from "a:visited".
  const bool plain = !hasS || (s != "hover" && s != "visited");
  const bool hasI = !id.empty();
  const FontSizeScale& sizes = styles.FontSizes();
  KeyBuilder kb;

  // Rules with selectors beyond the keys join the keyed ones by specificity: each is
  // merged before the first keyed rule of greater specificity, so that where none
  // matches, the keyed rules apply exactly as they always have.
  std::vector<StyleList::MatchedRule> matched;
  // Sets without an Element, such as one that was never opened from markup, get the keyed rules
  // alone.
  if (Element && styles.HasSelectorRules()) styles.MatchSelectorRules(*Element, PseudoElement::None, matched);
  // The important rules come last, after the style attribute.
  size_t normalCount = 0;
  while (normalCount < matched.size() && !matched[normalCount].important) ++normalCount;
  // A single cursor runs through the list for both passes, so each matched rule is merged once.
  // This needs the normal rules in ascending specificity.
  size_t nextMatched = 0;
  auto mergeBelow = [&](uint32_t specificity) {
    // Strictly less: a selector rule as specific as the key waits until after it and so wins over
    // it. Later merges overwrite earlier ones.
    while (nextMatched < normalCount && matched[nextMatched].specificity < specificity) {
      Merge(*matched[nextMatched++].declarations, sizes);
    }
  };
  auto simple = [&](std::initializer_list<std::string_view> parts) {
    const std::string_view key = kb.Make(parts);
    // While selector rules are waiting, the key is looked up in two halves so that they can be
    // placed between the built-in and the author rules.
    if (nextMatched < normalCount) {
      // The viewer's own rules give way to every author rule, however unspecific ("*").
      styles.MergeRules(key, *this, StyleList::Origin::BuiltIn);
      mergeBelow(KeySpecificity(key));
      styles.MergeRules(key, *this, StyleList::Origin::Author);
    } else {
      styles.MergeRules(key, *this);
    }
  };

  // Tried ahead of the bare element name, so every other key below can override it.
  if (t == "a" && hasS) simple({"::", s});
  // From here on the order of the calls is the order of precedence, weakest first. For a "p" with
  // class "x" and no pseudo-class the keys are "p", ".x" and "p.x". Moving a line changes which
  // rule wins.
  if (plain) simple({t});
  if (hasS) simple({":", s});
  if (plain) {
    for (std::string_view c : classes) {
      simple({".", c});
      simple({t, ".", c});
    }
  }
  if (hasS) {
    simple({t, ":", s});
    for (std::string_view c : classes) {
      simple({".", c, ":", s});
      simple({t, ".", c, ":", s});
    }
  }
  // Keys with an id follow all those without one, so they override class and element rules.
  if (hasI) {
    simple({"#", id});
    simple({t, "#", id});
    for (std::string_view c : classes) simple({".", c, "#", id});
    if (hasS) {
      simple({"#", id, ":", s});
      simple({t, "#", id, ":", s});
    }
    for (std::string_view c : classes) simple({t, ".", c, "#", id});
    if (hasS) {
      for (std::string_view c : classes) {
        simple({".", c, "#", id, ":", s});
        simple({t, ".", c, "#", id, ":", s});
      }
    }
  }

  // Runs through the same keys in the same order as above, this time for rules that also ask about
  // ancestors. The two lists have to be changed together.
  if (styles.HasDescendantRules()) {
    const StyleList::Element element{t, classKey, id, s};
    const PropStack* stack = OwnerStack;
    // One filter serves all the calls below, since the ancestors are the same for each key.
    StyleList::AncestorFilter filter;
    const std::function<void(uint32_t)> before = [&](uint32_t specificity) { mergeBelow(specificity); };
    auto desc = [&](std::initializer_list<std::string_view> parts) {
      styles.MergeDescendantRules(kb.Make(parts), *this, element, stack, stackIndex, filter,
                                  normalCount == 0 ? std::function<void(uint32_t)>() : before);
    };
    if (plain) desc({t});
    if (hasS) desc({":", s});
    if (plain) {
      for (std::string_view c : classes) {
        desc({".", c});
        desc({t, ".", c});
      }
    }
    if (hasS) {
      desc({t, ":", s});
      for (std::string_view c : classes) {
        desc({".", c, ":", s});
        desc({t, ".", c, ":", s});
      }
    }
    if (hasI) {
      desc({"#", id});
      desc({t, "#", id});
      for (std::string_view c : classes) desc({".", c, "#", id});
      if (hasS) {
        desc({"#", id, ":", s});
        desc({t, "#", id, ":", s});
      }
      for (std::string_view c : classes) desc({t, ".", c, "#", id});
      if (hasS) {
        for (std::string_view c : classes) {
          desc({".", c, "#", id, ":", s});
          desc({t, ".", c, "#", id, ":", s});
        }
      }
    }
  }

  // The comparison in mergeBelow is strict, so a rule of exactly UINT32_MAX is left over for the
  // loop that follows.
  mergeBelow(UINT32_MAX);
  while (nextMatched < normalCount) Merge(*matched[nextMatched++].declarations, sizes);
  // The style attribute overrides all normal rules, and the important selector rules after it
  // override the attribute.
  if (styleAttr) Merge(*styleAttr, sizes);
  for (size_t i = normalCount; i < matched.size(); ++i) Merge(*matched[i].declarations, sizes);
}

void Properties::Merge(const Properties& rule, const FontSizeScale& sizes) {
  // The named values travel outside the Values array and are merged name by name, the rule's
  // winning.
  MergeNamed(CustomProps, rule.CustomProps);
  MergeNamed(ContentProps, rule.ContentProps);
  for (int i = 0; i < kPropCount; ++i) {
    const PropValue& v = rule.Values[i];
    if (!v.IsAssigned()) continue;
    // An integer NotSetValue counts as assigned, so without this test a rule with no margins would
    // erase those of an earlier rule.
    if (IsResetProp(i) && v.IsIntValue(NotSetValue)) continue;
    Values[i] = v;
    // Marks the value as the element's own, even when it equals the inherited one; Reinherit then
    // leaves it alone.
    SetHere.set(i);
    // An element inside a link has its own copy of the link fonts. They have to follow its rules
    // too, or bold text in a link would lose its weight when the link's font is shown.
    if (HasLinkFonts) UpdateLinkFonts(PropAt(i), v, &sizes);
  }
  CachedFont.reset();
}

void Properties::UpdateLinkFonts(PropIndex index, const PropValue& v, const FontSizeScale* sizes) {
  if (!LinkFonts) return;
  switch (index) {
    case P::FontFamily: {
      // Values of a kind a case cannot use are ignored, and the fonts keep what they had.
      if (!v.IsText()) return;
      const std::string family = FirstInstalledFamily(v.Text());
      // With no installed family in the list, the names stay as they are.
      if (family.empty()) return;
      for (FontInfo& f : *LinkFonts) f.Name = family;
      return;
    }
    case P::FontSize:
      for (FontInfo& f : *LinkFonts) {
        if (v.IsNumber()) {
          f.Size = v.Number();
        } else if (v.IsText() && sizes) {
          // A relative size is taken from each font's own size, since the link states may differ
          // in size.
          f.Size = FontSizeFromText(v.Text(), f.Size, *sizes);
        }
      }
      return;
    case P::FontStyle:
      for (FontInfo& f : *LinkFonts) {
        if (IsItalicStyle(v)) {
          f.Italic = true;
        } else if (v.IsTextValue("normal")) {
          f.Italic = false;
        }
      }
      return;
    case P::FontWeight: {
      const bool bold = WeightIsBold(v, 600);
      // A value that is neither bold nor "normal" leaves the flag of each font as it is.
      const bool normal = v.IsText() && v.Text().find("normal") != std::string::npos;
      for (FontInfo& f : *LinkFonts) {
        if (bold) {
          f.Bold = true;
        } else if (normal) {
          f.Bold = false;
        }
      }
      return;
    }
    case P::TextDecoration:
      // Decorations add up here: "line-through" inside an underlined link sets StrikeOut and keeps
      // Underline. "none" clears both.
      for (FontInfo& f : *LinkFonts) {
        if (v.IsTextValue("underline")) {
          f.Underline = true;
        } else if (v.IsTextValue("line-through")) {
          f.StrikeOut = true;
        } else if (v.IsTextValue("none")) {
          f.Underline = false;
          f.StrikeOut = false;
        }
      }
      return;
    case P::LetterSpacing:
      for (FontInfo& f : *LinkFonts) f.LetterSpacing = v;
      return;
    case P::Color:
      // Colours are stored as integers once read; any text still here names no usable colour.
      if (v.IsInt()) {
        for (FontInfo& f : *LinkFonts) f.Color = static_cast<ColorRef>(v.Int());
      }
      return;
    case P::BackgroundColor:
      if (v.IsInt()) {
        for (FontInfo& f : *LinkFonts) f.BgColor = static_cast<ColorRef>(v.Int());
      }
      return;
    default:
      return;
  }
}

void Properties::ComputeLinkFonts(const StyleList& styles, int stackIndex) {
  // An array inherited from an enclosing link is reused and its entries for the four states
  // overwritten.
  if (!LinkFonts) LinkFonts = std::make_unique<FontInfoArray>();
  // Has to come first: DescribeFont takes the font's background from InheritedBackground, and the
  // temporary sets inherit it.
  SetInheritedBackground();
  (*LinkFonts)[lfLink] = DescribeFont();

  // The other states are the cascade of the same element with another pseudo-class,
  // worked out on temporary sets placed right above this one so that they see the same
  // ancestors.
  PropStack* stack = OwnerStack;
  // Builds the set for one link state on top of `from`. The references stay valid across Insert
  // because the stack holds pointers; only those move, not the sets.
  auto describeState = [&](const Properties& from, int index, std::string_view pseudo,
                           std::unique_ptr<Properties>& keep) -> Properties& {
    auto temp = std::make_unique<Properties>(stack);
    temp->InheritFrom(TagName, from);
    // InheritFrom does not copy Element, and without it ApplyLookup would skip the selector rules.
    temp->Element = Element;
    Properties* raw = temp.get();
    if (stack) {
      stack->Insert(index, std::move(temp));
    } else {
      // Without a stack the caller's pointer owns the set, so it lives as long as the returned
      // reference is used.
      keep = std::move(temp);
    }
    // The style attribute goes along, so that inline declarations override the state rules as they
    // do for the link itself.
    raw->ApplyRules(styles, TagName, index, StyleAttrProps, ElementTitle, pseudo, IdKey, ClassKey);
    return *raw;
  };
  const int k = stackIndex;
  {
    // Declared together because the visited set must still exist while the hover set is derived
    // from it.
    std::unique_ptr<Properties> keepVisited, keepHover;
    Properties& visited = describeState(*this, k + 1, "visited", keepVisited);
    (*LinkFonts)[lfVisited] = visited.DescribeFont();
    // Derived from the visited set, so what no hover rule changes keeps its visited look. With the
    // link at index 3, visited stands at 4 and this one at 5.
    Properties& visitedHover = describeState(visited, k + 2, "hover", keepHover);
    (*LinkFonts)[lfVisitedHover] = visitedHover.DescribeFont();
    if (stack) {
      // From the top down: removing k + 1 first would shift the other set to that index. The fonts
      // have been stored by now, and the references are dead afterwards.
      stack->Remove(k + 2);
      stack->Remove(k + 1);
    }
  }
  {
    std::unique_ptr<Properties> keepHover;
    // Derived from the link itself and not from the visited set, so visited rules have no part in
    // it.
    Properties& hover = describeState(*this, k + 1, "hover", keepHover);
    (*LinkFonts)[lfHover] = hover.DescribeFont();
    if (stack) stack->Remove(k + 1);
  }
}

void Properties::Reinherit(const Properties& parent, const StyleList& styles, int stackIndex) {
  // Only what the element did not set itself comes from the new parent, by the same
  // rules as when it was opened: inherited properties are copied, the others reset.
  const Inheritance inheritance(parent, TagName);
  for (int i = 0; i < kPropCount; ++i) {
    // A font size set here remains the number computed when the element was opened, even if it was
    // relative to the old parent.
    if (!SetHere.test(i)) inheritance.Apply(i, Values[i]);
  }
  const PropValue& bg = Values[Idx(P::BackgroundColor)];
  // Repeats the choice made when the element was opened: its own background colour if it has one,
  // otherwise whatever lies behind the new parent.
  InheritedBackground = (SetHere.test(Idx(P::BackgroundColor)) && bg.IsInt()) ? static_cast<ColorRef>(bg.Int())
                                                                                : parent.InheritedBackground;
  CachedFont.reset();
  // Link fonts of the new parent come first. Without them, an element that is no link drops its
  // copy, which belonged to a link it is no longer inside, and a link works its fonts out again.
  if (parent.HasLinkFonts && parent.LinkFonts) {
    LinkFonts = std::make_unique<FontInfoArray>(*parent.LinkFonts);
    HasLinkFonts = true;
  } else if (Pseudo != "link") {
    LinkFonts.reset();
    HasLinkFonts = false;
  } else {
    ComputeLinkFonts(styles, stackIndex);
    HasLinkFonts = true;
  }
}

// Supplies a default that yields to the rules. The mark set here makes a second call for the same
// property do nothing, so the first default wins; a later Merge can still replace it.
void Properties::SetIfNotSet(PropIndex index, const PropValue& value) {
  const int i = Idx(index);
  if (SetHere.test(i)) return;
  Values[i] = value;
  SetHere.set(i);
  CachedFont.reset();
  if (!HasLinkFonts || !LinkFonts) return;
  // The name is used as given, without the search for an installed family that UpdateLinkFonts
  // makes.
  if (index == P::FontFamily && value.IsText() && !value.Text().empty()) {
    for (FontInfo& f : *LinkFonts) f.Name = value.Text();
  } else if (index == P::FontSize && value.IsNumber()) {
    for (FontInfo& f : *LinkFonts) f.Size = value.Number();
  } else if (index == P::Color && value.IsInt()) {
    for (FontInfo& f : *LinkFonts) f.Color = static_cast<ColorRef>(value.Int());
  }
}

void Properties::SetCharset(uint8_t charset) {
  // Fonts here are Unicode fonts: the character set is kept as asked (no substitution by
  // the font that happens to serve it), and only decides the code page.
  SetEncoding(CodePageForCharset(charset).value_or(TextCodePage), charset);
}

// One character set is replaced by its equivalent for fonts, while the code page is stored as
// passed in.
void Properties::SetEncoding(int codePage, uint8_t charset) {
  FontCharset = charset == kIso8859_2Charset ? kEastEuropeCharset : charset;
  TextCodePage = codePage;
  if (LinkFonts) {
    // The link fonts carry their own character set and would otherwise keep the old one.
    for (FontInfo& f : *LinkFonts) f.Charset = FontCharset;
  }
  CachedFont.reset();
}

void Properties::SetUtf8() {
  TextCodePage = 65001;
  FontCharset = 0;
  // The cached font was described with the previous character set.
  CachedFont.reset();
}

void Properties::SetInheritedBackground() {
  const PropValue& bg = Values[Idx(P::BackgroundColor)];
  // If the element has no background of its own, the colour inherited from the parent stays. A
  // stored NoColor is an integer as well and replaces it.
  if (bg.IsInt() && SetHere.test(Idx(P::BackgroundColor))) InheritedBackground = static_cast<ColorRef>(bg.Int());
}

// Returns false when the value is refused; nothing has been stored then, and an earlier
// declaration stands. Words are compared in lower case, so the caller has to deliver them that
// way.
bool Properties::StoreDeclaredValue(PropIndex index, std::string_view value, bool inStyleAttribute) {
  auto color = [&]() { return ParseColorText(value, false); };
  auto set = [&](PropIndex p, PropValue v) { Values[Idx(p)] = std::move(v); };
  // Tested before the cases below, which would misread the keywords: "inherit" as a background
  // colour would turn into NoColor.
  if (IsDeferredValue(value)) {
    // Worked out once the element's parent and custom properties are known.
    set(index, value);
    if (index == P::BorderStyle) {
      // Each side gets the same text and is resolved separately in ResolveDeferredValues.
      for (P side : {P::BorderTopStyle, P::BorderRightStyle, P::BorderBottomStyle, P::BorderLeftStyle}) set(side, value);
    } else if (index == P::BorderColor) {
      for (P side : {P::BorderTopColor, P::BorderRightColor, P::BorderBottomColor, P::BorderLeftColor}) set(side, value);
    }
    return true;
  }
  // For the colour property itself this means the inherited colour, which is what remains when
  // nothing is stored.
  if (index == P::Color && value == "currentcolor") return false;
  switch (index) {
    case P::BorderStyle:
      set(P::BorderStyle, value);
      for (P side : {P::BorderTopStyle, P::BorderRightStyle, P::BorderBottomStyle, P::BorderLeftStyle}) {
        set(side, value);
      }
      return true;
    case P::Color:
      if (auto c = color()) {
        set(P::Color, *c);
        return true;
      }
      // In a style attribute an unreadable colour becomes 0; in a rule it is refused.
      if (inStyleAttribute) {
        set(P::Color, ColorRef{0});
        return true;
      }
      return false;
    // An unreadable colour is not refused here but stored as NoColor, so it replaces a background
    // set by an earlier rule.
    case P::BackgroundColor:
      set(P::BackgroundColor, color().value_or(NoColor));
      return true;
    case P::BorderColor:
      if (auto c = color()) {
        set(P::BorderColor, *c);
        // The shorthand sets the four sides, so the one declared later, shorthand or side,
        // decides.
        for (P side : {P::BorderTopColor, P::BorderRightColor, P::BorderBottomColor, P::BorderLeftColor}) {
          set(side, *c);
        }
        return true;
      }
      return false;
    case P::BorderTopColor:
    case P::BorderRightColor:
    case P::BorderBottomColor:
    case P::BorderLeftColor:
      if (auto c = color()) {
        set(index, *c);
        return true;
      }
      return false;
    case P::BorderTopStyle:
    case P::BorderRightStyle:
    case P::BorderBottomStyle:
    case P::BorderLeftStyle:
      // HasBorderStyle looks at BorderStyle alone, so one visible side has to show there. "none"
      // is kept out, since the other sides may still have a border.
      if (value != "none") set(P::BorderStyle, value);
      set(index, value);
      return true;
    case P::Visibility:
      // Kept as codes: GetVisibility tests for 1. Other words are refused.
      if (value == "visible") {
        set(index, 2);
      } else if (value == "hidden") {
        set(index, 1);
      } else {
        return false;
      }
      return true;
    // The codes are those GetTextTransform reads. Any other word, "none" included, gives 0 and so
    // ends an inherited transformation.
    case P::TextTransform:
      set(index, value == "uppercase" ? 1 : (value == "lowercase" ? 2 : 0));
      return true;
    case P::WordWrap:
      set(index, value == "break-word" ? "break-word" : "normal");
      return true;
    case P::FontVariant:
      if (value != "small-caps" && value != "normal") return false;
      set(index, value);
      return true;
    // The remaining properties are stored as text and interpreted by their readers.
    default:
      set(index, value);
      return true;
  }
}

void Properties::SetStyleAttributeValue(std::string_view property, std::string_view value) {
  // Custom and content properties have no PropIndex, so they are taken out first. A name that
  // neither test knows is dropped silently.
  if (StoreNamedValue(*this, property, value)) return;
  if (const std::optional<PropIndex> index = PropIndexFromName(property)) StoreDeclaredValue(*index, value, true);
}

// --- fonts --------------------------------------------------------------------------------

FontInfo Properties::DescribeFont() const {
  FontInfo info;
  // The colour behind the text, which may come from an ancestor, not just from this element.
  info.BgColor = InheritedBackground;
  const PropValue& color = Values[Idx(P::Color)];
  info.Color = color.IsInt() ? static_cast<ColorRef>(color.Int()) : 0;
  info.Bold = WeightIsBold(Values[Idx(P::FontWeight)], 600);
  info.Italic = IsItalicStyle(Values[Idx(P::FontStyle)]);
  const PropValue& decoration = Values[Idx(P::TextDecoration)];
  info.Underline = decoration.IsTextValue("underline");
  info.StrikeOut = decoration.IsTextValue("line-through");
  const PropValue& size = Values[Idx(P::FontSize)];
  // A size that is still text has not been through ApplyRules and cannot be used as a number.
  info.Size = size.IsNumber() ? size.Number() : kFallbackFontSize;
  info.Charset = FontCharset;
  info.LetterSpacing = Values[Idx(P::LetterSpacing)];
  const PropValue& family = Values[Idx(P::FontFamily)];
  if (family.IsText()) info.Name = FirstInstalledFamily(family.Text());
  // Covers both a missing family and a list with no installed font in it.
  if (info.Name.empty()) info.Name = DefaultFontName;
  return info;
}

std::shared_ptr<const MyFont> Properties::BuildFont() {
  // EmPixels and ExPixels are refreshed just when a font is built. Until then they hold the
  // parent's values, so readers of em-based lengths depend on this having run first.
  if (!CachedFont) {
    CachedFont = MyFont::Shared(DescribeFont());
    EmPixels = CachedFont->EmPixels();
    ExPixels = EmPixels / 2;
  }
  return CachedFont;
}

// --- readers ------------------------------------------------------------------------------

std::string Properties::BackgroundImageUrl() const {
  const PropValue& v = Values[Idx(P::BackgroundImage)];
  // "none" gives the same empty result as no image at all.
  if (!v.IsText() || v.Text() == "none") return {};
  return std::string(UrlOfValue(v.Text()));
}

BackgroundPositionRec Properties::GetBackgroundPos() const {
  BackgroundPositionRec rec;
  const PropValue& pos = Values[Idx(P::BackgroundPosition)];
  const std::string_view text = Trim(pos.TextView());
  if (!text.empty()) {
    // Splits at the first space; anything beyond the second word stays part of that word.
    const size_t space = text.find(' ');
    std::string_view words[2] = {text.substr(0, space),
                                 space == std::string_view::npos ? std::string_view() : Trim(text.substr(space + 1))};
    const int count = words[1].empty() ? 1 : 2;
    // A plain word goes to the direction still open: the first horizontal, the second
    // vertical. "top" and "bottom" are vertical whatever their place, "left" and "right"
    // horizontal; a second word "left" or "right" pushes a horizontal first word to the
    // vertical place ("center left").
    BgPosition* target = &rec.X;
    // Remembers where the first word went, which the test for "left" and "right" needs.
    BgPosition* first = nullptr;
    bool setX = false, setY = false;
    for (int w = 0; w < count; ++w) {
      const std::string_view word = words[w];
      BgPosition* slot;
      if (word == "left" || word == "right") {
        if (w == 1 && first == &rec.X) {
          // In "center left" the first word has filled X with center. It moves to Y here, and left
          // then takes X.
          rec.Y = rec.X;
          setY = true;
        }
        slot = &rec.X;
        *slot = {word == "left" ? bpLeft : bpRight, 0};
      } else if (word == "top" || word == "bottom") {
        slot = &rec.Y;
        *slot = {word == "top" ? bpTop : bpBottom, 0};
      } else if (word == "center") {
        slot = target;
        *slot = {bpCenter, 0};
      } else {
        // In "top 20px" the first word fills Y and leaves X open, so the length becomes the
        // horizontal position.
        slot = target;
        slot->Kind = word.find('%') != std::string_view::npos ? bpPercent : bpDim;
        slot->Value = LengthToPixels(word, false, 100, 0, ExPixels, EmPixels);
      }
      (slot == &rec.X ? setX : setY) = true;
      if (w == 0) first = slot;
      // The next plain word goes to the other direction.
      target = slot == &rec.X ? &rec.Y : &rec.X;
    }
    // A direction without a word is centred: "left" alone means left and vertically centred. With
    // no position at all, the defaults of the record stay.
    if (!setX) rec.X = {bpCenter, 0};
    if (!setY) rec.Y = {bpCenter, 0};
  }
  const std::string_view repeat = Values[Idx(P::BackgroundRepeat)].TextView();
  if (repeat == "no-repeat") {
    rec.RepeatX = rec.RepeatY = false;
  } else if (repeat == "repeat-x") {
    rec.RepeatY = false;
  } else if (repeat == "repeat-y") {
    rec.RepeatX = false;
  }
  rec.Fixed = Values[Idx(P::BackgroundAttachment)].IsTextValue("fixed");
  return rec;
}

std::optional<AlignmentCode> Properties::GetVertAlign() const {
  const std::string_view v = Values[Idx(P::VerticalAlign)].TextView();
  // Words not listed here, and lengths, give no value, so the caller can tell them from
  // "baseline".
  if (v == "top" || v == "text-top") return acTop;
  if (v == "middle") return acMiddle;
  if (v == "baseline") return acBaseline;
  if (v == "bottom") return acBottom;
  if (v == "sub") return acSub;
  if (v == "super") return acSuper;
  return std::nullopt;
}

bool Properties::IsOverflowHidden() const { return Values[Idx(P::Overflow)].IsTextValue("hidden"); }

std::optional<AlignmentCode> Properties::GetFloat() const {
  const std::string_view v = Values[Idx(P::Float)].TextView();
  if (v == "left") return acLeft;
  if (v == "right") return acRight;
  // "none" is an answer of its own and differs from the empty result for a float that was not
  // declared.
  if (v == "none") return acNone;
  return std::nullopt;
}

std::optional<ClearSide> Properties::GetClear() {
  PropValue& value = Values[Idx(P::Clear)];
  const std::string_view v = value.TextView();
  std::optional<ClearSide> result;
  if (v == "left") {
    result = ClearSide::Left;
  } else if (v == "right") {
    result = ClearSide::Right;
  } else if (v == "both") {
    result = ClearSide::Both;
  } else if (v == "none") {
    result = ClearSide::None;
  }
  // Reading uses the value up, so an element clears once; a second call returns nothing. That is
  // why this reader is not const.
  value.Clear();
  return result;
}

Display Properties::GetDisplay() const {
  const std::string_view v = Values[Idx(P::Display)].TextView();
  if (v == "block") return Display::Block;
  if (v == "inline") return Display::Inline;
  if (v == "inline-block") return Display::InlineBlock;
  if (v == "list-item") return Display::ListItem;
  if (v == "run-in") return Display::RunIn;
  if (v == "none") return Display::None;
  // Also the answer for words not in the list, such as "table".
  return Display::NotSet;
}

ListStyle Properties::GetListStyleType() const {
  // The position in this array is cast to ListStyle, so it must keep the order of that
  // enumeration.
  static constexpr std::string_view kTypes[] = {"blank",       "circle", "decimal", "disc",        "lower-alpha",
                                                "lower-roman", "none",   "square",  "upper-alpha", "upper-roman"};
  const std::string_view v = Values[Idx(P::ListStyleType)].TextView();
  for (int i = 0; i < 10; ++i) {
    if (v == kTypes[i]) return static_cast<ListStyle>(i);
  }
  return ListStyle::Blank;
}

std::string_view Properties::GetListStyleImage() const {
  // Returns a view, unlike BackgroundImageUrl; it must not be used after the value is changed.
  return UrlOfValue(Values[Idx(P::ListStyleImage)].TextView());
}

Position Properties::GetPosition() const {
  const std::string_view v = Values[Idx(P::Position)].TextView();
  if (v == "absolute") return Position::Absolute;
  if (v == "relative") return Position::Relative;
  // Covers "static", a missing value and any other word.
  return Position::Static;
}

Visibility Properties::GetVisibility() const {
  return Values[Idx(P::Visibility)].IsIntValue(1) ? Visibility::Hidden : Visibility::Visible;
}

int Properties::GetZIndex() const {
  const PropValue& v = Values[Idx(P::ZIndex)];
  if (v.IsInt()) return v.Int();
  // Clamped first, because converting a double outside the range of int is undefined.
  if (v.IsFloat()) return static_cast<int>(std::clamp(v.Number(), -1e9, 1e9));
  if (!v.IsText()) return 0;
  std::string_view text = Trim(v.TextView());
  // std::from_chars accepts a minus sign but no plus sign.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  int n = 0;
  auto res = std::from_chars(text.data(), text.data() + text.size(), n);
  // The whole text must be a number: "+5" gives 5, while "5px", "auto" and a number too large for
  // int give 0.
  return (res.ec == std::errc() && res.ptr == text.data() + text.size()) ? n : 0;
}

bool Properties::HasBorderWidth() const {
  for (P p : {P::BorderTopWidth, P::BorderRightWidth, P::BorderBottomWidth, P::BorderLeftWidth}) {
    const PropValue& v = Values[Idx(p)];
    // Any declared width counts, zero included; this tells whether a width was given, not whether
    // a border is visible.
    if (v.IsAssigned() && !v.IsIntValue(NotSetValue)) return true;
  }
  return false;
}

bool Properties::IsCollapsed() const { return Values[Idx(P::BorderCollapse)].IsTextValue("collapse"); }

int32_t Properties::GetLineHeight(int32_t normalHeight) const {
  const PropValue& v = Values[Idx(P::LineHeight)];
  // -1 tells the caller that no line height was given.
  if (!v.IsText()) return -1;
  const DecodedSize size = DecodeSize(v.Text());
  // A number without a unit is a factor: with a normal height of 20, "1.5" gives 30. Other lengths
  // go by the element's em size.
  if (size.ok && size.unit.empty()) return RoundPixels(normalHeight * size.value);
  return LengthToPixels(v.Text(), true, EmPixels, -1, ExPixels, EmPixels);
}

int32_t Properties::GetTextIndent(bool& isPercent) const {
  isPercent = false;
  const PropValue& v = Values[Idx(P::TextIndent)];
  if (v.IsInt()) return v.IsIntValue(NotSetValue) ? 0 : v.Int();
  if (!v.IsText()) return 0;
  if (v.Text().find('%') != std::string::npos) {
    // The percentage itself is returned, 10 for "10%", and the caller has to apply it to a width
    // it knows.
    isPercent = true;
    const DecodedSize size = DecodeSize(v.Text());
    return size.ok ? RoundPixels(size.value) : 0;
  }
  return LengthToPixels(v.Text(), false, 0, 0, EmPixels, EmPixels);
}

TextTransform Properties::GetTextTransform() const {
  const PropValue& v = Values[Idx(P::TextTransform)];
  // A keyword or reference not yet resolved is text and counts as no transformation.
  if (!v.IsInt()) return TextTransform::None;
  switch (v.Int()) {
    case 1:
      return TextTransform::Uppercase;
    case 2:
      return TextTransform::Lowercase;
    default:
      return TextTransform::None;
  }
}

std::string_view Properties::GetFontVariant() const {
  const PropValue& v = Values[Idx(P::FontVariant)];
  // A missing value reads as "normal", so callers need no case for the empty text.
  return v.IsText() ? v.TextView() : std::string_view("normal");
}

PageBreaks Properties::GetPageBreaks() const {
  PageBreaks b;
  // Other words, such as "auto" or "left", count as no request for a break.
  b.Before = Values[Idx(P::PageBreakBefore)].IsTextValue("always");
  b.After = Values[Idx(P::PageBreakAfter)].IsTextValue("always");
  b.InsideAvoid = Values[Idx(P::PageBreakInside)].IsTextValue("avoid");
  return b;
}

ColorRef Properties::GetBackgroundColor() const {
  const PropValue& v = Values[Idx(P::BackgroundColor)];
  // A colour copied from a surrounding span has no SetHere mark and reads as NoColor, so it is not
  // painted twice.
  return (v.IsInt() && SetHere.test(Idx(P::BackgroundColor))) ? static_cast<ColorRef>(v.Int()) : NoColor;
}

ColorRef Properties::GetOriginalForegroundColor() const {
  const PropValue& v = Values[Idx(P::Color)];
  // Tells whether the element declared a colour itself; GetTextColor gives the effective one,
  // inherited or not, and 0 when there is none.
  return (v.IsInt() && SetHere.test(Idx(P::Color))) ? static_cast<ColorRef>(v.Int()) : NoColor;
}

ColorRef Properties::GetTextColor() const {
  const PropValue& v = Values[Idx(P::Color)];
  return v.IsInt() ? static_cast<ColorRef>(v.Int()) : 0;
}

std::optional<BorderStyleType> Properties::GetBorderStyle() const {
  const PropValue& v = Values[Idx(P::BorderStyle)];
  // An empty result means no style was given, which differs from a declared "none"; HasBorderStyle
  // treats both as no border.
  if (!v.IsText()) return std::nullopt;
  return BorderStyleCode(v.Text());
}

bool Properties::HasBorderStyle() const {
  const std::optional<BorderStyleType> style = GetBorderStyle();
  return style && *style != bssNone;
}

bool Properties::ShowEmptyCells() const { return Values[Idx(P::EmptyCells)].IsTextValue("show"); }

// Works out the values a rule left to the cascade's end: inherit, initial, unset and
// var() references. A reference that finds nothing leaves the initial value.
void ResolveDeferredValues(Properties& self, const Properties* parent, const Properties* defaults) {
  auto& Values = self.Values;
  std::string substituted;
  // Collects the sides that were deferred, for the step after the loop.
  std::vector<int> sideStyles;
  for (int i = 0; i < kPropCount; ++i) {
    const PropValue& v = Values[i];
    if (!v.IsText() || !IsDeferredValue(v.Text())) continue;
    // A copy, because the branches below overwrite Values[i], which v refers to.
    const std::string text = v.Text();
    if (i >= Idx(P::BorderTopStyle) && i <= Idx(P::BorderLeftStyle)) sideStyles.push_back(i);
    auto initial = [&]() {
      if (IsResetProp(i)) {
        // The initial value depends on the kind of property: the not-given mark for box values,
        // unassigned for the others that are not inherited, and the document default for inherited
        // ones.
        Values[i] = NotSetValue;
      } else if (IsNotInherited(i) || !defaults) {
        Values[i].Clear();
      } else {
        Values[i] = defaults->Values[i];
      }
    };
    auto inherit = [&]() {
      if (parent) {
        // An explicit "inherit" also works for properties that are normally not passed on, such as
        // the background colour.
        Values[i] = parent->Values[i];
      } else {
        initial();
      }
    };
    const bool inherited = !IsResetProp(i) && !IsNotInherited(i);
    if (text == "inherit") {
      inherit();
    } else if (text == "initial") {
      initial();
    } else if (text == "unset") {
      // Acts as "inherit" for inherited properties and as "initial" for the rest.
      inherited ? inherit() : initial();
    } else {
      const bool ok = SubstituteVars(text, self.CustomProps.get(), substituted, 0);
      // Set first, so that a failed substitution or a refused value leaves the initial value and
      // not the raw reference.
      initial();
      if (ok) {
        std::string value(Trim(substituted));
        // Custom properties keep their case; the values they stand in for are read in
        // lower case, as every other declaration is.
        if (value.find("url(") == std::string::npos) {
          for (char& c : value) c = ascii::ToLower(c);
        }
        if (value == "inherit" || (value == "unset" && inherited)) {
          // "initial" needs no branch, because the value was already set to that above.
          inherit();
        } else if (!IsDeferredValue(value)) {
          // Stored as a rule would store it; the sides of a border shorthand were given
          // the same reference and are worked out in their own turn.
          const PropValue sides[4] = {Values[Idx(P::BorderTopStyle)], Values[Idx(P::BorderRightStyle)],
                                      Values[Idx(P::BorderBottomStyle)], Values[Idx(P::BorderLeftStyle)]};
          StyleList::StoreRuleValue(self, PropName(PropAt(i)), value);
          if (PropAt(i) == P::BorderStyle) {
            // Storing the shorthand also writes the four sides. Putting them back keeps a side
            // that a rule declared separately, for instance a dotted top edge.
            for (int s = 0; s < 4; ++s) Values[Idx(P::BorderTopStyle) + s] = sides[s];
          }
        }
      }
    }
  }
  // A side's style worked out here shows the border as a declared one would.
  for (int side : sideStyles) {
    // Done after the loop, so that resolving the shorthand cannot overwrite the result. "none" is
    // left out, as in StoreDeclaredValue; of several visible sides the last one stays.
    const PropValue& style = Values[side];
    if (style.IsText() && style.Text() != "none") Values[Idx(P::BorderStyle)] = style;
  }
}

// True means the declaration was taken and needs no further handling. Names are compared as given,
// so content properties must arrive in lower case.
bool StoreNamedValue(Properties& props, std::string_view property, std::string_view value) {
  if (property.starts_with("--")) {
    // Stored without being interpreted: what the text means depends on the property that refers to
    // it later.
    PutNamed(props.CustomProps, property, value);
    return true;
  }
  if (IsContentProperty(property)) {
    // Kept apart from the custom properties because InheritFrom passes those on to children and
    // these not.
    PutNamed(props.ContentProps, property, value);
    return true;
  }
  return false;
}

}  // namespace folium
