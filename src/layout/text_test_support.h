#pragma once
// Text sections built in code for the tests of text layout, and a reader that turns the
// text records of a recorded page back into what was drawn where.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "layout/layout_test_support.h"
#include "layout/preformated.h"
#include "layout/section.h"
#include "platform/metafile.h"
#include "platform/text_measure.h"

namespace folium::layout_test {

// One text record of a page.
struct DrawnText {
  int32_t x = 0;
  int32_t y = 0;  // the reference point (the baseline: text sections align to it)
  std::u16string text;
  std::vector<int32_t> advances;
  int32_t fontHeight = 0;  // of the logical font selected
  ColorRef color = 0;
  uint32_t bkMode = 0;
  uint32_t options = 0;
  Rect rect;

  int32_t Width() const {
    int32_t w = 0;
    for (int32_t a : advances) w += a;
    return w;
  }
};

inline std::vector<DrawnText> ReadTexts(const Metafile& page) {
  std::vector<int32_t> fontHeights(256, 0);
  int32_t fontHeight = 0;
  ColorRef color = 0;
  uint32_t bkMode = kOpaque;
  std::vector<DrawnText> out;
  const EnumerateResult r = page.Enumerate([&](const EmfRecord& rec) {
    switch (rec.type()) {
      case kEmrExtCreateFontIndirectW:
        if (rec.U32(8) < fontHeights.size()) fontHeights[rec.U32(8)] = rec.I32(12);
        break;
      case kEmrSelectObject:
        if (rec.U32(8) < fontHeights.size() && fontHeights[rec.U32(8)] != 0) fontHeight = fontHeights[rec.U32(8)];
        break;
      case kEmrSetTextColor:
        color = rec.U32(8);
        break;
      case kEmrSetBkMode:
        bkMode = rec.U32(8);
        break;
      case kEmrExtTextOutW: {
        DrawnText t;
        t.x = rec.I32(36);
        t.y = rec.I32(40);
        const uint32_t n = rec.U32(44);
        const uint32_t offString = rec.U32(48);
        t.options = rec.U32(52);
        t.rect = rec.RectL(56);
        const uint32_t offDx = rec.U32(72);
        for (uint32_t i = 0; i < n; ++i) {
          t.text.push_back(static_cast<char16_t>(rec.U16(offString + 2 * i)));
          t.advances.push_back(rec.I32(offDx + 4 * i));
        }
        t.fontHeight = fontHeight;
        t.color = color;
        t.bkMode = bkMode;
        out.push_back(std::move(t));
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

class TextFixture : public LayoutFixture {
 protected:
  // A text section of an element styled with `decls`, filled with `text` (each character
  // at source position 1000 + its index) and finished.
  Section& AddText(CellBasic& parent, std::u16string_view text, Decls decls = {}, bool noWrap = false) {
    Section& s = StartText(decls);
    Add(s, text, noWrap);
    return Finish(parent, s);
  }
  PreFormated& AddPre(CellBasic& parent, std::u16string_view text, Decls decls = {}) {
    Properties& props = Open("pre", "", "", Style(decls));
    auto pre = std::make_unique<PreFormated>(&doc, props, true, nullptr);
    Add(*pre, text, false);
    stack.PopElement("pre");
    pre->FinishText(5000);
    PreFormated& ref = *pre;
    parent.Add(std::move(pre));
    return ref;
  }

  // Building step by step: a section of an element styled with `decls`, left open.
  Section& StartText(Decls decls = {}) {
    Properties& props = Open("x", "", "", Style(decls));
    open_.push_back(std::make_unique<Section>(&doc, props, true, nullptr));
    return *open_.back();
  }
  void Add(Section& s, std::u16string_view text, bool noWrap = false) {
    std::vector<int32_t> sources;
    for (size_t i = 0; i < text.size(); ++i) sources.push_back(static_cast<int32_t>(1000 + s.Length() + i));
    s.AddTokens(text, sources, TextContext{&stack, noWrap});
  }
  // Text inside an inline element styled with `decls`.
  void AddStyled(Section& s, std::u16string_view text, Decls decls, bool noWrap = false) {
    Open("y", "", "", Style(decls));
    s.ChangeFont(stack.Top());
    Add(s, text, noWrap);
    stack.PopElement("y");
    s.ChangeFont(stack.Top());
  }
  Section& Finish(CellBasic& parent, Section& s) {
    std::unique_ptr<Section> section;
    for (auto it = open_.begin(); it != open_.end(); ++it) {
      if (it->get() == &s) {
        section = std::move(*it);
        open_.erase(it);
        stack.PopElement("x");
        break;
      }
    }
    section->FinishText(5000);
    parent.Add(std::move(section));
    return s;
  }

  // The text of each laid-out line.
  static std::vector<std::u16string> Lines(const Section& s) {
    std::vector<std::u16string> out;
    for (const LineRec& line : s.LineList) {
      if (line.CharCount > 0) out.emplace_back(s.Text().substr(line.Start, line.CharCount));
    }
    return out;
  }

  // Width of text in the first run's font of `s`, as the platform measures it.
  static int32_t TextWidth(const Section& s, std::u16string_view text, size_t run = 0) {
    const MyFont& f = s.FontRuns[run].TheFont();
    TextSpacing spacing;
    spacing.charExtra = f.LetterSpacing;
    return MeasureTextWidth(*f.PlatformFont(), text, spacing);
  }

 private:
  std::vector<std::unique_ptr<Section>> open_;
};

}  // namespace folium::layout_test
