#pragma once
// Small document trees for the layout tests: blocks made from style declarations, leaves
// that stand for one unbreakable line of a given height, a pager loop that cuts the
// document the way the paging driver does, and a reader that turns a recorded page back
// into the shapes drawn on it.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "layout/block.h"
#include "layout/body_block.h"
#include "layout/indent_manager.h"
#include "layout/page_cut.h"
#include "layout/paged_copy_test_support.h"
#include "layout/paint_context.h"
#include "layout/section.h"
#include "layout/section_list.h"
#include "platform/canvas.h"
#include "platform/metafile.h"
#include "styles/style_sheet_parser.h"
#include "styles/style_test_support.h"

namespace folium::layout_test {

// Owned, not an initializer list: a table of cases keeps its declarations beyond the
// braces they were written in.
using Decls = std::vector<std::pair<std::string_view, std::string_view>>;

// A leaf as tall as one line of text that must not be cut. It fills its row with its colour
// and follows the rules a text line follows in paged drawing; it notes the edges the indent
// manager gave it at layout and how often it was asked to draw.
class StubLine : public SectionSubsBase {
 public:
  StubLine(SectionList* doc, int32_t height, ColorRef color)
      : SectionSubsBase(doc, folium::Display::Block), Color(color) {
    FlowHeight = height;
  }

  std::unique_ptr<SectionBase> CloneInto(SectionList& document) const override {
    auto copy = std::make_unique<StubLine>(&document, FlowHeight, Color);
    copy->Width = Width;
    return copy;
  }

  int32_t LayOut(Canvas& canvas, int32_t x, int32_t y, int32_t xRef, int32_t yRef, int32_t width,
                 int32_t availHeight, int32_t blockHeight, IndentManager& im, int32_t& maxWidth,
                 int32_t& position) override {
    LaidX = x;
    LeftEdge = im.LeftEdgeAt(y);
    RightEdge = im.RightEdgeAt(y);
    const int32_t h = SectionSubsBase::LayOut(canvas, x, y, xRef, yRef, width, availHeight, blockHeight, im,
                                              maxWidth, position);
    maxWidth = Width;
    position += 1;
    PosCount = 1;
    return h;
  }

  void MeasureWidths(Canvas&, int32_t& minWidth, int32_t& maxWidth) override { minWidth = maxWidth = Width; }

  int32_t Draw(const PaintContext& paint, const Rect& clip, IndentManager& im, int32_t x, int32_t, int32_t) override {
    ++DrawCalls;
    SectionList& doc = *Document;
    Canvas& canvas = paint.Surface;
    PageCut& cut = paint.Cut;
    const int32_t scroll = doc.Settings.ScrollY;
    const int32_t y = SectionY;
    const int32_t bottom = y + FlowHeight;
    if (doc.Settings.PagedMode) {
      if (bottom > cut.CutY) {
        const bool tallerThanPage = FlowHeight >= clip.bottom - clip.top;
        const bool absolute = HostBlock && HostBlock->IsAbsolute();
        if (!tallerThanPage && !cut.TableCut && !absolute) {
          if (y < cut.CutY) cut.CutY = y;
          return YBelow();
        }
      } else if (bottom - 1 <= clip.top + scroll) {
        return YBelow();
      }
    } else if (bottom - scroll < clip.top || y - scroll > clip.bottom) {
      return YBelow();
    }
    const int32_t left = LeftEdge - LaidX + x;
    const int32_t right = RightEdge - LaidX + x;
    canvas.SetBrush(Brush{Color, BrushStyle::Solid});
    canvas.FillRect(Rect{left, y - scroll, right, bottom - scroll});
    DrawnAt.push_back(y);
    (void)im;
    cut.FirstOnPage = false;
    return YBelow();
  }

  ColorRef Color;
  int32_t Width = 0;  // what it reports as its width
  int32_t LaidX = 0;
  int32_t LeftEdge = 0;
  int32_t RightEdge = 0;
  int DrawCalls = 0;
  std::vector<int32_t> DrawnAt;
};

// One drawing call read back from a page metafile.
struct Shape {
  enum Kind { Fill, Polygon, StrokedPath, Text, Other } kind = Other;
  ColorRef brush = 0;  // fills and polygons
  ColorRef pen = 0;    // stroked paths
  uint32_t penStyle = 0;
  int32_t penWidth = 0;
  Rect bounds;  // fills: the rectangle; polygons: the points' box (exclusive right/bottom)
  std::vector<Point> points;  // for text: the reference point
  std::u16string text;
};

// Follows the objects a page creates and selects, and lists what it draws.
inline std::vector<Shape> ReadShapes(const Metafile& page) {
  struct Object {
    bool isBrush = false;
    ColorRef color = 0;
    uint32_t style = 0;
    int32_t width = 0;
  };
  std::vector<Object> objects(256);
  Object brush;
  Object pen;
  std::vector<Point> path;
  std::vector<Shape> out;
  auto slot = [&](uint32_t handle) -> Object* { return handle < objects.size() ? &objects[handle] : nullptr; };
  const EnumerateResult r = page.Enumerate([&](const EmfRecord& rec) {
    switch (rec.type()) {
      case kEmrCreateBrushIndirect:
        if (Object* o = slot(rec.U32(8))) *o = {true, rec.U32(16), rec.U32(12), 0};
        break;
      case kEmrCreatePen:
        if (Object* o = slot(rec.U32(8))) *o = {false, rec.U32(24), rec.U32(12), rec.I32(16)};
        break;
      case kEmrExtCreatePen:
        if (Object* o = slot(rec.U32(8))) *o = {false, rec.U32(40), rec.U32(28), rec.I32(32)};
        break;
      case kEmrSelectObject: {
        const uint32_t handle = rec.U32(8);
        if (handle & kStockObjectFlag) break;
        if (Object* o = slot(handle)) (o->isBrush ? brush : pen) = *o;
        break;
      }
      case kEmrBitBlt: {
        Shape s;
        s.kind = Shape::Fill;
        s.brush = brush.color;
        const int32_t x = rec.I32(24), y = rec.I32(28);
        s.bounds = {x, y, x + rec.I32(32), y + rec.I32(36)};
        out.push_back(s);
        break;
      }
      case kEmrPolygon16:
      case kEmrPolygon: {
        Shape s;
        s.kind = Shape::Polygon;
        s.brush = brush.color;
        const uint32_t n = rec.U32(24);
        const bool small = rec.type() == kEmrPolygon16;
        for (uint32_t i = 0; i < n; ++i) {
          s.points.push_back(small ? rec.PointS(28 + 4 * i) : rec.PointL(28 + 8 * i));
        }
        s.bounds = {INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
        for (const Point& p : s.points) {
          s.bounds = {std::min(s.bounds.left, p.x), std::min(s.bounds.top, p.y), std::max(s.bounds.right, p.x),
                      std::max(s.bounds.bottom, p.y)};
        }
        out.push_back(s);
        break;
      }
      case kEmrExtTextOutW: {
        Shape s;
        s.kind = Shape::Text;
        s.points.push_back(rec.PointL(36));
        const uint32_t n = rec.U32(44);
        const uint32_t offset = rec.U32(48);
        for (uint32_t i = 0; i < n; ++i) s.text.push_back(static_cast<char16_t>(rec.U16(offset + 2 * i)));
        out.push_back(s);
        break;
      }
      case kEmrBeginPath:
        path.clear();
        break;
      case kEmrMoveToEx:
      case kEmrLineTo:
        path.push_back(rec.PointL(8));
        break;
      case kEmrStrokePath: {
        Shape s;
        s.kind = Shape::StrokedPath;
        s.pen = pen.color;
        s.penStyle = pen.style;
        s.penWidth = pen.width;
        s.points = path;
        out.push_back(s);
        break;
      }
      default:
        break;
    }
    return true;
  });
  EXPECT_EQ(r.status, EnumerateStatus::Completed) << r.error;
  return out;
}

inline std::vector<Shape> FilledWith(const std::vector<Shape>& shapes, ColorRef color) {
  std::vector<Shape> out;
  for (const Shape& s : shapes) {
    if ((s.kind == Shape::Fill || s.kind == Shape::Polygon) && s.brush == color) out.push_back(s);
  }
  return out;
}

class LayoutFixture : public testing_support::StyleFixture {
 protected:
  void SetUp() override;

  // The body block, directly in the document, with the given declarations.
  BodyBlock& Body(Decls decls = {{"margin", "0"}});
  // A block of `tag` appended to `parent`.
  Block& AddBlock(CellBasic& parent, std::string_view tag, Decls decls = {});
  Block& AddBlock(Block& parent, std::string_view tag, Decls decls = {}) {
    return AddBlock(*parent.ContentList, tag, decls);
  }
  // The same, with the element's property set adjusted before the block reads it.
  Block& AddBlockWith(CellBasic& parent, std::string_view tag, Decls decls,
                      const std::function<void(Properties&)>& adjust);
  StubLine& AddLine(CellBasic& parent, int32_t height, ColorRef color = 0);
  // A paragraph of text styled by `decls`, finished as the builder finishes one.
  // Its characters come from source positions `firstSource` on.
  Section& AddText(CellBasic& parent, std::u16string_view text, Decls decls = {}, int32_t firstSource = 0);
  Section& AddText(Block& parent, std::u16string_view text, Decls decls = {}, int32_t firstSource = 0) {
    return AddText(*parent.ContentList, text, decls, firstSource);
  }
  StubLine& AddLine(Block& parent, int32_t height, ColorRef color = 0) {
    return AddLine(*parent.ContentList, height, color);
  }

  // Lays the document out at `width`; answers its height.
  int32_t LayOut(int32_t width = 500, int32_t availHeight = 0);
  // Draws the document into a fresh page metafile of width x height with the page starting
  // at document Y `scrollY`.
  Metafile DrawPage(int32_t scrollY, int32_t width, int32_t height, bool paged);
  // Cuts the laid-out document into pages as the paging driver does; answers the document
  // Y at which each page starts.
  std::vector<int32_t> PageTops(int32_t width, int32_t height, int32_t docHeight);

  // A style attribute with the declarations (shorthands expanded as a document's would be).
  StyleAttrPtr Style(Decls decls);

  SectionList doc;
  Canvas screen;
  // The page cut of the last page DrawPage drew.
  PageCut cut;
};

inline StyleAttrPtr LayoutFixture::Style(Decls decls) {
  std::string text;
  for (const auto& [name, value] : decls) {
    text.append(name).append(": ").append(value).append("; ");
  }
  auto attr = std::make_shared<Properties>();
  ParseStyleAttribute(text, *attr);
  return attr;
}

inline void LayoutFixture::SetUp() { StyleFixture::SetUp(); }

inline BodyBlock& LayoutFixture::Body(Decls decls) {
  Properties& props = Open("body", "", "", Style(decls));
  auto body = std::make_unique<BodyBlock>(doc, &doc, props);
  BodyBlock& ref = *body;
  doc.Add(std::move(body));
  stack.PopElement("body");
  return ref;
}

inline Block& LayoutFixture::AddBlock(CellBasic& parent, std::string_view tag, Decls decls) {
  return AddBlockWith(parent, tag, decls, [](Properties&) {});
}

inline Block& LayoutFixture::AddBlockWith(CellBasic& parent, std::string_view tag, Decls decls,
                                          const std::function<void(Properties&)>& adjust) {
  Properties& props = Open(tag, "", "", Style(decls));
  adjust(props);
  auto block = std::make_unique<Block>(doc, &parent, props);
  Block& ref = *block;
  parent.Add(std::move(block));
  stack.PopElement(tag);
  return ref;
}

inline StubLine& LayoutFixture::AddLine(CellBasic& parent, int32_t height, ColorRef color) {
  auto line = std::make_unique<StubLine>(&doc, height, color);
  StubLine& ref = *line;
  parent.Add(std::move(line));
  return ref;
}

inline Section& LayoutFixture::AddText(CellBasic& parent, std::u16string_view text, Decls decls,
                                      int32_t firstSource) {
  Properties& props = Open("span", "", "", Style(decls));
  auto section = std::make_unique<Section>(&doc, props, true, nullptr);
  std::vector<int32_t> sources(text.size());
  for (size_t i = 0; i < sources.size(); ++i) sources[i] = firstSource + static_cast<int32_t>(i);
  section->AddTokens(text, sources, TextContext{&stack, false});
  section->FinishText(firstSource + static_cast<int32_t>(text.size()));
  stack.PopElement("span");
  Section& ref = *section;
  parent.Add(std::move(section));
  return ref;
}

inline int32_t LayoutFixture::LayOut(int32_t width, int32_t availHeight) {
  int32_t widest = 0;
  int32_t position = 0;
  return doc.LayOut(screen, 0, width, availHeight, 0, widest, position);
}

inline Metafile LayoutFixture::DrawPage(int32_t scrollY, int32_t width, int32_t height, bool paged) {
  return testing_support::PrintPage(doc, cut, scrollY, width, height, paged);
}

inline std::vector<int32_t> LayoutFixture::PageTops(int32_t width, int32_t height, int32_t docHeight) {
  std::vector<int32_t> tops;
  int32_t next = 0;
  int32_t prev = 0;
  for (;;) {
    tops.push_back(next);
    DrawPage(next, width, height, true);
    next = cut.CutY;
    if (next >= docHeight || prev >= next) break;
    prev = next;
  }
  return tops;
}

}  // namespace folium::layout_test
