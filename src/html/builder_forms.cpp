// The document builder: forms and their controls. FORM starts a form that the controls
// after it join; INPUT, SELECT with its OPTIONs, TEXTAREA and BUTTON each become a control
// of the current form (a control outside any form gets a form of its own making) that
// stands in the current text section like an inline object. The state a control shows
// (value, checked, selected, text) is what the markup gives.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "html/document_builder.h"
#include "layout/button_form_control.h"
#include "layout/form_control_factory.h"
#include "layout/html_form.h"
#include "layout/section.h"
#include "layout/section_list.h"
#include "layout/select_form_control.h"
#include "layout/text_area_form_control.h"
#include "platform/codepage.h"
#include "vocabulary/ascii_case.h"
#include "vocabulary/tags.h"

namespace folium {
namespace {

// The attributes of the tag just read, as the layout's controls read them. The texts stay
// those of the reader's list: valid until the next tag is read.
std::vector<ControlAttr> ControlAttrsOf(const AttributeList& list) {
  std::vector<ControlAttr> attrs;
  attrs.reserve(list.Count());
  for (const Attribute& a : list.Items()) attrs.push_back({a.AttrSymbol, a.AttrText, a.AttrNumber, a.AttrCodePage});
  return attrs;
}

// A text area's lines, decoded from the code page in force, into its control.
class TextAreaFiller : public TextAreaTarget {
 public:
  TextAreaFiller(TextAreaFormControlObj& control, int codePage) : control_(control), codePage_(codePage) {}
  void AddLine(std::string_view line) override { control_.AddText(DecodeCodePage(codePage_, line)); }
  void Finish() override { control_.FinishText(); }

 private:
  TextAreaFormControlObj& control_;
  int codePage_;
};

// The VALUE of an OPTION from its tag's "NAME=value" lines.
std::optional<std::u16string> OptionValue(const std::vector<std::string>& lines, int codePage) {
  for (const std::string& line : lines) {
    if (ascii::StartsWithIgnoreCase(line, "VALUE=")) return DecodeCodePage(codePage, std::string_view(line).substr(6));
  }
  return std::nullopt;
}

// Markup inside a BUTTON element that only styles its caption: it is passed over, and the
// caption is the text around it.
constexpr SymbolSet kCaptionMarkup = {
    SymB,    SymBEnd,    SymI,    SymIEnd,    SymEm,     SymEmEnd,     SymStrong, SymStrongEnd, SymU,
    SymUEnd, SymCite,    SymCiteEnd, SymVar,  SymVarEnd, SymTt,        SymTtEnd,  SymCode,      SymCodeEnd,
    SymKbd,  SymKbdEnd,  SymSamp, SymSampEnd, SymSpan,   SymSpanEnd,   SymLabel,  SymLabelEnd,  SymFont,
    SymFontEnd, SymBig,  SymBigEnd, SymSmall, SymSmallEnd, SymSub,     SymSubEnd, SymSup,       SymSupEnd,
    SymS,    SymSEnd,    SymStrike, SymStrikeEnd, SymNobr, SymNobrEnd, SymWbr,
};

// Runs of spaces and line ends as one space, none at either end.
std::u16string Collapsed(std::u16string_view text) {
  std::u16string out;
  bool space = false;
  for (char16_t c : text) {
    if (c == u' ' || c == u'\t' || c == u'\r' || c == u'\n') {
      space = !out.empty();
      continue;
    }
    if (space) out.push_back(u' ');
    space = false;
    out.push_back(c);
  }
  return out;
}

}  // namespace

void DocumentBuilder::StartForm() {
  const std::vector<ControlAttr> attrs = ControlAttrsOf(reader_.Attributes());
  doc_.Forms.push_back(std::make_shared<HtmlForm>(&doc_, attrs));
  currentForm_ = doc_.Forms.back().get();
}

void DocumentBuilder::EndForm() { currentForm_ = nullptr; }

HtmlForm& DocumentBuilder::CurrentForm() {
  if (currentForm_ == nullptr) {
    doc_.Forms.push_back(std::make_shared<HtmlForm>(&doc_, ControlAttrs{}));
    currentForm_ = doc_.Forms.back().get();
  }
  return *currentForm_;
}

bool DocumentBuilder::FormControl() {
  const Symbol sym = Sym();
  const std::string name(TagName(sym));
  EnsureSection();
  OpenElement(name);
  HtmlForm& form = CurrentForm();
  std::unique_ptr<FormControlObj> made = CreateFormControl(sym, &doc_, &form, ControlAttrsOf(reader_.Attributes()));
  made->AttributeLines = reader_.Attributes().NameValueList();
  made->ApplyStyle(Top());
  FormControlObj& control = form.Add(std::move(made));
  if (control.StandsInText()) currentSection_->AddControl(&control, reader_.TagStartPos(), Context());
  bool consumed = true;
  if (sym == SymSelect) {
    ReadOptionsInto(static_cast<SelectFormControlObj&>(control));
    // Only the end tag belongs to the select; whatever else ended its options is read
    // next, so that a control or paragraph after an unclosed select is not lost.
    consumed = Sym() == SymSelectEnd;
  } else if (sym == SymTextarea) {
    TextAreaFiller filler(static_cast<TextAreaFormControlObj&>(control), reader_.CodePage());
    reader_.ReadTextArea(filler);
  } else if (sym == SymButton) {
    consumed = ReadButtonCaption(static_cast<ButtonFormControlObj&>(control));
  }
  PopElement(name);
  return consumed;
}

void DocumentBuilder::ReadOptionsInto(SelectFormControlObj& select) {
  for (SelectOption& option : ReadSelectOptions()) {
    std::optional<std::u16string> value = OptionValue(option.Attributes, option.CodePage);
    select.AddOption(std::move(option.Text), option.Selected, std::move(value));
  }
  select.FinishOptions();
}

// The caption is the element's text up to its end tag, which, having no symbol of its
// own, reads as an unknown tag. Anything but text and the markup that styles it ends the
// caption and is left for the caller.
bool DocumentBuilder::ReadButtonCaption(ButtonFormControlObj& button) {
  std::u16string text;
  NextSymbol();
  while (Sym() == SymText || kCaptionMarkup.Contains(Sym())) {
    if (Sym() == SymText) text.append(reader_.Token().AsText());
    NextSymbol();
  }
  button.Caption = Collapsed(text);
  return Sym() == SymUnknownTag;
}

std::vector<DocumentBuilder::SelectOption> DocumentBuilder::ReadSelectOptions() {
  static constexpr SymbolSet kSelectEnds = {SymP,  SymEof,    SymTableEnd, SymTd,      SymTdEnd,
                                            SymTr, SymTrEnd,  SymTh,       SymThEnd,   SymCaption,
                                            SymCaptionEnd, SymInput, SymSelectEnd, SymCol, SymColgroup};
  const bool noWrap = noWrapActive_;
  noWrapActive_ = false;
  std::vector<SelectOption> options;
  bool collecting = false;
  auto finishOption = [&] {
    if (!collecting) return;
    std::u16string& text = options.back().Text;
    const size_t first = text.find_first_not_of(u' ');
    text = first == std::u16string::npos ? std::u16string() : text.substr(first, text.find_last_not_of(u' ') - first + 1);
    collecting = false;
  };
  NextSymbol();
  while (!kSelectEnds.Contains(Sym())) {
    if (Sym() == SymText && collecting) {
      options.back().Text.append(reader_.Token().AsText());
    } else if (Sym() == SymOption || Sym() == SymOptionEnd) {
      finishOption();
      if (Sym() == SymOption) {
        options.push_back({{}, reader_.Attributes().FindAttr(SymSelected) != nullptr,
                           reader_.Attributes().NameValueList(), Top().TextCodePage});
        collecting = true;
      }
    }
    NextSymbol();
  }
  finishOption();
  noWrapActive_ = noWrap;
  return options;
}

}  // namespace folium
