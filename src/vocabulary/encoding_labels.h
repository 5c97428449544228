#pragma once
// The names documents give their character encoding, as browsers know them: every label of
// the Encoding Standard's table ("koi8-r", "latin1", "x-sjis", "csshiftjis", ...), with
// the code page that decodes the encoding and the font character set that goes with it.
// A label is matched whole (ASCII case aside, blanks around it ignored), unlike the older
// search for known names anywhere in a text (charsets.h), which stays for what is no label.
#include <cstdint>
#include <optional>
#include <string_view>

namespace folium {

struct TextEncoding {
  int codePage = 0;     // what the text is decoded with
  uint8_t charset = 0;  // the font character set (charsets.h); kEucJpCharset for EUC-JP
};

// The encoding a label names; none for a text that is no label. EUC-JP comes back with
// kEucJpCharset and the Shift_JIS code page, as the reader turns such documents into
// Shift_JIS first, and so does ISO-2022-JP, which the reader converts when it finds the
// escapes. A UTF-16 label names UTF-8: a declaration that could be read as ASCII is not in
// UTF-16. The labels the standard maps to its "replacement" encoding (ISO-2022-KR,
// HZ-GB-2312, ...) and "x-user-defined" are not taken.
std::optional<TextEncoding> EncodingForLabel(std::string_view label);

// The label a declaration names: in a content type ("text/html; charset=koi8-r"), the
// value after the first "charset" followed by an equals sign, quoted or up to a blank or
// semicolon; a text without one is taken as a label itself. Blanks around it are dropped.
std::string_view CharsetLabelOf(std::string_view declaration);

}  // namespace folium
