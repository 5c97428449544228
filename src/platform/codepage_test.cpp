/*
 * Literal bytes and literal UTF-16 text pin down the conversions between code pages, UTF-8 and
 * UTF-16. One table of byte and text pairs feeds the decoding, encoding, long-text and threading
 * tests, so its rows must hold in both directions. Input that converts one way only, such as
 * broken bytes or characters a page lacks, sits in tables local to its tests. The walking tests
 * check that stepping by character length agrees with the decoder, and the last tests take the
 * UTF-8 converters alone, ending with a round trip of all scalar values.
 */
#include "platform/codepage.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace folium {
namespace {

// The bytes are a std::string so that a row can hold zero bytes. Such a row must pass an explicit
// length, as those for 1200 and 1201 do, because a bare literal would end at its first zero.
struct DecodeCase {
  int page;
  std::string bytes;
  std::u16string text;
};

// The long-text test looks up its samples here, so 932, 936, 949 and 950 each need a row. A
// literal is split where a hex digit follows an escape: "\xD2" "ba" keeps the b and the a out of
// the escape.
const DecodeCase kDecodeCases[] = {
    {1252, "A\x80\x96\xE9\x9F", u"A\u20AC\u2013\u00E9\u0178"},
    {1252, "\x81\x8D\x8F\x90\x9D", u"\u0081\u008D\u008F\u0090\u009D"},
    {1250, "\x8A\xB9\xE8", u"\u0160\u0105\u010D"},
    {1251, "\xCF\xF0\xE8\x80", u"\u041F\u0440\u0438\u0402"},
    {1253, "\xC1\xE2\x80", u"\u0391\u03B2\u20AC"},
    {1254, "\xD0\xFD", u"\u011E\u0131"},
    {28592, "\xA1\xB1\xE8", u"\u0104\u0105\u010D"},
    {28605, "\xA4\xBC", u"\u20AC\u0152"},
    {28591, "\xA4\xE9", u"\u00A4\u00E9"},
    {20866, "\xC1\xF0", u"\u0430\u041F"},
    {21866, "\xA4", u"\u0454"},
    {437, "\xB0\x82", u"\u2591\u00E9"},
    {874, "\xA1", u"\u0E01"},
    // Vietnamese composes a letter with the tone mark that follows; the last letter is
    // held back until the end of the text.
    {1258, "a\xD2" "ba", u"\u1EA3ba"},
    {932, "a\x82\xA0\x93\xFA\x96\x7B\xB1", u"a\u3042\u65E5\u672C\uFF71"},
    {936, "\xD6\xD0\xCE\xC4\x80", u"\u4E2D\u6587\u20AC"},
    {949, "\xC7\xD1\xB1\xDB", u"\uD55C\uAE00"},
    {950, "\xA4\xA4\xA4\xE5", u"\u4E2D\u6587"},
    {65001, "h\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", u"h\u00E9\u20AC\U0001F600"},
    {866, "\x80\xAF\xE0", u"\u0410\u043F\u0440"},
    {10007, "\x80\xDF", u"\u0410\u044F"},
    {28606, "\xAA\xBA", u"\u0218\u0219"},
    {54936, "a\xD6\xD0\x81\x30\x81\x30\x95\x32\x82\x36", u"a\u4E2D\u0080\U00020000"},
    {1200, std::string("a\0\xAC\x20", 4), u"a\u20AC"},
    {1201, std::string("\0a\x20\xAC", 4), u"a\u20AC"},
    {1252, "", u""},
};

TEST(CodePage, DecodesEachPage) {
  for (const DecodeCase& c : kDecodeCases) {
    SCOPED_TRACE(c.page);
    EXPECT_TRUE(IsCodePageSupported(c.page));
    EXPECT_EQ(DecodeCodePage(c.page, c.bytes), c.text);
  }
}

// A character with two byte forms in a page may stand in the table only in the form the encoder
// writes.
TEST(CodePage, EncodingGivesTheBytesBack) {
  for (const DecodeCase& c : kDecodeCases) {
    SCOPED_TRACE(c.page);
    EXPECT_EQ(EncodeCodePage(c.page, c.text), c.bytes);
  }
}

// The count of U+FFFD matters as much as its place. E2 82 is a valid start, so it gives one, but
// A0 cannot follow ED, so ED A0 80 gives three.
TEST(CodePage, UndecodableBytesBecomeReplacementsAndDecodingGoesOn) {
  const DecodeCase cases[] = {
      {932, "\x81\x20" "A", u"\uFFFD A"},     // lead byte with a trail that cannot follow it
      {932, "A\x82", u"A\uFFFD"},             // lead byte cut off at the end
      {1253, "a\xAA" "b", u"a\uFFFDb"},       // a byte the page leaves undefined
      {936, "\xFF" "x", u"\uFFFDx"},
      {65001, "a\x80" "b", u"a\uFFFDb"},
      {65001, "\xC0\xAF", u"\uFFFD\uFFFD"},   // overlong
      {65001, "\xE2\x82" "A", u"\uFFFDA"},    // cut short: one replacement
      {65001, "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},  // encoded surrogate
      {65001, "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
      {65001, "\xF0\x9F\x98", u"\uFFFD"},
  };
  for (const DecodeCase& c : cases) {
    SCOPED_TRACE(c.page);
    EXPECT_EQ(DecodeCodePage(c.page, c.bytes), c.text);
  }
}

// 28602 lies between supported ISO 8859 numbers, so a plain range check from 28591 to 28606 would
// fail here.
TEST(CodePage, UnsupportedPagesFallBackToWindows1252) {
  EXPECT_FALSE(IsCodePageSupported(12345));
  EXPECT_FALSE(IsCodePageSupported(28602));
  EXPECT_EQ(DecodeCodePage(12345, "\x80\x81" "a"), u"\u20AC\u0081a");
  EXPECT_EQ(EncodeCodePage(12345, u"\u20AC\u4E2D"), "\x80?");
  // The platform's name for the default ANSI page.
  EXPECT_EQ(DecodeCodePage(0, "\x96"), u"\u2013");
}

// In 1252 the byte 0x80 is the euro sign, so U+0080 has no byte, while U+0081 keeps its own. For
// 65001 the replacement argument goes unused: a lone surrogate is written as U+FFFD.
TEST(CodePage, UnrepresentableCharactersBecomeTheReplacement) {
  struct Case {
    int page;
    std::u16string text;
    char replacement;
    std::string bytes;
  };
  const Case cases[] = {
      {1252, u"A\u4E2D", '?', "A?"},
      {1252, u"\u0080\u0081", '#', "#\x81"},          // U+0080 is not in the page
      {1252, u"x\U0001F600y", '?', "x?y"},            // one replacement for a pair
      {1252, u"\xD800z", '?', "?z"},                  // lone surrogate
      {1251, u"\u00E9\u0416", '?', "?\xC6"},
      {932, u"\u00E9\u3042", '_', "_\x82\xA0"},
      {936, u"a\U0001F600", '?', "a?"},
      {949, u"\u0416\xDC00", '*', "\xAC\xA8*"},
      {28592, u"\u20AC", '?', "?"},
      {65001, u"a\xD800", '?', "a\xEF\xBF\xBD"},     // UTF-8 shows every character
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    EXPECT_EQ(EncodeCodePage(c.page, c.text, c.replacement), c.bytes);
  }
}

// The 936 sample takes five bytes, so over the copies its two-byte characters begin at odd and
// even offsets alike, and a conversion done in even-sized pieces would have to cope with a split
// pair.
TEST(CodePage, LongTextRoundTripsThroughDoubleBytePages) {
  for (int page : {932, 936, 949, 950}) {
    SCOPED_TRACE(page);
    std::u16string sample;
    for (const DecodeCase& c : kDecodeCases) {
      if (c.page == page) sample = c.text;
    }
    // Without a matching row the sample would be empty, and the comparison below would pass
    // without testing anything.
    ASSERT_FALSE(sample.empty());
    std::u16string text;
    for (int i = 0; i < 20000; ++i) text += sample;
    const std::string bytes = EncodeCodePage(page, text);
    EXPECT_EQ(DecodeCodePage(page, bytes), text);
  }
}

TEST(CodePage, ManyPagesOnManyThreads) {
  // More pages than a thread keeps open at once, on several threads at the same time.
  std::vector<std::thread> threads;
  // Each thread writes only its own counter and the vector is never resized while they run, so no
  // lock is needed.
  std::vector<int> failures(4, 0);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t, &failures] {
      for (int round = 0; round < 20; ++round) {
        for (const DecodeCase& c : kDecodeCases) {
          if (DecodeCodePage(c.page, c.bytes) != c.text) ++failures[t];
          if (EncodeCodePage(c.page, c.text) != c.bytes) ++failures[t];
        }
      }
    });
  }
  // Joining comes before the counters are read, and a std::thread destroyed while still joinable
  // would end the program.
  for (std::thread& th : threads) th.join();
  EXPECT_EQ(failures, std::vector<int>(4, 0));
}

// The 932 rows probe both sides of each lead range: 81 to 9F and E0 to FC take two bytes, the
// katakana between them one. For 65001 the bit pattern alone decides, so C0 gives 2 although no
// valid sequence starts with it.
TEST(CodePage, CharByteLength) {
  struct Case {
    int page;
    uint8_t lead;
    int length;
  };
  const Case cases[] = {
      {1252, 0x41, 1}, {1252, 0x81, 1}, {1251, 0xE0, 1},
      {932, 0x41, 1},  {932, 0x80, 1},  {932, 0x81, 2}, {932, 0x9F, 2}, {932, 0xA0, 1},
      {932, 0xB1, 1},  {932, 0xDF, 1},  {932, 0xE0, 2}, {932, 0xFC, 2}, {932, 0xFD, 1},
      {936, 0x80, 1},  {936, 0x81, 2},  {936, 0xFE, 2}, {936, 0xFF, 1},
      {949, 0x81, 2},  {949, 0x7F, 1},  {950, 0xA4, 2}, {950, 0xFF, 1},
      {65001, 0x41, 1}, {65001, 0x80, 1}, {65001, 0xC0, 2}, {65001, 0xDF, 2},
      {65001, 0xE0, 3}, {65001, 0xEF, 3}, {65001, 0xF0, 4}, {65001, 0xF7, 4},
      {65001, 0xF8, 1}, {65001, 0xFF, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CharByteLength(c.page, c.lead), c.length)
        << "page " << c.page << " lead " << static_cast<int>(c.lead);
  }
}

TEST(CodePage, CharByteLengthWalksDecodedDoubleByteText) {
  // The walk by lead bytes meets every character the decoder produced.
  const std::string bytes = "a\x82\xA0" "b\x93\xFA\xB1\x96\x7B";
  size_t chars = 0;
  for (size_t i = 0; i < bytes.size(); i += CharByteLength(932, bytes[i])) ++chars;
  // Comparing with size() works because none of these characters needs a surrogate pair; both
  // sides are 6.
  EXPECT_EQ(chars, DecodeCodePage(932, bytes).size());
}

// The walk the reader makes to give each decoded character the position of its first
// byte must meet every character the decoder produced, four-byte ones and the broken
// starts of UTF-8 sequences included.
TEST(CodePage, CharByteLengthAtWalksEveryDecodedCharacter) {
  struct Case {
    int page;
    std::string bytes;
  };
  // In the 65001 row the walk takes a, C3 A9, the broken E2 82, the four-byte character, a lone
  // C3, C3 A9 and FF: 7 steps. The decoder gives 8 units, two of them one pair.
  const Case cases[] = {
      {54936, "a\xD6\xD0\x81\x30\x81\x30z\x95\x32\x82\x36"},
      {65001, "a\xC3\xA9\xE2\x82\xF0\x9F\x98\x80\xC3\xC3\xA9\xFF"},
      {932, "a\x82\xA0" "b\x93\xFA\xB1"},
      {1252, "caf\xE9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    size_t chars = 0;
    // The loop ends only because the length is at least 1, even for broken bytes.
    for (size_t i = 0; i < c.bytes.size(); i += CharByteLengthAt(c.page, c.bytes, i)) ++chars;
    std::u16string decoded = DecodeCodePage(c.page, c.bytes);
    size_t expected = 0;
    for (size_t k = 0; k < decoded.size(); ++k) {
      if (decoded[k] < 0xDC00 || decoded[k] >= 0xE000) ++expected;  // a pair is one character
    }
    EXPECT_EQ(chars, expected);
  }
}

TEST(Utf, Utf16ToUtf8) {
  EXPECT_EQ(Utf16ToUtf8(u"a\u00E9\u20AC\U0001F600"), "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
  EXPECT_EQ(Utf16ToUtf8(u"\U0010FFFF"), "\xF4\x8F\xBF\xBF");
  EXPECT_EQ(Utf16ToUtf8(u"x\xD83D"), "x\xEF\xBF\xBD");           // high surrogate at the end
  EXPECT_EQ(Utf16ToUtf8(u"\xDE00y"), "\xEF\xBF\xBDy");           // lone low surrogate
  // The first high surrogate is replaced alone; the second must still be free to pair with the low
  // one.
  EXPECT_EQ(Utf16ToUtf8(u"\xD83D\xD83D\xDE00"), "\xEF\xBF\xBD\xF0\x9F\x98\x80");
  EXPECT_EQ(Utf16ToUtf8(std::u16string(u"\0a", 2)), std::string("\0a", 2));
}

TEST(Utf, Utf8ToUtf16) {
  EXPECT_EQ(Utf8ToUtf16("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"), u"a\u00E9\u20AC\U0001F600");
  EXPECT_EQ(Utf8ToUtf16("\xF4\x8F\xBF\xBF"), u"\U0010FFFF");
  // A leading byte order mark is kept as a character, not stripped.
  EXPECT_EQ(Utf8ToUtf16("\xEF\xBB\xBFz"), u"\uFEFFz");
  EXPECT_EQ(Utf8ToUtf16("\xC3"), u"\uFFFD");
  EXPECT_EQ(Utf8ToUtf16("\xC3\xC3\xA9"), u"\uFFFD\u00E9");   // the second byte starts anew
  EXPECT_EQ(Utf8ToUtf16("\xE0\x80\x80"), u"\uFFFD\uFFFD\uFFFD");  // overlong
  EXPECT_EQ(Utf8ToUtf16("\xFE\xFF"), u"\uFFFD\uFFFD");
}

TEST(Utf, EveryCodePointRoundTrips) {
  std::u16string all;
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    // Lone surrogates would come back as U+FFFD, so they cannot take part.
    if (c >= 0xD800 && c < 0xE000) continue;
    if (c < 0x10000) {
      all.push_back(static_cast<char16_t>(c));
    } else {
      // U+1F600 less 0x10000 is 0xF600; its upper ten bits give D83D, its lower ten DE00.
      all.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
      all.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    }
  }
  EXPECT_EQ(Utf8ToUtf16(Utf16ToUtf8(all)), all);
}

}  // namespace
}  // namespace folium
