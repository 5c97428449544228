/*
 * Converts a LogFont to and from its fixed 92-byte record and keeps the face name within its
 * array. Fields are moved byte by byte, so neither the host's byte order nor struct padding
 * affects the record. WriteTo and ReadFrom repeat the same offsets and have to change together;
 * both expect a buffer of kRecordSize bytes.
 */
#include "platform/log_font.h"

#include <algorithm>

#include "platform/codepage.h"

namespace folium {

namespace {

void Put32(uint8_t* out, int32_t value) {
  // Shifting the unsigned value gives the two's complement bytes: -12 is 0xFFFFFFF4 and is stored
  // as F4 FF FF FF.
  const auto v = static_cast<uint32_t>(value);
  out[0] = static_cast<uint8_t>(v);
  out[1] = static_cast<uint8_t>(v >> 8);
  out[2] = static_cast<uint8_t>(v >> 16);
  out[3] = static_cast<uint8_t>(v >> 24);
}

int32_t Get32(const uint8_t* in) {
  return static_cast<int32_t>(static_cast<uint32_t>(in[0]) | (static_cast<uint32_t>(in[1]) << 8) |
                              (static_cast<uint32_t>(in[2]) << 16) |
                              (static_cast<uint32_t>(in[3]) << 24));
}

// Five 32-bit values and eight single bytes come first, 20 + 8 = 28; the 32 name units of two
// bytes then end at 92.
constexpr size_t kFaceOffset = 28;

}  // namespace

std::u16string LogFont::FaceName() const {
  // The size bound matters because ReadFrom can fill all 32 units without a NUL.
  size_t n = 0;
  while (n < faceName.size() && faceName[n] != u'\0') ++n;
  return std::u16string(faceName.data(), n);
}

void LogFont::SetFaceName(std::u16string_view name) {
  // Clears the tail of a longer old name, which would otherwise count in comparisons and be
  // written to the record.
  faceName.fill(u'\0');
  // A name of 40 units is cut to 31, or to 30 when the 31st unit is a high surrogate.
  size_t n = std::min(name.size(), faceName.size() - 1);
  // Never keep half of a surrogate pair: the cut name must still be valid UTF-16.
  if (n > 0 && n < name.size() && name[n - 1] >= 0xD800 && name[n - 1] <= 0xDBFF) --n;
  for (size_t i = 0; i < n; ++i) faceName[i] = name[i];
}

void LogFont::SetFaceNameUtf8(std::string_view name) { SetFaceName(Utf8ToUtf16(name)); }

void LogFont::WriteTo(uint8_t* out) const {
  Put32(out + 0, height);
  Put32(out + 4, width);
  Put32(out + 8, escapement);
  Put32(out + 12, orientation);
  Put32(out + 16, weight);
  out[20] = italic;
  out[21] = underline;
  out[22] = strikeOut;
  out[23] = charSet;
  out[24] = outPrecision;
  out[25] = clipPrecision;
  out[26] = quality;
  out[27] = pitchAndFamily;
  for (size_t i = 0; i < faceName.size(); ++i) {
    out[kFaceOffset + 2 * i] = static_cast<uint8_t>(faceName[i]);
    out[kFaceOffset + 2 * i + 1] = static_cast<uint8_t>(faceName[i] >> 8);
  }
}

LogFont LogFont::ReadFrom(const uint8_t* in) {
  LogFont f;
  f.height = Get32(in + 0);
  f.width = Get32(in + 4);
  f.escapement = Get32(in + 8);
  f.orientation = Get32(in + 12);
  f.weight = Get32(in + 16);
  f.italic = in[20];
  f.underline = in[21];
  f.strikeOut = in[22];
  f.charSet = in[23];
  f.outPrecision = in[24];
  f.clipPrecision = in[25];
  f.quality = in[26];
  f.pitchAndFamily = in[27];
  // Units after the first NUL are taken over too, so writing the record again gives the same
  // bytes.
  for (size_t i = 0; i < f.faceName.size(); ++i) {
    f.faceName[i] = static_cast<char16_t>(in[kFaceOffset + 2 * i] |
                                          (in[kFaceOffset + 2 * i + 1] << 8));
  }
  return f;
}

}  // namespace folium
