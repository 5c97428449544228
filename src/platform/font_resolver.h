#pragma once
// Family names and face files through fontconfig: the list of installed TrueType families
// (with the names fontconfig serves from a metric-compatible face) and the face file for a
// family, weight and slant. Only static TrueType-outline faces are ever chosen: their
// glyph ids, tables and widths are what the PDF side writes and embeds. Not thread-safe:
// the font system serialises its calls.
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

struct _FcConfig;
struct _FcPattern;

namespace folium {

// Family names compare without regard to the case of ASCII and Latin-1 letters; this maps
// a UTF-8 name to the form such comparisons use.
std::string FoldFamilyName(std::string_view name);

class FontResolver {
 public:
  struct Match {
    std::string path;
    int index = 0;
    std::string family;  // the installed family that serves the request
    // Set for a face with CFF outlines (offered only as a fallback, or by its PostScript
    // name): a logical font names such a face by this name.
    std::string postScriptName;
  };

  // Kind of face a fallback should resemble.
  enum class Kind { kSansSerif, kSerif, kMonospace };

  // The system's fontconfig configuration, or the one in `configFile`. Throws
  // std::runtime_error when fontconfig cannot be initialised.
  explicit FontResolver(const std::string& configFile = {});
  ~FontResolver();
  FontResolver(const FontResolver&) = delete;
  FontResolver& operator=(const FontResolver&) = delete;

  const std::vector<std::string>& families() const;
  bool IsInstalled(std::string_view family) const;
  // The family's name as the list spells it, when it is installed.
  std::optional<std::string> InstalledName(std::string_view family) const;
  // The family an unknown name is served by: "Arial" when it resolves, else fontconfig's
  // sans-serif face.
  const std::string& defaultFamily() const { return defaultFamily_; }

  // The face for a family: the first TrueType face, in fontconfig's order, of the family
  // or of a metric-compatible alias; for a family installed only in other formats (CFF
  // outlines), the first TrueType face fontconfig offers in its place, which keeps the
  // kind (serif, sans-serif, monospace; a fixed-pitch family gets a fixed-pitch face and
  // a proportional one a proportional face); any other name is served by the default family.
  // nullopt only when fontconfig knows no TrueType face at all.
  // A name that is no family but the PostScript name of an installed face with CFF
  // outlines resolves to that face: this is how a fallback face of that format is named.
  std::optional<Match> Resolve(std::string_view family, bool bold, bool italic) const;

  // An installed face that has the character, as close as fontconfig finds it to the kind,
  // weight, slant and language (a BCP 47 tag, or empty for the locale's). Only faces made
  // for the character's neighbourhood serve: those with at least half as many of the 256
  // characters around it as the face with the most, so that a face holding a handful of
  // ideographs for its own script never stands in for a CJK face. Among them static
  // TrueType faces come first; a CFF face only when none of those qualifies. Bitmap-only
  // faces never serve. nullopt when no usable face has it.
  std::optional<Match> FaceFor(char32_t codePoint, Kind kind, bool bold, bool italic,
                               const std::string& lang) const;

 private:
  struct Candidates {
    std::optional<Match> serving;   // a face of the family or of an alias
    std::optional<Match> sameKind;  // set when the family exists only in other formats
  };

  std::vector<std::string> ListTrueTypeFamilies();
  void FindGenericHeads();
  // A name to offer once fontconfig is found to serve it (unless installed already).
  void AddUnchecked(std::string name);
  // Asks fontconfig about an unchecked name; true when it joined the installed families.
  bool CheckServed(std::unordered_map<std::string, std::string>::iterator it) const;
  void SortFamilies() const;
  // The installed family's spelling, settling the name first when it is still unchecked.
  const std::string* Spelling(std::string_view family) const;
  _FcPattern* SubstitutedPattern(const std::string& family, std::optional<bool> bold,
                                 std::optional<bool> italic) const;
  size_t GenericTailStart(const std::vector<std::string>& families) const;
  Candidates WalkCandidates(const std::string& family, bool bold, bool italic) const;
  std::optional<Match> CffFaceNamed(const std::string& postScriptName) const;

  _FcConfig* config_ = nullptr;
  // Set up once; the names still to check move into them when first asked about.
  mutable std::vector<std::string> families_;
  mutable bool sorted_ = false;
  mutable std::unordered_map<std::string, std::string> installed_;  // folded name: spelling
  mutable std::unordered_map<std::string, std::string> unchecked_;  // folded name: spelling
  // Names asked about that are no family (folded name: the CFF face's PostScript name,
  // empty when no face goes by it).
  mutable std::unordered_map<std::string, std::string> postScriptNames_;
  // First families of fontconfig's generic fallback lists (folded), which mark where the
  // families a name's own alias rules give end.
  std::unordered_set<std::string> genericHeads_;
  std::string defaultFamily_;
};

}  // namespace folium
