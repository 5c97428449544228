#include "vocabulary/charsets.h"

#include <gtest/gtest.h>

#include "platform/codepage.h"

namespace folium {
namespace {

struct NameCase {
  const char* text;
  int charset;  // -1: no name found
};

TEST(CharsetNames, FirstNameFoundInTheTextDecides) {
  const NameCase cases[] = {
      {"text/html; charset=koi8-r", kRussianCharset},  // through "koi"
      {"text/html; charset=KOI8-U", kRussianCharset},
      {"iso-8859-1", kAnsiCharset},
      {"iso-8859-15", kAnsiCharset},                   // "8859-1" comes first
      {"ISO-8859-2", kIso8859_2Charset},
      {"iso-8859-5", kRussianCharset},
      {"iso-8859-9", kTurkishCharset},
      {"windows-1250", kEastEuropeCharset},
      {"windows-1251", kRussianCharset},
      {"windows-1252", kAnsiCharset},
      {"Windows-1258", kVietnameseCharset},
      {"text/html; charset=Shift_JIS", kShiftJisCharset},
      {"x-sjis", kShiftJisCharset},
      {"euc-jp", kEucJpCharset},
      {"EUC-KR", kHangeulCharset},
      {"ks_c_5601-1987", kHangeulCharset},
      {"gb2312", kGb2312Charset},
      {"big5", kBig5Charset},
      {"cp866", kRussianCharset},
      {"tis-620", kThaiCharset},
      {"symbol", kSymbolCharset},
      // A name anywhere in the text counts, even inside a longer word.
      {"x-mac-greek", kGreekCharset},
      {"utf-8", -1},
      {"text/html", -1},
      {"", -1},
  };
  for (const NameCase& c : cases) {
    const std::optional<uint8_t> found = FindCharsetName(c.text);
    if (c.charset < 0) {
      EXPECT_FALSE(found.has_value()) << c.text;
    } else {
      ASSERT_TRUE(found.has_value()) << c.text;
      EXPECT_EQ(*found, c.charset) << c.text;
    }
  }
}

struct CodePageCase {
  int charset;
  int codePage;  // -1: not in the table
};

TEST(CharsetCodePages, CharsetsGiveTheirCodePages) {
  const CodePageCase cases[] = {
      {kAnsiCharset, 1252},          {kDefaultCharset, kDefaultAnsiCodePage},
      {kSymbolCharset, kDefaultAnsiCodePage},
      {kMacCharset, kMacCodePage},   {kShiftJisCharset, 932},
      {kHangeulCharset, 949},        {kJohabCharset, 1361},
      {kGb2312Charset, 936},         {kBig5Charset, 950},
      {kGreekCharset, 1253},         {kTurkishCharset, 1254},
      {kVietnameseCharset, 1258},    {kHebrewCharset, 1255},
      {kArabicCharset, 1256},        {kBalticCharset, 1257},
      {kRussianCharset, 1251},       {kThaiCharset, 874},
      {kEastEuropeCharset, 1250},    {kOemCharset, kOemCodePage},
      {kIso8859_2Charset, 28592},
      // EUC-JP is turned into Shift_JIS before a code page is asked for.
      {kEucJpCharset, -1},           {100, -1},
  };
  for (const CodePageCase& c : cases) {
    const std::optional<int> codePage = CodePageForCharset(static_cast<uint8_t>(c.charset));
    if (c.codePage < 0) {
      EXPECT_FALSE(codePage.has_value()) << c.charset;
    } else {
      ASSERT_TRUE(codePage.has_value()) << c.charset;
      EXPECT_EQ(*codePage, c.codePage) << c.charset;
    }
  }
}

// Whatever the table hands out, the platform must be able to decode; otherwise text of that
// character set would silently come out as Windows-1252.
TEST(CharsetCodePages, PlatformDecodesEveryCodePageOfTheTable) {
  for (int charset = 0; charset <= 255; ++charset) {
    if (const std::optional<int> codePage = CodePageForCharset(static_cast<uint8_t>(charset))) {
      EXPECT_TRUE(IsCodePageSupported(*codePage)) << "charset " << charset << " code page " << *codePage;
    }
  }
}

TEST(CharsetCodePages, CharsetTextGivesTheEncodingToDecodeWith) {
  struct Case {
    const char* text;
    int codePage;  // -1: nothing known
    int charset;
  };
  const Case cases[] = {
      // Labels of the Encoding Standard decide, whole.
      {"text/html; charset=koi8-r", 20866, kRussianCharset},
      {"iso-8859-15", 28605, kAnsiCharset},
      {"windows-1252", 1252, kAnsiCharset},
      {"shift_jis", 932, kShiftJisCharset},
      {"euc-jp", 932, kEucJpCharset},
      {"iso-8859-2", 28592, kIso8859_2Charset},
      {"text/html; charset=utf-8", kCodePageUtf8, kAnsiCharset},
      {"UTF-8", kCodePageUtf8, kAnsiCharset},
      {"utf8", kCodePageUtf8, kAnsiCharset},
      {"text/html; charset=\"utf-16\"", kCodePageUtf8, kAnsiCharset},
      // What is no label is searched for names as before.
      {"x-mac-greek", 1253, kGreekCharset},
      {"text/html; charset=windows-1251-x", 1251, kRussianCharset},
      {"text/html; charset=utf-8-ish", kCodePageUtf8, kAnsiCharset},
      {"text/plain", -1, 0},
      {"iso-2022-kr", -1, 0},  // the standard reads it as nothing but one replacement
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<TextEncoding> encoding = EncodingFromCharsetText(c.text);
    if (c.codePage < 0) {
      EXPECT_FALSE(encoding.has_value());
    } else {
      ASSERT_TRUE(encoding.has_value());
      EXPECT_EQ(encoding->codePage, c.codePage);
      EXPECT_EQ(encoding->charset, c.charset);
    }
  }
}

}  // namespace
}  // namespace folium
