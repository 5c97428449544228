// folium-read-docs [FOLDER...]
//
// Reads every .html and .htm file under the given folders (by default /usr/share/doc) to
// its end, with its style elements, linked style sheets and style attributes, then builds
// it, lays it out at the width of an A4 page (773 pixels) and draws it page by page, and
// prints what it met. A check of the reader, the builder and layout against real
// documents; it writes nothing.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "html/document_check.h"
#include "html/document_scan.h"
#include "vocabulary/ascii_case.h"
#include "styles/default_styles.h"
#include "styles/style_list.h"

namespace {

namespace fs = std::filesystem;

// The extension includes its dot and is only the last one, so page.html.gz does not match. A file
// named just .html has no extension and does not match either.
bool IsHtmlFile(const fs::path& path) {
  const std::string ext = path.extension().string();
  return folium::ascii::EqualsIgnoreCase(ext, ".html") || folium::ascii::EqualsIgnoreCase(ext, ".htm");
}

// Replaces what `text` held with the file's raw bytes; binary mode keeps line ends as they are. An
// empty file succeeds with empty text, so false means only that opening or reading failed.
bool ReadFile(const fs::path& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<fs::path> roots;
  for (int i = 1; i < argc; ++i) roots.emplace_back(argv[i]);
  if (roots.empty()) roots.emplace_back("/usr/share/doc");

  folium::ScanCounts total;
  size_t files = 0, unreadable = 0, bytes = 0, rules = 0, openComments = 0, withBom = 0;
  std::chrono::duration<double> elapsed{0};
  std::chrono::duration<double> buildElapsed{0};
  size_t sections = 0, pages = 0;
  const folium::DocumentDefaults defaults;
  // One list serves all files. SetDefaults runs on it before each scan, and the count taken right
  // after is the baseline for that file's own rules.
  folium::StyleList sheet;

  for (const fs::path& root : roots) {
    std::error_code ec;
    // Folders we may not enter are skipped instead of ending the walk. With `ec` passed, a root
    // that cannot be opened is reported and the next one tried, where the other overload would
    // throw.
    fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec);
    if (ec) {
      std::fprintf(stderr, "cannot read %s: %s\n", root.c_str(), ec.message().c_str());
      continue;
    }
    for (; it != fs::recursive_directory_iterator(); it.increment(ec)) {
      // An error in the middle of a walk ends this root only; what was counted so far stays in the
      // totals.
      if (ec) break;
      const fs::path& path = it->path();
      std::error_code fileEc;
      // An entry whose type cannot be determined gives false here and is passed over, without
      // counting as unreadable.
      if (!it->is_regular_file(fileEc) || !IsHtmlFile(path)) continue;
      std::string text;
      if (!ReadFile(path, text)) {
        ++unreadable;
        continue;
      }
      ++files;
      bytes += text.size();
      folium::SetDefaults(sheet, defaults);
      // Must be taken after SetDefaults and before ScanDocument: with 60 rules here and 75 after
      // the scan, the file added 15.
      const size_t defaultRules = sheet.Count();
      folium::ScanOptions options;
      // The parent path carries no trailing slash and is empty for a bare file name, which is the
      // form LocalFileName takes for its folder.
      options.DocumentFolder = path.parent_path().string();
      folium::BuilderHooks hooks;
      hooks.Names = folium::DocumentNames(path.string());
      const auto buildStart = std::chrono::steady_clock::now();
      // Building comes before the scan because ScanDocument is given the text by move; after that
      // call `text` can no longer be relied on.
      const folium::CheckedDocument built = folium::BuildAndLayOut(text, hooks);
      buildElapsed += std::chrono::steady_clock::now() - buildStart;
      sections += built.Sections;
      pages += static_cast<size_t>(built.Pages);
      // The scan has a clock of its own, so the reading speed includes neither the build nor
      // loading the file from disk.
      const auto start = std::chrono::steady_clock::now();
      const folium::ScanCounts c = folium::ScanDocument(std::move(text), sheet, options);
      elapsed += std::chrono::steady_clock::now() - start;
      rules += sheet.Count() - defaultRules;
      // These two are flags, so their totals count documents, while the fields of `total` add up
      // occurrences.
      openComments += c.CommentLeftOpen ? 1 : 0;
      withBom += c.ByteOrderMark ? 1 : 0;
      total.Symbols += c.Symbols;
      total.StartTags += c.StartTags;
      total.EndTags += c.EndTags;
      total.UnknownTags += c.UnknownTags;
      total.TextRuns += c.TextRuns;
      total.TextChars += c.TextChars;
      total.Attributes += c.Attributes;
      total.Ids += c.Ids;
      total.StyleElements += c.StyleElements;
      total.StyleAttributes += c.StyleAttributes;
      total.LinkedSheets += c.LinkedSheets;
      total.LinkedSheetsMissing += c.LinkedSheetsMissing;
      total.Scripts += c.Scripts;
      total.TextAreas += c.TextAreas;
    }
  }

  const double seconds = elapsed.count();
  std::printf("files read:              %zu (%zu unreadable)\n", files, unreadable);
  std::printf("bytes:                   %zu\n", bytes);
  std::printf("symbols:                 %zu\n", total.Symbols);
  std::printf("start tags:              %zu\n", total.StartTags);
  std::printf("end tags:                %zu\n", total.EndTags);
  std::printf("unknown tags:            %zu\n", total.UnknownTags);
  std::printf("attributes:              %zu (ids %zu)\n", total.Attributes, total.Ids);
  std::printf("text runs:               %zu (%zu characters)\n", total.TextRuns, total.TextChars);
  std::printf("style elements:          %zu\n", total.StyleElements);
  std::printf("style attributes:        %zu\n", total.StyleAttributes);
  std::printf("linked sheets read:      %zu (%zu missing)\n", total.LinkedSheets, total.LinkedSheetsMissing);
  std::printf("rules added:             %zu\n", rules);
  std::printf("scripts:                 %zu\n", total.Scripts);
  std::printf("textareas:               %zu\n", total.TextAreas);
  std::printf("byte-order marks:        %zu\n", withBom);
  std::printf("comments left open:      %zu\n", openComments);
  // With nothing scanned the time is zero and the speed prints as 0.0 instead of dividing by it. A
  // megabyte is 1,000,000 bytes here: 5,000,000 bytes in 0.5 s print as 10.0 MB/s.
  std::printf("reading time:            %.3f s (%.1f MB/s)\n", seconds,
              seconds > 0 ? static_cast<double>(bytes) / 1e6 / seconds : 0.0);
  std::printf("sections built:          %zu\n", sections);
  std::printf("pages at 773 pixels:     %zu\n", pages);
  std::printf("build, layout and paging: %.3f s\n", buildElapsed.count());
  // The status is 0 even when a folder could not be opened or files were unreadable; those show
  // only in the error output and the first line of the report.
  return 0;
}
