/*
 * Translates between property indexes and their style sheet names in both directions. One table in
 * enum order serves index to name by direct access. A second copy, sorted by name at compile time,
 * serves name to index by binary search, so no setup is needed at run time.
 */
#include "styles/prop_index.h"

#include <algorithm>
#include <array>

namespace folium {
namespace {

// Each name must stand at the position of its enumerator in PropIndex, since the position is the
// index.
constexpr std::array<std::string_view, kPropCount> kNames = {
    "font-family",       "font-size",          "font-style",          "font-weight",
    "text-align",        "text-decoration",    "letter-spacing",      "border-style",
    "color",             "background-color",   "border-color",        "margin-top",
    "margin-right",      "margin-bottom",      "margin-left",         "padding-top",
    "padding-right",     "padding-bottom",     "padding-left",        "border-top-width",
    "border-right-width", "border-bottom-width", "border-left-width", "border-top-color",
    "border-right-color", "border-bottom-color", "border-left-color", "border-top-style",
    "border-right-style", "border-bottom-style", "border-left-style", "width",
    "height",            "top",                "bottom",              "right",
    "left",              "visibility",         "line-height",         "background-image",
    "background-position", "background-repeat", "background-attachment", "vertical-align",
    "position",          "z-index",            "list-style-type",     "list-style-image",
    "float",             "clear",              "text-indent",         "page-break-before",
    "page-break-after",  "page-break-inside",  "text-transform",      "word-wrap",
    "font-variant",      "border-collapse",    "overflow",            "display",
    "empty-cells",
};

struct NameEntry {
  std::string_view name;
  PropIndex index;
};

// The index is stored beside the name before sorting, so it survives the move to another place.
constexpr std::array<NameEntry, kPropCount> SortedNames() {
  std::array<NameEntry, kPropCount> out{};
  for (int i = 0; i < kPropCount; ++i) out[i] = {kNames[i], PropAt(i)};
  std::sort(out.begin(), out.end(), [](const NameEntry& a, const NameEntry& b) { return a.name < b.name; });
  return out;
}

constexpr std::array<NameEntry, kPropCount> kSorted = SortedNames();

// A name left out or added further up shifts these entries and stops the build.
static_assert(kNames[Idx(PropIndex::EmptyCells)] == "empty-cells");
static_assert(kNames[Idx(PropIndex::Left)] == "left");
static_assert(kNames[Idx(PropIndex::Visibility)] == "visibility");

}  // namespace

// There is no range check, so `p` must be a real property.
std::string_view PropName(PropIndex p) { return kNames[Idx(p)]; }

std::optional<PropIndex> PropIndexFromName(std::string_view name) {
  // The search gives the first name not less than the one sought, so equality still has to be
  // checked: "margin" lands on "margin-bottom" and gives nothing.
  auto it = std::lower_bound(kSorted.begin(), kSorted.end(), name,
                             [](const NameEntry& e, std::string_view n) { return e.name < n; });
  if (it == kSorted.end() || it->name != name) return std::nullopt;
  return it->index;
}

}  // namespace folium
