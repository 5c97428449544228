/*
 * Formats numbers, colours, dates, text and raw bytes as PDF tokens in a fixed buffer and passes
 * them on to a ByteStream. Short items reserve their worst case with Room, while escaped, hex and
 * pixel output checks cur_ against mark_ before each small step, so the stores that follow need no
 * check of their own. Flush moves the buffered count into start_, which leaves OutputOffset
 * unchanged. Destroying the writer flushes nothing, so call Flush when done or the tail never
 * reaches the destination.
 */
#include "pdf/pdf_write.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "pdf/byte_stream.h"
#include "pdf/pdf_text.h"
#include "platform/system_colors.h"

namespace folium {
namespace {

constexpr char kHex[] = "0123456789ABCDEF";

// Two decimals, rounded, trailing zeros trimmed. Not-a-number and infinities, which have
// no PDF form, are written as 0.
size_t FormatReal(double value, char* out, size_t capacity) {
  if (!std::isfinite(value)) {
    out[0] = '0';
    return 1;
  }
  // Page content is mostly coordinates: formatting them through the general decimal
  // conversion was a tenth of a long table's conversion. Below 10^12 hundredths the product
  // is off the exact one by less than 0.0002, so unless it lies within 0.001 of a half the
  // nearest whole number of hundredths is the one the exact decimal expansion rounds to.
  const double hundredths = value * 100.0;
  if (std::fabs(hundredths) < 1e12) {
    const double nearest = std::nearbyint(hundredths);
    // 2.675 is stored just below its half, yet times 100 it becomes exactly 267.5 and would round
    // to 268. Such values go on to the general conversion, which gives 2.67.
    if (std::fabs(std::fabs(hundredths - nearest) - 0.5) > 1e-3) {
      char* p = out;
      if (std::signbit(value)) *p++ = '-';  // -0.001 reads "-0", as the general path has it
      // -12.996 gives 1300 hundredths: whole part 13 and cents 0, so "-13" without a point. 0.05
      // gives cents 5, written "05"; 1.5 gives cents 50, whose second digit is left out.
      const auto whole = static_cast<uint64_t>(std::fabs(nearest));
      p = std::to_chars(p, out + capacity, whole / 100).ptr;
      const auto cents = static_cast<unsigned>(whole % 100);
      if (cents != 0) {
        *p++ = '.';
        *p++ = static_cast<char>('0' + cents / 10);
        if (cents % 10 != 0) *p++ = static_cast<char>('0' + cents % 10);
      }
      return static_cast<size_t>(p - out);
    }
  }
  const auto r = std::to_chars(out, out + capacity, value, std::chars_format::fixed, 2);
  size_t len = static_cast<size_t>(r.ptr - out);
  // "1.50" loses one character, "20000000000.00" loses three, the point included. Two decimals are
  // always present here, so zeros of the whole part are not cut.
  if (out[len - 1] == '0') len -= out[len - 2] == '0' ? 3 : 1;
  return len;
}

// 309 whole digits, a sign, the point and two decimals make 313 characters.
constexpr size_t kRealScratch = 330;  // the widest double in fixed notation with 2 decimals

}  // namespace

// start_ takes the destination's position at this moment, so offsets include what was there
// before. firstStart_ copies start_ and must stay declared after it. mark_ leaves room for four
// bytes, the size of a hex word: one that starts at index 506 ends before 510, still below end_.
PdfWrite::PdfWrite(ByteStream& destination, int codePage)
    : destination_(&destination),
      start_(destination.Position()),
      firstStart_(start_),
      codePage_(codePage),
      cur_(buffer_),
      end_(buffer_ + kBufferSize - 1),
      mark_(buffer_ + kBufferSize - 5) {}

PdfWrite& PdfWrite::Flush() {
  const size_t n = static_cast<size_t>(cur_ - buffer_);
  if (n > 0) {
    // Empty the buffer first: should the destination fail, the writer is still consistent.
    cur_ = buffer_;
    destination_->Write(buffer_, n);
    start_ += static_cast<int64_t>(n);
  }
  return *this;
}

PdfWrite& PdfWrite::AddInteger(int64_t value) {
  // The longest int64_t takes 20 characters, sign included.
  uint8_t* p = Room(24);
  cur_ = reinterpret_cast<uint8_t*>(
      std::to_chars(reinterpret_cast<char*>(p), reinterpret_cast<char*>(end_), value).ptr);
  return *this;
}

PdfWrite& PdfWrite::AddIntegerSpaced(int64_t value) {
  AddInteger(value);
  return AddByte(' ');
}

PdfWrite& PdfWrite::AddReal(double value) {
  char tmp[kRealScratch];
  const size_t len = FormatReal(value, tmp, sizeof tmp);
  if (len <= 32) {
    uint8_t* p = Room(32);
    std::memcpy(p, tmp, len);
    cur_ += len;
    return *this;
  }
  return AddBytes(tmp, len);
}

PdfWrite& PdfWrite::AddRealSpaced(double value) {
  // AddReal would write 0.006 as 0.01 and -0.004 as "-0"; both become 0 here. Not-a-number fails
  // this comparison and gets its 0 from AddReal.
  if (std::fabs(value) < 0.01) {
    uint8_t* p = Room(2);
    p[0] = '0';
    p[1] = ' ';
    cur_ += 2;
    return *this;
  }
  AddReal(value);
  return AddByte(' ');
}

PdfWrite& PdfWrite::AddBytes(const void* data, size_t size) {
  const auto* src = static_cast<const uint8_t*>(data);
  if (size <= static_cast<size_t>(end_ - cur_)) {
    std::memcpy(cur_, src, size);
    cur_ += size;
    return *this;
  }
  // Earlier bytes must go out first, or a block written directly would overtake them. Below 256
  // bytes the data then starts a fresh buffer; from 256 up it bypasses the buffer, so start_ has
  // to be advanced by hand.
  Flush();
  if (size < kBufferSize / 2) {
    std::memcpy(cur_, src, size);
    cur_ += size;
  } else {
    destination_->Write(src, size);
    start_ += static_cast<int64_t>(size);
  }
  return *this;
}

PdfWrite& PdfWrite::AddPadded(int64_t value, int digits) {
  if (value < 0) value = 0;
  // With at most 15 padded digits, or the 19 of the largest value, plus the space, the output fits
  // the 40 bytes reserved below.
  if (digits > 15) digits = 15;
  char tmp[24];
  const auto r = std::to_chars(tmp, tmp + sizeof tmp, value);
  const int len = static_cast<int>(r.ptr - tmp);
  uint8_t* p = Room(40);
  for (int i = len; i < digits; ++i) *p++ = '0';
  std::memcpy(p, tmp, static_cast<size_t>(len));
  p += len;
  *p++ = ' ';
  cur_ = p;
  return *this;
}

PdfWrite& PdfWrite::AddColor(ColorRef color) {
  if (color & 0x80000000u) color = SystemColor(static_cast<int>(color & 0xFF));
  // 255 becomes 1 and 128 becomes 0.50, written "0.5 ". Components 1 and 2 fall below 0.01 and
  // come out as 0.
  AddRealSpaced(RedOf(color) / 255.0);
  AddRealSpaced(GreenOf(color) / 255.0);
  return AddRealSpaced(BlueOf(color) / 255.0);
}

PdfWrite& PdfWrite::AddEscapedText(std::string_view text) {
  for (const char ch : text) {
    if (cur_ >= mark_) Flush();
    switch (ch) {
      case '\0':
        return *this;
      case '(':
      case ')':
      case '\\':
        *cur_++ = '\\';
        *cur_++ = static_cast<uint8_t>(ch);
        break;
      case '\b':
        *cur_++ = '\\';
        *cur_++ = 'b';
        break;
      case '\t':
        *cur_++ = '\\';
        *cur_++ = 't';
        break;
      case '\n':
        *cur_++ = '\\';
        *cur_++ = 'n';
        break;
      case '\f':
        *cur_++ = '\\';
        *cur_++ = 'f';
        break;
      // A CR LF pair therefore yields a single \n escape.
      case '\r':
        break;
      default:
        *cur_++ = static_cast<uint8_t>(ch);
    }
  }
  return *this;
}

PdfWrite& PdfWrite::AddEscapedName(std::string_view name) {
  for (const char ch : name) {
    const auto b = static_cast<uint8_t>(ch);
    // This must come before the strchr below, which would also match a zero byte, at the end of
    // its list.
    if (b == 0) break;
    if (cur_ >= mark_) Flush();
    // The space is escaped too: a bare space would end the name token.
    if (b <= 0x20 || b >= 0x7F || std::strchr("#%()/<>[]{}", b) != nullptr) {
      *cur_++ = '#';
      *cur_++ = static_cast<uint8_t>(kHex[b >> 4]);
      *cur_++ = static_cast<uint8_t>(kHex[b & 0xF]);
    } else {
      *cur_++ = b;
    }
  }
  return *this;
}

PdfWrite& PdfWrite::AddHexWord(uint32_t value) {
  if (cur_ >= mark_) Flush();
  cur_[0] = static_cast<uint8_t>(kHex[(value >> 12) & 0xF]);
  cur_[1] = static_cast<uint8_t>(kHex[(value >> 8) & 0xF]);
  cur_[2] = static_cast<uint8_t>(kHex[(value >> 4) & 0xF]);
  cur_[3] = static_cast<uint8_t>(kHex[value & 0xF]);
  cur_ += 4;
  return *this;
}

PdfWrite& PdfWrite::AddHex(const uint8_t* data, size_t size) {
  for (size_t i = 0; i < size; ++i) {
    if (cur_ >= mark_) Flush();
    cur_[0] = static_cast<uint8_t>(kHex[data[i] >> 4]);
    cur_[1] = static_cast<uint8_t>(kHex[data[i] & 0xF]);
    cur_ += 2;
  }
  return *this;
}

// The step may exceed three: with 4, the fourth byte of each pixel is skipped.
PdfWrite& PdfWrite::AddBgrAsRgb(const uint8_t* pixels, size_t step, size_t count) {
  for (size_t i = 0; i < count; ++i, pixels += step) {
    if (cur_ >= mark_) Flush();
    cur_[0] = pixels[2];
    cur_[1] = pixels[1];
    cur_[2] = pixels[0];
    cur_ += 3;
  }
  return *this;
}

PdfWrite& PdfWrite::AddIsoDate(DateTime date) {
  const DateTimeParts p = DecodeDateTime(date);
  uint8_t* o = Room(20);
  // Fills the field from its last digit back, so short values get leading zeros: month 2 becomes
  // "02". It then moves o past the field for the separator that follows.
  auto put = [&o](int v, int digits) {
    for (int i = digits - 1; i >= 0; --i) {
      o[i] = static_cast<uint8_t>('0' + v % 10);
      v /= 10;
    }
    o += digits;
  };
  put(p.year, 4);
  *o++ = '-';
  put(p.month, 2);
  *o++ = '-';
  put(p.day, 2);
  *o++ = 'T';
  put(p.hour, 2);
  *o++ = ':';
  put(p.minute, 2);
  *o++ = ':';
  put(p.second, 2);
  cur_ = o;
  return *this;
}

PdfWrite& PdfWrite::AddUtf16Hex(const char16_t* codeUnits, size_t count) {
  // Each code unit goes out high byte first; a surrogate pair becomes two words, eight digits.
  for (size_t i = 0; i < count; ++i) AddHexWord(codeUnits[i]);
  return *this;
}

PdfWrite& PdfWrite::AddAnsiAsUtf16Hex(std::string_view ansiText) {
  return AddUtf16Hex(AnsiTextToUtf16(ansiText, codePage_));
}

std::string PdfWrite::ToText() {
  // Equal positions mean that no bytes have left the buffer, so it is returned as it is and stays
  // unflushed. Otherwise the tail has to be flushed before the destination can be read back whole.
  if (start_ == firstStart_) {
    return std::string(reinterpret_cast<const char*>(buffer_), static_cast<size_t>(cur_ - buffer_));
  }
  Flush();
  return destination_->ReadAll();
}

}  // namespace folium
