#pragma once
// Family names and face files through fontconfig: the list of installed TrueType families
// (with the names fontconfig serves from a metric-compatible face) and the face file for a
// family, weight and slant. Not thread-safe: the font system serialises its calls.
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

struct _FcConfig;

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
  };

  // Throws std::runtime_error when fontconfig cannot be initialised.
  FontResolver();
  ~FontResolver();
  FontResolver(const FontResolver&) = delete;
  FontResolver& operator=(const FontResolver&) = delete;

  const std::vector<std::string>& families() const { return families_; }
  bool IsInstalled(std::string_view family) const;
  // The family an unknown name is served by: "Arial" when it resolves, else fontconfig's
  // sans-serif face.
  const std::string& defaultFamily() const { return defaultFamily_; }

  // The face for a family that IsInstalled() knows; any other name is served by the
  // default family. nullopt only when fontconfig knows no font at all.
  std::optional<Match> Resolve(std::string_view family, bool bold, bool italic) const;

 private:
  void ListTrueTypeFamilies();
  void AddMetricAliases();
  std::vector<std::string> SubstitutedFamilies(const std::string& family) const;

  _FcConfig* config_ = nullptr;
  std::vector<std::string> families_;
  std::unordered_set<std::string> folded_;
  std::string defaultFamily_;
};

}  // namespace folium
