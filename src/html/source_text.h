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
  bool byteOrderMark = false;  // the text is UTF-8, whatever it says of itself later
  bool shiftJis = false;       // converted from ISO-2022-JP to Shift_JIS
};

// Prepares `text` in place: NUL bytes, then either a byte-order mark (kept in the text,
// so that positions stay byte offsets of the file; reading starts after it) or the
// Japanese escapes.
PreparedSource PrepareSource(std::string& text);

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
