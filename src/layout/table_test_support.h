#pragma once
// Tables built by hand for the layout tests: a body block, tables with rows and cells made
// from style declarations and tag attributes, and boxes of fixed size as cell content
// that behave like unbreakable text lines in paged drawing.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "layout/body_block.h"
#include "layout/cell_list.h"
#include "layout/html_table.h"
#include "layout/indent_manager.h"
#include "layout/layout_test_support.h"
#include "layout/paged_copy_test_support.h"
#include "layout/section_list.h"
#include "layout/table_block.h"
#include "layout/tag_attrs.h"
#include "platform/canvas.h"
#include "platform/metafile.h"
#include "styles/style_test_support.h"

namespace folium::table_test {

using Decls = std::initializer_list<std::pair<std::string_view, std::string_view>>;

// A leaf as tall as a line of text, with a minimum and a maximum width, that notes how
// often it was measured and laid out, at what width, and where it was drawn on a page
// (not when a table draws a row aside to settle a page's cut).
class FixedBox : public layout_test::StubLine {
 public:
  FixedBox(SectionList* doc, int32_t minWidth, int32_t maxWidth, int32_t height)
      : StubLine(doc, height, Rgb(10, 20, 30)), MinWidth(minWidth) {
    Width = maxWidth;
  }

  std::unique_ptr<SectionBase> CloneInto(SectionList& document) const override {
    return std::make_unique<FixedBox>(&document, MinWidth, Width, FlowHeight);
  }

  void MeasureWidths(Canvas&, int32_t& minWidth, int32_t& maxWidth) override {
    ++Measures;
    minWidth = MinWidth;
    maxWidth = Width;
  }

  int32_t LayOut(Canvas& canvas, int32_t x, int32_t y, int32_t xRef, int32_t yRef, int32_t width,
                 int32_t availHeight, int32_t blockHeight, IndentManager& im, int32_t& maxWidth,
                 int32_t& position) override {
    ++Layouts;
    LaidWidth = width;
    return StubLine::LayOut(canvas, x, y, xRef, yRef, width, availHeight, blockHeight, im, maxWidth, position);
  }

  int32_t Draw(const PaintContext& paint, const Rect& clip, IndentManager& im, int32_t x, int32_t xRef,
               int32_t yRef) override {
    const size_t drawn = DrawnAt.size();
    const int32_t below = StubLine::Draw(paint, clip, im, x, xRef, yRef);
    if (!paint.Surface.IsRecording()) DrawnAt.resize(drawn);
    if (DrawnAt.size() > drawn) DrawnX = x;
    return below;
  }

  int32_t MinWidth;
  int32_t LaidWidth = 0;
  int Measures = 0;
  int Layouts = 0;
  int32_t DrawnX = 0;
};

inline std::vector<TagAttr> Attrs(std::initializer_list<std::pair<Symbol, std::string_view>> items) {
  std::vector<TagAttr> out;
  for (const auto& [sym, text] : items) {
    int32_t number = 0;
    size_t i = 0;
    bool negative = !text.empty() && text[0] == '-';
    if (negative) ++i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') number = number * 10 + (text[i++] - '0');
    out.push_back(TagAttr{sym, negative ? -number : number, text});
  }
  return out;
}

class TableFixture : public testing_support::StyleFixture {
 protected:
  void SetUp() override {
    StyleFixture::SetUp();
    Properties& props = Open("body", "", "", StyleAttr({{"margin-left", "0"}, {"margin-right", "0"},
                                                        {"margin-top", "0"}, {"margin-bottom", "0"}}));
    auto body = std::make_unique<BodyBlock>(doc, &doc, props);
    body_ = body.get();
    doc.Add(std::move(body));
  }

  CellBasic& Body() { return *body_->ContentList; }

  // A table (in its block) appended to `parent`; its element stays open until EndTable.
  HtmlTable& AddTable(CellBasic& parent, std::initializer_list<std::pair<Symbol, std::string_view>> attrs = {},
                      Decls decls = {}) {
    const std::vector<TagAttr> a = Attrs(attrs);
    Properties& props = Open("table", "", "", StyleAttr(decls));
    auto table = std::make_unique<HtmlTable>(doc, props, TagAttrs(a));
    HtmlTable& ref = *table;
    auto block = std::make_unique<TableBlock>(doc, TagAttrs(a), std::move(table), &parent, props);
    parent.Add(std::move(block));
    return ref;
  }
  void EndTable() { stack.PopElement("table"); }

  CellList& AddRow(HtmlTable& table, RowKind kind = rkBody,
                   std::initializer_list<std::pair<Symbol, std::string_view>> attrs = {}, Decls decls = {}) {
    const std::vector<TagAttr> a = Attrs(attrs);
    Properties& props = Open("tr", "", "", StyleAttr(decls));
    const TagAttrs rowAttrs(a);
    auto row = std::make_unique<CellList>(&rowAttrs, props);
    stack.PopElement("tr");
    row->Kind = kind;
    CellList& ref = *row;
    tableOf_[&ref] = &table;
    table.AddRow(std::move(row));
    return ref;
  }

  CellObj& AddCell(CellList& row, std::initializer_list<std::pair<Symbol, std::string_view>> attrs = {},
                   Decls decls = {}, AlignmentCode valign = acMiddle) {
    const std::vector<TagAttr> a = Attrs(attrs);
    Properties& props = Open("td", "", "", StyleAttr(decls));
    auto cell = std::make_unique<CellObj>(doc, props, TagAttrs(a), valign, *tableOf_.at(&row));
    stack.PopElement("td");
    CellObj& ref = *cell;
    row.AddCell(std::move(cell));
    return ref;
  }

  FixedBox& AddBox(CellBasic& list, int32_t minWidth, int32_t maxWidth, int32_t height) {
    auto box = std::make_unique<FixedBox>(&doc, minWidth, maxWidth, height);
    FixedBox& ref = *box;
    list.Add(std::move(box));
    return ref;
  }
  FixedBox& AddBox(CellObj& cell, int32_t minWidth, int32_t maxWidth, int32_t height) {
    return AddBox(*cell.CellContent, minWidth, maxWidth, height);
  }

  int32_t LayOut(int32_t width = 600) {
    int32_t widest = 0;
    int32_t position = 0;
    return doc.LayOut(screen, 0, width, 0, 0, widest, position);
  }

  // Draws the page starting at `scrollY` in paged mode; answers where the next starts.
  int32_t DrawPage(int32_t scrollY, int32_t width, int32_t height) {
    testing_support::PrintPage(doc, cut, scrollY, width, height);
    return cut.CutY;
  }

  SectionList doc;
  // The page cut the pages share, as the pager's: a table split over pages leaves its
  // part record here.
  PageCut cut;
  Canvas screen;

 private:
  BodyBlock* body_ = nullptr;
  std::map<const CellList*, HtmlTable*> tableOf_;
};

}  // namespace folium::table_test
