#include "platform/font_resolver.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <stdexcept>

namespace folium {

namespace {

// Family names documents commonly ask for that fontconfig may serve from a different,
// metric-compatible family. Whether one is offered is decided by fontconfig's own
// matching (AddServedNames), never by this list.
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

struct FontSetDeleter {
  void operator()(FcFontSet* s) const { FcFontSetDestroy(s); }
};
using FontSetPtr = std::unique_ptr<FcFontSet, FontSetDeleter>;

// Outlines of a static face in the given format ("TrueType" for glyf, "CFF", which the PDF
// side embeds as a CID-keyed program). Variable fonts are left out: their instances would
// be embedded as their default instance.
bool IsStaticOutline(const FcPattern* pattern, std::string_view wanted) {
  FcChar8* format = nullptr;
  if (FcPatternGetString(pattern, FC_FONTFORMAT, 0, &format) != FcResultMatch) return false;
  if (StringOf(format) != wanted) return false;
  FcBool outline = FcFalse;
  if (FcPatternGetBool(pattern, FC_OUTLINE, 0, &outline) != FcResultMatch || !outline) return false;
  FcBool variable = FcFalse;
  if (FcPatternGetBool(pattern, FC_VARIABLE, 0, &variable) == FcResultMatch && variable) return false;
  int index = 0;
  FcPatternGetInteger(pattern, FC_INDEX, 0, &index);
  return (index >> 16) == 0;
}
bool IsTrueTypeOutline(const FcPattern* pattern) { return IsStaticOutline(pattern, "TrueType"); }
bool IsCffOutline(const FcPattern* pattern) { return IsStaticOutline(pattern, "CFF"); }

std::string PostScriptNameOf(const FcPattern* pattern) {
  FcChar8* name = nullptr;
  if (FcPatternGetString(pattern, FC_POSTSCRIPT_NAME, 0, &name) != FcResultMatch) return {};
  return StringOf(name);
}

bool IsFixedPitch(const FcPattern* pattern) {
  int spacing = FC_PROPORTIONAL;
  FcPatternGetInteger(pattern, FC_SPACING, 0, &spacing);
  return spacing >= FC_MONO;
}

// Whether a generic family name asks for fixed pitch; nullopt for other names.
std::optional<bool> GenericPitch(const std::string& family) {
  const std::string folded = FoldFamilyName(family);
  if (folded == "monospace") return true;
  if (folded == "serif" || folded == "sans-serif") return false;
  return std::nullopt;
}

bool IsUsableFamily(const std::string& family) {
  return !family.empty() && family[0] != '@';  // '@': vertical-writing variants
}

// The face as a match for `asked`: its family name equal to the one asked when it has
// one, else its first.
FontResolver::Match MatchOf(const FcPattern* font, const std::string& asked) {
  FontResolver::Match out;
  FcChar8* file = nullptr;
  if (FcPatternGetString(font, FC_FILE, 0, &file) == FcResultMatch) out.path = StringOf(file);
  FcPatternGetInteger(font, FC_INDEX, 0, &out.index);
  const auto names = FamiliesOf(font);
  const std::string folded = FoldFamilyName(asked);
  for (const std::string& n : names) {
    if (FoldFamilyName(n) == folded) out.family = n;
  }
  if (out.family.empty() && !names.empty()) out.family = names.front();
  return out;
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

FontResolver::FontResolver(const std::string& configFile) {
  if (configFile.empty()) {
    config_ = FcInitLoadConfigAndFonts();
  } else {
    config_ = FcConfigCreate();
    if (config_ != nullptr &&
        (!FcConfigParseAndLoad(config_, reinterpret_cast<const FcChar8*>(configFile.c_str()), FcTrue) ||
         !FcConfigBuildFonts(config_))) {
      FcConfigDestroy(config_);
      config_ = nullptr;
    }
  }
  if (config_ == nullptr) throw std::runtime_error("fontconfig could not be initialised");
  FindGenericHeads();
  std::vector<std::string> otherFormats = ListTrueTypeFamilies();
  // Names documents ask for, and families installed only in other formats, are offered
  // when fontconfig serves them from a metric-compatible TrueType face. Finding out costs
  // a font sort each, most of the set-up: each name is asked about when first needed.
  for (const char* name : kAliasCandidates) AddUnchecked(name);
  for (std::string& name : otherFormats) AddUnchecked(std::move(name));
  SortFamilies();

  if (IsInstalled("Arial")) {
    defaultFamily_ = "Arial";
  } else if (auto sans = WalkCandidates("sans-serif", false, false).serving) {
    defaultFamily_ = sans->family;
  }
  if (defaultFamily_.empty() && !families().empty()) defaultFamily_ = families().front();
}

FontResolver::~FontResolver() {
  if (config_ != nullptr) FcConfigDestroy(config_);
}

const std::vector<std::string>& FontResolver::families() const {
  while (!unchecked_.empty()) CheckServed(unchecked_.begin());
  SortFamilies();
  return families_;
}

bool FontResolver::IsInstalled(std::string_view family) const { return Spelling(family) != nullptr; }

std::optional<std::string> FontResolver::InstalledName(std::string_view family) const {
  const std::string* spelling = Spelling(family);
  return spelling ? std::optional<std::string>(*spelling) : std::nullopt;
}

const std::string* FontResolver::Spelling(std::string_view family) const {
  const std::string folded = FoldFamilyName(family);
  if (auto it = installed_.find(folded); it != installed_.end()) return &it->second;
  if (auto it = unchecked_.find(folded); it != unchecked_.end() && CheckServed(it)) {
    return &installed_.at(folded);
  }
  // The PostScript name of a CFF face counts as installed (it names a fallback face), but
  // stays out of the family list.
  if (auto it = postScriptNames_.find(folded); it != postScriptNames_.end()) {
    return it->second.empty() ? nullptr : &it->second;
  }
  auto named = CffFaceNamed(std::string(family));
  const std::string& spelling =
      postScriptNames_.emplace(folded, named ? named->postScriptName : std::string()).first->second;
  return spelling.empty() ? nullptr : &spelling;
}

void FontResolver::AddUnchecked(std::string name) {
  std::string folded = FoldFamilyName(name);
  if (!installed_.count(folded)) unchecked_.emplace(std::move(folded), std::move(name));
}

bool FontResolver::CheckServed(std::unordered_map<std::string, std::string>::iterator it) const {
  auto node = unchecked_.extract(it);
  if (!WalkCandidates(node.mapped(), false, false).serving) return false;
  families_.push_back(node.mapped());
  installed_.emplace(std::move(node.key()), std::move(node.mapped()));
  sorted_ = false;
  return true;
}

void FontResolver::SortFamilies() const {
  if (sorted_) return;
  std::sort(families_.begin(), families_.end(), [](const std::string& a, const std::string& b) {
    const std::string fa = FoldFamilyName(a), fb = FoldFamilyName(b);
    return fa != fb ? fa < fb : a < b;
  });
  sorted_ = true;
}

// Fills the list with the TrueType families and returns the families of the faces in
// other formats.
std::vector<std::string> FontResolver::ListTrueTypeFamilies() {
  PatternPtr pattern(FcPatternCreate());
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_FONTFORMAT, FC_OUTLINE, FC_VARIABLE,
                                          FC_INDEX, nullptr);
  FontSetPtr set(FcFontList(config_, pattern.get(), objects));
  FcObjectSetDestroy(objects);
  std::vector<std::string> others;
  std::unordered_set<std::string> othersFolded;
  if (!set) return others;
  for (int i = 0; i < set->nfont; ++i) {
    const bool trueType = IsTrueTypeOutline(set->fonts[i]);
    for (std::string& family : FamiliesOf(set->fonts[i])) {
      if (!IsUsableFamily(family)) continue;
      if (!trueType) {
        if (othersFolded.insert(FoldFamilyName(family)).second) others.push_back(std::move(family));
      } else if (installed_.emplace(FoldFamilyName(family), family).second) {
        families_.push_back(std::move(family));
      }
    }
  }
  return others;
}

FcPattern* FontResolver::SubstitutedPattern(const std::string& family,
                                                     std::optional<bool> bold,
                                                     std::optional<bool> italic) const {
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  if (bold) FcPatternAddInteger(pattern, FC_WEIGHT, *bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  if (italic) FcPatternAddInteger(pattern, FC_SLANT, *italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcConfigSubstitute(config_, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  return pattern;
}

void FontResolver::FindGenericHeads() {
  // fontconfig appends a generic fallback list (what an unknown name gets) after the
  // families its alias rules give a name; these are the lists' first families.
  for (const char* generic : kGenericFamilies) {
    PatternPtr pattern(SubstitutedPattern(generic, std::nullopt, std::nullopt));
    const auto list = FamiliesOf(pattern.get());
    if (!list.empty()) genericHeads_.insert(FoldFamilyName(list.front()));
  }
  PatternPtr unknown(SubstitutedPattern("folium-no-such-family-0x2f", std::nullopt, std::nullopt));
  const auto list = FamiliesOf(unknown.get());
  if (list.size() > 1) genericHeads_.insert(FoldFamilyName(list[1]));
}

size_t FontResolver::GenericTailStart(const std::vector<std::string>& families) const {
  for (size_t i = 1; i < families.size(); ++i) {
    if (genericHeads_.count(FoldFamilyName(families[i]))) return i;
  }
  return families.size();
}

FontResolver::Candidates FontResolver::WalkCandidates(const std::string& family, bool bold,
                                                      bool italic) const {
  Candidates out;
  PatternPtr pattern(SubstitutedPattern(family, bold, italic));
  const auto names = FamiliesOf(pattern.get());
  std::unordered_set<std::string> own;  // the family and its aliases, folded
  for (size_t i = 0, end = GenericTailStart(names); i < end; ++i) own.insert(FoldFamilyName(names[i]));

  FcResult result = FcResultNoMatch;
  FontSetPtr sorted(FcFontSort(config_, pattern.get(), FcFalse, nullptr, &result));
  if (!sorted) return out;
  // A generic name, or the family's own faces in other formats, tell whether it is
  // fixed-pitch; the kind otherwise follows fontconfig's order, which places the
  // family's generic fallback before the others.
  std::optional<bool> fixedPitch = GenericPitch(family);
  std::optional<Match> firstFixed, firstProportional;
  for (int i = 0; i < sorted->nfont; ++i) {
    const FcPattern* font = sorted->fonts[i];
    bool serves = false;
    for (const std::string& name : FamiliesOf(font)) serves = serves || own.count(FoldFamilyName(name));
    const bool trueType = IsTrueTypeOutline(font);
    if (serves && trueType) {
      out.serving = MatchOf(font, family);
      return out;
    }
    if (serves && !fixedPitch) fixedPitch = IsFixedPitch(font);
    if (!trueType) continue;
    std::optional<Match>& first = IsFixedPitch(font) ? firstFixed : firstProportional;
    if (!first) first = MatchOf(font, family);
  }
  if (fixedPitch) out.sameKind = *fixedPitch ? firstFixed : firstProportional;
  return out;
}

std::optional<FontResolver::Match> FontResolver::CffFaceNamed(const std::string& postScriptName) const {
  // A name with a space or without a letter is no PostScript name; asking costs a list.
  if (postScriptName.empty() || postScriptName.find(' ') != std::string::npos) return std::nullopt;
  PatternPtr pattern(FcPatternCreate());
  FcPatternAddString(pattern.get(), FC_POSTSCRIPT_NAME,
                     reinterpret_cast<const FcChar8*>(postScriptName.c_str()));
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_FILE, FC_INDEX, FC_FONTFORMAT, FC_OUTLINE,
                                          FC_VARIABLE, FC_POSTSCRIPT_NAME, nullptr);
  FontSetPtr set(FcFontList(config_, pattern.get(), objects));
  FcObjectSetDestroy(objects);
  if (!set) return std::nullopt;
  for (int i = 0; i < set->nfont; ++i) {
    const std::string own = PostScriptNameOf(set->fonts[i]);
    if (!IsCffOutline(set->fonts[i]) || FoldFamilyName(own) != FoldFamilyName(postScriptName)) continue;
    Match out = MatchOf(set->fonts[i], own);
    out.postScriptName = own;
    return out;
  }
  return std::nullopt;
}

std::optional<FontResolver::Match> FontResolver::FaceFor(char32_t codePoint, Kind kind, bool bold,
                                                         bool italic, const std::string& lang) const {
  static constexpr const char* kKindNames[] = {"sans-serif", "serif", "monospace"};
  PatternPtr pattern(FcPatternCreate());
  FcPatternAddString(pattern.get(), FC_FAMILY,
                     reinterpret_cast<const FcChar8*>(kKindNames[static_cast<int>(kind)]));
  FcPatternAddInteger(pattern.get(), FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern.get(), FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  if (!lang.empty()) {
    FcPatternAddString(pattern.get(), FC_LANG, reinterpret_cast<const FcChar8*>(lang.c_str()));
  }
  // The character in the pattern makes coverage count before the family in the order.
  FcCharSet* wanted = FcCharSetCreate();
  FcCharSetAddChar(wanted, codePoint);
  FcPatternAddCharSet(pattern.get(), FC_CHARSET, wanted);
  FcCharSetDestroy(wanted);
  FcConfigSubstitute(config_, pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());

  FcResult result = FcResultNoMatch;
  FontSetPtr sorted(FcFontSort(config_, pattern.get(), FcFalse, nullptr, &result));
  if (!sorted) return std::nullopt;
  struct Candidate {
    const FcPattern* font;
    std::string family;
    bool trueType;
    int coverage;  // of the 256 characters around the one asked for
  };
  std::vector<Candidate> candidates;
  int best = 0;
  const FcChar32 pageStart = codePoint & ~FcChar32{0xFF};
  for (int i = 0; i < sorted->nfont; ++i) {
    const FcPattern* font = sorted->fonts[i];
    FcCharSet* charset = nullptr;
    if (FcPatternGetCharSet(font, FC_CHARSET, 0, &charset) != FcResultMatch ||
        !FcCharSetHasChar(charset, codePoint)) {
      continue;
    }
    const bool trueType = IsTrueTypeOutline(font);
    if (!trueType && !IsCffOutline(font)) continue;
    auto names = FamiliesOf(font);
    if (names.empty() || !IsUsableFamily(names.front())) continue;
    int coverage = 0;
    for (FcChar32 c = pageStart; c < pageStart + 0x100; ++c) coverage += FcCharSetHasChar(charset, c) ? 1 : 0;
    best = std::max(best, coverage);
    candidates.push_back({font, std::move(names.front()), trueType, coverage});
  }
  // Faces made for the neighbourhood first; any face that has the character otherwise.
  for (const int least : {(best + 1) / 2, 0}) {
    std::optional<Match> firstCff;
    for (const Candidate& c : candidates) {
      if (c.coverage < least) continue;
      if (c.trueType) return MatchOf(c.font, c.family);
      if (firstCff) continue;
      const std::string postScript = PostScriptNameOf(c.font);
      if (postScript.empty()) continue;
      firstCff = MatchOf(c.font, c.family);
      firstCff->postScriptName = postScript;
    }
    if (firstCff) return firstCff;
  }
  return std::nullopt;
}

std::optional<FontResolver::Match> FontResolver::Resolve(std::string_view family, bool bold,
                                                         bool italic) const {
  if (!family.empty()) {
    Candidates found = WalkCandidates(std::string(family), bold, italic);
    if (found.serving) return found.serving;
    if (auto named = CffFaceNamed(std::string(family))) return named;
    if (found.sameKind) return found.sameKind;
  }
  if (defaultFamily_.empty() || FoldFamilyName(family) == FoldFamilyName(defaultFamily_)) {
    return std::nullopt;
  }
  Candidates fallback = WalkCandidates(defaultFamily_, bold, italic);
  return fallback.serving ? fallback.serving : fallback.sameKind;
}

}  // namespace folium
