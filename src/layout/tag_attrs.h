#pragma once
// The attributes of a tag as the table objects read them: the builder hands over each
// attribute's symbol, the number its value starts with and its text. The views stay valid
// only while the object is being created.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "platform/geometry.h"
#include "styles/prop_value.h"
#include "vocabulary/symbol.h"

namespace folium {

struct TagAttr {
  Symbol Sym = SymUnknownAttr;
  int32_t Number = 0;  // the number the value starts with; 1 for BORDER without a value
  std::string_view Text;
};

// A length attribute: pixels, or a percentage when its text has "%".
struct LengthAttr {
  int32_t Value = 0;
  bool Percent = false;
};

class TagAttrs {
 public:
  TagAttrs() = default;
  explicit TagAttrs(std::span<const TagAttr> items) : items_(items) {}

  const TagAttr* Find(Symbol sym) const {
    for (const TagAttr& a : items_) {
      if (a.Sym == sym) return &a;
    }
    return nullptr;
  }
  bool Has(Symbol sym) const { return Find(sym) != nullptr; }
  std::optional<int32_t> Number(Symbol sym) const {
    const TagAttr* a = Find(sym);
    return a ? std::optional<int32_t>(a->Number) : std::nullopt;
  }
  std::string_view Text(Symbol sym) const {
    const TagAttr* a = Find(sym);
    return a ? a->Text : std::string_view();
  }
  std::optional<LengthAttr> Length(Symbol sym) const {
    const TagAttr* a = Find(sym);
    if (!a) return std::nullopt;
    return LengthAttr{a->Number, a->Text.find('%') != std::string_view::npos};
  }
  // A colour attribute ("#rrggbb", "red"); none when absent or not a colour.
  std::optional<ColorRef> Color(Symbol sym) const;

 private:
  std::span<const TagAttr> items_;
};

// A width or height style property as the table objects take it: pixels, or a percentage;
// nothing for auto, unset or unreadable values.
std::optional<LengthAttr> LengthFromProperty(const PropValue& value, int32_t exPixels, int32_t emPixels);

}  // namespace folium
