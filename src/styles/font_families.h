#pragma once
// Choosing a font from a font-family list.
#include <span>
#include <string>
#include <string_view>

namespace folium {

// The first family of a comma-separated list that is installed, compared without regard
// to case; empty when none is. Generic families stand for installed faces: serif is
// "Times New Roman", sans-serif and Helvetica "Arial", monospace "Courier New", cursive
// "Lucida Handwriting". Quotes around a name are dropped.
std::string FirstInstalledFamily(std::string_view familyList);

// The same against an explicit list of installed family names.
std::string FirstInstalledFamily(std::string_view familyList, std::span<const std::string> installed);

}  // namespace folium
