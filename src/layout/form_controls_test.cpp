// Form controls on their own: the size each kind takes from its attributes and style, what
// the style adds around it, and the state the markup gives it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "layout/button_form_control.h"
#include "layout/check_box_form_control.h"
#include "layout/edit_form_control.h"
#include "layout/file_form_control.h"
#include "layout/form_test_support.h"
#include "layout/html_form.h"
#include "layout/image_form_control.h"
#include "layout/radio_button_form_control.h"
#include "layout/select_form_control.h"
#include "layout/text_area_form_control.h"
#include "platform/font.h"
#include "platform/text_measure.h"

namespace folium::layout_test {
namespace {

// GoogleTest builds a new fixture for each test, so every test starts with its own document, form
// and style stack. The exact counts checked below, such as the entries in the tab order, rely on
// that.
class FormControlsTest : public FormFixture {};

// Each case builds a control with Make, which has already called SizeControl when it returns, and
// compares the image size with one worked out from the control's own font. The sums therefore hold
// whatever font the machine supplies. All cases add to the same form, so an expectation may depend
// only on its own control.
TEST_F(FormControlsTest, EachKindTakesTheSizeItsAttributesAndStyleGive) {
  using Expect = std::function<Size(const FormControlObj&)>;
  // Expected size of a text field of the given number of characters. With an average character
  // width of 7, 15 characters give 7 * 15 + 23 = 128 pixels. The height is that of the font, but
  // at least 21.
  auto edit = [](int chars) {
    return [chars](const FormControlObj& c) {
      const TextMetrics& m = c.Metrics();
      return Size{m.aveCharWidth * chars + 23, std::max({21, m.height, 10})};
    };
  };
  // The caption is captured by value because the returned function runs long after this call has
  // ended.
  auto button = [](std::u16string caption) {
    return [caption](const FormControlObj& c) { return Size{Width(c, caption) + 20, c.Metrics().height + 8}; };
  };
  // Fits only a select of exactly five options: Make gives the last option as many x's as there
  // are options, so "option xxxxx" is the widest text. The height is one row, however many options
  // there are.
  auto combo = [](const FormControlObj& c) {
    return Size{17 + Width(c, u"option xxxxx") + 10 + 4, c.Metrics().height + 8};
  };
  // Rows and options are separate because they decide different sides: the option count fixes the
  // widest text, the row count the height. With twelve options, eight rows and a font 16 high, the
  // text ends in twelve x's and the height is 16 * 8 + 4 = 132.
  auto listRows = [](int rows, int options) {
    return [rows, options](const FormControlObj& c) {
      return Size{17 + Width(c, u"option " + std::u16string(options, u'x')) + 10 + 4, c.Metrics().height * rows + 4};
    };
  };
  // The expectation is a function, not a size, since the font it measures with is known only once
  // the control exists. The option count has an effect only for a select.
  struct Case {
    const char* what;
    Symbol tag;
    std::vector<Attr> attrs;
    Decls decls;
    int options;
    Expect expect;
  };
  // Some neighbouring cases differ by a single rule. A missing size gives 15 characters but an
  // unreadable one gives 20, and a style height of 40 with a 3 pixel border leaves 40 - 3 - 3 =
  // 34. A percentage width yields a fixed provisional width here, 10 for a text field and 50 for a
  // text area.
  const std::vector<Case> cases = {
      {"input without type", SymInput, {}, {}, 0, edit(15)},
      {"unknown type is a text field", SymInput, {{SymType, "email"}}, {}, 0, edit(15)},
      {"size", SymInput, {{SymSize, "30"}}, {}, 0, edit(30)},
      {"size of two numbers", SymInput, {{SymSize, "8,2"}}, {}, 0, edit(8)},
      {"size that is no number", SymInput, {{SymSize, "wide"}}, {}, 0, edit(20)},
      {"password", SymInput, {{SymType, "password"}, {SymSize, "6"}}, {}, 0, edit(6)},
      {"style width", SymInput, {}, {{"width", "120px"}}, 0,
       [](const FormControlObj& c) { return Size{120, std::max(21, c.Metrics().height)}; }},
      {"style width under 10 is ignored", SymInput, {}, {{"width", "5px"}}, 0, edit(15)},
      {"percentage width waits for the line", SymInput, {}, {{"width", "50%"}}, 0,
       [](const FormControlObj& c) { return Size{10, std::max(21, c.Metrics().height)}; }},
      {"style height", SymInput, {}, {{"height", "40px"}}, 0,
       [](const FormControlObj& c) { return Size{c.Metrics().aveCharWidth * 15 + 23, 40}; }},
      {"percentage height of a box twice as high as wide", SymInput, {}, {{"height", "20%"}}, 0,
       [](const FormControlObj& c) { return Size{c.Metrics().aveCharWidth * 15 + 23, 40}; }},
      {"style height less the border", SymInput, {}, {{"height", "40px"}, {"border", "3px solid black"}}, 0,
       [](const FormControlObj& c) { return Size{c.Metrics().aveCharWidth * 15 + 23, 34}; }},
      {"submit", SymInput, {{SymType, "submit"}}, {}, 0, button(u"Submit")},
      {"reset", SymInput, {{SymType, "RESET"}}, {}, 0, button(u"Reset")},
      {"button with a value", SymInput, {{SymType, "button"}, {SymValue, "Go on"}}, {}, 0, button(u"Go on")},
      {"button element", SymButton, {}, {}, 0, button(u"Submit")},
      {"button taller by style", SymInput, {{SymType, "submit"}}, {{"height", "50px"}}, 0,
       [](const FormControlObj& c) { return Size{Width(c, u"Submit") + 20, 50}; }},
      {"button never lower than its text", SymInput, {{SymType, "submit"}}, {{"height", "10px"}}, 0,
       button(u"Submit")},
      {"check box", SymInput, {{SymType, "checkbox"}}, {{"width", "40px"}}, 0,
       [](const FormControlObj&) { return Size{13, 13}; }},
      {"radio button", SymInput, {{SymType, "radio"}}, {}, 0, [](const FormControlObj&) { return Size{13, 14}; }},
      {"file", SymInput, {{SymType, "file"}, {SymSize, "10"}}, {}, 0,
       [](const FormControlObj& c) {
         // The control is a text field and a button side by side: the field's width, the gap, then
         // the caption's width plus 20. The height is that of the taller of the two.
         const TextMetrics& m = c.Metrics();
         return Size{m.aveCharWidth * 10 + 23 + FileFormControlObj::kGap + Width(c, u"Browse...") + 20,
                     std::max({21, m.height, m.height + 8})};
       }},
      {"select of five options is a combo box", SymSelect, {}, {}, 5, combo},
      {"select of size 3 is a list box three rows tall", SymSelect, {{SymSize, "3"}}, {}, 5, listRows(3, 5)},
      {"multiple select of twelve options shows eight", SymSelect, {{SymMultiple, ""}}, {}, 12, listRows(8, 12)},
      {"multiple select of two options shows two", SymSelect, {{SymMultiple, ""}}, {}, 2, listRows(2, 2)},
      {"empty list box keeps one row", SymSelect, {{SymMultiple, ""}}, {}, 0,
       [](const FormControlObj& c) { return Size{17 + 10 + 4, c.Metrics().height + 4}; }},
      {"list box client size from the style", SymSelect, {{SymSize, "4"}}, {{"width", "90px"}, {"height", "60px"}}, 3,
       [](const FormControlObj&) { return Size{94, 64}; }},
      {"text area", SymTextarea, {{SymRows, "4"}, {SymCols, "10"}}, {}, 0,
       [](const FormControlObj& c) {
         // Columns are counted in widths of the letter "s", not in the average character width
         // that text fields use. If "s" is 6 wide, ten columns give 60 + 5 + 4 = 69.
         return Size{Width(c, u"s") * 10 + 5 + 4, c.Metrics().height * 4 + 5 + 4};
       }},
      {"text area without rows and columns", SymTextarea, {}, {}, 0,
       [](const FormControlObj& c) {
         // Without the attributes the area falls back to 20 columns and 2 rows.
         return Size{Width(c, u"s") * 20 + 5 + 4, c.Metrics().height * 2 + 5 + 4};
       }},
      {"text area of percentage width", SymTextarea, {}, {{"width", "80%"}}, 0,
       [](const FormControlObj& c) { return Size{50, c.Metrics().height * 2 + 5 + 4}; }},
      {"image with its size", SymInput, {{SymType, "image"}, {SymWidth, "100"}, {SymHeight, "30"}}, {}, 0,
       [](const FormControlObj&) { return Size{100, 30}; }},
      {"image without size shows its text", SymInput, {{SymType, "image"}, {SymAlt, "Send the form"}}, {}, 0,
       [](const FormControlObj& c) {
         // The text gets 8 extra pixels each way and neither side goes below 24. Text 80 wide and
         // 15 high gives 88 by 24, because 15 + 8 is only 23.
         return Size{std::max(24, Width(c, u"Send the form") + 8), std::max(24, c.Metrics().height + 8)};
       }},
  };
  for (const Case& c : cases) {
    // All cases fail on the same two lines, so the trace is what tells which one went wrong.
    SCOPED_TRACE(c.what);
    FormControlObj& control = Make(c.tag, c.attrs, c.decls, c.options);
    const Size want = c.expect(control);
    EXPECT_EQ(control.ImageWidth, want.cx);
    EXPECT_EQ(control.ImageHeight, want.cy);
  }
}

// The class is checked by cast because the factory returns the base type for every kind.
TEST_F(FormControlsTest, ElementsBecomeTheirKindOfControl) {
  // The mixed case shows that the type's value is matched without regard to case.
  EXPECT_NE(dynamic_cast<CheckBoxFormControlObj*>(&Make(SymInput, {{SymType, "CheckBox"}})), nullptr);
  EXPECT_NE(dynamic_cast<ComboFormControlObj*>(&Make(SymSelect, {{SymSize, "1"}}, {}, 3)), nullptr);
  // The multiple attribute outweighs a size of 1, which alone gives a combo box as in the check
  // above.
  EXPECT_NE(dynamic_cast<ListBoxFormControlObj*>(&Make(SymSelect, {{SymMultiple, ""}, {SymSize, "1"}}, {}, 3)),
            nullptr);
  FormControlObj& hidden = Make(SymInput, {{SymType, "hidden"}, {SymValue, "x"}});
  EXPECT_FALSE(hidden.StandsInText());
  // The check box, the combo box and the list box count; the hidden field does not.
  EXPECT_EQ(form.NonHiddenCount, 3);
  // An option is no control of its own, so the factory gives null. It is called directly because
  // Make expects a control and goes on to use it.
  EXPECT_EQ(CreateFormControl(SymOption, &doc, &form, {}), nullptr);
}

TEST_F(FormControlsTest, TheStyleAddsMarginsBordersAlignmentAndColour) {
  // Baseline for the styled field below: one pixel above and below, none at the left, aligned to
  // the bottom.
  FormControlObj& plain = Make(SymInput, {});
  EXPECT_EQ(plain.SpaceTop, 1);
  EXPECT_EQ(plain.SpaceBottom, 1);
  EXPECT_EQ(plain.SpaceLeft, 0);
  EXPECT_EQ(plain.AlignKind, acBottom);

  FormControlObj& styled = Make(SymInput, {},
                                {{"margin", "5px 6px 7px 8px"},
                                 {"border", "2px solid black"},
                                 {"vertical-align", "middle"},
                                 {"background-color", "#ff0000"}});
  // The space on each side is the margin plus the border. The plain field's single pixel is
  // replaced rather than added to, so the top is 7 and not 8.
  EXPECT_EQ(styled.SpaceTop, 5 + 2);
  EXPECT_EQ(styled.SpaceRight, 6 + 2);
  EXPECT_EQ(styled.SpaceBottom, 7 + 2);
  EXPECT_EQ(styled.SpaceLeft, 8 + 2);
  EXPECT_EQ(styled.BorderTop, 2);
  EXPECT_EQ(styled.AlignKind, acMiddle);
  EXPECT_EQ(styled.BgColor, Rgb(255, 0, 0));
  EXPECT_TRUE(styled.NoBorder) << "the style's border takes the place of the field's own frame";

  FormControlObj& wide = Make(SymInput, {}, {{"width", "150%"}});
  EXPECT_FALSE(wide.PercentWidth) << "a percentage above 100 is taken as pixels";
  EXPECT_EQ(wide.ImageWidth, 150);
}

TEST_F(FormControlsTest, CommonAttributesAreRead) {
  FormControlObj& c = Make(SymInput, {{SymName, "who"},
                                      {SymValue, "caf\xe9"},
                                      {SymTitle, "Your name"},
                                      {SymDisabled, ""},
                                      {SymReadonly, ""},
                                      {SymOnclick, "go()"}});
  EXPECT_EQ(c.Name, u"who");
  // Make marks each attribute as code page 1252, in which the byte E9 is the letter é.
  EXPECT_EQ(c.Value, u"caf\u00e9") << "decoded from the attribute's code page";
  EXPECT_EQ(c.Title, "Your name");
  // The attribute was given with empty text, so its mere presence disables the control.
  EXPECT_TRUE(c.Disabled);
  EXPECT_TRUE(c.ReadOnly);
  EXPECT_EQ(c.OnClick, "go()");
  // These values leave the control enabled although the attribute is present.
  for (const char* enabled : {"no", "NO", "0"}) {
    EXPECT_FALSE(Make(SymInput, {{SymDisabled, enabled}}).Disabled) << enabled;
  }
  // A check box without a value attribute takes "on", so it has something to submit when checked.
  EXPECT_EQ(static_cast<CheckBoxFormControlObj&>(Make(SymInput, {{SymType, "checkbox"}})).Value, u"on");
}

TEST_F(FormControlsTest, OneSelectionInASingleSelectAndTheFirstInAComboWithout) {
  // Writes the selection as one digit per option in order, so "001" means that only the third is
  // selected.
  auto options = [](SelectFormControlObj& s) {
    std::string out;
    for (const SelectOption& o : s.Options) out += o.Selected ? "1" : "0";
    return out;
  };
  // Make has already finished the select once with no options, so the call to FinishOptions here
  // is the second. That method must therefore stand being repeated after more options arrive.
  auto build = [&](std::vector<Attr> attrs, std::vector<bool> selected) -> SelectFormControlObj& {
    auto& s = static_cast<SelectFormControlObj&>(Make(SymSelect, std::move(attrs)));
    for (bool sel : selected) s.AddOption(u"o", sel, {});
    s.FinishOptions();
    return s;
  };
  // A combo box with nothing marked selects its first option.
  EXPECT_EQ(options(build({}, {false, false, false})), "100");
  // Where only one selection is allowed, the last marked option wins and the earlier one is
  // cleared.
  EXPECT_EQ(options(build({}, {true, false, true})), "001");
  // A list box, unlike a combo box, may be left with no selection.
  EXPECT_EQ(options(build({{SymSize, "3"}}, {false, false, false})), "000");
  EXPECT_EQ(options(build({{SymMultiple, ""}}, {true, false, true})), "101");
  // With no options there is nothing to fall back on, so callers of ShownOption must expect null.
  EXPECT_EQ(static_cast<ComboFormControlObj&>(build({}, {})).ShownOption(), nullptr);
}

TEST_F(FormControlsTest, RadioButtonsOfAGroupKeepOneChecked) {
  // An unchecked button gets no checked attribute at all, since an empty one already counts as
  // checked.
  auto radio = [&](const char* name, bool checked) -> RadioButtonFormControlObj& {
    std::vector<Attr> attrs = {{SymType, "radio"}, {SymName, name}};
    if (checked) attrs.push_back({SymChecked, ""});
    return static_cast<RadioButtonFormControlObj&>(Make(SymInput, attrs));
  };
  RadioButtonFormControlObj& a = radio("size", true);
  RadioButtonFormControlObj& b = radio("SIZE", true);
  RadioButtonFormControlObj& other = radio("colour", true);
  EXPECT_FALSE(a.Checked) << "the markup's last checked button of a group wins; names ignore case";
  EXPECT_TRUE(b.Checked);
  EXPECT_TRUE(other.Checked) << "another group";

  // Checking one button must clear the others of its group and leave other groups alone.
  form.CheckRadio(a);
  EXPECT_TRUE(a.Checked);
  EXPECT_FALSE(b.Checked);
  EXPECT_TRUE(other.Checked);
  // Reset goes back to the state after the markup's conflict was settled, so only b is checked,
  // although a carried the attribute too.
  form.ResetControls();
  EXPECT_FALSE(a.Checked);
  EXPECT_TRUE(b.Checked);

  // The second form shares the document, and its button has the same group name. It is created by
  // hand because Make adds to the fixture's own form.
  HtmlForm second(&doc, {});
  auto elsewhere = CreateFormControl(SymInput, &doc, &second,
                                     std::vector<ControlAttr>{{SymType, "radio"}, {SymName, "size"}, {SymChecked, ""}});
  second.Add(std::move(elsewhere));
  EXPECT_TRUE(b.Checked) << "groups do not reach across forms";
}

TEST_F(FormControlsTest, TheFormSubmitsTheStateOfItsEnabledControls) {
  Make(SymInput, {{SymName, "who"}, {SymValue, "Ann"}});
  // Disabled, so neither its name nor its value may show up in the list.
  Make(SymInput, {{SymName, "secret"}, {SymValue, "x"}, {SymDisabled, ""}});
  Make(SymInput, {{SymType, "hidden"}, {SymName, "id"}, {SymValue, "7"}});
  Make(SymInput, {{SymType, "checkbox"}, {SymName, "news"}, {SymChecked, ""}});
  Make(SymInput, {{SymType, "checkbox"}, {SymName, "spam"}});
  auto& select = static_cast<SelectFormControlObj&>(Make(SymSelect, {{SymName, "day"}, {SymMultiple, ""}}));
  // The third argument is the value to submit. Monday sends "mon", while Friday has none and sends
  // its text. Both go under the same name, one pair for each selected option.
  select.AddOption(u"Monday", true, u"mon");
  select.AddOption(u"Tuesday", false, {});
  select.AddOption(u"Friday", true, {});
  select.FinishOptions();
  auto& area = static_cast<TextAreaFormControlObj&>(Make(SymTextarea, {{SymName, "note"}}));
  // The text arrives in pieces, is joined in order, and keeps its line break in the submitted
  // pair.
  area.AddText(u"two\r\n");
  area.AddText(u"lines");
  area.FinishText();
  FormControlObj& send = Make(SymInput, {{SymType, "submit"}, {SymName, "go"}, {SymValue, "Send"}});
  // ElementsAre demands exactly these pairs in this order, so it also proves that the disabled
  // field, the unchecked box and the unselected Tuesday are left out.
  EXPECT_THAT(form.SubmissionList(&send),
              testing::ElementsAre(u"who=Ann", u"id=7", u"news=on", u"day=mon", u"day=Friday", u"note=two\r\nlines",
                                   u"go=Send"));
}

TEST_F(FormControlsTest, ControlsEnterTheTabOrderAndIdLists) {
  FormControlObj& late = Make(SymInput, {{SymTabindex, "5"}, {SymId, "late"}});
  FormControlObj& early = Make(SymInput, {{SymTabindex, "2"}});
  FormControlObj& tie = Make(SymInput, {{SymTabindex, "5"}});
  // An index of 0 keeps the control out of the tab order, hence three entries there against four
  // controls in the document.
  Make(SymInput, {{SymTabindex, "0"}});
  ASSERT_EQ(doc.TabOrder.size(), 3u);
  EXPECT_EQ(doc.TabOrder[0].second, &early);
  EXPECT_EQ(doc.TabOrder[1].second, &late);
  EXPECT_EQ(doc.TabOrder[2].second, &tie) << "equal indices keep document order";
  // Both numbers are padded with zeros before they are joined, so comparing keys as text gives the
  // same order as comparing the numbers.
  EXPECT_EQ(TabOrderKey(2, 11), "00002011");
  EXPECT_EQ(doc.IDNames.Find("LATE"), &late);
  EXPECT_EQ(doc.FormControls.size(), 4u);
}

TEST_F(FormControlsTest, ResetBringsBackTheMarkupsState) {
  auto& edit = static_cast<EditFormControlObj&>(Make(SymInput, {{SymValue, "first"}}));
  auto& box = static_cast<CheckBoxFormControlObj&>(Make(SymInput, {{SymType, "checkbox"}}));
  auto& area = static_cast<TextAreaFormControlObj&>(Make(SymTextarea, {}));
  // The area has no value attribute; the text gathered here is what a reset must restore.
  area.AddText(u"text");
  area.FinishText();
  // The current state is set directly, leaving the state kept for a reset untouched.
  edit.Text = u"changed";
  box.Checked = true;
  area.Text = u"changed";
  form.ResetControls();
  EXPECT_EQ(edit.Text, u"first");
  EXPECT_FALSE(box.Checked);
  EXPECT_EQ(area.Text, u"text");
}

}  // namespace
}  // namespace folium::layout_test
