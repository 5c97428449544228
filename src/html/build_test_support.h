#pragma once
// Builds small documents for the tests of this folder and describes the tree they give
// in a compact text, so that a test reads as markup in, tree out.
//
// The description: a block is its tag name with its content in brackets ("p[...]"), the
// body's brackets hold the document; a list item is "li:STYLE:NUMBER[...]", a rule "hr", a
// fieldset "fieldset{LEGEND}[...]", a page break "page"; a text section is its text in
// single quotes (a preformatted one with "pre" in front), the break character written
// "|", a no-break space "~", and the space every finished paragraph ends with left out.
// Items are separated by spaces.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "html/document_builder.h"
#include "layout/block.h"
#include "layout/block_li.h"
#include "layout/body_block.h"
#include "layout/document_defaults.h"
#include "layout/fieldset_block.h"
#include "layout/horizontal_rule.h"
#include "layout/page.h"
#include "layout/section.h"
#include "layout/section_list.h"
#include "platform/codepage.h"

namespace folium::testing_support {

inline std::string ListStyleName(ListStyle s) {
  static const char* const kNames[] = {"blank", "circle", "decimal", "disc", "lower-alpha",
                                       "lower-roman", "none", "square", "upper-alpha", "upper-roman"};
  return kNames[static_cast<int>(s)];
}

inline std::string DescribeText(const Section& s) {
  std::u16string text(s.Text());
  if (!text.empty() && text.back() == u' ') text.pop_back();
  std::string out = s.IsPreformatted() ? "pre'" : "'";
  for (char16_t c : text) {
    if (c == 8) {
      out += "|";
    } else if (c == 160) {
      out += "~";
    } else {
      out += Utf16ToUtf8(std::u16string_view(&c, 1));
    }
  }
  return out + "'";
}

std::string DescribeList(const CellBasic& list);

inline std::string Describe(const SectionBase& s) {
  if (auto* text = dynamic_cast<const Section*>(&s)) return DescribeText(*text);
  if (dynamic_cast<const Page*>(&s)) return "page";
  if (dynamic_cast<const HRBlock*>(&s)) return "hr";
  if (dynamic_cast<const HorzLine*>(&s)) return "line";
  if (auto* li = dynamic_cast<const BlockLI*>(&s)) {
    return "li:" + ListStyleName(li->Style) + ":" + std::to_string(li->ItemNumber) + "[" +
           DescribeList(*li->ContentList) + "]";
  }
  if (auto* fs = dynamic_cast<const FieldsetBlock*>(&s)) {
    return "fieldset{" + DescribeList(*fs->LegendCell) + "}[" + DescribeList(*fs->ContentList) + "]";
  }
  if (auto* b = dynamic_cast<const Block*>(&s)) return b->ContentList->OwnerTag + "[" + DescribeList(*b->ContentList) + "]";
  return "?";
}

inline std::string DescribeList(const CellBasic& list) {
  std::string out;
  for (const auto& item : list.Items) {
    if (!out.empty()) out += " ";
    out += Describe(*item);
  }
  return out;
}

class BuildFixture : public ::testing::Test {
 protected:
  BuildFixture() { SetDefaults(doc, DocumentDefaults()); }

  // Builds `html` into a fresh document and answers the description of the body.
  std::string Build(std::string html) {
    Reset();
    result = ParseHtmlDocument(std::move(html), doc, hooks);
    return DescribeList(Body().ContentList->Target());
  }

  std::string BuildText(std::string text) {
    Reset();
    result = ParseTextDocument(std::move(text), doc, hooks);
    return DescribeList(Body().ContentList->Target());
  }

  void Reset() {
    doc.Clear();
    SetDefaults(doc, DocumentDefaults());
  }

  BodyBlock& Body() {
    for (const auto& s : doc.Items) {
      if (auto* body = dynamic_cast<BodyBlock*>(s.get())) return *body;
    }
    ADD_FAILURE() << "no body block";
    static SectionList empty;
    static BodyBlock* none = nullptr;
    return *none;
  }

  // The n-th section of a kind in document order, depth first.
  template <typename T>
  T* Find(size_t n = 0) {
    size_t seen = 0;
    return FindIn<T>(doc, n, seen);
  }

  SectionList doc;
  BuilderHooks hooks;
  BuildResult result;

 private:
  template <typename T>
  T* FindIn(const CellBasic& list, size_t n, size_t& seen) {
    for (const auto& item : list.Items) {
      if (auto* hit = dynamic_cast<T*>(item.get())) {
        if (seen++ == n) return hit;
      }
      if (auto* fs = dynamic_cast<FieldsetBlock*>(item.get())) {
        if (T* found = FindIn<T>(*fs->LegendCell, n, seen)) return found;
      }
      if (auto* block = dynamic_cast<Block*>(item.get())) {
        if (T* found = FindIn<T>(*block->ContentList, n, seen)) return found;
      }
    }
    return nullptr;
  }
};

}  // namespace folium::testing_support
