#include "platform/font_resolver.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace folium {

namespace {

// Family names documents commonly ask for that fontconfig may serve from a different,
// metric-compatible family. Whether one is offered is decided by fontconfig's own
// matching (AddMetricAliases), never by this list.
constexpr const char* kAliasCandidates[] = {
    "Arial",          "Arial Narrow",    "Times New Roman", "Courier New",  "Helvetica",
    "Helvetica Narrow", "Times",         "Courier",         "Calibri",      "Cambria",
    "Georgia",        "Verdana",         "Tahoma",          "Trebuchet MS", "Comic Sans MS",
    "Symbol",         "Wingdings",       "Segoe UI",        "Century Gothic", "Garamond",
    "Book Antiqua",   "Palatino Linotype", "Lucida Console", "Consolas",    "Impact",
    "MS Sans Serif",  "MS Serif",        "Lucida Sans Unicode", "Bookman Old Style",
};

constexpr const char* kGenericFamilies[] = {"sans-serif", "serif", "monospace"};

std::string StringOf(const FcChar8* s) { return std::string(reinterpret_cast<const char*>(s)); }

struct PatternDeleter {
  void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using PatternPtr = std::unique_ptr<FcPattern, PatternDeleter>;

std::vector<std::string> FamiliesOf(const FcPattern* pattern) {
  std::vector<std::string> out;
  FcChar8* value = nullptr;
  for (int i = 0; FcPatternGetString(pattern, FC_FAMILY, i, &value) == FcResultMatch; ++i) {
    out.push_back(StringOf(value));
  }
  return out;
}

bool IsTrueTypeOutline(const FcPattern* pattern) {
  FcChar8* format = nullptr;
  if (FcPatternGetString(pattern, FC_FONTFORMAT, 0, &format) != FcResultMatch) return false;
  if (StringOf(format) != "TrueType") return false;
  FcBool outline = FcFalse;
  return FcPatternGetBool(pattern, FC_OUTLINE, 0, &outline) == FcResultMatch && outline;
}

}  // namespace

std::string FoldFamilyName(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  for (size_t i = 0; i < name.size(); ++i) {
    auto c = static_cast<unsigned char>(name[i]);
    if (c >= 'A' && c <= 'Z') {
      out.push_back(static_cast<char>(c + 32));
    } else if (c == 0xC3 && i + 1 < name.size()) {
      // U+00C0..U+00DE (except the multiplication sign) are C3 80..C3 9E in UTF-8; their
      // lower-case forms are 0x20 further on.
      auto next = static_cast<unsigned char>(name[i + 1]);
      if (next >= 0x80 && next <= 0x9E && next != 0x97) {
        next = static_cast<unsigned char>(next + 0x20);
      }
      out.push_back(static_cast<char>(c));
      out.push_back(static_cast<char>(next));
      ++i;
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  return out;
}

FontResolver::FontResolver() {
  config_ = FcInitLoadConfigAndFonts();
  if (config_ == nullptr) throw std::runtime_error("fontconfig could not be initialised");
  ListTrueTypeFamilies();
  AddMetricAliases();
  std::sort(families_.begin(), families_.end(), [](const std::string& a, const std::string& b) {
    const std::string fa = FoldFamilyName(a), fb = FoldFamilyName(b);
    return fa != fb ? fa < fb : a < b;
  });
  families_.erase(std::unique(families_.begin(), families_.end(),
                              [](const std::string& a, const std::string& b) {
                                return FoldFamilyName(a) == FoldFamilyName(b);
                              }),
                  families_.end());

  if (IsInstalled("Arial")) {
    defaultFamily_ = "Arial";
  } else if (auto m = Resolve("sans-serif", false, false)) {
    defaultFamily_ = m->family;
  }
  if (defaultFamily_.empty() && !families_.empty()) defaultFamily_ = families_.front();
}

FontResolver::~FontResolver() {
  if (config_ != nullptr) FcConfigDestroy(config_);
}

bool FontResolver::IsInstalled(std::string_view family) const {
  return folded_.count(FoldFamilyName(family)) != 0;
}

void FontResolver::ListTrueTypeFamilies() {
  PatternPtr pattern(FcPatternCreate());
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_FONTFORMAT, FC_OUTLINE, nullptr);
  FcFontSet* set = FcFontList(config_, pattern.get(), objects);
  FcObjectSetDestroy(objects);
  if (set == nullptr) return;
  for (int i = 0; i < set->nfont; ++i) {
    // CFF-flavoured OpenType faces are left out: only glyf outlines serve as TrueType.
    if (!IsTrueTypeOutline(set->fonts[i])) continue;
    for (std::string& family : FamiliesOf(set->fonts[i])) {
      if (family.empty() || family[0] == '@') continue;  // vertical-writing variants
      if (folded_.insert(FoldFamilyName(family)).second) families_.push_back(std::move(family));
    }
  }
  FcFontSetDestroy(set);
}

std::vector<std::string> FontResolver::SubstitutedFamilies(const std::string& family) const {
  PatternPtr pattern(FcPatternCreate());
  FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcConfigSubstitute(config_, pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  return FamiliesOf(pattern.get());
}

void FontResolver::AddMetricAliases() {
  // fontconfig appends a generic fallback list (what an unknown name gets) after the
  // families its alias rules give a name. A candidate is an alias when its match lands
  // on an installed family named ahead of that generic tail.
  std::unordered_set<std::string> genericHeads;
  for (const char* generic : kGenericFamilies) {
    const auto list = SubstitutedFamilies(generic);
    if (!list.empty()) genericHeads.insert(FoldFamilyName(list.front()));
  }
  {
    const auto list = SubstitutedFamilies("folium-no-such-family-0x2f");
    if (list.size() > 1) genericHeads.insert(FoldFamilyName(list[1]));
  }
  std::vector<std::string> aliases;
  for (const char* candidate : kAliasCandidates) {
    if (IsInstalled(candidate)) continue;
    const auto list = SubstitutedFamilies(candidate);
    size_t cutoff = list.size();
    for (size_t i = 1; i < list.size(); ++i) {
      if (genericHeads.count(FoldFamilyName(list[i]))) {
        cutoff = i;
        break;
      }
    }
    PatternPtr pattern(FcPatternCreate());
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(candidate));
    FcConfigSubstitute(config_, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    PatternPtr match(FcFontMatch(config_, pattern.get(), &result));
    if (!match || !IsTrueTypeOutline(match.get())) continue;
    bool served = false;
    for (const std::string& family : FamiliesOf(match.get())) {
      const std::string folded = FoldFamilyName(family);
      if (!folded_.count(folded)) continue;
      for (size_t i = 1; i < cutoff && !served; ++i) served = FoldFamilyName(list[i]) == folded;
      if (served) break;
    }
    if (served) aliases.emplace_back(candidate);
  }
  for (std::string& alias : aliases) {
    if (folded_.insert(FoldFamilyName(alias)).second) families_.push_back(std::move(alias));
  }
}

std::optional<FontResolver::Match> FontResolver::Resolve(std::string_view family, bool bold,
                                                         bool italic) const {
  const std::string name = IsInstalled(family) || defaultFamily_.empty()
                               ? std::string(family)
                               : defaultFamily_;
  PatternPtr pattern(FcPatternCreate());
  FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
  FcPatternAddInteger(pattern.get(), FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern.get(), FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcConfigSubstitute(config_, pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  PatternPtr match(FcFontMatch(config_, pattern.get(), &result));
  if (!match) return std::nullopt;
  FcChar8* file = nullptr;
  if (FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch) return std::nullopt;
  Match out;
  out.path = StringOf(file);
  FcPatternGetInteger(match.get(), FC_INDEX, 0, &out.index);
  const auto names = FamiliesOf(match.get());
  const std::string folded = FoldFamilyName(name);
  for (const std::string& n : names) {
    if (FoldFamilyName(n) == folded) out.family = n;
  }
  if (out.family.empty() && !names.empty()) out.family = names.front();
  return out;
}

}  // namespace folium
