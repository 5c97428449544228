/*
 * Checks the text conversions and the date text with fixed inputs and exact expected results. The
 * tests share no state, so their order does not matter. Every ANSI conversion here names its code
 * page, which keeps the results independent of the machine's own setting.
 */
#include "pdf/pdf_text.h"

#include <gtest/gtest.h>

#include "pdf/pdf_date.h"
#include "pdf/pdf_errors.h"

namespace folium {
namespace {

TEST(PdfText, Utf16ToCp1252) {
  struct Case {
    char32_t codePoint;
    int byte;
  } const cases[] = {
      {U'A', 0x41},   {0xE9, 0xE9},  {0x20AC, 0x80}, {0x0178, 0x9F}, {0x2122, 0x99},
      {0x80, -1},     // the code page shows the euro sign there
      {0x81, 0x81},   // undefined in the code page: kept
      {0x3A9, -1},    {0x1F600, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(Utf16ToCp1252(c.codePoint), c.byte) << std::hex << static_cast<uint32_t>(c.codePoint);
  EXPECT_EQ(WinAnsiToUnicode(0x80), 0x20AC);
  EXPECT_EQ(WinAnsiToUnicode(0x9D), 0x9D);
}

TEST(PdfText, IsCp1252Utf8) {
  EXPECT_TRUE(IsCp1252Utf8(""));
  EXPECT_TRUE(IsCp1252Utf8("plain"));
  EXPECT_TRUE(IsCp1252Utf8("caf\u00e9"));
  EXPECT_FALSE(IsCp1252Utf8("\u20ac"));
  EXPECT_FALSE(IsCp1252Utf8("\u0080"));
  // A lone 0xFF byte never occurs in UTF-8, so this fails as malformed text, not as U+00FF.
  EXPECT_FALSE(IsCp1252Utf8("\xFF"));
}

TEST(PdfText, ConversionsThroughWindows1252) {
  // e-acute kept, euro to its byte, omega dropped, U+0080 (not its own byte) a space.
  EXPECT_EQ(Utf8ToCp1252("\u00e9\u20ac\u03a9\u0080x"), "\xE9\x80 x");
  // The literal is split because "A" would otherwise be read as another hex digit of the \xE9
  // escape.
  EXPECT_EQ(Cp1252ToUtf8("\x80\xE9" "A"), "\u20ac\u00e9A");
  EXPECT_EQ(AnsiTextToUtf8("\x80", 1252), "\u20ac");
  EXPECT_EQ(Utf8ToAnsiText("\u20ac", 1252), "\x80");
  // Byte 0xC0 is a different letter in 1252, so this fails if the code page argument is ignored.
  EXPECT_EQ(AnsiTextToUtf8("\xC0", 1251), "\u0410");
  EXPECT_EQ(Utf8ToAnsiText("\u0410", 1251), "\xC0");
}

TEST(PdfText, CharsetOfCodePage) {
  const std::pair<int, int> cases[] = {{874, 222},  {932, 128},  {936, 134},  {949, 129},
                                       {1250, 238}, {1251, 204}, {1252, 0},   {1253, 161},
                                       {1254, 162}, {1255, 177}, {1256, 178}, {1257, 186},
                                       {1258, 163}, {65001, 0}};
  for (const auto& [cp, charset] : cases) EXPECT_EQ(CharsetOfCodePage(cp), charset) << cp;
}

TEST(PdfText, HexOfBytes) {
  const uint8_t b[] = {0x01, 0xAB, 0xF0};
  EXPECT_EQ(HexOfBytes(b), "01ABF0");
}

TEST(PdfDate, TextAndBack) {
  const DateTime d = EncodeDateTime({2011, 2, 26, 15, 46, 27, 0});
  // 40600 whole days, plus 15:46:27 as 56787 / 86400 = 0.6572569 of a day.
  EXPECT_NEAR(d, 40600.6572569, 1e-6);
  EXPECT_EQ(PdfDateText(d), "D:20110226154627");
  EXPECT_EQ(PdfDateText(PdfDateValue("D:20110226154627")), "D:20110226154627");
  EXPECT_EQ(PdfDateText(0), "D:18991230000000");
  EXPECT_EQ(PdfDateText(EncodeDateTime({1850, 6, 1, 6, 0, 0, 0})), "D:18500601060000");
}

TEST(PdfDate, RejectsWhatIsNotADate) {
  // In order: a digit short, a digit too many, hour 24, minute 60, second 60, 30 February, a
  // letter among the digits, a wrong prefix, no text.
  for (const char* text : {"D:2011022615462", "D:201102261546270", "D:20110226246027",
                           "D:20110226156027", "D:20110226154660", "D:20110230154627",
                           "D:2011022615462x", "X:20110226154627", ""}) {
    EXPECT_THROW(PdfDateValue(text), EConvertError) << text;
  }
}

}  // namespace
}  // namespace folium
