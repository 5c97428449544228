#pragma once
// PdfWrite: the buffered writer that turns PDF values and page operators into the bytes of
// the file. Numbers are formatted in place (decimal point "." whatever the locale), text
// and names are escaped byte by byte into a 512-byte buffer, and big blocks go straight to
// the destination. Every Add returns the writer for chaining.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "pdf/pdf_date.h"
#include "platform/geometry.h"

namespace folium {

class ByteStream;

class PdfWrite {
 public:
  static constexpr size_t kBufferSize = 512;

  // The destination is not owned and must outlive the writer.
  PdfWrite(ByteStream& destination, int codePage);
  PdfWrite(const PdfWrite&) = delete;
  PdfWrite& operator=(const PdfWrite&) = delete;

  int CodePage() const { return codePage_; }
  ByteStream& Destination() const { return *destination_; }

  PdfWrite& AddByte(uint8_t b) {
    if (cur_ >= end_) Flush();
    *cur_++ = b;
    return *this;
  }
  // Decimal, "-" for negatives, no padding.
  PdfWrite& AddInteger(int64_t value);
  PdfWrite& AddIntegerSpaced(int64_t value);
  // Two decimals, rounded, then trailing zeros (and a bare point) dropped: 2, 1.5, 1.25.
  PdfWrite& AddReal(double value);
  // As AddReal followed by a space, except that magnitudes below 0.01 are written "0 ".
  PdfWrite& AddRealSpaced(double value);
  PdfWrite& AddText(std::string_view text) { return AddBytes(text.data(), text.size()); }
  PdfWrite& AddBytes(const void* data, size_t size);
  // The value (negative taken as 0) right-aligned in a field of `digits` zeros, then a
  // space; a value wider than the field is written whole.
  PdfWrite& AddPadded(int64_t value, int digits);
  // Red, green and blue of a platform colour, each / 255 with AddRealSpaced. A colour with
  // the top bit set is the system colour of its low byte.
  PdfWrite& AddColor(ColorRef color);
  // The body of a literal string: "(", ")" and backslash escaped, backspace, tab, line
  // feed and form feed as \b \t \n \f, carriage returns dropped; stops at a zero byte.
  PdfWrite& AddEscapedText(std::string_view text);
  // The body of a name: bytes 0x01-0x20, "#%()/<>[]{}" and 0x7F-0xFF as #XX; stops at a
  // zero byte.
  PdfWrite& AddEscapedName(std::string_view name);
  // The low 16 bits as four upper-case hex digits.
  PdfWrite& AddHexWord(uint32_t value);
  // Hex of a byte block, two upper-case digits per byte.
  PdfWrite& AddHex(const uint8_t* data, size_t size);
  // For each of `count` pixels, bytes 2, 1, 0 (blue-green-red storage becomes RGB),
  // advancing `step` bytes per pixel.
  PdfWrite& AddBgrAsRgb(const uint8_t* pixels, size_t step, size_t count);
  // YYYY-MM-DDTHH:MM:SS, no time zone.
  PdfWrite& AddIsoDate(DateTime date);
  PdfWrite& AddUtf16Hex(const char16_t* codeUnits, size_t count);
  PdfWrite& AddUtf16Hex(std::u16string_view text) { return AddUtf16Hex(text.data(), text.size()); }
  // ANSI text of the writer's code page as UTF-16 hex.
  PdfWrite& AddAnsiAsUtf16Hex(std::string_view ansiText);

  PdfWrite& Flush();
  // Absolute offset of the next byte in the destination.
  int64_t OutputOffset() const { return start_ + (cur_ - buffer_); }
  // Everything written so far: the buffer alone when nothing was flushed yet, else the
  // whole destination from its beginning.
  std::string ToText();

 private:
  uint8_t* Room(size_t n) {
    if (static_cast<size_t>(end_ - cur_) < n) Flush();
    return cur_;
  }

  ByteStream* destination_;
  int64_t start_;
  int64_t firstStart_;
  int codePage_;
  uint8_t* cur_;
  uint8_t* end_;   // buffer + 511: single bytes may go up to here
  uint8_t* mark_;  // buffer + 507: escaped and hex output checks against this
  uint8_t buffer_[kBufferSize];
};

}  // namespace folium
