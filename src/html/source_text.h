#pragma once
// Getting a document's bytes ready for reading: NUL bytes, the UTF-8 byte-order mark,
// and Japanese documents written with escape sequences (ISO-2022-JP) or in EUC-JP, which
// are turned into Shift_JIS so that one code page reads them.
#include <cstddef>
#include <string>
#include <string_view>

namespace folium {

// NUL bytes a document may hold; they read as spaces. A document with more is cut off
// before the first one beyond these.
inline constexpr int kMaxNulBytes = 100;

struct PreparedSource {
  size_t start = 0;            // where reading begins: 3 after a byte-order mark, else 0
  // The text is UTF-8, whatever it says of itself later: it began with the UTF-8 mark, or
  // with a UTF-16 one and was turned into UTF-8 behind the UTF-8 mark (positions are then
  // offsets in the UTF-8 text).
  bool byteOrderMark = false;
  bool shiftJis = false;       // converted from ISO-2022-JP to Shift_JIS
  // No byte-order mark and no declaration of another character set, and the bytes are
  // valid UTF-8 with at least one multi-byte character: today's pages are written so,
  // and read in the ANSI code page every accent would come out as two or three wrong
  // characters. (A declaration of UTF-8 itself may come late, after the title.)
  bool utf8 = false;
};

// Prepares `text` in place: a UTF-16 document becomes UTF-8; NUL bytes; then either a
// byte-order mark (kept in the text, so that positions stay byte offsets of the file;
// reading starts after it) or the Japanese escapes; last, whether an undeclared document
// is UTF-8.
PreparedSource PrepareSource(std::string& text);

// Whether the bytes are valid UTF-8 (shortest forms, no surrogates, nothing beyond
// U+10FFFF) and hold at least one multi-byte character.
bool IsMultiByteUtf8(std::string_view text);

// Whether the text begins with the byte-order mark of UTF-16, little or big endian.
bool IsUtf16ByteOrderMark(std::string_view text);

// Whether a meta tag declares a character set other than UTF-8 that the reader knows, by
// a charset attribute or by an http-equiv content type. Comments are not told apart from
// markup: a declaration inside one counts, which only keeps the ANSI default.
bool DeclaresOtherCharset(std::string_view text);

// Whether the text switches to JIS X 0208 (ESC $ @ or ESC $ B) and back to ASCII or JIS
// Roman (ESC ( B or ESC ( J) after the later of the two switches.
bool HasJisEscapes(std::string_view text);

// ISO-2022-JP to Shift_JIS, in place; the escape sequences are dropped, so the text can
// only get shorter.
void JisToShiftJis(std::string& text);

// EUC-JP to Shift_JIS, in place from `start`; the length stays the same, so positions in
// the text keep their meaning.
void EucToShiftJis(std::string& text, size_t start = 0);

}  // namespace folium
