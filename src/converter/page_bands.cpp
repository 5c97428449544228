/*
 * Builds what is drawn in a page's margins. ParseBandText splits a text with bracketed variables
 * into pieces, and ExpandRunningText joins them again with one page's values. The PageBands
 * constructor parses the texts and reads the HTML files; DrawText and DrawHtml then take a page's
 * values and return a metafile, or nothing. Margin texts are kept parsed, while an HTML band is
 * kept as source and parsed at every drawing. SetBandMoment fills the date and time values, so it
 * has to run before a drawing that shows them.
 */
#include "converter/page_bands.h"

#include <clocale>
#include <cmath>
#include <ctime>
#include <fstream>
#include <sstream>
#include <system_error>
#include <utility>

#include "platform/canvas.h"
#include "platform/codepage.h"
#include "platform/font.h"
#include "platform/whole_file.h"

namespace folium {
namespace {

constexpr ColorRef kBlack = 0x000000;
constexpr ColorRef kWhite = 0xFFFFFF;

void AppendHtmlEscaped(std::string_view utf8, std::string& out) {
  for (char16_t c : Utf8ToUtf16(utf8)) {
    if (c == '&') out += "&amp;";
    else if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else if (c == '"') out += "&quot;";
    // Whatever the file's character set, a reference reads as the character.
    else if (c >= 0x80) out += "&#" + std::to_string(static_cast<unsigned>(c)) + ";";
    else out.push_back(static_cast<char>(c));
  }
}

// Judges by decoding: a replacement character in the result counts as damage, unless the bytes
// themselves hold its encoding, EF BF BD, as a text may contain that character.
bool IsValidUtf8(std::string_view bytes) {
  return Utf8ToUtf16(bytes).find(u'\uFFFD') == std::u16string::npos ||
         bytes.find("\xEF\xBF\xBD") != std::string_view::npos;
}

bool NamesHeads(const RunningText& text) {
  for (const RunningPiece& piece : text) {
    if (piece.kind == RunningPiece::kSection || piece.kind == RunningPiece::kSubsection) return true;
  }
  return false;
}

}  // namespace

// Gathers plain characters in `literal` until a variable begins. "[[page]]" gives the text "[",
// the page piece and the text "]". Letter case counts, so "[Page]" stays text.
RunningText ParseBandText(std::string_view text) {
  struct Variable {
    std::string_view name;
    RunningPiece::Kind kind;
  };
  // The closing bracket belongs to each name, so no name is the start of another and the order of
  // the table does not matter.
  static constexpr Variable kVariables[] = {
      {"[page]", RunningPiece::kPage},       {"[topage]", RunningPiece::kPages},
      {"[date]", RunningPiece::kDate},       {"[isodate]", RunningPiece::kIsoDate},
      {"[time]", RunningPiece::kTime},       {"[title]", RunningPiece::kTitle},
      {"[webpage]", RunningPiece::kWebPage}, {"[section]", RunningPiece::kSection},
      {"[subsection]", RunningPiece::kSubsection},
  };
  RunningText pieces;
  std::string literal;
  size_t i = 0;
  while (i < text.size()) {
    bool matched = false;
    if (text[i] == '[') {
      for (const Variable& v : kVariables) {
        if (text.substr(i, v.name.size()) != v.name) continue;
        // The text before the variable goes in first to keep the order. A moved-from string has no
        // defined content, hence the clear before it is filled again.
        if (!literal.empty()) pieces.push_back({RunningPiece::kText, std::move(literal)});
        literal.clear();
        pieces.push_back({v.kind, {}});
        i += v.name.size();
        matched = true;
        break;
      }
    }
    if (!matched) literal.push_back(text[i++]);
  }
  if (!literal.empty()) pieces.push_back({RunningPiece::kText, std::move(literal)});
  return pieces;
}

void SetBandMoment(BandValues& values, DateTime moment) {
  const DateTimeParts parts = DecodeDateTime(moment);
  std::tm tm{};
  tm.tm_year = parts.year - 1900;
  tm.tm_mon = parts.month - 1;
  tm.tm_mday = parts.day;
  tm.tm_hour = parts.hour;
  tm.tm_min = parts.minute;
  tm.tm_sec = parts.second;
  tm.tm_isdst = -1;
  // mktime works on a copy because it may shift the fields, such as an hour skipped by the change
  // to summer time. Only the day of the week and of the year are taken over; the moment's own date
  // and hour stay as given.
  std::tm normalised = tm;
  std::mktime(&normalised);  // fills in the day of the week
  tm.tm_wday = normalised.tm_wday;
  tm.tm_yday = normalised.tm_yday;
  // strftime returns 0 when a form does not fit, which leaves that value empty.
  char buffer[128];
  // The environment's date and time forms, without changing the process's locale.
  locale_t local = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(nullptr));
  // When no locale can be made from the environment, the C locale stands in; only without either
  // does plain strftime use the process's own.
  const locale_t used = local ? local : newlocale(LC_TIME_MASK, "C", static_cast<locale_t>(nullptr));
  const auto format = [&](const char* form) {
    const size_t n = used ? strftime_l(buffer, sizeof buffer, form, &tm, used) : std::strftime(buffer, sizeof buffer, form, &tm);
    return std::string(buffer, n);
  };
  values.date = format("%x");
  values.time = format("%X");
  values.isoDate = format("%Y-%m-%d");
  if (used) freelocale(used);
}

std::string ExpandRunningText(const RunningText& text, const BandValues& values, bool html) {
  std::string out;
  const auto put = [&](std::string_view value) {
    if (html) {
      AppendHtmlEscaped(value, out);
    } else {
      out += value;
    }
  };
  for (const RunningPiece& piece : text) {
    switch (piece.kind) {
      // The band's own text goes in unescaped even for HTML, since there it is the file's markup.
      // Only the values need escaping, and numbers do not.
      case RunningPiece::kText: out += piece.text; break;
      case RunningPiece::kPage: out += std::to_string(values.page); break;
      case RunningPiece::kPages: out += std::to_string(values.pages); break;
      case RunningPiece::kDate: put(values.date); break;
      case RunningPiece::kIsoDate: put(values.isoDate); break;
      case RunningPiece::kTime: put(values.time); break;
      case RunningPiece::kTitle: put(values.title); break;
      case RunningPiece::kWebPage: put(values.webPage); break;
      case RunningPiece::kSection: put(values.heads.section); break;
      case RunningPiece::kSubsection: put(values.heads.subsection); break;
    }
  }
  return out;
}

PageBands::PageBands(const PageBand& header, const PageBand& footer, const PageRules& rules)
    : header_(header), footer_(footer) {
  // The order is that of `rules.boxes` and `slots_`: the header's left, centre and right, then the
  // footer's. DrawText finds a slot as 0 or 3 plus the column, so the footer's right text is slot
  // 5.
  const std::string* hostTexts[kMarginBoxSlots] = {&header.Left, &header.Center, &header.Right,
                                                   &footer.Left, &footer.Center, &footer.Right};
  for (int i = 0; i < kMarginBoxSlots; ++i) {
    std::optional<Slot> slot;
    if (!hostTexts[i]->empty()) {
      slot = Slot{ParseBandText(*hostTexts[i]), false};
    } else if (rules.boxes[i] && !rules.boxes[i]->empty()) {
      slot = Slot{*rules.boxes[i], true};
    }
    if (!slot) continue;
    anyText_ = true;
    needsHeads_ = needsHeads_ || NamesHeads(slot->text);
    slots_[i] = std::move(slot);
  }
  // A rule alone is enough for DrawText to record something, even with no text.
  anyText_ = anyText_ || header.Line || footer.Line;
  for (auto [band, html] : {std::pair{&header_, &headerHtml_}, std::pair{&footer_, &footerHtml_}}) {
    if (band->HtmlFile.empty()) continue;
    *html = ReadWholeFile(band->HtmlFile);
    if (html->empty()) html->assign(" ");  // a band that is there, drawing nothing
    needsHeads_ = needsHeads_ || NamesHeads(ParseBandText(*html));
  }
}

// Positions are worked out in points from the top left of the paper and turned into units only for
// drawing: at 0.05 points a unit, 72 points are 1440 units.
std::optional<Metafile> PageBands::DrawText(const BandPage& page, const BandValues& values, double unitPoints) const {
  if (!anyText_) return std::nullopt;
  const auto units = [unitPoints](double points) { return static_cast<int32_t>(std::lround(points / unitPoints)); };
  Metafile bands(units(page.paperWidth), units(page.paperHeight));
  MetafileCanvas canvas(bands);
  canvas.SetBkMode(kTransparent);
  canvas.SetTextColor(kBlack);
  const double areaLeft = page.margins.left;
  const double areaRight = page.paperWidth - page.margins.right;
  const double areaTop = page.margins.top;
  const double areaBottom = page.paperHeight - page.margins.bottom;
  for (const bool top : {true, false}) {
    const PageBand& band = top ? header_ : footer_;
    std::shared_ptr<const Font>& font = fonts_[top ? 0 : 1];
    if (!font || fontUnit_ != unitPoints) {
      LogFont lf;
      // At least one unit, so that rounding cannot give a height of 0. A size of 12 points at 0.05
      // points a unit gives -240.
      lf.height = -std::max(1, units(band.FontSize));
      lf.SetFaceNameUtf8(band.FontName);
      font = FontSystem::Instance().CreateFont(lf);
    }
    canvas.SetFont(font);
    const TextMetrics& metrics = canvas.textMetrics();
    const double ascent = metrics.ascent * unitPoints;
    const double descent = metrics.descent * unitPoints;
    // A rule takes a little room between the band and the page area.
    const double ruleGap = band.Line ? 3 : 0;
    // The host's texts stand by the page area at the band's spacing; the sheet's boxes
    // are centred in the margin. Neither leaves the paper.
    const double hostBaseline = top ? std::max(ascent, areaTop - band.Spacing - ruleGap - descent)
                                    : std::min(page.paperHeight - descent, areaBottom + band.Spacing + ruleGap + ascent);
    const double margin = top ? areaTop : page.paperHeight - areaBottom;
    // Centres the height of the letters, not the baseline. With a top margin of 72 points, ascent
    // 11 and descent 3, the baseline is at (72 + 11 - 3) / 2 = 40 and the text runs from 29 to 43.
    // The clamp acts when the margin is thinner than the text.
    const double boxBaseline = std::clamp((top ? 0 : areaBottom) + (margin + ascent - descent) / 2, ascent,
                                          page.paperHeight - descent);
    for (int column = 0; column < 3; ++column) {
      const std::optional<Slot>& slot = slots_[(top ? 0 : 3) + column];
      if (!slot) continue;
      const std::u16string text = Utf8ToUtf16(ExpandRunningText(slot->text, values));
      if (text.empty()) continue;
      static constexpr uint32_t kAlign[3] = {kTaLeft, kTaCenter, kTaRight};
      // The alignment makes x the text's left end, middle or right end, so no width is measured
      // here.
      canvas.SetTextAlign(kAlign[column] | kTaBaseline);
      const double x = column == 0 ? areaLeft : column == 1 ? (areaLeft + areaRight) / 2 : areaRight;
      canvas.TextOut(units(x), units(slot->fromSheet ? boxBaseline : hostBaseline), text);
    }
    if (band.Line) {
      // The rule lies in the middle of its 3-point gap. With a top margin of 72 and a spacing of 6
      // the gap runs from 63, where the host's text ends, to 66, and the rule is at 64.5.
      const double y = top ? std::max(0.0, areaTop - band.Spacing - ruleGap / 2)
                           : std::min<double>(page.paperHeight, areaBottom + band.Spacing + ruleGap / 2);
      canvas.SetPen(Pen{kBlack, 1, PenStyle::Solid});
      canvas.MoveTo(units(areaLeft), units(y));
      canvas.LineTo(units(areaRight), units(y));
    }
  }
  // Set only after both bands: set inside the loop, it would make the footer's font from an
  // earlier unit pass as current.
  fontUnit_ = unitPoints;
  canvas.Finish();
  return bands;
}

std::optional<Metafile> PageBands::DrawHtml(bool header, const BandValues& values, int32_t width, int32_t height,
                                            const std::function<std::unique_ptr<PagedViewer>()>& makeViewer) const {
  const std::string& html = header ? headerHtml_ : footerHtml_;
  if (html.empty() || width <= 0 || height <= 0) return std::nullopt;
  // The whole source is parsed, so a variable is replaced wherever it stands, in attributes as
  // well as in text.
  std::string source = ExpandRunningText(ParseBandText(html), values, true);
  // The values went in as references; UTF-8 text needs its mark to be read as such.
  if (IsValidUtf8(source) && !source.starts_with("\xEF\xBB\xBF")) source.insert(0, "\xEF\xBB\xBF");
  std::unique_ptr<PagedViewer> viewer = makeViewer();
  viewer->SetHiddenForPaging(true);
  viewer->LoadHtmlText(std::move(source), HtmlFile(header));
  viewer->SetDefBackground(kWhite);
  std::optional<PagedDocument> paged = viewer->Paginate(PagingRequest{width, height, height, false});
  if (!paged || paged->pages.empty()) return std::nullopt;
  // Content that runs on to a second page is left out.
  return std::move(paged->pages.front());
}

}  // namespace folium
