/*
 * Converts text between UTF-8, UTF-16 and ANSI code pages. Windows-1252 has its own tables, built
 * at compile time: kWinAnsi leads from byte to character and kReverse back for characters above
 * U+00FF. Other code pages go through DecodeCodePage and EncodeCodePage with UTF-16 in between,
 * while UTF-8 as a code page is mostly a plain copy.
 */
#include "pdf/pdf_text.h"

#include <algorithm>

namespace folium {
namespace {

// Entry i belongs to byte 0x80 + i. The five bytes without a character in Windows-1252 (81, 8D,
// 8F, 90 and 9D) hold their own value.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

constexpr std::array<char16_t, 256> MakeTable() {
  std::array<char16_t, 256> t{};
  for (int i = 0; i < 256; ++i) t[i] = static_cast<char16_t>(i);
  // Outside this range a byte equals its code point: 0xE9 stays U+00E9, while 0x80 becomes U+20AC.
  for (int i = 0; i < 32; ++i) t[0x80 + i] = kHighControls[i];
  return t;
}

constexpr std::array<char16_t, 256> kWinAnsi = MakeTable();

struct Reverse {
  char16_t codePoint;
  uint8_t byte;
};

// The 27 characters above U+00FF that Windows-1252 places in 0x80-0x9F, sorted.
constexpr std::array<Reverse, 27> MakeReverse() {
  std::array<Reverse, 27> r{};
  size_t n = 0;
  for (int i = 0; i < 32; ++i) {
    // The five entries that hold their own value are left out, so 32 - 5 = 27 remain. The array
    // size has to follow any change to kHighControls.
    if (kHighControls[i] > 0xFF) r[n++] = {kHighControls[i], static_cast<uint8_t>(0x80 + i)};
  }
  // Utf16ToCp1252 does a binary search and needs this order; the table above is sorted by byte,
  // not by code point.
  for (size_t i = 1; i < r.size(); ++i) {  // insertion sort, constexpr-friendly
    for (size_t j = i; j > 0 && r[j - 1].codePoint > r[j].codePoint; --j) {
      const Reverse tmp = r[j];
      r[j] = r[j - 1];
      r[j - 1] = tmp;
    }
  }
  return r;
}

constexpr std::array<Reverse, 27> kReverse = MakeReverse();

// Decodes one UTF-8 character at p[i]; returns its length, 0 for a malformed or
// truncated sequence.
size_t DecodeUtf8(std::string_view s, size_t i, char32_t& cp) {
  const auto b0 = static_cast<uint8_t>(s[i]);
  if (b0 < 0x80) {
    cp = b0;
    return 1;
  }
  size_t len;
  char32_t min;
  // 0xC0 and 0xC1 could only begin overlong forms, and bytes above 0xF4 only values past U+10FFFF,
  // so they fall through to the malformed case.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2;
    cp = b0 & 0x1F;
    min = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3;
    cp = b0 & 0x0F;
    min = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4;
    cp = b0 & 0x07;
    min = 0x10000;
  } else {
    return 0;
  }
  if (i + len > s.size()) return 0;
  for (size_t k = 1; k < len; ++k) {
    const auto b = static_cast<uint8_t>(s[i + k]);
    if ((b & 0xC0) != 0x80) return 0;
    // Each continuation byte adds six bits: E2 82 AC goes from 0x02 to 0x82 to 0x20AC.
    cp = (cp << 6) | (b & 0x3F);
  }
  // Refuses overlong forms, such as E0 80 80, which gives 0 where at least 0x800 is due, and
  // surrogates, which UTF-8 may not encode.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000)) return 0;
  return len;
}

}  // namespace

const std::array<char16_t, 256>& WinAnsiTable() { return kWinAnsi; }

int Utf16ToCp1252(char32_t codePoint) {
  // A code point this low has a byte only if that byte maps to itself: U+0081 gives 0x81, but
  // U+0080 gives -1 because byte 0x80 is the euro sign.
  if (codePoint <= 0xFF) return kWinAnsi[codePoint] == codePoint ? static_cast<int>(codePoint) : -1;
  auto it = std::lower_bound(kReverse.begin(), kReverse.end(), codePoint,
                             [](const Reverse& r, char32_t c) { return r.codePoint < c; });
  return it != kReverse.end() && it->codePoint == codePoint ? it->byte : -1;
}

bool IsCp1252Utf8(std::string_view utf8) {
  size_t i = 0;
  while (i < utf8.size()) {
    char32_t cp = 0;
    const size_t len = DecodeUtf8(utf8, i, cp);
    if (len == 0 || cp > 0xFF || kWinAnsi[cp] != cp) return false;
    i += len;
  }
  return true;
}

std::string Utf8ToCp1252(std::string_view utf8) {
  std::string out;
  // Enough for any input, since a character takes at least one byte and yields at most one.
  out.reserve(utf8.size());
  size_t i = 0;
  while (i < utf8.size()) {
    char32_t cp = 0;
    size_t len = DecodeUtf8(utf8, i, cp);
    if (len == 0) {  // a stray byte stands for nothing
      // Moving on by a single byte finds the next good character again: E2 41 still yields "A".
      ++i;
      continue;
    }
    i += len;
    if (cp <= 0xFF) {
      // A control whose byte is taken by another character becomes a space, whereas a character
      // above U+00FF without a byte is left out.
      out.push_back(kWinAnsi[cp] == cp ? static_cast<char>(cp) : ' ');
    } else if (const int b = Utf16ToCp1252(cp); b >= 0) {
      out.push_back(static_cast<char>(b));
    }
  }
  return out;
}

std::string Cp1252ToUtf8(std::string_view cp1252) {
  std::string out;
  out.reserve(cp1252.size() + cp1252.size() / 4);
  for (const char ch : cp1252) {
    const char16_t c = kWinAnsi[static_cast<uint8_t>(ch)];
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      // Three bytes are the most a table entry needs; U+20AC becomes E2 82 AC.
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

// The platform layer fixes the default ANSI code page rather than deriving it from the
// process locale, so that a document comes out the same whatever the environment.
int SystemAnsiCodePage() { return kDefaultAnsiCodePage; }

// These are the double-byte code pages for Japanese, simplified Chinese, Korean and traditional
// Chinese.
bool IsFarEastCodePage(int codePage) {
  return codePage == 932 || codePage == 936 || codePage == 949 || codePage == 950;
}

std::string AnsiTextToUtf8(std::string_view ansi, int codePage) {
  if (codePage == 1252) return Cp1252ToUtf8(ansi);
  if (codePage == kCodePageUtf8) return std::string(ansi);
  return Utf16ToUtf8(DecodeCodePage(codePage, ansi));
}

std::string Utf8ToAnsiText(std::string_view utf8, int codePage) {
  if (codePage == 1252) return Utf8ToCp1252(utf8);
  if (codePage == kCodePageUtf8) return std::string(utf8);
  return EncodeCodePage(codePage, Utf8ToUtf16(utf8));
}

std::u16string AnsiTextToUtf16(std::string_view ansi, int codePage) {
  if (codePage == 1252) {
    // Each byte gives exactly one UTF-16 unit, so the length is known beforehand.
    std::u16string out(ansi.size(), u'\0');
    for (size_t i = 0; i < ansi.size(); ++i) out[i] = kWinAnsi[static_cast<uint8_t>(ansi[i])];
    return out;
  }
  return DecodeCodePage(codePage, ansi);
}

// The results are Windows charset numbers, for example 128 for Shift-JIS; code page 1252 takes the
// default, 0.
int CharsetOfCodePage(int codePage) {
  switch (codePage) {
    case 874: return 222;
    case 932: return 128;
    case 936: return 134;
    case 949: return 129;
    case 1250: return 238;
    case 1251: return 204;
    case 1253: return 161;
    case 1254: return 162;
    case 1255: return 177;
    case 1256: return 178;
    case 1257: return 186;
    case 1258: return 163;
    default: return 0;
  }
}

std::string HexOfBytes(std::span<const uint8_t> bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out(bytes.size() * 2, '0');
  for (size_t i = 0; i < bytes.size(); ++i) {
    // The high half comes first and leading zeros stay, so 0x0F gives "0F".
    out[2 * i] = kHex[bytes[i] >> 4];
    out[2 * i + 1] = kHex[bytes[i] & 0xF];
  }
  return out;
}

}  // namespace folium
