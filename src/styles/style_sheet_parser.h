#pragma once
// Reading CSS: the contents of a style element, a linked style sheet, and the text of a
// style attribute. The language is a CSS 1/2 subset: type, class, id and pseudo-class
// selectors, compound selectors, descendant and child combinators, selector groups,
// declarations with the common shorthands, comments, and media blocks for the medium the
// sheet is read for (StyleList::Media); when that is print, @page rules too
// (page_rules.h). Nothing here ever fails: what is not understood is skipped.
#include <cstddef>
#include <string>
#include <string_view>

namespace folium {

class Properties;
class StyleList;

// Where the style sheet reader takes its characters from.
class StyleCharSource {
 public:
  virtual ~StyleCharSource() = default;
  // The next character; 0 at the end, and again on every later call.
  virtual char NextChar() = 0;
  // The character NextChar would return next, without taking it.
  virtual char PeekChar() = 0;
};

// The text of a linked style sheet. Every line end (CR LF, LF or CR) reads as one CR and
// a tab as a space; a NUL byte reads as a space so that it cannot end the sheet early.
class StyleTextSource : public StyleCharSource {
 public:
  explicit StyleTextSource(std::string_view text) : text_(text) {}
  char NextChar() override;
  char PeekChar() override;

 private:
  std::string_view text_;
  size_t pos_ = 0;
};

// Reads rules into `sheet` until the end of the source or, for a style element (not
// `linked`), until a less-than sign that does not open an HTML comment: the end tag of
// the element. `firstChar` is the character the caller already holds (for a style
// element, the greater-than sign of its start tag). Returns the current character
// upper-cased, so that an HTML reader can go on at the less-than sign of the end tag.
//
// `basePath` is the absolute URL of a linked sheet ("file:///site/css/a.css"); url(...)
// values are resolved against it. Empty for style elements, whose url(...) values are the
// document's names.
char ParseStyleSheet(StyleList& sheet, char firstChar, StyleCharSource& source, bool linked,
                     std::string_view basePath);

// Reads the text of a linked style sheet into `sheet`; url(...) values are resolved
// against `basePath`, the sheet's absolute URL.
void ParseLinkedStyleSheet(StyleList& sheet, std::string_view text, std::string_view basePath);

// Reads the declarations of a style attribute into an element's own set.
void ParseStyleAttribute(std::string_view text, Properties& props);

// The key a selector is stored under in the style sheet (see style_list.h): compound
// selectors in canonical order, a descendant selector with its words reversed and the
// ancestor count and the sheet's next sequence number in front of its second word (which
// takes that number). `selector` is lower case and trimmed, with "*" already turned into
// a space.
std::string SelectorKey(std::string_view selector, StyleList& sheet);

// One compound selector in the order the cascade looks keys up: element name, classes
// in alphabetical order, the id, pseudo-classes ("p#x.b.a:hover" gives "p.a.b#x:hover").
std::string CanonicalCompound(std::string_view compound);

}  // namespace folium
