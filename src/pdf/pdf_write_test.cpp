/*
 * Checks the exact bytes PdfWrite produces. A table of small cases runs each Add method through
 * Written and compares the result with a literal. Separate tests compare AddReal with a plain
 * reference conversion over many values, try a second code page, and push long output through the
 * buffer while checking offsets. The last two drive a writer over a HeapMemoryStream themselves,
 * because they need to see both the writer and its destination.
 */
#include "pdf/pdf_write.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <random>
#include <limits>
#include <string>

#include "pdf/heap_memory_stream.h"
#include "pdf/pdf_test_support.h"

namespace folium {
namespace {

using test::Written;

// One row of the table: the calls to make on a writer and the complete output they must leave. The
// name appears in failure messages and, with its punctuation replaced, in the test's own name.
struct WriteCase {
  const char* name;
  std::function<void(PdfWrite&)> calls;
  std::string expected;
};

class WriteFormats : public ::testing::TestWithParam<WriteCase> {};

TEST_P(WriteFormats, WritesExactBytes) {
  EXPECT_EQ(Written(GetParam().calls), GetParam().expected) << GetParam().name;
}

// Month 2 is a single digit, so the expected text also shows the zero padding.
const DateTime kDate = EncodeDateTime({2011, 2, 26, 15, 46, 27, 0});

// The cases sit on the edges of the rules: 0.005 and 0.01 lie on either side of the limit in
// AddRealSpaced, and 1234567 is wider than its field of five. The zero-byte case passes its
// length, 5, since a plain literal would already end at the zero. "\x80" "A" is split in two
// because a hex escape takes in every hex digit that follows, and A is one.
INSTANTIATE_TEST_SUITE_P(
    Values, WriteFormats,
    ::testing::Values(
        WriteCase{"int 0", [](PdfWrite& w) { w.AddInteger(0); }, "0"},
        WriteCase{"int 42", [](PdfWrite& w) { w.AddInteger(42); }, "42"},
        WriteCase{"int 100", [](PdfWrite& w) { w.AddInteger(100); }, "100"},
        WriteCase{"int -5", [](PdfWrite& w) { w.AddInteger(-5); }, "-5"},
        WriteCase{"int min", [](PdfWrite& w) { w.AddInteger(std::numeric_limits<int32_t>::min()); },
                  "-2147483648"},
        WriteCase{"int spaced", [](PdfWrite& w) { w.AddIntegerSpaced(7); }, "7 "},
        WriteCase{"real 2", [](PdfWrite& w) { w.AddReal(2); }, "2"},
        WriteCase{"real 1.5", [](PdfWrite& w) { w.AddReal(1.5); }, "1.5"},
        WriteCase{"real 1.25", [](PdfWrite& w) { w.AddReal(1.25); }, "1.25"},
        WriteCase{"real -0.5", [](PdfWrite& w) { w.AddReal(-0.5); }, "-0.5"},
        WriteCase{"real 3", [](PdfWrite& w) { w.AddReal(3); }, "3"},
        WriteCase{"real 3.1", [](PdfWrite& w) { w.AddReal(3.1); }, "3.1"},
        WriteCase{"real rounds", [](PdfWrite& w) { w.AddReal(0.126); }, "0.13"},
        WriteCase{"real 10", [](PdfWrite& w) { w.AddReal(10); }, "10"},
        WriteCase{"real big", [](PdfWrite& w) { w.AddReal(1e6); }, "1000000"},
        WriteCase{"real nan", [](PdfWrite& w) { w.AddReal(std::nan("")); }, "0"},
        WriteCase{"spaced tiny", [](PdfWrite& w) { w.AddRealSpaced(0.004); }, "0 "},
        WriteCase{"spaced tiny negative", [](PdfWrite& w) { w.AddRealSpaced(-0.004); }, "0 "},
        // Everything below 0.01 in magnitude is 0, the half cent included.
        WriteCase{"spaced half cent", [](PdfWrite& w) { w.AddRealSpaced(0.005); }, "0 "},
        WriteCase{"spaced one cent", [](PdfWrite& w) { w.AddRealSpaced(0.01); }, "0.01 "},
        WriteCase{"spaced rounds up", [](PdfWrite& w) { w.AddRealSpaced(-12.996); }, "-13 "},
        WriteCase{"spaced 2", [](PdfWrite& w) { w.AddRealSpaced(2); }, "2 "},
        WriteCase{"spaced 0.5", [](PdfWrite& w) { w.AddRealSpaced(0.5); }, "0.5 "},
        WriteCase{"spaced 841.89", [](PdfWrite& w) { w.AddRealSpaced(841.89); }, "841.89 "},
        WriteCase{"spaced infinity", [](PdfWrite& w) { w.AddRealSpaced(INFINITY); }, "0 "},
        WriteCase{"padded", [](PdfWrite& w) { w.AddPadded(123, 10); }, "0000000123 "},
        WriteCase{"padded negative", [](PdfWrite& w) { w.AddPadded(-3, 5); }, "00000 "},
        WriteCase{"padded full", [](PdfWrite& w) { w.AddPadded(65535, 5); }, "65535 "},
        WriteCase{"padded wider", [](PdfWrite& w) { w.AddPadded(1234567, 5); }, "1234567 "},
        WriteCase{"color red", [](PdfWrite& w) { w.AddColor(Rgb(255, 0, 0)); }, "1 0 0 "},
        WriteCase{"color mixed", [](PdfWrite& w) { w.AddColor(Rgb(0, 128, 255)); }, "0 0.5 1 "},
        WriteCase{"system color window", [](PdfWrite& w) { w.AddColor(0x80000005u); }, "1 1 1 "},
        WriteCase{"system color text", [](PdfWrite& w) { w.AddColor(0x80000008u); }, "0 0 0 "},
        WriteCase{"escaped text", [](PdfWrite& w) { w.AddEscapedText("a(b)\\c\r\n"); },
                  "a\\(b\\)\\\\c\\n"},
        WriteCase{"escaped controls", [](PdfWrite& w) { w.AddEscapedText("\b\t\f"); }, "\\b\\t\\f"},
        WriteCase{"text ends at zero",
                  [](PdfWrite& w) { w.AddEscapedText(std::string_view("ab\0cd", 5)); }, "ab"},
        WriteCase{"text keeps high bytes", [](PdfWrite& w) { w.AddEscapedText("caf\xE9"); }, "caf\xE9"},
        WriteCase{"name space", [](PdfWrite& w) { w.AddEscapedName("Times New"); }, "Times#20New"},
        WriteCase{"name e-acute", [](PdfWrite& w) { w.AddEscapedName("caf\xE9"); }, "caf#E9"},
        WriteCase{"name delimiters", [](PdfWrite& w) { w.AddEscapedName("#%()/<>[]{}"); },
                  "#23#25#28#29#2F#3C#3E#5B#5D#7B#7D"},
        WriteCase{"name controls", [](PdfWrite& w) { w.AddEscapedName("a\x01\x1F\x7F"); }, "a#01#1F#7F"},
        WriteCase{"name plain", [](PdfWrite& w) { w.AddEscapedName("Arial,BoldItalic"); },
                  "Arial,BoldItalic"},
        WriteCase{"hex word", [](PdfWrite& w) { w.AddHexWord(0x3A); }, "003A"},
        WriteCase{"hex word low bits", [](PdfWrite& w) { w.AddHexWord(0x1ABCD); }, "ABCD"},
        WriteCase{"hex bytes",
                  [](PdfWrite& w) {
                    // 0x00 must keep both its zeros, and 0xAB shows that the high half comes
                    // first.
                    const uint8_t b[] = {0x00, 0xAB, 0xFF};
                    w.AddHex(b, 3);
                  },
                  "00ABFF"},
        WriteCase{"bgr as rgb",
                  [](PdfWrite& w) {
                    // Two pixels of four bytes each; the 9s are the fourth bytes and must not
                    // appear in the output.
                    const uint8_t px[] = {1, 2, 3, 9, 4, 5, 6, 9};
                    w.AddBgrAsRgb(px, 4, 2);
                  },
                  "\x03\x02\x01\x06\x05\x04"},
        WriteCase{"iso date", [](PdfWrite& w) { w.AddIsoDate(kDate); }, "2011-02-26T15:46:27"},
        WriteCase{"iso date zero", [](PdfWrite& w) { w.AddIsoDate(0); }, "1899-12-30T00:00:00"},
        WriteCase{"utf16 hex", [](PdfWrite& w) { w.AddUtf16Hex(u"A\u03A9"); }, "004103A9"},
        WriteCase{"ansi as utf16", [](PdfWrite& w) { w.AddAnsiAsUtf16Hex("\x80" "A"); }, "20AC0041"}),
    [](const auto& info) {
      // The test framework accepts only letters, digits and underscores here, so "real 1.25"
      // becomes real_1_25. Names must still differ after the replacement, or registration fails.
      std::string n = info.param.name;
      for (char& c : n) {
        // The cast matters because isalnum is undefined for negative values, which a plain char
        // can hold.
        if (!isalnum(static_cast<unsigned char>(c))) c = '_';
      }
      return n;
    });

// The two-decimal form straight from the rule: exact decimal rounding of the double, then
// the trailing zeros and a bare point dropped.
std::string TwoDecimals(double value) {
  char buf[400];
  // This is the same conversion that FormatReal falls back on, applied here to every value, so a
  // difference points at the quick way or at the trimming.
  const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 2);
  std::string s(buf, r.ptr);
  // "10.00" loses three characters and keeps the zero of 10; "1.50" loses one.
  if (s.back() == '0') s.resize(s.size() - (s[s.size() - 2] == '0' ? 3 : 1));
  return s;
}

// Coordinates take a quick way to their digits; it must agree with the rule everywhere,
// at the half hundredths the product value * 100 can misjudge included.
TEST(PdfWrite, RealsMatchExactDecimalRounding) {
  // 0.125 and 0.375 are exact halves in binary, while 1.005 and 2.675 are stored slightly below
  // theirs. 1e11 and 1e12 are past the limit of the quick way, 1e300 is too long for AddReal's
  // 32-byte path, and -1e-300 must read "-0".
  std::vector<double> values = {0.0, -0.0, 0.001, -0.001, 0.005, -0.005, 0.015, 1.005, 2.675,
                                1.115, -1.115, 0.125, 0.375, 99.995, -99.995, 1e11, 1e12 - 0.5,
                                1e12, 123456789.125, 9007199254740993.0, 1e300, -1e-300};
  // The fixed seed makes a failing value come back on the next run.
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> page(-2000.0, 2000.0);
  std::uniform_int_distribution<int> pixels(-4000, 4000);
  std::uniform_int_distribution<int64_t> thousandths(-10'000'000, 10'000'000);
  for (int i = 0; i < 20000; ++i) {
    values.push_back(page(rng));
    values.push_back(pixels(rng) * 0.75);            // device pixels in points
    values.push_back(thousandths(rng) / 1000.0);     // many near a half hundredth
    // Shifts a value such as 1.004 to 1.0045, which is 100.45 hundredths: near the half, yet far
    // enough from it that the quick way still decides.
    values.push_back(thousandths(rng) / 1000.0 + 0.0005);
    // Exponents from -40 to 40 spread the values over tiny and huge magnitudes, on both sides of
    // the quick way's limit.
    values.push_back(std::ldexp(page(rng), pixels(rng) / 100));
  }
  for (const double v : values) {
    // Stops at the first mismatch and prints the value in hexadecimal, which shows the double
    // exactly where a rounded decimal would not.
    ASSERT_EQ(Written([v](PdfWrite& w) { w.AddReal(v); }), TwoDecimals(v)) << std::hexfloat << v;
  }
}

TEST(PdfWrite, AnsiAsUtf16UsesTheWritersCodePage) {
  // The same byte in code page 1252 would give 00C0, so the result depends on the page passed in.
  EXPECT_EQ(Written([](PdfWrite& w) { w.AddAnsiAsUtf16Hex("\xC0"); }, 1251), "0410");
}

// Output crossing the 512-byte buffer many times must come out whole and in order, and
// OutputOffset must count every byte.
TEST(PdfWrite, LongOutputCrossesTheBufferIntact) {
  // The pieces grow by different amounts, three bytes for each escaped pair and four for each hex
  // word, so the buffer limit is met at different fill levels.
  std::string text;
  std::string escaped;
  for (int i = 0; i < 700; ++i) {
    text += "a(";
    escaped += "a\\(";
  }
  std::u16string units(1000, u'\u20AC');
  std::string hex;
  for (int i = 0; i < 1000; ++i) hex += "20AC";
  const std::string block(100000, 'x');

  HeapMemoryStream memory;
  PdfWrite w(memory, 1252);
  std::string expected;
  for (int i = 0; i < 300; ++i) {
    w.AddRealSpaced(1.25).AddInteger(i).AddByte(';');
    expected += "1.25 " + std::to_string(i) + ";";
  }
  // The 100000-byte block bypasses the buffer, so the hex digits still waiting there must be
  // flushed ahead of it.
  w.AddEscapedText(text).AddUtf16Hex(units).AddBytes(block.data(), block.size()).AddEscapedName(text);
  expected += escaped + hex + block;
  for (int i = 0; i < 700; ++i) expected += "a#28";
  // Checked before ToText, while the last 260 bytes are still in the buffer, so both parts of the
  // offset count.
  EXPECT_EQ(w.OutputOffset(), static_cast<int64_t>(expected.size()));
  EXPECT_EQ(w.ToText(), expected);
  // ToText has flushed by now, so the destination alone holds everything.
  EXPECT_EQ(memory.ReadAll(), expected);
}

TEST(PdfWrite, OffsetsAreAbsoluteInTheDestination) {
  HeapMemoryStream memory;
  // Four bytes already present make the writer start at offset 4, and "ab" brings it to 6.
  memory.Write(reinterpret_cast<const uint8_t*>("HEAD"), 4);
  PdfWrite w(memory, 1252);
  w.AddText("ab");
  EXPECT_EQ(w.OutputOffset(), 6);
  // Nothing flushed yet: only the writer's own bytes.
  EXPECT_EQ(w.ToText(), "ab");
  // After a flush ToText reads the destination from its beginning, so HEAD now shows up as well.
  w.Flush().AddText("c");
  EXPECT_EQ(w.ToText(), "HEADabc");
}

}  // namespace
}  // namespace folium
