/*
 * Gathers the links, headings and jump targets of a document being paged and writes them as
 * comments into each page's canvas. Links arrive through a callback while the document draws, wait
 * in one list, and move to a second once the visible area is known, cut to it. Headings and
 * targets are collected beforehand and sorted by document Y. Writing a page empties the kept links
 * and moves a cursor on through the sorted positions, so positions must be collected first and
 * pages written from top to bottom.
 */
#include "viewer/page_marks.h"

#include <algorithm>
#include <unordered_set>

#include "layout/block.h"
#include "layout/font_obj.h"
#include "layout/section.h"
#include "layout/section_list.h"
#include "layout/text_codes.h"
#include "layout/url_target.h"
#include "platform/canvas.h"
#include "platform/codepage.h"
#include "platform/page_comments.h"
#include "platform/percent_escapes.h"
#include "vocabulary/ascii_case.h"

namespace folium {
namespace {

// The unsigned cast keeps UTF-8 bytes from 0x80 up from turning negative where char is signed and
// counting as blanks.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

// Readers take these as URL syntax errors; the others outside printable ASCII are
// forbidden in a PDF URI.
bool NeedsEscape(char c) {
  const auto b = static_cast<unsigned char>(c);
  if (b <= 32 || b >= 127) return true;
  // "%" is not in the set, so a URL that is already escaped keeps its "%20" instead of getting
  // "%2520".
  return std::string_view("\"<>\\^`{|}").find(c) != std::string_view::npos;
}

// Scheme of the URL in lower case: letters, digits, "+", "-" and "." before a ":" that
// comes ahead of any "/", "?" or "#".
std::string SchemeOf(std::string_view url) {
  std::string scheme;
  for (char c : url) {
    if (c == ':') return scheme;
    const char lower = ascii::ToLower(c);
    const bool letter = lower >= 'a' && lower <= 'z';
    // A character no scheme can hold ends the search, so a colon later in a path or query is not
    // taken for a scheme's end.
    if (!letter && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.') return {};
    scheme.push_back(lower);
  }
  return {};
}

void AppendSectionTexts(const CellBasic& list, std::u16string& out) {
  for (const auto& item : list.Items) {
    if (const auto* section = dynamic_cast<const Section*>(item.get())) {
      out.append(section->Text());
      // Keeps the words of neighbouring sections apart; HeadingTitle folds the surplus blanks.
      out.push_back(u' ');
    } else if (const auto* block = dynamic_cast<const Block*>(item.get())) {
      AppendSectionTexts(*block->ContentList, out);
    }
  }
}

}  // namespace

std::string HeadingTitle(const Block& heading) {
  std::u16string text;
  AppendSectionTexts(*heading.ContentList, text);
  std::u16string title;
  bool gap = false;
  for (char16_t c : text) {
    if (c <= 32 || c == kNoBreakSpace) {
      // A blank is only remembered here and written before the next visible character. Leading
      // blanks leave the flag false, and trailing ones are never written.
      gap = !title.empty();
    } else if (c != kSoftHyphen) {
      if (gap) title.push_back(u' ');
      gap = false;
      title.push_back(c);
    }
  }
  return Utf16ToUtf8(title);
}

namespace {

std::string UpperCase(std::string_view name) {
  std::string upper(name);
  for (char& c : upper) c = ascii::ToUpper(c);
  return upper;
}

bool IsLaidOut(int32_t y) { return y != kNotLaidOutY; }

}  // namespace

std::optional<std::string> PlainUri(std::string_view url) {
  while (!url.empty() && IsBlank(url.front())) url.remove_prefix(1);
  while (!url.empty() && IsBlank(url.back())) url.remove_suffix(1);
  // Tabs and line ends inside a URL are dropped, as browsers do.
  std::string kept;
  // This has to come before the scheme test: "java\nscript:" is recognised as a script only once
  // the line end is gone.
  for (char c : url) {
    if (c != '\t' && c != '\n' && c != '\r') kept.push_back(c);
  }
  if (kept.empty()) return std::nullopt;
  const std::string scheme = SchemeOf(kept);
  if (scheme == "javascript" || scheme == "vbscript") return std::nullopt;
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string plain;
  plain.reserve(kept.size());
  for (char c : kept) {
    if (NeedsEscape(c)) {
      const auto b = static_cast<unsigned char>(c);
      plain.push_back('%');
      // The high half of the byte comes first: 0xC3 gives digits 12 and 3, hence "%C3".
      plain.push_back(kHex[b >> 4]);
      plain.push_back(kHex[b & 15]);
    } else {
      plain.push_back(c);
    }
  }
  return plain;
}

PageMarks::PageMarks(SectionList& copy, PageMarkOptions options, Size page)
    : copy_(copy), options_(options), page_{0, 0, page.cx, page.cy} {
  if (options_.links) {
    // The callback holds this object's address, so the destructor takes it off again, and the
    // document must outlive this object.
    copy_.OnLinkDrawn = [this](const Rect& area, const UrlTarget& link) { LinkDrawn(area, link); };
  }
}

PageMarks::~PageMarks() {
  if (options_.links) copy_.OnLinkDrawn = nullptr;
}

void PageMarks::CollectPositions() {
  if (options_.outline) CollectHeadings();
  if (options_.links) CollectDestinations();
  // WritePage stops at the first position past its page, which works only in Y order. Being
  // stable, the sort leaves headings ahead of destinations at the same Y.
  std::stable_sort(positions_.begin(), positions_.end(),
                   [](const Position& a, const Position& b) { return a.y < b.y; });
}

void PageMarks::CollectHeadings() {
  for (const Block* heading : copy_.Headings) {
    const int32_t y = heading->AnchorY();
    if (heading->IsDisplayNone() || !IsLaidOut(y)) continue;
    std::string title = HeadingTitle(*heading);
    if (title.empty()) continue;  // a bookmark without a title would show nothing
    positions_.push_back({y, static_cast<uint8_t>(heading->HeadingLevel()), std::move(title)});
  }
}

// Only names that links jump to become destinations.
void PageMarks::CollectDestinations() {
  std::unordered_set<std::string> taken;
  copy_.Links.ForEach([&](const FontObj* run) {
    const std::string& url = run->Url.URL;
    if (url.empty() || url.front() != '#') return;
    const std::optional<Target> target = FindTarget(std::string_view(url).substr(1));
    // Links sharing a target yield one destination, compared by its upper-case name.
    if (!target || !taken.insert(target->name).second) return;
    const int32_t y = target->object->AnchorY();
    if (IsLaidOut(y)) positions_.push_back({y, 0, target->name});
  });
}

std::optional<PageMarks::Target> PageMarks::FindTarget(std::string_view fragment) const {
  if (fragment.empty()) return std::nullopt;
  // The spelling as written wins over the decoded one. Both link areas and destinations get their
  // name here, so they match.
  if (const IDObject* object = copy_.IDNames.Find(fragment)) return Target{UpperCase(fragment), object};
  const std::string decoded = DecodePercent(fragment);
  if (const IDObject* object = copy_.IDNames.Find(decoded)) return Target{UpperCase(decoded), object};
  return std::nullopt;
}

void PageMarks::LinkDrawn(const Rect& area, const UrlTarget& link) {
  const std::string_view url = link.URL;
  if (!url.empty() && url.front() == '#') {
    if (std::optional<Target> target = FindTarget(url.substr(1))) {
      drawn_.push_back({area, true, std::move(target->name)});
    }
  } else if (std::optional<std::string> uri = PlainUri(copy_.Settings.Names.LinkUrl(url))) {
    drawn_.push_back({area, false, std::move(*uri)});
  }
}

void PageMarks::KeepLinksInside(const Rect& visible) {
  const Rect bounds{std::max(visible.left, page_.left), std::max(visible.top, page_.top),
                    std::min(visible.right, page_.right), std::min(visible.bottom, page_.bottom)};
  for (DrawnLink& link : drawn_) {
    // A link from 90 to 110 with the visible area ending at 100 keeps 90 to 100.
    const Rect cut{std::max(link.area.left, bounds.left), std::max(link.area.top, bounds.top),
                   std::min(link.area.right, bounds.right), std::min(link.area.bottom, bounds.bottom)};
    if (cut.IsEmpty()) continue;
    link.area = cut;
    kept_.push_back(std::move(link));
  }
  drawn_.clear();
}

void PageMarks::WritePage(Canvas& page, int32_t top, std::optional<int32_t> bottom) {
  for (const DrawnLink& link : kept_) {
    page.Comment(link.internal ? LinkComment(link.area, link.target) : UriLinkComment(link.area, link.target));
  }
  kept_.clear();
  // Destinations and bookmarks stand at the current position's height.
  for (; nextPosition_ < positions_.size(); ++nextPosition_) {
    const Position& p = positions_[nextPosition_];
    // A position exactly at the bottom belongs to the next page, and the cursor stays on it until
    // then.
    if (bottom && p.y >= *bottom) break;
    // With top 1080, a heading at 1100 lands at 20; positions outside the page are held to its
    // edges.
    page.MoveTo(0, std::clamp(p.y - top, 0, page_.bottom));
    page.Comment(p.level > 0 ? OutlineEntryComment(p.level, p.text) : NamedDestinationComment(p.text));
  }
}

}  // namespace folium
