/*
 * Keeps the attributes of one tag in a pool of reusable entries and derives the selector keys,
 * title and style from them. Clear resets the count and the cached id but leaves the entries,
 * which Add then overwrites in place. The derived values look up their attribute through FindAttr,
 * so the first of two attributes with the same symbol wins.
 */
#include "html/attribute_list.h"

#include <algorithm>

#include "vocabulary/ascii_case.h"
#include "styles/properties.h"
#include "styles/style_sheet_parser.h"

namespace folium {
namespace {

bool IsBlank(char c) { return static_cast<uint8_t>(c) <= ' '; }

}  // namespace

AttributeList::AttributeList() = default;
AttributeList::~AttributeList() = default;

void AttributeList::Clear() {
  count_ = 0;
  id_.clear();
  idCached_ = false;
}

Attribute& AttributeList::Add() {
  // Growing the vector can move its entries, so a reference from an earlier Add may not survive
  // the next one.
  if (count_ == items_.size()) items_.emplace_back();
  Attribute& a = items_[count_++];
  a.AttrSymbol = SymUnknownAttr;
  a.AttrName.clear();
  a.AttrNumber = 0;
  a.AttrText.clear();
  a.AttrCodePage = 0;
  return a;
}

const Attribute* AttributeList::FindAttr(Symbol symbol) const {
  for (const Attribute& a : Items()) {
    if (a.AttrSymbol == symbol) return &a;
  }
  return nullptr;
}

std::vector<std::string> AttributeList::NameValueList() const {
  std::vector<std::string> lines;
  lines.reserve(count_);
  for (const Attribute& a : Items()) lines.push_back(a.AttrName + "=" + a.AttrText);
  return lines;
}

std::string AttributeList::ClassSelector() const {
  const Attribute* a = FindAttr(SymClass);
  if (!a) return {};
  std::vector<std::string> names;
  std::string current;
  for (char c : a->AttrText) {
    if (IsBlank(c)) {
      // The test drops the empty names that runs of blanks would give; the clear is needed because
      // a moved-from string has no specified value.
      if (!current.empty()) names.push_back(std::move(current));
      current.clear();
    } else {
      current.push_back(ascii::ToLower(c));
    }
  }
  if (!current.empty()) names.push_back(std::move(current));
  std::sort(names.begin(), names.end());
  std::string key;
  for (const std::string& name : names) {
    if (!key.empty()) key.push_back('.');
    key.append(name);
  }
  return key;
}

const std::string& AttributeList::IdSelector() {
  // Caching starts with the first call, so an id added after it goes unseen until Clear.
  if (!idCached_) {
    id_.clear();
    if (const Attribute* a = FindAttr(SymId)) {
      for (char c : a->AttrText) id_.push_back(ascii::ToLower(c));
    }
    idCached_ = true;
  }
  return id_;
}

std::string_view AttributeList::TitleText() const {
  const Attribute* a = FindAttr(SymTitle);
  return a ? std::string_view(a->AttrText) : std::string_view();
}

std::shared_ptr<const Properties> AttributeList::StyleProperties() const {
  const Attribute* a = FindAttr(SymStyle);
  if (!a) return nullptr;
  auto style = std::make_shared<Properties>();
  ParseStyleAttribute(a->AttrText, *style);
  return style;
}

}  // namespace folium
