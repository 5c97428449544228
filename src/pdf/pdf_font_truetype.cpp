#include "pdf/pdf_font_truetype.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "pdf/font_subset.h"
#include "pdf/pdf_canvas.h"
#include "pdf/pdf_document.h"
#include "pdf/pdf_errors.h"
#include "pdf/pdf_page.h"
#include "pdf/pdf_stream.h"
#include "pdf/pdf_text.h"
#include "pdf/pdf_write.h"

#include "platform/codepage.h"

namespace folium {
namespace {

constexpr char16_t kNoBreakSpace = 0xA0;



// The byte a WinAnsi font shows for the character, -1 for a character it cannot show.
int WinAnsiByte(char16_t c) { return Utf16ToCp1252(c); }

// Upper-case Latin-1 letters folded to lower case.
char16_t FoldLatin1(char16_t c) {
  if ((c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 0x20;
  return c;
}

bool SameNameLatin1(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (FoldLatin1(a[i]) != FoldLatin1(b[i])) return false;
  }
  return true;
}

// The same comparison on UTF-8: ASCII letters, and the two-byte forms of the Latin-1
// capitals (C3 80 to C3 9E, without the multiplication sign).
bool SameNameLatin1(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  bool afterC3 = false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto fold = [afterC3](uint8_t c) -> uint8_t {
      if (!afterC3 && c >= 'A' && c <= 'Z') return static_cast<uint8_t>(c + 0x20);
      if (afterC3 && c >= 0x80 && c <= 0x9E && c != 0x97) return static_cast<uint8_t>(c + 0x20);
      return c;
    };
    const auto ca = static_cast<uint8_t>(a[i]);
    const auto cb = static_cast<uint8_t>(b[i]);
    if (fold(ca) != fold(cb)) return false;
    afterC3 = ca == 0xC3 && !afterC3;
  }
  return true;
}

// Hex digits of a code point as a ToUnicode destination: four for the basic plane, the
// surrogate pair's eight above it.
void AddUtf16Code(PdfWrite& w, char32_t code) {
  if (code > 0xFFFF && code <= 0x10FFFF) {
    const char32_t v = code - 0x10000;
    w.AddHexWord(0xD800 + (v >> 10)).AddHexWord(0xDC00 + (v & 0x3FF));
  } else {
    w.AddHexWord(code);
  }
}

// Six capital letters naming one subset of a font, derived from what it holds so that
// the same subset gets the same tag every time.
std::string SubsetTag(std::string_view name, std::span<const char32_t> codes,
                      std::span<const uint32_t> glyphs) {
  uint64_t h = 1469598103934665603ull;
  auto mix = [&h](uint64_t v) {
    for (int k = 0; k < 4; ++k) {
      h ^= (v >> (8 * k)) & 0xFF;
      h *= 1099511628211ull;
    }
  };
  for (const char c : name) mix(static_cast<uint8_t>(c));
  for (const char32_t c : codes) mix(c);
  for (const uint32_t g : glyphs) mix(g);
  std::string tag(6, 'A');
  for (char& c : tag) {
    c = static_cast<char>('A' + h % 26);
    h /= 26;
  }
  return tag;
}

// The three PostScript standard families are offered by the platform as names of the
// metric-compatible faces that serve them; they are no TrueType families of their own,
// and the lookup gives them the TrueType families made to replace them instead.
bool IsStandardFamilyAlias(const std::string& family) {
  static constexpr std::string_view kStandard[] = {"Helvetica", "Times", "Courier"};
  for (const std::string_view s : kStandard) {
    if (!SameNameLatin1(std::string_view(family), s)) continue;
    LogFont lf;
    lf.SetFaceNameUtf8(family);
    return !SameNameLatin1(std::string_view(FontSystem::Instance().CreateFont(lf)->familyName()),
                           std::string_view(family));
  }
  return false;
}

// The installed family's spelling, unless it is a standard name another family serves.
std::optional<std::string> DocumentFamily(PdfDocument& doc, std::string_view family) {
  std::optional<std::string> name = doc.InstalledFamilyName ? doc.InstalledFamilyName(family)
                                                            : FontSystem::Instance().InstalledName(family);
  if (name && IsStandardFamilyAlias(*name)) return std::nullopt;
  return name;
}

int32_t IndexOfFamily(const std::vector<std::string>& list, std::string_view name, bool exact) {
  for (size_t i = 0; i < list.size(); ++i) {
    if (exact ? list[i] == name : SameNameLatin1(std::string_view(list[i]), name)) {
      return static_cast<int32_t>(i + 1);
    }
  }
  return 0;
}

// The font name of a WinAnsi half: the family without spaces and controls, with the
// style suffix; a family named with characters beyond ASCII goes by the PostScript name
// its font gives.
std::string WinAnsiFontName(const std::string& family, uint8_t style, const Font& font) {
  std::string name;
  bool wide = false;
  for (const char ch : family) {
    const auto b = static_cast<uint8_t>(ch);
    if (b >= 128) wide = true;
    if (b >= 33 && b <= 126) name.push_back(ch);
  }
  if (wide) {
    if (auto table = font.FontData(FontTag("name"))) {
      if (auto postScript = PostScriptName(*table)) return *postScript;
    }
  }
  const bool bold = style & PdfFontTrueType::kBold;
  const bool italic = style & PdfFontTrueType::kItalic;
  if (bold && italic) {
    name += ",BoldItalic";
  } else if (italic) {
    name += ",Italic";
  } else if (bold) {
    name += ",Bold";
  }
  return name;
}

// The PostScript name of the face a font is made from, as a PDF font names what it
// embeds; the fallback when the face gives none.
std::string FaceName(const Font& font, const std::string& fallback) {
  if (auto table = font.FontData(FontTag("name"))) {
    if (auto postScript = PostScriptName(*table)) {
      std::string name;
      for (const char ch : *postScript) {
        const auto b = static_cast<uint8_t>(ch);
        if (b >= 33 && b <= 126) name.push_back(ch);
      }
      if (!name.empty()) return name;
    }
  }
  return fallback;
}

// A registered font descriptor from the platform's outline metrics.
PdfDictionary* AddDescriptor(PdfXref& xref, const std::string& fontName, const OutlineTextMetrics& om) {
  auto* descriptor = xref.Add(std::make_unique<PdfDictionary>(&xref));
  descriptor->AddName("Type", "FontDescriptor");
  descriptor->AddName("FontName", fontName);
  descriptor->AddNumber("Ascent", om.ascent);
  descriptor->AddNumber("Descent", om.descent);
  descriptor->AddNumber("CapHeight", 666);
  // The platform counts the angle in tenths of a degree; PDF wants degrees.
  descriptor->PutItem("ItalicAngle", std::make_unique<PdfReal>(om.italicAngle / 10.0));
  descriptor->AddNumber("StemV", 87);
  descriptor->AddNumber("Flags", 32);
  descriptor->PutItem("FontBBox", PdfArray::FromIntegers({om.fontBox.left, om.fontBox.bottom, om.fontBox.right,
                                                          om.fontBox.top},
                                                         &xref));
  return descriptor;
}

void SetNameValue(PdfDictionary* dict, std::string_view key, const std::string& value) {
  if (!dict) return;
  if (auto* name = dynamic_cast<PdfName*>(dict->ValueOf(key))) {
    name->SetValue(value);  // in place, so the key keeps its position
  } else {
    dict->AddName(key, value);
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Creation

PdfFontTrueType::PdfFontTrueType(PdfDocument& doc, std::string fontName)
    : PdfFontWinAnsi(doc, std::move(fontName)) {}

PdfFontTrueType* PdfFontTrueType::Create(PdfDocument& doc, int32_t familyIndex, uint8_t style,
                                         uint8_t charset) {
  const std::vector<std::string>& families = doc.FontFamilies();
  if (familyIndex < 1 || static_cast<size_t>(familyIndex) > families.size()) {
    throw EPdfInvalidValue("SetFont");
  }
  const std::string& family = families[static_cast<size_t>(familyIndex - 1)];

  // Height -1000 makes every metric come in thousandths of the em.
  LogFont lf;
  lf.height = -1000;
  lf.weight = (style & kBold) ? kFwBold : kFwNormal;
  lf.italic = (style & kItalic) ? 1 : 0;
  lf.underline = (style & kUnderline) ? 1 : 0;
  lf.strikeOut = (style & kStrikeOut) ? 1 : 0;
  lf.charSet = charset;
  lf.SetFaceNameUtf8(family);
  std::shared_ptr<const Font> platformFont = FontSystem::Instance().CreateFont(lf);

  std::unique_ptr<PdfFontTrueType> font(
      new PdfFontTrueType(doc, WinAnsiFontName(family, style, *platformFont)));
  font->familyIndex_ = familyIndex;
  font->style_ = style;
  font->logFont_ = lf;
  font->platformFont_ = std::move(platformFont);
  font->embeddedName_ = font->FontName();
  font->cff_ = font->platformFont_->HasCffOutlines();

  PdfXref& xref = doc.Xref();
  auto* dict = xref.Add(std::make_unique<PdfDictionary>(&xref));
  dict->AddName("Type", "Font");
  dict->AddName("BaseFont", font->FontName());
  dict->AddName("Subtype", "TrueType");
  dict->AddName("Encoding", "WinAnsiEncoding");
  font->SetData(dict);

  const Font& pf = *font->platformFont_;
  const OutlineTextMetrics& om = pf.outlineTextMetrics();
  // Widths of the Windows-1252 characters the codes stand for.
  font->Widths = std::make_unique<WidthTable>();
  for (int code = 32; code < 256; ++code) {
    AbcWidth abc;
    const char32_t cp = WinAnsiToUnicode(static_cast<uint8_t>(code));
    pf.GetCharAbcWidths(cp, cp, &abc);
    (*font->Widths)[static_cast<size_t>(code - 32)] =
        static_cast<uint16_t>(std::clamp<int32_t>(abc.Total(), 0, 0xFFFF));
  }
  font->DefaultWidth = (*font->Widths)[0];
  if (!pf.textMetrics().IsVariablePitch()) {
    font->Widths->fill(font->DefaultWidth);
    font->fixedPitch_ = true;
  }

  auto* descriptor = AddDescriptor(xref, font->FontName(), om);
  dict->PutItem("FontDescriptor", descriptor);
  font->descriptor_ = descriptor;
  font->Ascent = om.ascent;
  font->Descent = om.descent;

  return static_cast<PdfFontTrueType*>(doc.RegisterFont(std::move(font)));
}

PdfFontTrueType* PdfFontTrueType::Companion(bool create) {
  if (unicode_) return this;
  if (companion_ || !create) return companion_;
  PdfDocument& doc = Document();
  std::unique_ptr<PdfFontTrueType> font(new PdfFontTrueType(doc, FontName()));
  font->familyIndex_ = familyIndex_;
  font->style_ = style_;
  font->logFont_ = logFont_;
  font->unicode_ = true;
  font->cff_ = cff_;
  font->base_ = this;
  font->platformFont_ = platformFont_;
  font->fixedPitch_ = fixedPitch_;
  font->DefaultWidth = DefaultWidth;
  font->Ascent = Ascent;
  font->Descent = Descent;

  PdfXref& xref = doc.Xref();
  auto* dict = xref.Add(std::make_unique<PdfDictionary>(&xref));
  dict->AddName("Type", "Font");
  dict->AddName("BaseFont", embeddedName_);
  dict->AddName("Subtype", "Type0");
  dict->AddName("Encoding", "Identity-H");
  font->SetData(dict);

  font->all_ = PdfTTF(*platformFont_).AllCharacters(fixedPitch_);
  companion_ = font.get();
  doc.RegisterFont(std::move(font));
  return companion_;
}

// ---------------------------------------------------------------------------------------
// Characters in use

size_t PdfFontTrueType::UseCharacter(char32_t code) {
  PdfFontTrueType& base = *base_;
  auto& codes = base.usedCodes_;
  const auto it = std::lower_bound(codes.begin(), codes.end(), code);
  const auto pos = static_cast<size_t>(it - codes.begin());
  if (it != codes.end() && *it == code) return pos;
  const uint32_t entry = base.Companion(true)->all_.Find(code);
  codes.insert(it, code);
  base.usedEntries_.insert(base.usedEntries_.begin() + static_cast<std::ptrdiff_t>(pos), entry);
  return pos;
}

uint32_t PdfFontTrueType::UseGlyph(uint32_t glyph) {
  PdfFontTrueType& base = *base_;
  PdfFontTrueType& companion = *base.Companion(true);
  if (companion.glyphCodes_.empty() && companion.all_.size() > 0) {
    // Built once: shaped text names many glyphs, and a search of the whole map for each
    // would make long documents slow. The map is in code order, so the first character
    // of a glyph is the first one seen.
    uint32_t maxGlyph = 0;
    for (const uint32_t e : companion.all_.entries) maxGlyph = std::max(maxGlyph, UsedWide::GlyphOf(e));
    companion.glyphCodes_.assign(maxGlyph + 1, U'\0');
    for (size_t i = companion.all_.size(); i-- > 0;) {
      companion.glyphCodes_[UsedWide::GlyphOf(companion.all_.entries[i])] = companion.all_.codes[i];
    }
  }
  if (glyph < companion.glyphCodes_.size() && companion.glyphCodes_[glyph] != U'\0') {
    return UsedWide::GlyphOf(UsedEntry(companion.glyphCodes_[glyph]));
  }
  auto& extra = base.extraGlyphs_;
  const auto it = std::lower_bound(extra.begin(), extra.end(), glyph);
  if (it == extra.end() || *it != glyph) extra.insert(it, glyph);
  return glyph;
}

// ---------------------------------------------------------------------------------------
// Finishing at save

void PdfFontTrueType::FinishFont() {
  if (unicode_) {
    FinishCompanion();
  } else {
    FinishWinAnsi();
  }
}

bool PdfFontTrueType::WantsEmbedding() const {
  PdfDocument& doc = Document();
  if (doc.PdfA1()) return true;
  if (!doc.EmbedTrueTypeFonts) return false;
  const std::vector<std::string>& families = doc.FontFamilies();
  if (familyIndex_ < 1 || static_cast<size_t>(familyIndex_) > families.size()) return true;
  const std::string& family = families[static_cast<size_t>(familyIndex_ - 1)];
  for (const std::string& excluded : doc.EmbedExclusions) {
    if (SameNameLatin1(std::string_view(excluded), std::string_view(family))) return false;
  }
  return true;
}

void PdfFontTrueType::FinishWinAnsi() {
  PdfDictionary* dict = Data();
  int first = -1, last = -1;
  for (int c = 32; c < 256 && first < 0; ++c) {
    if (usedBytes_.test(static_cast<size_t>(c))) first = c;
  }
  for (int c = 255; c >= 32 && last < 0; --c) {
    if (usedBytes_.test(static_cast<size_t>(c))) last = c;
  }
  if (first >= 0) {
    dict->AddNumber("FirstChar", first);
    dict->AddNumber("LastChar", last);
    HeapMemoryStream memory;
    PdfWrite w(memory, Document().CodePage());
    w.AddByte('[');
    for (int c = first; c <= last; ++c) {
      if (usedBytes_.test(static_cast<size_t>(c))) {
        w.AddInteger((*Widths)[static_cast<size_t>(c - 32)]).AddByte(' ');
      } else {
        w.AddText("0 ");
      }
    }
    w.AddByte(']');
    dict->PutItem("Widths", std::make_unique<PdfRawText>(w.ToText()));
  } else {
    dict->DropItem("FirstChar");
    dict->DropItem("LastChar");
    dict->DropItem("Widths");
  }
  // A CFF face's text all goes through the companion, which embeds the program itself.
  if (WantsEmbedding() && !cff_) {
    std::vector<char32_t> codes;
    for (int c = first; c >= 0 && c <= last; ++c) {
      if (usedBytes_.test(static_cast<size_t>(c))) codes.push_back(WinAnsiToUnicode(static_cast<uint8_t>(c)));
    }
    codes.insert(codes.end(), usedCodes_.begin(), usedCodes_.end());
    Embed(std::move(codes), extraGlyphs_);
  }
}

bool PdfFontTrueType::Embed(std::vector<char32_t> codes, std::span<const uint32_t> glyphs) {
  std::optional<std::vector<uint8_t>> file = platformFont_->FontData(0);
  if (!file || file->empty()) return false;
  PdfDocument& doc = Document();

  std::optional<FontSubset> subset;
  // Whole files only where the document asks for them for the fonts it embeds; a
  // companion embedded for its glyph ids alone is always a subset.
  if (!doc.EmbedWholeFontFiles || unicode_) {
    std::sort(codes.begin(), codes.end());
    codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
    subset = SubsetFont(*file, codes, glyphs);
  }
  // Without a subset the whole file serves.
  const std::vector<uint8_t>* bytes = subset ? &subset->data : &*file;
  std::optional<std::vector<uint8_t>> program;
  if (cff_) {
    program = CffProgram(*bytes);
    if (!program) return false;
    bytes = &*program;
  }

  if (!fontFile_) {
    fontFile_ = doc.CreateStream();
    descriptor_->PutItem(cff_ ? "FontFile3" : "FontFile2", fontFile_);
  } else {
    fontFile_->ClearContent();
  }
  fontFile_->ContentWriter().AddBytes(bytes->data(), bytes->size());
  if (cff_) {
    fontFile_->StreamDict().AddName("Subtype", "CIDFontType0C");
  } else {
    fontFile_->StreamDict().AddNumber("Length1", static_cast<int32_t>(bytes->size()));
  }

  // An embedded font goes by the name of the face it holds (the family asked for may be
  // served by another); readers take a six-letter tag before it for a subset.
  const std::string face = FaceName(*platformFont_, FontName());
  embeddedName_ = subset ? SubsetTag(face, codes, subset->glyphs) + "+" + face : face;
  SetNameValue(Data(), "BaseFont", embeddedName_);
  SetNameValue(descriptor_, "FontName", embeddedName_);

  // Archival files must say which glyphs a subset of a CID font holds.
  if (doc.PdfA1() && subset && (companion_ || unicode_)) {
    std::vector<uint8_t> bits(subset->glyphs.empty() ? 0 : subset->glyphs.back() / 8 + 1, 0);
    for (const uint32_t g : subset->glyphs) bits[g / 8] |= static_cast<uint8_t>(0x80 >> (g % 8));
    if (!cidSet_) {
      cidSet_ = doc.CreateStream();
      descriptor_->PutItem("CIDSet", cidSet_);
    } else {
      cidSet_->ClearContent();
    }
    cidSet_->ContentWriter().AddBytes(bits.data(), bits.size());
  }
  return true;
}

void PdfFontTrueType::FinishCompanion() {
  PdfFontTrueType& base = *base_;
  PdfDocument& doc = Document();
  PdfXref& xref = doc.Xref();
  const std::vector<char32_t>& codes = base.usedCodes_;
  const std::vector<uint32_t>& entries = base.usedEntries_;
  const int codePage = doc.CodePage();

  // Glyph ids mean something only together with the font file they come from, so a
  // companion is embedded even where its WinAnsi half is not: then as a subset of its
  // own, under a descriptor of its own.
  const bool shared = base.WantsEmbedding() && !cff_;
  if (!shared) {
    if (!descriptor_) descriptor_ = AddDescriptor(xref, FontName(), platformFont_->outlineTextMetrics());
    if (!Embed(codes, base.extraGlyphs_)) embeddedName_ = FontName();
  }
  const std::string& name = shared ? base.embeddedName_ : embeddedName_;
  SetNameValue(Data(), "BaseFont", name);

  if (!descendant_) {
    descendant_ = xref.Add(std::make_unique<PdfDictionary>(&xref));
    auto* descendants = static_cast<PdfArray*>(
        Data()->PutItem("DescendantFonts", std::make_unique<PdfArray>(&xref)));
    descendants->AddElement(descendant_);
  }
  // Every key is put again in the same order, so that a second save writes the same.
  PdfDictionary& d = *descendant_;
  d.AddName("Type", "Font");
  d.AddName("Subtype", cff_ ? "CIDFontType0" : "CIDFontType2");
  d.AddName("BaseFont", name);
  d.PutItem("CIDSystemInfo",
            std::make_unique<PdfRawText>("<<\n/Ordering(Identity)/Registry(Adobe)/Supplement 0\n>>"));
  d.AddNumber("DW", DefaultWidth);
  if (doc.PdfA1() || !fixedPitch_) {
    HeapMemoryStream memory;
    PdfWrite w(memory, codePage);
    w.AddByte('[');
    for (const uint32_t e : entries) {
      if (e == 0) continue;
      w.AddInteger(UsedWide::GlyphOf(e)).AddByte('[').AddInteger(UsedWide::WidthOf(e)).AddByte(']');
    }
    for (const uint32_t g : base.extraGlyphs_) {
      const auto width = std::lround(platformFont_->GlyphAdvance(g));
      w.AddInteger(g).AddByte('[').AddInteger(width).AddByte(']');
    }
    w.AddByte(']');
    d.PutItem("W", std::make_unique<PdfRawText>(w.ToText()));
  } else {
    d.DropItem("W");
  }
  d.PutItem("FontDescriptor", shared ? base.descriptor_ : descriptor_);
  // Archival files must name the glyph mapping of a TrueType CID font; glyph ids are
  // the CIDs here. A CFF program maps CIDs to glyphs itself.
  if (doc.PdfA1() && !cff_) {
    d.AddName("CIDToGIDMap", "Identity");
  } else {
    d.DropItem("CIDToGIDMap");
  }

  if (!toUnicode_) {
    toUnicode_ = doc.CreateStream();
    Data()->PutItem("ToUnicode", toUnicode_);
  } else {
    toUnicode_->ClearContent();
  }
  PdfWrite& w = toUnicode_->ContentWriter();
  const std::string& res = ResourceName();
  w.AddText("/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n/CIDSystemInfo\n<<\n/Registry (");
  w.AddText(res).AddText("+0)\n/Ordering (UCS)\n/Supplement 0\n>> def\n/CMapName /");
  w.AddText(res).AddText("+0 def\n/CMapType 2 def\n1 begincodespacerange\n");
  // Every two-byte code: the page content may name any glyph of the font.
  w.AddText("<0000> <FFFF>\nendcodespacerange\n");
  constexpr size_t kBlock = 99;
  for (size_t start = 0; start < codes.size(); start += kBlock) {
    const size_t end = std::min(codes.size(), start + kBlock);
    const auto nonzero = std::count_if(entries.begin() + static_cast<std::ptrdiff_t>(start),
                                       entries.begin() + static_cast<std::ptrdiff_t>(end),
                                       [](uint32_t e) { return e != 0; });
    w.AddInteger(nonzero).AddText(" beginbfchar\n");
    for (size_t i = start; i < end; ++i) {
      if (entries[i] == 0) continue;
      w.AddByte('<').AddHexWord(UsedWide::GlyphOf(entries[i])).AddText("> <");
      AddUtf16Code(w, codes[i]);
      w.AddText(">\n");
    }
    w.AddText("endbfchar\n");
  }
  w.AddText("endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend");
}

// ---------------------------------------------------------------------------------------
// Lookup

// A document's families are those its text asked for, in the order first asked: a
// family's index is its place in the list plus one. Listing every installed family up
// front would have fontconfig settle every metric-compatible name, most of its set-up.
int32_t FindFontFamily(PdfDocument& doc, std::string_view family) {
  std::vector<std::string>& list = doc.FontFamilies();
  // The family's index, the family joining the list when it is installed.
  const auto find = [&doc, &list](std::string_view name, bool exact) -> int32_t {
    if (const int32_t i = IndexOfFamily(list, name, exact)) return i;
    std::optional<std::string> installed = DocumentFamily(doc, name);
    if (!installed || (exact && *installed != name)) return 0;
    list.push_back(std::move(*installed));
    return static_cast<int32_t>(list.size());
  };
  if (const int32_t i = find(family, false)) return i;
  static constexpr std::pair<std::string_view, std::string_view> kReplacements[] = {
      {"Helvetica", "Arial"}, {"Courier", "Courier New"}, {"Times", "Times New Roman"}};
  for (const auto& [standard, replacement] : kReplacements) {
    if (!SameNameLatin1(family, standard)) continue;
    if (const int32_t i = find(replacement, false)) return i;
  }
  if (const int32_t i = find("Arial", true)) return i;
  throw EPdfInvalidValue("SetFont " + std::string(family));
}

PdfFontTrueType* TrueTypeFont(PdfDocument& doc, std::string_view family, uint8_t style, int charset) {
  const int32_t index = FindFontFamily(doc, family);
  const auto cs = static_cast<uint8_t>(charset < 0 ? doc.Charset() : charset);
  for (const auto& f : doc.Fonts()) {
    auto* tt = dynamic_cast<PdfFontTrueType*>(f.get());
    if (tt && !tt->IsUnicode() && tt->FamilyIndex() == index && tt->Style() == style &&
        tt->LogFontRecord().charSet == cs) {
      return tt;
    }
  }
  return PdfFontTrueType::Create(doc, index, style, cs);
}

PdfFontTrueType* TrueTypeFont(PdfDocument& doc, const LogFont& logFont) {
  // The face names of the records, up to their terminating zero.
  auto faceOf = [](const LogFont& lf) {
    const auto& f = lf.faceName;
    return std::u16string_view(f.data(), static_cast<size_t>(std::find(f.begin(), f.end(), u'\0') - f.begin()));
  };
  const std::u16string_view face = faceOf(logFont);
  for (const auto& f : doc.Fonts()) {
    auto* tt = dynamic_cast<PdfFontTrueType*>(f.get());
    if (!tt || tt->IsUnicode()) continue;
    const LogFont& r = tt->LogFontRecord();
    if (r.weight == logFont.weight && r.italic == logFont.italic && r.underline == logFont.underline &&
        r.strikeOut == logFont.strikeOut && r.charSet == logFont.charSet &&
        SameNameLatin1(faceOf(r), face)) {
      return tt;
    }
  }
  uint8_t style = 0;
  if (logFont.italic) style |= PdfFontTrueType::kItalic;
  if (logFont.underline) style |= PdfFontTrueType::kUnderline;
  if (logFont.strikeOut) style |= PdfFontTrueType::kStrikeOut;
  if (logFont.weight >= 600) style |= PdfFontTrueType::kBold;
  return TrueTypeFont(doc, Utf16ToUtf8(logFont.FaceName()), style, logFont.charSet);
}

PdfFontTrueType* TrueTypeStandIn(PdfDocument& doc, std::string_view standardName) {
  if (!PdfStandardFont::IsStandardName(standardName)) {
    throw EPdfInvalidValue("SetFont " + std::string(standardName));
  }
  const size_t dash = standardName.find('-');
  std::string_view family = standardName.substr(0, dash);
  const std::string_view variant = dash == std::string_view::npos ? "" : standardName.substr(dash + 1);
  uint8_t style = 0;
  if (variant.find("Bold") != std::string_view::npos) style |= PdfFontTrueType::kBold;
  if (variant.find("Oblique") != std::string_view::npos || variant.find("Italic") != std::string_view::npos) {
    style |= PdfFontTrueType::kItalic;
  }
  return TrueTypeFont(doc, family, style, -1);
}

// ---------------------------------------------------------------------------------------
// Text

void WriteTrueTypeText(PdfCanvas& canvas, std::u16string_view text, bool nextLine) {
  PdfPage* page = canvas.GetPage();
  auto* current = dynamic_cast<PdfFontTrueType*>(page->CurrentFont);
  if (text.empty() || !current || !canvas.Contents()) return;
  PdfWrite& w = canvas.Contents()->ContentWriter();
  PdfFontTrueType* base = current->Base();
  const float size = page->CurrentFontSize;
  bool firstRun = true;
  auto endRun = [&] {
    w.AddText(firstRun && nextLine ? " '\n" : " Tj\n");
    firstRun = false;
  };
  // A CFF face has no WinAnsi half to write to.
  const auto byteOf = [cff = base->IsCff()](char16_t c) { return cff ? -1 : WinAnsiByte(c); };
  size_t i = 0;
  const size_t n = text.size();
  while (i < n) {
    if (byteOf(text[i]) >= 0) {
      if (page->CurrentFont != base) canvas.SetFont(base, size);
      w.AddByte('(');
      int b;
      while (i < n && (b = byteOf(text[i])) >= 0) {
        ++i;
        if (b == kNoBreakSpace) b = ' ';
        if (b == '(' || b == ')' || b == '\\') w.AddByte('\\');
        base->MarkByte(static_cast<uint8_t>(b));
        w.AddByte(static_cast<uint8_t>(b));
      }
      w.AddByte(')');
      endRun();
    } else {
      PdfFontTrueType* companion = base->Companion(true);
      if (page->CurrentFont != companion) canvas.SetFont(companion, size);
      w.AddByte('<');
      do {
        char32_t cp = NextCodePoint(text, i);
        // One glyph for both spaces keeps the text map unambiguous: copied text has the
        // plain space, as it has in the WinAnsi runs.
        if (cp == kNoBreakSpace) cp = U' ';
        w.AddHexWord(UsedWide::GlyphOf(base->UsedEntry(cp)));
      } while (i < n && (byteOf(text[i]) < 0 || text[i] == u' ' || text[i] == kNoBreakSpace));
      w.AddByte('>');
      endRun();
    }
  }
}

namespace {

// The current TrueType font's companion, selected for glyphs; nullptr when there is
// nothing to write them with.
PdfFontTrueType* GlyphFont(PdfCanvas& canvas, std::u16string_view glyphs) {
  PdfPage* page = canvas.GetPage();
  auto* current = dynamic_cast<PdfFontTrueType*>(page->CurrentFont);
  if (glyphs.empty() || !current || !canvas.Contents()) return nullptr;
  PdfFontTrueType* companion = current->Base()->Companion(true);
  if (page->CurrentFont != companion) canvas.SetFont(companion, page->CurrentFontSize);
  return companion;
}

}  // namespace

void WriteTrueTypeGlyphs(PdfCanvas& canvas, std::u16string_view glyphs) {
  PdfFontTrueType* companion = GlyphFont(canvas, glyphs);
  if (!companion) return;
  PdfWrite& w = canvas.Contents()->ContentWriter();
  w.AddByte('<');
  for (const char16_t g : glyphs) w.AddHexWord(companion->UseGlyph(g));
  w.AddText("> Tj\n");
}

void WriteTrueTypePlacedGlyphs(PdfCanvas& canvas, std::u16string_view glyphs, std::span<const double> advances,
                               std::span<const PdfGlyphCluster> clusters) {
  PdfFontTrueType* companion = GlyphFont(canvas, glyphs);
  if (!companion) return;
  PdfWrite& w = canvas.Contents()->ContentWriter();
  const Font& platformFont = companion->PlatformFont();  // at an em of 1000
  // The difference between where the font's width and where the advance puts the next
  // glyph is carried on, so that rounding never adds up along the run; it goes out before
  // the next glyph, in the same array or the next cluster's.
  double drift = 0;
  size_t i = 0;
  auto writeGlyphs = [&](size_t end) {
    w.AddByte('[');
    for (; i < end; ++i) {
      const auto adjust = std::lround(drift);
      if (adjust != 0) {
        w.AddInteger(static_cast<int32_t>(adjust));
        drift -= static_cast<double>(adjust);
      }
      const uint32_t glyph = companion->UseGlyph(glyphs[i]);
      w.AddByte('<').AddHexWord(glyph).AddByte('>');
      if (i < advances.size()) drift += std::lround(platformFont.GlyphAdvance(glyphs[i])) - advances[i];
    }
    w.AddText("] TJ\n");
  };
  for (const PdfGlyphCluster& cluster : clusters) {
    if (i >= glyphs.size()) break;
    canvas.BeginActualText(cluster.text);
    writeGlyphs(std::min(glyphs.size(), i + std::max<size_t>(cluster.glyphCount, 1)));
    canvas.EndActualText();
  }
  if (i < glyphs.size()) writeGlyphs(glyphs.size());
}

int64_t TrueTypeTextWidth(PdfFontTrueType& font, std::u16string_view text) {
  PdfFontTrueType& base = *font.Base();
  int64_t sum = 0;
  size_t i = 0;
  while (i < text.size()) {
    int b = base.IsCff() ? -1 : WinAnsiByte(text[i]);
    if (b >= 0) {
      ++i;
      // Measured as written: the no-break space goes out as a space.
      if (b == kNoBreakSpace) b = ' ';
      sum += (b < 32 || !base.Widths) ? base.DefaultWidth : (*base.Widths)[static_cast<size_t>(b - 32)];
    } else {
      const char32_t cp = NextCodePoint(text, i);
      sum += UsedWide::WidthOf(base.UsedEntry(cp));
    }
  }
  return sum;
}

}  // namespace folium
