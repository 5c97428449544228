#include "html/source_text.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "html/html_reader.h"
#include "vocabulary/charsets.h"
#include "platform/codepage.h"
#include "styles/prop_stack.h"
#include "styles/properties.h"

namespace folium {
namespace {

using ::testing::ElementsAre;

// "あい" in the three Japanese encodings.
const std::string kJis = "\x1B$B\x24\x22\x24\x24\x1B(B";
const std::string kShiftJis = "\x82\xA0\x82\xA2";
const std::string kEuc = "\xA4\xA2\xA4\xA4";

TEST(SourceTextTest, NulBytesBecomeSpacesUpToAHundred) {
  std::string text = "a" + std::string(100, '\0') + "b";
  PrepareSource(text);
  EXPECT_EQ(text, "a" + std::string(100, ' ') + "b");

  text = "a" + std::string(50, '\0') + "b" + std::string(51, '\0') + "c";
  PrepareSource(text);
  EXPECT_EQ(text, "a" + std::string(50, ' ') + "b" + std::string(50, ' ')) << "cut before the 101st NUL";
}

TEST(SourceTextTest, ByteOrderMarkIsKeptButSkipped) {
  std::string text = "\xEF\xBB\xBFx";
  const PreparedSource p = PrepareSource(text);
  EXPECT_TRUE(p.byteOrderMark);
  EXPECT_EQ(p.start, 3u);
  EXPECT_EQ(text, "\xEF\xBB\xBFx");

  text = "\xEF\xBB\xBF";  // nothing after the mark: not taken for one
  EXPECT_FALSE(PrepareSource(text).byteOrderMark);
}

TEST(SourceTextTest, JapaneseEscapesAreConvertedToShiftJis) {
  std::string text = "a" + kJis + "\r\nb";
  const PreparedSource p = PrepareSource(text);
  EXPECT_TRUE(p.shiftJis);
  EXPECT_EQ(text, "a" + kShiftJis + "\r\nb");

  // Both switches are needed, the way back after the way in.
  EXPECT_FALSE(HasJisEscapes("\x1B(B a \x1B$B"));
  EXPECT_FALSE(HasJisEscapes("\x1B$B only"));
  EXPECT_TRUE(HasJisEscapes("\x1B$@ x \x1B(J"));

  std::string euc = "x" + kEuc + "y";
  EucToShiftJis(euc);
  EXPECT_EQ(euc, "x" + kShiftJis + "y");
}

TEST(SourceTextTest, JisPairsWithOddFirstBytes) {
  // Ideographic space (0x2121) and the multiplication sign (0x215F) and division sign
  // (0x2160) sit on either side of the trail byte gap of Shift_JIS.
  std::string text = "\x1B$B\x21\x21\x21\x5F\x21\x60\x1B(B";
  JisToShiftJis(text);
  EXPECT_EQ(text, "\x81\x40\x81\x7E\x81\x80");
}

TEST(SourceTextTest, MultiByteUtf8IsToldFromOtherBytes) {
  struct Case {
    std::string bytes;
    bool utf8;
  };
  const Case cases[] = {
      {"plain ASCII", false},
      {"caf\xC3\xA9 \xE2\x80\x9Cq\xE2\x80\x9D \xF0\x9F\x98\x80", true},
      {"caf\xE9", false},                  // Latin-1
      {"\xC0\x80", false},                // overlong NUL
      {"\xE0\x80\xAF", false},            // overlong slash
      {"\xED\xA0\x80", false},            // a surrogate
      {"\xF4\x90\x80\x80", false},        // beyond U+10FFFF
      {"ok \xE2\x82", false},              // cut short at the end
      {"\xE2\x82\xAC\x80", false},        // a stray continuation byte
      // Every valid sequence counts, continuation bytes 0x80 and 0xBF included, at each
      // place and for each lead byte whose second byte has bounds of its own.
      {"\xC2\xBF \xC3\xBF \xC3\x80 \xC2\x80 \xDF\xBF", true},  // "¿ ÿ À", U+0080, U+07FF
      {"\xE0\xA0\x80 \xE0\xBF\xBF", true},
      {"\xE1\x80\x80 \xEC\xBF\xBF \xEF\xBF\xBF", true},
      {"\xED\x80\x80 \xED\x9F\xBF \xEE\x80\x80", true},
      {"\xF0\x90\x80\x80 \xF0\xBF\xBF\xBF", true},
      {"\xF1\x80\x80\x80 \xF3\xBF\xBF\xBF", true},
      {"\xF4\x80\x80\x80 \xF4\x8F\xBF\xBF", true},
      {"\xC2\xC0", false},                // one past the top
      {"\xE0\x9F\xBF", false},            // below the bounds of E0
      {"\xF0\x8F\xBF\xBF", false},        // below the bounds of F0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(IsMultiByteUtf8(c.bytes), c.utf8);
  }
}

TEST(SourceTextTest, OnlyDeclarationsOfOtherCharsetsCount) {
  EXPECT_TRUE(DeclaresOtherCharset("<META HTTP-EQUIV='Content-Type' CONTENT='text/html; charset=koi8-r'>"));
  EXPECT_TRUE(DeclaresOtherCharset("<meta charset=\"windows-1250\"/>"));
  EXPECT_FALSE(DeclaresOtherCharset("<meta charset=utf-8>"));
  EXPECT_FALSE(DeclaresOtherCharset("<meta http-equiv=content-type content='text/html; charset=UTF-8'>"));
  EXPECT_FALSE(DeclaresOtherCharset("<meta name=description content='about 1252 things'>"));
  EXPECT_FALSE(DeclaresOtherCharset("<metadata charset=koi8-r>"));
  EXPECT_FALSE(DeclaresOtherCharset("<meta charset=\"no-such-set\">"));
}

class CharsetTest : public ::testing::Test {
 protected:
  // Reads `source` to its end, applying meta tags the way the builder does; returns the
  // text of all text runs in UTF-8 and the positions of their characters.
  std::string ReadText(std::string source, std::vector<int32_t>* positions = nullptr) {
    reader.Begin(std::move(source));
    reader.NextCh();
    std::string text;
    for (reader.NextSymbol(); reader.Sym() != SymEof; reader.NextSymbol()) {
      if (reader.Sym() == SymMeta) {
        auto text = [&](Symbol s) {
          const Attribute* a = reader.Attributes().FindAttr(s);
          return a ? std::string(a->AttrText) : std::string();
        };
        reader.ApplyMetaCharset(text(SymHttpEquiv), text(SymContent), text(SymCharset));
      }
      if (reader.Sym() != SymText) continue;
      text += Utf16ToUtf8(reader.Token().AsText());
      if (positions) {
        const auto p = reader.Token().Positions();
        positions->insert(positions->end(), p.begin(), p.end());
      }
    }
    return text;
  }

  HtmlReader reader;
};

TEST_F(CharsetTest, ByteOrderMarkWinsOverMetaAndPositionsCountTheMark) {
  const std::string source =
      "\xEF\xBB\xBF<meta http-equiv=Content-Type content='text/html; charset=windows-1251'>"
      "\xC3\xA9t\xC3\xA9";
  std::vector<int32_t> positions;
  EXPECT_EQ(ReadText(source, &positions), "\xC3\xA9t\xC3\xA9");
  EXPECT_EQ(reader.CodePage(), 65001);
  const int32_t first = static_cast<int32_t>(source.find("\xC3\xA9t"));
  EXPECT_THAT(positions, ElementsAre(first, first + 2, first + 3));
}

TEST_F(CharsetTest, MetaCharsetDecidesTheCodePage) {
  struct Case {
    const char* content;
    int codePage;
  };
  const Case cases[] = {
      {"text/html; charset=iso-8859-15", 28605},
      {"text/html; charset=ISO-8859-1", 1252},
      {"text/html; charset=koi8-r", 20866},
      {"text/html; charset=iso-8859-2", 28592},
      {"text/html; charset=windows-1250", 1250},
      {"text/html; charset=utf-8", 65001},
      {"text/html; charset=unheard-of", 1252},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content);
    ReadText(std::string("<meta http-equiv=\"content-type\" content=\"") + c.content + "\">x");
    EXPECT_EQ(reader.CodePage(), c.codePage);
  }
  // Other meta tags leave it alone.
  ReadText("<meta name=content-type content='charset=utf-8'>");
  EXPECT_EQ(reader.CodePage(), 1252);
}

TEST_F(CharsetTest, UndeclaredDocumentsAreReadAsUtf8WhenTheirBytesAre) {
  struct Case {
    std::string source;
    std::string text;  // as UTF-8
    int codePage;
  };
  const Case cases[] = {
      // Valid UTF-8 with accents and curly quotes, nothing declared.
      {"<p>caf\xC3\xA9 \xE2\x80\x9Cq\xE2\x80\x9D", "caf\xC3\xA9 \xE2\x80\x9Cq\xE2\x80\x9D", 65001},
      // Second bytes at either end of their range: "¿", "ÿ", "À".
      {"<p>\xC2\xBF Qu\xC3\xA9? \xC3\xBF \xC3\x80", "\xC2\xBF Qu\xC3\xA9? \xC3\xBF \xC3\x80", 65001},
      // Not UTF-8: the ANSI default.
      {"<p>caf\xE9", "caf\xC3\xA9", 1252},
      // ASCII only: the ANSI default stays for what references produce.
      {"<p>cafe", "cafe", 1252},
      // A declaration of another set wins over the look of the bytes.
      {"<meta http-equiv=content-type content='text/html; charset=windows-1251'>\xD0\x94",
       "\xD0\xA0\xE2\x80\x9D", 1251},
      // The later form of the declaration, naming UTF-8 after the title.
      {"<title>\xC3\xA9</title><meta charset=\"utf-8\">\xC3\xA9", "\xC3\xA9\xC3\xA9", 65001},
      {"<meta charset=windows-1251>\xC4\xE0", "\xD0\x94\xD0\xB0", 1251},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(ReadText(c.source), c.text);
    EXPECT_EQ(reader.CodePage(), c.codePage);
    EXPECT_FALSE(reader.ByteOrderMark());
  }
  // A byte-order mark wins over the later form too.
  EXPECT_EQ(ReadText("\xEF\xBB\xBF<meta charset=windows-1251>\xC3\xA9"), "\xC3\xA9");
  EXPECT_EQ(reader.CodePage(), 65001);
}

// A document in UTF-16 with its byte-order mark, little or big endian.
std::string Utf16Document(std::u16string_view text, bool littleEndian) {
  std::string bytes = littleEndian ? "\xFF\xFE" : "\xFE\xFF";
  for (const char16_t c : text) {
    const char low = static_cast<char>(c & 0xFF);
    const char high = static_cast<char>(c >> 8);
    bytes.push_back(littleEndian ? low : high);
    bytes.push_back(littleEndian ? high : low);
  }
  return bytes;
}

TEST_F(CharsetTest, EncodingsDeclaredByLabelOrByteOrderMark) {
  struct Case {
    std::string source;
    std::string text;  // as UTF-8
  };
  const Case cases[] = {
      {"<meta charset=koi8-r>\xF0\xD2\xC9\xD7\xC5\xD4", "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82"},
      {"<meta http-equiv=Content-Type content='text/html; charset=KOI8-U'>\xA4", "\xD1\x94"},
      {"<meta charset=\"latin2\">\xB9", "\xC5\xA1"},
      {"<meta charset=iso-8859-15>\xA4", "\xE2\x82\xAC"},
      {"<meta charset=windows-874>\xA1", "\xE0\xB8\x81"},
      {"<meta charset=gb18030>a\x81\x30\x81\x30", "a\xC2\x80"},
      {"<meta charset=big5>\xA4\x40", "\xE4\xB8\x80"},
      {"<meta charset=euc-kr>\xB0\xA1", "\xEA\xB0\x80"},
      // A known label decides even against bytes that look like UTF-8 ...
      {"<meta charset=us-ascii>caf\xC3\xA9", "caf\xC3\x83\xC2\xA9"},
      // ... an unknown one falls back: here the bytes are UTF-8.
      {"<meta charset=x-unheard-of>caf\xC3\xA9", "caf\xC3\xA9"},
      {"<meta charset=utf-16>caf\xC3\xA9", "caf\xC3\xA9"},
      // UTF-16 by its byte-order mark, which wins over what the text says.
      {Utf16Document(u"<p>caf\u00E9 \u041F\U0001F600", true), "caf\xC3\xA9 \xD0\x9F\xF0\x9F\x98\x80"},
      {Utf16Document(u"<meta charset=windows-1251><p>\u041F", false), "\xD0\x9F"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(ReadText(c.source), c.text);
  }
}

TEST_F(CharsetTest, FourByteCharactersKeepThePositionsOfTheirBytes) {
  const std::string source = "<meta charset=gb18030>a\x81\x30\x81\x30\x95\x32\x82\x36" "b";
  std::vector<int32_t> positions;
  EXPECT_EQ(ReadText(source, &positions), "a\xC2\x80\xF0\xA0\x80\x80" "b");
  const int32_t a = static_cast<int32_t>(source.find('a', 20));
  EXPECT_THAT(positions, ElementsAre(a, a + 1, a + 5, a + 5, a + 9));  // a surrogate pair shares one
}

TEST_F(CharsetTest, TextAfterAMetaTagIsReadInItsCodePage) {
  EXPECT_EQ(ReadText("<meta http-equiv=content-type content='text/html; charset=windows-1251'>\xC4\xE0"),
            "\xD0\x94\xD0\xB0");  // "Да"
}

TEST_F(CharsetTest, JapaneseDocuments) {
  EXPECT_EQ(ReadText("x" + kJis + "y"), "x\xE3\x81\x82\xE3\x81\x84y");
  EXPECT_TRUE(reader.ConvertedToShiftJis());
  EXPECT_EQ(reader.CodePage(), 932);

  // Declared EUC-JP: converted when the meta tag is read, in place.
  EXPECT_EQ(ReadText("<meta http-equiv=content-type content='text/html; charset=EUC-JP'>" + kEuc),
            "\xE3\x81\x82\xE3\x81\x84");
  EXPECT_TRUE(reader.ConvertedToShiftJis());
}

TEST_F(CharsetTest, EncodingFromTextConvertsEucJpOnce) {
  // EUC-JP 0xE0 0xA4 is Shift_JIS 0xE0 0xA2, which a second conversion would change again.
  reader.Begin("<p>\xE0\xA4");
  EXPECT_EQ(reader.EncodingFromText("text/html; charset=euc-jp")->charset, kShiftJisCharset);
  EXPECT_EQ(reader.EncodingFromText("text/html; charset=euc-jp")->charset, kShiftJisCharset);
  EXPECT_TRUE(reader.ConvertedToShiftJis());
  reader.NextCh();
  reader.NextSymbol();
  reader.NextSymbol();
  // The reader's own code page is still 1252 (no stack to apply the charset to), which
  // shows the converted bytes one by one.
  EXPECT_EQ(Utf16ToUtf8(reader.Token().AsText()), "\xC3\xA0\xC2\xA2");
  EXPECT_EQ(reader.EncodingFromText("charset=shift_jis")->charset, kShiftJisCharset);
  EXPECT_EQ(reader.EncodingFromText("charset=shift_jis")->codePage, 932);
  EXPECT_FALSE(reader.EncodingFromText("nothing known").has_value());
}

TEST_F(CharsetTest, MoreThanAHundredNulBytesEndTheDocument) {
  EXPECT_EQ(ReadText("a" + std::string(100, '\0') + "b"), "a b");
  EXPECT_EQ(ReadText("a" + std::string(101, '\0') + "b"), "a ");
}

TEST_F(CharsetTest, PropertyStackCarriesTheCodePage) {
  PropStack stack;
  stack.Push(std::make_unique<Properties>(&stack)).SetCharset(kDefaultCharset);
  reader.Begin("\xEF\xBB\xBFx", &stack);
  EXPECT_EQ(stack[0].TextCodePage, 65001);
  EXPECT_EQ(stack[0].FontCharset, 0);
  EXPECT_EQ(reader.CodePage(), 65001);

  stack[0].SetCharset(kDefaultCharset);
  reader.Begin("<meta http-equiv=content-type content='charset=windows-1253'>", &stack);
  reader.NextCh();
  reader.NextSymbol();
  reader.ApplyMetaCharset("Content-Type", reader.Attributes().FindAttr(SymContent)->AttrText);
  EXPECT_EQ(stack.Top().FontCharset, kGreekCharset);
  EXPECT_EQ(reader.CodePage(), 1253);

  stack[0].SetCharset(kDefaultCharset);
  reader.Begin("x" + kJis, &stack);
  EXPECT_EQ(stack[0].FontCharset, kShiftJisCharset);
  EXPECT_EQ(reader.CodePage(), 932);
}

}  // namespace
}  // namespace folium
