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
#include "layout/section_list.h"
#include "layout/table_block.h"
#include "layout/tag_attrs.h"
#include "platform/canvas.h"
#include "platform/metafile.h"
#include "styles/style_test_support.h"

namespace folium::table_test {

using Decls = std::initializer_list<std::pair<std::string_view, std::string_view>>;

// A leaf of fixed widths and height that must not be cut: it follows the rules a text
// line follows in paged drawing and notes where it was drawn.
class FixedBox : public SectionSubsBase {
 public:
  FixedBox(SectionList* doc, int32_t minWidth, int32_t maxWidth, int32_t height)
      : SectionSubsBase(doc, folium::Display::Block), MinWidth(minWidth), MaxWidth(maxWidth) {
    FlowHeight = height;
  }

  std::unique_ptr<SectionBase> CloneInto(SectionList& document) const override {
    return std::make_unique<FixedBox>(&document, MinWidth, MaxWidth, FlowHeight);
  }

  void MeasureWidths(Canvas&, int32_t& minWidth, int32_t& maxWidth) override {
    ++Measures;
    minWidth = MinWidth;
    maxWidth = MaxWidth;
  }

  int32_t LayOut(Canvas& canvas, int32_t x, int32_t y, int32_t xRef, int32_t yRef, int32_t width,
                 int32_t availHeight, int32_t blockHeight, IndentManager& im, int32_t& maxWidth,
                 int32_t& position) override {
    ++Layouts;
    LaidWidth = width;
    const int32_t h = SectionSubsBase::LayOut(canvas, x, y, xRef, yRef, width, availHeight, blockHeight, im,
                                              maxWidth, position);
    maxWidth = MaxWidth;
    position += 1;
    PosCount = 1;
    return h;
  }

  int32_t Draw(Canvas& canvas, const Rect& clip, IndentManager&, int32_t x, int32_t, int32_t) override {
    SectionList& doc = *Document;
    const int32_t scroll = doc.Settings.ScrollY;
    const int32_t y = SectionY;
    const int32_t bottom = y + FlowHeight;
    if (doc.Settings.PagedMode) {
      if (bottom > doc.PageCutY) {
        if (FlowHeight < clip.bottom - clip.top && !doc.TableCut) {
          if (y < doc.PageCutY) doc.PageCutY = y;
          return YBelow();
        }
      } else if (bottom - 1 <= clip.top + scroll) {
        return YBelow();
      }
    }
    canvas.SetBrush(Brush{Color, BrushStyle::Solid});
    canvas.FillRect(Rect{x, y - scroll, x + LaidWidth, bottom - scroll});
    if (canvas.IsRecording()) {  // not when drawn aside to settle a page's cut
      DrawnAt.push_back(y);
      DrawnX = x;
    }
    doc.FirstOnPage = false;
    return YBelow();
  }

  int32_t MinWidth;
  int32_t MaxWidth;
  ColorRef Color = Rgb(10, 20, 30);
  int32_t LaidWidth = 0;
  int Measures = 0;
  int Layouts = 0;
  int32_t DrawnX = 0;
  std::vector<int32_t> DrawnAt;  // document Y of every draw on a page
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
    Metafile page(width, height);
    MetafileCanvas canvas(page);
    doc.Settings.PagedMode = true;
    doc.Settings.ScrollY = scrollY;
    doc.Draw(canvas, Rect{0, 0, width, height}, width, 0, 0, 0, 0);
    canvas.Finish();
    return doc.PageCutY;
  }

  SectionList doc;
  Canvas screen;

 private:
  BodyBlock* body_ = nullptr;
  std::map<const CellList*, HtmlTable*> tableOf_;
};

}  // namespace folium::table_test
