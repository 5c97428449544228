#include "html/source_text.h"

#include <algorithm>
#include <cstdint>

namespace folium {
namespace {

// A JIS X 0208 code (two 7-bit bytes) as a Shift_JIS pair.
void JisPairToShiftJis(uint8_t j1, uint8_t j2, char& s1, char& s2) {
  s1 = static_cast<char>(((j1 + 1) >> 1) + (j1 < 0x5F ? 0x70 : 0xB0));
  if (j1 & 1) {
    s2 = static_cast<char>(j2 + 0x1F + (j2 >= 0x60 ? 1 : 0));
  } else {
    s2 = static_cast<char>(j2 + 0x7E);
  }
}

}  // namespace

PreparedSource PrepareSource(std::string& text) {
  PreparedSource result;
  int nuls = 0;
  for (size_t i = text.find('\0'); i != std::string::npos; i = text.find('\0', i + 1)) {
    if (nuls == kMaxNulBytes) {
      text.resize(i);
      break;
    }
    text[i] = ' ';
    ++nuls;
  }
  if (text.size() > 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0) {
    result.start = 3;
    result.byteOrderMark = true;
  } else if (HasJisEscapes(text)) {
    JisToShiftJis(text);
    result.shiftJis = true;
  }
  return result;
}

bool HasJisEscapes(std::string_view text) {
  const size_t a = text.find("\x1B$@");
  const size_t b = text.find("\x1B$B");
  if (a == std::string_view::npos && b == std::string_view::npos) return false;
  const size_t from = std::max(a == std::string_view::npos ? 0 : a, b == std::string_view::npos ? 0 : b);
  return text.find("\x1B(J", from) != std::string_view::npos || text.find("\x1B(B", from) != std::string_view::npos;
}

void JisToShiftJis(std::string& text) {
  const size_t n = text.size();
  size_t out = 0;
  bool doubleByte = false;
  auto at = [&](size_t i) { return static_cast<uint8_t>(text[i] & 0x7F); };
  size_t i = 0;
  while (i < n) {
    const uint8_t b = at(i);
    if (b == 0x1B && i + 2 < n) {
      const uint8_t b1 = at(i + 1);
      const uint8_t b2 = at(i + 2);
      if (b1 == '(' && (b2 == 'B' || b2 == 'J')) {
        doubleByte = false;
        i += 3;
        continue;
      }
      if (b1 == '$' && (b2 == '@' || b2 == 'B')) {
        doubleByte = true;
        i += 3;
        continue;
      }
    }
    // Control characters (line ends above all) stay single bytes in either mode.
    if (!doubleByte || b < 0x21 || i + 1 >= n || at(i + 1) < 0x21) {
      // A byte that masks to NUL would end the document early; it reads as a space.
      text[out++] = b == 0 ? ' ' : static_cast<char>(b);
      ++i;
      continue;
    }
    JisPairToShiftJis(b, at(i + 1), text[out], text[out + 1]);
    out += 2;
    i += 2;
  }
  text.resize(out);
}

void EucToShiftJis(std::string& text, size_t start) {
  const size_t n = text.size();
  auto at = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
  size_t i = start;
  while (i < n) {
    if (at(i) > 0xA0 && i + 1 < n && at(i + 1) > 0xA0) {
      JisPairToShiftJis(at(i) & 0x7F, at(i + 1) & 0x7F, text[i], text[i + 1]);
      i += 2;
    } else {
      ++i;
    }
  }
}

}  // namespace folium
