/*
 * Compares the fonts the platform layer hands out with values read straight from the font files on
 * the machine. On the expected side, fontconfig gives a folder, a file name is added to it, and
 * FreeType reads that file's tables, which the tests scale to pixels and round. On the tested
 * side, a logical-font record goes to the shared FontSystem, while the resolver tests build
 * FontResolver objects of their own, one suite from a configuration it writes first. The
 * FontSystem and its cached fonts outlive a single test, so a test must hold whatever ran before
 * it. The Liberation and DejaVu faces have to be installed.
 */
#include "platform/font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/font_resolver.h"
#include "platform/text_measure.h"

namespace folium {
namespace {

// ---------------------------------------------------------------------------------------
// Independent readers: the tests take their expectations from the font files themselves,
// opened with FreeType, and find the files through fontconfig.

std::string FileOfFamily(const char* family) {
  // Loaded at the first call and kept until the program ends, so the font folders are not scanned
  // again for each lookup. It is a configuration separate from the one the code under test loads.
  static const std::unique_ptr<FcConfig, decltype(&FcConfigDestroy)> owner(
      FcInitLoadConfigAndFonts(), &FcConfigDestroy);
  FcConfig* config = owner.get();
  FcPattern* p = FcPatternCreate();
  FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  // Fontconfig wants both substitutions before a match: the first applies the configuration's
  // alias rules, the second fills in what the pattern still leaves open, such as size and weight.
  FcConfigSubstitute(config, p, FcMatchPattern);
  FcDefaultSubstitute(p);
  FcResult r;
  FcPattern* m = FcFontMatch(config, p, &r);
  std::string path;
  FcChar8* file = nullptr;
  // The string handed back belongs to the matched pattern, so it is copied into path before that
  // pattern is destroyed below. Without a match the result is an empty path.
  if (m != nullptr && FcPatternGetString(m, FC_FILE, 0, &file) == FcResultMatch) {
    path = reinterpret_cast<const char*>(file);
  }
  if (m != nullptr) FcPatternDestroy(m);
  FcPatternDestroy(p);
  return path;
}

// The installed files of the fonts-liberation2 and fonts-dejavu-core packages.
std::string FontFile(const std::string& basename) {
  // Only the folder comes from fontconfig; the face is picked by its file name.
  // "DejaVuSerif-Bold.ttf" becomes the folder of DejaVu Sans plus that name. A match is merely the
  // nearest font, so with the package absent the path points to a file that is not there, and
  // FtFile::ok() turns false.
  const char* anchor = basename.rfind("DejaVu", 0) == 0 ? "DejaVu Sans" : "Liberation Sans";
  std::string dir = FileOfFamily(anchor);
  // Keeps the trailing slash. For an empty path rfind gives npos, npos + 1 wraps to 0, and the
  // result is the bare file name.
  dir = dir.substr(0, dir.rfind('/') + 1);
  return dir + basename;
}

// Stream-buffer iterators copy the bytes as they are, where formatted reading would skip white
// space. A file that cannot be opened gives an empty vector.
std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// One face opened with a FreeType library of its own, both released with the object. The readers
// after ok() use the face without checking it, so ok() must hold before they are called. The table
// references point into memory the face owns and are valid no longer than this object.
class FtFile {
 public:
  explicit FtFile(const std::string& path, int index = 0) {
    FT_Init_FreeType(&lib_);
    // A failed open leaves a null face, which ok() reports and the destructor checks before
    // releasing.
    if (FT_New_Face(lib_, path.c_str(), index, &face_) != 0) face_ = nullptr;
  }
  ~FtFile() {
    // The face goes first: closing the library also destroys the faces still open in it, so the
    // other order would release this one twice.
    if (face_ != nullptr) FT_Done_Face(face_);
    FT_Done_FreeType(lib_);
  }
  bool ok() const { return face_ != nullptr; }
  FT_Face face() const { return face_; }
  const TT_OS2& os2() const { return *static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face_, FT_SFNT_OS2)); }
  const TT_HoriHeader& hhea() const {
    return *static_cast<TT_HoriHeader*>(FT_Get_Sfnt_Table(face_, FT_SFNT_HHEA));
  }
  const TT_Header& head() const {
    return *static_cast<TT_Header*>(FT_Get_Sfnt_Table(face_, FT_SFNT_HEAD));
  }
  const TT_Postscript& post() const {
    return *static_cast<TT_Postscript*>(FT_Get_Sfnt_Table(face_, FT_SFNT_POST));
  }
  // The parameter type accepts an array of exactly five characters, that is a four-letter literal
  // and its NUL, so a tag of another length does not compile. The first load has no buffer and
  // only reports the length; the second fills a vector of that size. A table the font lacks gives
  // an empty vector.
  std::vector<uint8_t> Table(const char (&tag)[5]) const {
    FT_ULong length = 0;
    if (FT_Load_Sfnt_Table(face_, FontTag(tag), 0, nullptr, &length) != 0) return {};
    std::vector<uint8_t> out(length);
    FT_Load_Sfnt_Table(face_, FontTag(tag), 0, out.data(), &length);
    return out;
  }
  // Loading without scaling gives the advance in design units, so no pixel size has to be set
  // first. A character the font lacks maps to glyph 0 and yields that glyph's advance.
  int AdvanceUnits(char32_t c) const {
    FT_Load_Glyph(face_, FT_Get_Char_Index(face_, c), FT_LOAD_NO_SCALE);
    return static_cast<int>(face_->glyph->metrics.horiAdvance);
  }
  // This is the box around the outline's control points. It equals the ink box when the curves
  // have points at their extremes; otherwise it can be larger. A glyph without contours gives all
  // zeros.
  FT_BBox InkUnits(char32_t c) const {
    FT_Load_Glyph(face_, FT_Get_Char_Index(face_, c), FT_LOAD_NO_SCALE);
    FT_BBox box{};
    FT_Outline_Get_CBox(&face_->glyph->outline, &box);
    return box;
  }

 private:
  FT_Library lib_ = nullptr;
  FT_Face face_ = nullptr;
};

// A negative height asks for that many pixels per em, a positive one for the height of the whole
// cell. Fields not set here keep the record's defaults.
LogFont MakeLogFont(const char* face, int32_t height, int32_t weight = kFwNormal,
                    bool italic = false) {
  LogFont lf;
  lf.height = height;
  lf.weight = weight;
  lf.italic = italic ? 1 : 0;
  lf.SetFaceNameUtf8(face);
  return lf;
}

// Goes through the shared FontSystem and its cache, so two calls with equal arguments give the
// same Font object.
std::shared_ptr<const Font> Create(const char* face, int32_t height, int32_t weight = kFwNormal,
                                   bool italic = false) {
  return FontSystem::Instance().CreateFont(MakeLogFont(face, height, weight, italic));
}

// Rounds to the nearest integer with halves away from zero, so 2.5 gives 3 and -2.5 gives -3.
// Expected metrics go through this, and negative ones such as descents depend on that treatment of
// halves.
int32_t R(double v) { return static_cast<int32_t>(std::lround(v)); }

// ---------------------------------------------------------------------------------------
// The logical-font record

TEST(LogFontTest, RecordRoundTripsAndKeepsTheMetafileLayout) {
  LogFont lf;
  lf.height = -1000;
  lf.width = 7;
  lf.escapement = 900;
  lf.orientation = -450;
  lf.weight = 700;
  lf.italic = 1;
  lf.underline = 1;
  lf.strikeOut = 1;
  lf.charSet = 238;
  lf.outPrecision = 3;
  lf.clipPrecision = 2;
  lf.quality = 5;
  lf.pitchAndFamily = 0x22;
  lf.SetFaceName(u"Times New Roman");

  // Five 4-byte integers fill bytes 0 to 19, with the weight at 16; eight single bytes follow from
  // 20 to 27; the name starts at 28 in two-byte little-endian units. Its 15 letters and spaces
  // therefore end at 58, where the terminator is expected.
  uint8_t bytes[LogFont::kRecordSize];
  lf.WriteTo(bytes);
  EXPECT_EQ(bytes[0], 0x18);  // -1000 little-endian
  EXPECT_EQ(bytes[1], 0xFC);
  EXPECT_EQ(bytes[2], 0xFF);
  EXPECT_EQ(bytes[3], 0xFF);
  EXPECT_EQ(bytes[16], 0xBC);  // 700
  EXPECT_EQ(bytes[17], 0x02);
  EXPECT_EQ(bytes[20], 1);
  EXPECT_EQ(bytes[23], 238);
  EXPECT_EQ(bytes[27], 0x22);
  EXPECT_EQ(bytes[28], 'T');
  EXPECT_EQ(bytes[29], 0);
  EXPECT_EQ(bytes[30], 'i');
  EXPECT_EQ(bytes[28 + 2 * 15], 0);  // terminating NUL

  const LogFont back = LogFont::ReadFrom(bytes);
  EXPECT_EQ(back, lf);
  EXPECT_EQ(back.FaceName(), u"Times New Roman");
}

TEST(LogFontTest, FaceNameStaysTerminatedAndWhole) {
  LogFont lf;
  lf.SetFaceName(std::u16string(40, u'x'));
  // The name array has 32 units and the last is kept for the terminator, so 40 characters are cut
  // to 31.
  EXPECT_EQ(lf.FaceName().size(), 31u);
  EXPECT_EQ(lf.faceName[31], u'\0');

  // A surrogate pair that would be cut in half is dropped whole.
  std::u16string name(30, u'a');
  // Thirty letters and a pair make 32 units. A plain cut at 31 would keep the first half of the
  // pair, so 30 must remain.
  name += u"\U0001F600";
  lf.SetFaceName(name);
  EXPECT_EQ(lf.FaceName(), std::u16string(30, u'a'));

  // A record read from a file may use all 32 units.
  uint8_t bytes[LogFont::kRecordSize] = {};
  for (size_t i = 0; i < 32; ++i) bytes[28 + 2 * i] = 'q';
  // No terminator is present here, so reading the name has to stop at the end of the array.
  EXPECT_EQ(LogFont::ReadFrom(bytes).FaceName(), std::u16string(32, u'q'));

  // The two UTF-8 bytes C3 A9 must become the single unit U+00E9.
  lf.SetFaceNameUtf8("Caf\xC3\xA9");
  EXPECT_EQ(lf.FaceName(), u"Caf\u00E9");
}

// ---------------------------------------------------------------------------------------
// Installed families

TEST(FontSystemTest, InstalledFamiliesHoldTrueTypeFamiliesAndMetricAliases) {
  const auto& families = FontSystem::Instance().InstalledFamilies();
  for (const char* name : {"Liberation Sans", "Liberation Serif", "Liberation Mono", "DejaVu Sans",
                           "Arial", "Times New Roman", "Courier New", "Helvetica", "Times",
                           "Courier"}) {
    EXPECT_NE(std::find(families.begin(), families.end(), name), families.end()) << name;
    EXPECT_TRUE(FontSystem::Instance().IsInstalled(name)) << name;
  }
  // On Windows a leading '@' marks the vertical-writing variant of a family; the list must hold
  // none.
  for (const std::string& f : families) EXPECT_NE(f.front(), '@') << f;
  // A name fontconfig serves only from its generic fallback is not an installed family.
  EXPECT_FALSE(FontSystem::Instance().IsInstalled("NoSuchFamily"));
}

// Whatever else a machine has installed, every name the list offers is served by a face
// with TrueType outlines, of a family the list holds too.
TEST(FontSystemTest, EveryInstalledFamilyIsServedByATrueTypeFace) {
  const FontResolver resolver;
  // Vector equality covers the order as well, so a second resolver on the same configuration has
  // to sort the list alike.
  EXPECT_EQ(resolver.families(), FontSystem::Instance().InstalledFamilies());
  for (const std::string& family : resolver.families()) {
    // Both weights are asked for, since a family without a bold face still has to be served.
    for (const bool bold : {false, true}) {
      const auto match = resolver.Resolve(family, bold, false);
      ASSERT_TRUE(match.has_value()) << family;
      EXPECT_TRUE(resolver.IsInstalled(match->family)) << family << " -> " << match->family;
      FtFile face(match->path, match->index);
      ASSERT_TRUE(face.ok()) << match->path;
      // TrueType outlines are stored in "glyf", while a CFF face has none, so a non-empty table
      // proves the format from the file itself rather than from what fontconfig says.
      EXPECT_FALSE(face.Table("glyf").empty()) << family << " -> " << match->path;
    }
  }
}

// Metric-compatible names are settled when first asked about: asking before the list is
// taken must not change the list, and a name asked about reads as the list spells it.
TEST(FontSystemTest, NamesAskedAboutFirstLeaveTheListAsItIs) {
  const FontResolver resolver;
  EXPECT_EQ(resolver.InstalledName("times new roman"), std::optional<std::string>("Times New Roman"));
  EXPECT_EQ(resolver.InstalledName("HELVETICA"), std::optional<std::string>("Helvetica"));
  EXPECT_EQ(resolver.InstalledName("NoSuchFamily"), std::nullopt);
  EXPECT_TRUE(resolver.IsInstalled("Times New Roman"));
  // The resolver on the right is fresh and has answered no lookups. Equality shows that the names
  // settled above, the unknown one included, neither added, dropped nor moved an entry.
  EXPECT_EQ(resolver.families(), FontResolver().families());
}

TEST(FontSystemTest, InstalledFamiliesAreSortedAndUniqueIgnoringCase) {
  const auto& families = FontSystem::Instance().InstalledFamilies();
  auto lower = [](std::string s) {
    // The cast matters: tolower is undefined for the negative values a plain char can hold in a
    // UTF-8 name.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  for (size_t i = 1; i < families.size(); ++i) {
    // Strictly less, so two names that differ only in case fail here as duplicates, not just names
    // out of order.
    EXPECT_LT(lower(families[i - 1]), lower(families[i])) << families[i];
  }
  EXPECT_TRUE(FontSystem::Instance().IsInstalled("ARIAL"));
  EXPECT_TRUE(FontSystem::Instance().IsInstalled("times new roman"));
  EXPECT_TRUE(FontSystem::Instance().IsInstalled("liberation SANS"));
}

// ---------------------------------------------------------------------------------------
// Resolving faces

struct ResolveCase {
  // One request and its expected answer: file is a base name for FontFile, and family is the
  // family that serves the request, which for an alias differs from the name asked for.
  const char* face;
  int32_t weight;
  bool italic;
  const char* file;
  const char* family;
};

TEST(FontSystemTest, FamiliesResolveToTheExpectedFaces) {
  // The rows at 600 and 599 fix the weight from which the bold face is taken, "arial" covers case,
  // and the empty name must be served like an unknown one.
  const ResolveCase cases[] = {
      {"Arial", 400, false, "LiberationSans-Regular.ttf", "Liberation Sans"},
      {"arial", 400, false, "LiberationSans-Regular.ttf", "Liberation Sans"},
      {"Arial", 700, false, "LiberationSans-Bold.ttf", "Liberation Sans"},
      {"Arial", 600, false, "LiberationSans-Bold.ttf", "Liberation Sans"},
      {"Arial", 599, false, "LiberationSans-Regular.ttf", "Liberation Sans"},
      {"Arial", 400, true, "LiberationSans-Italic.ttf", "Liberation Sans"},
      {"Arial", 700, true, "LiberationSans-BoldItalic.ttf", "Liberation Sans"},
      {"Helvetica", 400, false, "LiberationSans-Regular.ttf", "Liberation Sans"},
      {"Times New Roman", 400, false, "LiberationSerif-Regular.ttf", "Liberation Serif"},
      {"Times", 700, false, "LiberationSerif-Bold.ttf", "Liberation Serif"},
      {"Courier New", 400, false, "LiberationMono-Regular.ttf", "Liberation Mono"},
      {"Courier", 400, true, "LiberationMono-Italic.ttf", "Liberation Mono"},
      {"DejaVu Sans", 400, false, "DejaVuSans.ttf", "DejaVu Sans"},
      {"DejaVu Serif", 700, false, "DejaVuSerif-Bold.ttf", "DejaVu Serif"},
      // Unknown names are served by the default sans-serif face, Arial's stand-in.
      {"NoSuchFamily", 400, false, "LiberationSans-Regular.ttf", "Liberation Sans"},
      {"", 400, false, "LiberationSans-Regular.ttf", "Liberation Sans"},
      {"No Such Family", 700, false, "LiberationSans-Bold.ttf", "Liberation Sans"},
  };
  for (const ResolveCase& c : cases) {
    SCOPED_TRACE(std::string(c.face) + " " + std::to_string(c.weight) +
                 (c.italic ? " italic" : ""));
    auto font = Create(c.face, -1000, c.weight, c.italic);
    ASSERT_NE(font, nullptr);
    FtFile expected(FontFile(c.file));
    ASSERT_TRUE(expected.ok());
    // "head" carries each file's own dates and checksum: equal tables mean the same file.
    EXPECT_EQ(font->FontData(FontTag("head")), expected.Table("head"));
    // The font reports the family it was found in, so a request for Arial reads Liberation Sans.
    EXPECT_EQ(font->familyName(), c.family);
  }
}

TEST(FontSystemTest, GenericFamiliesKeepTheirKind) {
  // The upper four bits of pitchAndFamily carry the kind of face, 0x10 for serif, 0x20 for
  // sans-serif and 0x30 for monospace here. The mask 0xF0 below removes the pitch and format bits.
  const struct {
    const char* face;
    bool fixed;
    uint8_t family;
  } cases[] = {{"serif", false, 0x10}, {"sans-serif", false, 0x20}, {"monospace", true, 0x30}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.face);
    auto font = Create(c.face, -1000);
    EXPECT_EQ(font->IsFixedPitch(), c.fixed);
    EXPECT_EQ(font->textMetrics().pitchAndFamily & 0xF0, c.family);
    EXPECT_TRUE(font->FontData(FontTag("glyf")).has_value());
  }
}

// A desktop may have the PostScript standard families, and others, only as CFF-flavoured
// OpenType faces, which fontconfig then offers first. A configuration of our own makes
// fontconfig see DejaVu Serif as a CFF family named "Times" and DejaVu Sans Mono as a
// CFF family of a name nothing aliases.
class CffFacesTest : public ::testing::Test {
 protected:
  // Runs once, before the first test of the suite, which is why the configuration's path is a
  // static member.
  static void SetUpTestSuite() {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(FOLIUM_TEST_TMP) / "fontconfig-cff";
    // Fontconfig caches what it records about each face after the scan rules have changed it. A
    // private cache folder, emptied at every run, keeps the renamed families out of the shared
    // cache and an earlier run's records out of this one.
    fs::remove_all(dir);
    fs::create_directories(dir);
    const auto folder = [](const char* family) {
      return fs::path(FileOfFamily(family)).parent_path().string();
    };
    // Builds a rule that applies while fontconfig scans the files: faces of the first family are
    // recorded under the new name and with the format CFF. The files are untouched and still hold
    // TrueType outlines; only fontconfig's view of them changes.
    const auto scanAs = [](const char* family, const char* newName) {
      return std::string("<match target=\"scan\"><test name=\"family\"><string>") + family +
             "</string></test><edit name=\"family\" mode=\"assign\"><string>" + newName +
             "</string></edit><edit name=\"fontformat\" mode=\"assign\"><string>CFF</string>"
             "</edit></match>\n";
    };
    config_ = (dir / "fonts.conf").string();
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before a resolver opens it. No alias is defined here; the metric-compatible names the tests
    // rely on come in through the included conf.d.
    std::ofstream(config_) << "<?xml version=\"1.0\"?>\n<fontconfig>\n<dir>" << folder("Liberation Sans")
                           << "</dir>\n<dir>" << folder("DejaVu Sans") << "</dir>\n<cachedir>"
                           << (dir / "cache").string() << "</cachedir>\n"
                           << "<include ignore_missing=\"yes\">conf.d</include>\n"
                           << scanAs("DejaVu Serif", "Times") << scanAs("DejaVu Sans Mono", "Folium Cff Mono")
                           << "</fontconfig>\n";
  }
  static inline std::string config_;
};

TEST_F(CffFacesTest, NamesAreServedByTrueTypeFacesOfTheirKind) {
  const FontResolver resolver(config_);
  const struct {
    const char* family;
    bool bold;
    bool italic;
    const char* file;
  } cases[] = {
      // The metric-compatible TrueType face, not the CFF face fontconfig likes best.
      {"Times", false, false, "LiberationSerif-Regular.ttf"},
      {"Times", true, true, "LiberationSerif-BoldItalic.ttf"},
      // Only in CFF: a TrueType face of the same pitch, not the default sans face.
      {"Folium Cff Mono", false, false, "LiberationMono-Regular.ttf"},
      {"Folium Cff Mono", true, false, "LiberationMono-Bold.ttf"},
      {"Helvetica", false, false, "LiberationSans-Regular.ttf"},
      {"No Such Family", false, true, "LiberationSans-Italic.ttf"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.family) + (c.bold ? " bold" : "") + (c.italic ? " italic" : ""));
    const auto match = resolver.Resolve(c.family, c.bold, c.italic);
    ASSERT_TRUE(match.has_value());
    // Only the base name is compared, since the folder depends on the machine.
    EXPECT_EQ(std::filesystem::path(match->path).filename(), c.file);
  }
  // Times has only CFF faces of its own here, yet it counts as installed because a
  // metric-compatible TrueType face serves it.
  EXPECT_TRUE(resolver.IsInstalled("Times"));
  EXPECT_TRUE(resolver.IsInstalled("Liberation Serif"));
  // Served, but by a face of other metrics: no installed family of that name.
  EXPECT_FALSE(resolver.IsInstalled("Folium Cff Mono"));
  // The scan rule recorded these faces as Times, so none goes by the old name.
  EXPECT_FALSE(resolver.IsInstalled("DejaVu Serif"));
}

TEST(FontResolverTest, AConfigurationThatCannotBeReadIsAnError) {
  // Nothing creates this folder. The constructor has to throw and not fall back to the system's
  // configuration, which would hide a mistyped path.
  EXPECT_THROW(FontResolver(std::string(FOLIUM_TEST_TMP) + "/no-such-dir/fonts.conf"), std::runtime_error);
}

TEST(FontSystemTest, FontsAreCachedByRecordAndShareTheirFace) {
  // Equal records share one Font, and another height makes another Font on the same face.
  // Helvetica shares it too, because both names resolve to the regular Liberation Sans file. All
  // four pointers stay alive to the end, so equal addresses cannot come from reused memory.
  auto a = Create("Arial", -13);
  auto b = Create("Arial", -13);
  auto c = Create("Arial", -14);
  auto d = Create("Helvetica", -20);
  EXPECT_EQ(a.get(), b.get());
  EXPECT_NE(a.get(), c.get());
  EXPECT_EQ(&a->face(), &c->face());
  EXPECT_EQ(&a->face(), &d->face());
  // The record is kept as requested: it still says Arial, not the family that serves it.
  EXPECT_EQ(a->logFont(), MakeLogFont("Arial", -13));
}

// ---------------------------------------------------------------------------------------
// Metrics

TEST(FontMetricsTest, LiberationSansAtThousandthsOfTheEm) {
  // At 1000 pixels per em a value of n design units becomes n * 1000 / 2048. The line gap of 67
  // units gives 32.7 and is reported as 33. The internal leading is the cell height less the em,
  // 1117 - 1000 = 117.
  auto font = Create("Liberation Sans", -1000);
  const TextMetrics& tm = font->textMetrics();
  EXPECT_DOUBLE_EQ(font->emPixels(), 1000.0);
  EXPECT_EQ(tm.ascent, 905);
  EXPECT_EQ(tm.descent, 212);
  EXPECT_EQ(tm.height, 1117);
  EXPECT_EQ(tm.internalLeading, 117);
  EXPECT_EQ(tm.externalLeading, 33);  // hhea line gap 67 units
  EXPECT_EQ(tm.aveCharWidth, 580);
  EXPECT_EQ(tm.maxCharWidth, 1338);
  EXPECT_EQ(tm.weight, 400);
  EXPECT_EQ(tm.charSet, kAnsiCharset);  // the default character set, served by a Latin font
  EXPECT_EQ(tm.breakChar, u' ');
  EXPECT_EQ(font->GlyphIndex(tm.defaultChar), 0u);
  // Advances stay fractional, about 666.99 for this letter, and only the caller's rounding makes
  // that 667.
  EXPECT_NEAR(font->Advance(U'A'), 1366 * 1000.0 / 2048, 1e-9);
  EXPECT_EQ(R(font->Advance(U'A')), 667);

  const OutlineTextMetrics& om = font->outlineTextMetrics();
  EXPECT_EQ(om.emSquare, 2048u);
  EXPECT_EQ(om.ascent, 728);
  // Descents have opposite signs in the two records: below the baseline is negative here and
  // positive in the text metrics.
  EXPECT_EQ(om.descent, -210);
  EXPECT_EQ(om.lineGap, 150u);
  EXPECT_EQ(om.capEmHeight, 688u);
  EXPECT_EQ(om.xHeight, 528u);
  EXPECT_EQ(om.italicAngle, 0);
  // Left, top, right, bottom with y pointing up, so the top is the larger of the two vertical
  // values.
  EXPECT_EQ(om.fontBox, (Rect{-544, 980, 1302, -303}));
  EXPECT_EQ(om.underscoreSize, 73);
  EXPECT_EQ(om.underscorePosition, -33);
  EXPECT_EQ(om.strikeoutSize, 50);
  EXPECT_EQ(om.strikeoutPosition, 259);
  EXPECT_EQ(om.textMetrics.height, tm.height);
}

// The file must be the very face that the name, weight and slant select, because the expected
// numbers are read from it.
struct MetricsCase {
  const char* face;
  int32_t weight;
  bool italic;
  const char* file;
};

TEST(FontMetricsTest, MetricsFollowTheFontTablesAtEverySize) {
  const MetricsCase cases[] = {
      {"Liberation Sans", 400, false, "LiberationSans-Regular.ttf"},
      {"Liberation Serif", 700, true, "LiberationSerif-BoldItalic.ttf"},
      {"Liberation Mono", 400, false, "LiberationMono-Regular.ttf"},
      {"DejaVu Sans", 400, false, "DejaVuSans.ttf"},  // OS/2 version 1: no cap height
  };
  for (const MetricsCase& c : cases) {
    FtFile ft(FontFile(c.file));
    ASSERT_TRUE(ft.ok()) << c.file;
    const double upem = ft.head().Units_Per_EM;
    const TT_OS2& os2 = ft.os2();
    const TT_HoriHeader& hhea = ft.hhea();
    for (int32_t height : {-1000, -16, -13, -7}) {
      SCOPED_TRACE(std::string(c.file) + " at " + std::to_string(height));
      auto font = Create(c.face, height, c.weight, c.italic);
      // Pixels per design unit. A height of -13 on a 2048-unit em gives 13 / 2048, about 0.0063;
      // upem is a double because integer division would make this 0.
      const double s = -height / upem;
      const TextMetrics& tm = font->textMetrics();
      EXPECT_EQ(tm.ascent, R(os2.usWinAscent * s));
      EXPECT_EQ(tm.descent, R(os2.usWinDescent * s));
      // The sum of two rounded values, not a rounded sum: 10.6 and 2.6 give 11 + 3 = 14, while
      // 13.2 would round to 13.
      EXPECT_EQ(tm.height, tm.ascent + tm.descent);
      // The height is negative, so adding it subtracts the em.
      EXPECT_EQ(tm.internalLeading, tm.height + height);
      // The part of the line gap that the taller OS/2 cell has not already taken up. With a gap of
      // 100 units and a cell 60 units taller than ascender to descender, 40 remain; with one 150
      // taller the result is negative and counts as 0. Descender is negative, so subtracting it
      // adds its depth.
      const int gap = hhea.Line_Gap - ((os2.usWinAscent + os2.usWinDescent) -
                                       (hhea.Ascender - hhea.Descender));
      EXPECT_EQ(tm.externalLeading, R(std::max(0, gap) * s));
      EXPECT_EQ(tm.aveCharWidth, R(os2.xAvgCharWidth * s));
      EXPECT_EQ(tm.maxCharWidth, R(hhea.advance_Width_Max * s));
      EXPECT_EQ(tm.weight, os2.usWeightClass);
      EXPECT_EQ(tm.pitchAndFamily & (kTmpfTrueType | kTmpfVector), kTmpfTrueType | kTmpfVector);

      const OutlineTextMetrics& om = font->outlineTextMetrics();
      EXPECT_EQ(om.emSquare, upem);
      EXPECT_EQ(om.ascent, R(os2.sTypoAscender * s));
      EXPECT_EQ(om.descent, R(os2.sTypoDescender * s));
      // The table stores degrees as 16.16 fixed point: dividing by 65536 gives degrees, and the
      // factor 10 turns them into tenths.
      EXPECT_EQ(om.italicAngle, R(ft.post().italicAngle / 65536.0 * 10));
      const TT_Header& head = ft.head();
      EXPECT_EQ(om.fontBox, (Rect{R(head.xMin * s), R(head.yMax * s), R(head.xMax * s),
                                  R(head.yMin * s)}));
      // Cap height from OS/2 when it has one, else from the ink of "H".
      const double cap = os2.version >= 2 && os2.sCapHeight != 0 ? os2.sCapHeight
                                                                  : ft.InkUnits(U'H').yMax;
      EXPECT_EQ(om.capEmHeight, static_cast<uint32_t>(R(cap * s)));
      EXPECT_GT(om.xHeight, 0u);
      EXPECT_LT(om.xHeight, om.capEmHeight);

      for (char32_t ch : {U'A', U'i', U'W', U' ', U'\u00E9'}) {
        EXPECT_DOUBLE_EQ(font->Advance(ch), ft.AdvanceUnits(ch) * s) << static_cast<int>(ch);
      }
    }
  }
}

TEST(FontMetricsTest, PositiveHeightAsksForTheCellHeight) {
  FtFile ft(FontFile("LiberationSans-Regular.ttf"));
  const double upem = ft.head().Units_Per_EM;
  const double cell = ft.os2().usWinAscent + ft.os2().usWinDescent;
  for (int32_t height : {1117, 12, 16, 19, 20, 37, 100, 572}) {  // 572: both halves at .5
    SCOPED_TRACE(height);
    auto font = Create("Arial", height);
    // The cell takes up the whole height, so the em is the smaller share upem / cell of it. Height
    // 1117 gives an em that rounds to 1000 and leaves 117 of internal leading.
    const double em = height * upem / cell;
    EXPECT_DOUBLE_EQ(font->emPixels(), em);
    // The requested height must come back exactly. At 572 ascent and descent both end in .5, and
    // rounding each one up would add up to 573.
    EXPECT_EQ(font->textMetrics().height, height);
    EXPECT_EQ(font->textMetrics().internalLeading, height - R(em));
  }
  auto cell1117 = Create("Arial", 1117);
  EXPECT_EQ(cell1117->textMetrics().ascent, 905);
  EXPECT_EQ(cell1117->textMetrics().descent, 212);
  EXPECT_EQ(cell1117->textMetrics().internalLeading, 117);

  // Height 0 asks for a default size: a readable one, the same every time.
  auto byDefault = Create("Arial", 0);
  EXPECT_GT(byDefault->emPixels(), 8.0);
  EXPECT_LT(byDefault->emPixels(), 40.0);
  EXPECT_EQ(byDefault->textMetrics().height, Create("Arial", 0)->textMetrics().height);
}

TEST(FontMetricsTest, AbsurdHeightsGiveLargeSaneMetrics) {
  // INT32_MIN has no positive counterpart in 32 bits, so it cannot simply be negated. At
  // -2000000000 the em still fits, but a cell about 1.117 times as tall would pass the largest
  // int32_t, 2147483647.
  for (int32_t height : {INT32_MIN, -2000000000, INT32_MAX}) {
    SCOPED_TRACE(height);
    auto font = Create("Arial", height);
    const TextMetrics& tm = font->textMetrics();
    EXPECT_GT(tm.ascent, 100000);
    EXPECT_GT(tm.descent, 0);
    EXPECT_EQ(tm.height, tm.ascent + tm.descent);
    EXPECT_GT(MeasureTextWidth(*font, u"wide text"), 100000);
    // The record keeps the height as asked, whatever size the metrics are worked out for.
    EXPECT_EQ(font->logFont().height, height);
  }
}

TEST(FontMetricsTest, BoldIsChosenFromWeight600) {
  FtFile regular(FontFile("LiberationSans-Regular.ttf"));
  FtFile bold(FontFile("LiberationSans-Bold.ttf"));
  // The advance of this letter is what tells the two faces apart below; if it were equal in both
  // files, the checks would pass with the wrong face.
  ASSERT_NE(regular.AdvanceUnits(U'A'), bold.AdvanceUnits(U'A'));
  // The reported weight is that of the chosen face, not of the request: 600 gets the bold face and
  // reads 700, 599 the regular one and reads 400. Weight 0 is served by the regular face.
  const struct {
    int32_t weight;
    const FtFile* file;
    int32_t reported;
  } cases[] = {{700, &bold, 700}, {600, &bold, 700}, {599, &regular, 400}, {400, &regular, 400},
               {0, &regular, 400}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.weight);
    auto font = Create("Arial", -1000, c.weight);
    EXPECT_EQ(font->textMetrics().weight, c.reported);
    EXPECT_DOUBLE_EQ(font->Advance(U'A'), c.file->AdvanceUnits(U'A') * 1000.0 / 2048);
  }
}

TEST(FontMetricsTest, ItalicAngleInTenthsOfADegree) {
  EXPECT_EQ(Create("Arial", -1000, 400, true)->outlineTextMetrics().italicAngle, -120);
  EXPECT_EQ(Create("Arial", -1000, 400, false)->outlineTextMetrics().italicAngle, 0);
  // Liberation Serif Italic leans -16.33 degrees.
  EXPECT_EQ(Create("Times New Roman", -1000, 400, true)->outlineTextMetrics().italicAngle, -163);
  EXPECT_EQ(Create("Arial", -1000, 400, true)->textMetrics().italic, 1);
}

TEST(FontMetricsTest, PitchAndFamilyBits) {
  const struct {
    const char* face;
    bool fixed;
    uint8_t family;
  } cases[] = {{"Courier New", true, 0x30}, {"Liberation Mono", true, 0x30},
               {"Arial", false, 0x20},      {"Times New Roman", false, 0x10},
               {"DejaVu Sans Mono", true, 0x30}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.face);
    auto font = Create(c.face, -1000);
    EXPECT_EQ(font->IsFixedPitch(), c.fixed);
    // The platform's bit says "variable pitch" despite its name.
    EXPECT_EQ((font->textMetrics().pitchAndFamily & kTmpfFixedPitch) != 0, !c.fixed);
    EXPECT_EQ(font->textMetrics().pitchAndFamily & 0xF0, c.family);
  }
  auto mono = Create("Courier New", -13);
  // Runs from '!' to '~', the visible ASCII characters, and compares unrounded advances, so even a
  // fraction of a pixel between two glyphs would show.
  for (char32_t ch = U'!'; ch < U'\x7f'; ++ch) EXPECT_EQ(mono->Advance(ch), mono->Advance(U' '));
}

TEST(FontMetricsTest, RecordStyleBitsAndCharacterSetAreReported) {
  LogFont lf = MakeLogFont("Arial", -20);
  lf.underline = 1;
  lf.strikeOut = 1;
  // A character set named in the record is reported as given, whereas the default one reads as
  // kAnsiCharset for this font.
  lf.charSet = 238;
  auto font = FontSystem::Instance().CreateFont(lf);
  EXPECT_EQ(font->textMetrics().underlined, 1);
  EXPECT_EQ(font->textMetrics().struckOut, 1);
  EXPECT_EQ(font->textMetrics().charSet, 238);
  EXPECT_EQ(font->textMetrics().italic, 0);
}

// ---------------------------------------------------------------------------------------
// Glyphs, widths and font data

TEST(FontGlyphTest, MissingCharactersMeasureAsTheDefaultGlyph) {
  auto font = Create("Arial", -1000);
  EXPECT_NE(font->GlyphIndex(U'A'), 0u);
  EXPECT_EQ(font->GlyphIndex(U'\uE000'), 0u);     // private use, not in the font
  EXPECT_EQ(font->GlyphIndex(U'\U0001F600'), 0u);  // beyond the basic plane
  EXPECT_EQ(font->GlyphIndex(0x110000), 0u);       // not a code point at all
  // Glyph 0 has a width of its own, so a missing character still takes up room in measured text.
  EXPECT_GT(font->GlyphAdvance(0), 0.0);
  EXPECT_EQ(font->Advance(U'\uE000'), font->GlyphAdvance(0));
  EXPECT_EQ(font->Advance(U'\U0001F600'), font->GlyphAdvance(0));
  EXPECT_EQ(MeasureTextWidth(*font, u"\uE000"), R(font->GlyphAdvance(0)));
  // 1 << 20 is 1048576, past the 65535 glyphs a TrueType font can number, so no font has this
  // glyph and the answer must be 0 rather than a read outside the tables.
  EXPECT_EQ(font->GlyphAdvance(1u << 20), 0.0);  // a glyph the font does not have
  EXPECT_EQ(font->GlyphAdvance(font->GlyphIndex(U'A')), font->Advance(U'A'));
}

TEST(FontGlyphTest, AbcWidthsAddUpToTheRoundedAdvance) {
  for (const char* face : {"Arial", "Times New Roman", "Courier New"}) {
    SCOPED_TRACE(face);
    auto font = Create(face, -1000, 400, true);
    // The range is inclusive at both ends: 255 - 32 + 1 = 224 entries, with character c at index c
    // - 32.
    AbcWidth abc[224];
    font->GetCharAbcWidths(32, 255, abc);
    for (char32_t c = 32; c <= 255; ++c) {
      EXPECT_EQ(abc[c - 32].Total(), R(font->Advance(c))) << static_cast<int>(c);
    }
    EXPECT_EQ(abc[0].b, 0u);  // the space has no ink
    EXPECT_EQ(abc[0].c, R(font->Advance(U' ')));
  }
  FtFile ft(FontFile("LiberationSerif-Italic.ttf"));
  // With a scale of exactly 1, the widths can be compared with the file's ink box and advance
  // without any rounding in between.
  auto font = Create("Times New Roman", -2048, 400, true);  // one pixel per design unit
  for (char32_t c : {U'A', U'f', U'j', U'W'}) {
    AbcWidth abc;
    font->GetCharAbcWidths(c, c, &abc);
    const FT_BBox ink = ft.InkUnits(c);
    EXPECT_EQ(abc.a, ink.xMin) << static_cast<int>(c);
    EXPECT_EQ(static_cast<long>(abc.b), ink.xMax - ink.xMin) << static_cast<int>(c);
    EXPECT_EQ(abc.Total(), ft.AdvanceUnits(c));
  }
  // The italic f overhangs both sides of its advance.
  AbcWidth f;
  font->GetCharAbcWidths(U'f', U'f', &f);
  EXPECT_LT(f.c, 0);
}

TEST(FontDataTest, TablesAndTheWholeFileComeFromTheFontFile) {
  const std::string path = FontFile("LiberationSans-Regular.ttf");
  FtFile ft(path);
  auto font = Create("Arial", -1000);
  auto cmap = font->FontData(FontTag("cmap"));
  ASSERT_TRUE(cmap.has_value());
  EXPECT_EQ(*cmap, ft.Table("cmap"));
  // The result is an optional, so this also fails when the table is reported as missing.
  EXPECT_EQ(font->FontData(FontTag("hmtx")), ft.Table("hmtx"));
  // An absent table must give no value at all, which keeps it distinct from a table that is there
  // but empty.
  EXPECT_FALSE(font->FontData(FontTag("zzzz")).has_value());
  // Tag 0 stands for the whole file, compared byte by byte with what is on disk; leaving the
  // argument out must mean the same.
  auto whole = font->FontData(0);
  ASSERT_TRUE(whole.has_value());
  EXPECT_EQ(*whole, ReadFile(path));
  EXPECT_EQ(font->FontData(), whole);
}

}  // namespace
}  // namespace folium
