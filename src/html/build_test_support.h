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

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "html/document_builder.h"
#include "layout/block.h"
#include "layout/block_li.h"
#include "layout/body_block.h"
#include "layout/document_defaults.h"
#include "layout/fieldset_block.h"
#include "layout/horizontal_rule.h"
#include "layout/html_table.h"
#include "layout/page.h"
#include "layout/page_cut.h"
#include "layout/paged_copy_test_support.h"
#include "layout/section.h"
#include "layout/section_list.h"
#include "platform/canvas.h"
#include "platform/codepage.h"
#include "platform/metafile.h"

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

// What a page metafile holds: its text runs with their reference points, and the boxes
// of its ellipses and rectangles.
struct DrawnText {
  std::u16string text;
  Point at;
};

inline std::vector<DrawnText> TextsOf(const Metafile& m) {
  std::vector<DrawnText> out;
  m.Enumerate([&](const EmfRecord& r) {
    if (r.type() != kEmrExtTextOutW) return true;
    const uint32_t n = r.U32(44);
    const uint32_t offset = r.U32(48);
    DrawnText t;
    t.at = r.PointL(36);
    for (uint32_t i = 0; i < n && r.Has(offset + 2 * i, 2); ++i) t.text.push_back(r.U16(offset + 2 * i));
    out.push_back(std::move(t));
    return true;
  });
  return out;
}

inline std::vector<Rect> BoxesOf(const Metafile& m, uint32_t type) {
  std::vector<Rect> out;
  m.Enumerate([&](const EmfRecord& r) {
    if (r.type() == type) out.push_back(r.RectL(8));
    return true;
  });
  return out;
}

inline std::vector<uint32_t> TypesOf(const Metafile& m) {
  std::vector<uint32_t> out;
  m.Enumerate([&](const EmfRecord& r) {
    out.push_back(r.type());
    return true;
  });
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

  // The document has one body block from the start of a build.
  BodyBlock& Body() {
    for (const auto& s : doc.Items) {
      if (auto* body = dynamic_cast<BodyBlock*>(s.get())) return *body;
    }
    throw std::logic_error("no body block");
  }

  int32_t LayOut(int32_t width) {
    int32_t widest = 0;
    int32_t position = 0;
    return doc.LayOut(screen, 0, width, 0, 0, widest, position);
  }

  // Draws the laid-out document onto a page metafile of width x height whose top is at
  // document Y `scrollY`.
  Metafile DrawPage(int32_t scrollY, int32_t width, int32_t height, bool paged) {
    return PrintPage(doc, cut, scrollY, width, height, paged);
  }

  // The document Y at which each page starts when the laid-out document is cut into
  // pages of width x height.
  std::vector<int32_t> PageTops(int32_t width, int32_t height, int32_t docHeight) {
    std::vector<int32_t> tops;
    for (int32_t top = 0; top < docHeight && tops.size() < 1000;) {
      tops.push_back(top);
      DrawPage(top, width, height, true);
      top = std::max(cut.CutY, top + 1);
    }
    return tops;
  }

  // The n-th section of a kind in document order, depth first.
  template <typename T>
  T* Find(size_t n = 0) {
    size_t seen = 0;
    return FindIn<T>(doc, n, seen);
  }

  SectionList doc;
  // The page cut of the last page DrawPage drew.
  PageCut cut;
  BuilderHooks hooks;
  BuildResult result;
  Canvas screen;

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
      if (auto* table = dynamic_cast<HtmlTable*>(item.get())) {
        for (const auto& row : table->RowList) {
          for (const auto& cell : row->Cells) {
            if (T* found = FindIn<T>(*cell->CellContent, n, seen)) return found;
          }
        }
      }
    }
    return nullptr;
  }
};

}  // namespace folium::testing_support
