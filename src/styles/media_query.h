#pragma once
// The medium a document is styled for, and whether a media query list (the text of an
// @media rule's prelude) applies to it.
//
// For the screen the rule of old stands: a block is read when its prelude mentions
// "screen" anywhere, and nothing else is looked at. For print the list is evaluated: a
// query applies when its type is print or all (or it names none) and each of its
// features holds for the page box; `not` negates a query, `only` is ignored, and a query
// that cannot be read, or asks for a feature not known here, does not apply.
#include <cstdint>
#include <string_view>

namespace folium {

enum MediaType : uint8_t { mtScreen = 0, mtPrint = 1 };

struct MediaContext {
  MediaType type = mtScreen;
  // The page box in CSS pixels (96 to the inch): what width, height, orientation and
  // aspect-ratio are measured against when printing.
  double width = 0;
  double height = 0;
  // Dots per inch that resolution features are measured against when printing.
  double dpi = 300;
};

// Whether a query list such as "print, screen and (min-width: 40em)" applies.
bool MediaListMatches(std::string_view mediaList, const MediaContext& media);

// Whether the block of an at-rule is read as rules for this medium. `atRule` is the text
// after the at sign up to the opening brace, lower-cased ("media print and (...)").
bool MediaBlockApplies(std::string_view atRule, const MediaContext& media);

}  // namespace folium
