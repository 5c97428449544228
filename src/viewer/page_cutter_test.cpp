#include "viewer/page_cutter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "layout/page_cut.h"
#include "layout/paint_context.h"
#include "layout/section_list.h"
#include "layout/table_part_rec.h"
#include "platform/canvas.h"
#include "platform/codepage.h"
#include "platform/metafile.h"

namespace folium {
namespace {

// A document of numbered text lines of one height that follows the paged drawing
// protocol the way text sections do: every line touching the clip rectangle is drawn,
// and a line crossing the page's cut line lowers the cut to its top unless it is at
// least as tall as the page. A scripted table part record can be attached.
class LinesDocument : public SectionList {
 public:
  LinesDocument(int lines, int32_t lineHeight) : lines_(lines), lineHeight_(lineHeight) {}

  struct DrawCall {
    int32_t scrollY;
    Rect clip;
    int32_t x;
    bool recording;
  };
  std::vector<DrawCall> draws;
  int layouts = 0;
  // The pager's page cut, while a draw runs.
  PageCut* cut = nullptr;
  // Called at the end of each draw; a test plays the table's side of the protocol here.
  std::function<void(LinesDocument&, const DrawCall&)> table;

  int32_t LayOut(Canvas&, int32_t, int32_t, int32_t, int32_t, int32_t& widest, int32_t&) override {
    ++layouts;
    widest = 100;
    return lines_ * lineHeight_;
  }

  int32_t Draw(const PaintContext& paint, const Rect& clip, int32_t, int32_t x, int32_t, int32_t, int32_t) override {
    Canvas& canvas = paint.Surface;
    cut = &paint.Cut;
    const int32_t scrollY = Settings.ScrollY;
    cut->CutY = scrollY + clip.bottom;
    const DrawCall call{scrollY, clip, x, canvas.IsRecording()};
    draws.push_back(call);
    canvas.SetBkMode(kTransparent);
    canvas.SetTextAlign(kTaTop);
    for (int i = 0; i < lines_; ++i) {
      const int32_t top = i * lineHeight_;
      const int32_t bottom = top + lineHeight_;
      if (bottom <= scrollY + clip.top || top >= scrollY + clip.bottom) continue;
      canvas.TextOut(x, top - scrollY, Utf8ToUtf16("L" + std::to_string(i + 1)));
      if (top < cut->CutY && bottom > cut->CutY && lineHeight_ < clip.bottom - clip.top) cut->CutY = top;
    }
    if (table) table(*this, call);
    return lines_ * lineHeight_;
  }

 private:
  int lines_;
  int32_t lineHeight_;
};

// The texts a page shows: text records whose top lies inside the clip selected at the
// time (the whole page when none is).
std::vector<std::string> VisibleTexts(const Metafile& page) {
  std::vector<std::string> texts;
  bool clipped = false;
  Rect clip;
  page.Enumerate([&](const EmfRecord& r) {
    if (r.type() == kEmrExtSelectClipRgn) {
      clipped = r.U32(8) != 0 && r.U32(16 + 8) != 0;
      if (clipped) clip = r.RectL(32);
    } else if (r.type() == kEmrExtTextOutW) {
      const int32_t y = r.I32(40);
      const uint32_t count = r.U32(44);
      const uint32_t offset = r.U32(48);
      std::u16string text;
      for (uint32_t i = 0; i < count; ++i) text.push_back(static_cast<char16_t>(r.U16(offset + 2 * i)));
      if (!clipped || (y >= clip.top && y < clip.bottom)) texts.push_back(Utf16ToUtf8(text));
    }
    return true;
  });
  return texts;
}

TEST(PageCutterTest, EveryLineIsSeenOnceOnThePageWhereItFitsWhole) {
  // 150 lines of 20 pixels: a 1094-pixel page takes 54 lines and cuts at 1080.
  LinesDocument doc(150, 20);
  const MetafileList pages = CutIntoPages(doc, {773, 1094, {}, {}});
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_EQ(doc.layouts, 1);
  std::vector<std::string> seen;
  for (const Metafile& page : pages) {
    EXPECT_EQ(page.width(), 773);
    EXPECT_EQ(page.height(), 1094);
    const std::vector<std::string> texts = VisibleTexts(page);
    seen.insert(seen.end(), texts.begin(), texts.end());
  }
  std::vector<std::string> expected;
  for (int i = 1; i <= 150; ++i) expected.push_back("L" + std::to_string(i));
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(VisibleTexts(pages[1]).front(), "L55");
  ASSERT_GE(doc.draws.size(), 2u);
  EXPECT_EQ(doc.draws[1].scrollY, 1080);
}

TEST(PageCutterTest, EndsOnShortDocumentsTallLinesAndACutThatDoesNotMove) {
  struct Case {
    const char* name;
    int lines;
    int32_t lineHeight;
    size_t pages;
  };
  const Case cases[] = {
      {"shorter than a page", 3, 20, 1},
      {"exactly two pages", 2, 100, 2},  // page height 100: the second starts at 100
      {"a line taller than a page", 1, 250, 3},
  };
  for (const Case& c : cases) {
    LinesDocument doc(c.lines, c.lineHeight);
    EXPECT_EQ(CutIntoPages(doc, {200, 100, {}, {}}).size(), c.pages) << c.name;
  }
  LinesDocument stuck(5, 20);
  stuck.table = [](LinesDocument& d, const LinesDocument::DrawCall&) { d.cut->CutY = 0; };
  EXPECT_EQ(CutIntoPages(stuck, {200, 60, {}, {}}).size(), 1u);
}

TEST(PageCutterTest, HostHookRunsAfterEveryPage) {
  LinesDocument doc(30, 20);
  int calls = 0;
  const MetafileList pages = CutIntoPages(doc, {200, 100, [&calls] { ++calls; }, {}});
  EXPECT_EQ(calls, static_cast<int>(pages.size()));
}

// Pages wait as recorded until their records pass the budget, packed after it; either
// way they read back the same.
TEST(PageCutterTest, PagesPastTheBudgetWaitPackedAndReadTheSame) {
  const auto cut = [](size_t budget) {
    LinesDocument doc(30, 20);
    PageCutterOptions options{200, 100, {}, {}};
    options.unpackedBytes = budget;
    return CutIntoPages(doc, options);
  };
  const MetafileList plain = cut(SIZE_MAX);
  ASSERT_GT(plain.size(), 2u);
  for (const Metafile& page : plain) EXPECT_FALSE(page.packed());
  const size_t firstPage = plain[0].bytes().size();
  for (const size_t budget : {size_t{0}, firstPage}) {
    SCOPED_TRACE(budget);
    const MetafileList pages = cut(budget);
    ASSERT_EQ(pages.size(), plain.size());
    for (size_t i = 0; i < pages.size(); ++i) {
      EXPECT_EQ(pages[i].packed(), budget == 0 || i > 0) << "page " << i;
      EXPECT_EQ(pages[i].bytes(), plain[i].bytes()) << "page " << i;
    }
  }
}

// A table whose header rows (document Y 40, 20 high) are repeated on the page after the
// one that cut it: the driver draws the header band, then the body from one pixel above
// the previous cut, measuring first on a context that records nothing.
TEST(PageCutterTest, SplitTableRepeatsItsHeaderOnTheNextPage) {
  LinesDocument doc(20, 20);
  TablePartRec part;
  int pageDraws = 0;
  doc.table = [&](LinesDocument& d, const LinesDocument::DrawCall& call) {
    switch (part.State) {
      case ptNone:
        if (pageDraws++ == 0) {  // the first page cuts the table
          part = {ptHeaderNext, 40, 20, 0};
          d.cut->TablePart = &part;
        }
        break;
      case ptHeaderNext: part.State = ptBodyAfterHeader; part.ResumeY = 199; break;
      case ptBodyDrawing:
        if (call.recording) part.State = ptNone;
        break;
      default: break;
    }
  };
  const MetafileList pages = CutIntoPages(doc, {200, 200, {}, {}});
  ASSERT_GE(doc.draws.size(), 4u);
  // Page 2: header band at the table's header, then the measuring and the real body draw.
  const LinesDocument::DrawCall& header = doc.draws[1];
  EXPECT_EQ(header.scrollY, 40);
  EXPECT_EQ(header.clip.bottom, 20);
  const LinesDocument::DrawCall& measure = doc.draws[2];
  EXPECT_EQ(measure.x, 3 * 200);
  EXPECT_FALSE(measure.recording);
  EXPECT_EQ(measure.clip.top, 20 - 1);
  EXPECT_EQ(measure.scrollY, 199 - 19);
  const LinesDocument::DrawCall& body = doc.draws[3];
  EXPECT_TRUE(body.recording);
  EXPECT_EQ(body.scrollY, 180);
  EXPECT_EQ(part.State, ptNone);
  const std::vector<std::string> second = VisibleTexts(pages[1]);
  ASSERT_FALSE(second.empty());
  EXPECT_EQ(second.front(), "L3");  // the header line, document Y 40
}

// Footer rows (document Y 300, 20 high) go right below the cut line, and the next page
// goes on from that cut, not from the footer.
TEST(PageCutterTest, FooterGoesBelowTheCutAndTheBodyContinues) {
  LinesDocument doc(30, 20);
  TablePartRec part;
  bool footerDrawn = false;
  doc.table = [&](LinesDocument& d, const LinesDocument::DrawCall&) {
    if (part.State == ptNone && !footerDrawn) {
      part = {ptFooterNext, 300, 20, 0};
      d.cut->TablePart = &part;
    } else if (part.State == ptFooterNext) {
      footerDrawn = true;
      part.State = ptNone;
    }
  };
  const MetafileList pages = CutIntoPages(doc, {200, 100, {}, {}});
  ASSERT_GE(doc.draws.size(), 3u);
  const LinesDocument::DrawCall& footer = doc.draws[1];
  EXPECT_EQ(footer.clip.top, 100);
  EXPECT_EQ(footer.clip.bottom, 120);
  EXPECT_EQ(footer.scrollY, 300 - 100);
  EXPECT_EQ(doc.draws[2].scrollY, 100) << "page 2 starts at page 1's cut";
}

}  // namespace
}  // namespace folium
