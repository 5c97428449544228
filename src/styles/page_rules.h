#pragma once
// What a style sheet's @page rules ask of the printed page: the paper size and
// orientation, the margins (of every page, and of the first page by ":first"), and the
// text of the margin boxes above and below the page area. Rules for left, right or named
// pages are not kept. Later rules replace what earlier ones said, value by value.
//
// The running text of a margin box is kept as pieces, so that the page number and the
// number of pages, known only once the document is paged, are filled in per page; the
// same pieces serve headers and footers given in other ways.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace folium {

struct RunningPiece {
  enum Kind : uint8_t {
    kText,        // `text` as it stands
    kPage,        // this page's number, from 1
    kPages,       // the number of pages
    kDate,        // the conversion's date in the local form
    kIsoDate,     // the same as yyyy-mm-dd
    kTime,        // the conversion's time of day
    kTitle,       // the document's title
    kWebPage,     // the document's file name or URL
    kSection,     // the last h1 heading begun by the end of the page
    kSubsection,  // the last h2 heading after it
  };
  Kind kind = kText;
  std::string text;  // UTF-8

  friend bool operator==(const RunningPiece&, const RunningPiece&) = default;
};
using RunningText = std::vector<RunningPiece>;

enum MarginBoxSlot : uint8_t {
  mbTopLeft,
  mbTopCenter,
  mbTopRight,
  mbBottomLeft,
  mbBottomCenter,
  mbBottomRight,
};
inline constexpr int kMarginBoxSlots = 6;

// Points; a side not given is unset.
struct PageMargins {
  std::optional<double> top, right, bottom, left;
};

struct PageSizeRule {
  // The paper in points, portrait or as written; both 0 when only an orientation is given.
  double width = 0;
  double height = 0;
  // Set when the rule names an orientation: the paper is turned to it.
  std::optional<bool> landscape;
};

struct PageRules {
  std::optional<PageSizeRule> size;
  PageMargins margins;
  PageMargins firstMargins;  // @page :first, over `margins`
  // A box whose content the sheet set (to nothing, for "none").
  std::array<std::optional<RunningText>, kMarginBoxSlots> boxes;
};

// Reads one @page rule into `rules`. `selector` is what stands between "@page" and the
// brace (":first", or nothing), `block` the text between the braces with its case kept.
void ReadPageRule(std::string_view selector, std::string_view block, PageRules& rules);

// A CSS length of the page ("2cm", "0.5in", "36pt", "12px") in points; nothing for
// anything else ("auto", percentages, text).
std::optional<double> PageLengthPoints(std::string_view text);

// A named paper ("a4", "letter", any case) in portrait points.
std::optional<PageSizeRule> NamedPaper(std::string_view name);

// The value of a content property as running text: strings, counter(page) and
// counter(pages); other functions are left out, and "none" or "normal" give no pieces.
RunningText ReadContentValue(std::string_view value);

}  // namespace folium
