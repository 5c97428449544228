// Drawing a table: rows near the clip, each row's cells, and in paged output the rules
// that keep rows whole across page ends and the part record through which a table with
// header or footer rows is drawn over several pages.
#include <algorithm>
#include <utility>

#include "layout/count_up.h"
#include "layout/draw_list.h"
#include "layout/html_table.h"
#include "layout/page_cut.h"
#include "layout/paint_context.h"
#include "layout/section_list.h"
#include "platform/canvas.h"

namespace folium {
namespace {

// A tall row crossing the page end is drawn aside up to this many times while its cells'
// text lines move the cut up.
constexpr int kSettlePasses = 32;

// What is drawn aside never reaches the page, so its links are not reported: the page's
// draw reports each of them once.
class LinkReportsHeld {
 public:
  explicit LinkReportsHeld(SectionList& doc) : doc_(doc), held_(std::exchange(doc.OnLinkDrawn, nullptr)) {}
  ~LinkReportsHeld() { doc_.OnLinkDrawn = std::move(held_); }
  LinkReportsHeld(const LinkReportsHeld&) = delete;
  LinkReportsHeld& operator=(const LinkReportsHeld&) = delete;

 private:
  SectionList& doc_;
  decltype(SectionList::OnLinkDrawn) held_;
};

}  // namespace

int32_t HtmlTable::Draw(const PaintContext& paint, const Rect& clip, IndentManager&, int32_t x, int32_t, int32_t) {
  if (IsDisplayNone()) return 0;
  SectionList& doc = *Document;
  PageCut& pageCut = paint.Cut;
  DrawX = x;
  DrawY = SectionY;
  if (RowList.empty() || ColumnCount == 0 || rowTop_.size() != RowList.size() + 1) return YBelow();
  const bool paged = doc.Settings.PagedMode;
  const int32_t scroll = doc.Settings.ScrollY;
  if (!paged && (SectionY + GridHeight - scroll < clip.top || SectionY - scroll > clip.bottom)) return YBelow();
  const bool outermost = pageCut.TableDepth == 0;
  CountUp depth(pageCut.TableDepth);
  const bool noOtherSplit = pageCut.SplitTable == nullptr || pageCut.SplitTable == this;
  if (outermost && paged && HasHeadFoot && SectionY < pageCut.CutY && noOtherSplit) {
    DrawInParts(paint, clip, x);
    continuedFrom_ = INT32_MIN;
  } else {
    DrawRows(paint, clip, x, 0, RowList.size());
  }
  return YBelow();
}

void HtmlTable::DrawRows(const PaintContext& paint, const Rect& clip, int32_t x, size_t first, size_t last) {
  const int32_t scroll = Document->Settings.ScrollY;
  // Rows whose spans all end above the clip, and rows that start below it, neither draw
  // nor move the page's cut.
  const int32_t top = scroll + clip.top - SectionY;
  const int32_t bottom = scroll + clip.bottom - SectionY;
  const auto reach = std::lower_bound(rowReach_.begin(), rowReach_.end(), top);
  first = std::max(first, static_cast<size_t>(reach - rowReach_.begin()));
  const auto below = std::lower_bound(rowTop_.begin(), rowTop_.end() - 1, bottom);
  last = std::min(last, static_cast<size_t>(below - rowTop_.begin()));
  for (size_t r = first; r < last; ++r) DrawRow(paint, clip, x, r);
}

void HtmlTable::DrawRow(const PaintContext& paint, const Rect& clip, int32_t x, size_t r) {
  SectionList& doc = *Document;
  PageCut& pageCut = paint.Cut;
  const CellList& row = *RowList[r];
  const int32_t y = SectionY + rowTop_[r];
  const int32_t h = row.RowHeightPx;
  const int32_t span = row.SpanHeightPx;
  const int32_t screenY = y - doc.Settings.ScrollY;
  const bool paged = doc.Settings.PagedMode;
  if (paged) {
    const int32_t half = CellSpacing / 2;
    const int32_t pageHeight = clip.bottom - clip.top;
    // A continued body is drawn from a pixel above where the last page was cut; the rows
    // down to the cut were on that page, and their page breaks are spent.
    const int32_t pageTop = std::max(doc.Settings.ScrollY + clip.top, continuedFrom_);
    const bool belowPageTop = y > pageTop;
    int32_t& cut = pageCut.CutY;
    auto cutAt = [&](int32_t at) {
      cut = std::min(cut, at);
      pageCut.TableCut = true;
    };
    if (row.PageBreakBefore && belowPageTop) {
      cutAt(y + half);
      pageCut.ReleaseHeading();
      return;
    }
    if (row.AvoidBreakInside && belowPageTop) {
      if (y + span > cut && span < pageHeight) {
        cutAt(y);
        return;
      }
      if (y + h > cut && h < pageHeight) {
        cutAt(y + half);
        return;
      }
    }
    if (row.PageBreakAfter && y + h > pageTop && y + h + half < cut) {
      cut = y + h + half;
      pageCut.TableCut = true;
      pageCut.ReleaseHeading();
    }
    const bool crossesCut = y < cut && y + span > cut;
    // A row at the page top stays even when it does not fit: the page must move on.
    if (crossesCut && span <= kUncutRowHeight && belowPageTop) {
      pageCut.MoveToNextPage(y, y + span, pageHeight);
      pageCut.TableCut = true;
      return;
    }
    if (crossesCut && span > kUncutRowHeight && !pageCut.TableCut) SettleCutInsideRow(pageCut, clip, x, r);
    // A row the page ends above takes a heading that would end the page along.
    if (y >= cut && belowPageTop) pageCut.MoveToNextPage(y, y + span, pageHeight);
  }
  if (screenY + span >= clip.top && screenY < clip.bottom && (!paged || y < pageCut.CutY)) {
    DrawCells(paint, clip, x, r);
  }
}

void HtmlTable::DrawCells(const PaintContext& paint, const Rect& clip, int32_t x, size_t r) {
  const CellList& row = *RowList[r];
  const int32_t y = SectionY + rowTop_[r];
  int32_t cx = x;
  for (size_t k = 0; k < row.Slots.size(); ++k) {
    const GridSlot& slot = row.Slots[k];
    if (slot.IsCell()) row.Cells[static_cast<size_t>(slot.Cell)]->Draw(paint, clip, cx, y, CellSpacing);
    if (k < ColumnWidths.size()) cx += ColumnWidths[k];
  }
}

// A row too tall to be kept whole is cut between text lines: every line that crosses the
// cut moves it up to its own top. With several cells side by side a line further along
// may move the cut up through a line drawn before it, so the row is drawn aside until the
// cut stays where it is; then no cell's line crosses it. Should no such place exist below
// the page top, the cut stays where the page ends.
void HtmlTable::SettleCutInsideRow(PageCut& pageCut, const Rect& clip, int32_t x, size_t r) {
  SectionList& doc = *Document;
  const int32_t entryCut = pageCut.CutY;
  const bool firstOnPage = pageCut.FirstOnPage;
  const bool skipRest = pageCut.SkipRest;
  std::vector<ImageRec> images;
  images.reserve(doc.DrawImages.Count());
  for (size_t i = 0; i < doc.DrawImages.Count(); ++i) images.push_back(doc.DrawImages[i]);
  Canvas aside;
  const PaintContext asidePaint{aside, pageCut};
  const LinkReportsHeld held(doc);
  for (int pass = 0; pass < kSettlePasses; ++pass) {
    const int32_t before = pageCut.CutY;
    pageCut.FirstOnPage = firstOnPage;
    pageCut.SkipRest = skipRest;
    DrawCells(asidePaint, clip, x, r);
    if (pageCut.CutY == before) break;
  }
  pageCut.FirstOnPage = firstOnPage;
  pageCut.SkipRest = skipRest;
  doc.DrawImages.Clear();
  for (const ImageRec& rec : images) doc.DrawImages.AddImage(rec);
  if (pageCut.CutY <= doc.Settings.ScrollY + clip.top) {
    pageCut.CutY = entryCut;
    pageCut.TableCut = true;
  }
}

// --- paged drawing with header and footer rows -----------------------------------------------

bool HtmlTable::WaitsForNextPage(PageCut& pageCut, const Rect& clip, int32_t top, int32_t cutAt) {
  SectionList& doc = *Document;
  const int32_t scroll = doc.Settings.ScrollY;
  if (top - scroll <= clip.top) return false;
  const int32_t bb = BorderBottom();
  const int32_t need = HeadHeight + FirstBodyRowHeight() + TailHeight + std::max(0, CellSpacing) + bb;
  const int32_t pageHeight = clip.bottom - clip.top;
  const bool fitsHere = SectionY + need <= pageCut.CutY;
  const bool fitsOnAPage = need + BorderTop() + (SectionY - top) <= pageHeight;
  if (fitsHere || !fitsOnAPage) return false;
  if (cutAt < pageCut.CutY) {
    pageCut.CutY = cutAt;
    pageCut.TableCut = true;
  }
  return true;
}

int32_t HtmlTable::FooterBand() const {
  if (FirstFootRow < 0) return 0;
  return std::max(2 * CellSpacing, CellSpacing + 1) + TailHeight + BorderBottom();
}

int32_t HtmlTable::FooterReserve() const {
  return std::max(TailHeight + CellSpacing + BorderBottom() + 5, FooterBand());
}

bool HtmlTable::RepeatsLeaveRoom(const Rect& page) const {
  // Body rows up to this height are never cut, so a page must have room for one.
  const int32_t repeated = BorderTop() + HeadHeight + FooterReserve();
  return repeated + kUncutRowHeight <= page.bottom - page.top;
}

bool HtmlTable::CutInsideBody(const PageCut& pageCut) const {
  const int32_t cut = pageCut.CutY;
  const size_t headRows = std::min(static_cast<size_t>(HeadRows), RowList.size());
  const size_t bodyEnd = FirstFootRow >= 0 ? static_cast<size_t>(FirstFootRow) : RowList.size();
  return cut > SectionY + rowTop_[headRows] && cut < SectionY + rowTop_[bodyEnd];
}

bool HtmlTable::RowsAllAboveCut(const PageCut& pageCut) const {
  return FirstFootRow < 0 && pageCut.CutY >= SectionY + rowTop_[RowList.size()];
}

void HtmlTable::SplitTail(PageCut& pageCut) {
  ContinueY = pageCut.CutY;
  if (FirstFootRow >= 0) {
    SplitRec.State = ptFooterNext;
    SplitRec.ResumeY = SectionY + FootRowOffset;
    SplitRec.BandHeight = FooterBand();
  } else if (HeadRows > 0) {
    SplitRec.State = ptHeaderNext;
    SplitRec.ResumeY = SectionY - BorderTop();
    SplitRec.BandHeight = BorderTop() + HeadHeight;
  }
  pageCut.TablePart = &SplitRec;
}

void HtmlTable::DrawInParts(const PaintContext& paint, const Rect& clip, int32_t x) {
  PageCut& pageCut = paint.Cut;
  TablePartRec& rec = SplitRec;
  const int32_t y = SectionY;
  const int32_t cs = CellSpacing;
  const int32_t bt = BorderTop();
  const int32_t bb = BorderBottom();
  const size_t rows = RowList.size();
  // The footer rows drawn below a page's cut take this much; the cut leaves room for it.
  const int32_t footerBand = FooterBand();
  const bool restFits = y + GridHeight + bb < pageCut.CutY;
  const bool continuing = rec.State == ptBodyAfterHeader || rec.State == ptBodyDrawing || rec.State == ptBodyNoHeader;
  continuedFrom_ = continuing ? ContinueY : INT32_MIN;
  switch (rec.State) {
    case ptNone:
      pageCut.SplitTable = this;
      if (pageCut.CutY - y >= bb + GridHeight) {
        DrawRows(paint, clip, x, 0, rows);
        // A row that asks for a page break splits a table that would fit, and the next
        // page wants the header rows as much as after any other split.
        if (CutInsideBody(pageCut) && RepeatsLeaveRoom(clip)) {
          SplitTail(pageCut);
        } else {
          pageCut.SplitTable = nullptr;
        }
        return;
      }
      if (WaitsForNextPage(pageCut, clip, y, y + cs / 2)) return;
      if (!RepeatsLeaveRoom(clip)) {
        // Repeated on every page they would leave the body no room, and the pages would
        // stop moving on: the table runs on over the pages without them.
        DrawRows(paint, clip, x, 0, rows);
        pageCut.SplitTable = nullptr;
        return;
      }
      pageCut.CutY -= FooterReserve();
      DrawRows(paint, clip, x, 0, rows);
      if (RowsAllAboveCut(pageCut)) {
        pageCut.SplitTable = nullptr;
        return;
      }
      SplitTail(pageCut);
      return;
    case ptHeaderNext:
      DrawRows(paint, clip, x, 0, static_cast<size_t>(HeadRows));
      rec.State = ptBodyAfterHeader;
      rec.ResumeY = ContinueY - 1;
      rec.TailHeight = std::max(cs, 1) + TailHeight + bb;
      pageCut.TablePart = &rec;
      return;
    case ptBodyAfterHeader:
    case ptBodyNoHeader:
      // The pager's measuring draw of a continued body (a table without header rows
      // measures the same way, so that its footer rows find room below the cut).
      if (restFits) {
        DrawRows(paint, clip, x, 0, rows);
        rec.State = ptNone;
        return;
      }
      pageCut.CutY -= std::max(rec.TailHeight + bb - std::max(cs, 1), footerBand);
      DrawRows(paint, clip, x, 0, rows);
      SplitTail(pageCut);
      return;
    case ptBodyDrawing: {
      const int32_t entryCut = pageCut.CutY;
      DrawRows(paint, clip, x, 0, rows);
      if (restFits || RowsAllAboveCut(pageCut)) {
        rec.State = ptNone;
        pageCut.SplitTable = nullptr;
        return;
      }
      ContinueY = pageCut.CutY;
      if (FirstFootRow >= 0) {
        rec.State = ptFooterNext;
        rec.ResumeY = y + FootRowOffset;
        rec.BandHeight = footerBand;
      } else if (HeadRows > 0) {
        pageCut.CutY = entryCut;
        rec.State = ptHeaderNext;
        rec.ResumeY = y - bt;
        rec.BandHeight = bt + HeadHeight;
      }
      pageCut.TablePart = &rec;
      return;
    }
    case ptFooterNext:
      DrawRows(paint, clip, x, static_cast<size_t>(FirstFootRow), rows);
      if (HeadRows == 0) {
        rec.State = ptBodyNoHeader;
        rec.ResumeY = ContinueY - 1;
        rec.TailHeight = std::max(cs, 1) + TailHeight;
      } else {
        rec.State = ptHeaderNext;
        rec.ResumeY = y - bt;
        rec.BandHeight = bt + HeadHeight;
      }
      return;
  }
}

}  // namespace folium
