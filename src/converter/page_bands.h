#pragma once
// Headers and footers: running text drawn in the margins of every page after the
// document is paged, so that the number of pages is known when they are drawn. Their
// text comes from the host (a left, centre and right text a band, with variables such as
// [page] and [topage]), from the document's @page margin boxes (a host text for the same
// place wins), or from a small HTML file that is laid out at the page area's width for
// every page with the same variables replaced in its text.
//
// Text bands are recorded as a metafile over the whole page in units of the PDF canvas,
// so that they are replayed like the page's content: real text in TrueType fonts.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "converter/page_setup.h"
#include "pdf/pdf_date.h"
#include "platform/metafile.h"
#include "styles/page_rules.h"
#include "viewer/paged_viewer.h"

namespace folium {

class Font;

// The header or the footer of every page.
struct PageBand {
  // UTF-8, with [page], [topage], [date], [isodate], [time], [title], [webpage],
  // [section] and [subsection] standing for their values.
  std::string Left;
  std::string Center;
  std::string Right;
  // A rule between the band and the page area.
  bool Line = false;
  // Points between the band and the page area.
  double Spacing = 0;
  std::string FontName = "Arial";
  double FontSize = 12;  // points
  // An HTML file drawn in the band's margin, over the page area's width.
  std::string HtmlFile;
};

// "Page [page] of [topage]" as pieces; brackets that name no variable stay text.
RunningText ParseBandText(std::string_view text);

// What the variables stand for on one page (UTF-8).
struct BandValues {
  int32_t page = 1;
  int32_t pages = 1;
  std::string date;
  std::string isoDate;
  std::string time;
  std::string title;
  std::string webPage;
  RunningHeads heads;
};

// [date], [isodate] and [time] of a moment: the date and time in the form of the
// environment's locale, and the date as yyyy-mm-dd.
void SetBandMoment(BandValues& values, DateTime moment);

// The text with every variable replaced; with `html`, the values are escaped for HTML.
std::string ExpandRunningText(const RunningText& text, const BandValues& values, bool html = false);

// One page as its bands see it, in points.
struct BandPage {
  int32_t paperWidth = 0;
  int32_t paperHeight = 0;
  PageBox margins;
};

class PageBands {
 public:
  // Reads the HTML files of the bands; raises std::system_error naming a file that cannot
  // be read.
  PageBands(const PageBand& header, const PageBand& footer, const PageRules& rules);

  bool Empty() const { return !anyText_ && headerHtml_.empty() && footerHtml_.empty(); }
  // Whether some band names the current section or subsection.
  bool NeedsHeads() const { return needsHeads_; }

  // The text bands of one page over the whole page, one unit being `unitPoints` points;
  // nothing when there are none.
  std::optional<Metafile> DrawText(const BandPage& page, const BandValues& values, double unitPoints) const;

  // The HTML band laid out at `width` x `height` units by a viewer of `makeViewer`, with
  // the page's values in its text; nothing when the band has no HTML or no room.
  std::optional<Metafile> DrawHtml(bool header, const BandValues& values, int32_t width, int32_t height,
                                   const std::function<std::unique_ptr<PagedViewer>()>& makeViewer) const;
  const std::string& HtmlFile(bool header) const { return header ? header_.HtmlFile : footer_.HtmlFile; }

 private:
  struct Slot {
    RunningText text;
    bool fromSheet = false;  // a margin box: centred in the margin
  };
  PageBand header_;
  PageBand footer_;
  std::array<std::optional<Slot>, kMarginBoxSlots> slots_;
  // The bands' fonts, made on first use at the size the unit asks for.
  mutable std::array<std::shared_ptr<const Font>, 2> fonts_;
  mutable double fontUnit_ = 0;
  bool anyText_ = false;
  bool needsHeads_ = false;
  std::string headerHtml_;
  std::string footerHtml_;
};

}  // namespace folium
