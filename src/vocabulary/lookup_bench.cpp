// The reader looks up every tag, attribute and character reference name it meets, so these
// lookups run once per name in a document.
#include <benchmark/benchmark.h>

#include <array>
#include <string_view>

#include "vocabulary/attributes.h"
#include "vocabulary/entities.h"
#include "vocabulary/tags.h"

namespace folium {
namespace {

// Common names, late table entries and misses.
constexpr std::array<std::string_view, 10> kTagNames = {"P", "TD", "TR", "A", "SPAN", "DIV", "READONLY",
                                                        "LEGEND", "NAV", "H7"};
constexpr std::array<std::string_view, 8> kAttributeNames = {"HREF", "CLASS", "STYLE", "WIDTH",
                                                             "READONLY", "LABEL", "DATA-ID", "ONLOAD"};
// "AMP" is the miss here, since entity names are case-sensitive.
constexpr std::array<std::string_view, 8> kEntityNames = {"amp", "nbsp", "lt", "quot",
                                                          "eacute", "rsquo", "zwnj", "AMP"};

// Looks each name up as a start tag and as an end tag. LookupTag walks its table from the front,
// so "P" ends early, while "READONLY", the last entry, costs as many comparisons as the misses
// "NAV" and "H7".
void BM_LookupTag(benchmark::State& state) {
  for (auto _ : state) {
    for (std::string_view name : kTagNames) {
      // The results are not used otherwise, so without DoNotOptimize the compiler could drop the
      // calls.
      benchmark::DoNotOptimize(LookupTag(name, false));
      benchmark::DoNotOptimize(LookupTag(name, true));
    }
  }
  // Counts single lookups, 10 names times 2 in each iteration, so the reported rate is per lookup
  // and not per pass over the list.
  state.SetItemsProcessed(state.iterations() * kTagNames.size() * 2);
}
BENCHMARK(BM_LookupTag);

void BM_LookupAttribute(benchmark::State& state) {
  for (auto _ : state) {
    for (std::string_view name : kAttributeNames) benchmark::DoNotOptimize(LookupAttribute(name));
  }
  state.SetItemsProcessed(state.iterations() * kAttributeNames.size());
}
BENCHMARK(BM_LookupAttribute);

// One iteration is a pass over all 8 names, hits and miss together.
void BM_LookupEntity(benchmark::State& state) {
  for (auto _ : state) {
    for (std::string_view name : kEntityNames) benchmark::DoNotOptimize(LookupEntity(name));
  }
  state.SetItemsProcessed(state.iterations() * kEntityNames.size());
}
BENCHMARK(BM_LookupEntity);

}  // namespace
}  // namespace folium
