/*
 * Feeds short HTML strings to HtmlReader and checks what comes out: symbols, token text, the
 * source position of each UTF-16 unit, attributes and the calls made to the handlers. The fixture
 * owns one reader per test. Start loads a source and reads its first symbol, so code pages and
 * handlers that matter to that symbol are set before it; they stay set for later sources in the
 * same test. ReadAll collects the whole symbol stream, while textareas, scripts and style elements
 * are read by their own calls once their start tag is the current symbol.
 */
#include "html/html_reader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/codepage.h"
#include "styles/default_styles.h"
#include "styles/properties.h"
#include "styles/style_list.h"

namespace folium {
namespace {

using ::testing::ElementsAre;

// One step of the symbol stream in a form that can be compared and printed. GoogleTest finds
// PrintTo by argument lookup, so a mismatch shows the symbol number and its text instead of raw
// bytes.
struct ReadSymbol {
  Symbol sym;
  std::string text;  // the token as UTF-8
  friend bool operator==(const ReadSymbol&, const ReadSymbol&) = default;
  friend void PrintTo(const ReadSymbol& s, std::ostream* os) { *os << int(s.sym) << ":\"" << s.text << "\""; }
};

ReadSymbol Text(std::string t) { return {SymText, std::move(t)}; }
// Symbols other than text are expected with an empty token, so a tag that left characters in the
// token would fail the comparison.
ReadSymbol Tag(Symbol s) { return {s, ""}; }
const ReadSymbol kEof{SymEof, ""};

class HtmlReaderTest : public ::testing::Test {
 protected:
  // The order matters: Begin takes the source, NextCh loads the first character, and NextSymbol
  // needs that character to decide what the first symbol is.
  void Start(std::string source) {
    reader.Begin(std::move(source));
    reader.NextCh();
    reader.NextSymbol();
  }

  // Every symbol up to and including the end of the source.
  std::vector<ReadSymbol> ReadAll(std::string source) {
    Start(std::move(source));
    std::vector<ReadSymbol> out;
    // The bound keeps a reader that never reaches SymEof from hanging the test; the list then
    // lacks its final kEof and the comparison fails.
    for (int guard = 0; guard < 10000; ++guard) {
      // Stored before the end test so that SymEof is itself part of the result, which is why the
      // expected lists finish with kEof.
      out.push_back({reader.Sym(), Utf16ToUtf8(reader.Token().AsText())});
      if (reader.Sym() == SymEof) break;
      reader.NextSymbol();
    }
    return out;
  }

  // Positions of the current token's characters.
  std::vector<int32_t> Positions() const {
    // Copied into a vector so the matchers work on a plain container. There is one entry per
    // UTF-16 unit, so a surrogate pair contributes two.
    const auto p = reader.Token().Positions();
    return {p.begin(), p.end()};
  }

  std::u16string TokenText() const { return std::u16string(reader.Token().AsText()); }

  HtmlReader reader;
};

TEST_F(HtmlReaderTest, LessThanSignIsTextUnlessATagFollows) {
  EXPECT_THAT(ReadAll("a < b"), ElementsAre(Text("a "), Text("<"), Text(" b"), kEof));
  // B is the bold tag; a letter right after the sign makes a tag.
  EXPECT_THAT(ReadAll("a<b"), ElementsAre(Text("a"), Tag(SymB), kEof));
  EXPECT_THAT(ReadAll("x<frob>y"), ElementsAre(Text("x"), Tag(SymUnknownTag), Text("y"), kEof));
}

TEST_F(HtmlReaderTest, EveryLineEndStyleReadsTheSame) {
  // The line end between the words and the tab each read as one blank. The line end after the
  // closing tag still yields a text symbol of its own, a single blank.
  const std::vector<ReadSymbol> expected = {Tag(SymP), Text("one two three"), Tag(SymPEnd), Text(" "), kEof};
  for (const char* eol : {"\r\n", "\n", "\r", "\n\r"}) {
    SCOPED_TRACE(testing::PrintToString(std::string(eol)));
    const std::string source = std::string("<p>one") + eol + "two\tthree</p>" + eol;
    EXPECT_EQ(ReadAll(source), expected);
  }
  // Two line ends stay two line ends in every style (as seen inside a textarea).
  for (const char* eol : {"\r\n", "\n", "\r", "\n\r"}) {
    // Blanks collapse in ordinary text, which would hide a doubled line end; a textarea keeps its
    // lines apart. "\n\r\n\r" must therefore count as two ends, not three, and each one arrives as
    // "\r\n".
    struct Lines : TextAreaTarget {
      std::vector<std::string> lines;
      void AddLine(std::string_view l) override { lines.emplace_back(l); }
      void Finish() override {}
    } lines;
    Start(std::string("<textarea>a") + eol + eol + "b</textarea>");
    reader.ReadTextArea(lines);
    EXPECT_THAT(lines.lines, ElementsAre("a\r\n", "\r\n", "b"));
  }
}

TEST_F(HtmlReaderTest, TextRunsCollapseBlanksAndKeepPositions) {
  Start("ab  \r\n cd<");
  EXPECT_EQ(TokenText(), u"ab cd");
  // The blanks at 2 to 6, line end included, become one blank that keeps the position of the
  // first, so "c" follows at 7.
  EXPECT_THAT(Positions(), ElementsAre(0, 1, 2, 7, 8));
  EXPECT_EQ(reader.TagStartPos(), 0);
}

TEST_F(HtmlReaderTest, HeadingTagsCarryTheirLevel) {
  Start("<h2 class=x>");
  EXPECT_EQ(reader.Sym(), SymH);
  EXPECT_EQ(reader.HeadingLevel(), 2);
  ASSERT_EQ(reader.Attributes().Count(), 1u);
  EXPECT_EQ(reader.Attributes()[0].AttrSymbol, SymClass);
  EXPECT_EQ(reader.Attributes()[0].AttrText, "x");

  Start("</H6>");
  EXPECT_EQ(reader.Sym(), SymHEnd);
  EXPECT_EQ(reader.HeadingLevel(), 6);

  // Levels stop at 6: H7 is an unknown tag and reports level 0, as does a known tag that is no
  // heading.
  Start("<H7>");
  EXPECT_EQ(reader.Sym(), SymUnknownTag);
  EXPECT_EQ(reader.HeadingLevel(), 0);

  Start("<p>");
  EXPECT_EQ(reader.HeadingLevel(), 0);
}

TEST_F(HtmlReaderTest, TagForms) {
  struct Case {
    const char* source;
    Symbol sym;
    size_t attributes;
  };
  // The count includes attributes without a value, such as ismap and border. The slash of "<br/>"
  // and the contents of "<?xml ...?>" add none.
  const Case cases[] = {
      {"<br/>", SymBr, 0},
      {"<BR >", SymBr, 0},
      {"</br>", SymUnknownTag, 0},  // BR has no end symbol
      {"</p>", SymPEnd, 0},
      {"<?xml version='1.0'?>", SymUnknownTag, 0},
      {"<img src=a.gif alt='x' ismap>", SymImg, 3},
      {"<a href=\"x>y\">", SymA, 1},  // a quoted value may hold a greater-than sign
      {"<table border cellpadding=2>", SymTable, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    Start(c.source);
    EXPECT_EQ(reader.Sym(), c.sym);
    EXPECT_EQ(reader.Attributes().Count(), c.attributes);
    // A current character of 0 marks the end of the source, so this fails if the closing ">" or
    // anything before it is left unread.
    EXPECT_EQ(reader.CurChar(), 0) << "the whole tag is consumed";
  }
  Start("<a href=\"x>y\">");
  EXPECT_EQ(reader.Attributes().FindAttr(SymHref)->AttrText, "x>y");
}

TEST_F(HtmlReaderTest, AttributeValuesAndNumbers) {
  struct Case {
    const char* source;
    Symbol attr;
    const char* text;
    int32_t number;
  };
  // AttrText keeps the value as written, while AttrNumber reads the number it starts with,
  // skipping leading blanks and ignoring what follows: " 7px " gives 7, "x9" gives 0. Halves go to
  // the even neighbour (12.5 to 12, 13.5 to 14), and a number too large stops at 2147483647.
  // Without a value, border counts as 1 but width as 0. A percent sign after a blank still joins
  // its number.
  const Case cases[] = {
      {"<table border>", SymBorder, "", 1},
      {"<table width>", SymWidth, "", 0},
      {"<td width=50%>", SymWidth, "50%", 50},
      {"<td width=50 %>", SymWidth, "50%", 50},
      {"<td width='50%'>", SymWidth, "50%", 50},
      {"<td width=' 7px '>", SymWidth, " 7px ", 7},
      {"<font size=+2>", SymSize, "+2", 2},
      {"<font size=-1>", SymSize, "-1", -1},
      {"<td width=12.5>", SymWidth, "12.5", 12},
      {"<td width=13.5>", SymWidth, "13.5", 14},
      {"<td width='.6'>", SymWidth, ".6", 1},
      {"<td width=abc>", SymWidth, "abc", 0},
      {"<td width='x9'>", SymWidth, "x9", 0},
      {"<td width='99999999999'>", SymWidth, "99999999999", 2147483647},
      {"<font COLOR=#FF0000>", SymColor, "#FF0000", 0},
      {"<p data-x=1>", SymUnknownAttr, "1", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    Start(c.source);
    ASSERT_EQ(reader.Attributes().Count(), 1u);
    const Attribute& a = reader.Attributes()[0];
    EXPECT_EQ(a.AttrSymbol, c.attr);
    EXPECT_EQ(a.AttrText, c.text);
    EXPECT_EQ(a.AttrNumber, c.number);
    EXPECT_EQ(a.AttrCodePage, 1252);
  }
  Start("<p data-x=1>");
  // An attribute without a symbol of its own can be told apart only by its name, which is stored
  // in upper case.
  EXPECT_EQ(reader.Attributes()[0].AttrName, "DATA-X");
}

TEST_F(HtmlReaderTest, LineBreaksInsideQuotedValues) {
  // What happens to a line break depends on the attribute: alt and title keep it, written as
  // "\r\n" whatever the source used, while src and name drop it and join the parts.
  Start("<img alt='a\nb' title=\"c\r\nd\" src='x\ny.gif' name=\"p\rq\">");
  const AttributeList& attrs = reader.Attributes();
  EXPECT_EQ(attrs.FindAttr(SymAlt)->AttrText, "a\r\nb");
  EXPECT_EQ(attrs.FindAttr(SymTitle)->AttrText, "c\r\nd");
  EXPECT_EQ(attrs.FindAttr(SymSrc)->AttrText, "xy.gif");
  EXPECT_EQ(attrs.FindAttr(SymName)->AttrText, "pq");
}

TEST_F(HtmlReaderTest, IdAttributesAreReported) {
  std::vector<std::pair<std::string, int32_t>> ids;
  reader.Handlers.OnIdAttribute = [&](std::string_view id, int32_t pos) { ids.emplace_back(id, pos); };
  // The reported position is that of the character after the value, quotes included: the ">" at 9
  // for the first tag and at 32 for the last. The empty id is not reported.
  ReadAll("<p id=top>x<p id=''><a ID=\"Sec2\">");
  EXPECT_THAT(ids, ElementsAre(std::pair<std::string, int32_t>("top", 9),
                               std::pair<std::string, int32_t>("Sec2", 32)));
}

TEST_F(HtmlReaderTest, AmpersandSpellingsGiveOneAmpersandAtTheirStart) {
  for (const char* ref : {"&amp;", "&#38;", "&#x26;", "&#X26"}) {
    SCOPED_TRACE(ref);
    const std::string source = std::string("x") + ref + "y";
    Start(source);
    EXPECT_EQ(TokenText(), u"x&y");
    // The ampersand takes the position of the reference's first character, 1, and "y" keeps its
    // own. For "x&amp;y", 7 bytes long, that is 6.
    EXPECT_THAT(Positions(), ElementsAre(0, 1, static_cast<int32_t>(source.size() - 1)));
  }
}

TEST_F(HtmlReaderTest, NumericReferencesBetween127And159AreBytesOfTheCodePage) {
  Start("a&#150;b");  // Windows-1252 byte 0x96
  EXPECT_EQ(TokenText(), u"a\u2013b");
  EXPECT_THAT(Positions(), ElementsAre(0, 1, 7));

  // A named reference gives its character whatever the code page.
  for (int codePage : {1252, 1251, kCodePageUtf8}) {
    reader.DefaultCodePage = codePage;
    Start("&ndash;");
    EXPECT_EQ(TokenText(), u"\u2013") << codePage;
  }
  reader.DefaultCodePage = 1251;
  Start("&#150;");
  EXPECT_EQ(TokenText(), u"\u2013");  // 0x96 is the en dash in 1251 too
  reader.DefaultCodePage = 1253;
  // Byte 162 is a Greek letter in code page 1253, so getting the cent sign shows that the code
  // page was not consulted.
  Start("&#162;");
  EXPECT_EQ(TokenText(), u"\u00A2") << "above 159 the number is the character";
}

// 128 and 159 are the first and last of the code page's own characters written as
// numbers; 127 and 160 lie just outside them.
TEST_F(HtmlReaderTest, NumericReferencesAtBothEndsOfTheCodePageRange) {
  struct Case {
    const char* source;
    const char16_t* text;  // in text
    const char* bytes;     // in an attribute value, code page 1252
  };
  // In text the number is decoded through the code page, so 128 becomes U+20AC; in an attribute
  // value, which is held in that code page, the same number is simply byte 0x80.
  const Case cases[] = {
      {"&#128;", u"\u20AC", "\x80"},   // euro sign
      {"&#x80;", u"\u20AC", "\x80"},
      {"&#130;", u"\u201A", "\x82"},   // single low quotation mark
      {"&#150;", u"\u2013", "\x96"},   // en dash
      {"&#151;", u"\u2014", "\x97"},   // em dash
      {"&#158;", u"\u017E", "\x9E"},   // z with caron
      {"&#159;", u"\u0178", "\x9F"},   // Y with diaeresis
      {"&#x9F;", u"\u0178", "\x9F"},
      {"&#127;", u"\u007F", "\x7F"},
      {"&#160;", u"\u00A0", "\xA0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    Start(std::string("a") + c.source + "b");
    EXPECT_EQ(TokenText(), std::u16string(u"a") + c.text + u"b");
    Start(std::string("<a title='") + c.source + "'>");
    ASSERT_NE(reader.Attributes().FindAttr(SymTitle), nullptr);
    EXPECT_EQ(reader.Attributes().FindAttr(SymTitle)->AttrText, c.bytes);
  }
}

TEST_F(HtmlReaderTest, ReferencesThatDoNotResolveStayAsWritten) {
  struct Case {
    const char* source;
    const char16_t* text;
  };
  const Case cases[] = {
      {"&foo;", u"&foo;"},
      {"&AMP;", u"&AMP;"},  // names are case-sensitive
      {"a & b", u"a & b"},
      {"&#xyz", u"&#xyz"},
      {"&#;", u"&#;"},
      {"&copyright", u"&copyright"},
      {"&#9;x", u" x"},
      {"&#7;", u"?"},
      {"&#128512;", u"\U0001F600"},
      {"&#99999999999999;", u"\uFFFD"},
      {"&#xD800;", u"\uFFFD"},
      {"&apos;", u"\u2019"},
      {"&euro", u"\u20AC"},  // in text the semicolon is optional
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    Start(c.source);
    EXPECT_EQ(TokenText(), c.text);
  }
  Start("&foo;");
  EXPECT_THAT(Positions(), ElementsAre(0, 1, 2, 3, 4));
  Start("x&#128512;");
  // U+1F600 needs two UTF-16 units, and both carry the position of the reference's ampersand.
  EXPECT_THAT(Positions(), ElementsAre(0, 1, 1));
}

TEST_F(HtmlReaderTest, ReferencesInAttributeValuesAreEncodedInTheCodePage) {
  // Unlike in text, a named reference in a value needs its semicolon, so "&euro" stays as written.
  Start("<a title='&euro;' alt='&euro' href='?a=1&amp;b=2&#150;&#x41;&nbsp;'>");
  const AttributeList& attrs = reader.Attributes();
  EXPECT_EQ(attrs.FindAttr(SymTitle)->AttrText, "\x80");
  EXPECT_EQ(attrs.FindAttr(SymAlt)->AttrText, "&euro");
  // The literal is split because "A" is a hex digit and would otherwise be taken into the \x96
  // escape.
  EXPECT_EQ(attrs.FindAttr(SymHref)->AttrText, "?a=1&b=2\x96" "A\xA0");

  reader.DefaultCodePage = kCodePageUtf8;
  Start("<a title='&euro;&eacute;' alt=&lt;x&gt;>");
  EXPECT_EQ(reader.Attributes().FindAttr(SymTitle)->AttrText, "\xE2\x82\xAC\xC3\xA9");
  EXPECT_EQ(reader.Attributes().FindAttr(SymAlt)->AttrText, "<x>");
  EXPECT_EQ(reader.Attributes()[0].AttrCodePage, kCodePageUtf8);
}

TEST_F(HtmlReaderTest, CommentsDeclarationsAndServerBlocksAreSkipped) {
  struct Case {
    const char* source;
    const char16_t* text;
  };
  // Where one of these stands inside text, the text on both sides must come out as one token,
  // "ab", so skipping it may not end the run.
  const Case cases[] = {
      {"a<!-- x -->b", u"ab"},
      {"a<!-- x -- >b", u"ab"},
      {"a<!-- x --!>b", u"ab"},
      {"a<!------>b", u"ab"},
      {"a<!-- <p> -- x -->b", u"ab"},
      {"a<!-->-->b", u"ab"},  // an opener right before ">" does not end the comment
      {"<!DOCTYPE html PUBLIC \"x\">a b", u"a b"},
      {"a<% if x > 1 %>b", u"ab"},
      {"a<%%>b", u"ab"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    Start(c.source);
    EXPECT_EQ(reader.Sym(), SymText);
    EXPECT_EQ(TokenText(), c.text);
    EXPECT_FALSE(reader.CommentLeftOpen());
  }
}

TEST_F(HtmlReaderTest, UnterminatedCommentEndsTheDocumentWhereItBegan) {
  EXPECT_THAT(ReadAll("<p>kept<!-- never closed <b>lost</b>"), ElementsAre(Tag(SymP), Text("kept"), kEof));
  EXPECT_TRUE(reader.CommentLeftOpen());
  // An unclosed declaration counts as an open comment too. The last case expects false again, so
  // the flag must not carry over from one source to the next.
  EXPECT_THAT(ReadAll("x<!DOCTYPE html"), ElementsAre(Text("x"), kEof));
  EXPECT_TRUE(reader.CommentLeftOpen());
  // An unclosed server block is no comment: it just runs to the end.
  EXPECT_THAT(ReadAll("x<% y"), ElementsAre(Text("x"), kEof));
  EXPECT_FALSE(reader.CommentLeftOpen());
}

TEST_F(HtmlReaderTest, ControlCharactersReadAsQuestionMarks) {
  // A control character ends the run before it and first yields an empty text symbol; the question
  // mark then opens the next run.
  EXPECT_THAT(ReadAll("a\x01" "b"), ElementsAre(Text("a"), Text(""), Text("?b"), kEof));
  Start("\x02");
  reader.NextSymbol();
  EXPECT_EQ(TokenText(), u"?");
  EXPECT_THAT(Positions(), ElementsAre(0));
}

TEST_F(HtmlReaderTest, MultiByteCharactersTakeThePositionOfTheirFirstByte) {
  reader.DefaultCodePage = kCodePageUtf8;
  Start("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80" "b\xFF" "c\xE2\x82" "d");
  EXPECT_EQ(TokenText(), u"a\u00E9\u20AC\U0001F600b\uFFFDc\uFFFDd");
  // The four-byte character at 6 fills two units, hence 6 twice. The stray byte 0xFF and the
  // cut-off pair 0xE2 0x82 each give one U+FFFD, and reading resumes at the very next byte, "d" at
  // 15.
  EXPECT_THAT(Positions(), ElementsAre(0, 1, 3, 6, 6, 10, 11, 12, 13, 15));

  reader.DefaultCodePage = 932;  // Shift_JIS
  Start("x\x82\xA0y");
  EXPECT_EQ(TokenText(), u"x\u3042y");
  EXPECT_THAT(Positions(), ElementsAre(0, 1, 3));
}

TEST_F(HtmlReaderTest, IncludeDirectivesAreReadInPlace) {
  std::string command;
  std::vector<std::string> params;
  reader.Handlers.OnInclude = [&](const std::string& c, std::vector<std::string> p) {
    command = c;
    params = std::move(p);
    return std::string("<b>in</b>");
  };
  const std::string source = "a<!--#include file=\"x &amp; y.htm\" virtual=/v.htm -->z";
  EXPECT_THAT(ReadAll(source), ElementsAre(Text("a"), Tag(SymB), Text("in"), Tag(SymBEnd), Text("z"), kEof));
  EXPECT_EQ(command, "include");
  // Parameters arrive as name=value with the quotes removed and references resolved.
  EXPECT_THAT(params, ElementsAre("file=x & y.htm", "virtual=/v.htm"));

  // Included text carries the position of the directive's end.
  Start(source);
  reader.NextSymbol();
  reader.NextSymbol();
  EXPECT_EQ(TokenText(), u"in");
  // The source ends in ">z", so size minus 2 is the directive's ">".
  const int32_t end = static_cast<int32_t>(source.size() - 2);
  EXPECT_THAT(Positions(), ElementsAre(end, end));
}

TEST_F(HtmlReaderTest, IncludesThatIncludeThemselvesStop) {
  int calls = 0;
  reader.Handlers.OnInclude = [&](const std::string&, std::vector<std::string>) {
    ++calls;
    return std::string("x<!--#again-->");
  };
  const std::vector<ReadSymbol> symbols = ReadAll("<!--#again-->");
  // Each call adds one "x" and another directive. At the limit the directive is dropped without a
  // call, and the letters, though from different depths, join into one text symbol.
  EXPECT_EQ(calls, static_cast<int>(HtmlReader::kMaxIncludeDepth));
  ASSERT_EQ(symbols.size(), 2u);
  EXPECT_EQ(symbols[0].text, std::string(HtmlReader::kMaxIncludeDepth, 'x'));
}

TEST_F(HtmlReaderTest, CommentsAreKeptWhenNoIncludeHandlerIsSet) {
  // With no handler the directive is passed over like any comment, so the text around it joins.
  EXPECT_THAT(ReadAll("a<!--#include file=x -->b"), ElementsAre(Text("ab"), kEof));
}

struct CollectedText : TextAreaTarget {
  std::vector<std::string> lines;
  bool finished = false;
  void AddLine(std::string_view line) override { lines.emplace_back(line); }
  void Finish() override { finished = true; }
};

TEST_F(HtmlReaderTest, TextAreaKeepsMarkupAsTextAndEndsAtItsEndTag) {
  // References are resolved inside a textarea but tags are not. The end tag matches in any case
  // and with a blank before ">", and ReadTextArea consumes it, so the next symbol is the text
  // after it.
  Start("<textarea>a &amp; <b>b</b>\nline 2&euro;</TEXTAREA >after");
  ASSERT_EQ(reader.Sym(), SymTextarea);
  CollectedText text;
  reader.ReadTextArea(text);
  EXPECT_THAT(text.lines, ElementsAre("a & <b>b</b>\r\n", "line 2\x80"));
  EXPECT_TRUE(text.finished);
  reader.NextSymbol();
  EXPECT_EQ(TokenText(), u"after");
}

TEST_F(HtmlReaderTest, TextAreaEndsAtTheEndOfTheSource) {
  Start("<textarea>abc\ndef</textar");
  CollectedText text;
  reader.ReadTextArea(text);
  // An end tag cut off by the end of the source is kept as text, and Finish is still called.
  EXPECT_THAT(text.lines, ElementsAre("abc\r\n", "def</textar"));
  EXPECT_TRUE(text.finished);
  reader.NextSymbol();
  EXPECT_EQ(reader.Sym(), SymEof);
}

TEST_F(HtmlReaderTest, ScriptsGoToTheHandlerWithoutTheirEndTag) {
  std::vector<std::string> seen;
  reader.Handlers.OnScript = [&](const std::string& name, const std::string& type, const std::string& src,
                                 const std::string& script) {
    seen = {name, type, src, script};
  };
  Start("<script language=JavaScript src=a.js>if (a<b && c) x('</p>');\n<!-- y -->\n</SCRIPT>z");
  ASSERT_EQ(reader.Sym(), SymScript);
  reader.ReadScript();
  // Without a type attribute the language is passed as the type. The script's text is raw apart
  // from its line ends, which become "\r\n".
  EXPECT_THAT(seen, ElementsAre("", "JavaScript", "a.js", "if (a<b && c) x('</p>');\r\n<!-- y -->\r\n"));
  EXPECT_FALSE(reader.RawMode);
  reader.NextSymbol();
  EXPECT_EQ(TokenText(), u"z");
}

TEST_F(HtmlReaderTest, ScriptsWithoutHandlerAreSkipped) {
  // The first "</script>" stands inside a comment of the script and must not end it; otherwise the
  // rest of that comment would be read as text before "z".
  Start("<script type=text/javascript><!-- document.write('</script>') --></script><!-- c -->z");
  reader.ReadScript();
  reader.NextSymbol();
  EXPECT_EQ(reader.Sym(), SymText);
  EXPECT_EQ(TokenText(), u"z");
}

TEST_F(HtmlReaderTest, StyleElementsAreReadIntoTheStyleSheet) {
  StyleList sheet;
  SetDefaults(sheet, DocumentDefaults());
  Start("<style type=text/css><!--\n p { color: red }\n--></style>x");
  ASSERT_EQ(reader.Sym(), SymStyle);
  reader.ReadStyleElement(sheet);
  // Reading stops on the "<" of the end tag, so SymStyleEnd still follows as a symbol, unlike with
  // scripts and textareas.
  EXPECT_EQ(reader.CurChar(), '<');
  const Properties* p = sheet.Find("p");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ((*p)[PropIndex::Color], PropValue(Rgb(255, 0, 0)));
  reader.NextSymbol();
  EXPECT_EQ(reader.Sym(), SymStyleEnd);
  reader.NextSymbol();
  EXPECT_EQ(TokenText(), u"x");

  // An empty style element does not take the text after it.
  Start("<style></style>Hello");
  reader.ReadStyleElement(sheet);
  reader.NextSymbol();
  EXPECT_EQ(reader.Sym(), SymStyleEnd);
  reader.NextSymbol();
  EXPECT_EQ(TokenText(), u"Hello");
}

TEST_F(HtmlReaderTest, ProgressIsReportedEvery4096Bytes) {
  std::vector<int> reports;
  reader.Handlers.OnProgress = [&](int percent) { reports.push_back(percent); };
  ReadAll(std::string(10000, 'x'));
  // Reading accounts for 75 percent of the progress: 4096 of 10000 bytes give 30 and 8192 give 61,
  // rounded down. A third report would need 12288 bytes.
  EXPECT_THAT(reports, ElementsAre(4096 * 75 / 10000, 8192 * 75 / 10000));
}

TEST_F(HtmlReaderTest, PlainTextHasNoMarkup) {
  reader.Begin("a<b><!-- c -->", nullptr, true);
  std::string read;
  // Plain text is read character by character with NextCh alone, without NextSymbol, until the 0
  // that marks the end.
  for (reader.NextCh(); reader.CurChar() != 0; reader.NextCh()) read.push_back(reader.CurChar());
  EXPECT_EQ(read, "a<b><!-- c -->");
}

}  // namespace
}  // namespace folium
