#pragma once
// The %XX escapes of URLs: decoding them where a URL becomes a file name or a name in the
// document, and writing them where a file name becomes a URL.
#include <string>
#include <string_view>

namespace folium {

// Decodes %XX escapes. Decoding stops at the first percent sign that is not followed by two
// hexadecimal digits; the rest of the text stays as written. A decoded percent sign is not
// decoded again ("%2541" gives "%41"). "%00" stays as written: a NUL inside a path would
// cut it short wherever it is handed on as a C string.
std::string DecodePercent(std::string_view text);

// Escapes the bytes that would not read back as a path inside a URL: "%", "#" and "?", the
// backslash (a separator in URLs), the double quote and the ampersand (which end or start
// something in an attribute value) and control characters. Everything else stays as it is, so that DecodePercent gives the
// text back.
std::string EscapePathForUrl(std::string_view path);

}  // namespace folium
