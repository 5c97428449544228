// Form controls in their printed form: what each kind draws on a page of a paging copy,
// read back from the recorded metafile, at the place the layout gave it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "layout/button_form_control.h"
#include "layout/check_box_form_control.h"
#include "layout/control_painter.h"
#include "layout/edit_form_control.h"
#include "layout/form_test_support.h"
#include "layout/radio_button_form_control.h"
#include "layout/select_form_control.h"
#include "layout/text_area_form_control.h"
#include "platform/codepage.h"

namespace folium::layout_test {
namespace {

using namespace control_colors;

// Adds helpers that search the shapes and texts read back from a printed page. They compare exact
// pixels and colours, so a change of one pixel in the painting shows up as a failure.
class FormPrintTest : public FormFixture {
 protected:
  // The tests call this after printing, because the corner is the place where the control was last
  // put.
  static Rect BoxOf(const FormControlObj& c) {
    return Rect{c.PlacedX, c.PlacedY, c.PlacedX + c.ImageWidth, c.PlacedY + c.ImageHeight};
  }
  // Answers the first text that matches in full. The pointer leads into the given vector, so the
  // vector has to be kept in a variable while the result is used.
  static const DrawnText* Find(const std::vector<DrawnText>& texts, std::u16string_view text) {
    for (const DrawnText& t : texts) {
      if (t.text == text) return &t;
    }
    return nullptr;
  }
  static bool Filled(const std::vector<Shape>& shapes, const Rect& r, ColorRef color) {
    return std::any_of(shapes.begin(), shapes.end(),
                       [&](const Shape& s) { return s.kind == Shape::Fill && s.bounds == r && s.brush == color; });
  }
  // The outer ring of a sunken frame: shadow above, silver on the right.
  static bool HasSunkenFrame(const std::vector<Shape>& shapes, const Rect& box) {
    // The top edge stops one pixel short, because the corner pixel belongs to the silver column on
    // the right.
    return Filled(shapes, Rect{box.left, box.top, box.right - 1, box.top + 1}, kShadow) &&
           Filled(shapes, Rect{box.right - 1, box.top, box.right, box.bottom}, kSilver);
  }
};

TEST_F(FormPrintTest, AFieldPrintsItsValueInAFrameWhereTheLayoutPlacedIt) {
  FormControlObj& edit = Make(SymInput, {{SymValue, "Ann Smith"}});
  Section& s = AddControlLine(edit);
  const Metafile page = Print();
  const Rect box = BoxOf(edit);
  // The field begins exactly where the text before it ends, with no space between.
  EXPECT_EQ(box.left, TextWidth(s, u"Name "));
  const LineRec& line = s.LineList[0];
  EXPECT_EQ(box.bottom, line.GapAbove + line.LineTextHeight - edit.SpaceBottom) << "standing on the line's bottom";

  const std::vector<Shape> shapes = ReadShapes(page);
  // The fill covers the full box, and the frame is then painted over its edge.
  EXPECT_TRUE(Filled(shapes, box, kWindow));
  EXPECT_TRUE(HasSunkenFrame(shapes, box));
  const std::vector<DrawnText> texts = ReadTexts(page);
  const DrawnText* value = Find(texts, u"Ann Smith");
  ASSERT_NE(value, nullptr);
  // The value starts 2 pixels inside the frame.
  EXPECT_EQ(value->x, box.left + kFrameWidth + 2);
  // Centring uses the full control height, frame included.
  EXPECT_EQ(value->y, box.top + (edit.ImageHeight - edit.Metrics().height) / 2) << "centred, top-aligned text";
  EXPECT_TRUE(value->options & kEtoClipped);
  // Clipping to the room inside the frame keeps a long value from painting over it.
  EXPECT_EQ(value->rect, Inset(box, kFrameWidth));
  // The text after the control is drawn as the line wants it again.
  const DrawnText* before = Find(texts, u"Name ");
  const DrawnText* after = Find(texts, u" after");
  ASSERT_NE(before, nullptr);
  ASSERT_NE(after, nullptr);
  // Equal heights show that the control gave the line back its own text alignment after drawing
  // top-aligned text.
  EXPECT_EQ(after->y, before->y);
  // The line advances by exactly the control's width.
  EXPECT_EQ(after->x, box.right);
}

TEST_F(FormPrintTest, APasswordFieldPrintsStarsAndNeverTheValue) {
  FormControlObj& field = Make(SymInput, {{SymType, "password"}, {SymValue, "s3cret"}});
  AddControlLine(field);
  const Metafile page = Print();
  const std::vector<DrawnText> texts = ReadTexts(page);
  // One star for each of the six characters.
  EXPECT_NE(Find(texts, u"******"), nullptr);
  for (const DrawnText& t : texts) EXPECT_EQ(t.text.find(u"s3cret"), std::u16string::npos);
  const std::vector<uint8_t>& bytes = page.bytes();
  const std::u16string secret = u"s3cret";
  const auto* raw = reinterpret_cast<const uint8_t*>(secret.data());
  // Searches the raw bytes too, so the value would be found in any record, even one that ReadTexts
  // does not report. Each UTF-16 unit takes two bytes, hence the doubled length.
  EXPECT_EQ(std::search(bytes.begin(), bytes.end(), raw, raw + secret.size() * 2), bytes.end());
}

TEST_F(FormPrintTest, CheckBoxesShowATickOnlyWhenChecked) {
  // CHECKED has an empty value here, so its presence alone has to tick the box.
  FormControlObj& ticked = Make(SymInput, {{SymType, "checkbox"}, {SymChecked, ""}});
  FormControlObj& empty = Make(SymInput, {{SymType, "checkbox"}, {SymDisabled, ""}});
  Section& s = StartText();
  s.AddControl(&ticked, 1, TextContext{});
  Add(s, u" yes ");
  s.AddControl(&empty, 2, TextContext{});
  Add(s, u" no");
  Finish(doc, s);
  const Metafile page = Print();
  const LineRec& line = s.LineList[0];
  const int32_t bottom = line.GapAbove + line.LineTextHeight - ticked.SpaceBottom;
  // The box is 13 pixels high: subtracting 13 stands it on the line's bottom, and the 1 is its
  // placement drop.
  EXPECT_EQ(ticked.PlacedY, bottom - 13 + 1) << "check boxes sit a pixel lower";

  const Rect box = BoxOf(ticked);
  const std::vector<Shape> shapes = ReadShapes(page);
  EXPECT_TRUE(HasSunkenFrame(shapes, box));
  EXPECT_TRUE(Filled(shapes, Inset(box, kFrameWidth), kWindow));
  // The unchecked box is also disabled, which shows only in the fill inside its frame.
  EXPECT_TRUE(Filled(shapes, Inset(BoxOf(empty), kFrameWidth), kButtonFace)) << "disabled";
  const std::vector<Figure> figures = ReadFigures(page);
  ASSERT_EQ(figures.size(), 1u) << "one tick, for the checked box";
  const int32_t m = box.top + 6;
  // With the box at 0, 0 the middle is 6 and the tick runs through 3, 6 then 5, 8 then 9, 4.
  EXPECT_THAT(figures[0].points, testing::ElementsAre(Point{box.left + 3, m}, Point{box.left + 5, m + 2},
                                                      Point{box.left + 9, m - 2}));
  EXPECT_EQ(figures[0].pen, kMark);
}

TEST_F(FormPrintTest, RadioButtonsAreCirclesWithADotWhenChecked) {
  // Different names keep the two buttons in separate groups, so the checked one has no bearing on
  // the other.
  FormControlObj& on = Make(SymInput, {{SymType, "radio"}, {SymName, "r"}, {SymChecked, ""}});
  FormControlObj& off = Make(SymInput, {{SymType, "radio"}, {SymName, "s"}});
  Section& s = StartText();
  s.AddControl(&on, 1, TextContext{});
  Add(s, u" a ");
  s.AddControl(&off, 2, TextContext{});
  Finish(doc, s);
  const Metafile page = Print();
  const LineRec& line = s.LineList[0];
  // The button is 14 pixels high and drops by 2, against 13 and 1 for a check box.
  EXPECT_EQ(on.PlacedY, line.GapAbove + line.LineTextHeight - on.SpaceBottom - 14 + 2) << "two pixels lower";

  const Point a{on.PlacedX, on.PlacedY};
  const Point b{off.PlacedX, off.PlacedY};
  std::vector<Rect> circles;
  std::vector<Rect> dots;
  int arcs = 0;
  for (const Figure& f : ReadFigures(page)) {
    if (f.kind == Figure::Polyline) {
      ++arcs;
      EXPECT_EQ(f.penWidth, 2);
      // Round, just inside the circle of the button it belongs to.
      for (const Point& p : f.points) {
        // Both buttons stand on one line, so the nearer left edge tells which button a point
        // belongs to.
        const Point& corner = std::abs(p.x - a.x) < std::abs(p.x - b.x) ? a : b;
        // The centre lies 7 pixels from the corner, half of 14. A 2 pixel pen at radius 6 covers 5
        // to 7 and so touches the outer circle from inside; the tolerance allows for points
        // rounded to whole pixels.
        const double r = std::hypot(p.x - (corner.x + 7), p.y - (corner.y + 7));
        EXPECT_NEAR(r, 6.0, 0.75) << p.x << "," << p.y;
      }
    } else {
      (f.box.Width() == 14 ? circles : dots).push_back(f.box);
    }
  }
  EXPECT_THAT(circles, testing::ElementsAre(Rect{a.x, a.y, a.x + 14, a.y + 14}, Rect{b.x, b.y, b.x + 14, b.y + 14}));
  // The dot runs from 5 to 9 in a 14 pixel circle, leaving 5 on each side. Only the checked button
  // may have one.
  EXPECT_THAT(dots, testing::ElementsAre(Rect{a.x + 5, a.y + 5, a.x + 9, a.y + 9}));
  EXPECT_EQ(arcs, 4) << "a shadow and a silver arc around each";
}

TEST_F(FormPrintTest, AButtonIsARaisedFrameWithItsCaptionCentredAsText) {
  // The fixed width is wider than the caption, so the centring is visible in the result.
  FormControlObj& button = Make(SymInput, {{SymType, "submit"}, {SymValue, "Send it"}}, {{"width", "150px"}});
  AddControlLine(button);
  const Metafile page = Print();
  const Rect box = BoxOf(button);
  ASSERT_EQ(box.Width(), 150);
  const std::vector<Shape> shapes = ReadShapes(page);
  EXPECT_TRUE(Filled(shapes, box, kWindow));
  // The dark column takes the full height, including the top right corner pixel that the light
  // edge leaves out.
  EXPECT_TRUE(Filled(shapes, Rect{box.right - 1, box.top, box.right, box.bottom}, kDarkShadow)) << "shade below right";
  EXPECT_TRUE(Filled(shapes, Rect{box.left, box.top, box.right - 1, box.top + 1}, kLight)) << "lit above left";
  const std::vector<DrawnText> texts = ReadTexts(page);
  const DrawnText* caption = Find(texts, u"Send it");
  ASSERT_NE(caption, nullptr);
  // Half of the width left over by the caption goes before it; the height below is shared out in
  // the same way.
  EXPECT_EQ(caption->x, box.left + (150 - Width(button, u"Send it")) / 2);
  EXPECT_EQ(caption->y, box.top + (box.Height() - button.Metrics().height) / 2);
}

TEST_F(FormPrintTest, AComboBoxShowsItsSelectedOptionOnly) {
  // The cast relies on the factory answering a list box or a combo box for SELECT; with no
  // attributes it is the combo box.
  auto& combo = static_cast<SelectFormControlObj&>(Make(SymSelect, {}));
  combo.AddOption(u"Apples", false, {});
  combo.AddOption(u"Pears", true, {});
  combo.AddOption(u"Plums", false, {});
  combo.FinishOptions();
  // Sizing follows FinishOptions, so it works from the complete list of options.
  combo.SizeControl(screen);
  AddControlLine(combo);
  const Metafile page = Print();
  const Rect box = BoxOf(combo);
  const std::vector<DrawnText> texts = ReadTexts(page);
  EXPECT_EQ(Find(texts, u"Apples"), nullptr);
  EXPECT_EQ(Find(texts, u"Plums"), nullptr);
  const DrawnText* shown = Find(texts, u"Pears");
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->x, box.left + 4);
  EXPECT_EQ(shown->y, box.top + 4);
  // The clip rectangle is not an even inset: it leaves 2 pixels at the left and top, 8 at the
  // right and 3 at the bottom.
  EXPECT_EQ(shown->rect, (Rect{box.left + 2, box.top + 2, box.right - 8, box.bottom - 3}));
  EXPECT_TRUE(HasSunkenFrame(ReadShapes(page), box));
}

TEST_F(FormPrintTest, AListBoxShowsItsFirstRowsWithTheSelectedHighlighted) {
  // Either attribute would give a list box; SIZE also limits it to two rows.
  auto& list = static_cast<SelectFormControlObj&>(Make(SymSelect, {{SymSize, "2"}, {SymMultiple, ""}}));
  list.AddOption(u"One", false, {});
  list.AddOption(u"Two", true, {});
  // Selected as well, to show that selection does not bring a row below the visible ones into the
  // print.
  list.AddOption(u"Three", true, {});
  list.FinishOptions();
  list.SizeControl(screen);
  AddControlLine(list);
  const Metafile page = Print();
  const Rect inner = Inset(BoxOf(list), kFrameWidth);
  const int32_t row = list.Metrics().height;
  const std::vector<DrawnText> texts = ReadTexts(page);
  const DrawnText* one = Find(texts, u"One");
  const DrawnText* two = Find(texts, u"Two");
  ASSERT_NE(one, nullptr);
  ASSERT_NE(two, nullptr);
  EXPECT_EQ(Find(texts, u"Three"), nullptr) << "below the two rows";
  EXPECT_EQ(one->y, inner.top);
  // Rows follow each other at the font's height, with no gap.
  EXPECT_EQ(two->y, inner.top + row);
  EXPECT_EQ(two->color, kSelectionText);
  // The highlight fills the row across the whole inner width, not just behind the text.
  EXPECT_TRUE(Filled(ReadShapes(page), Rect{inner.left, inner.top + row, inner.right, inner.top + 2 * row}, kSelection));
}

TEST_F(FormPrintTest, ATextAreaWrapsItsTextAndShowsTheLinesThatFit) {
  // Twelve columns are too narrow for the second text line, and three rows leave no space for the
  // last one.
  auto& area = static_cast<TextAreaFormControlObj&>(Make(SymTextarea, {{SymRows, "3"}, {SymCols, "12"}}));
  area.AddText(u"first line\r\n");
  area.AddText(u"a second line that is too long to fit\r\n");
  area.AddText(u"hidden below");
  area.FinishText();
  AddControlLine(area);
  const Metafile page = Print();
  const Rect inner = Inset(BoxOf(area), kFrameWidth);
  std::vector<std::u16string> shown;
  for (const DrawnText& t : ReadTexts(page)) {
    // The area's own lines start 2 pixels inside its frame, which separates them from the text
    // around the control.
    if (t.x == inner.left + 2) {
      shown.push_back(t.text);
      EXPECT_LE(t.Width(), inner.Width()) << "wrapped to the field";
    }
  }
  // The first line takes one row and the wrapped second line the other two, so the third line of
  // text is cut off.
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0], u"first line");
  // Where the line breaks depends on the font, so only the beginning is compared.
  EXPECT_TRUE(std::u16string(u"a second line that is too long to fit").starts_with(shown[1]));
  EXPECT_FALSE(shown[2].empty());
  EXPECT_EQ(std::find(shown.begin(), shown.end(), u"hidden below"), shown.end());
}

TEST_F(FormPrintTest, PrintingLeavesTheCanvasAsTheLineHadIt) {
  FormControlObj& edit = Make(SymInput, {{SymValue, "x"}});
  edit.SizeControl(screen);
  Metafile page(200, 100);
  // Draws straight onto a canvas without any layout, so the state before and after the call can be
  // compared.
  MetafileCanvas canvas(page);
  canvas.SetTextAlign(kTaBaseline);
  // Settings a justified line might have; the field has to draw its value without them and then
  // put them back.
  canvas.SetTextJustification(7, 2);
  canvas.SetTextColor(Rgb(1, 2, 3));
  edit.PrintControl(canvas, 10, 10);
  EXPECT_EQ(canvas.textAlign(), kTaBaseline);
  EXPECT_EQ(canvas.textSpacing().breakExtra, 7);
  EXPECT_EQ(canvas.textSpacing().breakCount, 2);
  EXPECT_EQ(canvas.textColor(), Rgb(1, 2, 3));
  // The recording is closed before the page is read.
  canvas.Finish();
  const std::vector<DrawnText> texts = ReadTexts(page);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].Width(), Width(edit, u"x")) << "no justification inside the field";
}

// A form longer than a page: every control lands whole on one page, once.
TEST_F(FormPrintTest, ControlsCrossingThePageEndMoveWholeToTheNextPage) {
  constexpr int kFields = 30;
  for (int i = 0; i < kFields; ++i) {
    // The number in each value identifies the field when the pages are read back.
    const std::string value = "value " + std::to_string(i);
    AddControlLine(Make(SymInput, {{SymValue, value}}), u"Field ", u"");
  }
  constexpr int32_t kWidth = 400;
  constexpr int32_t kPage = 170;
  int32_t height = 0;
  // Also fills in the height of the whole document, which ends the loop over the pages.
  copy = testing_support::PagingCopy(doc, screen, kWidth, &height);
  std::vector<int> seen(kFields, 0);
  int pages = 0;
  PageCut cut;
  for (int32_t top = 0; top < height; ++pages) {
    // Limits the loop, so a paging error fails the test and does not hang it.
    ASSERT_LT(pages, 100);
    const Metafile page = testing_support::PrintPage(*copy, cut, top, kWidth, kPage);
    for (const Shape& s : ReadShapes(page)) {
      // White fills mark the fields on the page.
      if (s.kind == Shape::Fill && s.brush == kWindow) {
        EXPECT_GE(s.bounds.top, 0);
        // Shapes are measured from the top of the page and CutY from the top of the document, so
        // top is subtracted. With top 170 and a cut at 330, a field must end by 160.
        EXPECT_LE(s.bounds.bottom, cut.CutY - top) << "above the cut of page " << pages;
      }
    }
    for (const DrawnText& t : ReadTexts(page)) {
      // Skips the six characters of "value ", so "value 12" counts for field 12.
      if (t.text.starts_with(u"value ")) ++seen[std::stoi(Utf16ToUtf8(t.text.substr(6)))];
    }
    // Every page must move the cut forward, since the next one starts there.
    ASSERT_GT(cut.CutY, top);
    top = cut.CutY;
  }
  // More than two pages means that the fields met at least two page ends.
  EXPECT_GT(pages, 2);
  // A count of 0 would be a field lost at a cut, and 2 one printed on both sides of it.
  EXPECT_THAT(seen, testing::Each(1));
}

}  // namespace
}  // namespace folium::layout_test
