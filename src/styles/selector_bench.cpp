// Style computation for a whole document: 50,000 elements under a sheet of 2,000 rules,
// once with the compound keys of older pages only and once with every kind of selector.
// The time per element must not grow with the number of elements or of rules.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "styles/prop_stack.h"
#include "styles/properties.h"
#include "styles/style_list.h"
#include "styles/style_sheet_parser.h"

namespace folium {
namespace {

// Rule i of a sheet of `rules`; the names repeat every 500 rules, so the element names,
// classes and ids of the document below meet a few rules each.
std::string SubsetRule(int i) {
  const std::string n = std::to_string(i % 500);
  switch (i % 8) {
    case 0: return "p.c" + n + " { color: #123456 }\n";
    case 1: return "#id" + n + " { margin-left: 2em }\n";
    case 2: return ".c" + n + " { font-weight: bold }\n";
    case 3: return "div.s" + n + " p { padding-top: 3px }\n";
    case 4: return "ul > li.c" + n + " { list-style-type: square }\n";
    case 5: return "h2.c" + n + " { font-size: 1.2em }\n";
    case 6: return "div#id" + n + " span.c" + n + " { color: red }\n";
    default: return "a.c" + n + ":link { color: blue }\n";
  }
}

std::string ModernRule(int i) {
  const std::string n = std::to_string(i % 500);
  switch (i % 16) {
    case 0: return "p.c" + n + "[data-k=\"v" + n + "\"] { color: rgba(10, 20, 30, .5) }\n";
    case 1: return "li.c" + n + ":nth-child(2n+1) { margin-left: calc(1rem + 2px) }\n";
    case 2: return ".c" + n + " + .c" + n + " { font-weight: 700 }\n";
    case 3: return "h2.c" + n + " ~ p.c" + n + " { padding-top: var(--pad, 3px) }\n";
    case 4: return "ul > li.c" + n + ":last-child { list-style-type: square }\n";
    case 5: return "div.s" + n + " p:first-of-type::first-line { color: red }\n";
    case 6: return "p.c" + n + ":not(.x) { text-indent: 1em }\n";
    case 7: return "a.c" + n + "[href^=\"http\"]::after { content: \" (\" attr(href) \")\" }\n";
    case 8: return "span.c" + n + ":only-child { color: hsl(120, 50%, 40%) }\n";
    case 9: return "#id" + n + " > * { margin-top: 1px }\n";
    case 10: return ".c" + n + "[title~=t" + n + "] { font-style: italic }\n";
    case 11: return "p.c" + n + ":lang(en) { letter-spacing: 1px }\n";
    case 12: return "li.c" + n + ":nth-last-child(2) { color: #abc }\n";
    case 13: return "span.c" + n + ":empty { display: none }\n";
    case 14: return "div.s" + n + ":nth-of-type(3n) h2 { color: teal }\n";
    default: return "[data-k$=\"" + n + "\"] { --pad: " + std::to_string(i % 7) + "px }\n";
  }
}

std::string Sheet(bool modern, int rules) {
  std::string css;
  for (int i = 0; i < rules; ++i) css += modern ? ModernRule(i) : SubsetRule(i);
  return css;
}

using Attrs = std::vector<std::pair<std::string, std::string>>;

// body > section divs > (h2, p, ul > li*4 > (a, span)), 12 elements per section after the
// first two, until `elements` are open and closed.
int64_t StyleDocument(HtmlPropStack& stack, int elements) {
  int64_t count = 0;
  auto open = [&](std::string_view name, std::string classes, std::string id, Attrs attrs, std::string_view pseudo = {}) {
    stack.PushElement(name, classes, id, nullptr, "", pseudo, std::move(attrs));
    ++count;
  };
  open("body", "", "", {{"lang", "en"}});
  for (int s = 0; count < elements; ++s) {
    const std::string n = std::to_string(s % 500);
    open("div", "s" + n, "id" + n, {});
    open("h2", "c" + n, "", {});
    stack.PopElement("h2");
    open("p", "c" + n, "", {{"data-k", "v" + n}, {"title", "t" + n + " more"}});
    stack.PopElement("p");
    open("ul", "", "", {});
    for (int li = 0; li < 4; ++li) {
      open("li", "c" + n, "", {});
      open("a", "c" + n, "", {{"href", "http://example.org/" + n}}, "link");
      stack.PopElement("a");
      open("span", "c" + n, "", {});
      stack.PopElement("span");
      stack.PopElement("li");
    }
    stack.PopElement("ul");
    stack.PopElement("div");
  }
  stack.PopElement("body");
  return count;
}

// Arguments: 0 for the older sheet, 1 for the modern one; the number of elements.
void BM_StyleDocument(benchmark::State& state) {
  StyleList styles;
  auto def = std::make_unique<Properties>();
  (*def)[PropIndex::FontFamily] = "Times New Roman";
  (*def)[PropIndex::FontSize] = 12;
  def->DefaultFontName = "Times New Roman";
  styles.Add("default", std::move(def));
  ParseLinkedStyleSheet(styles, Sheet(state.range(0) == 1, 2000), {});
  HtmlPropStack stack;
  int64_t elements = 0;
  for (auto _ : state) {
    stack.Reset(styles);
    elements += StyleDocument(stack, static_cast<int>(state.range(1)));
  }
  state.SetItemsProcessed(elements);
  state.SetLabel(state.range(0) == 1 ? "every selector kind" : "compound keys only");
}
BENCHMARK(BM_StyleDocument)
    ->Args({0, 12500})
    ->Args({0, 50000})
    ->Args({1, 12500})
    ->Args({1, 50000})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace folium
