#include "styles/prop_stack.h"

#include <stdexcept>

#include "vocabulary/ascii_case.h"
#include "styles/font_sizes.h"
#include "styles/my_font.h"
#include "styles/properties.h"
#include "styles/style_list.h"

namespace folium {

PropStack::PropStack() = default;
PropStack::~PropStack() = default;

Properties& PropStack::Push(std::unique_ptr<Properties> props) {
  items_.push_back(std::move(props));
  return *items_.back();
}

Properties& PropStack::Insert(int index, std::unique_ptr<Properties> props) {
  if (index < 0 || index > Count()) throw std::out_of_range("PropStack::Insert");
  return **items_.insert(items_.begin() + index, std::move(props));
}

void PropStack::Remove(int index) {
  if (index < 0 || index >= Count()) throw std::out_of_range("PropStack::Remove");
  items_.erase(items_.begin() + index);
}

void PropStack::PopTop() {
  if (Count() > 1) items_.pop_back();
}

void PropStack::Clear() { items_.clear(); }

HtmlPropStack::HtmlPropStack() = default;

const StyleList& HtmlPropStack::SheetOrEmpty() const {
  static const StyleList kEmpty;
  return Styles ? *Styles : kEmpty;
}
HtmlPropStack::~HtmlPropStack() = default;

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
                                       std::string_view pseudo) {
  if (items_.empty()) throw std::logic_error("HtmlPropStack::PushElement before Reset");
  auto props = std::make_unique<Properties>(this);
  props->InheritFrom(name, Top());
  Properties& set = Push(std::move(props));
  set.ApplyRules(SheetOrEmpty(), name, TopIndex(), std::move(styleAttr), title, pseudo, idKey, classKey);
  return set;
}

void HtmlPropStack::PopElement(std::string_view name) {
  int k = TopIndex();
  while (k >= 1 && !ascii::EqualsIgnoreCase(items_[k]->TagName, name)) --k;
  if (k < 1) return;
  if (items_[k]->HasBorderStyle() && OnInlineBorderEnd) OnInlineBorderEnd(*items_[k], SourcePos);
  Remove(k);
  const StyleList& styles = SheetOrEmpty();
  for (int i = k; i < Count(); ++i) items_[i]->Reinherit(*items_[i - 1], styles, i);
}

}  // namespace folium
