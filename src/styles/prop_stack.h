#pragma once
// The stack of computed property sets that mirrors the elements open while a document is
// read. Index 0 holds the base set of the whole document.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <string_view>
#include <vector>

#include "styles/properties.h"

namespace folium {

class StyleList;

class PropStack {
 public:
  PropStack();
  virtual ~PropStack();
  PropStack(const PropStack&) = delete;
  PropStack& operator=(const PropStack&) = delete;

  int Count() const { return static_cast<int>(items_.size()); }
  int TopIndex() const { return Count() - 1; }
  // The stack must not be empty.
  Properties& Top() { return *items_.back(); }
  const Properties& Top() const { return *items_.back(); }
  Properties& operator[](int index) { return *items_.at(index); }
  const Properties& operator[](int index) const { return *items_.at(index); }

  Properties& Push(std::unique_ptr<Properties> props);
  // Inserts at index (0 .. Count()), moving the sets above up by one.
  Properties& Insert(int index, std::unique_ptr<Properties> props);
  // Removes and frees the set at index.
  void Remove(int index);
  // Removes the top set, never the base set.
  void PopTop();
  void Clear();

 protected:
  std::vector<std::unique_ptr<Properties>> items_;
};

// The stack of one document being read: it knows the document's style sheet, the
// reader's position, and whom to tell when an element with an inline border closes.
class HtmlPropStack : public PropStack {
 public:
  HtmlPropStack();
  ~HtmlPropStack() override;

  // Starts a document: the stack holds only the base set, a copy of the style sheet's
  // DefaultProperties with its character set and font applied, named "default".
  void Reset(StyleList& styles);

  // Opens an element: a new set inherits from the top one, is pushed, and takes the
  // cascade of the style sheet.
  // `attributes` are the element's attributes (names in any case), for selectors that
  // test them.
  Properties& PushElement(std::string_view name, std::string_view classKey, std::string_view idKey,
                          StyleAttrPtr styleAttr, std::string_view title, std::string_view pseudo,
                          std::vector<std::pair<std::string, std::string>> attributes = {});

  // Closes the innermost open element of that name (nothing happens when none is open
  // above the base set). Sets that were opened inside it stay, inheriting from what is
  // now below them, so misnested markup ends only the element that was closed.
  void PopElement(std::string_view name);

  // The style of the top element's ::before or ::after box, inheriting from the
  // element; null when no rule gives that box content.
  std::unique_ptr<Properties> GeneratedStyle(PseudoElement which);

  StyleList* Styles = nullptr;
  // The reader's current source position, passed to OnInlineBorderEnd.
  int SourcePos = 0;
  // Called when PopElement closes an element that has a border style; the document ends
  // the element's inline border there.
  std::function<void(const Properties& props, int sourcePos)> OnInlineBorderEnd;
  // Fills in what follows an element being opened (its later siblings, whether it is
  // empty), for selectors that ask; nothing is known without it.
  std::function<void(ElementData& element)> LookAhead;

 private:
  const StyleList& SheetOrEmpty() const;
};

}  // namespace folium
