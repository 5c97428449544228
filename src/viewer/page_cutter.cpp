#include "viewer/page_cutter.h"

#include <algorithm>
#include <deque>
#include <optional>
#include <iterator>

#include "layout/page_cut.h"
#include "layout/paint_context.h"
#include "layout/section_list.h"
#include "layout/table_part_rec.h"
#include "platform/canvas.h"
#include "platform/metafile.h"
#include "platform/work_queue.h"
#include "viewer/page_marks.h"
#include "viewer/running_heads.h"

namespace folium {
namespace {

constexpr ColorRef kWhite = 0xFFFFFF;

class PageCutter {
 public:
  PageCutter(SectionList& doc, const PageCutterOptions& options)
      : doc_(doc),
        width_(options.width),
        height_(options.firstHeight > 0 ? options.firstHeight : options.height),
        laterHeight_(options.height),
        runningHeads_(options.runningHeads),
        pageEnds_(options.pageEnds),
        afterPage_(options.afterPage),
        widestOut_(options.widest),
        fitWidth_(options.fitWidth),
        unpackedBudget_(options.unpackedBytes),
        marks_(doc, options.marks, Size{options.width, std::max(options.height, options.firstHeight)}) {}

  MetafileList Run() {
    cut_.TablePart = nullptr;
    doc_.Settings.PagedMode = true;
    // Pages wait until the run ends, a deque keeping them in place; past the budget they
    // wait packed by a helper thread while later pages are drawn. The helper stops before
    // they go.
    std::deque<Metafile> pages;
    WorkQueue packer;
    size_t unpacked = 0;
    int32_t nextTop = 0;
    int32_t prevTop = 0;
    int32_t docHeight = 0;
    int32_t position = 0;
    int32_t widest = 0;
    std::optional<RunningHeadFinder> heads;
    for (;;) {
      Metafile& page = pages.emplace_back(width_, height_);
      {
        MetafileCanvas canvas(page);
        // Laid out once, on the first page's canvas: text is measured there.
        if (nextTop == 0) {
          docHeight = doc_.LayOut(canvas, 0, width_, laterHeight_, 0, widest, position);
          if (const int32_t wider = std::min(widest, fitWidth_); wider > width_) {
            Widen(page, wider);
            widest = position = 0;
            docHeight = doc_.LayOut(canvas, 0, width_, laterHeight_, 0, widest, position);
          }
          if (widestOut_) *widestOut_ = widest;
          marks_.CollectPositions();
          if (runningHeads_) heads.emplace(doc_);
        }
        SetScrollY(nextTop);
        FillPageBackground(canvas, 0, height_);
        DrawParts(canvas);
        const int32_t cut = cut_.CutY;
        const bool last = cut >= docHeight || nextTop >= cut;
        const std::optional<int32_t> bottom = last ? std::nullopt : std::optional<int32_t>(cut);
        marks_.WritePage(canvas, nextTop, bottom);
        if (heads) runningHeads_->push_back(heads->PageEndingAt(bottom));
      }
      unpacked += page.bytes().size();
      if (unpacked > unpackedBudget_) packer.Add([&page] { page.Pack(); });
      nextTop = cut_.CutY;
      if (pageEnds_) pageEnds_->push_back(nextTop);
      if (afterPage_) afterPage_();
      // A page bottom that does not move forward ends the run instead of looping.
      if (nextTop >= docHeight || prevTop >= nextTop) break;
      prevTop = nextTop;
      height_ = laterHeight_;
    }
    packer.Finish();
    return MetafileList(std::make_move_iterator(pages.begin()), std::make_move_iterator(pages.end()));
  }

 private:
  // Every side grows by wider / width_, so the pages keep the paper's proportions.
  void Widen(Metafile& firstPage, int32_t wider) {
    const auto grown = [&](int32_t side) {
      return static_cast<int32_t>(static_cast<int64_t>(side) * wider / width_);
    };
    height_ = grown(height_);
    laterHeight_ = grown(laterHeight_);
    width_ = wider;
    firstPage.SetWidth(width_);
    firstPage.SetHeight(height_);
    marks_.SetPageSize(Size{width_, std::max(height_, laterHeight_)});
  }

  SplitState PendingState() const { return cut_.TablePart ? cut_.TablePart->State : ptNone; }

  void SetScrollY(int32_t y) {
    doc_.Settings.ScrollY = y;
    doc_.Settings.ControlsNeedPlacing = true;
  }

  int32_t ScrollY() const { return doc_.Settings.ScrollY; }

  void DrawParts(Canvas& page) {
    for (;;) {
      switch (PendingState()) {
        case ptNone: DrawNormalPart(page); break;
        case ptHeaderNext: DrawHeaderPart(page, *cut_.TablePart); break;
        case ptBodyAfterHeader:
        case ptBodyNoHeader: DrawBodyPart(page, *cut_.TablePart); break;
        case ptBodyDrawing: return;  // nothing would move on: a table left it mid-draw
        case ptFooterNext: DrawFooterPart(page, *cut_.TablePart); break;
      }
      const SplitState next = PendingState();
      if (next != ptBodyAfterHeader && next != ptBodyDrawing && next != ptFooterNext) return;
    }
  }

  // The page from its top. Where it ends, the drawing itself settles (a line or row
  // crossing the cut moves the cut up); what was drawn is then confined above it.
  void DrawNormalPart(Canvas& page) {
    const int saved = page.SaveDC();
    page.ResetAttributes();
    const Canvas::RecordingMark mark = page.MarkRecording();
    doc_.Draw(PaintContext{page, cut_}, Rect{0, 0, width_, height_}, width_, 0, 0, 0, 0);
    const int32_t cut = cut_.CutY - ScrollY();
    marks_.KeepLinksInside(Rect{0, 0, width_, cut});
    page.ConfineSince(mark, Rect{0, 0, width_ + 1, cut});
    page.RestoreDC(saved);
    FillPageBackground(page, cut, height_ + 1);
  }

  // Drawing in this state draws only the table's header rows (and moves the record on).
  void DrawHeaderPart(Canvas& page, const TablePartRec& part) {
    SetScrollY(part.ResumeY);
    const Rect band{0, 0, width_, part.BandHeight};
    page.SelectClipRect(Rect{0, 0, width_ + 1, part.BandHeight});
    doc_.Draw(PaintContext{page, cut_}, band, width_, 0, 0, 0, 0);
    marks_.KeepLinksInside(band);
  }

  void DrawBodyPart(Canvas& page, TablePartRec& part) {
    Rect band{0, cut_.CutY - ScrollY() - 1, width_, height_};
    SetScrollY(part.ResumeY - band.top);
    // Lets the layout settle the cut line: drawn off the page on a context that records
    // nothing.
    doc_.Draw(PaintContext{measure_, cut_}, band, width_, 3 * width_, 0, 0, 0);
    marks_.KeepLinksInside(Rect{});  // nothing of the measuring draw is on the page
    part.State = ptBodyDrawing;
    band.bottom = cut_.CutY - ScrollY() + 1;
    page.SelectClipRect(Rect{0, band.top, width_ + 1, band.bottom});
    doc_.Draw(PaintContext{page, cut_}, band, width_, 0, 0, 0, 0);
    marks_.KeepLinksInside(band);
    if (!cut_.TablePart || cut_.TablePart->State != ptNone) {
      FillPageBackground(page, cut_.CutY - ScrollY(), height_ + 1);
    }
  }

  // The footer rows right below this page's cut line; the next page goes on with the
  // body, so the cut line is kept.
  void DrawFooterPart(Canvas& page, const TablePartRec& part) {
    const int32_t cutY = cut_.CutY;
    Rect band{0, cutY - ScrollY(), width_, 0};
    band.bottom = band.top + part.BandHeight;
    page.SelectClipRect(Rect{0, band.top, width_ + 1, band.bottom});
    SetScrollY(part.ResumeY - band.top);
    doc_.Draw(PaintContext{page, cut_}, band, width_, 0, 0, 0, 0);
    marks_.KeepLinksInside(band);
    cut_.CutY = cutY;
  }

  void FillPageBackground(Canvas& canvas, int32_t top, int32_t bottom) {
    const ColorRef color = doc_.BackgroundColor == NoColor ? kWhite : doc_.BackgroundColor;
    canvas.SetBrush(Brush{color, BrushStyle::Solid});
    canvas.FillRect(Rect{0, top, width_ + 1, bottom});
  }

  SectionList& doc_;
  int32_t width_;
  int32_t height_;  // of the page being made
  int32_t laterHeight_;
  std::vector<RunningHeads>* runningHeads_;
  std::vector<int32_t>* pageEnds_;
  const std::function<void()>& afterPage_;
  int32_t* widestOut_;
  int32_t fitWidth_;
  size_t unpackedBudget_;
  Canvas measure_;
  // Where the page being drawn ends, settled by each drawing of the document.
  PageCut cut_;
  PageMarks marks_;
};

}  // namespace

MetafileList CutIntoPages(SectionList& doc, const PageCutterOptions& options) {
  return PageCutter(doc, options).Run();
}

}  // namespace folium
