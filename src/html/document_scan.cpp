/*
 * Pulls symbols from an HtmlReader until the end of the source and tallies them, passing the
 * bodies of style, script and textarea elements to the reader's own methods for those. Style rules
 * land in the caller's sheet. The loop handles the current symbol first and moves on last, so each
 * branch must leave the reader ready for the next NextSymbol().
 */
#include "html/document_scan.h"

#include <array>
#include <memory>
#include <string_view>

#include "html/html_reader.h"
#include "html/linked_style_sheet.h"
#include "platform/document_names.h"
#include "vocabulary/ascii_case.h"
#include "vocabulary/tags.h"
#include "styles/prop_stack.h"
#include "styles/properties.h"
#include "styles/style_list.h"

namespace folium {
namespace {

// Keeps only the number of characters, which goes into the checksum at the end, so a change in the
// length of a textarea's lines shows there.
class CountingTextArea : public TextAreaTarget {
 public:
  void AddLine(std::string_view line) override { chars_ += line.size(); }
  void Finish() override {}
  size_t chars_ = 0;
};

bool IsEndSymbol(Symbol s) {
  // Built once, on the first call; the language makes that initialization safe when two threads
  // scan at the same time.
  static const std::array<bool, 256> kEnds = [] {
    std::array<bool, 256> ends{};
    for (int i = 0; i < 256; ++i) ends[i] = !EndTagName(static_cast<Symbol>(i)).empty();
    return ends;
  }();
  return kEnds[s];
}

}  // namespace

ScanCounts ScanDocument(std::string source, StyleList& sheet, const ScanOptions& options) {
  ScanCounts counts;
  PropStack stack;
  auto base = std::make_unique<Properties>(&stack);
  uint8_t charset = base->FontCharset;
  // The sheet's default values and character set replace those of a new Properties; without
  // defaults in the sheet the latter stay.
  if (const Properties* defaults = sheet.DefaultProperties()) {
    base->Values = defaults->Values;
    charset = defaults->FontCharset;
  }
  base->TagName = "default";
  stack.Push(std::move(base)).SetCharset(charset);

  HtmlReader reader;
  // Set before the reader starts, so that no id is missed.
  reader.Handlers.OnIdAttribute = [&](std::string_view, int32_t) { ++counts.Ids; };
  reader.Begin(std::move(source), &stack);
  reader.NextCh();
  // The loop looks at a symbol before it advances, so the first one has to be read here.
  reader.NextSymbol();
  CountingTextArea textArea;
  for (;;) {
    ++counts.Symbols;
    const Symbol sym = reader.Sym();
    if (sym == SymEof) break;
    if (sym == SymText) {
      ++counts.TextRuns;
      const std::u16string_view text = reader.Token().AsText();
      counts.TextChars += text.size();
      for (size_t i = 0; i < text.size(); ++i) {
        // Positions count as well as characters: "A" (65) at position 10 adds 65 * 31 + 10 = 2025.
        // The same text read at shifted positions thus changes the sum.
        counts.Checksum += text[i] * 31u + static_cast<uint32_t>(reader.Token().Positions()[i]);
      }
      reader.NextSymbol();
      continue;
    }
    if (sym == SymUnknownTag) {
      ++counts.UnknownTags;
    } else if (IsEndSymbol(sym)) {
      ++counts.EndTags;
    } else {
      ++counts.StartTags;
    }
    AttributeList& attrs = reader.Attributes();
    counts.Attributes += attrs.Count();
    if (attrs.FindAttr(SymStyle) && sym != SymStyle) {
      // An attribute is counted only if StyleProperties() gives a result for it.
      if (attrs.StyleProperties()) ++counts.StyleAttributes;
    }
    switch (sym) {
      case SymStyle:
        ++counts.StyleElements;
        reader.ReadStyleElement(sheet);
        break;
      case SymScript:
        ++counts.Scripts;
        reader.ReadScript();
        break;
      case SymTextarea:
        ++counts.TextAreas;
        reader.ReadTextArea(textArea);
        break;
      case SymMeta: {
        auto text = [&](Symbol s) {
          const Attribute* a = attrs.FindAttr(s);
          // A missing attribute is passed on as empty text.
          return a ? std::string_view(a->AttrText) : std::string_view();
        };
        reader.ApplyMetaCharset(text(SymHttpEquiv), text(SymContent), text(SymCharset));
        break;
      }
      case SymLink: {
        const Attribute* rel = attrs.FindAttr(SymRel);
        const Attribute* href = attrs.FindAttr(SymHref);
        // Compares the whole rel value, ignoring case, so "alternate stylesheet" is not followed.
        if (!options.DocumentFolder.empty() && rel && href && ascii::EqualsIgnoreCase(rel->AttrText, "stylesheet")) {
          const DocumentNames names = DocumentNames::InFolder(options.DocumentFolder);
          const std::string path = names.LocalPath(href->AttrText);
          // A link without a local path is skipped and counts neither as read nor as missing.
          if (!path.empty()) {
            if (ReadLinkedStyleSheet(sheet, path, names.Url(href->AttrText))) {
              ++counts.LinkedSheets;
            } else {
              ++counts.LinkedSheetsMissing;
            }
          }
        }
        break;
      }
      default:
        break;
    }
    reader.NextSymbol();
  }
  counts.Checksum += textArea.chars_;
  counts.FinalCodePage = reader.CodePage();
  counts.ByteOrderMark = reader.ByteOrderMark();
  counts.CommentLeftOpen = reader.CommentLeftOpen();
  reader.End();
  return counts;
}

}  // namespace folium
