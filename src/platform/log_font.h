#pragma once
// The logical-font record (the metafile's LOGFONTW) and the metric records the platform
// reports for a created font.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/geometry.h"

namespace folium {

inline constexpr int kFwNormal = 400;
inline constexpr int kFwBold = 700;

inline constexpr uint8_t kAnsiCharset = 0;
inline constexpr uint8_t kDefaultCharset = 1;
inline constexpr uint8_t kSymbolCharset = 2;

// pitchAndFamily of LogFont: low two bits.
inline constexpr uint8_t kDefaultPitch = 0;
inline constexpr uint8_t kFixedPitch = 1;
inline constexpr uint8_t kVariablePitch = 2;

struct LogFont {
  // Negative: character height (em) in pixels; positive: cell height; 0: a default size.
  int32_t height = 0;
  int32_t width = 0;
  int32_t escapement = 0;   // tenths of a degree
  int32_t orientation = 0;  // tenths of a degree
  int32_t weight = kFwNormal;
  uint8_t italic = 0;
  uint8_t underline = 0;
  uint8_t strikeOut = 0;
  uint8_t charSet = kDefaultCharset;
  uint8_t outPrecision = 0;
  uint8_t clipPrecision = 0;
  uint8_t quality = 0;
  uint8_t pitchAndFamily = 0;
  std::array<char16_t, 32> faceName{};  // NUL-terminated unless all 32 are used

  static constexpr size_t kRecordSize = 92;

  std::u16string FaceName() const;
  // Keeps at most 31 units so that the record stays NUL-terminated.
  void SetFaceName(std::u16string_view name);
  void SetFaceNameUtf8(std::string_view name);

  // Little-endian, exactly kRecordSize bytes.
  void WriteTo(uint8_t* out) const;
  static LogFont ReadFrom(const uint8_t* in);

  friend bool operator==(const LogFont&, const LogFont&) = default;
};

// tmPitchAndFamily bits. Note the platform's inverted sense: the "fixed pitch" bit is set
// for a *variable*-pitch font.
inline constexpr uint8_t kTmpfFixedPitch = 0x01;
inline constexpr uint8_t kTmpfVector = 0x02;
inline constexpr uint8_t kTmpfTrueType = 0x04;

struct TextMetrics {
  int32_t height = 0;
  int32_t ascent = 0;
  int32_t descent = 0;
  int32_t internalLeading = 0;
  int32_t externalLeading = 0;
  int32_t aveCharWidth = 0;
  int32_t maxCharWidth = 0;
  int32_t weight = 0;
  int32_t overhang = 0;
  int32_t digitizedAspectX = kScreenDpi;
  int32_t digitizedAspectY = kScreenDpi;
  char16_t firstChar = 0;
  char16_t lastChar = 0;
  char16_t defaultChar = 0;
  char16_t breakChar = 0;
  uint8_t italic = 0;
  uint8_t underlined = 0;
  uint8_t struckOut = 0;
  uint8_t pitchAndFamily = 0;
  uint8_t charSet = 0;

  bool IsVariablePitch() const { return (pitchAndFamily & kTmpfFixedPitch) != 0; }
};

struct OutlineTextMetrics {
  TextMetrics textMetrics;
  uint32_t emSquare = 0;       // design units per em ("head" unitsPerEm)
  int32_t italicAngle = 0;     // tenths of a degree, counter-clockwise from vertical
  int32_t ascent = 0;          // typographic ascent, pixels at the font's size
  int32_t descent = 0;         // typographic descent (negative), pixels
  uint32_t lineGap = 0;
  uint32_t capEmHeight = 0;
  uint32_t xHeight = 0;
  Rect fontBox;                // left, bottom stored in top/bottom as the platform does:
                               // {xMin, yMax, xMax, yMin} in pixels at the font's size
  int32_t macAscent = 0;
  int32_t macDescent = 0;
  uint32_t macLineGap = 0;
  int32_t underscoreSize = 0;
  int32_t underscorePosition = 0;
  int32_t strikeoutSize = 0;
  int32_t strikeoutPosition = 0;
};

struct AbcWidth {
  int32_t a = 0;
  uint32_t b = 0;
  int32_t c = 0;
  int32_t Total() const { return a + static_cast<int32_t>(b) + c; }
};

}  // namespace folium
