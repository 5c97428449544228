/*
 * Parses CSS selector text into compounds of simple tests and decides whether an element satisfies
 * them. ParseSelector sends one reader over the text, which must account for every character or
 * yield nothing. MatchesSelector then starts at the last compound and follows the parent and
 * previous-sibling pointers of ElementData outwards. Matching changes neither side, so one parsed
 * selector serves any number of elements. Tag, class, id and attribute names are lower-cased while
 * parsing and compared exactly later, so the element's own data must already be lower case.
 */
#include "styles/selectors.h"

#include <algorithm>

#include "platform/codepage.h"
#include "vocabulary/ascii_case.h"

namespace folium {
namespace {

constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// The cast matters where char is signed: bytes of a multi-byte UTF-8 character would be negative
// there and fail the comparison with 0x80.
constexpr bool IsNameStart(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || static_cast<unsigned char>(c) >= 0x80;
}
// Names here may also start with a digit or hyphen, as the compound keys always allowed.
constexpr bool IsNameChar(char c) { return IsNameStart(c) || IsDigit(c) || c == '-'; }
constexpr bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = ascii::ToLower(c);
  return out;
}


// A cursor over one selector. Each reading method moves i_ past what it took and, on failure,
// leaves it where it stopped, so a failure must end the whole parse. The text is only viewed and
// has to outlive the reader; the arguments of :lang() and :not() get a nested reader over a local
// string.
class SelectorReader {
 public:
  explicit SelectorReader(std::string_view text) : s_(text) {}

  // Alternates compounds and combinators until the text is used up, then adds up the specificity.
  // "ul > li.c3" gives a compound ul with combinator 0 and a compound li.c3 with '>', and 0x102
  // for one class and two names.
  std::optional<Selector> Read() {
    Selector sel;
    SkipSpaces();
    char combinator = 0;
    for (;;) {
      Compound compound;
      // A combinator is stored with the compound on its right, so the value found at the end of
      // one turn is used in the next.
      compound.combinator = combinator;
      if (!ReadCompound(compound, sel)) return std::nullopt;
      sel.compounds.push_back(std::move(compound));
      // Whitespace is itself a combinator only when no '>', '+' or '~' comes after it, so it is
      // remembered until the next character is known.
      const bool spaced = SkipSpaces();
      if (AtEnd()) break;
      // Nothing may follow a pseudo-element.
      if (sel.pseudoElement != PseudoElement::None) return std::nullopt;
      const char c = s_[i_];
      if (c == '>' || c == '+' || c == '~') {
        combinator = c;
        ++i_;
        SkipSpaces();
      } else if (spaced) {
        combinator = ' ';
      } else {
        // ReadCompound stopped at a character it cannot use and no space came before it, as in
        // "p!q".
        return std::nullopt;
      }
      // A combinator at the end, as in "a + ", has no subject to its right.
      if (AtEnd()) return std::nullopt;
    }
    uint32_t a = 0, b = 0, c = 0;
    // A negated test counts by its own kind: "#s12:not(foo)" is one id and one name, 0x10001. "*"
    // leaves no test behind and so adds nothing.
    for (const Compound& compound : sel.compounds) {
      for (const SimpleTest& t : compound.tests) {
        switch (t.kind) {
          case SimpleTest::Id: ++a; break;
          case SimpleTest::Tag: ++c; break;
          default: ++b; break;
        }
      }
    }
    if (sel.pseudoElement != PseudoElement::None) ++c;
    // Without the cap, 256 classes would carry into the id byte and weigh as much as an id.
    sel.specificity = (std::min(a, 255u) << 16) | (std::min(b, 255u) << 8) | std::min(c, 255u);
    return sel;
  }

 private:
  bool AtEnd() const { return i_ >= s_.size(); }
  bool SkipSpaces() {
    const size_t start = i_;
    while (!AtEnd() && IsSpace(s_[i_])) ++i_;
    return i_ > start;
  }

  // An identifier with escapes resolved; empty when there is none.
  std::string ReadName() {
    std::string out;
    while (!AtEnd()) {
      const char c = s_[i_];
      if (c == '\\') {
        // A backslash at the very end stays unread, and the callers then reject the selector for
        // the text left over.
        if (i_ + 1 >= s_.size()) break;
        ++i_;
        if (CssHexValue(s_[i_]) >= 0) {
          uint32_t cp = 0;
          int n = 0;
          // Six digits at most, so cp stays within 0xFFFFFF before AppendCssCodePoint checks its
          // range.
          while (!AtEnd() && n < 6 && CssHexValue(s_[i_]) >= 0) {
            cp = cp * 16 + static_cast<uint32_t>(CssHexValue(s_[i_]));
            ++i_;
            ++n;
          }
          // One whitespace character after the digits belongs to the escape: "\31 0" is the name
          // "10", not two compounds.
          if (!AtEnd() && IsSpace(s_[i_])) ++i_;
          AppendCssCodePoint(out, cp);
        } else {
          // The escaped character is taken as it is. Of a multi-byte character only the first byte
          // passes here; the others are name characters and follow in the next turns.
          out.push_back(s_[i_++]);
        }
      } else if (IsNameChar(c)) {
        out.push_back(c);
        ++i_;
      } else {
        break;
      }
    }
    return out;
  }

  // Fails on a malformed part and also when nothing was read. The flag any is needed because "*"
  // reads something but adds no test, and an empty test list matches every element. A
  // pseudo-element is noted on the selector, not on the compound.
  bool ReadCompound(Compound& compound, Selector& sel) {
    bool any = false;
    if (!AtEnd() && s_[i_] == '*') {
      ++i_;
      any = true;
    } else if (!AtEnd() && (IsNameChar(s_[i_]) || s_[i_] == '\\')) {
      SimpleTest t;
      t.kind = SimpleTest::Tag;
      t.name = Lower(ReadName());
      compound.tests.push_back(std::move(t));
      any = true;
    }
    for (;;) {
      if (AtEnd()) break;
      const char c = s_[i_];
      if (c == '.' || c == '#') {
        ++i_;
        SimpleTest t;
        t.kind = c == '.' ? SimpleTest::Class : SimpleTest::Id;
        t.name = Lower(ReadName());
        if (t.name.empty()) return false;
        compound.tests.push_back(std::move(t));
      } else if (c == '[') {
        SimpleTest t;
        if (!ReadAttribute(t)) return false;
        compound.tests.push_back(std::move(t));
      } else if (c == ':') {
        ++i_;
        if (!AtEnd() && s_[i_] == ':') {
          ++i_;
          if (!ReadPseudoElement(sel)) return false;
        } else {
          // A single colon may introduce a pseudo-class or one of the four old pseudo-elements.
          // The name is read once to choose between them, then the cursor goes back so that the
          // chosen method reads it from its start.
          const size_t at = i_;
          const std::string name = Lower(ReadName());
          if (name == "before" || name == "after" || name == "first-line" || name == "first-letter") {
            i_ = at;
            if (!ReadPseudoElement(sel)) return false;
          } else {
            i_ = at;
            SimpleTest t;
            if (!ReadPseudoClass(t, false)) return false;
            compound.tests.push_back(std::move(t));
          }
        }
      } else {
        break;
      }
      any = true;
      // The compound ends with its pseudo-element; Read rejects whatever comes after it, as in
      // "p::before.x".
      if (sel.pseudoElement != PseudoElement::None) break;
    }
    return any;
  }

  bool ReadPseudoElement(Selector& sel) {
    if (sel.pseudoElement != PseudoElement::None) return false;
    const std::string name = Lower(ReadName());
    if (name == "before") {
      sel.pseudoElement = PseudoElement::Before;
    } else if (name == "after") {
      sel.pseudoElement = PseudoElement::After;
    } else if (name == "first-line" || name == "first-letter") {
      // Both names are accepted, so their rule is not voided, but the result does not tell them
      // apart.
      sel.pseudoElement = PseudoElement::Other;
    } else {
      return false;
    }
    return true;
  }

  // Expects the cursor on '[' and leaves it after ']'. The bare form "[title]" keeps op at 0,
  // which AttributeMatches takes as a test for presence, so t must come in fresh.
  bool ReadAttribute(SimpleTest& t) {
    ++i_;  // '['
    SkipSpaces();
    t.kind = SimpleTest::Attr;
    t.name = Lower(ReadName());
    if (t.name.empty()) return false;
    SkipSpaces();
    if (AtEnd()) return false;
    char c = s_[i_];
    if (c == ']') {
      ++i_;
      return true;
    }
    // The two-character operators are stored by their first character: "$=" becomes '$'.
    if (c == '~' || c == '|' || c == '^' || c == '$' || c == '*') {
      if (i_ + 1 >= s_.size() || s_[i_ + 1] != '=') return false;
      t.op = c;
      i_ += 2;
    } else if (c == '=') {
      t.op = '=';
      ++i_;
    } else {
      return false;
    }
    SkipSpaces();
    if (AtEnd()) return false;
    c = s_[i_];
    // A quoted value ends only at the quote that opened it, so it may be empty or contain ']' and
    // spaces.
    if (c == '"' || c == '\'') {
      ++i_;
      for (;;) {
        if (AtEnd()) return false;
        const char d = s_[i_++];
        if (d == c) break;
        if (d == '\\' && !AtEnd()) {
          t.value.push_back(s_[i_++]);
        } else {
          t.value.push_back(d);
        }
      }
    } else {
      // Unlike the attribute's name, the value keeps its case, quoted or not.
      t.value = ReadName();
      if (t.value.empty()) return false;
    }
    SkipSpaces();
    if (AtEnd() || s_[i_] != ']') return false;
    ++i_;
    return true;
  }

  // The text up to the ")" that closes a functional pseudo-class.
  bool ReadArgument(std::string& arg) {
    if (AtEnd() || s_[i_] != '(') return false;
    ++i_;
    const size_t start = i_;
    // Counts inner parentheses, so that ":not(:nth-child(2))" yields ":nth-child(2)" and does not
    // stop at the first ")".
    int depth = 0;
    while (!AtEnd()) {
      if (s_[i_] == '(') ++depth;
      if (s_[i_] == ')') {
        if (depth == 0) {
          arg = std::string(s_.substr(start, i_ - start));
          ++i_;
          return true;
        }
        --depth;
      }
      ++i_;
    }
    return false;
  }

  // Expects the cursor just after the colon. A name not handled here fails, which voids the whole
  // selector instead of dropping the one test.
  bool ReadPseudoClass(SimpleTest& t, bool insideNot) {
    const std::string name = Lower(ReadName());
    if (name.empty()) return false;
    struct Plain {
      std::string_view name;
      SimpleTest::Kind kind;
      int a, b;
    };
    // The first and last forms are the nth forms with 0n+1: first-child is stored exactly as
    // nth-child(1) would be, so matching needs no cases for them.
    static constexpr Plain kPlain[] = {
        {"root", SimpleTest::Root, 0, 0},
        {"first-child", SimpleTest::NthChild, 0, 1},
        {"last-child", SimpleTest::NthLastChild, 0, 1},
        {"only-child", SimpleTest::OnlyChild, 0, 0},
        {"first-of-type", SimpleTest::NthOfType, 0, 1},
        {"last-of-type", SimpleTest::NthLastOfType, 0, 1},
        {"only-of-type", SimpleTest::OnlyOfType, 0, 0},
        {"empty", SimpleTest::Empty, 0, 0},
        {"link", SimpleTest::Link, 0, 0},
        // A printed page is never hovered, focused or pressed, and has no history.
        {"visited", SimpleTest::Never, 0, 0},
        {"hover", SimpleTest::Never, 0, 0},
        {"active", SimpleTest::Never, 0, 0},
        {"focus", SimpleTest::Never, 0, 0},
    };
    for (const Plain& p : kPlain) {
      if (name == p.name) {
        if (!AtEnd() && s_[i_] == '(') return false;
        t.kind = p.kind;
        t.a = p.a;
        t.b = p.b;
        return true;
      }
    }
    std::string arg;
    if (name == "nth-child" || name == "nth-last-child" || name == "nth-of-type" || name == "nth-last-of-type") {
      if (!ReadArgument(arg) || !ParseNth(arg, t.a, t.b)) return false;
      t.kind = name == "nth-child"        ? SimpleTest::NthChild
               : name == "nth-last-child" ? SimpleTest::NthLastChild
               : name == "nth-of-type"    ? SimpleTest::NthOfType
                                          : SimpleTest::NthLastOfType;
      return true;
    }
    if (name == "lang") {
      if (!ReadArgument(arg)) return false;
      SelectorReader inner(arg);
      inner.SkipSpaces();
      t.name = Lower(inner.ReadName());
      inner.SkipSpaces();
      // The argument must be a single name; ":lang(en, fr)" leaves text unread and is rejected.
      if (t.name.empty() || !inner.AtEnd()) return false;
      t.kind = SimpleTest::Lang;
      return true;
    }
    // Inside a negation this branch is skipped and the method ends in failure, which is how
    // ":not(:not(a))" is refused.
    if (name == "not" && !insideNot) {
      if (!ReadArgument(arg)) return false;
      // One simple selector: a name, "*", a class, an id, an attribute test or a
      // pseudo-class other than a negation.
      SelectorReader inner(arg);
      inner.SkipSpaces();
      if (inner.AtEnd()) return false;
      const char c = inner.s_[inner.i_];
      if (c == '*') {
        // :not(*) matches nothing.
        ++inner.i_;
        t.kind = SimpleTest::Never;
        t.negated = false;
      } else if (c == '.' || c == '#') {
        ++inner.i_;
        t.kind = c == '.' ? SimpleTest::Class : SimpleTest::Id;
        t.name = Lower(inner.ReadName());
        if (t.name.empty()) return false;
        t.negated = true;
      } else if (c == '[') {
        if (!inner.ReadAttribute(t)) return false;
        t.negated = true;
      } else if (c == ':') {
        ++inner.i_;
        if (!inner.ReadPseudoClass(t, true)) return false;
        // The inner call refuses negations and so leaves the flag false; this sets it.
        // ":not(:hover)" becomes a negated Never, which holds for every element.
        t.negated = !t.negated;
      } else {
        t.kind = SimpleTest::Tag;
        t.name = Lower(inner.ReadName());
        if (t.name.empty()) return false;
        t.negated = true;
      }
      inner.SkipSpaces();
      // Anything after the one simple selector fails here, such as the b of ":not(a b)".
      return inner.AtEnd();
    }
    return false;
  }

  // Splits the argument into step a and offset b: "odd" is 2 and 1, "3" is 0 and 3, "-n+2" is -1
  // and 2. Whitespace is dropped first, so "2n + 1" and " 3 " need no handling of their own.
  static bool ParseNth(std::string_view arg, int& a, int& b) {
    std::string s;
    for (char c : arg) {
      if (!IsSpace(c)) s.push_back(ascii::ToLower(c));
    }
    if (s == "odd") {
      a = 2, b = 1;
      return true;
    }
    if (s == "even") {
      a = 2, b = 0;
      return true;
    }
    size_t i = 0;
    // Reports whether there was at least one digit, so that a lone sign or "2n+" is refused.
    auto readInt = [&](int& out) {
      const size_t start = i;
      long v = 0;
      while (i < s.size() && IsDigit(s[i])) {
        v = std::min(v * 10 + (s[i] - '0'), 1000000000L);
        ++i;
      }
      out = static_cast<int>(v);
      return i > start;
    };
    const size_t n = s.find('n');
    if (n == std::string::npos) {
      int sign = 1;
      if (i < s.size() && (s[i] == '+' || s[i] == '-')) sign = s[i++] == '-' ? -1 : 1;
      int v = 0;
      if (!readInt(v) || i != s.size()) return false;
      a = 0;
      b = sign * v;
      return true;
    }
    int sign = 1;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) sign = s[i++] == '-' ? -1 : 1;
    // A step without digits counts as 1: "n" gives 1 and "-n" gives -1.
    int v = 1;
    if (i < n && !readInt(v)) return false;
    if (i != n) return false;
    a = sign * v;
    i = n + 1;
    b = 0;
    if (i == s.size()) return true;
    // After the n only a signed offset may follow; "2n3" is refused.
    if (s[i] != '+' && s[i] != '-') return false;
    const int bsign = s[i++] == '-' ? -1 : 1;
    int bv = 0;
    if (!readInt(bv) || i != s.size()) return false;
    b = bsign * bv;
    return true;
  }

  std::string_view s_;
  size_t i_ = 0;
};

// Whether position p (1-based) is a + b n for some n >= 0.
bool NthMatches(int a, int b, int p) {
  // Also keeps zero out of the division below.
  if (a == 0) return p == b;
  // n is (p - b) / a and must be whole and not negative. For -n+2, position 1 gives -1 / -1 = 1
  // and matches; position 3 gives 1 / -1 = -1 and does not.
  const int diff = p - b;
  if (diff % a != 0) return false;
  return diff / a >= 0;
}

// Compares whole words, so "on" is not found in "one two".
bool ContainsWord(std::string_view list, std::string_view word) {
  if (word.empty()) return false;
  size_t i = 0;
  while (i < list.size()) {
    while (i < list.size() && IsSpace(list[i])) ++i;
    const size_t start = i;
    while (i < list.size() && !IsSpace(list[i])) ++i;
    if (i > start && list.substr(start, i - start) == word) return true;
  }
  return false;
}

bool AttributeMatches(const SimpleTest& t, const ElementData& e) {
  const std::string* value = e.Attribute(t.name);
  // An element without the attribute fails every operator, which makes ":not([x])" true for it.
  if (!value) return false;
  const std::string_view v = *value;
  const std::string_view w = t.value;
  switch (t.op) {
    case 0: return true;
    case '=': return v == w;
    case '~': return ContainsWord(v, w);
    // "en" accepts "en" and "en-GB" but not "english". The length is compared first, so that the
    // index stays inside v.
    case '|': return v == w || (v.size() > w.size() && v.starts_with(w) && v[w.size()] == '-');
    // Every string starts with, ends with and contains the empty string, so an empty value has to
    // be ruled out for these three operators.
    case '^': return !w.empty() && v.starts_with(w);
    case '$': return !w.empty() && v.ends_with(w);
    case '*': return !w.empty() && v.find(w) != std::string_view::npos;
    default: return false;
  }
}

// Answers for the bare test and ignores t.negated, which CompoundMatches applies.
bool TestMatches(const SimpleTest& t, const ElementData& e) {
  switch (t.kind) {
    case SimpleTest::Tag: return e.Tag == t.name;
    case SimpleTest::Class: return e.HasClass(t.name);
    case SimpleTest::Id: return e.Id == t.name;
    case SimpleTest::Attr: return AttributeMatches(t, e);
    case SimpleTest::Root: return e.Parent == nullptr;
    case SimpleTest::NthChild: return NthMatches(t.a, t.b, e.ChildIndex);
    case SimpleTest::NthOfType: return NthMatches(t.a, t.b, e.TypeIndex);
    // The count of following siblings plus one is the position from the end. An unknown count of
    // -1 would become position 0, which 2n accepts, so it is excluded first.
    case SimpleTest::NthLastChild: return e.FollowingSiblings >= 0 && NthMatches(t.a, t.b, e.FollowingSiblings + 1);
    case SimpleTest::NthLastOfType: return e.FollowingOfType >= 0 && NthMatches(t.a, t.b, e.FollowingOfType + 1);
    case SimpleTest::OnlyChild: return e.ChildIndex == 1 && e.FollowingSiblings == 0;
    case SimpleTest::OnlyOfType: return e.TypeIndex == 1 && e.FollowingOfType == 0;
    case SimpleTest::Empty: return e.IsEmpty == 1;
    case SimpleTest::Link: return e.Link;
    case SimpleTest::Never: return false;
    case SimpleTest::Lang:
      return e.Lang == t.name || (e.Lang.size() > t.name.size() && e.Lang.starts_with(t.name) && e.Lang[t.name.size()] == '-');
  }
  return false;
}

// A test whose answer is unknown without a look ahead must not match when negated
// either: ":not(:last-child)" cannot claim an element is not last.
bool UnknownWithoutLookAhead(const SimpleTest& t, const ElementData& e) {
  switch (t.kind) {
    case SimpleTest::NthLastChild:
    case SimpleTest::OnlyChild: return e.FollowingSiblings < 0;
    case SimpleTest::NthLastOfType:
    case SimpleTest::OnlyOfType: return e.FollowingOfType < 0;
    case SimpleTest::Empty: return e.IsEmpty < 0;
    default: return false;
  }
}

bool CompoundMatches(const Compound& c, const ElementData& e) {
  for (const SimpleTest& t : c.tests) {
    // This has to come before the plain test: an unknown answer is false there, and the negation
    // would turn it into a match.
    if (t.negated && UnknownWithoutLookAhead(t, e)) return false;
    // A test fails when its answer equals the flag: true under :not(), or false without it.
    if (TestMatches(t, e) == t.negated) return false;
  }
  return true;
}

// Matches compounds i down to 0, with e standing for compound i. A '>' or '+' has one candidate,
// while ' ' and '~' try each in turn, because the nearest may fit its compound but not the rest:
// for "div > p span" an outer p may have the div parent that the inner one lacks.
bool MatchFrom(const Selector& sel, size_t i, const ElementData& e) {
  const Compound& c = sel.compounds[i];
  if (!CompoundMatches(c, e)) return false;
  // The leftmost compound has no combinator, so its 0 never reaches the switch.
  if (i == 0) return true;
  switch (c.combinator) {
    case '>': return e.Parent && MatchFrom(sel, i - 1, *e.Parent);
    case '+': return e.Previous && MatchFrom(sel, i - 1, *e.Previous);
    case '~':
      for (const ElementData* p = e.Previous.get(); p; p = p->Previous.get()) {
        if (MatchFrom(sel, i - 1, *p)) return true;
      }
      return false;
    default:
      for (const ElementData* p = e.Parent.get(); p; p = p->Parent.get()) {
        if (MatchFrom(sel, i - 1, *p)) return true;
      }
      return false;
  }
}

}  // namespace

int CssHexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void AppendCssCodePoint(std::string& out, uint32_t cp) {
  // An escape may name nothing a text can hold: NUL, a surrogate or beyond Unicode.
  if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
  AppendUtf8(out, static_cast<char32_t>(cp));
}

// Takes the first of duplicate names. The pointer leads into this element's own list and lasts
// only as long as that list is unchanged.
const std::string* ElementData::Attribute(std::string_view name) const {
  for (const auto& [n, v] : Attributes) {
    if (n == name) return &v;
  }
  return nullptr;
}

// Compares whole pieces between dots, so "a" is not found in "ab.c". An empty ClassKey is one
// empty piece, which no parsed class equals because the reader refuses empty names.
bool ElementData::HasClass(std::string_view name) const {
  std::string_view rest = ClassKey;
  for (;;) {
    const size_t dot = rest.find('.');
    if (rest.substr(0, dot) == name) return true;
    if (dot == std::string_view::npos) return false;
    rest.remove_prefix(dot + 1);
  }
}

std::optional<Selector> ParseSelector(std::string_view text) { return SelectorReader(text).Read(); }

// The pseudo-element plays no part here: "p::before" matches the p itself, and the caller has to
// consult pseudoElement.
bool MatchesSelector(const Selector& selector, const ElementData& element) {
  // Without this, size() - 1 would wrap around for a selector that has no compounds.
  if (selector.compounds.empty()) return false;
  return MatchFrom(selector, selector.compounds.size() - 1, element);
}

// Looks at every compound, since "li:last-child a" asks about an ancestor of its subject. The
// nth-child and nth-of-type forms are not listed because they count only earlier siblings.
bool NeedsLookAhead(const Selector& selector) {
  for (const Compound& c : selector.compounds) {
    for (const SimpleTest& t : c.tests) {
      switch (t.kind) {
        case SimpleTest::NthLastChild:
        case SimpleTest::NthLastOfType:
        case SimpleTest::OnlyChild:
        case SimpleTest::OnlyOfType:
        case SimpleTest::Empty: return true;
        default: break;
      }
    }
  }
  return false;
}

uint32_t KeySpecificity(std::string_view key) {
  uint32_t a = 0, b = 0, c = 0;
  if (!key.empty() && key.front() != '.' && key.front() != '#' && key.front() != ':') c = 1;
  for (size_t i = 0; i < key.size(); ++i) {
    if (key[i] == '#') {
      ++a;
    } else if (key[i] == '.') {
      // For "td.a.b#x:hover" the two dots and the colon make b 3, the hash makes a 1 and the
      // leading name makes c 1: 0x10301.
      ++b;
    } else if (key[i] == ':' && (i == 0 || key[i - 1] != ':')) {
      ++b;
    }
  }
  // Must stay the same encoding as in SelectorReader::Read, or keys and parsed selectors could not
  // be compared.
  return (std::min(a, 255u) << 16) | (std::min(b, 255u) << 8) | std::min(c, 255u);
}

}  // namespace folium
