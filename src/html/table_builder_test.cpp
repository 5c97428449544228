/*
 * Builds documents from short pieces of HTML and checks the tables that come out. Structure is
 * compared as text: the Picture overloads call one another down through tables, rows, cells and
 * nested content, so one string shows nesting, order and row kinds together. Alignment, borders,
 * widths and positions are checked on the objects themselves, which the fixture's helpers fetch by
 * their place in the document. One test also lays the document out, because positions are given at
 * that stage.
 */
#include "html/table_builder.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "html/build_test_support.h"
#include "layout/table_and_caption_block.h"
#include "layout/table_block.h"

namespace folium {
namespace {

using testing_support::BuildFixture;

// A compact picture of what the builder made: a table is "table[...]" with its rows
// separated by " / " (header rows marked "h:", footer rows "f:"), each cell "[...]"
// holding its content; a captioned table is "caption[...]{table}" with the caption
// first or last as it stands.
std::string Picture(const CellBasic& list);

// Body rows get no mark, so a header or footer row that was wrongly demoted or promoted shows up
// as a difference in the string.
std::string Picture(const HtmlTable& table) {
  std::string out = "table[";
  for (size_t r = 0; r < table.RowList.size(); ++r) {
    const CellList& row = *table.RowList[r];
    if (r > 0) out += " / ";
    if (row.Kind == rkHeader) out += "h:";
    if (row.Kind == rkFooter) out += "f:";
    for (size_t c = 0; c < row.Cells.size(); ++c) {
      if (c > 0) out += " ";
      out += "[" + Picture(*row.Cells[c]->CellContent) + "]";
    }
  }
  return out + "]";
}

// The more specific types are tried before Block, so a table or captioned pair cannot be pictured
// as an ordinary block. A section of some other type gives "?", which makes the comparison fail
// visibly instead of leaving the item out.
std::string Picture(const SectionBase& s) {
  if (auto* pair = dynamic_cast<const TableAndCaptionBlock*>(&s)) {
    const std::string caption = "caption[" + Picture(*pair->Caption->ContentList) + "]";
    const std::string table = Picture(*pair->TableBlk->Table);
    return pair->CaptionOnTop ? caption + table : table + caption;
  }
  if (auto* block = dynamic_cast<const TableBlock*>(&s)) return Picture(*block->Table);
  if (auto* text = dynamic_cast<const Section*>(&s)) return testing_support::DescribeText(*text);
  if (auto* b = dynamic_cast<const Block*>(&s)) return b->ContentList->OwnerTag + "[" + Picture(*b->ContentList) + "]";
  return "?";
}

std::string Picture(const CellBasic& list) {
  std::string out;
  for (const auto& item : list.Items) {
    if (!out.empty()) out += " ";
    out += Picture(*item);
  }
  return out;
}

class TableBuilderTest : public BuildFixture {
 protected:
  // Tests call this several times and count tables from zero again after each call, so a reference
  // fetched from one build must not be used after the next.
  std::string Read(std::string html) {
    Build(std::move(html));
    return Picture(Body().ContentList->Target());
  }

  // The tables of the document in the order their tags stand, nested ones included.
  size_t TableCount() {
    size_t n = 0;
    while (Find<HtmlTable>(n)) ++n;
    return n;
  }
  // Throws for a missing table, as the at() calls in CellAt do for a missing row or cell, so a
  // wrong structure ends the test with an error instead of reading past a list.
  HtmlTable& TableAt(size_t n = 0) {
    HtmlTable* table = Find<HtmlTable>(n);
    if (!table) throw std::out_of_range("no such table");
    return *table;
  }
  CellObj& CellAt(size_t row, size_t cell, size_t table = 0) {
    return *TableAt(table).RowList.at(row)->Cells.at(cell);
  }
  // The first text section of a cell.
  const Section& TextOf(const CellObj& cell) {
    const Section* s = nullptr;
    for (const auto& item : cell.CellContent->Items) {
      if ((s = dynamic_cast<const Section*>(item.get()))) break;
    }
    EXPECT_NE(s, nullptr);
    return *s;
  }

};

// Each case pins one rule of recovery. The footer row comes last although its group stands first,
// because it is held back until the table ends. The late THEAD gives an unmarked row, since rows
// already exist by then. The stray /CAPTION ends the table, so the b after it lands in the flow
// behind. The hidden row vanishes with its cell, and input that ends inside a comment still yields
// both cells.
TEST_F(TableBuilderTest, MalformedMarkup) {
  struct Case {
    const char* html;
    const char* picture;
  };
  const Case cases[] = {
      {"<table><tr><td>a</table>", "table[['a']]"},
      {"<table><td>a<td>b<tr><td>c</table>", "table[['a'] ['b'] / ['c']]"},
      {"<table>x<tr><td>y</table>z", "'x' table[['y']] 'z'"},
      {"<table><tr>x<td>y</td>w</tr></table>", "'x' 'w' table[['y']]"},
      {"<table> <tr> <td>a</td> </tr> </table>", "table[['a']]"},
      {"<table><tr><td>a<tr><td>b</table>", "table[['a'] / ['b']]"},
      {"<table><tr><td>a</td><td>b</td></tr></table>", "table[['a'] ['b']]"},
      {"<table><tfoot><tr><td>f</tfoot><tbody><tr><td>b1<tr><td>b2</table>", "table[['b1'] / ['b2'] / f:['f']]"},
      {"<table><thead><tr><td>h<tbody><tr><td>b<thead><tr><td>late</table>",
       "table[h:['h'] / ['b'] / ['late']]"},
      {"<table><tr><td>a</table><table><tr><td>b</table>", "table[['a']] table[['b']]"},
      {"<table><tr><td>a</td></tr></caption><tr><td>b</table>", "table[['a']] 'b'"},
      {"<table><tr style='display:none'><td>gone<tr><td>kept</table>", "table[['kept']]"},
      {"<table><caption>c</caption><tr><td>a</table>", "caption['c']table[['a']]"},
      {"<table><caption align=bottom>c</caption><tr><td>a</table>", "table[['a']]caption['c']"},
      {"<table><caption>c1</caption><tr><td>a<caption>c2</caption></table>", "caption['c1' 'c2']table[['a']]"},
      {"<table><tr><td><table><tr><td>in</table>out</table>", "table[[table[['in']] 'out']]"},
      {"<p>text<table><tr><td>a</table>", "p['text'] table[['a']]"},
      {"<table><tr><td>a<td>b<!-- never closed", "table[['a'] ['b']]"},
  };
  for (const Case& c : cases) {
    // The markup is added to the message because the loop runs all cases under one test name.
    EXPECT_EQ(Read(c.html), c.picture) << c.html;
  }
}

// The eleventh TABLE tag is skipped, so its TR ends the cell of the tenth table and starts a
// second row there, which takes "deep" and "beside". Ten of the end tags close the ten tables and
// the last one finds none open. The table after them shows that the count of open tables has gone
// back down.
TEST_F(TableBuilderTest, ElevenNestedTablesBuildTen) {
  std::string html;
  for (int i = 0; i < 11; ++i) html += "<table><tr><td>";
  html += "deep</td><td>beside";
  for (int i = 0; i < 11; ++i) html += "</table>";
  html += "<table><tr><td>after</table>";
  Read(html);
  EXPECT_EQ(TableCount(), 11u) << "ten nested, then the next table of the document";
  HtmlTable& tenth = TableAt(9);
  ASSERT_EQ(tenth.RowList.size(), 2u) << "the eleventh table's row goes on in the tenth";
  EXPECT_EQ(tenth.RowList[1]->Cells.size(), 2u);
  EXPECT_EQ(Picture(*tenth.RowList[1]->Cells[1]->CellContent), "'beside'");
  EXPECT_EQ(Picture(*TableAt(10).RowList[0]->Cells[0]->CellContent), "'after'");
}

// The first table covers both defaults, left for TD and centre for TH, and an ALIGN overriding
// each. In the second, CENTER moves the table itself, while its cell keeps the left default.
TEST_F(TableBuilderTest, CellsAlignLeftHeadersCentreAlignOverrides) {
  Read("<table><tr><td>d<th>h<td align=right>r<th align=left>l</table>"
       "<center><table><tr><td>c</table></center>");
  EXPECT_EQ(TextOf(CellAt(0, 0)).TextAlignCode, taLeft);
  EXPECT_EQ(TextOf(CellAt(0, 1)).TextAlignCode, taCenter);
  EXPECT_EQ(TextOf(CellAt(0, 2)).TextAlignCode, taRight);
  EXPECT_EQ(TextOf(CellAt(0, 3)).TextAlignCode, taLeft);
  EXPECT_EQ(TextOf(CellAt(0, 0, 1)).TextAlignCode, taLeft) << "a centred table does not centre its cells";
  ASSERT_NE(TableAt(1).Owner, nullptr);
  EXPECT_EQ(TableAt(1).Owner->TableAlign, tbaCenter);
}

// The second cell's style sets only a colour: it is the presence of a STYLE attribute, not what it
// says about borders, that turns the default borders off.
TEST_F(TableBuilderTest, AnHtmlBorderGivesCellsAnInsetPixel) {
  Read("<table border=1 bordercolor=#00ff00><tr><td>a<td style='color:red'>b</table>");
  const CellObj& plain = CellAt(0, 0);
  EXPECT_EQ(plain.BorderTopPx, 1);
  EXPECT_EQ(plain.BorderLeftPx, 1);
  EXPECT_EQ(plain.Sides.styles[1], bssInset) << "the table is outset, its cells inset";
  EXPECT_EQ(plain.Sides.colors[1], Rgb(0, 255, 0));
  const CellObj& styled = CellAt(0, 1);
  EXPECT_FALSE(styled.HasBorderStyle()) << "a cell with a style attribute keeps its own borders";
}

TEST_F(TableBuilderTest, ColumnRecordsAlignTheCellsUnderThem) {
  Read("<table><col align=right><col><tr><td>a<td>b</table>");
  EXPECT_EQ(TextOf(CellAt(0, 0)).TextAlignCode, taRight);
  EXPECT_EQ(TextOf(CellAt(0, 1)).TextAlignCode, taLeft);

  // The cell "a" spans two rows and so holds column 0 in the second row as well. "c" is the first
  // cell of its row but stands in column 1, and takes that column's centring.
  Read("<table><col align=right><col align=center><tr><td rowspan=2>a<td>b<tr><td>c</table>");
  EXPECT_EQ(TextOf(CellAt(1, 0)).TextAlignCode, taCenter) << "the row span takes the first column";

  // SPAN=500 is cut to 100 columns, and the last COL makes 101. The first columns take width 20
  // and top alignment from the COLGROUP; the last replaces the width with its own 30%, stored as
  // 300.
  Read("<table><colgroup valign=top width=20><col span=500><col width=30%></colgroup><tr><td>a</table>");
  const HtmlTable& table = TableAt();
  ASSERT_EQ(table.ColumnSpecs.size(), 101u);
  EXPECT_EQ(table.ColumnSpecs[0].Width, 20);
  EXPECT_EQ(table.ColumnSpecs[0].VAlign, acTop);
  EXPECT_EQ(table.ColumnSpecs[100].Width, 300);
  EXPECT_TRUE(table.ColumnSpecs[100].Percent);

  Read("<table><tr><td>a<col align=right><tr><td>b</table>");
  EXPECT_TRUE(TableAt().ColumnSpecs.empty()) << "column records after the first cell come too late";
}

// The first three break codes cover the three characters of each cell's text. A percentage leaves
// NOWRAP in force; only the width of 80 pixels lifts it.
TEST_F(TableBuilderTest, NowrapGivesWayToAPixelWidth) {
  Read("<table><tr><td nowrap>a b<td nowrap width=50%>c d<td nowrap width=80>e f</table>");
  EXPECT_EQ(TextOf(CellAt(0, 0)).BreakCodes().substr(0, 3), "nnn");
  EXPECT_EQ(TextOf(CellAt(0, 1)).BreakCodes().substr(0, 3), "nnn");
  EXPECT_NE(TextOf(CellAt(0, 2)).BreakCodes().substr(0, 3), "nnn");
}

// Cell "a" has no VALIGN or height of its own and gets the row's top and 30, while "b" states both
// and keeps them. The width of 40% is stored as 400 per mille, but the height of 50% stays 50.
TEST_F(TableBuilderTest, RowAndCellAttributesReachTheObjects) {
  Read("<table cellpadding=4 cellspacing=0><tr height=30 bgcolor=#0000ff valign=top>"
       "<td colspan=2 rowspan=3 width=40%>a<td valign=bottom height=50% href='x.htm'>b</table>");
  const HtmlTable& table = TableAt();
  EXPECT_EQ(table.CellPadding, 4);
  EXPECT_EQ(table.CellSpacing, 0);
  const CellObj& a = CellAt(0, 0);
  EXPECT_EQ(a.ColSpan, 2);
  EXPECT_EQ(a.RowSpan, 3);
  EXPECT_EQ(a.WidthSpec, 400);
  EXPECT_TRUE(a.WidthSpecPerMille);
  EXPECT_EQ(a.VAlign, acTop);
  EXPECT_EQ(a.HeightSpec, 30) << "the row's height is the least of its cells'";
  const CellObj& b = CellAt(0, 1);
  EXPECT_EQ(b.VAlign, acBottom);
  EXPECT_EQ(b.HeightSpecPct, 50);
  ASSERT_NE(b.Link, nullptr);
  EXPECT_EQ(b.Link->URL, "x.htm");
  EXPECT_EQ(table.RowList[0]->BgColor, Rgb(0, 0, 255));
}

// Document positions run through the cells in document order, nested tables included,
// and on past the table, however often the cells were laid out.
TEST_F(TableBuilderTest, PositionsRunThroughTheCellsInOrder) {
  // The cell spanning two rows and the nested table are there to tell document order from other
  // orders: n1 and n2 must come between a2 and a3, and b1 after all of them.
  Read("<p>before<table><tr><td>a1<td rowspan=2>a2<td><table><tr><td>n1<td>n2</table>a3"
       "<tr><td>b1<td>b2</table><p>after");
  int32_t widest = 0;
  int32_t position = 0;
  doc.LayOut(screen, 0, 500, 0, 0, widest, position);
  std::vector<std::pair<std::string, const Section*>> texts;
  for (size_t i = 0; const Section* t = Find<Section>(i); ++i) texts.emplace_back(testing_support::DescribeText(*t), t);
  std::vector<std::string> order;
  for (const auto& [text, s] : texts) order.push_back(text);
  EXPECT_EQ(order, (std::vector<std::string>{"'before'", "'a1'", "'a2'", "'n1'", "'n2'", "'a3'", "'b1'", "'b2'",
                                             "'after'"}));
  // Each section must start exactly where the one before it ends, so both gaps and overlaps fail.
  for (size_t i = 1; i < texts.size(); ++i) {
    const Section& previous = *texts[i - 1].second;
    EXPECT_EQ(texts[i].second->FirstPos, previous.FirstPos + previous.PosCount)
        << texts[i].first << " after " << texts[i - 1].first;
  }
  // A second layout gives the same positions.
  const int32_t afterFirst = texts.back().second->FirstPos;
  // Set back to zero so that the second layout counts from the same start. The width changes from
  // 500 to 400, which must not move any position.
  position = 0;
  doc.LayOut(screen, 0, 400, 0, 0, widest, position);
  EXPECT_EQ(texts.back().second->FirstPos, afterFirst);
}

}  // namespace
}  // namespace folium
