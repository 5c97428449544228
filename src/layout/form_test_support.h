#pragma once
// Form controls made in code the way the builder makes them, standing in a line of text,
// and readers for what their printed form puts on a page.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "layout/form_control_factory.h"
#include "layout/html_form.h"
#include "layout/paged_copy_test_support.h"
#include "layout/select_form_control.h"
#include "layout/text_test_support.h"
#include "platform/emf_records.h"
#include "platform/font.h"
#include "platform/text_measure.h"

namespace folium::layout_test {

struct Attr {
  Symbol sym;
  std::string text;
};

// An ellipse or a line of points drawn on a page, with the pen that drew it, in page
// pixels (through the world transforms that scale what a control draws).
struct Figure {
  enum Kind { Ellipse, Polyline } kind = Ellipse;
  Rect box;                   // ellipses
  std::vector<Point> points;  // polylines
  ColorRef pen = 0;
  int32_t penWidth = 0;
};

inline std::vector<Figure> ReadFigures(const Metafile& page) {
  struct PenRec {
    ColorRef color = 0;
    int32_t width = 0;
  };
  std::vector<PenRec> pens(256);
  PenRec pen;
  XForm world;
  std::vector<XForm> saved;
  auto toPage = [&](Point p) {
    return Point{static_cast<int32_t>(std::lround(world.m11 * p.x + world.m21 * p.y + world.dx)),
                 static_cast<int32_t>(std::lround(world.m12 * p.x + world.m22 * p.y + world.dy))};
  };
  auto penWidth = [&] { return static_cast<int32_t>(std::lround(pen.width * std::fabs(world.m11))); };
  std::vector<Figure> out;
  page.Enumerate([&](const EmfRecord& rec) {
    switch (rec.type()) {
      case kEmrCreatePen:
        if (rec.U32(8) < pens.size()) pens[rec.U32(8)] = {rec.U32(24), rec.I32(16)};
        break;
      case kEmrSelectObject:
        if (!(rec.U32(8) & kStockObjectFlag) && rec.U32(8) < pens.size()) pen = pens[rec.U32(8)];
        break;
      case kEmrSaveDc:
        saved.push_back(world);
        break;
      case kEmrRestoreDc:
        for (int32_t n = rec.I32(8); n < 0 && !saved.empty(); ++n) {
          world = saved.back();
          saved.pop_back();
        }
        break;
      case kEmrSetWorldTransform:
        world = TransformView(rec).xform();
        break;
      case kEmrModifyWorldTransform: {
        const TransformView t(rec);
        if (t.mode() == kMwtIdentity) world = XForm{};
        if (t.mode() == kMwtLeftMultiply) world = t.xform().Then(world);
        if (t.mode() == kMwtRightMultiply) world = world.Then(t.xform());
        break;
      }
      case kEmrEllipse: {
        const Rect r = rec.RectL(8);
        const Point a = toPage({r.left, r.top});
        const Point b = toPage({r.right, r.bottom});
        out.push_back({Figure::Ellipse, Rect{a.x, a.y, b.x, b.y}, {}, pen.color, penWidth()});
        break;
      }
      case kEmrPolyline:
      case kEmrPolyline16: {
        Figure f{Figure::Polyline, {}, {}, pen.color, penWidth()};
        const uint32_t n = rec.U32(24);
        for (uint32_t i = 0; i < n; ++i) {
          f.points.push_back(toPage(rec.type() == kEmrPolyline16 ? rec.PointS(28 + 4 * i) : rec.PointL(28 + 8 * i)));
        }
        out.push_back(std::move(f));
        break;
      }
      default:
        break;
    }
    return true;
  });
  return out;
}

class FormFixture : public TextFixture {
 protected:
  // A control of `tag` made from its attributes, styled by `decls` and added to `form`;
  // a select gets `options` options "option x", "option xx", ... (none selected).
  FormControlObj& Make(Symbol tag, std::vector<Attr> attrs, Decls decls = {}, int options = 0) {
    std::vector<ControlAttr> list;
    for (const Attr& a : attrs) list.push_back({a.sym, a.text, std::atoi(a.text.c_str()), 1252});
    std::unique_ptr<FormControlObj> made = CreateFormControl(tag, &doc, &form, list);
    EXPECT_NE(made, nullptr);
    Properties& props = Open("input", "", "", Style(decls));
    made->ApplyStyle(props);
    stack.PopElement("input");
    if (auto* select = dynamic_cast<SelectFormControlObj*>(made.get())) {
      for (int i = 0; i < options; ++i) select->AddOption(u"option " + std::u16string(i + 1, u'x'), false, {});
      select->FinishOptions();
    }
    FormControlObj& control = form.Add(std::move(made));
    control.SizeControl(screen);
    return control;
  }

  // A paragraph `before` control `after`, added to the document.
  Section& AddControlLine(FormControlObj& control, std::u16string_view before = u"Name ",
                   std::u16string_view after = u" after") {
    Section& s = StartText();
    Add(s, before);
    s.AddControl(&control, 1, TextContext{});
    Add(s, after);
    return Finish(doc, s);
  }

  // The first page of a paging copy of the document laid out at `width`; the controls
  // are placed where the document drew them on screen.
  Metafile Print(int32_t width = 400, int32_t pageHeight = 400) {
    copy = testing_support::PagingCopy(doc, screen, width);
    return testing_support::PrintPage(*copy, 0, width, pageHeight);
  }

  static int32_t Width(const FormControlObj& c, std::u16string_view text) {
    return MeasureTextWidth(*c.ControlFont(), text);
  }

  HtmlForm form{&doc, {}};
  std::unique_ptr<SectionList> copy;
};

}  // namespace folium::layout_test
