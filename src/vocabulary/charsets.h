#pragma once
// Character set names as documents write them (meta content types, font charset
// attributes), the font character set identifiers they stand for, and the code page that
// goes with each character set.
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/log_font.h"  // kAnsiCharset, kDefaultCharset, kSymbolCharset
#include "vocabulary/encoding_labels.h"

namespace folium {

// Font character set identifiers of the platform (the first three come with the logical
// font record), plus two values of our own.
inline constexpr uint8_t kMacCharset = 77;
inline constexpr uint8_t kShiftJisCharset = 128;
inline constexpr uint8_t kHangeulCharset = 129;
inline constexpr uint8_t kJohabCharset = 130;
inline constexpr uint8_t kGb2312Charset = 134;
inline constexpr uint8_t kBig5Charset = 136;
inline constexpr uint8_t kGreekCharset = 161;
inline constexpr uint8_t kTurkishCharset = 162;
inline constexpr uint8_t kVietnameseCharset = 163;
inline constexpr uint8_t kHebrewCharset = 177;
inline constexpr uint8_t kArabicCharset = 178;
inline constexpr uint8_t kBalticCharset = 186;
inline constexpr uint8_t kRussianCharset = 204;
inline constexpr uint8_t kThaiCharset = 222;
inline constexpr uint8_t kEastEuropeCharset = 238;
inline constexpr uint8_t kOemCharset = 255;
// EUC-JP: the reader converts such a document to Shift_JIS and then uses kShiftJisCharset.
inline constexpr uint8_t kEucJpCharset = 30;
// ISO-8859-2: Central European letters, but code page 28592 instead of 1250.
inline constexpr uint8_t kIso8859_2Charset = 31;

// The Macintosh code page used for kMacCharset.
inline constexpr int kMacCodePage = 10000;

// Character set of the first known name that occurs anywhere in `text`, compared without
// regard to ASCII case ("text/html; charset=koi8-r" gives kRussianCharset through "koi").
// The names are tried in a fixed order, so overlapping names resolve the same way every
// time: "iso-8859-15" matches "8859-1" first. kEucJpCharset is returned as it is; turning
// the document into Shift_JIS is the reader's business. "utf-8" is not a name here: the
// caller checks for it separately (see EncodingFromCharsetText). No allocation.
std::optional<uint8_t> FindCharsetName(std::string_view text);

// Code page for a font character set; none when the character set is not known, in which
// case the caller keeps its current code page. kIso8859_2Charset gives 28592.
std::optional<int> CodePageForCharset(uint8_t charset);

// The encoding a declaration names (a meta charset, an http-equiv content type, a font's
// charset): first a label of the Encoding Standard (encoding_labels.h); failing that, the
// first name of the older table found anywhere in the text, with its character set's code
// page (kEucJpCharset with the Shift_JIS code page, as the reader converts such text
// first); failing that, UTF-8 when the text names "utf-8"; none when it names nothing
// known. This ignores the platform's font substitution, which the property set applies on
// top.
std::optional<TextEncoding> EncodingFromCharsetText(std::string_view text);

}  // namespace folium
