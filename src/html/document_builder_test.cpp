// Markup in, tree out: the shape of the document tree the builder makes, and the
// properties of its nodes that the markup decides.
#include "html/document_builder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "html/build_test_support.h"
#include "layout/font_obj.h"
#include "platform/codepage.h"
#include "styles/prop_index.h"

namespace folium {
namespace {

using testing_support::BuildFixture;
using P = PropIndex;

class DocumentBuilderTest : public BuildFixture {};

struct ShapeCase {
  const char* html;
  const char* tree;
};


TEST_F(DocumentBuilderTest, Shapes) {
  const ShapeCase cases[] = {
      // Text before the body tag is dropped when the body starts.
      {"Hello <body>World", "'World'"},
      // A body tag after content has no effect.
      {"<p>a<body bgcolor=red>b", "p['a'] 'b'"},
      // A run of P tags makes one paragraph.
      {"<p><p align=right>text</p></p>", "p['text']"},
      // A single space between blocks makes nothing.
      {"<p>a</p> <p>b</p>", "p['a'] p['b']"},
      // The break character ends the first section; finishing its text drops it again.
      {"text<br>more", "'text' 'more'"},
      {"a<br>", "'a'"},
      {"<br>", "'|'"},
      {"<h2>Title</h2>after", "h2['Title'] 'after'"},
      {"<h7>no heading</h7>", "'no heading'"},
      {"<div>a<div>b</div>c</div>d", "div['a' div['b'] 'c'] 'd'"},
      {"<center>c</center>d", "'c' 'd'"},
      {"<blockquote>q</blockquote>", "blockquote['q']"},
      // Lists.
      {"<ul><li>a<li>b</ul>", "ul[li:disc:1['a'] li:disc:2['b']]"},
      {"<ul><li></ul>", "ul[li:disc:1['~']]"},
      {"<ul></ul>x", "ul[] 'x'"},
      {"<ol start=5><li>a<li value=10>b<li>c</ol>", "ol[li:decimal:5['a'] li:decimal:10['b'] li:decimal:11['c']]"},
      {"<ol type=A><li>a</ol><ol type=i><li>b</ol>", "ol[li:upper-alpha:1['a']] ol[li:lower-roman:1['b']]"},
      {"<ul><li>1<ul><li>2<ul><li>3<ul><li>4</ul></ul></ul></ul>",
       "ul[li:disc:1['1' ul[li:circle:1['2' ul[li:square:1['3' ul[li:disc:1['4']]]]]]]]"},
      {"<ul type=plain><li>a</ul>", "ul[li:none:1['a']]"},
      {"<ul style='list-style-type:lower-alpha'><li>a</ul>", "ul[li:lower-alpha:1['a']]"},
      {"<dl><dt>t<dd>d</dl>", "dl[li:none:1['t'] li:none:2['d']]"},
      {"<li>x", "li:disc:1['x']"},
      // Rules, fieldsets and page breaks.
      {"a<hr>b", "'a' hr 'b'"},
      {"<fieldset><legend>L</legend>x</fieldset>", "fieldset{'L'}['x']"},
      {"<legend>loose</legend>", "'loose'"},
      {"<p>a</p><page><p>b", "p['a'] page p['b']"},
      {"a<br style='page-break-after:always'>b", "'a' page 'b'"},
      // The empty section left by a BR that clears floats stays, to take their height.
      {"a<br clear=all style='page-break-before:always'>b", "'a' '' page 'b'"},
      {"a<br clear=all><div>b</div>", "'a' '' div['b']"},
      // Preformatted text keeps its spaces, one section per line.
      {"<pre>a  b\nc</pre>", "pre[pre'a  b' pre'c']"},
      {"<pre>x < y &amp; z</pre>", "pre[pre'x < y & z']"},
      // PRE WRAP reads its content as flow and ends its text at its end tag, as PRE does.
      {"<pre wrap>code</pre>after", "'code' 'after'"},
      {"<div><pre wrap>code</pre>after</div>", "div['code' 'after']"},
      {"<ul><li>item<pre wrap>code</pre>after</ul>", "ul[li:disc:1['item'] 'code' 'after']"},
      // A stray end tag changes nothing.
      {"text</pre> more", "'text more'"},
      // Tags of later HTML versions keep their content in the flow.
      {"<header><nav>Menu</nav></header><main><article><p>Text</p></article></main><footer>End</footer>",
       "'Menu' p['Text'] 'End'"},
  };
  for (const ShapeCase& c : cases) {
    SCOPED_TRACE(c.html);
    EXPECT_EQ(Build(c.html), c.tree);
  }
}

TEST_F(DocumentBuilderTest, ParagraphsTakeTheAlignOfTheirLastTagAndEndAtTables) {
  Build("<p align=left><p align=right>text</p></p>");
  ASSERT_NE(Find<Section>(), nullptr);
  EXPECT_EQ(Find<Section>()->TextAlignCode, taRight);

  Build("<p>a<table><tr><td>x</table>");
  ASSERT_NE(Find<Block>(1), nullptr);
  EXPECT_EQ(Find<Block>(1)->ContentList->OwnerTag, "p");
  EXPECT_EQ(Find<Block>(1)->MargArray[P::MarginBottom], 0);
}

TEST_F(DocumentBuilderTest, ALineBreakEndsTheSectionAndTheNextHasNoIndent) {
  Build("<p style='text-indent:20px'>text<br>more");
  ASSERT_NE(Find<Section>(1), nullptr);
  EXPECT_EQ(Find<Section>(0)->TextIndentPx, 20);
  EXPECT_EQ(Find<Section>(1)->TextIndentPx, 0);
}

TEST_F(DocumentBuilderTest, AnchorsAndLinks) {
  Build("<a name=#Top>x</a> <a href=one>1<a href=two>2</a>");
  EXPECT_NE(doc.IDNames.Find("TOP"), nullptr);
  ASSERT_NE(Find<Section>(), nullptr);
  EXPECT_TRUE(Find<Section>()->HasAnchor);
  std::vector<const FontObj*> links;
  doc.Links.ForEach([&](FontObj* run) { links.push_back(run); });
  ASSERT_EQ(links.size(), 2u);
  EXPECT_EQ(links[0]->Url.URL, "one");
  EXPECT_EQ(links[1]->Url.URL, "two");
  EXPECT_NE(links[0]->Url.LinkID, links[1]->Url.LinkID);
  // The second link's start ended the first.
  EXPECT_GT(links[0]->Url.EndPos, links[0]->Url.StartPos);
  EXPECT_GT(links[1]->Url.EndPos, links[1]->Url.StartPos);
  EXPECT_LE(links[0]->Url.EndPos, links[1]->Url.StartPos);
}

TEST_F(DocumentBuilderTest, FontSizesFollowTheBaseFont) {
  struct Case {
    const char* html;
    int32_t height;  // of the text's font, pixels (negative: character height)
  };
  // Steps of the size table at 12 points: 3 is 12 points (16 pixels), 5 is 18 (24), 7 is 36 (48).
  const Case cases[] = {
      {"<font size=+2>x</font>", -24},
      {"<font size=9>x</font>", -48},
      {"<basefont size=2><font size=+1>x</font>", -16},
      {"<font size=3>x</font>", -16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.html);
    Build(c.html);
    const Section* s = Find<Section>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->FontRuns.At(0).TheFont().Height(), c.height);
  }
}

TEST_F(DocumentBuilderTest, StyleElementsInTheBodyApplyToWhatFollows) {
  Build("<p>a</p><style>p{color:red}</style><p>b</p>");
  ASSERT_NE(Find<Section>(1), nullptr);
  EXPECT_NE(Find<Section>(0)->FontRuns.At(0).TheFont().Color, Rgb(255, 0, 0));
  EXPECT_EQ(Find<Section>(1)->FontRuns.At(0).TheFont().Color, Rgb(255, 0, 0));
}

TEST_F(DocumentBuilderTest, LinkFontsOutliveTheTagThatStyledThem) {
  // Closing the span recomputes the link's fonts from its style attribute long after the
  // reader moved on from the tag that held it.
  Build("<span><a href=x style=\"color:red\"><b style=\"font-weight:normal\">x</span>y</a>");
  const Section* s = Find<Section>();
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->Text().substr(0, 2), u"xy");
  EXPECT_EQ(s->FontRuns.At(1).TheFont().Color, Rgb(255, 0, 0));
  EXPECT_TRUE(s->FontRuns.At(1).Url.IsLink());
}

// The text after a PRE WRAP is drawn in the font it would have without it.
TEST_F(DocumentBuilderTest, TheTextAfterAWrappedPreTakesTheOuterFontAgain) {
  Build("<p>after</p>");
  ASSERT_NE(Find<Section>(), nullptr);
  const std::string outer = Find<Section>()->FontRuns.At(0).TheFont().Name();
  Build("<pre wrap>code</pre>");
  ASSERT_NE(Find<Section>(), nullptr);
  const std::string pre = Find<Section>()->FontRuns.At(0).TheFont().Name();
  ASSERT_NE(pre, outer);
  const char* const cases[] = {
      "<pre wrap>code</pre>after",
      "<pre wrap>code</pre><p>after</p>",
      "<pre wrap>code</pre><table><tr><td>after</table>",
      "<ul><li>item<pre wrap>code</pre>after</ul>",
  };
  // The font the last character of a text is drawn in.
  auto fontAt = [&](std::u16string_view text) -> std::string {
    for (size_t i = 0; const Section* s = Find<Section>(i); ++i) {
      const size_t at = s->Text().find(text);
      if (at == std::u16string_view::npos) continue;
      return s->FontRuns.At(static_cast<int32_t>(at + text.size() - 1)).TheFont().Name();
    }
    return "(not found)";
  };
  for (const char* html : cases) {
    SCOPED_TRACE(html);
    Build(html);
    EXPECT_EQ(fontAt(u"code"), pre);
    EXPECT_EQ(fontAt(u"after"), outer);
  }
}

TEST_F(DocumentBuilderTest, AnOpenCommentEndsTheDocumentQuietly) {
  EXPECT_EQ(Build("<p>a</p>b<!-- never closed <p>c"), "p['a'] 'b'");
  EXPECT_TRUE(result.CommentLeftOpen);
}

TEST_F(DocumentBuilderTest, CharacterSets) {
  struct Case {
    std::string html;
    std::string text;  // UTF-8
  };
  const Case cases[] = {
      // A font tag names the character set of its text, as a meta tag would.
      {"<font charset=windows-1251>\xC4\xE0</font>", "\xD0\x94\xD0\xB0"},
      {"<font charset=utf-8>\xD0\x94</font>\xE9", "\xD0\x94\xC3\xA9"},
      // The byte-order mark wins over it.
      {"\xEF\xBB\xBF<font charset=windows-1251>\xC3\xA9</font>", "\xC3\xA9"},
      // An undeclared document whose bytes are UTF-8 reads as UTF-8.
      {"<p>caf\xC3\xA9 \xE2\x80\x9Cquoted\xE2\x80\x9D", "caf\xC3\xA9 \xE2\x80\x9Cquoted\xE2\x80\x9D"},
      {"<meta charset=\"windows-1252\"><p>caf\xC3\xA9", "caf\xC3\x83\xC2\xA9"},
      // A label of the Encoding Standard names the encoding itself, not only its script.
      {"<meta charset=koi8-r><p>\xC4\xC1", "\xD0\xB4\xD0\xB0"},
      {"<font charset=KOI8-R>\xC4\xC1</font>", "\xD0\xB4\xD0\xB0"},
      // Undeclared UTF-8 whose second bytes sit at the ends of their range: "¿", "ÿ", "À".
      {"<p>\xC2\xBF \xC3\xBF \xC3\x80", "\xC2\xBF \xC3\xBF \xC3\x80"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.html);
    Build(c.html);
    std::string text;
    for (size_t i = 0;; ++i) {
      const Section* s = Find<Section>(i);
      if (!s) break;
      std::u16string t(s->Text());
      if (!t.empty() && t.back() == u' ') t.pop_back();
      text += Utf16ToUtf8(t);
    }
    EXPECT_EQ(text, c.text);
  }
}

TEST_F(DocumentBuilderTest, PlainText) {
  const std::string longLine(300, 'x');
  EXPECT_EQ(BuildText("first line\na<b> & c\n" + longLine), "pre[pre'first line' pre'a<b> & c' pre'" + longLine + "']");
  EXPECT_EQ(BuildText("caf\xC3\xA9\n"), "pre[pre'caf\xC3\xA9' pre'']");
}

TEST_F(DocumentBuilderTest, HeadElementsReachTheHost) {
  std::vector<std::string> events;
  hooks.OnMeta = [&](const std::string& e, const std::string& n, const std::string& c) {
    events.push_back("meta " + e + "|" + n + "|" + c);
  };
  hooks.OnLink = [&](const std::string& rel, const std::string& rev, const std::string& href) {
    events.push_back("link " + rel + "|" + rev + "|" + href);
  };
  hooks.OnSound = [&](const std::string& src, int loop, bool) {
    events.push_back("sound " + src + "|" + std::to_string(loop));
  };
  hooks.OnScript = [&](const std::string& name, const std::string& type, const std::string&, const std::string& text) {
    events.push_back("script " + name + "|" + type + "|" + text);
  };
  hooks.OnStreamRequest = [&](const std::string& href) -> std::optional<std::string> {
    if (href == "s.css") return std::string("p { color: #00ff00 }");
    return std::nullopt;
  };
  Build("<html><head><title>The &amp; title</title><base href='http://h/' target=_top>"
        "<meta name=author content='Me'><link rel=stylesheet href=s.css><link rel=next href=n.htm>"
        "<bgsound src=a.wav loop=3><script type=text/js>go()</script></head><body><p>x");
  EXPECT_EQ(result.DocTitle, u"The & title");
  EXPECT_EQ(result.CodePage, 1252);
  EXPECT_EQ(result.DocBase, "http://h/");
  EXPECT_EQ(result.DocBaseTarget, "_top");
  EXPECT_THAT(events, ::testing::ElementsAre("meta |author|Me",
                                             "link stylesheet||s.css", "link next||n.htm", "sound a.wav|3",
                                             "script |text/js|go()"));
  ASSERT_NE(Find<Section>(), nullptr);
  EXPECT_EQ(Find<Section>()->FontRuns.At(0).TheFont().Color, Rgb(0, 255, 0));
}

TEST_F(DocumentBuilderTest, TheHostLearnsTheDeclaredCharacterSet) {
  Build("<meta http-equiv=content-type content='text/html; charset=windows-1251'><p>x");
  EXPECT_EQ(result.CodePage, 1251);
  EXPECT_EQ(result.Charset, 204);
  Build("<meta charset=utf-8><p>x");
  EXPECT_EQ(result.CodePage, 65001);
  Build("<meta http-equiv=Content-Type content='text/html; charset=\"koi8-r\"'><p>x");
  EXPECT_EQ(result.CodePage, 20866);
  EXPECT_EQ(result.Charset, 204);
}

TEST_F(DocumentBuilderTest, BodyAttributes) {
  Build("<body bgcolor=#ffff00 text=red link=green marginwidth=30 topmargin=500><a href=x>l</a>");
  EXPECT_EQ(doc.BackgroundColor, Rgb(255, 255, 0));
  const BodyBlock& body = Body();
  EXPECT_EQ(body.BoxProps[P::MarginLeft], PropValue(30));
  EXPECT_EQ(body.BoxProps[P::MarginTop], PropValue(200)) << "limited to 200";
  ASSERT_NE(Find<Section>(), nullptr);
  EXPECT_EQ(Find<Section>()->FontRuns.At(0).TheFont().Color, Rgb(0, 128, 0));
}

TEST_F(DocumentBuilderTest, ListItemsRuleAndFieldsetTakeTheirAttributes) {
  Build("<li>lone</li><hr width=50% align=left size=5 color=red noshade><fieldset>x</fieldset>");
  const BlockLI* li = Find<BlockLI>();
  ASSERT_NE(li, nullptr);
  EXPECT_EQ(li->Kind, ListKind::Lone);
  EXPECT_EQ(li->BoxProps[P::MarginLeft], PropValue(BlockLI::kLoneItemIndent));
  const HRBlock* hr = Find<HRBlock>();
  ASSERT_NE(hr, nullptr);
  ASSERT_NE(hr->Line, nullptr);
  EXPECT_EQ(hr->RuleAlign, raLeft);
  EXPECT_EQ(hr->Line->RuleHeight, 5);
  EXPECT_EQ(hr->Line->RuleColor, Rgb(255, 0, 0));
  EXPECT_TRUE(hr->Line->NoShade);
  EXPECT_EQ(hr->BoxProps[P::Width], PropValue("50%"));
  const FieldsetBlock* fs = Find<FieldsetBlock>();
  ASSERT_NE(fs, nullptr);
  EXPECT_EQ(fs->BlockBorderStyle, bssSolid);
  EXPECT_EQ(fs->BoxProps[P::BorderTopWidth], PropValue(1));
  EXPECT_EQ(fs->BoxProps[P::PaddingLeft], PropValue(FieldsetBlock::kDefaultPadding));
  EXPECT_EQ(fs->BoxProps[P::BorderLeftColor], PropValue(FieldsetBlock::kDefaultBorderColor));

  // Style rules win over the attributes and fill in where they are silent.
  Build("<hr style='height:7px; color:blue; text-align:right' size=3 color=red>");
  hr = Find<HRBlock>();
  ASSERT_NE(hr, nullptr);
  EXPECT_EQ(hr->Line->RuleHeight, 7);
  EXPECT_EQ(hr->Line->RuleColor, Rgb(0, 0, 255));
  EXPECT_EQ(hr->RuleAlign, raRight);
}

TEST_F(DocumentBuilderTest, PageBreakPropertiesReachTheBlocks) {
  Build("<div style='page-break-before:always'>a</div><p style='page-break-after:always'>b");
  ASSERT_NE(Find<Block>(2), nullptr);
  EXPECT_TRUE(Find<Block>(1)->PageBreakBefore);
  EXPECT_TRUE(Find<Block>(2)->PageBreakAfter);
}

TEST_F(DocumentBuilderTest, DeepNestingKeepsItsContentWithinBoundedDepth) {
  // Far deeper than any real document: every construct nests up to the limit and the
  // start tags beyond it are read as if absent.
  constexpr int kDepth = 20000;
  std::string html;
  for (int i = 0; i < kDepth; ++i) html += "<div><ul><li><blockquote><table><tr><td>";
  html += "deep";
  for (int i = 0; i < kDepth; ++i) html += "</table></blockquote></ul></div>";
  html += "after";
  Build(html);
  std::u16string text;
  for (size_t i = 0;; ++i) {
    const Section* s = Find<Section>(i);
    if (!s) break;
    text += s->Text();
  }
  EXPECT_EQ(text, u"deep after ");
}

TEST_F(DocumentBuilderTest, LinkedStyleSheetsAreReadFromTheDocumentsFolder) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::path(FOLIUM_TEST_TMP) / "linked_sheets";
  fs::create_directories(folder / "sub");
  auto write = [&](const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  };
  write(folder / "a.css", ".a { color: #ff0000 }");
  write(folder / "sub" / "b.css", ".b { color: #00ff00 }");
  write(folder / "c d.css", ".c { color: #0000ff }");
  hooks.Names = DocumentNames::InFolder(folder.string());
  std::vector<std::string> hrefs;
  hooks.OnLink = [&](const std::string&, const std::string&, const std::string& href) { hrefs.push_back(href); };
  Build("<link rel=stylesheet href=a.css><link rel=StyleSheet href='sub\\b.css'>"
        "<link rel=stylesheet href='file://" + (folder / "c%20d.css").string() + "'>"
        "<link rel=stylesheet href=missing.css><link rel=stylesheet href='http://example.org/x.css'>"
        "<p class=a>a</p><p class=b>b</p><p class=c>c</p>");
  ASSERT_NE(Find<Section>(2), nullptr);
  EXPECT_EQ(Find<Section>(0)->FontRuns.At(0).TheFont().Color, Rgb(255, 0, 0));
  EXPECT_EQ(Find<Section>(1)->FontRuns.At(0).TheFont().Color, Rgb(0, 255, 0));
  EXPECT_EQ(Find<Section>(2)->FontRuns.At(0).TheFont().Color, Rgb(0, 0, 255));
  ASSERT_EQ(hrefs.size(), 5u);
  EXPECT_EQ(hrefs[0], (folder / "a.css").string()) << "the host hears the expanded name";
  EXPECT_EQ(hrefs[4], "http://example.org/x.css") << "nothing is fetched from the network";
}

}  // namespace
}  // namespace folium
