/*
 * Drives a canvas with platform TrueType fonts and compares the content stream, the font
 * dictionaries and the embedded font files with values computed from the same platform fonts. The
 * usual path is to make a Page, select a font, measure or write text, save, and then read the font
 * objects, which the document still holds. The save has to come before widths, descendant fonts,
 * text maps or font files are read, because it fills them in. Tests with a single font find its
 * WinAnsi half as Font(0) and, once some text has needed it, the companion as Font(1).
 */
#include "pdf/pdf_font_truetype.h"

#include <gtest/gtest.h>

#include <optional>
#include <hb.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <regex>

#include "pdf/pdf_canvas.h"
#include "pdf/pdf_document.h"
#include "pdf/pdf_errors.h"
#include "pdf/pdf_stream.h"
#include "pdf/pdf_test_support.h"
#include "pdf/pdf_text.h"
#include "platform/font_face.h"
#include "platform/text_measure.h"

namespace folium {
namespace {

using test::PageContent;
using test::ValueText;
using TT = PdfFontTrueType;

// A fixed modification date for each save, so that the bytes of two saves can be compared without
// the clock making a difference.
const DateTime kModDate = EncodeDateTime({2024, 1, 2, 3, 4, 5, 0});

// The font that expected values are taken from. A negative height is the em height, so at the
// default -1000 advances and metrics come out in thousandths of the em, the unit PDF widths use;
// the width test also asks for -12 to compare at the size of the text.
std::shared_ptr<const Font> PlatformFont(const char* family, bool bold = false, bool italic = false,
                                         int32_t height = -1000) {
  LogFont lf;
  lf.height = height;
  lf.weight = bold ? kFwBold : kFwNormal;
  lf.italic = italic ? 1 : 0;
  lf.charSet = kAnsiCharset;
  lf.SetFaceNameUtf8(family);
  return FontSystem::Instance().CreateFont(lf);
}

// The name an embedded font goes by: the PostScript name of the face that serves it.
std::string FaceName(const char* family, bool bold = false, bool italic = false) {
  // The face is asked for its own name table, since the system may serve a requested family with a
  // face of another name. A missing table or name gives a visible placeholder, so the comparison
  // fails with a readable text.
  const auto table = PlatformFont(family, bold, italic)->FontData(FontTag("name"));
  const auto name = table ? PostScriptName(*table) : std::nullopt;
  return name.value_or("<no name>");
}

// Writes a glyph id or UTF-16 unit as the two-byte code of a hex string: 0x3A9 becomes "03A9". The
// mask keeps the result to four digits, which also keeps it within the buffer.
std::string Hex4(uint32_t v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%04X", v & 0xFFFF);
  return buf;
}

// A document with one page, as the converter makes them.
struct Page {
  // Members are initialised in the order they are declared, so the page is added before the canvas
  // is taken from the document. Moving "doc" below the other two would use it before it exists.
  explicit Page(bool pdfA1 = false) : doc(false, 1252, pdfA1), page(doc.AddPage()), canvas(doc.Canvas()) {}
  PdfDocument doc;
  PdfPage* page;
  PdfCanvas& canvas;

  // An index past the end throws, which fails the test at once; a font that is not TrueType gives
  // nullptr.
  TT* Font(size_t i) const { return dynamic_cast<TT*>(doc.Fonts().at(i).get()); }
  std::string Content() const { return PageContent(page); }
};

// A logical-font record as a metafile would carry it. Its height does not decide the size in the
// PDF: tests pass the size separately and expect "12 Tf" or "9 Tf" although the height here is
// -16.
LogFont Record(const char16_t* face, int32_t weight, bool italic = false) {
  LogFont lf;
  lf.height = -16;
  lf.weight = weight;
  lf.italic = italic ? 1 : 0;
  lf.charSet = kAnsiCharset;
  lf.SetFaceName(face);
  return lf;
}

// The font name is the family without its spaces, then a comma and the style. Only bold and italic
// show in it: italic with underline and strike-out is still "Arial,Italic".
TEST(TrueTypeFonts, FamilyLookupAndFontNames) {
  struct Case {
    const char* family;
    uint8_t style;
    const char* baseFont;
  } const cases[] = {
      {"Arial", 0, "Arial"},
      {"ARIAL", 0, "Arial"},
      {"Helvetica", 0, "Arial"},
      {"helvetica", TT::kBold, "Arial,Bold"},
      {"Arial", TT::kBold | TT::kItalic, "Arial,BoldItalic"},
      {"Arial", TT::kItalic, "Arial,Italic"},
      {"Arial", TT::kItalic | TT::kUnderline | TT::kStrikeOut, "Arial,Italic"},
      {"Times", 0, "TimesNewRoman"},
      {"Courier", TT::kBold, "CourierNew,Bold"},
      {"DejaVu Sans Mono", 0, "DejaVuSansMono"},
      {"No Such Family", 0, "Arial"},
  };
  // A new page for each case, so that the font is the document's first and its resource name is F0
  // each time.
  for (const Case& c : cases) {
    Page p;
    PdfFont* f = p.canvas.SetFontByName(c.family, c.style, -1, 12);
    EXPECT_EQ(f->FontName(), c.baseFont) << c.family;
    // Compared as a prefix only, because what follows is a reference whose object number is of no
    // interest here.
    const std::string head = std::string("<<\n/Type /Font\n/BaseFont /") + c.baseFont +
                             "\n/Subtype /TrueType\n/Encoding /WinAnsiEncoding\n/FontDescriptor ";
    EXPECT_EQ(ValueText(*f->Data()).rfind(head, 0), 0u) << ValueText(*f->Data());
    EXPECT_EQ(p.Content(), "/F0 12 Tf\n");
  }
}

// A family named beyond ASCII goes by the PostScript name of its font, without a style
// suffix; Latin-1 capitals match their small letters.
TEST(TrueTypeFonts, NonAsciiFamilyTakesThePostScriptName) {
  Page p;
  // The list is replaced so that the family has a known place: indices count from 1, which makes
  // it 2. Both styles must give that same index, since the style is not part of the family.
  p.doc.FontFamilies() = {"Arial", "F\u00e4mily"};
  for (const bool bold : {false, true}) {
    const auto platform = PlatformFont("F\u00e4mily", bold);
    const auto table = platform->FontData(FontTag("name"));
    ASSERT_TRUE(table.has_value());
    const auto expected = PostScriptName(*table);
    ASSERT_TRUE(expected.has_value());
    // The capital letter U+00C4 is looked up against U+00E4 in the list, so plain ASCII case
    // folding would not find the family and would fall back to Arial.
    auto* f = static_cast<TT*>(p.canvas.SetFontByName("F\u00c4MILY", bold ? TT::kBold : 0, -1, 12));
    EXPECT_EQ(f->FamilyIndex(), 2);
    EXPECT_EQ(f->FontName(), *expected);
    EXPECT_EQ(f->FontName().find(','), std::string::npos);
  }
}

TEST(TrueTypeFonts, UnknownFamilyWithoutArialFails) {
  Page p;
  // A machine whose only family is this one.
  p.doc.InstalledFamilyName = [](std::string_view family) -> std::optional<std::string> {
    // Any other name, "Arial" included, counts as not installed, so the last fallback of the
    // lookup fails as well.
    if (family == "Some Family") return std::string(family);
    return std::nullopt;
  };
  EXPECT_NO_THROW(p.canvas.SetFontByName("Some Family", 0, -1, 10));
  try {
    p.canvas.SetFontByName("Other", 0, -1, 10);
    // Reached only when the call above returns. Without it a lookup that raises nothing would pass
    // the test unnoticed.
    ADD_FAILURE() << "nothing raised";
  } catch (const EPdfInvalidValue& e) {
    EXPECT_STREQ(e.what(), "SetFont Other");
  }
}

// A half is identified by family, style and character set together. The size is not part of it,
// and neither is the spelling asked for: "arial" and "Helvetica" both lead to the font made for
// "Arial".
TEST(TrueTypeFonts, HalvesAreReusedByFamilyStyleAndCharacterSet) {
  Page p;
  PdfFont* regular = p.canvas.SetFontByName("Arial", 0, -1, 10);
  EXPECT_EQ(p.canvas.SetFontByName("arial", 0, kAnsiCharset, 11), regular);  // document charset is 0
  EXPECT_EQ(p.canvas.SetFontByName("Helvetica", 0, -1, 12), regular);
  PdfFont* bold = p.canvas.SetFontByName("Arial", TT::kBold, -1, 12);
  // The character set alone differs from the first font here, and that is enough for a separate
  // font with its own resource name.
  PdfFont* greek = p.canvas.SetFontByName("Arial", 0, 161, 12);
  EXPECT_NE(bold, regular);
  EXPECT_NE(greek, regular);
  EXPECT_EQ(regular->ResourceName(), "F0");
  EXPECT_EQ(bold->ResourceName(), "F1");
  EXPECT_EQ(greek->ResourceName(), "F2");
  EXPECT_EQ(p.doc.Fonts().size(), 3u);
  // The stored record is normalised: height -1000 whatever size was selected, and weight 700 for
  // bold.
  const TT* record = p.Font(1);
  EXPECT_EQ(record->LogFontRecord().height, -1000);
  EXPECT_EQ(record->LogFontRecord().weight, 700);
  EXPECT_EQ(record->LogFontRecord().FaceName(), u"Arial");
  EXPECT_EQ(p.Font(2)->LogFontRecord().charSet, 161);
}

TEST(TrueTypeFonts, LogicalFontRecordsChooseStyleAndReuse) {
  Page p;
  // 600 is the lowest weight taken as bold and 599, below, the highest taken as regular. The
  // weight itself is not kept, so 600, 700 and the bold style bit share one font.
  PdfFont* bold = p.canvas.SetFontByLogFont(Record(u"Arial", 600), 12);
  EXPECT_EQ(bold->FontName(), "Arial,Bold");
  EXPECT_EQ(p.canvas.SetFontByLogFont(Record(u"Arial", 700), 12), bold);
  EXPECT_EQ(p.canvas.SetFontByName("Arial", TT::kBold, -1, 12), bold);
  PdfFont* regular = p.canvas.SetFontByLogFont(Record(u"Arial", 599), 12);
  EXPECT_EQ(regular->FontName(), "Arial");
  EXPECT_EQ(p.canvas.SetFontByLogFont(Record(u"aRIAL", 400), 12), regular);  // the stored record, any case
  EXPECT_EQ(p.canvas.SetFontByLogFont(Record(u"Times New Roman", 800, true), 9)->FontName(),
            "TimesNewRoman,BoldItalic");
  EXPECT_EQ(p.doc.Fonts().size(), 3u);
  EXPECT_EQ(p.Content(), "/F0 12 Tf\n/F1 12 Tf\n/F2 9 Tf\n");  // reused fonts at the same size: no "Tf"
}

TEST(TrueTypeFonts, DescriptorFromThePlatformMetrics) {
  Page p;
  auto* f = static_cast<TT*>(p.canvas.SetFontByName("Arial", TT::kItalic, -1, 12));
  // The reference font has an em of 1000, so its metrics can be compared with the descriptor
  // without scaling.
  const OutlineTextMetrics& om = PlatformFont("Arial", false, true)->outlineTextMetrics();
  // The descriptor wants whole degrees, so -120 here has to appear as "/ItalicAngle -12".
  ASSERT_EQ(om.italicAngle, -120);  // tenths of a degree
  const std::string expected =
      "<<\n/Type /FontDescriptor\n/FontName /Arial,Italic\n/Ascent " + std::to_string(om.ascent) +
      "\n/Descent " + std::to_string(om.descent) + "\n/CapHeight 666\n/ItalicAngle -12\n/StemV 87\n/Flags 32\n" +
      "/FontBBox [" + std::to_string(om.fontBox.left) + " " + std::to_string(om.fontBox.bottom) + " " +
      std::to_string(om.fontBox.right) + " " + std::to_string(om.fontBox.top) + " ]\n>>";
  EXPECT_EQ(ValueText(*f->FontDescriptor()), expected);
  EXPECT_EQ(f->Ascent, om.ascent);
  EXPECT_EQ(f->Descent, om.descent);
  // Guards against a box that merely matches on both sides, such as one full of zeros: the ink
  // must reach below the baseline and above 800 thousandths.
  EXPECT_LT(om.fontBox.bottom, 0);
  EXPECT_GT(om.fontBox.top, 800);
}

// Text is cut where the half that can show it changes, and each change writes a "Tf" for the other
// half at the same size.
TEST(TrueTypeFonts, TextRunsSwitchBetweenTheHalves) {
  Page p;
  p.canvas.SetFontByName("Arial", 0, -1, 12);
  p.canvas.WriteText(u"Abc");
  EXPECT_EQ(p.doc.Fonts().size(), 1u);  // WinAnsi text never makes a companion
  // Three runs: "Abc" stays in F0, which is still selected and needs no "Tf"; omega goes to F1 as
  // a glyph id; "x" returns to F0 as a byte.
  p.canvas.WriteText(u"Abc\u03c9x");
  ASSERT_EQ(p.doc.Fonts().size(), 2u);
  TT* companion = p.Font(1);
  EXPECT_TRUE(companion->IsUnicode());
  EXPECT_EQ(companion->ResourceName(), "F1");
  // Passing false keeps the call from making a companion itself, so the result proves that writing
  // the text made it.
  EXPECT_EQ(p.Font(0)->Companion(false), companion);
  EXPECT_EQ(companion->Base(), p.Font(0));
  const std::string omega = Hex4(PlatformFont("Arial")->GlyphIndex(U'\u03c9'));
  EXPECT_EQ(p.Content(), "/F0 12 Tf\n(Abc) Tj\n(Abc) Tj\n/F1 12 Tf\n<" + omega + "> Tj\n/F0 12 Tf\n(x) Tj\n");
  // This is the state before a save: no descendant font or text map yet, and the plain font name
  // without a subset tag.
  EXPECT_EQ(ValueText(*companion->Data()),
            "<<\n/Type /Font\n/BaseFont /Arial\n/Subtype /Type0\n/Encoding /Identity-H\n/Name /F1\n>>");
  EXPECT_NE(ValueText(*p.canvas.FontResources()).find("/F1 "), std::string::npos);
}

// Each case gives the content after the first font selection. WinAnsi runs are literal strings of
// Windows-1252 bytes with parentheses and backslashes escaped; companion runs are hex strings of
// glyph ids. A no-break space is written as an ordinary space in either kind.
TEST(TrueTypeFonts, RunContents) {
  const auto arial = PlatformFont("Arial");
  // Glyph ids depend on the installed font file, so the expected strings are built from the font
  // at run time.
  auto g = [&](char32_t c) { return Hex4(arial->GlyphIndex(c)); };
  const auto serif = PlatformFont("DejaVu Serif");
  struct Case {
    const char* name;
    const char* family;
    std::u16string text;
    // Asks for the ' operator, which moves to the next line before it shows the text. Only the
    // first run may use it; on later runs it would break one line of text into several.
    bool nextLine;
    std::string expected;  // after the first "Tf"
  } const cases[] = {
      {"no-break space in a WinAnsi run", "Arial", u"a\u00a0b", false, "(a b) Tj\n"},
      {"escapes and Windows-1252 bytes", "Arial", u"(\\)\u20ac\u2013\u201c\u00e9", false,
       "(\\(\\\\\\)\x80\x96\x93\xE9) Tj\n"},
      {"spaces between Unicode characters stay in the hex run", "Arial", u"\u03b1 \u03b2\u00a0\u03b3 d", false,
       "/F1 12 Tf\n<" + g(U'\u03b1') + g(U' ') + g(U'\u03b2') + g(U' ') + g(U'\u03b3') + g(U' ') +
           "> Tj\n/F0 12 Tf\n(d) Tj\n"},
      {"next line ends only the first run", "Arial", u"a\u0416b", true,
       "(a) '\n/F1 12 Tf\n<" + g(U'\u0416') + "> Tj\n/F0 12 Tf\n(b) Tj\n"},
      {"a character the font lacks", "Arial", u"\u4e00", false, "/F1 12 Tf\n<0000> Tj\n"},
      {"a surrogate pair is one character", "DejaVu Serif", u"\U0001D400", false,
       "/F1 12 Tf\n<" + Hex4(serif->GlyphIndex(U'\U0001D400')) + "> Tj\n"},
  };
  for (const Case& c : cases) {
    Page p;
    p.canvas.SetFontByName(c.family, 0, -1, 12);
    p.canvas.WriteText(c.text, c.nextLine);
    EXPECT_EQ(p.Content(), "/F0 12 Tf\n" + c.expected) << c.name;
  }
}

// The objects of the fonts after a save, as the file has them.
struct Saved {
  // Saving finishes the fonts in place, so a test needs this object even when it never looks at
  // the file text: the dictionaries it reads afterwards are those of the document.
  explicit Saved(PdfDocument& doc) : file(test::SaveToString(doc, kModDate)) {}
  std::string file;
};

// Widths of a WinAnsi half ("Widths" from "FirstChar") and of a companion ("W").
std::map<uint32_t, uint32_t> WinAnsiWidths(const TT& f) {
  // Reads the array back into code and width. With FirstChar 65, "[10 0 20 ]" gives 65 to 10, 66
  // to 0 and 67 to 20. A font without the keys, whose WinAnsi half showed no text, gives an empty
  // map.
  std::map<uint32_t, uint32_t> out;
  PdfNumber* first = f.Data()->PdfNumberOf("FirstChar");
  auto* widths = dynamic_cast<PdfRawText*>(f.Data()->ValueOf("Widths"));
  if (!first || !widths) return out;
  const std::string& text = widths->Value();
  EXPECT_EQ(text.front(), '[');
  EXPECT_EQ(text.back(), ']');
  uint32_t code = static_cast<uint32_t>(first->Value());
  // Starts after the opening bracket. Each number, the last included, is followed by a space, so
  // the position ends exactly on the closing bracket and stops the loop.
  size_t i = 1;
  while (i < text.size() - 1) {
    const size_t space = text.find(' ', i);
    out[code++] = static_cast<uint32_t>(std::stoul(text.substr(i, space - i)));
    i = space + 1;
  }
  // The counter has moved one past the last width, so one less must be LastChar; otherwise the
  // array and the code range disagree.
  EXPECT_EQ(static_cast<int32_t>(code - 1), f.Data()->PdfNumberOf("LastChar")->Value());
  return out;
}

// To be used after a save, which is when the companion's dictionary gets its "DescendantFonts".
PdfDictionary* Descendant(const TT& companion) {
  return dynamic_cast<PdfDictionary*>(companion.Data()->PdfArrayOf("DescendantFonts")->ItemAt(0));
}

// Reads entries of the form glyph[width]: "[5[10]9[20]]" gives 5 to 10 and 9 to 20. A list with
// several widths in one bracket would not match, so this relies on the writer giving each glyph
// its own. Without "W" the map is empty.
std::map<uint32_t, uint32_t> CompanionWidths(const TT& companion) {
  std::map<uint32_t, uint32_t> out;
  auto* w = dynamic_cast<PdfRawText*>(Descendant(companion)->ValueOf("W"));
  if (!w) return out;
  static const std::regex entry(R"((\d+)\[(\d+)\])");
  const std::string& text = w->Value();
  for (auto it = std::sregex_iterator(text.begin(), text.end(), entry); it != std::sregex_iterator(); ++it) {
    out[static_cast<uint32_t>(std::stoul((*it)[1]))] = static_cast<uint32_t>(std::stoul((*it)[2]));
  }
  return out;
}

TEST(TrueTypeFonts, FirstCharLastCharAndWidths) {
  const auto arial = PlatformFont("Arial");
  // Advances are rounded to whole thousandths one character at a time, as the font writes them.
  auto width = [&](char32_t c) { return std::to_string(std::lround(arial->Advance(c))); };
  // A negative "first" means that the three keys must be absent. An empty "widths" skips the
  // comparison of the literal array text, and the loop over the codes then does the checking.
  struct Case {
    const char* name;
    std::u16string text;
    int first;
    int last;
    std::string widths;
  } const cases[] = {
      {"codes 65 to 67", u"CAB", 65, 67, "[" + width(U'A') + " " + width(U'B') + " " + width(U'C') + " ]"},
      {"gaps are 0", u"AC", 65, 67, "[" + width(U'A') + " 0 " + width(U'C') + " ]"},
      {"Windows-1252 codes", u" \u20ac\u00ff", 32, 255, ""},
      {"nothing written", u"", -1, -1, ""},
      {"only Unicode characters", u"\u03a9", -1, -1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Page p;
    p.canvas.SetFontByName("Arial", 0, -1, 12);
    p.canvas.WriteText(c.text);
    Saved saved(p.doc);
    PdfDictionary* d = p.Font(0)->Data();
    if (c.first < 0) {
      EXPECT_EQ(d->ValueOf("FirstChar"), nullptr);
      EXPECT_EQ(d->ValueOf("LastChar"), nullptr);
      EXPECT_EQ(d->ValueOf("Widths"), nullptr);
      continue;
    }
    EXPECT_EQ(d->PdfNumberOf("FirstChar")->Value(), c.first);
    EXPECT_EQ(d->PdfNumberOf("LastChar")->Value(), c.last);
    const auto widths = WinAnsiWidths(*p.Font(0));
    if (!c.widths.empty()) {
      EXPECT_EQ(dynamic_cast<PdfRawText*>(d->ValueOf("Widths"))->Value(), c.widths);
    }
    // Walks the whole range, gaps included. For space, euro and U+00FF that is 32 to 255, or 224
    // codes, of which only 32, 128 and 255 may have a width other than 0.
    for (const auto& [code, w] : widths) {
      const bool used = c.text.find(WinAnsiToUnicode(static_cast<uint8_t>(code))) != std::u16string::npos;
      EXPECT_EQ(w, used ? static_cast<uint32_t>(std::lround(arial->Advance(WinAnsiToUnicode(static_cast<uint8_t>(code))))) : 0u)
          << code;
    }
  }
}

TEST(TrueTypeFonts, CompanionDescendantAndTextMap) {
  Page p;
  p.canvas.SetFontByName("Arial", 0, -1, 12);
  // The small omega is written first, yet the widths and the text map below list the capital
  // first: the order of writing does not carry over to the output.
  p.canvas.WriteText(u"\u03c9\u03a9");
  Saved saved(p.doc);
  const auto arial = PlatformFont("Arial");
  const uint32_t gOmegaSmall = arial->GlyphIndex(U'\u03c9');
  const uint32_t gOmega = arial->GlyphIndex(U'\u03a9');
  auto w = [&](char32_t c) { return std::to_string(std::lround(arial->Advance(c))); };
  TT* companion = p.Font(1);
  // Embedded on its own, since its WinAnsi half is not: a descriptor of its own.
  ASSERT_NE(companion->FontDescriptor(), p.Font(0)->FontDescriptor());
  // An embedded subset is named by six capital letters, a plus sign and the PostScript name of the
  // face. The letters are matched by pattern and reused from here, not predicted.
  const std::string name = companion->EmbeddedName();
  EXPECT_TRUE(std::regex_match(name, std::regex("[A-Z]{6}\\+" + FaceName("Arial")))) << name;
  const std::string descriptorRef = std::to_string(companion->FontDescriptor()->Number()) + " 0 R";
  // "DW", the width of glyphs that "W" does not list, is the width of the space.
  EXPECT_EQ(ValueText(*Descendant(*companion)),
            "<<\n/Type /Font\n/Subtype /CIDFontType2\n/BaseFont /" + name + "\n/CIDSystemInfo <<\n"
            "/Ordering(Identity)/Registry(Adobe)/Supplement 0\n>>\n/DW " + w(U' ') + "\n/W [" +
                std::to_string(gOmega) + "[" + w(U'\u03a9') + "]" + std::to_string(gOmegaSmall) + "[" +
                w(U'\u03c9') + "]]\n/FontDescriptor " + descriptorRef + "\n>>");
  auto* toUnicode = dynamic_cast<PdfStream*>(companion->Data()->ValueOf("ToUnicode"));
  ASSERT_NE(toUnicode, nullptr);
  EXPECT_EQ(toUnicode->Data().ReadAll(),
            "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n/CIDSystemInfo\n<<\n"
            "/Registry (F1+0)\n/Ordering (UCS)\n/Supplement 0\n>> def\n/CMapName /F1+0 def\n"
            "/CMapType 2 def\n1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n2 beginbfchar\n<" +
                Hex4(gOmega) + "> <03A9>\n<" + Hex4(gOmegaSmall) +
                "> <03C9>\nendbfchar\nendcmap\nCMapName currentdict /CMap defineresource pop\nend\nend");
  // Looks in the saved bytes as well, to show that the reference was written out and not just set
  // on the object in memory.
  EXPECT_NE(saved.file.find("/ToUnicode " + std::to_string(toUnicode->Number()) + " 0 R"), std::string::npos);
}

// A CMap block may hold at most 100 entries and the writer stops at 99, so 99 characters fit in
// one block, 100 need a second with a single entry, and 150 split into 99 and 51.
TEST(TrueTypeFonts, TextMapComesInBlocksOf99) {
  struct Case {
    size_t characters;
    std::vector<std::string> counts;
  } const cases[] = {{99, {"99 beginbfchar"}}, {100, {"99 beginbfchar", "1 beginbfchar"}},
                     {150, {"99 beginbfchar", "51 beginbfchar"}}};
  for (const Case& c : cases) {
    Page p;
    p.canvas.SetFontByName("DejaVu Sans", 0, -1, 12);
    std::u16string cyrillic;
    // Consecutive code points from U+0400 are all different, so each adds one entry to the map;
    // repeated characters would not.
    for (size_t i = 0; i < c.characters; ++i) cyrillic.push_back(static_cast<char16_t>(0x400 + i));
    p.canvas.WriteText(cyrillic);
    Saved saved(p.doc);
    const std::string map = dynamic_cast<PdfStream*>(p.Font(1)->Data()->ValueOf("ToUnicode"))->Data().ReadAll();
    // Each search goes on from the previous hit, so the blocks must also come in the expected
    // order.
    size_t at = 0;
    for (const std::string& count : c.counts) {
      at = map.find(count, at);
      ASSERT_NE(at, std::string::npos) << c.characters << ": " << count;
    }
    // 14 lines before the blocks, one per character, two per block, 3 after them.
    EXPECT_EQ(std::count(map.begin(), map.end(), '\n'), static_cast<long>(14 + c.characters + 2 * c.counts.size() + 3));
  }
}

TEST(TrueTypeFonts, BlocksCountOnlyCharactersWithGlyphs) {
  Page p;
  p.canvas.SetFontByName("Arial", 0, -1, 12);
  p.canvas.WriteText(u"\u03a9\u4e00\u4e01");  // the font has no CJK ideographs
  Saved saved(p.doc);
  const std::string map = dynamic_cast<PdfStream*>(p.Font(1)->Data()->ValueOf("ToUnicode"))->Data().ReadAll();
  // The count before "beginbfchar" has to equal the lines that follow. Three characters were used
  // but two have no glyph, so it is 1 and not 3.
  EXPECT_NE(map.find("1 beginbfchar\n<" + Hex4(PlatformFont("Arial")->GlyphIndex(U'\u03a9')) + "> <03A9>\nendbfchar"),
            std::string::npos)
      << map;
  EXPECT_EQ(map.find("4E00"), std::string::npos);
}

// In a fixed-pitch font the default width alone serves each glyph, so "W" is left out. Archival
// output writes it anyway, together with an identity "CIDToGIDMap".
TEST(TrueTypeFonts, FixedPitchCompanionHasNoWidthArrayOutsideArchivalFiles) {
  for (const bool pdfA1 : {false, true}) {
    Page p(pdfA1);
    p.canvas.SetFontByName("Courier New", 0, -1, 10);
    p.canvas.WriteText(u"\u0416\u03a9");
    Saved saved(p.doc);
    TT* base = p.Font(0);
    ASSERT_TRUE(base->FixedPitch());
    PdfDictionary* d = Descendant(*p.Font(1));
    EXPECT_EQ(d->PdfNumberOf("DW")->Value(), 600);
    EXPECT_EQ(d->ValueOf("W") != nullptr, pdfA1);
    if (pdfA1) {
      for (const auto& [glyph, width] : CompanionWidths(*p.Font(1))) EXPECT_EQ(width, 600u) << glyph;
      EXPECT_EQ(dynamic_cast<PdfName*>(d->ValueOf("CIDToGIDMap"))->Value(), "Identity");
    }
    // Every WinAnsi code measures as the space.
    for (const uint16_t w : *base->Widths) ASSERT_EQ(w, 600);
  }
}

// What MeasureText says is what a reader adds up from the widths in the file, and it is
// what the platform measures for the same text.
TEST(TrueTypeFonts, MeasuredWidthsMatchTheFileAndThePlatform) {
  // Chosen to cover pure WinAnsi text, Windows-1252 characters beyond Latin-1, and Greek and
  // Cyrillic with a space inside, where the choice of half for the space matters.
  const std::u16string texts[] = {
      u"Hello, world", u"\u00c9l\u00e8ve \u00e0 P\u00e2ques", u"Stra\u00dfe \u00fcber \u00c4rger",
      u"\u039a\u03b1\u03bb\u03b7\u03bc\u03ad\u03c1\u03b1 \u03ba\u03cc\u03c3\u03bc\u03b5",
      u"\u041f\u0440\u0438\u0432\u0435\u0442 \u043c\u0438\u0440", u"\u20ac 5 \u2013 \u201cquoted\u201d",
  };
  for (const char* family : {"Arial", "Times New Roman", "DejaVu Sans"}) {
    SCOPED_TRACE(family);
    Page p;
    p.canvas.SetFontByName(family, TT::kBold, -1, 12);
    std::vector<float> measured;
    for (const auto& t : texts) {
      // Measured before the same text is written, so the measurement cannot lean on characters
      // that writing has already registered.
      measured.push_back(p.canvas.MeasureText(t));
      p.canvas.WriteText(t);
    }
    Saved saved(p.doc);
    const auto winAnsi = WinAnsiWidths(*p.Font(0));
    const auto unicode = CompanionWidths(*p.Font(1));
    // Two references: one with an em of 1000, to check the sum in thousandths, and one at 12
    // units, to check the final measurement at the size of the text.
    const auto platform = PlatformFont(family, true);
    const auto platform12 = PlatformFont(family, true, false, -12);
    for (size_t k = 0; k < std::size(texts); ++k) {
      const std::u16string& t = texts[k];
      // Add up as a reader does: codes of WinAnsi runs, glyphs of Unicode runs.
      int64_t sum = 0;
      // Repeats the splitting rule of the writer. A negative result means Windows-1252 lacks the
      // character and opens a Unicode run; a space then stays in that run, while any other
      // Windows-1252 character ends it. The state starts afresh for each text.
      bool inUnicodeRun = false;
      for (const char16_t c : t) {
        const int b = Utf16ToCp1252(c);
        inUnicodeRun = b < 0 || (inUnicodeRun && c == u' ');
        if (inUnicodeRun) {
          // A glyph or code missing from the file's widths makes at() throw, so a forgotten width
          // fails the test and is not counted as 0.
          sum += unicode.at(platform->GlyphIndex(c));
        } else {
          sum += winAnsi.at(static_cast<uint32_t>(b));
        }
      }
      // Thousandths of the em times the size: a sum of 500 at 12 points is 6.
      EXPECT_NEAR(measured[k], sum * 12 / 1000.0, 0.001) << k;
      // Per-character widths are rounded to thousandths, the platform rounds once.
      const double tolerance = 0.5 * static_cast<double>(t.size()) + 0.5;
      EXPECT_NEAR(static_cast<double>(sum), MeasureTextWidth(*platform, t), tolerance) << k;
      // Allows half a unit for the platform's own rounding, and per character half a thousandth of
      // the em at size 12, which is 0.5 * 12 / 1000 = 0.006. Twelve characters may thus differ by
      // 0.572.
      EXPECT_NEAR(measured[k], MeasureTextWidth(*platform12, t), 0.5 + 0.006 * static_cast<double>(t.size())) << k;
    }
  }
}

// Measuring uses characters just as writing does, so it can add a font to the document. At size 10
// a width in thousandths is divided by 100.
TEST(TrueTypeFonts, MeasuringRegistersUnicodeCharacters) {
  Page p;
  p.canvas.SetFontByName("Arial", 0, -1, 10);
  EXPECT_NEAR(p.canvas.MeasureText(u"AA"), 2 * std::lround(PlatformFont("Arial")->Advance(U'A')) / 100.0, 1e-4);
  EXPECT_EQ(p.doc.Fonts().size(), 1u);
  const float omega = p.canvas.MeasureText(u"\u03a9");
  EXPECT_NEAR(omega, std::lround(PlatformFont("Arial")->Advance(U'\u03a9')) / 100.0, 1e-4);
  EXPECT_EQ(p.doc.Fonts().size(), 2u);
  // Just the omega: characters of the WinAnsi half, such as the "A" measured before, do not enter
  // this table.
  EXPECT_EQ(p.Font(0)->UsedCharacters().size(), 1u);
  EXPECT_EQ(p.canvas.MeasureText(u"\u4e00"), 0);  // no glyph, no width
}

TEST(TrueTypeFonts, GlyphsOfShapedText) {
  Page p;
  const auto arial = PlatformFont("Arial");
  p.canvas.SetFontByName("Arial", 0, -1, 12);
  // Looks for a glyph that no character maps to, as ligatures and alternates produced by shaping
  // often are. Every glyph the font's character map reaches is marked first.
  const UsedWide all = PdfTTF(*arial).AllCharacters(false);
  std::vector<bool> mapped(arial->face().glyphCount(), false);
  for (const uint32_t e : all.entries) mapped[UsedWide::GlyphOf(e)] = true;
  // The search starts at 1 because glyph 0 stands for missing characters. If each glyph had a
  // character, the result would equal the size and the assertion below would stop the test.
  const auto unmapped = static_cast<uint32_t>(std::find(mapped.begin() + 1, mapped.end(), false) - mapped.begin());
  ASSERT_LT(unmapped, mapped.size());
  const auto gOmega = static_cast<char16_t>(arial->GlyphIndex(U'\u03a9'));
  const auto gx = static_cast<char16_t>(arial->GlyphIndex(U'x'));
  const std::u16string glyphs = {gOmega, gx, static_cast<char16_t>(unmapped), gOmega};

  // A count of 0 and an empty string both write nothing, and neither switches to the companion's
  // font.
  p.canvas.WriteGlyphs(glyphs, 0);
  p.canvas.WriteGlyphs(u"", 3);
  EXPECT_EQ(p.Content(), "/F0 12 Tf\n");
  // The count limits the output to the first three of four glyphs. Even "x", which WinAnsi could
  // show, goes through the companion here, since shaped text comes as glyph ids.
  p.canvas.WriteGlyphs(glyphs, 3);
  EXPECT_EQ(p.Content(), "/F0 12 Tf\n/F1 12 Tf\n<" + Hex4(gOmega) + Hex4(gx) + Hex4(unmapped) + "> Tj\n");
  const auto used = p.Font(0)->UsedCharacters();
  // Glyphs are traced back to their characters and kept in ascending order, although omega came
  // first. The glyph without a character adds nothing here but still gets a width below.
  EXPECT_EQ(std::vector<char32_t>(used.begin(), used.end()), (std::vector<char32_t>{U'x', U'\u03a9'}));
  Saved saved(p.doc);
  const auto widths = CompanionWidths(*p.Font(1));
  EXPECT_EQ(widths.at(unmapped), static_cast<uint32_t>(std::lround(arial->GlyphAdvance(unmapped))));
  EXPECT_EQ(widths.at(gx), static_cast<uint32_t>(std::lround(arial->Advance(U'x'))));

  Page standard;
  standard.canvas.SetFont(standard.doc.StandardFont("Helvetica"), 12);
  // Glyph ids mean nothing to a standard font, so the call must leave the content as it was.
  standard.canvas.WriteGlyphs(glyphs, 4);
  EXPECT_EQ(standard.Content(), "/F0 12 Tf\n");
}

// One setting of the document's switches and what the WinAnsi half should become. "winAnsiSubset"
// counts only when "winAnsiEmbedded" is true.
struct EmbedCase {
  const char* name;
  bool pdfA1;
  bool embed;
  bool whole;
  std::vector<std::string> exclusions;
  bool winAnsiEmbedded;
  bool winAnsiSubset;
};

// The WinAnsi half is embedded as the switches say. The companion always is, as a subset
// (or with the whole file its WinAnsi half shares with it): its glyph ids mean nothing
// without the font file.
TEST(TrueTypeFonts, EmbeddingFollowsTheSwitches) {
  // Archival output embeds whatever the other switches say, exclusions included. Otherwise "embed"
  // decides, an exclusion matching the family in any letter case cancels it, and "whole" merely
  // chooses between the full file and a subset, with no effect when nothing is embedded.
  const EmbedCase cases[] = {
      {"nothing asked", false, false, false, {}, false, false},
      {"archival file", true, false, false, {}, true, true},
      {"archival file ignores the exclusions", true, false, false, {"arial"}, true, true},
      {"embedding switch", false, true, false, {}, true, true},
      {"excluded family", false, true, false, {"ARIAL"}, false, false},
      {"other family excluded", false, true, false, {"Times New Roman"}, true, true},
      {"whole files", false, true, true, {}, true, false},
      {"whole files without embedding", false, false, true, {}, false, false},
  };
  // Tag 0 asks for the complete font file instead of one table.
  const auto whole = PlatformFont("Arial")->FontData(0);
  ASSERT_TRUE(whole.has_value());
  const std::string face = FaceName("Arial");
  const std::regex tagged("[A-Z]{6}\\+" + face);
  auto nameOf = [](PdfDictionary* d, const char* key) { return dynamic_cast<PdfName*>(d->ValueOf(key))->Value(); };
  // "Length1" is the length of the font program before compression, so it must equal the size of
  // the stream's data.
  auto length1 = [](PdfStream* file) {
    const int32_t length = file->StreamDict().PdfNumberOf("Length1")->Value();
    EXPECT_EQ(static_cast<size_t>(length), file->Data().Size());
    return static_cast<size_t>(length);
  };
  for (const EmbedCase& c : cases) {
    SCOPED_TRACE(c.name);
    Page p(c.pdfA1);
    p.doc.EmbedTrueTypeFonts = c.embed;
    p.doc.EmbedWholeFontFiles = c.whole;
    p.doc.EmbedExclusions = c.exclusions;
    p.canvas.SetFontByName("Arial", 0, -1, 12);
    // Holds characters of both kinds, so that each case has both halves to look at.
    p.canvas.WriteText(u"Hello \u03a9\u0416");
    Saved saved(p.doc);
    TT* base = p.Font(0);
    TT* companion = p.Font(1);

    PdfStream* file = base->FontFile();
    ASSERT_EQ(file != nullptr, c.winAnsiEmbedded);
    const std::string name = nameOf(base->Data(), "BaseFont");
    EXPECT_EQ(nameOf(base->FontDescriptor(), "FontName"), name);
    // The "CIDSet" that lists the glyphs present is expected in archival files only.
    EXPECT_EQ(base->FontDescriptor()->ValueOf("CIDSet") != nullptr, c.pdfA1);
    if (!c.winAnsiEmbedded) {
      EXPECT_EQ(name, "Arial");
      EXPECT_EQ(base->FontDescriptor()->ValueOf("FontFile2"), nullptr);
    } else {
      EXPECT_EQ(base->FontDescriptor()->ValueOf("FontFile2"), file);
      EXPECT_EQ(std::regex_match(name, tagged), c.winAnsiSubset) << name;
      if (c.winAnsiSubset) {
        // A quarter of the file is a loose bound: it shows that unused outlines were dropped
        // without fixing the exact size of the subset.
        EXPECT_LT(length1(file), whole->size() / 4);
      } else {
        EXPECT_EQ(length1(file), whole->size());
        EXPECT_EQ(name, face);
      }
    }

    // The companion: embedded in every case, with the WinAnsi half or on its own.
    const std::string companionName = nameOf(companion->Data(), "BaseFont");
    EXPECT_EQ(nameOf(Descendant(*companion), "BaseFont"), companionName);
    EXPECT_EQ(Descendant(*companion)->ValueOf("FontDescriptor"), companion->FontDescriptor());
    EXPECT_EQ(nameOf(companion->FontDescriptor(), "FontName"), companionName);
    ASSERT_NE(companion->FontFile(), nullptr);
    EXPECT_EQ(companion->FontDescriptor()->ValueOf("FontFile2"), companion->FontFile());
    // With an embedded WinAnsi half both share one descriptor, file and name, so the font program
    // is not stored twice. Otherwise the companion brings a descriptor and a subset of its own.
    if (c.winAnsiEmbedded) {
      EXPECT_EQ(companion->FontDescriptor(), base->FontDescriptor());
      EXPECT_EQ(companionName, name);
    } else {
      EXPECT_NE(companion->FontDescriptor(), base->FontDescriptor());
      EXPECT_TRUE(std::regex_match(companionName, tagged)) << companionName;
      EXPECT_LT(length1(companion->FontFile()), whole->size() / 4);
    }
  }
}

// The companion's own subset holds the glyphs the page names, at their ids, and not the
// WinAnsi text, which readers draw with a font of their own.
TEST(TrueTypeFonts, CompanionSubsetHoldsItsGlyphs) {
  Page p;
  p.canvas.SetFontByName("Times New Roman", TT::kBold, -1, 12);
  // The space between the Cyrillic and the last Greek letter belongs to the Unicode run, so the
  // subset must hold it; "Zebra" and the space after it go through the WinAnsi half.
  p.canvas.WriteText(u"Zebra \u03a9\u0416 \u03bb");
  Saved saved(p.doc);
  PdfStream* file = p.Font(1)->FontFile();
  ASSERT_NE(file, nullptr);
  const std::string bytes = file->Data().ReadAll();
  // The blob refers to the memory of "bytes" without copying it, so that string has to stay alive
  // and unchanged until the blob is destroyed.
  hb_blob_t* blob = hb_blob_create(bytes.data(), static_cast<unsigned>(bytes.size()), HB_MEMORY_MODE_READONLY,
                                   nullptr, nullptr);
  hb_face_t* face = hb_face_create(blob, 0);
  hb_font_t* font = hb_font_create(face);
  const auto platform = PlatformFont("Times New Roman", true);
  // Looks a character up in the subset's own character map; 0 means that it is not there.
  auto glyphOf = [&](char32_t c) {
    hb_codepoint_t g = 0;
    return hb_font_get_nominal_glyph(font, c, &g) ? g : 0u;
  };
  for (const char32_t c : {U'\u03a9', U'\u0416', U'\u03bb', U' '}) {
    EXPECT_EQ(glyphOf(c), platform->GlyphIndex(c)) << std::hex << static_cast<uint32_t>(c);
  }
  // A character map entry alone would not prove that the outline was kept, so the glyph must also
  // have ink of some width.
  hb_glyph_extents_t ink{};
  EXPECT_TRUE(hb_font_get_glyph_extents(font, platform->GlyphIndex(U'\u0416'), &ink) && ink.width > 0);
  EXPECT_EQ(glyphOf(U'Z'), 0u);
  EXPECT_EQ(p.Font(0)->FontFile(), nullptr);
  // The test owns one reference to each of the three objects and has to give each back.
  hb_font_destroy(font);
  hb_face_destroy(face);
  hb_blob_destroy(blob);
}

TEST(TrueTypeFonts, SavingTwiceWritesTheSameObjects) {
  for (const bool pdfA1 : {false, true}) {
    Page p(pdfA1);
    p.doc.EmbedTrueTypeFonts = true;
    p.canvas.SetFontByName("Arial", 0, -1, 12);
    p.canvas.WriteText(u"Hello \u03a9");
    const std::string first = Saved(p.doc).file;
    // Counted after the first save, which may add objects. The second has to update those and add
    // none.
    const int32_t objects = p.doc.Xref().EntryCount();
    const std::string second = Saved(p.doc).file;
    EXPECT_EQ(p.doc.Xref().EntryCount(), objects);
    if (!pdfA1) {
      EXPECT_EQ(second, first);
    } else {
      // Only the file identifier differs.
      const size_t id = first.find("/ID [");
      // Archival files carry an identifier that changes with each save, so the two files are
      // compared only up to it.
      ASSERT_NE(id, std::string::npos);
      EXPECT_EQ(second.substr(0, id), first.substr(0, id));
    }
  }
}

// Archival files must embed their fonts, so a standard name yields a TrueType font in its place,
// and asking again returns the same one.
TEST(TrueTypeFonts, StandardNamesGetEmbeddedStandInsInArchivalFiles) {
  Page p(true);
  PdfFont* times = p.doc.StandardFont("Times-BoldItalic");
  EXPECT_TRUE(times->IsTrueType());
  EXPECT_EQ(times->FontName(), "TimesNewRoman,BoldItalic");
  EXPECT_EQ(p.doc.StandardFont("Times-BoldItalic"), times);
  EXPECT_EQ(p.doc.StandardFont("Helvetica")->FontName(), "Arial");
  EXPECT_EQ(p.doc.StandardFont("Courier-Oblique")->FontName(), "CourierNew,Italic");
  // An installed family is still no standard name, and there is no fallback on this path.
  EXPECT_THROW(p.doc.StandardFont("Arial"), EPdfInvalidValue);
  // Without archival output the same name keeps its standard font.
  Page plain;
  EXPECT_FALSE(plain.doc.StandardFont("Helvetica")->IsTrueType());
}

}  // namespace
}  // namespace folium
