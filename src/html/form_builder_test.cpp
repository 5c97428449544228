// Forms and their controls built from markup: which control each element becomes, the
// state the markup gives it, the form it joins, its place in the text, and what a page
// of a paging copy prints for it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "html/build_test_support.h"
#include "layout/button_form_control.h"
#include "layout/check_box_form_control.h"
#include "layout/edit_form_control.h"
#include "layout/file_form_control.h"
#include "layout/hidden_form_control.h"
#include "layout/html_form.h"
#include "layout/image_form_control.h"
#include "layout/paged_copy_test_support.h"
#include "layout/preformated.h"
#include "layout/radio_button_form_control.h"
#include "layout/select_form_control.h"
#include "layout/text_area_form_control.h"

namespace folium {
namespace {

using testing_support::BuildFixture;
using testing_support::DrawnText;
using testing_support::TextsOf;

// Adds access to the built controls by index and kind. The helpers walk the document anew on each
// call, because another Build() replaces its controls; references taken earlier should not be used
// after that.
class FormBuilderTest : public BuildFixture {
 protected:
  // The controls of every form, in document order.
  std::vector<FormControlObj*> Controls() {
    // Indices run on across forms: with one control in the first form, the second form's first
    // control is number 1.
    std::vector<FormControlObj*> out;
    for (const auto& form : doc.Forms) {
      for (const auto& c : form->Controls) out.push_back(c.get());
    }
    return out;
  }
  template <typename T>
  T& At(size_t i) {
    // Also checks the kind of the control, through the cast. EXPECT_LT only records a failure, so
    // the throw is what ends the test when there is no control to refer to.
    std::vector<FormControlObj*> all = Controls();
    EXPECT_LT(i, all.size());
    T* c = i < all.size() ? dynamic_cast<T*>(all[i]) : nullptr;
    if (c == nullptr) throw std::logic_error("control " + std::to_string(i) + " is not of the kind asked");
    return *c;
  }
  // The texts of the first page of a paging copy of the document laid out at `width`.
  std::vector<DrawnText> PrintedTexts(int32_t width = 600, int32_t height = 2000) {
    // The page is printed from a separate copy, which has to live until its texts are collected.
    // The default height of 2000 leaves room for a small form on the first page.
    std::unique_ptr<SectionList> copy = testing_support::PagingCopy(doc, screen, width);
    return TextsOf(testing_support::PrintPage(*copy, 0, width, height));
  }
};

TEST_F(FormBuilderTest, EveryElementBecomesItsControlWithTheMarkupsState) {
  // The order of the markup gives the indices used below: text 0, password 1, hidden 2, check box
  // 3, radio buttons 4 and 5, selects 6 and 7, textarea 8, file 9, image 10, submit 11, reset 12,
  // button 13 and the last input 14.
  Build(
      "<form action='/go' method=post target=_top enctype='multipart/form-data'>"
      "<input name=who value='Ann &amp; Bob' tabindex=3>"
      "<input type=PASSWORD value=x>"
      "<input type=hidden name=id value=7>"
      "<input type=checkbox name=c checked>"
      "<input type=radio name=r value=1 checked><input type=radio name=R value=2 checked>"
      "<select name=s><option>A<option selected value=bee>B </option><option>C</select>"
      "<select name=m multiple size=3><option selected>X<option>Y</select>"
      "<textarea name=t rows=2>Line one\nLine &lt;two&gt;</textarea>"
      "<input type=file><input type=image alt=Go src=' go.png '><input type=submit><input type=reset value=Clear>"
      "<button type=button name=b>Press <b>me</b>\n now</button><input name=last>"
      "</form>");
  ASSERT_EQ(doc.Forms.size(), 1u);
  const HtmlForm& form = *doc.Forms[0];
  EXPECT_EQ(form.Method, "post");
  EXPECT_EQ(form.Action, "/go");
  EXPECT_EQ(form.Target, "_top");
  EXPECT_EQ(form.EncType, "multipart/form-data");
  ASSERT_EQ(Controls().size(), 15u);
  EXPECT_EQ(At<EditFormControlObj>(0).Text, u"Ann & Bob");
  EXPECT_EQ(At<EditFormControlObj>(0).Name, u"who");
  EXPECT_TRUE(At<EditFormControlObj>(1).Password);
  EXPECT_EQ(At<HiddenFormControlObj>(2).Value, u"7");
  EXPECT_TRUE(At<CheckBoxFormControlObj>(3).Checked);
  // The names "r" and "R" differ only in case and still make one group, so checking the second
  // button clears the first.
  EXPECT_FALSE(At<RadioButtonFormControlObj>(4).Checked) << "the later checked button of the group wins";
  EXPECT_TRUE(At<RadioButtonFormControlObj>(5).Checked);
  // A plain select becomes a combo box, and one with multiple and a size becomes a list box.
  auto& combo = At<ComboFormControlObj>(6);
  ASSERT_EQ(combo.Options.size(), 3u);
  // The blank before the option's end tag is dropped from the text, while the value comes from the
  // attribute.
  EXPECT_EQ(combo.Options[1].Text, u"B");
  EXPECT_EQ(combo.Options[1].Value, u"bee");
  // Compares addresses: the shown option must be the element of Options itself, not an equal copy.
  EXPECT_EQ(combo.ShownOption(), &combo.Options[1]);
  auto& list = At<ListBoxFormControlObj>(7);
  EXPECT_EQ(list.Rows(), 3);
  EXPECT_TRUE(list.Options[0].Selected);
  // A bare line feed in the source becomes a carriage return and line feed, and character
  // references are decoded.
  EXPECT_EQ(At<TextAreaFormControlObj>(8).Text, u"Line one\r\nLine <two>");
  EXPECT_EQ(At<TextAreaFormControlObj>(8).Rows, 2);
  // No value to compare: the call itself fails the test if this is not a file control.
  At<FileFormControlObj>(9);
  // The blanks around the address are trimmed.
  EXPECT_EQ(At<ImageFormControlObj>(10).Source, "go.png");
  EXPECT_EQ(At<ImageFormControlObj>(10).AltText, u"Go");
  // A submit button without a value gets a default caption; the reset button below takes its
  // caption from the markup.
  EXPECT_EQ(At<ButtonFormControlObj>(11).Caption, u"Submit");
  EXPECT_EQ(At<ButtonFormControlObj>(12).Caption, u"Clear");
  // Tags inside the button add nothing to the caption, and the line break with the blank after it
  // becomes a single space.
  EXPECT_EQ(At<ButtonFormControlObj>(13).Caption, u"Press me now");
  EXPECT_EQ(At<ButtonFormControlObj>(13).Kind, ButtonKind::Button);
  EXPECT_EQ(At<EditFormControlObj>(14).Name, u"last") << "the button's end tag is read with it";
  // Only the first input has a tabindex.
  EXPECT_EQ(doc.TabOrder.size(), 1u);
}

TEST_F(FormBuilderTest, ControlsStandInTheTextExceptHiddenOnes) {
  // Each \x02 marks the place of one control in the text; the hidden input leaves no mark.
  EXPECT_EQ(Build("<p>Name <input type=hidden value=x><input value=y> and <select><option>a</select> end"),
            "p['Name \x02 and \x02 end']");
  const Section* s = Find<Section>();
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->Objects.Controls().size(), 2u);
  // "Name " takes positions 0 to 4, so the input stands at 5. It fills one position itself and "
  // and " five more, which puts the select at 5 + 1 + 5 = 11.
  EXPECT_EQ(s->Objects.Controls()[0]->Pos, 5);
  EXPECT_EQ(s->Objects.Controls()[1]->Pos, 11);
}

TEST_F(FormBuilderTest, ControlsJoinTheFormTheyStandIn) {
  // Two form elements are unclosed or nested and two inputs stand outside any form, so the five
  // inputs end up in five forms.
  Build("<input name=a><form><input name=b></form><input name=c><form name=one><input name=d>"
        "<form name=two><input name=e>");
  ASSERT_EQ(doc.Forms.size(), 5u);
  auto names = [](const HtmlForm& f) {
    std::u16string out;
    // Joins the names of all controls in a form, so a control that joined the wrong form would
    // show as an extra letter.
    for (const auto& c : f.Controls) out += c->Name;
    return out;
  };
  EXPECT_EQ(names(*doc.Forms[0]), u"a") << "a form of its own before any form";
  EXPECT_EQ(names(*doc.Forms[1]), u"b");
  EXPECT_EQ(names(*doc.Forms[2]), u"c") << "after the end of a form, a new one";
  EXPECT_EQ(names(*doc.Forms[3]), u"d");
  EXPECT_EQ(names(*doc.Forms[4]), u"e") << "a form inside a form starts the next";
  EXPECT_EQ(doc.FormControls.size(), 5u);
}

// A select whose end tag is missing ends at the next control or paragraph, which is read
// as it would be without the select.
TEST_F(FormBuilderTest, AnUnclosedSelectLosesNothingAfterIt) {
  // The two marks are the select and the input after it. Both stand in the text before the
  // paragraph, and the input is not swallowed as part of an option.
  EXPECT_EQ(Build("<select><option>a<option>b<input value=z> after<p>next"), "'\x02\x02 after' p['next']");
  ASSERT_EQ(Controls().size(), 2u);
  EXPECT_EQ(At<EditFormControlObj>(1).Text, u"z");
  EXPECT_EQ(At<ComboFormControlObj>(0).Options.size(), 2u);
}

TEST_F(FormBuilderTest, AButtonsCaptionEndsAtMarkupThatIsNotText) {
  // The caption belongs to the control alone: the text around it holds just the mark and what
  // follows the end tag.
  EXPECT_EQ(Build("<button>OK</button> then<p>x"), "'\x02 then' p['x']");
  EXPECT_EQ(At<ButtonFormControlObj>(0).Caption, u"OK");
  // With no end tag the paragraph ends the caption, and "on" goes to the paragraph. Index 0 below
  // is the button of this second build.
  EXPECT_EQ(Build("<button>Go<p>on"), "'\x02' p['on']");
  EXPECT_EQ(At<ButtonFormControlObj>(0).Caption, u"Go");
}

TEST_F(FormBuilderTest, ControlsInPreformattedText) {
  Build("<pre>a <input value=v> b\n<select><option>x</select> c</pre>");
  const PreFormated* first = Find<PreFormated>();
  ASSERT_NE(first, nullptr);
  // The line break splits the preformatted text, so the first section holds only the input while
  // the document as a whole has two controls.
  EXPECT_EQ(first->Objects.Controls().size(), 1u);
  EXPECT_EQ(Controls().size(), 2u);
  EXPECT_EQ(At<ComboFormControlObj>(1).Options.size(), 1u);
}

TEST_F(FormBuilderTest, TheControlTakesItsElementsStyle) {
  Build("<style>input.wide { width: 300px; margin-left: 9px } textarea { color: #00ff00 }</style>"
        "<input class=wide><textarea></textarea>");
  // The sizes and colors are checked after layout. At a width of 600, the 300 pixels can be told
  // from the full line.
  LayOut(600);
  EXPECT_EQ(At<EditFormControlObj>(0).ImageWidth, 300);
  EXPECT_EQ(At<EditFormControlObj>(0).SpaceLeft, 9);
  EXPECT_EQ(At<TextAreaFormControlObj>(1).TextColor, Rgb(0, 255, 0));
}

TEST_F(FormBuilderTest, APageOfAFormPrintsItsValuesAndCaptionsInOrder) {
  Build("<form>Who <input value=Ann> pass <input type=password value=abc> "
        "<select><option>one<option selected>two</select> "
        "<textarea>note</textarea> <input type=submit value=Send> <button>Do it</button></form>");
  std::vector<std::u16string> texts;
  for (const DrawnText& t : PrintedTexts()) texts.push_back(t.text);
  // The password prints as one asterisk for each of its three characters, and the select prints
  // only its chosen option.
  std::vector<std::u16string> wanted = {u"Ann", u"***", u"two", u"note", u"Send", u"Do it"};
  auto at = texts.begin();
  for (const std::u16string& w : wanted) {
    // Each search starts at the previous match, so a text printed too early is not found. After
    // one miss the iterator stays at the end and the remaining texts fail as well.
    at = std::find(at, texts.end(), w);
    EXPECT_NE(at, texts.end()) << "missing or out of order: " << Utf16ToUtf8(w);
  }
  // Neither the option that is not selected nor the plain password may reach the page.
  EXPECT_EQ(std::find(texts.begin(), texts.end(), u"one"), texts.end());
  EXPECT_EQ(std::find(texts.begin(), texts.end(), u"abc"), texts.end());
}

}  // namespace
}  // namespace folium
