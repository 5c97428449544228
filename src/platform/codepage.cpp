/*
 * Converts text between byte encodings named by Windows code page numbers and UTF-16 or UTF-8, and
 * tells how many bytes a character takes. Pseudo numbers are resolved first; then UTF-8 and
 * Windows-1252 go to code in place, and the remaining known pages go through iconv. When a page is
 * unknown or iconv cannot open it, the conversion falls back to Windows-1252 and does not fail.
 * Bad input is replaced, not reported, so callers get a string in either case. The iconv
 * descriptors are the one shared state, kept per thread.
 */
#include "platform/codepage.h"

#include <errno.h>
#include <iconv.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace folium {
namespace {

// Stands for malformed bytes when decoding and for unpaired surrogates when writing UTF-8.
constexpr char16_t kReplacementChar = 0xFFFD;

// Windows-1252 bytes 0x80..0x9F; the five bytes the page leaves undefined decode to the
// control character of the same number, as the platform does.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The byte that shows `c` in Windows-1252, or -1.
int Cp1252Byte(char16_t c) {
  // Outside 0x80..0x9F a byte equals its code point. The rest is searched in the decoding table,
  // so both directions agree: U+2019 is found at index 18 and gives 0x92.
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return c;
  for (int i = 0; i < 32; ++i) {
    if (kCp1252High[i] == c) return 0x80 + i;
  }
  return -1;
}

// Returns null for a page that iconv is not asked for. UTF-8 and 1252 are absent on purpose, as
// callers handle them before they look here.
const char* IconvName(int codePage) {
  switch (codePage) {
    case 437: return "CP437";
    case 866: return "CP866";
    case 874: return "CP874";
    case 932: return "CP932";
    case 936: return "CP936";
    case 949: return "CP949";
    case 950: return "CP950";
    case kCodePageUtf16Le: return "UTF-16LE";
    case kCodePageUtf16Be: return "UTF-16BE";
    case 1250: return "CP1250";
    case 1251: return "CP1251";
    case 1253: return "CP1253";
    case 1254: return "CP1254";
    case 1255: return "CP1255";
    case 1256: return "CP1256";
    case 1257: return "CP1257";
    case 1258: return "CP1258";
    case 1361: return "JOHAB";
    case 10000: return "MACINTOSH";
    case 10007: return "MAC-CYRILLIC";
    case 20866: return "KOI8-R";
    case 21866: return "KOI8-U";
    case 28591: return "ISO-8859-1";
    case 28592: return "ISO-8859-2";
    case 28593: return "ISO-8859-3";
    case 28594: return "ISO-8859-4";
    case 28595: return "ISO-8859-5";
    case 28596: return "ISO-8859-6";
    case 28597: return "ISO-8859-7";
    case 28598: return "ISO-8859-8";
    case 28599: return "ISO-8859-9";
    case 28600: return "ISO-8859-10";
    case 28601: return "ISO-8859-11";
    case 28603: return "ISO-8859-13";
    case 28604: return "ISO-8859-14";
    case 28605: return "ISO-8859-15";
    case 28606: return "ISO-8859-16";
    case kCodePageGb18030: return "GB18030";
    default: return nullptr;
  }
}

// The platform's pseudo code pages name the defaults of the locale.
int ResolveCodePage(int codePage) {
  switch (codePage) {
    case 0: return kDefaultAnsiCodePage;
    case 1: return kOemCodePage;
    case 2: return 10000;
    default: return codePage;
  }
}

// Naming the byte order explicitly keeps iconv from writing a byte order mark, and matching the
// host lets the bytes be used as char16_t directly.
constexpr const char* kUtf16Name =
    std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";

// iconv descriptors are costly to open, so each thread keeps the few it used last.
class IconvCache {
 public:
  ~IconvCache() {
    for (Entry& e : entries_) {
      if (e.cd != Invalid()) iconv_close(e.cd);
    }
  }

  // A descriptor in its initial state, or Invalid() when iconv lacks the page.
  iconv_t Get(int codePage, bool encode) {
    // A failed open is remembered too, so an unsupported page does not cost another iconv_open
    // while its entry lasts.
    for (Entry& e : entries_) {
      if (e.codePage == codePage && e.encode == encode) {
        // The null call puts the descriptor back into its initial shift state; an earlier
        // conversion may have stopped in the middle of a sequence.
        if (e.cd != Invalid()) iconv(e.cd, nullptr, nullptr, nullptr, nullptr);
        return e.cd;
      }
    }
    const char* name = IconvName(codePage);
    iconv_t cd = Invalid();
    if (name != nullptr) {
      // iconv_open takes the target encoding first and the source second.
      cd = encode ? iconv_open(name, kUtf16Name) : iconv_open(kUtf16Name, name);
    }
    // Slots are refilled in turn, and a hit does not protect an entry. The cache owns the
    // descriptor it returns: callers must not close it, nor keep it across later calls that may
    // reuse the slot.
    Entry& slot = entries_[next_];
    next_ = (next_ + 1) % entries_.size();
    if (slot.cd != Invalid()) iconv_close(slot.cd);
    slot = Entry{codePage, encode, cd};
    return cd;
  }

  static iconv_t Invalid() { return reinterpret_cast<iconv_t>(-1); }

 private:
  // The page number -1 marks a slot not yet filled, which matches no page that callers look up.
  struct Entry {
    int codePage = -1;
    bool encode = false;
    iconv_t cd = Invalid();
  };
  std::array<Entry, 8> entries_{};
  size_t next_ = 0;
};

IconvCache& Cache() {
  // A descriptor carries conversion state, so two threads must not share one. The destructor
  // closes them when the thread ends.
  thread_local IconvCache cache;
  return cache;
}

std::u16string DecodeCp1252(std::string_view bytes) {
  std::u16string out(bytes.size(), u'\0');
  for (size_t i = 0; i < bytes.size(); ++i) {
    // The cast to unsigned matters where char is signed: 0x80 would otherwise be negative and miss
    // the table.
    const uint8_t b = static_cast<uint8_t>(bytes[i]);
    out[i] = (b >= 0x80 && b < 0xA0) ? kCp1252High[b - 0x80] : static_cast<char16_t>(b);
  }
  return out;
}

std::string EncodeCp1252(std::u16string_view text, char replacement) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    const int b = Cp1252Byte(c);
    if (b >= 0) {
      out.push_back(static_cast<char>(b));
    } else {
      out.push_back(replacement);
      // A surrogate pair is one character and gets one replacement.
      if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
          text[i + 1] < 0xE000) {
        ++i;
      }
    }
  }
  return out;
}

std::u16string DecodeWithIconv(iconv_t cd, std::string_view bytes) {
  // One UTF-16 unit per byte is enough for every page here; grown when not.
  std::u16string out(bytes.size() + 4, u'\0');
  char* in = const_cast<char*>(bytes.data());
  size_t inLeft = bytes.size();
  size_t used = 0;  // bytes of `out` written
  // Converts as far as input and room allow and returns 0 or the errno value. The output pointer
  // is computed afresh from `used` because a resize may move the buffer. Null arguments flush what
  // the converter holds back.
  auto run = [&](char** inp, size_t* inLeftp) {
    char* outp = reinterpret_cast<char*>(out.data()) + used;
    size_t outLeft = out.size() * 2 - used;
    const size_t r = iconv(cd, inp, inLeftp, &outp, &outLeft);
    const int err = r == static_cast<size_t>(-1) ? errno : 0;
    used = out.size() * 2 - outLeft;
    return err;
  };
  auto ensureRoom = [&](size_t units) {
    if (out.size() * 2 - used < units * 2) out.resize(out.size() * 2 + units);
  };
  // A pass either finishes, doubles the buffer or drops one bad byte, so the loop ends.
  while (inLeft > 0) {
    const int err = run(&in, &inLeft);
    if (err == 0) break;
    // iconv has already moved `in` past what it converted, so the next pass continues from there.
    if (err == E2BIG) {
      out.resize(out.size() * 2);
      continue;
    }
    // EILSEQ or an incomplete sequence (EINVAL): emit what the converter holds back,
    // then one replacement for the bad byte, and go on with the next one.
    while (run(nullptr, nullptr) == E2BIG) out.resize(out.size() * 2);
    ensureRoom(1);
    out[used / 2] = kReplacementChar;
    used += 2;
    ++in;
    --inLeft;
  }
  while (run(nullptr, nullptr) == E2BIG) out.resize(out.size() * 2);
  out.resize(used / 2);
  return out;
}

std::string EncodeWithIconv(iconv_t cd, std::u16string_view text, char replacement) {
  // Two bytes per UTF-16 unit covers the double-byte pages and decomposed Vietnamese.
  std::string out(text.size() * 2 + 4, '\0');
  char* in = const_cast<char*>(reinterpret_cast<const char*>(text.data()));
  size_t inLeft = text.size() * 2;
  size_t used = 0;
  auto run = [&](char** inp, size_t* inLeftp) {
    char* outp = out.data() + used;
    size_t outLeft = out.size() - used;
    const size_t r = iconv(cd, inp, inLeftp, &outp, &outLeft);
    const int err = r == static_cast<size_t>(-1) ? errno : 0;
    used = out.size() - outLeft;
    return err;
  };
  while (inLeft > 0) {
    const int err = run(&in, &inLeft);
    if (err == 0) break;
    if (err == E2BIG) {
      // Doubling always adds room because the buffer starts with at least four bytes.
      out.resize(out.size() * 2);
      continue;
    }
    while (run(nullptr, nullptr) == E2BIG) out.resize(out.size() * 2);
    if (used == out.size()) out.resize(out.size() * 2 + 1);
    out[used++] = replacement;
    // Skip the whole character: two units for a surrogate pair, else one.
    char16_t first;
    // `in` is a byte pointer, so the unit is copied out instead of being read through a cast
    // pointer.
    std::memcpy(&first, in, 2);
    size_t skip = 2;
    if (first >= 0xD800 && first < 0xDC00 && inLeft >= 4) {
      char16_t second;
      std::memcpy(&second, in + 2, 2);
      if (second >= 0xDC00 && second < 0xE000) skip = 4;
    }
    skip = std::min(skip, inLeft);
    in += skip;
    inLeft -= skip;
  }
  while (run(nullptr, nullptr) == E2BIG) out.resize(out.size() * 2);
  out.resize(used);
  return out;
}


}  // namespace

// Reads one character and moves `i` past its one or two units; `i` must be below the text's size
// on entry. D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600. An unpaired surrogate is
// returned as it is, so callers must be ready for one.
char32_t NextCodePoint(std::u16string_view text, size_t& i) {
  const char16_t c = text[i++];
  if (c >= 0xD800 && c < 0xDC00 && i < text.size() && text[i] >= 0xDC00 && text[i] < 0xE000) {
    return 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (text[i++] - 0xDC00);
  }
  return c;
}

// Chooses the length by the size of the code point: U+20AC takes three bytes, E2 82 AC. Surrogates
// are not filtered here; Utf16ToUtf8 replaces them before calling.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

bool IsCodePageSupported(int codePage) {
  codePage = ResolveCodePage(codePage);
  // Checks that the page is known by name without opening a descriptor.
  return codePage == kCodePageUtf8 || codePage == 1252 || IconvName(codePage) != nullptr;
}

std::u16string DecodeCodePage(int codePage, std::string_view bytes) {
  codePage = ResolveCodePage(codePage);
  if (codePage == kCodePageUtf8) return Utf8ToUtf16(bytes);
  if (codePage != 1252 && IconvName(codePage) != nullptr) {
    iconv_t cd = Cache().Get(codePage, false);
    if (cd != IconvCache::Invalid()) return DecodeWithIconv(cd, bytes);
  }
  return DecodeCp1252(bytes);
}

std::string EncodeCodePage(int codePage, std::u16string_view text, char replacement) {
  codePage = ResolveCodePage(codePage);
  // The replacement is unused on this path, since UTF-8 can express each code point.
  if (codePage == kCodePageUtf8) return Utf16ToUtf8(text);
  if (codePage != 1252 && IconvName(codePage) != nullptr) {
    iconv_t cd = Cache().Get(codePage, true);
    if (cd != IconvCache::Invalid()) return EncodeWithIconv(cd, text, replacement);
  }
  return EncodeCp1252(text, replacement);
}

// Judges by the lead byte alone, without checking that the following bytes exist or fit. Callers
// that hold the whole text get a stricter answer from CharByteLengthAt.
int CharByteLength(int codePage, uint8_t leadByte) {
  switch (ResolveCodePage(codePage)) {
    case kCodePageUtf8:
      if (leadByte >= 0xC0 && leadByte <= 0xDF) return 2;
      if (leadByte >= 0xE0 && leadByte <= 0xEF) return 3;
      if (leadByte >= 0xF0 && leadByte <= 0xF7) return 4;
      return 1;
    case 932:
      return (leadByte >= 0x81 && leadByte <= 0x9F) || (leadByte >= 0xE0 && leadByte <= 0xFC)
                 ? 2
                 : 1;
    // A lead byte cannot tell the two-byte and four-byte forms of GB18030 apart; CharByteLengthAt
    // looks at the second byte for that.
    case 936:
    case 949:
    case 950:
    case kCodePageGb18030:
      return leadByte >= 0x81 && leadByte <= 0xFE ? 2 : 1;
    case 1361:
      return (leadByte >= 0x84 && leadByte <= 0xD3) || (leadByte >= 0xD8 && leadByte <= 0xDE) ||
                     (leadByte >= 0xE0 && leadByte <= 0xF9)
                 ? 2
                 : 1;
    default:
      return 1;
  }
}

std::string Utf16ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 2);
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c < 0xE000) {
      // A high surrogate counts as a pair only with a low one right behind it. Otherwise it alone
      // is replaced, and the next unit is read on its own.
      if (c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
        c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
        ++i;
      } else {
        c = kReplacementChar;
      }
    }
    AppendUtf8(out, c);
  }
  return out;
}

// Requires `i` to be inside `bytes`. For a broken sequence the length is that of its valid start,
// at least 1, so a caller that steps by it makes progress.
Utf8Sequence Utf8SequenceAt(std::string_view bytes, size_t i) {
  const auto at = [&](size_t k) { return static_cast<uint8_t>(bytes[k]); };
  const uint8_t b = at(i);
  if (b < 0x80) return {1, true};
  // Length and the allowed range of the second byte, which rules out overlong forms,
  // surrogates and code points above U+10FFFF.
  size_t len = 0;
  uint8_t lo = 0x80, hi = 0xBF;
  if (b >= 0xC2 && b <= 0xDF) {
    len = 2;
  } else if (b >= 0xE0 && b <= 0xEF) {
    len = 3;
    // After E0, a second byte below A0 would encode a value under U+0800, which has a shorter
    // form; after ED, one above 9F would encode a surrogate.
    if (b == 0xE0) lo = 0xA0;
    if (b == 0xED) hi = 0x9F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    len = 4;
    if (b == 0xF0) lo = 0x90;
    if (b == 0xF4) hi = 0x8F;
  } else {
    return {1, false};
  }
  for (size_t k = 1; k < len; ++k) {
    const uint8_t lower = k == 1 ? lo : 0x80;
    const uint8_t upper = k == 1 ? hi : 0xBF;
    // The first k bytes were fine, so k is the length of the broken start: E2 82 41 gives 2 and
    // leaves 41 to be read as a character. Running out of input counts as broken too.
    if (i + k >= bytes.size() || at(i + k) < lower || at(i + k) > upper) return {k, false};
  }
  return {len, true};
}

size_t CharByteLengthAt(int codePage, std::string_view bytes, size_t i) {
  codePage = ResolveCodePage(codePage);
  if (codePage == kCodePageUtf8) return Utf8SequenceAt(bytes, i).length;
  const auto at = [&](size_t k) { return static_cast<uint8_t>(bytes[k]); };
  // In GB18030 a second byte in 0x30..0x39 marks the four-byte form. The result may reach past the
  // end of a truncated text, so callers must check it against the remaining size.
  if (codePage == kCodePageGb18030 && at(i) >= 0x81 && at(i) <= 0xFE && i + 1 < bytes.size() &&
      at(i + 1) >= 0x30 && at(i + 1) <= 0x39) {
    return 4;
  }
  return static_cast<size_t>(std::max(1, CharByteLength(codePage, at(i))));
}

std::u16string Utf8ToUtf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  const auto* p = reinterpret_cast<const uint8_t*>(text.data());
  const size_t n = text.size();
  size_t i = 0;
  while (i < n) {
    const uint8_t b = p[i];
    if (b < 0x80) {
      out.push_back(b);
      ++i;
      continue;
    }
    // A broken sequence gives one replacement for its valid start (the maximal subpart)
    // and decoding resumes at the first byte that does not belong to it.
    const Utf8Sequence sequence = Utf8SequenceAt(text, i);
    if (!sequence.valid) {
      out.push_back(kReplacementChar);
      i += sequence.length;
      continue;
    }
    // The shifted mask strips the length bits from the lead byte: 0x1F, 0x0F or 0x07 for two,
    // three or four bytes.
    char32_t c = b & (0x7F >> sequence.length);
    for (size_t k = 1; k < sequence.length; ++k) c = (c << 6) | (p[i + k] & 0x3F);
    if (c >= 0x10000) {
      // Beyond U+FFFF the value is split into two halves of ten bits: U+1F600 less 0x10000 is
      // 0xF600, giving D83D and DE00.
      c -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(c));
    }
    i += sequence.length;
  }
  return out;
}

}  // namespace folium
