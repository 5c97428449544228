/*
 * Keeps a form's controls and the document's lists of them in step: adding a control enters it in
 * the form and, when there is a document, in its control, tab-order and id lists. One map, keyed
 * by upper-cased group name, remembers which radio button is checked, and adding, checking and
 * resetting controls keep it current. Submission then reads the enabled controls in the order they
 * were added.
 */
#include "layout/html_form.h"

#include <algorithm>
#include <cstdio>

#include "layout/case_mapping.h"
#include "layout/radio_button_form_control.h"
#include "layout/section_list.h"

namespace folium {
namespace {

std::string AttrOr(ControlAttrs attrs, Symbol sym, std::string fallback) {
  const ControlAttr* a = FindControlAttr(attrs, sym);
  return a ? std::string(a->Text) : fallback;
}

std::u16string GroupKey(std::u16string name) {
  ToUpperInPlace(name);
  return name;
}

}  // namespace

// The numbers are zero-padded so that comparing strings compares numbers: tab index 2 added to a
// list of 5 gives "00002005", which sorts before "00010000". This holds for indices up to five
// digits and counts up to three.
std::string TabOrderKey(int32_t tabIndex, size_t listCount) {
  char key[32];
  std::snprintf(key, sizeof key, "%.5d%.3d", tabIndex, static_cast<int>(listCount));
  return key;
}

HtmlForm::HtmlForm(SectionList* document, ControlAttrs attrs)
    : Document(document),
      Method(AttrOr(attrs, SymMethod, "Get")),
      Action(AttrOr(attrs, SymAction, {})),
      Target(AttrOr(attrs, SymTarget, {})),
      EncType(AttrOr(attrs, SymEnctype, {})) {}

HtmlForm::~HtmlForm() = default;

FormControlObj& HtmlForm::Add(std::unique_ptr<FormControlObj> control) {
  FormControlObj& added = *control;
  Controls.push_back(std::move(control));
  if (added.StandsInText()) ++NonHiddenCount;
  if (auto* radio = dynamic_cast<RadioButtonFormControlObj*>(&added); radio && radio->Checked) {
    // Of several radio buttons the markup checks in one group, the last stays checked.
    RadioButtonFormControlObj*& current = checkedRadios_[GroupKey(radio->Name)];
    // InitiallyChecked goes too, unlike in CheckRadio, which leaves the markup's state alone for a
    // later reset.
    if (current != nullptr) current->Checked = current->InitiallyChecked = false;
    current = radio;
  }
  if (Document == nullptr) return added;
  Document->FormControls.push_back(&added);
  if (added.TabIndex >= 1) {
    auto& order = Document->TabOrder;
    std::string key = TabOrderKey(added.TabIndex, order.size());
    auto at = std::upper_bound(order.begin(), order.end(), key,
                               [](const std::string& k, const auto& entry) { return k < entry.first; });
    order.insert(at, {std::move(key), &added});
  }
  if (!added.IdName.empty()) Document->IDNames.Add(added.IdName, &added);
  return added;
}

void HtmlForm::CheckRadio(RadioButtonFormControlObj& radio) {
  RadioButtonFormControlObj*& current = checkedRadios_[GroupKey(radio.Name)];
  if (current != nullptr && current != &radio) current->Checked = false;
  current = &radio;
  radio.Checked = true;
}

void HtmlForm::ResetControls() {
  // The map is emptied first and refilled from the controls' restored state, or a group left with
  // nothing checked would keep its old entry.
  checkedRadios_.clear();
  for (const auto& c : Controls) {
    c->ResetControl();
    auto* radio = dynamic_cast<RadioButtonFormControlObj*>(c.get());
    if (radio != nullptr && radio->Checked) checkedRadios_[GroupKey(radio->Name)] = radio;
  }
}

std::vector<std::u16string> HtmlForm::SubmissionList(const FormControlObj* pressed) const {
  std::vector<std::u16string> pairs;
  std::u16string pair;
  for (const auto& c : Controls) {
    if (c->Disabled) continue;
    for (int i = 0; c->SubmissionPairs(i, pair); ++i) pairs.push_back(pair);
  }
  // The pressed button's pair is built here directly, after the loop, so it comes last whatever
  // its place in the form.
  if (pressed != nullptr && !pressed->Name.empty()) pairs.push_back(pressed->Pair(pressed->Value));
  return pairs;
}

}  // namespace folium
