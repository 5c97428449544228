/*
 * Walks a comma-separated family list from left to right and returns the first name a predicate
 * accepts. The two public functions share that loop and differ in the predicate: one asks the
 * platform's FontSystem, the other searches a list given by the caller.
 */
#include "styles/font_families.h"

#include <array>

#include "vocabulary/ascii_case.h"
#include "platform/font.h"

namespace folium {
namespace {

struct Generic {
  std::string_view name;
  std::string_view face;
};

constexpr std::array<Generic, 5> kGenerics = {{
    {"serif", "Times New Roman"},
    {"monospace", "Courier New"},
    {"sans-serif", "Arial"},
    {"cursive", "Lucida Handwriting"},
    {"helvetica", "Arial"},
}};

constexpr bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

template <typename IsInstalled>
std::string FirstOf(std::string_view list, const IsInstalled& isInstalled) {
  while (true) {
    const size_t comma = list.find(',');
    std::string_view item = Trim(list.substr(0, comma));
    // Generic names are matched while any quotes are still on, so a quoted "serif" is looked up as
    // a font of that name and not replaced by the face in the table.
    for (const Generic& g : kGenerics) {
      if (ascii::EqualsIgnoreCase(item, g.name)) {
        item = g.face;
        break;
      }
    }
    if (!item.empty() && (item.back() == '\'' || item.back() == '"')) item.remove_suffix(1);
    if (!item.empty() && (item.front() == '\'' || item.front() == '"')) item.remove_prefix(1);
    // Empty items, as in "a,,b", are passed over. The result has the spelling of the list or of
    // the table, not that of the installed font.
    if (!item.empty() && isInstalled(item)) return std::string(item);
    // With no comma left, substr above took the whole rest, so this was the last item.
    if (comma == std::string_view::npos) return {};
    list.remove_prefix(comma + 1);
  }
}

}  // namespace

std::string FirstInstalledFamily(std::string_view familyList) {
  const FontSystem& fonts = FontSystem::Instance();
  return FirstOf(familyList, [&](std::string_view name) { return fonts.IsInstalled(name); });
}

std::string FirstInstalledFamily(std::string_view familyList, std::span<const std::string> installed) {
  return FirstOf(familyList, [&](std::string_view name) {
    for (const std::string& f : installed) {
      if (ascii::EqualsIgnoreCase(f, name)) return true;
    }
    return false;
  });
}

}  // namespace folium
