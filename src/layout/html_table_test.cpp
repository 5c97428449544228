/*
 * Builds small tables through the fixture's helpers, lays them out and compares the sizes and
 * positions found with numbers worked out by hand. Most tests go in the same order: add the table,
 * its rows, cells and fixed-size boxes, close the table, lay out, and draw a page where a drawn
 * position is needed. The paged tests feed each cut that drawing returns back as the top of the
 * next page, and record which boxes were drawn on which page so that boxes cut or drawn twice show
 * up.
 */
#include "layout/html_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "layout/table_and_caption_block.h"
#include "layout/table_test_support.h"
#include "layout/section_queries.h"

namespace folium {
namespace {

using table_test::FixedBox;
using table_test::TableFixture;
using P = PropIndex;

using TableLayout = TableFixture;

TEST_F(TableLayout, AHalfWidthCellOfAFixedWidthTableGetsHalf) {
  HtmlTable& table = AddTable(Body(), {{SymWidth, "400"}, {SymCellspacing, "0"}, {SymCellpadding, "0"}});
  CellList& row = AddRow(table);
  // With no spacing or padding the 400 pixels belong to the columns alone: 50% gives the first
  // 200, and the second takes the 200 left.
  AddBox(AddCell(row, {{SymWidth, "50%"}}), 10, 10, 10);
  AddBox(AddCell(row), 10, 10, 10);
  EndTable();
  LayOut();
  EXPECT_EQ(table.ColumnWidths, (std::vector<int32_t>{200, 200}));
  EXPECT_EQ(table.GridWidth, 400);
}

TEST_F(TableLayout, APixelWidthWiderThanTheContentSetsTheColumn) {
  HtmlTable& table = AddTable(Body());
  CellList& row = AddRow(table);
  AddBox(AddCell(row, {{SymWidth, "200"}}), 50, 80, 10);
  AddBox(AddCell(row), 30, 30, 10);
  EndTable();
  LayOut();
  // A column holds its cell's padding on both sides and one spacing. With the padding of 1 and
  // spacing of 2 that the nested-table test counts on, this is 4, so the first column comes to
  // 204.
  const int32_t extra = 2 * table.CellPadding + table.CellSpacing;
  EXPECT_TRUE(table.HasPixelWidths);
  // Minimum and maximum coincide because the content, between 50 and 80 wide, fits inside the 200
  // asked for.
  EXPECT_EQ(table.ColumnMin[0], 200 + extra);
  EXPECT_EQ(table.ColumnMax[0], 200 + extra);
  EXPECT_EQ(table.ColumnWidths[0], 200 + extra);
  EXPECT_EQ(table.ColumnWidths[1], 30 + extra);
}

TEST_F(TableLayout, CollapsedBordersOverlapByAPixel) {
  HtmlTable& table = AddTable(Body(), {{SymCellspacing, "10"}}, {{"border-collapse", "collapse"}});
  AddBox(AddCell(AddRow(table)), 10, 10, 10);
  EndTable();
  // The collapse style beats the cellspacing of 10. The value is already settled when the table
  // ends, so no layout is needed here.
  EXPECT_EQ(table.CellSpacing, -1);
}

TEST_F(TableLayout, CellsAreAlignedVerticallyInTheirRow) {
  HtmlTable& table = AddTable(Body(), {{SymCellspacing, "0"}, {SymCellpadding, "0"}});
  CellList& row = AddRow(table);
  // This box makes the row 40 high. The others are 10 high, which leaves 30 to share out: none
  // above the top one, 15 above the middle one, 30 above the bottom one.
  AddBox(AddCell(row), 10, 10, 40);
  FixedBox& top = AddBox(AddCell(row, {}, {}, acTop), 10, 10, 10);
  FixedBox& middle = AddBox(AddCell(row, {}, {}, acMiddle), 10, 10, 10);
  FixedBox& bottom = AddBox(AddCell(row, {}, {}, acBottom), 10, 10, 10);
  FixedBox& styled = AddBox(AddCell(row, {}, {{"vertical-align", "bottom"}}, acTop), 10, 10, 10);
  EndTable();
  LayOut();
  const int32_t y = table.SectionY;
  EXPECT_EQ(top.SectionY, y);
  EXPECT_EQ(middle.SectionY, y + 15);
  EXPECT_EQ(bottom.SectionY, y + 30);
  EXPECT_EQ(styled.SectionY, y + 30) << "vertical-align overrides the row's alignment";
  EXPECT_EQ(table.RowHeights, (std::vector<int32_t>{40}));
}

TEST_F(TableLayout, CellsSitInTheirColumnsPastSpans) {
  HtmlTable& table = AddTable(Body(), {{SymCellspacing, "0"}, {SymCellpadding, "0"}});
  CellList& first = AddRow(table);
  // Takes columns 0 and 1 in both rows, so the only cell of the second row has to land in column
  // 2.
  FixedBox& wide = AddBox(AddCell(first, {{SymColspan, "2"}, {SymRowspan, "2"}}), 60, 60, 10);
  FixedBox& right = AddBox(AddCell(first), 20, 20, 10);
  CellList& second = AddRow(table);
  FixedBox& below = AddBox(AddCell(second), 20, 20, 10);
  EndTable();
  LayOut();
  // Must stop the test on failure, since the lines below index ColumnWidths.
  ASSERT_EQ(table.ColumnCount, 3);
  // Drawing tells where the cells' content went.
  DrawPage(0, 600, 800);
  EXPECT_EQ(wide.DrawnX, 0);
  EXPECT_EQ(right.DrawnX, table.ColumnWidths[0] + table.ColumnWidths[1]);
  EXPECT_EQ(below.DrawnX, right.DrawnX) << "the row span pushes the cell below into the third column";
  EXPECT_EQ(wide.LaidWidth, table.ColumnWidths[0] + table.ColumnWidths[1]);
}

TEST_F(TableLayout, AnHtmlBorderFramesTheTableInLightAndDarkShades) {
  HtmlTable& table = AddTable(Body(), {{SymBorder, "1"}});
  AddBox(AddCell(AddRow(table)), 10, 10, 10);
  EndTable();
  LayOut();
  // A cast to a reference throws if the body's first section is not a TableBlock, so the test
  // fails here instead of reading a wrong object.
  auto& block = dynamic_cast<TableBlock&>(*Body()[0]);
  EXPECT_EQ(table.Border, 1);
  EXPECT_EQ(block.MargArray[P::BorderTopWidth], 1);
  EXPECT_EQ(block.MargArray[P::BorderTopStyle], bssOutset);
  // MargArray keeps colours as plain integers, hence the cast before comparing. An outset frame is
  // light at the top and dark at the bottom.
  EXPECT_EQ(static_cast<ColorRef>(block.MargArray[P::BorderTopColor]), table.BorderColorLight);
  EXPECT_EQ(static_cast<ColorRef>(block.MargArray[P::BorderBottomColor]), table.BorderColorDark);
  const CellObj& cell = *table.RowList[0]->Cells[0];
  EXPECT_EQ(cell.BorderTopPx, 1) << "cells keep a pixel for the table's lines";
}

TEST_F(TableLayout, ABorderColourMakesTheFrameSolid) {
  // No rows are added: the frame comes from the table's attributes alone.
  AddTable(Body(), {{SymBorder, "3"}, {SymBordercolor, "#ff0000"}});
  EndTable();
  LayOut();
  auto& block = dynamic_cast<TableBlock&>(*Body()[0]);
  EXPECT_EQ(block.MargArray[P::BorderLeftWidth], 3);
  EXPECT_EQ(block.MargArray[P::BorderLeftStyle], bssSolid);
  EXPECT_EQ(static_cast<ColorRef>(block.MargArray[P::BorderLeftColor]), Rgb(255, 0, 0));
}

TEST_F(TableLayout, ATableWithoutRowsTakesOnlyItsSpacing) {
  HtmlTable& table = AddTable(Body(), {{SymCellspacing, "4"}});
  EndTable();
  LayOut();
  // With no rows a single spacing of 4 remains as the height. The drawing after it has no
  // expectation; it only has to get through a table without cells.
  EXPECT_EQ(table.FlowHeight, 4);
  DrawPage(0, 600, 800);
}

TEST_F(TableLayout, NestedTablesAreMeasuredOnceAndLaidOutTwicePerPass) {
  // Three levels, each cell holding the next table beside a box.
  HtmlTable& outer = AddTable(Body());
  CellObj& outerCell = AddCell(AddRow(outer));
  FixedBox& outerBox = AddBox(outerCell, 30, 30, 10);
  HtmlTable& middle = AddTable(*outerCell.CellContent);
  CellObj& middleCell = AddCell(AddRow(middle));
  HtmlTable& inner = AddTable(*middleCell.CellContent);
  FixedBox& innerBox = AddBox(AddCell(AddRow(inner)), 40, 90, 25);
  // One EndTable for each of the three AddTable calls above.
  EndTable();
  EndTable();
  EndTable();
  LayOut();
  EXPECT_EQ(innerBox.Measures, 1);
  // Two layouts per pass whatever the depth. If each of the three levels doubled the work of the
  // one inside it, this would be 8.
  EXPECT_EQ(innerBox.Layouts, 2) << "once while the outer rows are sized, once in place";
  EXPECT_EQ(outerBox.Layouts, 2);
  // The innermost cell is as wide as its content wants; every level adds paddings and
  // spacing around it.
  EXPECT_EQ(innerBox.LaidWidth, 90);
  // The content's 90, padding of 1 on both sides, and a spacing of 2 before and after the only
  // column: 96.
  EXPECT_EQ(inner.GridWidth, 90 + 2 + 2 * 2);
  EXPECT_EQ(middle.RowHeights[0], inner.GridHeight + 2 + 2);
  // Down from the table's top come one spacing of 2 and the cell's top padding of 1.
  EXPECT_EQ(innerBox.SectionY, inner.SectionY + 2 + 1);
  LayOut();
  EXPECT_EQ(innerBox.Layouts, 4) << "a new layout pass lays out anew";
}

TEST_F(TableLayout, ACaptionGoesAboveOrBelowItsTable) {
  for (const bool onTop : {true, false}) {
    SCOPED_TRACE(onTop ? "on top" : "below");
    // The test body runs twice on one fixture, so the document is emptied and set up again before
    // each round.
    doc.Clear();
    SetUp();
    Properties& props = Open("table");
    auto table = std::make_unique<HtmlTable>(doc, props, TagAttrs());
    // Taken before the table is moved into its block. The move hands over the pointer, not the
    // object, so the reference stays good; pairRef below relies on the same.
    HtmlTable& tableRef = *table;
    auto block = std::make_unique<TableBlock>(doc, TagAttrs(), std::move(table), &Body(), props);
    AddBox(AddCell(AddRow(tableRef)), 50, 50, 20);
    auto pair = std::make_unique<TableAndCaptionBlock>(doc, *block, &Body(), props);
    Properties& captionProps = Open("caption");
    auto caption = std::make_unique<Block>(doc, pair->ContentList.get(), captionProps);
    FixedBox& captionBox = AddBox(*caption->ContentList, 120, 200, 15);
    // Closes the caption's properties while the table's stay open until EndTable.
    stack.PopElement("caption");
    pair->Assemble(std::move(caption), std::move(block), onTop);
    TableAndCaptionBlock& pairRef = *pair;
    Body().Add(std::move(pair));
    EndTable();
    LayOut();
    if (onTop) {
      EXPECT_LT(captionBox.SectionY, tableRef.SectionY);
    } else {
      EXPECT_GT(captionBox.SectionY, tableRef.SectionY);
    }
    // The table is only 56 wide, so the caption's minimum of 120 decides; its maximum of 200 plays
    // no part.
    EXPECT_EQ(pairRef.ContentWidth, 120) << "as wide as the caption's narrowest";
    EXPECT_EQ(tableRef.GridWidth, 50 + 2 + 2 * 2);
  }
}

TEST_F(TableLayout, AFloatingTableLetsTheNextTableStandBesideIt) {
  HtmlTable& left =
      AddTable(Body(), {{SymAlign, "left"}, {SymWidth, "100"}, {SymCellspacing, "0"}, {SymCellpadding, "0"}});
  AddBox(AddCell(AddRow(left)), 10, 10, 50);
  EndTable();
  HtmlTable& beside = AddTable(Body(), {{SymCellspacing, "0"}, {SymCellpadding, "0"}});
  FixedBox& box = AddBox(AddCell(AddRow(beside)), 30, 30, 10);
  EndTable();
  LayOut(600);
  DrawPage(0, 600, 800);
  ASSERT_NE(left.Owner, nullptr);
  EXPECT_TRUE(left.Owner->IsFloating());
  EXPECT_EQ(left.Owner->ZIndex, 1) << "floats stack above the flow";
  EXPECT_EQ(left.GridWidth, 100);
  EXPECT_EQ(beside.SectionY, left.SectionY) << "the float takes no room in the flow";
  // The float covers 0 to 100, and 600 pixels leave ample room for a table of 30 beside it.
  EXPECT_EQ(box.DrawnX, 100) << "the next table moves right of the float";
}

TEST_F(TableLayout, PointsFindTheirCell) {
  HtmlTable& table = AddTable(Body(), {{SymCellspacing, "0"}, {SymCellpadding, "0"}});
  CellList& row = AddRow(table);
  AddBox(AddCell(row, {{SymHref, "first.html"}}), 50, 50, 20);
  AddBox(AddCell(row, {{SymHref, "second.html"}, {SymTarget, "side"}}), 50, 50, 20);
  EndTable();
  LayOut();
  DrawPage(0, 600, 800);
  LinkHit hit;
  // The cells cover 0 to 50 and 50 to 100, so 60 falls in the second, 10 in the first and 150 in
  // neither. The result is masked because only the laLink bit matters here.
  ASSERT_EQ(LinkAt(table, screen, 60, table.SectionY + 5, hit) & laLink, laLink);
  EXPECT_EQ(hit.Target->URL, "second.html");
  EXPECT_EQ(hit.Target->Target, "side");
  // Cleared so that the target of the previous query cannot satisfy the next check.
  hit = LinkHit();
  ASSERT_EQ(LinkAt(table, screen, 10, table.SectionY + 5, hit) & laLink, laLink);
  EXPECT_EQ(hit.Target->URL, "first.html");
  hit = LinkHit();
  EXPECT_EQ(LinkAt(table, screen, 150, table.SectionY + 5, hit), 0) << "right of the last cell";
}

// --- paged drawing -------------------------------------------------------------------------

struct Page {
  int32_t top;
  // Where the page ends; the next page starts at this same Y.
  int32_t cut;
};

// Fixture for tests that draw a document page by page. A test puts the boxes it wants checked into
// `boxes` before it calls Paginate, which fills drawnOn for ExpectEachBoxWholeOnOnePage.
class PagedTable : public TableFixture {
 protected:
  // Cuts the laid-out document into pages of `pageHeight`; notes on which pages each box
  // was drawn.
  std::vector<Page> Paginate(int32_t docHeight, int32_t pageHeight) {
    std::vector<Page> pages;
    int32_t top = 0;
    while (top < docHeight) {
      std::vector<size_t> before;
      // Draw counts before this page; a box whose count has grown afterwards was drawn on it.
      for (const FixedBox* box : boxes) before.push_back(box->DrawnAt.size());
      const int32_t cut = DrawPage(top, 600, pageHeight);
      EXPECT_GT(cut, top);
      // EXPECT_GT reports a failure but carries on, so without this break a cut that does not
      // advance would loop forever.
      if (cut <= top) break;
      for (size_t i = 0; i < boxes.size(); ++i) {
        // The page is not in the list yet, so the list's size is its index. A box drawn several
        // times on one page is noted once.
        if (boxes[i]->DrawnAt.size() > before[i]) drawnOn[boxes[i]].push_back(pages.size());
      }
      pages.push_back({top, cut});
      top = cut;
    }
    return pages;
  }

  // Every box drawn whole, on exactly one page.
  void ExpectEachBoxWholeOnOnePage(const std::vector<Page>& pages) {
    for (const FixedBox* box : boxes) {
      // A box that was never drawn gets an empty list here and fails the size check.
      const std::vector<size_t>& on = drawnOn[box];
      // Failure leaves only this helper; the calling test goes on.
      ASSERT_EQ(on.size(), 1u) << "box at " << box->SectionY;
      const Page& page = pages[on[0]];
      EXPECT_GE(box->SectionY, page.top);
      EXPECT_LE(box->SectionY + box->FlowHeight, page.cut) << "box at " << box->SectionY;
    }
  }

  std::vector<FixedBox*> boxes;
  std::map<const FixedBox*, std::vector<size_t>> drawnOn;
};

TEST_F(PagedTable, RowsUpToAHundredPixelsAreNeverCut) {
  HtmlTable& table = AddTable(Body(), {{SymCellspacing, "0"}, {SymCellpadding, "0"}});
  for (int r = 0; r < 40; ++r) {
    CellList& row = AddRow(table);
    // Heights run 30, 50, 70 and start over. Three rows make 150, and a fourth of 30 would pass
    // the page's 170.
    boxes.push_back(&AddBox(AddCell(row), 10, 10, 30 + r % 3 * 20));
    boxes.push_back(&AddBox(AddCell(row), 10, 10, 15));
  }
  EndTable();
  const std::vector<Page> pages = Paginate(LayOut(), 170);
  ExpectEachBoxWholeOnOnePage(pages);
  std::vector<int32_t> rowTops;
  // BoxY counts from the table's top, the page tops from the document's.
  for (const auto& row : table.RowList) rowTops.push_back(row->Cells[0]->BoxY + table.SectionY);
  for (size_t i = 1; i < pages.size(); ++i) {
    EXPECT_TRUE(std::find(rowTops.begin(), rowTops.end(), pages[i].top) != rowTops.end())
        << "page " << i << " starts at " << pages[i].top << ", not at a row";
  }
}

TEST_F(PagedTable, ATallRowIsCutBetweenTheLinesOfAllItsCells) {
  HtmlTable& table = AddTable(Body(), {{SymCellspacing, "0"}, {SymCellpadding, "0"}});
  CellList& row = AddRow(table);
  CellObj& left = AddCell(row, {}, {}, acTop);
  CellObj& right = AddCell(row, {}, {}, acTop);
  // Lines of 30 beside lines of 20: a cut under a left line may fall inside a right one.
  for (int i = 0; i < 8; ++i) boxes.push_back(&AddBox(left, 10, 10, 30));
  for (int i = 0; i < 12; ++i) boxes.push_back(&AddBox(right, 10, 10, 20));
  EndTable();
  const int32_t height = LayOut();
  ASSERT_EQ(table.RowHeights[0], 240);
  const std::vector<Page> pages = Paginate(height, 100);
  ASSERT_FALSE(pages.empty());
  EXPECT_EQ(pages[0].cut, 60) << "90 would cut a right line, 80 a left one";
  ExpectEachBoxWholeOnOnePage(pages);
}

TEST_F(PagedTable, RowsAskingForAPageBreakGetOne) {
  HtmlTable& table = AddTable(Body(), {{SymCellspacing, "0"}, {SymCellpadding, "0"}});
  for (int r = 0; r < 10; ++r) {
    // Ten rows of 20 would fit one page of 800, so the extra pages come from these two styles
    // alone: 4 rows make 80, 7 rows make 140.
    CellList& row = r == 4   ? AddRow(table, rkBody, {}, {{"page-break-before", "always"}})
                    : r == 6 ? AddRow(table, rkBody, {}, {{"page-break-after", "always"}})
                             : AddRow(table);
    boxes.push_back(&AddBox(AddCell(row), 10, 10, 20));
  }
  EndTable();
  const std::vector<Page> pages = Paginate(LayOut(), 800);
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_EQ(pages[1].top, table.SectionY + 80) << "before the fifth row";
  EXPECT_EQ(pages[2].top, table.SectionY + 140) << "after the seventh";
  ExpectEachBoxWholeOnOnePage(pages);
}

TEST_F(PagedTable, ATableLowOnThePageMovesToTheNext) {
  FixedBox& before = AddBox(Body(), 10, 10, 150);
  HtmlTable& table = AddTable(Body(), {{SymCellspacing, "0"}, {SymCellpadding, "0"}});
  for (int r = 0; r < 3; ++r) AddBox(AddCell(AddRow(table)), 10, 10, 20);
  EndTable();
  LayOut();
  EXPECT_EQ(table.SectionY, before.FlowHeight);
  // The table needs 60 but only 50 are left. Two rows would fit, up to 190, yet the cut comes
  // above the first.
  EXPECT_EQ(DrawPage(0, 600, 200), 150) << "the whole table goes to the next page";
}

}  // namespace
}  // namespace folium
