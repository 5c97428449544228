#pragma once
// One style property value: unassigned, an integer (pixels, colours, codes, markers), a
// floating-point number (font sizes in points) or a text (as the style sheet gave it,
// lower-cased).
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace folium {

class PropValue {
 public:
  PropValue() = default;
  PropValue(int32_t value) : v_(value) {}  // NOLINT: values read like the numbers they hold
  // Colours are stored as integers with the same bits.
  PropValue(uint32_t value) : v_(static_cast<int32_t>(value)) {}  // NOLINT
  PropValue(double value) : v_(value) {}   // NOLINT
  PropValue(std::string text) : v_(std::move(text)) {}  // NOLINT
  PropValue(std::string_view text) : v_(std::string(text)) {}  // NOLINT
  PropValue(const char* text) : v_(std::string(text)) {}  // NOLINT

  bool IsAssigned() const { return v_.index() != 0; }
  bool IsInt() const { return v_.index() == 1; }
  bool IsFloat() const { return v_.index() == 2; }
  bool IsNumber() const { return IsInt() || IsFloat(); }
  bool IsText() const { return v_.index() == 3; }

  // Callers check the kind first; a value of another kind reads as 0 or "".
  int32_t Int() const { return IsInt() ? std::get<1>(v_) : 0; }
  double Number() const {
    if (IsInt()) return std::get<1>(v_);
    if (IsFloat()) return std::get<2>(v_);
    return 0;
  }
  const std::string& Text() const;
  // The text, or "" for a value that is not a text.
  std::string_view TextView() const { return IsText() ? std::string_view(std::get<3>(v_)) : std::string_view(); }

  bool IsIntValue(int32_t value) const { return IsInt() && std::get<1>(v_) == value; }
  bool IsTextValue(std::string_view text) const { return IsText() && std::get<3>(v_) == text; }

  void Clear() { v_ = std::monostate{}; }

  friend bool operator==(const PropValue&, const PropValue&) = default;

 private:
  std::variant<std::monostate, int32_t, double, std::string> v_;
};

}  // namespace folium
