/*
 * Replays small hand-built metafiles into PDF pages and compares what comes out: content
 * operators, image data, annotations, outline entries and the reported status. A test chains
 * records on an EmfBuilder, takes the Metafile from Finish and hands it to ReplayContent when the
 * operators are enough, or to ReplayPage or a PdfDocument when status or objects matter too.
 * Expected numbers rest on one mapping: at scale 1 a pixel is 0.75 points and y is turned over on
 * a page 842 points high, so pixel (10, 10) becomes (7.5, 834.5). Operators are compared as exact
 * text, so their order and number format count as well.
 */
#include "pdf/metafile_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>

#include "pdf/metafile_test_support.h"
#include "pdf/pdf_image.h"
#include "pdf/pdf_outline.h"
#include "platform/canvas.h"
#include "platform/font.h"
#include "platform/page_comments.h"

namespace folium {
namespace {

using test::EmfBuilder;
using test::ReplayContent;
using test::ReplayPage;

// Goes on one character after each match, so overlapping matches count too: "aa" is found twice in
// "aaa". Callers pass an operator with its newline, and often its leading space, to keep longer
// words from matching.
size_t Count(const std::string& text, std::string_view what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(PdfEnum, WorkedExampleGivesItsTwelveLines) {
  EmfBuilder b;
  // The fill covers the whole frame: 794 x 0.75 = 595.5 and 1123 x 0.75 = 842.25 points. That is a
  // quarter point more than the page height, hence the lower edge at 842 - 842.25 = -0.25.
  b.CreateBrush(1, kBsSolid, 0xFFFFFF).Select(1).PatBlt(0, 0, 794, 1123);
  // The pen's one unit becomes "0.75 w". Its colour, dash and width are written when the line is
  // drawn, after the fill, and not when the pen is selected.
  b.CreatePen(2, kPsSolid, 1, 0x000000).Select(2).MoveTo(10, 10).LineTo(100, 10);
  const Metafile m = b.Finish();
  ASSERT_EQ(m.width(), 794);
  ASSERT_EQ(m.height(), 1123);
  EXPECT_EQ(ReplayContent(m),
            "q\n"
            "n\n"
            "1 1 1 rg\n"
            "0 -0.25 595.5 842.25 re\n"
            "f\n"
            "0 0 0 RG\n"
            "[] 0 d\n"
            "0.75 w\n"
            "7.5 834.5 m\n"
            "75 834.5 l\n"
            "S\n"
            "Q\n");
}

TEST(PdfEnum, HeaderOnlyPageIsJustSaveAndRestore) {
  ReplayPage p;
  const EnumerateResult r = p.Draw(EmfBuilder().Finish());
  EXPECT_EQ(r.status, EnumerateStatus::Completed);
  EXPECT_EQ(p.Content(), "q\nQ\n");
}

// The base state draws with a black pen of width 0 (not "no pen") and a black brush.
constexpr const char* kBasePen = "0 0 0 RG\n[] 0 d\n0 w\n";

// One row of a table test. The records function fills a fresh builder, and the loop puts the outer
// "q" and "Q" around the expected text, so a row spells out just what its records add.
struct ContentCase {
  const char* name;
  std::function<void(EmfBuilder&)> records;
  std::string expected;  // between "q\n" and "Q\n"
};

// Checks which operators shapes lead to and when pen and brush state is written. A pen costs three
// lines (RG, d, w) and a brush one (rg), written before the first shape that needs them. The paint
// operator tells what was in force: B for pen and brush, S for a pen alone, f for a brush alone.
TEST(PdfEnum, ShapesPensAndBrushes) {
  const Point triangle[] = {{0, 0}, {10, 0}, {10, 10}};
  const ContentCase cases[] = {
      {"lines batch into one path, stroked before the next shape",
       [](EmfBuilder& b) { b.MoveTo(10, 10).LineTo(20, 10).LineTo(20, 20).Box(kEmrRectangle, {30, 30, 40, 40}); },
       std::string(kBasePen) + "7.5 834.5 m\n15 834.5 l\n15 827 l\nS\n0 0 0 rg\n22.5 812 7.5 7.5 re\nB\n"},
      {"a line from the origin starts its path there",
       [](EmfBuilder& b) { b.MoveTo(0, 0).LineTo(100, 10); },
       std::string(kBasePen) + "0 842 m\n75 834.5 l\nS\n"},
      {"a line after another record starts a new path at the current position",
       [](EmfBuilder& b) { b.MoveTo(10, 10).LineTo(20, 10).TextColor(0xFF).LineTo(30, 10); },
       std::string(kBasePen) + "7.5 834.5 m\n15 834.5 l\nS\n15 834.5 m\n22.5 834.5 l\nS\n"},
      {"closing a figure closes the lines drawn for it",
       [](EmfBuilder& b) {
         // Closing the figure shows as "h" after the last line. The records that begin, end and
         // stroke the path add no operators of their own: the lines come out as one path with a
         // single "S".
         b.Bare(kEmrBeginPath).MoveTo(10, 10).LineTo(20, 10).LineTo(20, 20).Bare(kEmrCloseFigure);
         b.Bare(kEmrEndPath).Bare(kEmrStrokePath);
       },
       std::string(kBasePen) + "7.5 834.5 m\n15 834.5 l\n15 827 l\nh\nS\n"},
      {"null brush: stroked only",
       [](EmfBuilder& b) { b.SelectStock(kNullBrush).Box(kEmrRectangle, {0, 0, 10, 10}); },
       std::string(kBasePen) + "0 834.5 7.5 7.5 re\nS\n"},
      {"null pen: filled only",
       [](EmfBuilder& b) { b.SelectStock(kNullPen).Box(kEmrRectangle, {0, 0, 10, 10}); },
       "0 0 0 rg\n0 834.5 7.5 7.5 re\nf\n"},
      {"null pen and brush: a polygon is skipped",
       [&](EmfBuilder& b) { b.SelectStock(kNullPen).SelectStock(kNullBrush).Poly(kEmrPolygon, triangle); },
       ""},
      {"null pen and brush: so is a rectangle",
       [](EmfBuilder& b) { b.SelectStock(kNullPen).SelectStock(kNullBrush).Box(kEmrRectangle, {0, 0, 10, 10}); },
       ""},
      {"a pen of width 0 is no pen: its line draws nothing",
       [](EmfBuilder& b) {
         // A pen created with width 0 strokes nothing, neither the line nor the rectangle's
         // border. This differs from the pen of the base state, which also has width 0 but does
         // draw, as "0 w".
         b.CreatePen(1, kPsSolid, 0, 0xFF).Select(1).MoveTo(1, 1).LineTo(50, 1).Box(kEmrRectangle, {0, 0, 10, 10});
       },
       "0 0 0 rg\n0 834.5 7.5 7.5 re\nf\n"},
      {"a line without a pen still moves the position",
       [](EmfBuilder& b) { b.SelectStock(kNullPen).LineTo(40, 40).SelectStock(kBlackPen).LineTo(80, 40); },
       "0 0 0 RG\n[] 0 d\n0.75 w\n30 812 m\n60 812 l\nS\n"},
      {"dash styles in points, width scaled",
       [](EmfBuilder& b) {
         // The dash lengths are the same whatever the pen width, while the width is scaled: 2
         // units give 1.5 points. Selecting another pen ends the line path, so each LineTo starts
         // a path of its own where the last one stopped.
         b.CreatePen(1, kPsDashDot, 2, Rgb(0, 0, 255)).Select(1).MoveTo(0, 10).LineTo(10, 10);
         // Same colour and width as the pen before, so the dash array is the one thing written
         // anew.
         b.CreatePen(2, kPsDot, 2, Rgb(0, 0, 255)).Select(2).LineTo(20, 10);
         // Dash and width both change here, 4 units being 3 points; the colour is still the same
         // and is left out.
         b.CreatePen(3, kPsDashDotDot, 4, Rgb(0, 0, 255)).Select(3).LineTo(30, 10);
         b.CreatePen(4, kPsDash, 4, Rgb(0, 0, 255)).Select(4).LineTo(40, 10);
       },
       "0 0 1 RG\n[4 1 1 1 ] 0 d\n1.5 w\n0 834.5 m\n7.5 834.5 l\nS\n"
       "[1 1 ] 0 d\n7.5 834.5 m\n15 834.5 l\nS\n"
       "[4 1 1 1 1 1 ] 0 d\n3 w\n15 834.5 m\n22.5 834.5 l\nS\n"
       "[4 4 ] 0 d\n22.5 834.5 m\n30 834.5 l\nS\n"},
      {"unchanged state is not written again",
       [](EmfBuilder& b) {
         b.CreateBrush(1, kBsSolid, Rgb(255, 0, 0)).Select(1);
         // Both rectangles share pen and brush, so the second one adds its "re" and "B" without
         // naming a colour again.
         b.Box(kEmrRectangle, {0, 0, 10, 10}).Box(kEmrRectangle, {10, 0, 20, 10});
       },
       std::string(kBasePen) + "1 0 0 rg\n0 834.5 7.5 7.5 re\nB\n7.5 834.5 7.5 7.5 re\nB\n"},
      {"polygon and polyline in 16-bit points",
       [&](EmfBuilder& b) { b.SelectStock(kNullBrush).Poly(kEmrPolygon16, triangle).Poly(kEmrPolyline16, triangle); },
       std::string(kBasePen) + "0 842 m\n7.5 842 l\n7.5 834.5 l\nh\nS\n0 842 m\n7.5 842 l\n7.5 834.5 l\nS\n"},
      {"a polyline without a pen is not filled",
       [&](EmfBuilder& b) { b.SelectStock(kNullPen).Poly(kEmrPolyline, triangle); },
       ""},
      {"pattern copy with a hollow brush paints nothing",
       [](EmfBuilder& b) { b.SelectStock(kNullBrush).PatBlt(0, 0, 10, 10); },
       ""},
      {"other raster operations without a bitmap paint nothing",
       [](EmfBuilder& b) { b.PatBlt(0, 0, 10, 10, kBlackness); },
       ""},
      {"stock brushes and pens",
       [](EmfBuilder& b) {
         // The stock pen is one unit wide and gives "0.75 w", unlike the pen of the base state
         // with its "0 w".
         b.SelectStock(kLtGrayBrush).SelectStock(kWhitePen).Box(kEmrRectangle, {0, 0, 10, 10});
       },
       "1 1 1 RG\n[] 0 d\n0.75 w\n0.67 0.67 0.67 rg\n0 834.5 7.5 7.5 re\nB\n"},
      {"an extended pen draws like a plain one",
       [](EmfBuilder& b) {
         // The style combines several flags. The dash part picks the array and the width 4 becomes
         // 3 points; the geometric and flat-cap flags leave no operator in the expected text.
         b.W().ExtCreatePen(1, kPsGeometric | kPsDash | kPsEndcapFlat, 4, Rgb(0, 255, 0));
         b.Select(1).MoveTo(0, 0).LineTo(10, 0);
       },
       "0 1 0 RG\n[4 4 ] 0 d\n3 w\n0 842 m\n7.5 842 l\nS\n"},
      {"a pattern brush keeps the brush selected before it",
       [](EmfBuilder& b) {
         // Red goes in first so that the fill shows which brush is in force after the pattern
         // brush is selected. The null pen keeps the border out of the expected text.
         b.CreateBrush(1, kBsSolid, Rgb(255, 0, 0)).Select(1).SelectStock(kNullPen);
         const Dib pattern(8, 8, 1);
         b.W().CreateDibPatternBrush(2, kDibRgbColors, pattern.InfoBytes(), pattern.bits());
         // Selecting the pattern brush succeeds but changes no colour: the rectangle is filled
         // with the red chosen before it.
         b.Select(2).Box(kEmrRectangle, {0, 0, 10, 10});
       },
       "1 0 0 rg\n0 834.5 7.5 7.5 re\nf\n"},
  };
  for (const ContentCase& c : cases) {
    // A new builder for each row, so no handle, pen or clip from one case reaches the next.
    EmfBuilder b;
    c.records(b);
    EXPECT_EQ(ReplayContent(b.Finish()), "q\n" + c.expected + "Q\n") << c.name;
  }
}

TEST(PdfEnum, RoundRectangleIsNormalisedWithCornersInPoints) {
  EmfBuilder b;
  // The corners of the box are given the wrong way round, lower right first; the outline must
  // still come out as the box from (0, 0) to (40, 40).
  b.W().RoundRect({40, 40, 0, 0}, {20, 10});
  // Selected after the shape, so it must not affect it: the expected text still ends in "B",
  // filled and stroked.
  b.SelectStock(kNullPen);
  const std::string content = ReplayContent(b.Finish());
  // The same outline drawn directly: box (0, 0)-(40, 40), corners 20 x 10 pixels, the
  // corner height downwards.
  ReplayPage direct;
  // 40 pixels are 30 points, so the box ends at 842 - 30 = 812. The corner of 20 x 10 pixels is 15
  // x 7.5 points, the height negative because y grows upwards in a PDF.
  direct.doc.Canvas().RoundRect(0, 842, 30, 812, 15, -7.5f);
  // The direct drawing yields the bare outline without "q", "Q" or paint operator, so it can be
  // set into the expected text between the colours and the "B".
  EXPECT_EQ(content, std::string("q\n") + kBasePen + "0 0 0 rg\n" + direct.Content() + "B\nQ\n");
}

TEST(PdfEnum, EllipseIsFourCurvesPainted) {
  EmfBuilder b;
  b.Box(kEmrEllipse, {0, 0, 40, 20});
  const std::string content = ReplayContent(b.Finish());
  // Counts the curves instead of comparing their control points, which the test leaves open.
  EXPECT_EQ(Count(content, " c\n"), 4u) << content;
  // The path starts at the middle of the left side: 10 pixels down is 842 - 7.5 = 834.5.
  EXPECT_NE(content.find("0 834.5 m\n"), std::string::npos) << content;  // left middle
  EXPECT_NE(content.find("B\nQ\n"), std::string::npos) << content;
}

// Follows points through window, viewport and world transform to the page. Most cases select the
// black stock pen, one logical unit wide, so that the line width shows the scale too; the base
// pen's width of 0 would hide it.
TEST(PdfEnum, Mapping) {
  const ContentCase cases[] = {
      {"window and viewport: (logical - window origin) * viewport / window + viewport origin",
       [](EmfBuilder& b) {
         // The extents halve the drawing: 200 window units fill 100 viewport units.
         b.PointRecord(kEmrSetWindowExtEx, 200, 200).PointRecord(kEmrSetViewportExtEx, 100, 100);
         b.PointRecord(kEmrSetWindowOrgEx, 10, 10).PointRecord(kEmrSetViewportOrgEx, 20, 0);
         // x = 110 gives (110 - 10) x 100 / 200 + 20 = 70 pixels, or 52.5 points, and 210 gives
         // 120 pixels, or 90 points. The pen is 0.5 x 0.75 = 0.375 points wide, written as 0.38.
         b.SelectStock(kBlackPen).MoveTo(110, 10).LineTo(210, 10);
       },
       // device x 70 and 120, y 0; the stock pen is one logical unit, half a pixel here
       "0 0 0 RG\n[] 0 d\n0.38 w\n52.5 842 m\n90 842 l\nS\n"},
      {"world transform scales and moves",
       [](EmfBuilder& b) {
         // The matrix doubles and then moves by (10, 20): x = 10 becomes 30 pixels, or 22.5
         // points, and y = 0 becomes 20 pixels, or 842 - 15 = 827. The pen doubles to 1.5 points.
         b.WorldTransform({2, 0, 0, 2, 10, 20}).SelectStock(kNullBrush).SelectStock(kNullPen);
         b.SelectStock(kBlackPen).MoveTo(0, 0).LineTo(10, 0);
       },
       "0 0 0 RG\n[] 0 d\n1.5 w\n7.5 827 m\n22.5 827 l\nS\n"},
      {"a transform put before the world transform acts first",
       [](EmfBuilder& b) {
         // Together with the next case this pins down the order of multiplication. The scale is 3
         // x 2 = 6 in both, so the pen is 4.5 points in both, and the order shows in the offsets
         // alone.
         b.WorldTransform({2, 0, 0, 2, 10, 20}).ModifyWorldTransform({3, 0, 0, 3, 5, 0}, kMwtLeftMultiply);
         b.SelectStock(kBlackPen).MoveTo(0, 0).LineTo(10, 0);
       },
       // (0, 0) -> (5, 0) -> (20, 20); (10, 0) -> (35, 0) -> (80, 20); the pen 6 units
       "0 0 0 RG\n[] 0 d\n4.5 w\n15 827 m\n60 827 l\nS\n"},
      {"a transform put after the world transform acts last",
       [](EmfBuilder& b) {
         b.WorldTransform({2, 0, 0, 2, 10, 20}).ModifyWorldTransform({3, 0, 0, 3, 5, 0}, kMwtRightMultiply);
         b.SelectStock(kBlackPen).MoveTo(0, 0).LineTo(10, 0);
       },
       // (0, 0) -> (10, 20) -> (35, 60); (10, 0) -> (30, 20) -> (95, 60)
       "0 0 0 RG\n[] 0 d\n4.5 w\n26.25 797 m\n71.25 797 l\nS\n"},
      {"resetting the transform to identity",
       [](EmfBuilder& b) {
         // The matrix handed over with this mode is ignored: neither its factor 3 nor its offset 5
         // shows, and the pen is back to 0.75 points.
         b.WorldTransform({2, 0, 0, 2, 10, 20}).ModifyWorldTransform({3, 0, 0, 3, 5, 0}, kMwtIdentity);
         b.SelectStock(kBlackPen).MoveTo(0, 0).LineTo(10, 0);
       },
       "0 0 0 RG\n[] 0 d\n0.75 w\n0 842 m\n7.5 842 l\nS\n"},
      {"restoring the state drops a transform set after the save",
       [](EmfBuilder& b) {
         b.SaveDc().WorldTransform({2, 0, 0, 2, 10, 20}).RestoreDc();
         b.MoveTo(0, 0).LineTo(10, 0);
       },
       std::string(kBasePen) + "0 842 m\n7.5 842 l\nS\n"},
      {"restoring the state brings back its window origin",
       [](EmfBuilder& b) {
         // If the origin outlived the restore, (0, 0) would land at pixel (-100, -100) instead of
         // the page's top left corner.
         b.SaveDc().PointRecord(kEmrSetWindowOrgEx, 100, 100).RestoreDc();
         b.MoveTo(0, 0).LineTo(10, 0);
       },
       std::string(kBasePen) + "0 842 m\n7.5 842 l\nS\n"},
  };
  for (const ContentCase& c : cases) {
    EmfBuilder b;
    c.records(b);
    EXPECT_EQ(ReplayContent(b.Finish()), "q\n" + c.expected + "Q\n") << c.name;
  }
}

// Clips become a "q", a path and "W n", written when something is first drawn under them. PDF has
// no operator that widens a clip, so ending one takes a "Q", and that also throws away the colours
// and pen set since the "q". The expected texts therefore repeat the pen and fill colour after a
// "Q" and leave them out elsewhere.
TEST(PdfEnum, RectangularClipsBecomeClipPaths) {
  const Rect left{0, 0, 100, 100};
  const Rect right{200, 0, 300, 100};
  const Rect both[] = {left, right};
  // Includes the fill colour, since it is the first fill in each case that uses it; the next
  // string leaves it out and fits only where the colour is still in force.
  const std::string rect1 = "0 0 0 rg\n7.5 827 7.5 7.5 re\nB\n";   // {10, 10, 20, 20}
  const std::string rect2 = "22.5 812 7.5 7.5 re\nB\n";            // {30, 30, 40, 40}, colours known
  const ContentCase cases[] = {
      {"an intersected rectangle clips in a state of its own, which the restore ends",
       [](EmfBuilder& b) {
         // 100 pixels are 75 points, so the clip's lower edge is 842 - 75 = 767.
         b.SaveDc().Box(kEmrIntersectClipRect, {0, 0, 100, 100}).Box(kEmrRectangle, {10, 10, 20, 20});
         b.RestoreDc().Box(kEmrRectangle, {30, 30, 40, 40});
       },
       // After the "Q" the pen and fill colour are unknown again and written anew.
       "q\n0 767 75 75 re\nW\nn\n" + std::string(kBasePen) + rect1 + "Q\n" + kBasePen + "0 0 0 rg\n" + rect2},
      {"a narrower rectangle adds its path inside the same state",
       [](EmfBuilder& b) {
         b.Box(kEmrIntersectClipRect, {0, 0, 100, 100}).Box(kEmrRectangle, {10, 10, 20, 20});
         // Narrowing needs no "Q", because a second "W" intersects with the clip in force. The
         // colours therefore stay known and the second rectangle does not name them. 50 pixels are
         // 37.5 points, down to 842 - 37.5 = 804.5.
         b.Box(kEmrIntersectClipRect, {0, 0, 50, 50}).Box(kEmrRectangle, {30, 30, 40, 40});
       },
       "q\n0 767 75 75 re\nW\nn\n" + std::string(kBasePen) + rect1 + "0 804.5 37.5 37.5 re\nW\nn\n" + rect2 +
           "Q\n"},
      {"a region of two rectangles in device units; selecting no region ends the clip",
       [&](EmfBuilder& b) {
         const Rect bound{0, 0, 300, 100};
         // Both rectangles go into one path ahead of a single "W", so the clip is their union. A
         // "W" for each would leave their intersection, which is empty here.
         b.W().ClipRegion(kRgnCopy, &bound, both);
         b.Box(kEmrRectangle, {10, 10, 20, 20});
         // A null bound means no region at all, which ends the clip. The next case passes a bound
         // with no rectangles, which is a region that is empty.
         b.W().ClipRegion(kRgnCopy, nullptr, {});
         b.Box(kEmrRectangle, {30, 30, 40, 40});
       },
       "q\n0 767 75 75 re\n150 767 75 75 re\nW\nn\n" + std::string(kBasePen) + rect1 + "Q\n" + kBasePen +
           "0 0 0 rg\n" + rect2},
      {"an empty region lets nothing through",
       [](EmfBuilder& b) {
         const Rect bound{};
         // The empty region is written as a rectangle of size 0. The shape drawn under it still
         // appears in the content, but nothing of it shows on the page.
         b.W().ClipRegion(kRgnCopy, &bound, {});
         b.Box(kEmrRectangle, {10, 10, 20, 20});
       },
       "q\n0 0 0 0 re\nW\nn\n" + std::string(kBasePen) + rect1 + "Q\n"},
      {"a clip that nothing is drawn in writes nothing",
       [](EmfBuilder& b) {
         // Saved, clipped and restored with no drawing in between: the clip was never written, so
         // there is no "q" to close either.
         b.SaveDc().Box(kEmrIntersectClipRect, {0, 0, 100, 100}).RestoreDc();
         b.Box(kEmrRectangle, {10, 10, 20, 20});
       },
       std::string(kBasePen) + rect1},
      {"a line path is stroked inside its clip",
       [](EmfBuilder& b) {
         // The line is still waiting to be stroked when the restore arrives. Its "S" has to come
         // before the "Q", or it would be painted without the clip.
         b.SaveDc().Box(kEmrIntersectClipRect, {0, 0, 100, 100}).MoveTo(0, 10).LineTo(20, 10).RestoreDc();
       },
       "q\n0 767 75 75 re\nW\nn\n" + std::string(kBasePen) + "0 834.5 m\n15 834.5 l\nS\nQ\n"},
  };
  for (const ContentCase& c : cases) {
    EmfBuilder b;
    c.records(b);
    EXPECT_EQ(ReplayContent(b.Finish()), "q\n" + c.expected + "Q\n") << c.name;
  }
}

TEST(PdfEnum, ScaleAndOffsetsOfTheReplay) {
  ReplayPage p;
  EmfBuilder b;
  b.MoveTo(10, 10).LineTo(20, 10);
  // The arguments are scale, x offset and y offset. Pixel (10, 10) becomes x = 10 x 1.5 + 10 = 25
  // and y = 842 - 10 x 1.5 + 20 = 847, so a positive y offset moves the drawing up.
  p.doc.Canvas().DrawMetafile(b.Finish(), 2, 10, 20);
  // 1.5 points per pixel; x moves right by 10, y by 20 from the top of the page.
  EXPECT_EQ(p.Content(), std::string("q\n") + kBasePen + "25 847 m\n40 847 l\nS\nQ\n");
}

TEST(PdfEnum, SavedStatesBeyondTenAndRestoresBelowTheBaseAreIgnored) {
  {
    // Eleven saves keep ten; eleven restores come back to the base, the twelfth is
    // ignored: the null brush selected at the deepest level is gone.
    EmfBuilder b;
    for (int i = 0; i < 11; ++i) b.SaveDc();
    b.SelectStock(kNullBrush);
    for (int i = 0; i < 12; ++i) b.RestoreDc();
    b.Box(kEmrRectangle, {0, 0, 10, 10});
    EXPECT_EQ(ReplayContent(b.Finish()), std::string("q\n") + kBasePen + "0 0 0 rg\n0 834.5 7.5 7.5 re\nB\nQ\n");
  }
  {
    // A restore at the base changes nothing.
    EmfBuilder b;
    // The brush is selected in the base state itself, which no save has stored. It therefore
    // survives both restores, and the rectangle is stroked without a fill.
    b.SelectStock(kNullBrush).RestoreDc().RestoreDc().Box(kEmrRectangle, {0, 0, 10, 10});
    EXPECT_EQ(ReplayContent(b.Finish()), std::string("q\n") + kBasePen + "0 834.5 7.5 7.5 re\nS\nQ\n");
  }
}

// One kind of damage and how the replay must report it. The message is searched for within the
// error text, so it can be a part of it.
struct DamageCase {
  const char* name;
  std::function<void(EmfBuilder&)> records;
  EnumerateStatus status;
  std::string_view message;
};

TEST(PdfEnum, DamagedRecordsEndThePageCleanly) {
  Dib dib(2, 2, 24);
  // Two outcomes are told apart. Malformed stands for a record whose own data cannot be right,
  // such as a handle outside the table or a count beyond the record's end. Stopped stands for a
  // sound record that cannot be carried out, such as selecting an empty slot. The table holds 8
  // handles, so 8 is the first one outside it, and handle 0 cannot be deleted.
  const DamageCase cases[] = {
      {"creating a handle outside the table",
       [](EmfBuilder& b) { b.CreatePen(8, kPsSolid, 1, 0); }, EnumerateStatus::Malformed,
       "object handle 8 outside the table of 8"},
      {"selecting a handle outside the table", [](EmfBuilder& b) { b.Select(100); },
       EnumerateStatus::Malformed, "object handle 100"},
      {"deleting handle 0", [](EmfBuilder& b) { b.Delete(0); }, EnumerateStatus::Malformed,
       "object handle 0"},
      {"selecting an empty slot", [](EmfBuilder& b) { b.Select(3); }, EnumerateStatus::Stopped,
       "selects object 3"},
      {"selecting a deleted object",
       [](EmfBuilder& b) { b.CreatePen(3, kPsSolid, 1, 0).Delete(3).Select(3); },
       EnumerateStatus::Stopped, "selects object 3"},
      {"a line record too short for its point", [](EmfBuilder& b) { b.U32Record(kEmrLineTo, 5); },
       EnumerateStatus::Malformed, "too short"},
      {"a polygon whose count overruns the record",
       [](EmfBuilder& b) {
         const Point pts[] = {{0, 0}, {1, 1}};
         // Mark is taken before the record is added and so gives the record's start, from which
         // the field offsets are counted. The other patched cases below work the same way.
         const size_t at = b.Mark();
         b.Poly(kEmrPolygon, pts);
         // The record was written with two points; claiming a third makes the count run past its
         // end.
         b.PatchU32(at + PolyView::kCount, 3);
       },
       EnumerateStatus::Malformed, "3 points do not fit"},
      {"a bitmap whose bits lie outside its record",
       [&](EmfBuilder& b) {
         const size_t at = b.Mark();
         b.StretchDiBits(0, 0, 2, 2, dib);
         b.PatchU32(at + StretchDiBitsLayout::kBitmap + 8, 4000);  // where the bits start
       },
       EnumerateStatus::Malformed, "bitmap offsets point outside the record"},
      {"text whose characters lie outside its record",
       [](EmfBuilder& b) {
         const size_t at = b.Mark();
         b.Text(0, 20, u"ab");
         // The record holds two characters and now claims 1,000.
         b.PatchU32(at + TextOutView::kCount, 1000);
       },
       EnumerateStatus::Malformed, "text outside the record"},
      {"a comment longer than its record",
       [](EmfBuilder& b) {
         const uint8_t data[] = {1, 'x'};
         const size_t at = b.Mark();
         b.Comment(data);
         // Two bytes of data were written, and the size field now says 100.
         b.PatchU32(at + CommentView::kDataSize, 100);
       },
       EnumerateStatus::Malformed, "comment data runs past the record"},
  };
  for (const DamageCase& c : cases) {
    EmfBuilder b;
    // A line drawn before the damage stays, and its path is closed before the "Q".
    b.MoveTo(0, 0).LineTo(10, 0);
    c.records(b);
    b.Box(kEmrRectangle, {0, 0, 10, 10});  // never reached
    ReplayPage p;
    const EnumerateResult r = p.Draw(b.Finish());
    EXPECT_EQ(r.status, c.status) << c.name;
    EXPECT_NE(r.error.find(c.message), std::string::npos) << c.name << ": " << r.error;
    // The rectangle is absent, which shows that the replay ended at the damaged record, and the
    // single "Q" shows that the page was still closed properly.
    EXPECT_EQ(p.Content(), std::string("q\n") + kBasePen + "0 842 m\n7.5 842 l\nS\nQ\n") << c.name;
  }
}

TEST(PdfEnum, DamagedMetafileStructureIsReported) {
  // Two sound records, a move and a line, taken as raw bytes so that one size field can be
  // falsified.
  std::vector<uint8_t> bytes = EmfBuilder().MoveTo(0, 0).LineTo(5, 5).Bytes();
  // The line record claims to run past the end of the metafile.
  EmfBytes view(bytes);
  // The move record is 16 bytes long and comes right after the header, so the line record starts
  // here. The check that follows guards this offset against a change in the builder.
  size_t at = kEmrHeaderSize + 16;
  ASSERT_EQ(view.U32(at), kEmrLineTo);
  // A record starts with its type and then its size, each four bytes, so the size is at +4.
  EmfWriter(bytes).PatchU32(at + 4, 4096);
  // The metafile can still be opened: the damage lies in a record's size, and the replay is what
  // reports it.
  const std::optional<Metafile> m = Metafile::FromBytes(bytes);
  ASSERT_TRUE(m);
  ReplayPage p;
  const EnumerateResult r = p.Draw(*m);
  EXPECT_EQ(r.status, EnumerateStatus::Malformed);
  // The move before the damaged record writes nothing by itself, so an empty page remains.
  EXPECT_EQ(p.Content(), "q\nQ\n");
}

// --- bitmaps ----------------------------------------------------------------------------

Dib Quadrants() {
  // 2 x 2, bottom-up: top row red, green; bottom row blue, white.
  Dib d(2, 2, 24);
  // Writes one pixel, counting y from the top of the picture. The bytes of a 24-bit bitmap are
  // stored blue, green, red, three to a pixel.
  const auto set = [&](int32_t x, int32_t y, ColorRef c) {
    uint8_t* p = d.Row(y) + 3 * x;
    p[0] = BlueOf(c);
    p[1] = GreenOf(c);
    p[2] = RedOf(c);
  };
  set(0, 0, Rgb(255, 0, 0));
  set(1, 0, Rgb(0, 255, 0));
  set(0, 1, Rgb(0, 0, 255));
  set(1, 1, Rgb(255, 255, 255));
  return d;
}

// Gives null both when the document holds no or several objects and when its one object is not an
// image. Callers check for null before using it.
PdfImage* OnlyImage(PdfDocument& doc) {
  if (doc.XObjectList().ItemCount() != 1) return nullptr;
  return dynamic_cast<PdfImage*>(doc.XObjectList().ItemAt(0));
}

TEST(PdfEnum, BitmapsBecomeImagesInTheirDestination) {
  ReplayPage p;
  EmfBuilder b;
  // 100 x 50 pixels become 75 x 37.5 points. The matrix places the lower left corner: x = 10 x
  // 0.75 = 7.5, and y = 842 - 60 x 0.75 = 797.
  b.StretchDiBits(10, 10, 100, 50, Quadrants());
  p.Draw(b.Finish());
  EXPECT_EQ(p.Content(), "q\nq\n75 0 0 37.5 7.5 797 cm\n/CorImg0 Do\nQ\nQ\n");
  PdfImage* image = OnlyImage(p.doc);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->Width(), 2);
  // The image holds red, green, blue, with the top row first, whatever order the bitmap stores.
  // The length is given because the data contains zero bytes, which would end a plain C string.
  EXPECT_EQ(image->Data().ReadAll(), std::string("\xFF\x00\x00\x00\xFF\x00\x00\x00\xFF\xFF\xFF\xFF", 12));
}

// Copies one pixel from source position (0, 0) of the same picture through two record types. The
// picture has red at the top left and blue at the bottom left, so the colour that arrives tells
// which edge the source is counted from.
TEST(PdfEnum, SourceRectanglesCountFromWhereTheRecordSays) {
  struct Case {
    const char* name;
    bool stretchDiBits;
    std::string pixel;  // the one pixel copied from source (0, 0) size 1 x 1
  };
  const Case cases[] = {
      // A bottom-up bitmap's first stored row is its bottom row.
      {"device-independent bits: from the bottom", true, std::string("\x00\x00\xFF", 3)},
      // A block transfer's source is a device context, counted from the top.
      {"block transfer: from the top", false, std::string("\xFF\x00\x00", 3)},
  };
  for (const Case& c : cases) {
    EmfBuilder b;
    const Dib d = Quadrants();
    if (c.stretchDiBits) {
      b.StretchDiBits(0, 0, 1, 1, d, 0, 0, 1, 1);
    } else {
      const std::vector<uint8_t> info = d.InfoBytes();
      // This transfer does not scale, so the size is given for the destination alone, and the
      // source origin keeps its default.
      BitmapTransferFields t;
      t.destSize = {1, 1};
      t.info = info;
      t.bits = d.bits();
      b.W().BitBlt(t);
    }
    ReplayPage p;
    EXPECT_EQ(p.Draw(b.Finish()).status, EnumerateStatus::Completed) << c.name;
    PdfImage* image = OnlyImage(p.doc);
    ASSERT_NE(image, nullptr) << c.name;
    EXPECT_EQ(image->Data().ReadAll(), c.pixel) << c.name;
  }
}

TEST(PdfEnum, StretchedBlockTransferKeepsTheSourceShape) {
  // 3 x 2: top row red, green, blue; bottom row white, black, grey.
  Dib wide(3, 2, 24);
  const ColorRef colors[2][3] = {{Rgb(255, 0, 0), Rgb(0, 255, 0), Rgb(0, 0, 255)},
                                 {Rgb(255, 255, 255), Rgb(0, 0, 0), Rgb(128, 128, 128)}};
  for (int32_t y = 0; y < 2; ++y) {
    for (int32_t x = 0; x < 3; ++x) {
      // Same byte order as in Quadrants: blue, green, red.
      uint8_t* p = wide.Row(y) + 3 * x;
      p[0] = BlueOf(colors[y][x]);
      p[1] = GreenOf(colors[y][x]);
      p[2] = RedOf(colors[y][x]);
    }
  }
  Metafile m(794, 1123);
  {
    MetafileCanvas c(m);
    // Stretches 3 x 2 pixels to 30 x 10, ten times across and five times down. The image must keep
    // its 3 x 2 pixels and leave the stretching to the matrix: 22.5 x 7.5 points with the lower
    // edge at 842 - 20 x 0.75 = 827.
    c.StretchBlt(10, 10, 30, 10, wide, 0, 0, 3, 2, kSrcCopy);
  }
  ReplayPage p;
  EXPECT_EQ(p.Draw(m).status, EnumerateStatus::Completed);
  EXPECT_EQ(p.Content(), "q\nq\n22.5 0 0 7.5 7.5 827 cm\n/CorImg0 Do\nQ\nQ\n");
  PdfImage* image = OnlyImage(p.doc);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->Width(), 3);
  EXPECT_EQ(image->Height(), 2);
  // Six pixels of three bytes make 18. Rows of a bitmap are padded to four bytes, 9 to 12 here,
  // and that padding must not reach the image.
  EXPECT_EQ(image->Data().ReadAll(), std::string("\xFF\x00\x00\x00\xFF\x00\x00\x00\xFF"
                                                 "\xFF\xFF\xFF\x00\x00\x00\x80\x80\x80",
                                                 18));
}

TEST(PdfEnum, SourceBeyondTheBitmapIsClippedAndTheDestinationWithIt) {
  ReplayPage p;
  EmfBuilder b;
  // Source 4 x 4 from (0, 0) of a 2 x 2 bitmap, into 40 x 40: only the bitmap's own
  // 2 x 2 pixels are copied, into the destination's first 20 x 20 (the source counts
  // from the bottom, so that quarter is the lower left one).
  b.StretchDiBits(0, 0, 40, 40, Quadrants(), 0, 0, 4, 4);
  p.Draw(b.Finish());
  EXPECT_EQ(p.Content(), "q\nq\n15 0 0 15 0 812 cm\n/CorImg0 Do\nQ\nQ\n");
  ASSERT_NE(OnlyImage(p.doc), nullptr);
  EXPECT_EQ(OnlyImage(p.doc)->Width(), 2);
}

TEST(PdfEnum, MaskedTransferDrawsItsPieceThroughItsStencil) {
  // Source: columns 1 and 2 of a 3 x 2 bitmap; the mask's pixel (2, 0) lies under the
  // source's (1, 0), and its black pixels leave the page alone.
  Dib source(3, 2, 24);
  // Fills each row of nine bytes with one value, 0x40 on top and 0x41 below; the bytes serve as
  // mere content, since the test looks at size, placement and stencil.
  for (int32_t y = 0; y < 2; ++y) std::fill(source.Row(y), source.Row(y) + 9, static_cast<uint8_t>(0x40 + y));
  Dib mask(4, 2, 1);
  // Makes index 1 white. A set bit in the mask therefore means that the source pixel shows.
  mask.palette()[1] = {0xFF, 0xFF, 0xFF, 0};
  // The highest bit is the leftmost pixel, so this bit is column 2.
  mask.Row(0)[0] = 0b0010'0000;  // only (2, 0) white: the source's (1, 0) shows
  mask.Row(1)[0] = 0b0011'0000;  // (2, 1) and (3, 1): the whole bottom row shows
  const std::vector<uint8_t> info = source.InfoBytes();
  const std::vector<uint8_t> maskInfo = mask.InfoBytes();
  struct Case {
    const char* name;
    // The destination is given by three corners, in the order upper left, upper right, lower left.
    // The mirrored case swaps left and right, which gives the matrix a negative width starting at
    // the right edge, 30 x 0.75 = 22.5.
    std::array<Point, 3> corners;
    const char* placement;
  };
  const Case cases[] = {
      {"upright", {Point{10, 10}, Point{30, 10}, Point{10, 30}}, "15 0 0 15 7.5 819.5 cm\n"},
      {"mirrored", {Point{30, 10}, Point{10, 10}, Point{30, 30}}, "-15 0 0 15 22.5 819.5 cm\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BitmapTransferFields t;
    t.corners = c.corners;
    t.source = {1, 0};
    t.sourceSize = {2, 2};
    t.info = info;
    t.bits = source.bits();
    // Pixel (x, y) of the copied piece is ruled by mask pixel (2 + x, y). Piece pixel (0, 0) reads
    // the white (2, 0) and shows; (1, 0) reads the black (3, 0) and is left out.
    t.maskOrigin = {2, 0};
    t.maskInfo = maskInfo;
    t.maskBits = mask.bits();
    EmfBuilder b;
    b.W().PlgBlt(t);
    ReplayPage p;
    EXPECT_EQ(p.Draw(b.Finish()).status, EnumerateStatus::Completed);
    EXPECT_NE(p.Content().find(std::string(c.placement) + "/CorImg0 Do\n"), std::string::npos) << p.Content();
    PdfImage* image = OnlyImage(p.doc);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->Width(), 2);
    EXPECT_EQ(image->Height(), 2);
    // The stencil is a stream under the image's "Mask" entry; a missing entry or one of another
    // type gives null here.
    auto* stencil = dynamic_cast<PdfStream*>(image->StreamDict().ValueOf("Mask"));
    ASSERT_NE(stencil, nullptr);
    // In the stencil a set bit hides its pixel, the reverse of the mask in the record: 0x40 hides
    // the second pixel of the top row, and 0 hides nothing below.
    EXPECT_EQ(stencil->Data().ReadAll(), std::string("\x40\x00", 2));  // top row: the source's (2, 0) stays out
  }
}

// An alpha blend's piece becomes an image of its colours (divided by the coverage they
// were multiplied with) and a coverage the document turns into a soft mask, a stencil or
// nothing.
TEST(PdfEnum, AlphaBlendsCarryTheirCoverageToTheImage) {
  // Three pixels, B G R A premultiplied: red half covered, blue not covered, green wholly.
  Dib source(3, 1, 32);
  // Premultiplied red is 128 at coverage 128, so dividing gives 128 x 255 / 128 = 255, the 0xFF of
  // redBlack.
  const uint8_t pixels[] = {0, 0, 128, 128, 0, 0, 0, 0, 0, 255, 0, 255};
  std::memcpy(source.Row(0), pixels, sizeof pixels);
  const std::vector<uint8_t> info = source.InfoBytes();
  struct Case {
    const char* name;
    // Made of a factor for the whole source and a flag saying whether the pixels carry their own
    // coverage.
    uint32_t blend;
    int32_t sx;  // the source's first column; two columns are drawn
    bool archival;
    std::string colours;
    const char* smask;    // the soft mask's two bytes, or null for none
    const char* stencil;  // the stencil's row byte, or null for none
    const char* header;
  };
  const std::string redBlack("\xFF\x00\x00\x00\x00\x00", 6);
  // Without the flag the pixels count as plain colours and are not divided, so red stays at 0x80.
  const std::string asStored("\x80\x00\x00\x00\x00\x00", 6);
  // Coverage of 128 and 0 needs a soft mask, and with it the header 1.4. Coverage of 0 and 255
  // fits in a stencil, where 0x80 hides the first pixel. In an archival document there is no soft
  // mask: the half-covered pixel shows in full and 0x40 hides the uncovered one. A factor of 51 is
  // 0x33 for both pixels.
  const Case cases[] = {
      {"partly covered", BlendFunction(255, kAcSrcAlpha), 0, false, redBlack, "\x80\x00", nullptr, "%PDF-1.4\n"},
      {"shown or not", BlendFunction(255, kAcSrcAlpha), 1, false, std::string("\x00\x00\x00\x00\xFF\x00", 6),
       nullptr, "\x80", "%PDF-1.3\n"},
      {"partly covered, archival", BlendFunction(255, kAcSrcAlpha), 0, true, redBlack, nullptr, "\x40", nullptr},
      {"the whole source faded", BlendFunction(51, 0), 0, false, asStored, "\x33\x33", nullptr, "%PDF-1.4\n"},
      {"neither faded nor its own coverage", BlendFunction(255, 0), 0, false, asStored, nullptr, nullptr,
       "%PDF-1.3\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BitmapTransferFields t;
    // The bounds include their last pixel: 10 + 20 - 1 = 29 and 10 + 10 - 1 = 19.
    t.bounds = {10, 10, 29, 19};
    t.dest = {10, 10};
    t.destSize = {20, 10};
    t.blend = c.blend;
    t.source = {c.sx, 0};
    t.sourceSize = {2, 1};
    t.info = info;
    t.bits = source.bits();
    EmfBuilder b;
    b.W().AlphaBlend(t);
    // Built directly because the archival setting is passed to the constructor.
    PdfDocument doc(false, 1252, c.archival);
    doc.AddPage();
    EXPECT_EQ(doc.Canvas().DrawMetafile(b.Finish(), 1, 0, 0).status, EnumerateStatus::Completed);
    EXPECT_NE(test::PageContent(doc.Pages().back()).find("15 0 0 7.5 7.5 827 cm\n/CorImg0 Do\n"),
              std::string::npos);
    PdfImage* image = OnlyImage(doc);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->Data().ReadAll(), c.colours);
    auto* soft = dynamic_cast<PdfStream*>(image->StreamDict().ValueOf("SMask"));
    auto* stencil = dynamic_cast<PdfStream*>(image->StreamDict().ValueOf("Mask"));
    // Checked with ASSERT, since the comparisons below read c.smask and c.stencil and rely on them
    // being set whenever the image has such an entry.
    ASSERT_EQ(soft != nullptr, c.smask != nullptr);
    ASSERT_EQ(stencil != nullptr, c.stencil != nullptr);
    if (soft) {
      EXPECT_EQ(soft->Data().ReadAll(), std::string(c.smask, 2));
    }
    if (stencil) {
      EXPECT_EQ(stencil->Data().ReadAll(), std::string(c.stencil, 1));
    }
    // The archival case gives no header, and it is then not compared.
    if (c.header) {
      EXPECT_EQ(doc.HeaderText(), c.header);
    }
  }
}

TEST(PdfEnum, MaskedTransferWithoutABitmapPaintsNothing) {
  BitmapTransferFields t;
  // The destination and source size are set but no bitmap is attached. The record counts as
  // completed, not as damaged, and leaves the page empty.
  t.corners = {Point{0, 0}, Point{10, 0}, Point{0, 10}};
  t.sourceSize = {10, 10};
  EmfBuilder b;
  b.W().PlgBlt(t);
  ReplayPage p;
  EXPECT_EQ(p.Draw(b.Finish()).status, EnumerateStatus::Completed);
  EXPECT_EQ(p.Content(), "q\nQ\n");
}

TEST(PdfEnum, MonochromeBitmapStaysOneBitAndBecomesIndexed) {
  Dib mono(8, 1, 1);
  mono.palette()[1] = {0xFF, 0xFF, 0xFF, 0};
  // The four left pixels have index 0 and the four right ones index 1.
  mono.Row(0)[0] = 0x0F;
  ReplayPage p;
  EmfBuilder b;
  b.StretchDiBits(0, 0, 8, 1, mono);
  p.Draw(b.Finish());
  PdfImage* image = OnlyImage(p.doc);
  ASSERT_NE(image, nullptr);
  // The image data has one byte per pixel and holds palette indices, not colours.
  EXPECT_EQ(image->Data().ReadAll(), std::string("\0\0\0\0\1\1\1\1", 8));
  // An indexed colour space is written as an array that includes the palette; a plain one would be
  // a single name, and this lookup would then give null.
  ASSERT_NE(image->StreamDict().PdfArrayOf("ColorSpace"), nullptr);
}

TEST(PdfEnum, SameBitmapOnTwoPagesIsOneImage) {
  PdfDocument doc(false, 1252);
  EmfBuilder b;
  b.StretchDiBits(0, 0, 20, 20, Quadrants());
  const Metafile m = b.Finish();
  PdfPage* first = doc.AddPage();
  doc.Canvas().DrawMetafile(m);
  // The document's canvas draws on the page added last, so this second replay goes to the second
  // page.
  PdfPage* second = doc.AddPage();
  doc.Canvas().DrawMetafile(m);
  // One object serves both pages, and each page's content draws it under the same name.
  ASSERT_EQ(doc.XObjectList().ItemCount(), 1);
  EXPECT_EQ(dynamic_cast<PdfImage*>(doc.XObjectList().ItemAt(0))->StreamDict().PdfTextOf("Name")->Value(), "CorImg0");
  EXPECT_EQ(Count(test::PageContent(first), "/CorImg0 Do\n"), 1u);
  EXPECT_EQ(Count(test::PageContent(second), "/CorImg0 Do\n"), 1u);
}

TEST(PdfEnum, UnreadableBitmapIsLeftOut) {
  ReplayPage p;
  EmfBuilder b;
  Dib d(2, 2, 24);
  std::vector<uint8_t> info = d.InfoBytes();
  info[16] = 4;  // compression: a JPEG picture we do not read
  BitmapTransferFields t;
  t.bounds = {0, 0, 1, 1};
  t.destSize = {2, 2};
  t.sourceSize = {2, 2};
  t.info = info;
  t.bits = d.bits();
  b.W().StretchDiBits(t);
  // Drawn after the bitmap to show that the replay goes on past a picture it cannot read.
  b.MoveTo(0, 0).LineTo(1, 0);
  EXPECT_EQ(p.Draw(b.Finish()).status, EnumerateStatus::Completed);
  EXPECT_EQ(p.doc.XObjectList().ItemCount(), 0);
  EXPECT_NE(p.Content().find(" l\nS\n"), std::string::npos);
}

// --- text ----------------------------------------------------------------------------------

LogFont ArialPx(int32_t height, bool underline = false, bool strikeOut = false) {
  LogFont lf;
  // A negative height is the size of the characters themselves, without the extra space above
  // them: -16 pixels are 12 points, the "12 Tf" that the tests look for.
  lf.height = height;
  lf.underline = underline ? 1 : 0;
  lf.strikeOut = strikeOut ? 1 : 0;
  lf.SetFaceName(u"Arial");
  return lf;
}

// Two decimals as the canvas writes operands.
std::string Num(double v) {
  // The result ends with a space, so several numbers and an operator can simply be joined: Num(75)
  // + Num(692) + "Td\n".
  return test::Written([&](PdfWrite& w) { w.AddRealSpaced(v); });
}

// The line of the content that ends with the operator, e.g. " Td\n".
std::string LineWith(const std::string& content, std::string_view op) {
  // Finds the first match only. The operator is passed with its leading space and its newline, so
  // that it matches a whole word at the end of a line.
  const size_t end = content.find(op);
  if (end == std::string::npos) return "<no" + std::string(op) + ">";
  const size_t start = content.rfind('\n', end);
  // If the line is the first of the content, start is npos and start + 1 wraps round to 0, so the
  // length still comes out right.
  return content.substr(start == std::string::npos ? 0 : start + 1, end + op.size() - (start + 1));
}

// The width in logical units the replay measures for a text in a font.
int64_t MeasuredUnits(const LogFont& lf, std::u16string_view text) {
  ReplayPage p;
  // The canvas takes the size in points, so the pixel height is made positive and multiplied by
  // 0.75. It must be set before measuring, and the result is divided by 0.75 to get back to units.
  p.doc.Canvas().SetFontByLogFont(lf, -static_cast<float>(lf.height) * 0.75f);
  return std::llround(p.doc.Canvas().MeasureText(text) / 0.75f);
}

// The reference point stays at (100, 200) while the alignment moves the start of the run. Right
// alignment starts it at 100 - 50 = 50 and centring at 100 - 25 = 75. Top alignment puts the
// baseline one ascent below the point, and bottom alignment one descent above it.
TEST(PdfEnumText, AlignmentPlacesTheRun) {
  const LogFont lf = ArialPx(-16);
  const TextMetrics tm = FontSystem::Instance().CreateFont(lf)->textMetrics();
  const int32_t advances[] = {30, 20};  // t = 50
  struct Case {
    const char* name;
    uint32_t align;
    double x;  // logical
    double y;
  };
  const Case cases[] = {
      {"left top", kTaLeft | kTaTop, 100, 200.0 + tm.ascent},
      {"right", kTaRight | kTaBaseline, 50, 200},
      {"centre", kTaCenter | kTaBaseline, 75, 200},
      {"bottom", kTaLeft | kTaBottom, 100, 200.0 - tm.descent},
  };
  for (const Case& c : cases) {
    EmfBuilder b;
    b.CreateFont(1, lf).Select(1).TextAlign(c.align).Text(100, 200, u"AB", advances);
    const std::string content = ReplayContent(b.Finish());
    EXPECT_EQ(LineWith(content, " Td\n"), Num(c.x * 0.75) + Num(842 - c.y * 0.75) + "Td\n") << c.name;
    EXPECT_NE(content.find(" 12 Tf\n"), std::string::npos) << c.name << content;
    EXPECT_NE(content.find("BT\n"), std::string::npos) << c.name;
    EXPECT_NE(content.find("(AB) Tj\nET\n"), std::string::npos) << c.name << content;
  }
}

TEST(PdfEnumText, AdvancesBeyondTheMeasureSpreadOverTheSpaces) {
  const LogFont lf = ArialPx(-16);
  const std::u16string text = u"a b c";
  // The natural width comes from the same measuring as the replay's, so the excess is exact
  // whatever Arial the system provides.
  const int64_t m = MeasuredUnits(lf, text);
  for (const int extra : {6, 2}) {
    // The advances add up to m + extra.
    std::vector<int32_t> dx(text.size(), 0);
    // The whole width is put on the first character, because the sum of the advances is what
    // decides the spacing.
    dx[0] = static_cast<int32_t>(m + extra);
    EmfBuilder b;
    b.CreateFont(1, lf).Select(1).TextAlign(kTaBaseline).Text(10, 100, text, dx);
    const std::string content = ReplayContent(b.Finish());
    if (extra == 6) {
      // 3 units per space, 0.75 points per unit.
      const size_t tw = content.find("2.25 Tw\n");
      ASSERT_NE(tw, std::string::npos) << content;
      // The spacing is set before the text object begins and put back to 0 after it ends.
      EXPECT_LT(tw, content.find("BT\n")) << content;
      EXPECT_NE(content.find("ET\n0 Tw\n"), std::string::npos) << content;
    } else {
      // Not more than one unit per space: no spacing.
      EXPECT_EQ(content.find("Tw\n"), std::string::npos) << content;
    }
  }
}

// The word spacing in force at each text-showing operator, following "q" and "Q" as a
// reader does.
std::vector<double> WordSpacingAtEachShow(const std::string& content) {
  // The lowest entry is the spacing of 0 that a page starts with. It is never popped, so a stray
  // "Q" cannot empty the stack.
  std::vector<double> stack{0}, shown;
  std::istringstream lines(content);
  for (std::string line; std::getline(lines, line);) {
    // "q" saves the spacing in force, so the new level starts with the same value, and "Q" drops
    // whatever was set since.
    if (line == "q") stack.push_back(stack.back());
    if (line == "Q" && stack.size() > 1) stack.pop_back();
    if (line.size() > 3 && line.ends_with(" Tw")) stack.back() = std::stod(line);
    if (line.ends_with(" Tj") || line.ends_with(" TJ")) shown.push_back(stack.back());
  }
  return shown;
}

// A run spread over its spaces leaves no spacing to the runs after it, whether or not
// it was clipped (a "Q" must not bring the spacing back).
TEST(PdfEnumText, SpacingOfASpreadRunEndsWithIt) {
  const LogFont lf = ArialPx(-16);
  const std::u16string text = u"a b c";
  const int64_t m = MeasuredUnits(lf, text);
  std::vector<int32_t> dx(text.size(), 0);
  // Six units over two spaces are 3 units each, or 2.25 points.
  dx[0] = static_cast<int32_t>(m + 6);
  for (const uint32_t options : {0u, static_cast<uint32_t>(kEtoClipped)}) {
    EmfBuilder b;
    b.CreateFont(1, lf).Select(1).TextAlign(kTaBaseline);
    // Large enough to hold both runs, with baselines at 100 and 150, so clipping changes the "q"
    // and "Q" around them but hides no text.
    const Rect clip = options != 0 ? Rect{0, 0, 400, 200} : Rect{};
    b.Text(10, 100, text, dx, options, clip);
    // Drawn without advances, so it has its natural width and must show with a spacing of 0.
    b.Text(10, 150, text, {}, options, clip);
    const std::string content = ReplayContent(b.Finish());
    const std::vector<double> spacing = WordSpacingAtEachShow(content);
    ASSERT_EQ(spacing.size(), 2u) << content;
    EXPECT_DOUBLE_EQ(spacing[0], 2.25) << options << content;
    EXPECT_DOUBLE_EQ(spacing[1], 0) << options << content;
  }
}

TEST(PdfEnumText, ClippedTextIsWrappedInItsOwnState) {
  EmfBuilder b;
  b.CreateFont(1, ArialPx(-16, true)).Select(1).TextAlign(kTaBaseline).TextColor(Rgb(0, 0, 255));
  // A red line is stroked; a green pen is selected but not used before the text.
  b.CreatePen(2, kPsSolid, 1, Rgb(255, 0, 0)).Select(2).MoveTo(0, 0).LineTo(5, 0);
  b.CreatePen(3, kPsSolid, 1, Rgb(0, 255, 0)).Select(3);
  // The clip path in the expected text ends one pixel before the right and bottom edges: 109 x
  // 0.75 = 81.75, and 842 - 59 x 0.75 = 797.75.
  b.Text(10, 50, u"Clipped", {}, kEtoClipped, {10, 20, 110, 60});
  b.MoveTo(0, 5).LineTo(5, 5);
  const std::string content = ReplayContent(b.Finish());
  const std::string clip = "q\n7.5 827 m\n7.5 797.75 l\n81.75 797.75 l\n81.75 827 l\nh\nW\nn\nBT\n";
  const size_t at = content.find(clip);
  ASSERT_NE(at, std::string::npos) << content;
  // The underline inside set the stroke colour, and the "Q" took it back to red: the
  // green line after it must name its colour again.
  EXPECT_NE(content.find("ET\n0 0 1 RG\n", at), std::string::npos) << content;
  EXPECT_NE(content.find("Q\n0 1 0 RG\n0 838.25 m\n", at), std::string::npos) << content;
}

TEST(PdfEnumText, ASecondReplayOnThePageSelectsItsFontAgain) {
  EmfBuilder b;
  b.CreateFont(1, ArialPx(-16)).Select(1).Text(10, 10, u"x");
  const Metafile m = b.Finish();
  ReplayPage p;
  p.Draw(m);
  p.Draw(m);
  // The "Q" ending the first replay dropped the font the second one needs.
  EXPECT_EQ(Count(p.Content(), " Tf\n"), 2u) << p.Content();
}

TEST(PdfEnumText, UnderlineAndStrikeOutAreLinesInTheTextColour) {
  const int32_t dx[] = {40};
  EmfBuilder b;
  b.CreateFont(1, ArialPx(-16, true, true)).Select(1).TextAlign(kTaBaseline).TextColor(Rgb(0, 0, 255));
  // A dashed green pen, so that the decoration lines have to replace colour, dash and width, and
  // put back all three.
  b.CreatePen(2, kPsDash, 3, Rgb(0, 255, 0)).Select(2);
  b.Text(20, 100, u"U", dx);
  // Follows the text to show that the pen is in force again: its path starts without naming the
  // pen's state once more.
  b.MoveTo(0, 0).LineTo(1, 0);
  const std::string content = ReplayContent(b.Finish());
  // size 12 points: lines 0.8 points wide, 2 units below and 5.33 units above the
  // baseline, 40 units long.
  const std::string decoration = "0 0 1 RG\n[] 0 d\n0.8 w\n";
  const std::string penBack = "0 1 0 RG\n[4 4 ] 0 d\n2.25 w\n";
  // The run goes from 20 x 0.75 = 15 to 45 points, with the baseline at 842 - 75 = 767. The
  // underline lies 1.5 points below it at 765.5 and the strike-out 4 points above it at 771. Each
  // line sets its own state and restores the pen afterwards.
  const std::string expected = "ET\n" + decoration + "15 765.5 m\n45 765.5 l\nS\n" + penBack + decoration +
                               "15 771 m\n45 771 l\nS\n" + penBack + "0 842 m\n";
  EXPECT_NE(content.find(expected), std::string::npos) << content;
}

TEST(PdfEnumText, OpaqueBoxIsPaintedInTheBackgroundColour) {
  EmfBuilder b;
  b.U32Record(kEmrSetBkColor, Rgb(255, 255, 0));
  b.Text(10, 10, u"x", {}, kEtoOpaque, {0, 0, 20, 10});
  const std::string content = ReplayContent(b.Finish());
  // Compared with position 0, so the box must open the content and lie beneath the text that
  // follows. 20 x 10 pixels are 15 x 7.5 points.
  EXPECT_EQ(content.find("q\nn\n1 1 0 rg\n0 834.5 15 7.5 re\nf\n"), 0u) << content;
}

TEST(PdfEnumText, TextBeforeAnyFontUsesTheDefaultFont) {
  EmfBuilder b;
  b.Text(10, 10, u"x");
  const std::string content = ReplayContent(b.Finish());
  EXPECT_NE(content.find(" 12 Tf\n"), std::string::npos) << content;
  EXPECT_NE(content.find("(x) Tj\n"), std::string::npos) << content;
}

TEST(PdfEnumText, RotatedFontUsesATextMatrix) {
  LogFont lf = ArialPx(-16);
  // The escapement counts in tenths of a degree, counterclockwise, so 900 makes the text run up
  // the page.
  lf.escapement = 900;
  EmfBuilder b;
  b.CreateFont(1, lf).Select(1).TextAlign(kTaBaseline).Text(100, 200, u"Up");
  const std::string content = ReplayContent(b.Finish());
  // The first four numbers are cos, sin, -sin and cos of 90 degrees. The origin is 100 x 0.75 = 75
  // and 842 - 200 x 0.75 = 692.
  EXPECT_EQ(LineWith(content, " Tm\n"), "0 1 -1 0 75 692 Tm\n") << content;
}

// The alignment offsets of rotated text turn with the text: the run of advance t = 50 at
// (100, 200) starts where the alignment puts it along and across the rotated baseline.
TEST(PdfEnumText, RotatedTextIsAlignedAlongItsOwnBaseline) {
  LogFont lf = ArialPx(-16);
  const TextMetrics tm = FontSystem::Instance().CreateFont(lf)->textMetrics();
  const int32_t advances[] = {30, 20};
  struct Case {
    const char* name;
    int32_t escapement;
    uint32_t align;
    double x;  // text origin, logical units
    double y;
  };
  // Turned by 90 degrees the run goes up the page: "along" is -y, "down from the
  // baseline" is +x.
  const double c30 = std::cos(30 * 3.14159265358979323846 / 180);
  const double s30 = std::sin(30 * 3.14159265358979323846 / 180);
  // With y growing downwards, a step along the baseline is (cos, -sin) and a step down from it is
  // (sin, cos). Centring at 30 degrees goes back 25 units along, and bottom alignment goes up by
  // the descent; both are turned together and rounded to whole units. At 90 degrees, right
  // alignment starts the run 50 units further down, at y = 250.
  const Case cases[] = {
      {"90 degrees, right", 900, kTaRight | kTaBaseline, 100, 250},
      {"90 degrees, centre", 900, kTaCenter | kTaBaseline, 100, 225},
      {"90 degrees, top", 900, kTaLeft | kTaTop, 100.0 + tm.ascent, 200},
      {"90 degrees, bottom", 900, kTaLeft | kTaBottom, 100.0 - tm.descent, 200},
      {"30 degrees, centre and bottom", 300, kTaCenter | kTaBottom,
       100.0 - std::round(25 * c30 + tm.descent * s30), 200.0 - std::round(tm.descent * c30 - 25 * s30)},
      {"30 degrees, right and top", 300, kTaRight | kTaTop,
       100.0 - std::round(50 * c30 - tm.ascent * s30), 200.0 - std::round(-tm.ascent * c30 - 50 * s30)},
  };
  for (const Case& c : cases) {
    lf.escapement = c.escapement;
    EmfBuilder b;
    b.CreateFont(1, lf).Select(1).TextAlign(c.align).Text(100, 200, u"AB", advances);
    const std::string content = ReplayContent(b.Finish());
    // The division drops tenths of a degree, so the table must keep to whole degrees, as 900 and
    // 300 are.
    const double a = c.escapement / 10 * 3.14159265358979323846 / 180;
    const std::string matrix = Num(std::cos(a)) + Num(std::sin(a)) + Num(-std::sin(a)) + Num(std::cos(a));
    EXPECT_EQ(LineWith(content, " Tm\n"), matrix + Num(c.x * 0.75) + Num(842 - c.y * 0.75) + "Tm\n")
        << c.name << "\n" << content;
  }
}

// The number before an operator on the content's line that ends with it, e.g. "Tf".
double Operand(const std::string& content, std::string_view op, int fromEnd) {
  std::istringstream line(LineWith(content, op));
  std::vector<std::string> words;
  for (std::string w; line >> w;) words.push_back(w);
  // fromEnd counts back from the operator, which is 0 itself: 1 is the number right before it, and
  // 6 is the first of the six numbers of "Tm". A line with too few words gives -1.
  return words.size() > static_cast<size_t>(fromEnd) ? std::stod(words[words.size() - 1 - fromEnd]) : -1;
}

// Beyond the page canvas's 300 points a text is set in half (a third...) the size and
// scaled back up by its text matrix; its measure and word spacing follow.
TEST(PdfEnumText, TextLargerThanTheCanvasFontLimitIsDrawnAtItsSize) {
  LogFont lf = ArialPx(-667);  // 500.25 points
  const std::u16string text = u"a b c";
  ReplayPage measure;
  // 500.25 points exceed the limit of 300 and half of that does not, so the text is measured at
  // 250.125 points and the width doubled, as in the replay.
  measure.doc.Canvas().SetFontByLogFont(lf, 500.25f / 2);
  const int64_t m = std::llround(measure.doc.Canvas().MeasureText(text) * 2 / 0.75f);
  // The advances add 3 units to each of the two spaces.
  const int32_t advances[] = {static_cast<int32_t>(m + 6), 0, 0, 0, 0};
  EmfBuilder b;
  b.CreateFont(1, lf).Select(1).TextAlign(kTaBaseline).Text(10, 800, text, advances);
  ReplayPage p;
  ASSERT_EQ(p.Draw(b.Finish()).status, EnumerateStatus::Completed);
  const std::string content = p.Content();
  const double fontSize = Operand(content, " Tf\n", 1);
  EXPECT_LE(fontSize, 300) << content;
  // Font size times matrix scale must give back the full size. The tolerance covers the two
  // decimals of the written font size.
  EXPECT_NEAR(fontSize * Operand(content, " Tm\n", 6), 500.25, 0.01) << content;
  // A scale of 2 in both directions; the origin is not scaled and stays at 10 x 0.75 = 7.5 and 842
  // - 600 = 242.
  EXPECT_EQ(LineWith(content, " Tm\n"), "2 0 0 2 7.5 242 Tm\n") << content;
  // 3 units a space are 2.25 points, in text space scaled by 2.
  EXPECT_NEAR(Operand(content, " Tw\n", 1) * 2, 2.25, 0.011) << content;
}

TEST(PdfEnumText, GlyphIndicesGoThroughTheUnicodeCompanion) {
  const std::shared_ptr<const Font> arial = FontSystem::Instance().CreateFont(ArialPx(-16));
  // The string carries a glyph number in place of a character, which the kEtoGlyphIndex option
  // below announces.
  const std::u16string glyphs{static_cast<char16_t>(arial->GlyphIndex(U'A'))};
  EmfBuilder b;
  b.CreateFont(1, ArialPx(-16)).Select(1).Text(10, 10, glyphs, {}, kEtoGlyphIndex);
  ReplayPage p;
  p.Draw(b.Finish());
  const std::string content = p.Content();
  // Glyph text is shown as a hexadecimal string, which ends in ">", where ordinary text ends in
  // ")".
  EXPECT_NE(content.find("> Tj\n"), std::string::npos) << content;
  EXPECT_EQ(content.find("Tw\n"), std::string::npos) << content;
}

// --- comments ----------------------------------------------------------------------------

TEST(PdfEnum, CommentsAddLinksAndDestinations) {
  PdfDocument doc(false, 1252);
  doc.AddPage();
  EmfBuilder first;
  // The area has its left and right and its top and bottom swapped. The annotation must still come
  // out ordered, from (7.5, 812) to (82.5, 827).
  first.Comment(LinkComment({110, 40, 10, 20}, "chapter"));
  first.Comment(LinkComment({0, 0, 5, 5}, "nowhere"));
  doc.Canvas().DrawMetafile(first.Finish());
  PdfPage* target = doc.AddPage();
  EmfBuilder second;
  // The destination takes its height from the current position, so the move matters: y = 100 gives
  // 842 - 75 = 767.
  second.MoveTo(0, 100).Comment(NamedDestinationComment("chapter"));
  second.Comment(NamedDestinationComment("chapter"));  // a duplicate is refused quietly
  EXPECT_EQ(doc.Canvas().DrawMetafile(second.Finish()).status, EnumerateStatus::Completed);

  PdfArray* annots = doc.Pages()[0]->PdfArrayOf("Annots");
  ASSERT_NE(annots, nullptr);
  ASSERT_EQ(annots->ItemCount(), 2);
  auto* link = dynamic_cast<PdfDictionary*>(annots->ItemAt(0));
  EXPECT_EQ(test::ValueText(*link->ValueOf("Rect")), "[7.5 812 82.5 827 ]");
  ASSERT_NE(link->ValueOf("Dest"), nullptr);
  const std::string dest = test::ValueText(*link->ValueOf("Dest"));
  EXPECT_NE(dest.find(std::to_string(target->Number()) + " 0 R"), std::string::npos) << dest;
  EXPECT_NE(dest.find("/XYZ 0 767 0"), std::string::npos) << dest;
  // The link to "nowhere" keeps its annotation but gets no target.
  EXPECT_EQ(dynamic_cast<PdfDictionary*>(annots->ItemAt(1))->ValueOf("Dest"), nullptr);
  EXPECT_EQ(doc.PendingLinkCount(), 1);
}

TEST(PdfEnum, UriLinksOpenTheirUriAndStayOnThePage) {
  struct Case {
    Rect area;
    const char* rect;  // nullptr: no annotation
  };
  // Areas are cut to the page of 595 x 842 points. The fourth one would reach below the page: its
  // top edge is 842 - 1100 x 0.75 = 17, and its bottom is cut to 0. An area with nothing left on
  // the page makes no annotation.
  const Case cases[] = {
      {{10, 20, 110, 40}, "[7.5 812 82.5 827 ]"},
      {{-50, 20, 110, 40}, "[0 812 82.5 827 ]"},      // cut at the left edge
      {{700, 20, 900, 40}, "[525 812 595 827 ]"},     // cut at the right edge
      {{10, 1100, 110, 1200}, "[7.5 0 82.5 17 ]"},     // cut at the bottom
      {{900, 20, 1000, 40}, nullptr},                 // wholly right of the page
      {{10, -100, 110, -10}, nullptr},                // wholly above it
  };
  for (const Case& c : cases) {
    PdfDocument doc(false, 1252);
    doc.AddPage();
    EmfBuilder b;
    b.Comment(UriLinkComment(c.area, "https://example.org/a%20b?c=(d)"));
    doc.Canvas().DrawMetafile(b.Finish());
    PdfArray* annots = doc.Pages()[0]->PdfArrayOf("Annots");
    if (!c.rect) {
      // The whole "Annots" entry must be missing, not just empty.
      EXPECT_EQ(annots, nullptr) << c.area.left << "," << c.area.top;
      continue;
    }
    ASSERT_NE(annots, nullptr);
    ASSERT_EQ(annots->ItemCount(), 1);
    auto* link = dynamic_cast<PdfDictionary*>(annots->ItemAt(0));
    EXPECT_EQ(test::ValueText(*link->ValueOf("Rect")), c.rect);
    EXPECT_EQ(test::ValueText(*link->ValueOf("Subtype")), "/Link");
    // Parentheses delimit a PDF string, so those within the URI are escaped. The percent code
    // passes through unchanged.
    EXPECT_EQ(test::ValueText(*link->ValueOf("A")), "<<\n/S /URI\n/URI (https://example.org/a%20b?c=\\(d\\))\n>>");
  }
}

TEST(PdfEnum, OutlineCommentsNeedAnOutlineTree) {
  // The first constructor argument decides whether the document has an outline tree. Without one
  // the same comments must do no harm and must not create it.
  for (const bool withOutlines : {false, true}) {
    PdfDocument doc(withOutlines, 1252);
    doc.AddPage();
    EmfBuilder b;
    // The title comes with spaces before it and a tab after it, and is expected without them.
    b.MoveTo(0, 20).Comment(OutlineEntryComment(1, "  Introduction\t"));
    b.Comment(OutlineEntryComment(2, "Details"));
    b.Comment(OutlineEntryComment(1, ""));  // too short: ignored
    doc.Canvas().DrawMetafile(b.Finish());
    if (!withOutlines) {
      EXPECT_EQ(doc.OutlineRoot(), nullptr);
      continue;
    }
    // The entries are looked for in the saved file, where they appear as text.
    const std::string file = test::SaveToString(doc, test::FixedDate());
    EXPECT_NE(file.find("/Title (Introduction)"), std::string::npos);
    EXPECT_NE(file.find("/Title (Details)"), std::string::npos);
    // Two entries: the empty one has added nothing.
    EXPECT_NE(file.find("/Count 2"), std::string::npos);
  }
}

// A page cut from a longer drawing: what lies wholly below the cut is not in the page.
TEST(PdfEnum, TextAndBitmapsWhollyOutsideTheClipAreLeftOut) {
  LogFont lf;
  lf.height = -16;
  lf.SetFaceName(u"Arial");
  const int32_t advances[] = {40, 40, 40, 40, 40};
  EmfBuilder b;
  b.CreateFont(1, lf).Select(1).TextAlign(kTaBaseline);
  // The clip's lower edge at 500 plays the part of the cut. The texts and bitmaps after it lie
  // above the edge, across it or below it.
  b.Box(kEmrIntersectClipRect, {0, 0, 794, 500});
  b.Text(10, 300, u"Above", advances);
  b.Text(10, 505, u"Cut", advances);  // its cell reaches above the cut: kept
  b.Text(10, 700, u"Below", advances);
  b.StretchDiBits(10, 400, 20, 20, Quadrants());
  // Lies wholly below the cut. Both bitmaps have the same pixels and would share one image, so the
  // check counts the "Do" operators and not the image objects.
  b.StretchDiBits(10, 600, 20, 20, Quadrants());
  ReplayPage p;
  EXPECT_EQ(p.Draw(b.Finish()).status, EnumerateStatus::Completed);
  const std::string content = p.Content();
  EXPECT_NE(content.find("(Above) Tj"), std::string::npos) << content;
  EXPECT_NE(content.find("(Cut) Tj"), std::string::npos) << content;
  EXPECT_EQ(content.find("(Below) Tj"), std::string::npos) << content;
  EXPECT_EQ(Count(content, " Do\n"), 1u) << content;
  // The text left out leaves no empty text object behind either.
  EXPECT_EQ(Count(content, "BT\n"), 2u) << content;
}

}  // namespace
}  // namespace folium
