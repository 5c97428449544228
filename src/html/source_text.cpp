/*
 * Rewrites a document's bytes in its own buffer and works out which encoding they are in.
 * PrepareSource settles that in order, each step relying on the one before: UTF-16 is converted,
 * NULs are replaced, and then a byte-order mark, JIS escapes and the look of the bytes are tried
 * in turn, the first match deciding. EucToShiftJis is not part of that chain; a caller runs it
 * once it knows the text is EUC-JP.
 */
#include "html/source_text.h"

#include <algorithm>
#include <cstdint>

#include "platform/codepage.h"
#include "vocabulary/ascii_case.h"
#include "vocabulary/charsets.h"

namespace folium {
namespace {

// A JIS X 0208 code (two 7-bit bytes) as a Shift_JIS pair.
void JisPairToShiftJis(uint8_t j1, uint8_t j2, char& s1, char& s2) {
  // Two JIS rows share one lead byte: 0x21 and 0x22 both give 0x81. From row 0x5F the larger
  // offset jumps from 0x9F to 0xE0, over the range Shift_JIS uses for single-byte katakana.
  s1 = static_cast<char>(((j1 + 1) >> 1) + (j1 < 0x5F ? 0x70 : 0xB0));
  if (j1 & 1) {
    // Odd rows take the lower trail bytes, stepping over 0x7F: 0x5F becomes 0x7E and 0x60 becomes
    // 0x80. Even rows follow on from 0x9F.
    s2 = static_cast<char>(j2 + 0x1F + (j2 >= 0x60 ? 1 : 0));
  } else {
    s2 = static_cast<char>(j2 + 0x7E);
  }
}

constexpr bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }

// Reads the attributes of a tag from `i` (just after its name) to its closing
// greater-than sign, handing each name and value to `take`.
template <typename Take>
void ScanAttributes(std::string_view t, size_t i, Take take) {
  const size_t n = t.size();
  for (;;) {
    while (i < n && (IsBlank(t[i]) || t[i] == '/')) ++i;
    if (i >= n || t[i] == '>') return;
    const size_t nameStart = i;
    while (i < n && !IsBlank(t[i]) && t[i] != '=' && t[i] != '>' && t[i] != '/') ++i;
    // The name is empty when an equals sign comes first; that sign is still consumed below, so
    // each round moves forward.
    const std::string_view name = t.substr(nameStart, i - nameStart);
    while (i < n && IsBlank(t[i])) ++i;
    std::string_view value;
    if (i < n && t[i] == '=') {
      ++i;
      while (i < n && IsBlank(t[i])) ++i;
      if (i < n && (t[i] == '"' || t[i] == '\'')) {
        const size_t close = t.find(t[i], i + 1);
        // A quote that is never closed takes the rest of the text as its value, which also ends
        // the scan.
        const size_t end = close == std::string_view::npos ? n : close;
        value = t.substr(i + 1, end - i - 1);
        i = end == n ? n : end + 1;
      } else {
        const size_t valueStart = i;
        while (i < n && !IsBlank(t[i]) && t[i] != '>') ++i;
        value = t.substr(valueStart, i - valueStart);
      }
    }
    take(name, value);
  }
}

}  // namespace

bool IsMultiByteUtf8(std::string_view text) {
  bool multiByte = false;
  for (size_t i = 0; i < text.size();) {
    const Utf8Sequence sequence = Utf8SequenceAt(text, i);
    if (!sequence.valid) return false;
    // Set only by a longer sequence, so plain ASCII and empty text end up false.
    multiByte |= sequence.length > 1;
    i += sequence.length;
  }
  return multiByte;
}

bool IsUtf16ByteOrderMark(std::string_view text) {
  return text.size() >= 2 && ((text[0] == '\xFF' && text[1] == '\xFE') || (text[0] == '\xFE' && text[1] == '\xFF'));
}

bool DeclaresOtherCharset(std::string_view text) {
  const auto other = [](std::string_view declaration) {
    const std::optional<TextEncoding> encoding = EncodingFromCharsetText(declaration);
    return encoding && encoding->codePage != kCodePageUtf8;
  };
  constexpr std::string_view kMeta = "<meta";
  for (size_t i = text.find('<'); i != std::string_view::npos; i = text.find('<', i + 1)) {
    if (!ascii::StartsWithIgnoreCase(text.substr(i), kMeta)) continue;
    const size_t after = i + kMeta.size();
    // The name must end here, or <metadata would pass for a meta tag.
    if (after < text.size() && !IsBlank(text[after]) && text[after] != '/' && text[after] != '>') continue;
    bool contentType = false;
    bool declared = false;
    std::string_view content;
    ScanAttributes(text, after, [&](std::string_view name, std::string_view value) {
      if (ascii::EqualsIgnoreCase(name, "charset")) declared |= other(value);
      if (ascii::EqualsIgnoreCase(name, "http-equiv")) contentType = ascii::EqualsIgnoreCase(value, "content-type");
      if (ascii::EqualsIgnoreCase(name, "content")) content = value;
    });
    // Judged after the whole tag, since content may stand before http-equiv.
    if (declared || (contentType && other(content))) return true;
  }
  return false;
}

PreparedSource PrepareSource(std::string& text) {
  PreparedSource result;
  // UTF-16 is turned into UTF-8 before anything else: half its bytes are NUL.
  const bool utf16 = IsUtf16ByteOrderMark(text);
  if (utf16) {
    const int codePage = text[0] == '\xFF' ? kCodePageUtf16Le : kCodePageUtf16Be;
    text = "\xEF\xBB\xBF" + Utf16ToUtf8(DecodeCodePage(codePage, std::string_view(text).substr(2)));
  }
  int nuls = 0;
  for (size_t i = text.find('\0'); i != std::string::npos; i = text.find('\0', i + 1)) {
    // Checked before replacing: with 100 NULs already turned into spaces, the 101st cuts the text
    // at its own position.
    if (nuls == kMaxNulBytes) {
      text.resize(i);
      break;
    }
    text[i] = ' ';
    ++nuls;
  }
  // UTF-16 is tested on its own because a document holding nothing but its mark converts to three
  // bytes, which the size test would turn down.
  if (utf16 || (text.size() > 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0)) {
    result.start = 3;
    result.byteOrderMark = true;
  } else if (HasJisEscapes(text)) {
    JisToShiftJis(text);
    result.shiftJis = true;
  } else {
    result.utf8 = IsMultiByteUtf8(text) && !DeclaresOtherCharset(text);
  }
  return result;
}

bool HasJisEscapes(std::string_view text) {
  const size_t a = text.find("\x1B$@");
  const size_t b = text.find("\x1B$B");
  if (a == std::string_view::npos && b == std::string_view::npos) return false;
  // A missing switch counts as 0, because npos is the largest value and would win the maximum.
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
    // Other escape sequences fall through and are copied byte by byte, as ESC is below 0x21.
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
    // `out` never passes `i`, and both bytes are handed over by value, so writing the pair cannot
    // spoil input still to be read.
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
    // A high byte without a high partner is left alone. The result can look like EUC-JP again
    // (0xE0 0xA4 becomes 0xE0 0xA2), so a text must be converted only once.
    if (at(i) > 0xA0 && i + 1 < n && at(i + 1) > 0xA0) {
      JisPairToShiftJis(at(i) & 0x7F, at(i + 1) & 0x7F, text[i], text[i + 1]);
      i += 2;
    } else {
      ++i;
    }
  }
}

}  // namespace folium
