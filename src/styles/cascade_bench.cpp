// The cascade runs once per element of a document: its cost must not grow with the
// number of rules in the style sheet.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "styles/colors.h"
#include "styles/lengths.h"
#include "styles/prop_stack.h"
#include "styles/properties.h"
#include "styles/style_list.h"

namespace folium {
namespace {

// Each pass writes four keys of different kinds, so 10 passes give 40 keys and 10000 give 40000,
// besides the base set and the two rules at the end.
void FillSheet(StyleList& styles, int rules) {
  auto def = std::make_unique<Properties>();
  (*def)[PropIndex::FontFamily] = "Times New Roman";
  (*def)[PropIndex::FontSize] = 12;
  def->DefaultFontName = "Times New Roman";
  styles.Add("default", std::move(def));
  const char* tags[] = {"p", "div", "span", "li", "td", "a", "b", "h1", "ul", "table"};
  for (int i = 0; i < rules; ++i) {
    const std::string tag = tags[i % 10];
    const std::string n = std::to_string(i);
    styles.SetRuleValue(tag + ".c" + n, "color", "#123456");
    styles.SetRuleValue("#id" + n, "margin-left", "2em");
    styles.SetRuleValue(".c" + n, "font-weight", "bold");
    // The key holds the number of ancestors, 1, then the sequence number, then the ancestor. Pass
    // 3 gives "li 113div.c3", which matches the li elements of the first benchmark.
    const int seq = styles.TakeSequenceNumber();
    styles.SetRuleValue(tag + " 1" + std::to_string(seq) + "div.c" + n, "padding-top", "3px");
  }
  styles.SetRuleValue("p", "text-indent", "1em");
  // The 10 repeats the number taken by pass 0, but that key begins with p, so the two do not
  // collide.
  styles.SetRuleValue("li 110ul", "list-style-type", "square");
}

// One document's worth of elements: div > ul > li > (p.c7 > b, a:link), repeated.
void BM_CascadePerElement(benchmark::State& state) {
  StyleList styles;
  FillSheet(styles, static_cast<int>(state.range(0)));
  HtmlPropStack stack;
  stack.Reset(styles);
  int64_t elements = 0;
  for (auto _ : state) {
    stack.PushElement("div", "c3", "", nullptr, "", "");
    stack.PushElement("ul", "", "", nullptr, "", "");
    for (int i = 0; i < 10; ++i) {
      stack.PushElement("li", "", "", nullptr, "", "");
      // Passes 5 and 7 of the filling loop create "#id5" and ".c7", so even the smallest sheet has
      // rules that match this element.
      stack.PushElement("p", "c7.x", "id5", nullptr, "", "");
      stack.PushElement("b", "", "", nullptr, "", "");
      stack.PopElement("b");
      stack.PopElement("p");
      stack.PopElement("li");
    }
    stack.PopElement("ul");
    stack.PopElement("div");
    // One div, one ul and ten groups of li, p and b make 32 pushes; change this number together
    // with the loop.
    elements += 32;
  }
  state.SetItemsProcessed(elements);
}
// Time per item should stay level across these sizes, as the same elements are pushed each time.
BENCHMARK(BM_CascadePerElement)->Arg(10)->Arg(1000)->Arg(10000);

void BM_LinkCascade(benchmark::State& state) {
  StyleList styles;
  FillSheet(styles, 1000);
  styles.SetLinkColor("link", Rgb(0, 0, 255));
  styles.SetLinkColor("visited", Rgb(128, 0, 128));
  styles.SetLinkColor("hover", Rgb(255, 0, 0));
  HtmlPropStack stack;
  stack.Reset(styles);
  for (auto _ : state) {
    // Pushing with "link" leaves the visited and hover colours in the sheet as rules that this
    // element does not ask for.
    stack.PushElement("a", "", "", nullptr, "", "link");
    stack.PopElement("a");
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LinkCascade);

void BM_ParseColorText(benchmark::State& state) {
  const char* words[] = {"#ff8800", "red", "lightgoldenrodyellow", "rgb(10, 20, 30)", "#abc", "buttonface"};
  for (auto _ : state) {
    for (const char* w : words) benchmark::DoNotOptimize(ParseColorText(w, true));
  }
  // The 6 is the length of the word list, so the rate counts single parses.
  state.SetItemsProcessed(state.iterations() * 6);
}
BENCHMARK(BM_ParseColorText);

void BM_LengthToPixels(benchmark::State& state) {
  const char* words[] = {"12px", "1.5em", "50%", "2.54cm", "auto", "10pt"};
  for (auto _ : state) {
    // A base of 600, an ex of 8 and an em of 16 let each unit resolve: 50% is 300 and 1.5em is 24.
    for (const char* w : words) benchmark::DoNotOptimize(LengthToPixels(w, false, 600, 0, 8, 16));
  }
  state.SetItemsProcessed(state.iterations() * 6);
}
BENCHMARK(BM_LengthToPixels);

}  // namespace
}  // namespace folium
