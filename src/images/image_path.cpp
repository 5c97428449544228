/*
 * Turns an image reference into a platform path by string work alone. LocalImagePath trims it,
 * then sorts it: a "file:" URL goes through FileUrlPath and DecodeEscapes, another scheme gives an
 * empty result, and the rest is taken literally. Only afterwards are backslashes replaced and the
 * document folder put in front, so both steps treat URL paths and plain names alike.
 */
#include "images/image_path.h"

#include <cctype>

namespace folium {

namespace {

// Where char is signed, the cast keeps bytes of 0x80 and above, such as those of UTF-8 names, from
// comparing as negative and being trimmed. Control characters do count as spaces.
bool IsSpace(char c) { return static_cast<unsigned char>(c) <= ' '; }

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  return s;
}

// `prefix` has to be in lower case, since only the characters of `s` are folded.
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}

// A scheme of two or more characters before the first colon; a single letter before it
// is a drive letter, as the URL helpers write them.
bool HasOtherScheme(std::string_view s) {
  const size_t colon = s.find(':');
  if (colon == std::string_view::npos || colon < 2) return false;
  if (!std::isalpha(static_cast<unsigned char>(s[0]))) return false;
  for (size_t i = 1; i < colon; ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return false;
  }
  return true;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string DecodeEscapes(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size()) {
      const int hi = HexValue(s[i + 1]);
      const int lo = HexValue(s[i + 2]);
      if (hi >= 0 && lo >= 0 && (hi | lo) != 0) {
        out.push_back(static_cast<char>(hi * 16 + lo));
        // Steps over the two digits, so decoded text is not scanned again: "%2541" gives "%41",
        // not "A".
        i += 2;
        continue;
      }
    }
    out.push_back(s[i]);
  }
  return out;
}

// The path of a "file:" URL (the scheme already removed); false for another host.
bool FileUrlPath(std::string_view rest, std::string& path) {
  if (rest.starts_with("//")) {
    if (rest.starts_with("///")) {
      rest.remove_prefix(2);
    } else if (StartsWithNoCase(rest, "//localhost/")) {
      // Eleven characters are "//localhost"; the slash after it stays and makes the path absolute.
      rest.remove_prefix(11);
    } else {
      return false;
    }
  }
  path = DecodeEscapes(rest);
  return true;
}

}  // namespace

std::string LocalImagePath(std::string_view reference, std::string_view documentFolder) {
  const std::string_view ref = Trimmed(reference);
  if (ref.empty()) return {};
  std::string path;
  if (StartsWithNoCase(ref, "file:")) {
    if (!FileUrlPath(ref.substr(5), path)) return {};
  } else if (HasOtherScheme(ref)) {
    return {};
  } else {
    path = ref;
  }
  // Runs after decoding, so a backslash written as %5C becomes a slash too.
  for (char& c : path)
    if (c == '\\') c = '/';
  if (path.empty()) return {};
  if (path.front() != '/' && !documentFolder.empty()) {
    std::string folder(documentFolder);
    for (char& c : folder)
      if (c == '\\') c = '/';
    if (folder.back() != '/') folder.push_back('/');
    path.insert(0, folder);
  }
  return path;
}

}  // namespace folium
