#pragma once
// The attributes of the tag the reader has just read. One list serves a whole parse: each
// tag clears it and fills it anew, and the storage of its entries is kept, so that
// reading tags does not allocate once the list has grown to the document's needs.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vocabulary/symbol.h"

namespace folium {

class Properties;

struct Attribute {
  Symbol AttrSymbol = SymUnknownAttr;
  std::string AttrName;  // as read, upper-cased
  // The number the value starts with, rounded; 1 for a border attribute without value.
  int32_t AttrNumber = 0;
  std::string AttrText;  // 8-bit, character references expanded
  int32_t AttrCodePage = 0;  // the code page in force when the attribute was read
};

class AttributeList {
 public:
  AttributeList();
  ~AttributeList();
  AttributeList(const AttributeList&) = delete;
  AttributeList& operator=(const AttributeList&) = delete;

  void Clear();
  // A new, empty attribute at the end of the list.
  Attribute& Add();

  std::span<const Attribute> Items() const { return {items_.data(), count_}; }
  size_t Count() const { return count_; }
  const Attribute& operator[](size_t i) const { return items_[i]; }

  // The first attribute with that symbol, or null.
  const Attribute* FindAttr(Symbol symbol) const;
  // "NAME=value" lines in attribute order.
  std::vector<std::string> NameValueList() const;
  // The class attribute trimmed and lower-cased; several class names are sorted and
  // joined with "." ("b a" gives "a.b"), the form style sheet keys use. Empty without one.
  std::string ClassSelector() const;
  // The id attribute lower-cased (empty without one).
  const std::string& IdSelector();
  std::string_view TitleText() const;
  // The declarations of the style attribute as a property set, or null when the tag has
  // none. Each call parses anew; an element's property set shares the result, so it
  // outlives the tag.
  std::shared_ptr<const Properties> StyleProperties() const;

 private:
  std::vector<Attribute> items_;
  size_t count_ = 0;
  std::string id_;
  bool idCached_ = false;
};

}  // namespace folium
