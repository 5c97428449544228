#include "vocabulary/url.h"

#include <array>

#include "vocabulary/ascii_case.h"

namespace folium {
namespace {

constexpr std::string_view::size_type npos = std::string_view::npos;

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Blanks and control characters at either end go, as authors' attribute values often
// carry stray line ends.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.remove_suffix(1);
  return text;
}

std::string_view BeforeQuestionMark(std::string_view url) { return url.substr(0, url.find('?')); }

// Length of the part of a URL that ".." may not climb above: scheme and host with the
// slash after them ("http://host/"), "file:///" with the drive ("file:///C:/"), a scheme-
// relative "//host/", or for other texts everything up to the first slash. npos when the
// URL has a scheme or host but no slash after it; 0 when a plain text has no slash at all.
std::size_t RootLength(std::string_view url) {
  const std::string_view head = url.substr(0, url.find_first_of("?#"));
  std::size_t hostStart = npos;
  if (ascii::StartsWithIgnoreCase(head, "file:///")) {
    hostStart = 8;
  } else if (const std::size_t k = head.find("://"); k != npos) {
    hostStart = k + 3;
  } else if (head.starts_with("//")) {
    hostStart = 2;
  } else {
    const std::size_t slash = head.find('/');
    return slash == npos ? 0 : slash + 1;
  }
  const std::size_t slash = head.find('/', hostStart);
  return slash == npos ? npos : slash + 1;
}

// Resolves "." and ".." segments in the path that follows the first `rootLength`
// characters, up to a query or fragment. Only segments followed by a slash count, so a
// trailing "." or ".." stays as written. A ".." with nothing left to remove is dropped.
// One pass: every character is appended once and removed at most once.
std::string RemoveDotSegments(std::string_view url, std::size_t rootLength) {
  std::string out(url.substr(0, rootLength));
  std::string_view rest = url.substr(rootLength);
  const std::size_t pathEnd = rest.find_first_of("?#");
  std::string_view path = rest.substr(0, pathEnd);
  const std::string_view tail = pathEnd == npos ? std::string_view{} : rest.substr(pathEnd);

  for (std::size_t slash; (slash = path.find('/')) != npos; path.remove_prefix(slash + 1)) {
    const std::string_view segment = path.substr(0, slash);
    if (segment == ".") continue;
    if (segment == "..") {
      if (out.size() > rootLength) {
        // out ends with the slash of the last kept segment; drop that segment.
        const std::size_t previous = out.find_last_of('/', out.size() - 2);
        out.resize(previous == npos || previous + 1 < rootLength ? rootLength : previous + 1);
      }
      continue;
    }
    out.append(segment);
    out.push_back('/');
  }
  out.append(path);
  out.append(tail);
  return out;
}

}  // namespace

std::string DecodePercent(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t done = 0;  // text before this position is in `out`
  std::size_t scan = 0;
  while (true) {
    const std::size_t percent = text.find('%', scan);
    if (percent == npos || text.size() - percent < 3) break;
    const int high = HexDigitValue(text[percent + 1]);
    const int low = HexDigitValue(text[percent + 2]);
    if (high < 0 || low < 0) break;
    const char decoded = static_cast<char>(high * 16 + low);
    scan = percent + 3;
    if (decoded == '\0') continue;  // stays as written
    out.append(text.substr(done, percent - done));
    out.push_back(decoded);
    done = scan;
  }
  out.append(text.substr(done));
  return out;
}

std::string UrlToLocalPath(std::string_view url) {
  std::string path = DecodePercent(url);
  if (path.find('/') == npos) return path;
  static constexpr std::array<std::string_view, 3> kPrefixes = {"file:///", "file://", "file:/"};
  for (const std::string_view prefix : kPrefixes) {
    const std::size_t at = ascii::FindIgnoreCase(path, prefix);
    if (at != npos) {
      path.erase(at, prefix.size());
      break;
    }
  }
  for (char& c : path) {
    if (c == '|') c = ':';
    else if (c == '/') c = '\\';
  }
  return path;
}

std::string LocalPathWithRoot(std::string_view url, std::string_view serverRoot) {
  const std::string local = UrlToLocalPath(url);
  const std::string_view path = Trim(local);
  const bool rootedAtCurrentDrive = !path.empty() && path.front() == '\\' && !path.starts_with("\\\\") &&
                                    !(path.size() >= 2 && path[1] == ':');
  if (rootedAtCurrentDrive && !serverRoot.empty()) return JoinPath(serverRoot, path);
  return std::string(path);
}

std::string JoinPath(std::string_view folder, std::string_view name) {
  if (folder.empty()) return std::string(name);
  const bool folderHas = folder.back() == '\\';
  const bool nameHas = !name.empty() && name.front() == '\\';
  std::string out;
  out.reserve(folder.size() + name.size() + 1);
  out.append(folder);
  if (folderHas && nameHas) out.pop_back();
  if (!folderHas && !nameHas) out.push_back('\\');
  out.append(name);
  return out;
}

std::string UrlProtocol(std::string_view url) {
  const std::string_view head = BeforeQuestionMark(url);
  std::string scheme;
  if (const std::size_t k = head.find("://"); k != npos) {
    scheme = head.substr(0, k);
  } else if (head.starts_with('/') || ascii::StartsWithIgnoreCase(head, "http:")) {
    scheme = "http";
  } else if (ascii::StartsWithIgnoreCase(head, "mailto:")) {
    scheme = "mailto";
  }
  for (char& c : scheme) c = ascii::ToLower(c);
  return scheme;
}

bool IsFullUrl(std::string_view url) {
  const std::string_view head = BeforeQuestionMark(url);
  if (const std::size_t k = head.find("://"); k != npos && head.substr(0, k).find('/') == npos) {
    return true;
  }
  return ascii::FindIgnoreCase(head, "mailto:") != npos;
}

std::string CombineUrl(std::string_view base, std::string_view relative) {
  base = Trim(base);
  relative = Trim(relative);

  std::string folder(base);
  std::size_t root = RootLength(folder);
  if (folder.empty() || folder.back() != '/') folder.push_back('/');
  // No slash after the host (or none at all): the slash just added ends the root.
  if (root == 0 || root == npos) root = folder.size();

  std::string combined;
  if (relative.starts_with("//")) {
    const std::string scheme = UrlProtocol(base);
    if (scheme == "file") {
      combined = "file:///";
      combined.append(relative);
    } else if (scheme.empty()) {
      combined = relative;  // nothing to take a scheme from
    } else {
      combined = scheme + ":";
      combined.append(relative);
    }
    root = RootLength(combined);
    if (root == npos) return combined;  // only a host: no path to resolve
  } else if (relative.starts_with('/')) {
    combined = folder.substr(0, root);
    combined.append(relative.substr(1));
  } else {
    combined = std::move(folder);
    combined.append(relative);
  }
  return RemoveDotSegments(combined, root);
}

AnchorSplit SplitAnchor(std::string_view name) {
  const std::size_t hash = name.find('#');
  if (hash == npos) return {name, {}};
  return {name.substr(0, hash), name.substr(hash)};
}

}  // namespace folium
