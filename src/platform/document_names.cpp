#include "platform/document_names.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/percent_escapes.h"

namespace folium {
namespace {

constexpr std::string_view::size_type npos = std::string_view::npos;

// Blanks and control characters at either end go: authors' attribute values often carry
// stray line ends.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.remove_suffix(1);
  return text;
}

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

// The scheme a name begins with, without its colon; empty when it has none. A single
// letter before the colon is a drive letter of a path, not a scheme.
std::string_view SchemeOf(std::string_view name) {
  const size_t colon = name.find(':');
  if (colon == npos || colon < 2 || !IsAsciiLetter(name[0])) return {};
  for (size_t i = 1; i < colon; ++i) {
    const char c = name[i];
    if (!IsAsciiLetter(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.') return {};
  }
  return name.substr(0, colon);
}

// Schemes whose names are paths on a host, where a backslash is read as a slash.
bool IsPathScheme(std::string_view scheme) {
  return EqualsNoCase(scheme, "file") || EqualsNoCase(scheme, "http") || EqualsNoCase(scheme, "https") ||
         EqualsNoCase(scheme, "ftp");
}

// An absolute URL taken apart: scheme ":" ["//" authority] path ["?" query] ["#" fragment].
struct UrlParts {
  std::string_view scheme;
  bool hasAuthority = false;
  std::string_view authority;
  std::string_view path;
  std::string_view query;     // with its "?"
  std::string_view fragment;  // with its "#"
};

UrlParts Split(std::string_view url) {
  UrlParts parts;
  parts.scheme = SchemeOf(url);
  std::string_view rest = url.substr(parts.scheme.empty() ? 0 : parts.scheme.size() + 1);
  if (rest.starts_with("//")) {
    parts.hasAuthority = true;
    rest.remove_prefix(2);
    const size_t end = std::min(rest.find_first_of("/?#"), rest.size());
    parts.authority = rest.substr(0, end);
    rest.remove_prefix(end);
  }
  const size_t hash = std::min(rest.find('#'), rest.size());
  parts.fragment = rest.substr(hash);
  rest = rest.substr(0, hash);
  const size_t question = std::min(rest.find('?'), rest.size());
  parts.query = rest.substr(question);
  parts.path = rest.substr(0, question);
  return parts;
}

// Resolves "." and ".." segments of a path; ".." never climbs above its start. One pass:
// every character is appended once and removed at most once.
std::string RemoveDotSegments(std::string_view path) {
  std::string out;
  out.reserve(path.size());
  std::vector<size_t> kept;  // where each kept segment starts in `out`
  size_t i = 0;
  if (path.starts_with('/')) {
    out.push_back('/');
    i = 1;
  }
  while (true) {
    const size_t slash = path.find('/', i);
    const bool last = slash == npos;
    const std::string_view segment = path.substr(i, last ? npos : slash - i);
    if (segment == "..") {
      if (!kept.empty()) {
        out.resize(kept.back());
        kept.pop_back();
      }
    } else if (segment != ".") {
      kept.push_back(out.size());
      out.append(segment);
      if (!last) out.push_back('/');
    }
    if (last) break;
    i = slash + 1;
  }
  return out;
}

// An absolute URL in its normal form: the scheme in lower case, "." and ".." resolved in
// the path, and a file: URL always with its (possibly empty) host.
std::string Normalised(std::string_view url) {
  UrlParts parts = Split(url);
  if (parts.scheme.empty()) return std::string(url);
  std::string out;
  for (const char c : parts.scheme) out.push_back(LowerAscii(c));
  out.push_back(':');
  const bool file = out == "file:";
  if (!parts.hasAuthority && !(file && parts.path.starts_with('/'))) {
    // Nothing hierarchical to resolve ("http:x", "file:x").
    out.append(url.substr(parts.scheme.size() + 1));
    return out;
  }
  out.append("//");
  out.append(parts.authority);
  out.append(RemoveDotSegments(parts.path));
  out.append(parts.query);
  out.append(parts.fragment);
  return out;
}

std::string CurrentFolder() {
  std::error_code ec;
  std::string folder = std::filesystem::current_path(ec).string();
  if (folder.empty() || folder.back() != '/') folder.push_back('/');
  return folder;
}

// A folder's URL, ending in a slash so that names resolve inside it.
std::string FolderUrl(std::string_view folder) {
  std::string path(folder);
  if (path.empty()) return DocumentNames::FileUrl(CurrentFolder());
  if (path.back() != '/') path.push_back('/');
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
  return DocumentNames::FileUrl(ec ? path : absolute.string());
}

// A name rooted at the top of its host: one leading separator, not two.
bool IsRooted(std::string_view name) {
  const auto separator = [](char c) { return c == '/' || c == '\\'; };
  return !name.empty() && separator(name[0]) && !(name.size() > 1 && separator(name[1]));
}

}  // namespace

DocumentNames::DocumentNames() : documentUrl_(FileUrl(CurrentFolder())), baseUrl_(documentUrl_) {}

DocumentNames::DocumentNames(std::string_view documentFile) {
  if (documentFile.empty()) {
    documentUrl_ = FileUrl(CurrentFolder());
  } else {
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(std::filesystem::path(documentFile), ec);
    documentUrl_ = FileUrl(ec ? std::string(documentFile) : absolute.string());
  }
  baseUrl_ = documentUrl_;
}

DocumentNames DocumentNames::InFolder(std::string_view folder) {
  DocumentNames names;
  names.documentUrl_ = FolderUrl(folder);
  names.baseUrl_ = names.documentUrl_;
  return names;
}

void DocumentNames::SetBase(std::string_view href) {
  href = Trim(href);
  if (href.empty()) return;
  std::string url;
  if (EqualsNoCase(href, "DosPath")) {
    url = FileUrl(CurrentFolder());
  } else {
    const std::string saved = std::move(baseUrl_);
    baseUrl_ = documentUrl_;
    url = Url(href);
    baseUrl_ = saved;
  }
  // A base that names no place of its own ("mailto:x") would leave every name unreadable.
  if (!Split(url).hasAuthority) return;
  baseUrl_ = std::move(url);
  hasBase_ = true;
}

std::string DocumentNames::Url(std::string_view name) const {
  name = Trim(name);
  if (!ServerRoot.empty() && IsRooted(name) && StartsWithNoCase(baseUrl_, "file:")) {
    return Resolve(FolderUrl(ServerRoot), name.substr(1));
  }
  return Resolve(baseUrl_, name);
}

std::string DocumentNames::LocalPath(std::string_view name) const { return PathOfFileUrl(Url(name)); }

std::string DocumentNames::LinkUrl(std::string_view href) const {
  return hasBase_ ? Url(href) : std::string(href);
}

std::string DocumentNames::Resolve(std::string_view base, std::string_view name) {
  const std::string_view trimmed = Trim(name);
  if (trimmed.empty()) return {};
  const std::string_view scheme = SchemeOf(trimmed);
  if (!scheme.empty() && !IsPathScheme(scheme)) return std::string(trimmed);

  // Backslashes separate folders in the path; the query and fragment keep theirs.
  std::string ref(trimmed);
  for (size_t i = 0; i < ref.size() && ref[i] != '?' && ref[i] != '#'; ++i) {
    if (ref[i] == '\\') ref[i] = '/';
  }

  const UrlParts b = Split(base);
  const bool baseIsFile = EqualsNoCase(b.scheme, "file");
  if (!scheme.empty()) {
    const std::string_view rest = std::string_view(ref).substr(scheme.size() + 1);
    // "file:a.css": a file next to a file.
    if (EqualsNoCase(scheme, "file") && !rest.starts_with('/')) {
      return baseIsFile ? Resolve(base, rest) : Normalised("file:///" + std::string(rest));
    }
    return Normalised(ref);
  }
  if (b.scheme.empty() || !b.hasAuthority) return ref;  // nothing to resolve against

  std::string url(b.scheme);
  url.push_back(':');
  if (ref.starts_with("//")) return Normalised(url + ref);
  url.append("//");
  url.append(b.authority);
  if (ref.starts_with('/')) {
    url.append(ref);
  } else if (ref.starts_with('?')) {
    url.append(b.path);
    url.append(ref);
  } else if (ref.starts_with('#')) {
    url.append(b.path);
    url.append(b.query);
    url.append(ref);
  } else {
    const size_t slash = b.path.rfind('/');
    url.append(slash == npos ? std::string_view("/") : b.path.substr(0, slash + 1));
    url.append(ref);
  }
  return Normalised(url);
}

std::string DocumentNames::FileUrl(std::string_view absolutePath) {
  std::string url = "file://";
  if (!absolutePath.starts_with('/')) url.push_back('/');
  url.append(EscapePathForUrl(absolutePath));
  return url;
}

std::string DocumentNames::PathOfFileUrl(std::string_view url) {
  if (!StartsWithNoCase(url, "file://")) return {};
  const UrlParts parts = Split(url);
  if (!parts.authority.empty() && !EqualsNoCase(parts.authority, "localhost")) return {};
  if (parts.path.empty()) return {};
  return DecodePercent(parts.path);
}

}  // namespace folium
