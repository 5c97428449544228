/*
 * Checks how EncodingForLabel turns a label into a code page and font character set, and how
 * CharsetLabelOf cuts the label out of a declaration. Most code pages are tested by their effect:
 * sample bytes go through DecodeCodePage and the text that comes out is compared. The two
 * functions are tested apart. A whole content type is refused as a label, so a caller that starts
 * from one has to pass it through CharsetLabelOf first.
 */
#include "vocabulary/encoding_labels.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/codepage.h"
#include "vocabulary/charsets.h"

namespace folium {
namespace {

// One or more labels of each encoding, with bytes of it and the text they stand for: the
// label must lead to a code page that reads them so.
TEST(EncodingLabels, EachEncodingDecodesItsOwnText) {
  struct Case {
    const char* label;
    // Written as hex escapes throughout, even for bytes that are ASCII: a plain "0" after \x81
    // would be read as a further digit of that escape.
    std::string bytes;
    std::u16string text;
  };
  const Case cases[] = {
      {"koi8-r", "\xF0\xD2\xC9\xD7\xC5\xD4", u"\u041F\u0440\u0438\u0432\u0435\u0442"},
      {"KOI8-U", "\xA4\xA6", u"\u0454\u0456"},
      {"koi", "\xC1", u"\u0430"},
      {"ibm866", "\x80\xAF", u"\u0410\u043F"},
      {"x-mac-cyrillic", "\x80", u"\u0410"},
      {"macintosh", "\x80\x8E", u"\u00C4\u00E9"},
      {"latin1", "\x80\xE9", u"\u20AC\u00E9"},  // the standard reads Latin-1 as Windows-1252
      {"us-ascii", "\x96", u"\u2013"},
      {"latin2", "\xA1\xB9", u"\u0104\u0161"},
      {"iso-8859-3", "\xA1", u"\u0126"},
      {"iso-8859-4", "\xA1", u"\u0104"},
      {"iso-8859-5", "\xB0\xEF", u"\u0410\u044F"},
      {"iso-8859-6", "\xC7", u"\u0627"},
      {"iso-8859-7", "\xC1", u"\u0391"},
      {"iso-8859-8", "\xE0", u"\u05D0"},
      {"iso-8859-8-i", "\xE0", u"\u05D0"},
      {"latin5", "\xD0", u"\u011E"},  // ISO-8859-9 is read as Windows-1254
      {"latin6", "\xA1", u"\u0104"},
      {"iso-8859-11", "\xA1", u"\u0E01"},
      {"iso-8859-13", "\xA1", u"\u201D"},
      {"iso-8859-14", "\xA1", u"\u1E02"},
      {"iso-8859-15", "\xA4\xBC", u"\u20AC\u0152"},
      {"iso-8859-16", "\xAA", u"\u0218"},
      {"windows-874", "\xA1", u"\u0E01"},
      {"windows-1250", "\x8A", u"\u0160"},
      {"cp1251", "\xC4\xE0", u"\u0414\u0430"},
      {"x-cp1253", "\xC1", u"\u0391"},
      {"windows-1255", "\xE0", u"\u05D0"},
      {"windows-1256", "\xC7", u"\u0627"},
      {"windows-1257", "\xC0", u"\u0104"},
      {"windows-1258", "\xC3", u"\u0102"},
      {"gbk", "\xC4\xE3", u"\u4F60"},
      {"gb2312", "\xD6\xD0", u"\u4E2D"},
      {"gb18030", "\x81\x30\x81\x30", u"\u0080"},
      {"big5", "\xA4\x40", u"\u4E00"},
      {"csshiftjis", "\x82\xA0", u"\u3042"},
      {"windows-31j", "\x93\xFA", u"\u65E5"},
      {"iso-2022-jp", "\x82\xA0", u"\u3042"},  // the reader turns its escapes into Shift_JIS
      {"euc-kr", "\xB0\xA1", u"\uAC00"},
      {"ks_c_5601-1987", "\xB0\xA1", u"\uAC00"},
      {"utf8", "\xC3\xA9", u"\u00E9"},
      {"unicode-1-1-utf-8", "\xC3\xA9", u"\u00E9"},
      {"utf-16le", "\xC3\xA9", u"\u00E9"},  // a declaration readable as ASCII is not UTF-16
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::optional<TextEncoding> encoding = EncodingForLabel(c.label);
    // Ends the whole test, not just this row, because reading through an empty optional below
    // would be undefined.
    ASSERT_TRUE(encoding.has_value());
    EXPECT_TRUE(IsCodePageSupported(encoding->codePage));
    EXPECT_EQ(DecodeCodePage(encoding->codePage, c.bytes), c.text);
  }
}

TEST(EncodingLabels, LabelsAreMatchedWholeWithoutRegardToCase) {
  // Blanks in front, a tab behind and capitals at once: none of them may keep the label from
  // matching.
  const std::optional<TextEncoding> koi = EncodingForLabel("  KOI8-R\t");
  ASSERT_TRUE(koi.has_value());
  EXPECT_EQ(koi->codePage, 20866);
  EXPECT_EQ(koi->charset, kRussianCharset);
  // Only the character set tells EUC-JP from Shift_JIS, as both come back with the same code page.
  // That is why the table above has no EUC-JP bytes to decode.
  const std::optional<TextEncoding> eucJp = EncodingForLabel("x-euc-jp");
  ASSERT_TRUE(eucJp.has_value());
  EXPECT_EQ(eucJp->charset, kEucJpCharset) << "the reader converts EUC-JP first";
  // Near misses and refused encodings. The content type holds a known label but is not one itself,
  // so finding "koi8-r" inside a longer text must not count.
  for (const char* notALabel : {"koi8-r-x", "text/html; charset=koi8-r", "x-user-defined", "iso-2022-kr",
                                "hz-gb-2312", "replacement", "", "utf-9"}) {
    EXPECT_FALSE(EncodingForLabel(notALabel).has_value()) << notALabel;
  }
}

TEST(EncodingLabels, TheLabelOfADeclaration) {
  struct Case {
    const char* declaration;
    const char* label;
  };
  const Case cases[] = {
      {"text/html; charset=koi8-r", "koi8-r"},
      {"text/html;charset=\"KOI8-R\"", "KOI8-R"},
      {"text/html; charset = 'latin2' ; x", "latin2"},
      {"text/html; charset=utf-8; q=1", "utf-8"},
      {"text/html; charsetx; charset=gbk", "gbk"},  // only a charset followed by "="
      {"text/html; charset=\"unclosed", ""},
      {" windows-1251 ", "windows-1251"},  // a meta charset value is the label itself
      {"text/html", "text/html"},
  };
  // The comparison is by content, not by pointer. An unclosed quote must give an empty label, not
  // the rest of the text.
  for (const Case& c : cases) EXPECT_EQ(CharsetLabelOf(c.declaration), c.label) << c.declaration;
}

}  // namespace
}  // namespace folium
