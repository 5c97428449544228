/*
 * Checks that drawings recorded through MetafileCanvas come back unchanged after saving, loading,
 * packing and enumerating, and that damaged input is turned down with a reason. A test usually
 * draws on a canvas, lets it go out of scope to end the recording, then turns the metafile into
 * owned records with Records and compares them. Damaged input is made either by patching the bytes
 * of a good recording or by writing records one at a time through HandMade. The replay tests draw
 * one metafile onto a second canvas and compare the two sets of records, looking at the offset,
 * the clip, the object handles and the restored state.
 */
#include "platform/metafile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/canvas.h"
#include "platform/codepage.h"
#include "platform/emf_records.h"
#include "platform/metafile_player.h"

namespace folium {
namespace {

namespace fs = std::filesystem;

// Clears whatever an earlier run left, because some tests count the directory's entries. Each test
// needs its own name, or one would wipe another's files.
fs::path TempDir(const std::string& name) {
  const fs::path dir = fs::path(FOLIUM_TEST_TMP) / ("metafile_" + name);
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// A file that cannot be opened reads as an empty vector, so a missing file shows up as a failed
// comparison and not as an exception.
std::vector<uint8_t> ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const fs::path& p, const std::vector<uint8_t>& data) {
  std::ofstream out(p, std::ios::binary);
  out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

// Overwrites four bytes in place, lowest byte first: 14 at offset 0 becomes 0E 00 00 00. There is
// no bounds check, so off + 3 must lie inside b.
void PutU32(std::vector<uint8_t>& b, size_t off, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[off + i] = static_cast<uint8_t>(v >> (8 * i));
}

// Owns a copy of the record's bytes, so it can be kept and compared after the walk, whatever
// happens to the metafile. Equality covers the type, the size and every byte.
struct Rec {
  uint32_t type;
  uint32_t size;
  std::vector<uint8_t> bytes;
  friend bool operator==(const Rec&, const Rec&) = default;
};

// The visitor returns true each time, so the walk ends only at the end of the metafile or at a
// malformed record. In the second case the records visited before the damage are still returned,
// and `result` is the only sign that the list is partial.
std::vector<Rec> Records(const Metafile& m, EnumerateResult* result = nullptr) {
  std::vector<Rec> out;
  const EnumerateResult r = m.Enumerate([&](const EmfRecord& rec) {
    out.push_back({rec.type(), rec.size(), {rec.bytes().begin(), rec.bytes().end()}});
    return true;
  });
  if (result != nullptr) *result = r;
  return out;
}

std::vector<uint32_t> Types(const std::vector<Rec>& recs) {
  std::vector<uint32_t> out;
  for (const Rec& r : recs) out.push_back(r.type);
  return out;
}

std::shared_ptr<const Font> MakeFont(std::u16string_view face, int32_t height, bool bold = false) {
  LogFont lf;
  lf.height = height;
  lf.weight = bold ? kFwBold : kFwNormal;
  lf.SetFaceName(face);
  return FontSystem::Instance().CreateFont(lf);
}

// The colour bytes depend on x and y: 60 * x reaches 180 and 80 * y reaches 160, so nothing wraps
// and no two pixels are alike. A shifted, mirrored or flipped copy would therefore differ from the
// original.
Dib SmallBitmap() {
  Dib d(4, 3, 24);
  for (int32_t y = 0; y < 3; ++y) {
    for (int32_t x = 0; x < 4; ++x) {
      uint8_t* p = d.Row(y) + 3 * x;
      p[0] = static_cast<uint8_t>(60 * x);
      p[1] = static_cast<uint8_t>(80 * y);
      p[2] = 200;
    }
  }
  return d;
}

// A page of text in two fonts, lines, shapes, clipped text and a bitmap.
void DrawPage(Canvas& c) {
  c.SetBrush({0xFFFFFF, BrushStyle::Solid});
  c.FillRect({0, 0, 794, 1123});
  c.SetBkMode(kTransparent);
  c.SetTextAlign(kTaBaseline);
  c.SetFont(MakeFont(u"Arial", -24, true));
  c.TextOut(40, 60, u"Heading");
  c.SetFont(MakeFont(u"Times New Roman", -16));
  c.SetTextJustification(12, 3);
  c.TextOut(40, 90, u"A paragraph of justified text");
  // Justification stays set on the canvas, so it is cleared before the clipped text further down
  // is drawn.
  c.SetTextJustification(0, 0);
  c.SetPen({Rgb(0, 0, 128), 2, PenStyle::Solid});
  c.MoveTo(40, 100);
  c.LineTo(700, 100);
  Pen dashed{0, 1, PenStyle::Dash};
  // A geometric pen is recorded as an extended pen record, while the solid one above gives the
  // plain kind. The round trip test looks for both types.
  dashed.geometric = true;
  c.SetPen(dashed);
  c.BeginPath();
  c.MoveTo(40, 110);
  c.LineTo(700, 110);
  // The path has to be ended before StrokePath can draw it. The two calls between BeginPath and
  // here only add to the path.
  c.EndPath();
  c.StrokePath();
  // Goes back to the default pen, so that the shapes below are not outlined with the dashes.
  c.SetPen(Pen{});
  c.SetBrush({Rgb(200, 220, 255), BrushStyle::Solid});
  c.Rectangle(40, 130, 140, 200);
  c.Ellipse({160, 130, 260, 200});
  c.RoundRect({280, 130, 380, 200}, 20, 20);
  const Point tri[] = {{400, 200}, {450, 130}, {500, 200}};
  c.Polygon(tri);
  const Rect clip{40, 220, 120, 250};
  c.ExtTextOut(40, 240, kEtoClipped, &clip, u"Clipped words here");
  const Dib bmp = SmallBitmap();
  c.StretchDIBits(40, 270, 40, 30, 0, 0, 4, 3, bmp);
  c.BitBlt(100, 270, 4, 3, &bmp, 0, 0, kSrcCopy);
}

// Repeated calls must record identical bytes: the packing test compares separate recordings with
// each other. Keep anything that varies from call to call out of DrawPage.
Metafile RecordPage() {
  Metafile m(794, 1123);
  MetafileCanvas c(m);
  DrawPage(c);
  return m;  // c finishes when it goes out of scope, before m is returned
}

TEST(MetafileFile, SavedPageLoadsBackToTheSameRecords) {
  Metafile m(794, 1123);
  {
    MetafileCanvas c(m);
    DrawPage(c);
  }  // destroying the canvas ends the recording
  ASSERT_FALSE(m.empty());
  const fs::path dir = TempDir("roundtrip");
  const fs::path file = dir / "page.emf";
  std::string error;
  ASSERT_TRUE(m.SaveToFile(file.string(), &error)) << error;
  EXPECT_EQ(ReadFile(file), m.bytes());

  Metafile loaded;
  ASSERT_TRUE(loaded.LoadFromFile(file.string(), &error)) << error;
  EXPECT_EQ(loaded.width(), 794);
  EXPECT_EQ(loaded.height(), 1123);
  EnumerateResult a, b;
  const std::vector<Rec> original = Records(m, &a);
  const std::vector<Rec> reread = Records(loaded, &b);
  EXPECT_EQ(a.status, EnumerateStatus::Completed) << a.error;
  EXPECT_EQ(b.status, EnumerateStatus::Completed) << b.error;
  EXPECT_EQ(original, reread);
  // The header's count takes in the header record and the end record, just as the walk does, so
  // the two numbers match without adjustment.
  EXPECT_EQ(reread.size(), loaded.header().records);
  // Asks only that each of these types occurs. Order and repeats are covered by the full
  // comparison above.
  EXPECT_THAT(Types(reread),
              ::testing::IsSupersetOf({kEmrHeader, kEmrExtCreateFontIndirectW, kEmrExtTextOutW,
                                       kEmrCreatePen, kEmrExtCreatePen, kEmrStrokePath,
                                       kEmrRectangle, kEmrEllipse, kEmrRoundRect, kEmrPolygon16,
                                       kEmrStretchDiBits, kEmrBitBlt, kEmrEof}));
  // Only the files we meant: no temporary left beside the target.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

// A packed page keeps its records: every way of reading it gives them back unchanged.
TEST(MetafilePack, PackedPageReadsBackTheSame) {
  const Metafile original = RecordPage();
  EnumerateResult a;
  const std::vector<Rec> records = Records(original, &a);
  ASSERT_EQ(a.status, EnumerateStatus::Completed) << a.error;

  Metafile byRecords = RecordPage();
  // Each way of reading gets its own freshly packed metafile, because reading the records unpacks
  // it and a second check would no longer start from packed data.
  byRecords.Pack();
  EXPECT_TRUE(byRecords.packed());
  EXPECT_FALSE(byRecords.empty());
  EXPECT_EQ(Records(byRecords, nullptr), records);
  // Records takes a const reference, yet the metafile is no longer packed afterwards: enumerating
  // unpacks it in place behind the const interface.
  EXPECT_FALSE(byRecords.packed());

  Metafile byBytes = RecordPage();
  byBytes.Pack();
  EXPECT_EQ(byBytes.bytes(), original.bytes());

  Metafile moved = RecordPage();
  moved.Pack();
  // Moves the metafile while it is still packed and saves it without reading it first. The packed
  // data has to travel with the move, and the file must hold the plain metafile bytes, not the
  // packed form.
  const Metafile taken = std::move(moved);
  const fs::path file = TempDir("packed") / "page.emf";
  std::string error;
  ASSERT_TRUE(taken.SaveToFile(file.string(), &error)) << error;
  EXPECT_EQ(ReadFile(file), original.bytes());

  Metafile nothing;
  // Packing an empty metafile does nothing: it stays empty and does not report itself as packed.
  nothing.Pack();
  EXPECT_TRUE(nothing.empty());
  EXPECT_FALSE(nothing.packed());
}

TEST(MetafileFile, FailedSaveKeepsTheEarlierFile) {
  const Metafile m = RecordPage();
  const fs::path dir = TempDir("failed_save");
  const fs::path file = dir / "page.emf";
  const std::vector<uint8_t> earlier = {'e', 'a', 'r', 'l', 'i', 'e', 'r'};
  WriteFile(file, earlier);

  // Writing stops part-way: the file size limit is below the metafile's size.
  struct rlimit old {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  // Going over the file size limit raises SIGXFSZ, which ends the process by default. With the
  // signal ignored, the write fails with an error that SaveToFile can report.
  auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit low = old;
  // Only the soft limit is lowered. The hard limit keeps its value, so the old soft limit can be
  // set again without special rights.
  low.rlim_cur = 1000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &low), 0);
  std::string error;
  const bool saved = m.SaveToFile(file.string(), &error);
  // The limit and the signal handler belong to the whole process, so both are put back before any
  // check can leave the test or write output of its own. That is why the result waits in `saved`.
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, previousHandler);
  // Makes sure the limit really was in the way: a page of 1000 bytes or less would have fitted
  // under it, and the failure would prove nothing.
  ASSERT_GT(m.bytes().size(), 1000u);

  EXPECT_FALSE(saved);
  EXPECT_THAT(error, ::testing::HasSubstr("cannot save"));
  EXPECT_EQ(ReadFile(file), earlier);
  // Still one entry, the earlier file, so the interrupted save left no partial file beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);

  // A target that is a folder, and one in a folder that does not exist.
  const fs::path folder = dir / "folder.emf";
  fs::create_directories(folder);
  EXPECT_FALSE(m.SaveToFile(folder.string(), &error));
  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_FALSE(m.SaveToFile((dir / "missing" / "page.emf").string(), &error));
  EXPECT_THAT(error, ::testing::HasSubstr("cannot create"));
  // The two entries are page.emf and folder.emf. The folder `missing` was not created on the way,
  // and the failed save onto a folder left nothing behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);

  // An empty metafile has no header to write, so saving it fails and no file appears.
  EXPECT_FALSE(Metafile().SaveToFile((dir / "empty.emf").string(), &error));
  EXPECT_FALSE(fs::exists(dir / "empty.emf"));
}

TEST(MetafileFile, DamagedHeadersAreRejectedWithAReason) {
  const Metafile good = RecordPage();
  const std::vector<uint8_t>& bytes = good.bytes();
  // `make` builds the damaged bytes only when the case runs. Most of the lambdas refer to `bytes`,
  // which in turn refers to `good`, so `good` must stay alive and unchanged through the loop.
  struct Case {
    const char* name;
    std::function<std::vector<uint8_t>()> make;
    const char* reason;
  };
  const std::vector<Case> cases = {
      {"empty file", [] { return std::vector<uint8_t>(); }, "only 0 bytes"},
      {"shorter than a record", [] { return std::vector<uint8_t>{1, 0, 0, 0}; }, "only 4 bytes"},
      {"first record not a header", [&] {
         auto b = bytes;
         PutU32(b, 0, kEmrEof);
         return b;
       }, "type 14"},
      {"wrong signature", [&] {
         auto b = bytes;
         PutU32(b, HeaderLayout::kSignature, 0x464D4521);
         return b;
       }, "signature 0x464D4521"},
      {"header record too small", [&] {
         auto b = bytes;
         // Offset 4 holds the record's size. 84 is a multiple of 4, so the only thing wrong with
         // it is that it lies below the minimum of 88.
         PutU32(b, 4, 84);
         return b;
       }, "at least 88"},
      {"header record past the data", [&] {
         // 100 bytes would hold the minimum header of 88, but this header states a size of 108, so
         // its own record runs past the data.
         return std::vector<uint8_t>(bytes.begin(), bytes.begin() + 100);
       }, "header record needs 108"},
      {"file cut in half", [&] {
         // The header record is whole here. What gives the cut away is its total byte count, which
         // is larger than the data that is left.
         return std::vector<uint8_t>(bytes.begin(), bytes.begin() + bytes.size() / 2);
       }, "truncated"},
      {"total smaller than the header", [&] {
         auto b = bytes;
         // A total of 50 cannot even cover the header record's 108 bytes.
         PutU32(b, HeaderLayout::kBytes, 50);
         return b;
       }, "smaller than its header"},
  };
  const fs::path dir = TempDir("damaged");
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.name);
    const std::vector<uint8_t> data = tc.make();
    std::string error;
    EXPECT_FALSE(Metafile::FromBytes(data, &error).has_value());
    EXPECT_THAT(error, ::testing::HasSubstr(tc.reason));

    const fs::path file = dir / "damaged.emf";
    WriteFile(file, data);
    // Starts from a good metafile and not an empty one, so the last check can show that a failed
    // load replaces nothing.
    Metafile m = good;
    EXPECT_FALSE(m.LoadFromFile(file.string(), &error));
    EXPECT_THAT(error, ::testing::HasSubstr(tc.reason));
    EXPECT_EQ(m.bytes(), good.bytes());  // left as it was
  }
  std::string error;
  Metafile m;
  EXPECT_FALSE(m.LoadFromFile((dir / "no-such.emf").string(), &error));
  EXPECT_THAT(error, ::testing::HasSubstr("cannot open"));
}

TEST(MetafileEnumerate, DamagedRecordsStopTheWalk) {
  // header, create pen, select, line to, end: records at 0, 108, 136, 148, 164.
  Metafile base(100, 100);
  {
    MetafileCanvas c(base);
    c.LineTo(10, 10);
  }
  ASSERT_EQ(base.bytes().size(), 184u);
  // `sizeOffset` is where the damaged size field lies: the record's offset plus 4. Zero stands for
  // the case that removes the end record, as no case patches offset 0. `visited` counts the
  // records ahead of the damage.
  struct Case {
    const char* name;
    size_t sizeOffset;
    uint32_t size;
    size_t visited;
    const char* reason;
  };
  // In the second case the record at 136 claims 14 bytes, which is not a multiple of 4, so only
  // the header and the pen at 108 are visited. The huge size is a multiple of 4, and 148 +
  // 0xFFFFFFF0 wraps to 132 in 32 bits, which would look like a valid end. The check must
  // therefore not add in 32 bits.
  const Case cases[] = {
      {"size below 8", 108 + 4, 4, 1, "below 8"},
      {"size not a multiple of 4", 136 + 4, 14, 2, "not a multiple of 4"},
      {"size past the end", 148 + 4, 1000, 3, "past the end"},
      {"huge size", 148 + 4, 0xFFFFFFF0u, 3, "past the end"},
      {"no end record", 0, 0, 4, "without an end-of-file record"},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.name);
    std::vector<uint8_t> b = base.bytes();
    if (tc.sizeOffset != 0) {
      PutU32(b, tc.sizeOffset, tc.size);
    } else {
      b.resize(164);  // drop the end record
      // The header's total has to shrink with the data, or loading would turn the metafile down as
      // truncated before any record is walked.
      PutU32(b, HeaderLayout::kBytes, 164);
    }
    std::string error;
    const std::optional<Metafile> m = Metafile::FromBytes(b, &error);
    // Loading accepts these metafiles, since their headers are sound. Damage in later records
    // comes to light only during the walk.
    ASSERT_TRUE(m.has_value()) << error;
    EnumerateResult r;
    const std::vector<Rec> recs = Records(*m, &r);
    EXPECT_EQ(r.status, EnumerateStatus::Malformed);
    EXPECT_EQ(r.records, tc.visited);
    EXPECT_EQ(recs.size(), tc.visited);
    EXPECT_THAT(r.error, ::testing::HasSubstr(tc.reason));
    // Drawing a damaged metafile draws what came before and leaves the target balanced.
    Metafile target(100, 100);
    MetafileCanvas c(target);
    EXPECT_EQ(m->DrawOnto(c, 0, 0).status, EnumerateStatus::Malformed);
    EXPECT_EQ(c.saveLevel(), 0);
  }

  // A visitor can stop early.
  size_t seen = 0;
  // The visitor answers true for the first record and false for the second. The refused record has
  // been seen, so `seen` is 2.
  const EnumerateResult stopped = base.Enumerate([&](const EmfRecord&) { return ++seen < 2; });
  EXPECT_EQ(stopped.status, EnumerateStatus::Stopped);
  EXPECT_EQ(seen, 2u);
}

// The size field at offset 4 claims far more than 8 bytes, so the limit has to come from the bytes
// actually given. U32(5) would need bytes 5 to 8 and U16(7) bytes 7 and 8, each one too many, and
// both read as zero. With SIZE_MAX - 1, adding 4 wraps to 2, so a plain sum would let the read
// through. Sub gives nothing at all when the range does not fit, not a shortened piece.
TEST(MetafileEnumerate, FieldReadsStayInsideTheRecord) {
  const std::vector<uint8_t> bytes = {1, 2, 3, 4, 5, 6, 7, 8};
  const EmfRecord r(bytes, 0);
  EXPECT_EQ(r.U32(4), 0x08070605u);
  EXPECT_EQ(r.U32(5), 0u);
  EXPECT_EQ(r.U16(7), 0u);
  EXPECT_EQ(r.U32(SIZE_MAX - 1), 0u);
  EXPECT_FALSE(r.Has(SIZE_MAX, 1));
  EXPECT_TRUE(r.Sub(6, 4).empty());
  EXPECT_EQ(r.Sub(6, 2).size(), 2u);
}

// ---------------------------------------------------------------------------------
// A metafile written by another program

fs::path Fixture(const char* name) { return fs::path(FOLIUM_SOURCE_DIR) / "tests/fixtures/emf" / name; }

// Does not check the type, so the caller must pass a text record. Characters are appended as
// UTF-16 units, in the record's order.
std::u16string TextOf(const Rec& r) {
  const EmfRecord record(r.bytes, 0);
  const TextOutView text(record);
  std::u16string s;
  for (uint32_t i = 0; i < text.count(); ++i) s += text.wideCharacter(i);
  return s;
}

TEST(MetafileForeign, OtherProgramsMetafileLoadsAndEnumerates) {
  Metafile m;
  std::string error;
  ASSERT_TRUE(m.LoadFromFile(Fixture("other-program.emf").string(), &error)) << error;
  // Its frame is 98.55 x 72.09 mm.
  EXPECT_EQ(m.width(), 372);
  // Both sizes follow from the frame at 96 units to the inch: 98.55 / 25.4 * 96 is 372.47, taken
  // as 372, and 72.09 / 25.4 * 96 is 272.47, taken as 272.
  EXPECT_EQ(m.height(), 272);
  EnumerateResult r;
  const std::vector<Rec> recs = Records(m, &r);
  ASSERT_EQ(r.status, EnumerateStatus::Completed) << r.error;
  EXPECT_EQ(recs.size(), 880u);
  EXPECT_EQ(recs.back().type, kEmrEof);

  std::vector<std::u16string> texts;
  int bitmaps = 0;
  for (const Rec& rec : recs) {
    if (rec.type == kEmrExtTextOutW) texts.push_back(TextOf(rec));
    if (rec.type == kEmrStretchDiBits) {
      const BitmapTransfer t = ReadBitmapTransfer(EmfRecord(rec.bytes, 0));
      // The info and the bits lie apart in the record. Building a bitmap from them shows that the
      // offsets, the sizes and the colour usage were read consistently.
      const auto dib = Dib::FromPacked(t.bitmap.info, t.bitmap.bits, t.bitmap.usage);
      ASSERT_TRUE(dib.has_value());
      EXPECT_EQ(dib->width(), 8);
      EXPECT_EQ(dib->height(), 8);
      ++bitmaps;
    }
  }
  EXPECT_THAT(texts, ::testing::ElementsAre(u"Latin text, Greek: \u03b1\u03b2\u03b3 "
                                            u"\u0394\u03b9\u03ac\u03c3\u03c4\u03b7\u03bc\u03b1",
                                            u"Bold serif line"));
  EXPECT_EQ(bitmaps, 1);
}

TEST(MetafileForeign, OtherProgramsMetafileDrawsOntoOurCanvas) {
  Metafile source;
  ASSERT_TRUE(source.LoadFromFile(Fixture("other-program.emf").string()));
  Metafile copy(600, 400);
  {
    MetafileCanvas c(copy);
    const EnumerateResult r = source.DrawOnto(c, 50, 60);
    EXPECT_EQ(r.status, EnumerateStatus::Completed) << r.error;
    EXPECT_EQ(c.saveLevel(), 0);
  }
  EnumerateResult r;
  const std::vector<Rec> recs = Records(copy, &r);
  ASSERT_EQ(r.status, EnumerateStatus::Completed) << r.error;
  std::vector<std::u16string> texts;
  for (const Rec& rec : recs) {
    if (rec.type == kEmrExtTextOutW) texts.push_back(TextOf(rec));
    // The extended-format comments of the source do not come along.
    if (rec.type == kEmrGdiComment) ADD_FAILURE() << "comment copied";
  }
  EXPECT_EQ(texts.size(), 2u);
  EXPECT_THAT(Types(recs), ::testing::Contains(kEmrStretchDiBits));
  // Its drawing lands at the offset, at its own size (source device pixels 1:1).
  const Rect b = copy.header().bounds;
  // The upper limits allow one unit more than the 372 x 272 size, for rounding. The width check at
  // the end rules out a drawing that was shrunk or mostly lost, which the limits alone would
  // accept.
  EXPECT_GE(b.left, 50);
  EXPECT_GE(b.top, 60);
  EXPECT_LE(b.right, 50 + 373);
  EXPECT_LE(b.bottom, 60 + 273);
  EXPECT_GT(b.right - b.left, 300);
}

// ---------------------------------------------------------------------------------
// Drawing a metafile onto another canvas

TEST(MetafileDraw, DrawingAtAnOffsetMovesEveryDevicePixel) {
  Metafile source(200, 100);
  const Dib bmp = SmallBitmap();
  {
    MetafileCanvas c(source);
    c.SetPen({Rgb(255, 0, 0), 1, PenStyle::Solid});
    c.Rectangle(10, 20, 110, 70);
    c.SetPenColor(Rgb(0, 0, 255));  // pen 1 replaced by pen 3, pen 1 deleted
    c.LineTo(5, 5);
    c.SetFont(MakeFont(u"Arial", -16));
    c.TextOut(20, 40, u"moved");
    c.StretchDIBits(120, 10, 40, 30, 0, 0, 4, 3, bmp);
    Dib mask(4, 3, 1);
    // One bit per pixel, leftmost pixel in the highest bit: 0xF0 sets all four pixels of row 1.
    mask.Row(1)[0] = 0xF0;
    // The corners are top left, top right and bottom left. They span an upright area of 40 x 30,
    // and the fourth corner follows from the other three.
    const Point corners[] = {{120, 50}, {160, 50}, {120, 80}};
    c.PlgBlt(corners, bmp, 0, 0, 4, 3, &mask, 0, 0);
    Dib translucent(2, 2, 32);
    translucent.Row(0)[3] = 128;
    // The blue value of 60 does not exceed the alpha of 128, as premultiplied pixels require.
    translucent.Row(0)[0] = 60;
    c.AlphaBlend(170, 10, 20, 20, translucent, 0, 0, 2, 2, true);
    // Comes after the other drawing so that the clip affects just the fill below. The bitmap
    // blended at x = 170 would otherwise fall outside it.
    c.SelectClipRect({0, 0, 150, 90});
    c.FillRect({0, 80, 150, 90});
  }
  Metafile target(800, 600);
  {
    MetafileCanvas c(target);
    c.SetBrush({Rgb(9, 9, 9), BrushStyle::Solid});
    // Takes handle 1 in the target before the replay, so handles copied over from the source
    // unchanged would clash with it.
    c.FillRect({0, 0, 5, 5});  // the target's own brush 1
    const EnumerateResult r = source.DrawOnto(c, 300, 200);
    EXPECT_EQ(r.status, EnumerateStatus::Completed) << r.error;
    EXPECT_EQ(c.brush().color, Rgb(9, 9, 9));  // the target's state is back
    // Fills are recorded as BitBlt records, so the target ends up with three: number 0 is its own
    // first fill, 1 the replayed one and 2 this one. The lookups below rely on that numbering.
    c.FillRect({5, 5, 10, 10});
  }
  const std::vector<Rec> src = Records(source);
  const std::vector<Rec> dst = Records(target);

  auto find = [](const std::vector<Rec>& recs, uint32_t type, int nth = 0) -> const Rec* {
    for (const Rec& r : recs) {
      // `nth` counts down only on records of the wanted type, because && skips the decrement for
      // the others. With nth = 1 the first match lowers it to 0 and the second is returned. The
      // pointer leads into `recs`, which must outlive its use.
      if (r.type == type && nth-- == 0) return &r;
    }
    return nullptr;
  };
  // Every drawing record here starts with its device bounds.
  auto bounds = [](const Rec& r) { return BoxView(EmfRecord(r.bytes, 0)).box(); };
  auto moved = [](Rect r) { return Rect{r.left + 300, r.top + 200, r.right + 300, r.bottom + 200}; };

  // The replay is bracketed by a save and a restore, with the offset as viewport origin.
  const std::vector<uint32_t> types = Types(dst);
  ASSERT_GE(types.size(), 6u);
  const Rec* save = find(dst, kEmrSaveDc);
  const Rec* origin = find(dst, kEmrSetViewportOrgEx);
  ASSERT_NE(save, nullptr);
  ASSERT_NE(origin, nullptr);
  EXPECT_EQ(PointView(EmfRecord(origin->bytes, 0)).point(), (Point{300, 200}));
  EXPECT_EQ(std::count(types.begin(), types.end(), kEmrRestoreDc), 1);

  // Logical coordinates are kept; the device bounds move by the offset.
  ASSERT_NE(find(dst, kEmrRectangle), nullptr);
  // The whole record can be compared here, because a rectangle record holds only logical
  // coordinates. The types in the loop below start with device bounds, which do change.
  EXPECT_EQ(find(dst, kEmrRectangle)->bytes, find(src, kEmrRectangle)->bytes);
  for (uint32_t type : {kEmrExtTextOutW, kEmrStretchDiBits, kEmrPlgBlt, kEmrAlphaBlend}) {
    SCOPED_TRACE(type);
    ASSERT_NE(find(dst, type), nullptr);
    EXPECT_EQ(bounds(*find(dst, type)), moved(bounds(*find(src, type))));
  }
  // The masked transfer keeps its corners, source and mask.
  const std::vector<uint8_t>& masked = find(dst, kEmrPlgBlt)->bytes;
  const std::vector<uint8_t>& original = find(src, kEmrPlgBlt)->bytes;
  // The comparison starts at the corners to leave out the device bounds at the front, which the
  // offset has changed.
  EXPECT_TRUE(std::equal(masked.begin() + PlgBltLayout::kCorners, masked.end(),
                         original.begin() + PlgBltLayout::kCorners, original.end()));
  // The alpha blend keeps its place, blend function and pixels, alpha as given.
  const std::vector<uint8_t>& blended = find(dst, kEmrAlphaBlend)->bytes;
  const std::vector<uint8_t>& blendSource = find(src, kEmrAlphaBlend)->bytes;
  EXPECT_TRUE(std::equal(blended.begin() + BitBltLayout::kDest, blended.end(),
                         blendSource.begin() + BitBltLayout::kDest, blendSource.end()));
  // The clip region is device units: it moves too.
  const Rec* clip = find(dst, kEmrExtSelectClipRgn);
  ASSERT_NE(clip, nullptr);
  const EmfRecord clipRecord(clip->bytes, 0);
  EXPECT_EQ(ClipRegionView(clipRecord).rect(0), (Rect{300, 200, 450, 290}));
  // Pattern fill inside the clip: moved.
  EXPECT_EQ(bounds(*find(dst, kEmrBitBlt, 1)), moved(bounds(*find(src, kEmrBitBlt))));

  // Header bounds: the target's own fills and the moved source drawing.
  const Rect sb = source.header().bounds;
  const Rect tb = target.header().bounds;
  EXPECT_EQ(tb.left, 0);
  EXPECT_EQ(tb.top, 0);
  // The left and top edges come from the target's fill at 0, 0, while the right and bottom edges
  // come from the source's drawing, moved by 300 and 200.
  EXPECT_EQ(tb.right, sb.right + 300);
  EXPECT_EQ(tb.bottom, sb.bottom + 200);

  // Objects are the target's: its brush is 1, so the source's red pen becomes 2.
  const Rec* pen = find(dst, kEmrCreatePen);
  ASSERT_NE(pen, nullptr);
  const EmfRecord penRecord(pen->bytes, 0);
  EXPECT_EQ(CreatePenView(penRecord).handle(), 2u);
  EXPECT_EQ(CreatePenView(penRecord).color(), Rgb(255, 0, 0));
  // After the restore the target's brush 1 is selected again: no new brush for its fill.
  EXPECT_EQ(bounds(*find(dst, kEmrBitBlt, 2)).left, 5);
  // Counts brush records from the restore onwards. The brushes created earlier, for the target's
  // first fill and during the replay, must stay out of the count.
  const auto restoreAt = std::find(types.begin(), types.end(), kEmrRestoreDc) - types.begin();
  EXPECT_EQ(std::count(types.begin() + restoreAt, types.end(), kEmrCreateBrushIndirect), 0);
}

TEST(MetafileDraw, SourceClipStaysInsideTheTargetsClip) {
  Metafile source(200, 100);
  {
    MetafileCanvas c(source);
    c.SelectClipRect({0, 0, 150, 90});
    c.FillRect({0, 0, 200, 100});
  }
  Metafile target(800, 600);
  {
    MetafileCanvas c(target);
    c.SelectClipRect({0, 0, 400, 300});
    source.DrawOnto(c, 300, 200);
    // The clip set during the replay is gone again, and the target has the one it chose itself.
    EXPECT_EQ(c.clipBox(), (Rect{0, 0, 400, 300}));
  }
  std::vector<std::vector<uint8_t>> clips;
  for (const Rec& r : Records(target)) {
    if (r.type == kEmrExtSelectClipRgn) clips.push_back(r.bytes);
  }
  // The first clip record is the target's own. The replay then sets the source's clip by copying,
  // which on its own would replace the target's, and so follows it with an intersection with the
  // target's clip. The source's {0, 0, 150, 90} moves to {300, 200, 450, 290}, and cutting it at
  // 400 leaves {300, 200, 400, 290}. Header bounds include their last pixel, hence 399 and 289
  // below.
  ASSERT_EQ(clips.size(), 3u);
  const EmfRecord copied(clips[1], 0), kept(clips[2], 0);
  EXPECT_EQ(ClipRegionView(copied).mode(), kRgnCopy);
  EXPECT_EQ(ClipRegionView(copied).rect(0).left, 300);
  EXPECT_EQ(ClipRegionView(kept).mode(), kRgnAnd);
  EXPECT_EQ(ClipRegionView(kept).rect(0).right, 400);
  // What was drawn ends at the target's clip.
  EXPECT_EQ(target.header().bounds, (Rect{300, 200, 399, 289}));
}

// A metafile made record by record, with a header and an end record around `body`.
Metafile HandMade(const std::function<void(EmfRecordWriter&)>& body) {
  std::vector<uint8_t> b;
  EmfRecordWriter w(b);
  EmfHeader header;
  // A right edge left of the left edge means empty bounds. The frame is in hundredths of a
  // millimetre: 26.46 mm is about 100 units at 96 to the inch.
  header.bounds = {0, 0, -1, -1};
  header.frame = {0, 0, 2646, 2646};
  // Entry 0 of the handle table is reserved, so a metafile that creates no objects still counts
  // one handle.
  header.handles = 1;
  header.device = {1920, 1080};
  header.millimeters = {508, 286};
  w.Header(header);
  body(w);
  w.Eof();
  // The total size and record count are known only once the end record is written, so they are
  // patched into the header last. Without this step the header would not match the data.
  EmfRecordWriter::PatchHeaderTotals(b, static_cast<uint32_t>(b.size()), w.recordsWritten());
  std::string error;
  std::optional<Metafile> m = Metafile::FromBytes(b, &error);
  // An ASSERT macro returns without a value and cannot be used in a function that returns one. The
  // failure is recorded here, and the caller gets an empty metafile.
  EXPECT_TRUE(m.has_value()) << error;
  return m ? *m : Metafile();
}

TEST(MetafileDraw, UnbalancedStatesAndUnknownHandlesDoNotLeak) {
  const Metafile m = HandMade([](EmfRecordWriter& w) {
    w.Bare(kEmrSaveDc);
    w.Bare(kEmrSaveDc);
    w.Value(kEmrRestoreDc, static_cast<uint32_t>(-1));
    w.Value(kEmrRestoreDc, static_cast<uint32_t>(-5));  // more than was saved
    w.Value(kEmrSetTextColor, 7);
    w.Value(kEmrSelectObject, 7);                        // never created
    w.Value(kEmrRestoreDc, static_cast<uint32_t>(-1));
    w.Value(kEmrRestoreDc, static_cast<uint32_t>(-1));  // nothing left to restore
  });
  Canvas screen;
  // The target holds a save of its own before the replay. The surplus restores in the metafile
  // must not reach it, or the level would drop to 0.
  screen.SaveDC();
  screen.SetTextColor(42);
  // Uses the player directly because the count of skipped records is read from it afterwards.
  MetafilePlayer player(screen, 0, 0);
  EXPECT_EQ(player.Play(m).status, EnumerateStatus::Completed);
  EXPECT_EQ(player.skippedRecords(), 3u);
  EXPECT_EQ(screen.saveLevel(), 1);  // the target's own save is still there
  EXPECT_EQ(screen.textColor(), 42u);
}

// A record whose counts or offsets point past its own end ends the walk, for every
// reader alike: what came before it is drawn, the target's state comes back.
TEST(MetafileDraw, DamagedRecordContentsEndTheWalk) {
  const Dib bmp = SmallBitmap();
  const std::vector<uint8_t> info = bmp.InfoBytes();
  struct Case {
    const char* name;
    std::function<void(EmfRecordWriter&)> write;  // one record, damaged by `field`
    // Counted from the start of the damaged record. Zero means that the record is already too
    // short as written and nothing is patched.
    size_t field;
    uint32_t value;
    const char* reason;
  };
  const Point corner[] = {{1, 2}};
  const Rect clip{0, 0, 10, 10};
  const Case cases[] = {
      {"points that are not there", [&](EmfRecordWriter& w) { w.Poly(kEmrPolygon16, clip, corner); },
       PolyView::kCount, 1000000, "1000000 points do not fit"},
      {"characters far outside",
       [](EmfRecordWriter& w) {
         TextOutFields t;
         t.text = u"ab";
         w.TextOut(t);
       },
       TextOutView::kStringOffset, 0xFFF0, "text outside the record"},
      {"a bitmap info far longer than the record",
       [&](EmfRecordWriter& w) {
         BitmapTransferFields t;
         t.destSize = {10, 10};
         t.sourceSize = {4, 3};
         t.info = info;
         t.bits = bmp.bits();
         w.StretchDiBits(t);
       },
       StretchDiBitsLayout::kBitmap + 4, 0x7FFFFFFF, "bitmap offsets point outside the record"},
      {"region rectangles that are not there",
       [&](EmfRecordWriter& w) { w.ClipRegion(kRgnCopy, &clip, {&clip, 1}); },
       ClipRegionView::kRegion + ClipRegionView::kRectCount, 100, "100 region rectangles do not fit"},
      {"a logical font cut short", [](EmfRecordWriter& w) { w.Value(kEmrExtCreateFontIndirectW, 1); }, 0, 0,
       "too short for its logical font"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Metafile m = HandMade([&](EmfRecordWriter& w) {
      w.Value(kEmrSetTextColor, 7);
      // Taken after the text colour record and before the damaged one, so it is the offset at
      // which the damaged record starts.
      const size_t at = w.bytes().size();
      c.write(w);
      if (c.field != 0) EmfWriter(w.bytes()).PatchU32(at + c.field, c.value);
      w.Box(kEmrRectangle, {0, 0, 5, 5});  // never reached
    });
    EnumerateResult walked;
    const std::vector<Rec> recs = Records(m, &walked);
    EXPECT_EQ(walked.status, EnumerateStatus::Malformed);
    EXPECT_THAT(walked.error, ::testing::HasSubstr(c.reason));
    // The damaged record is not handed to the visitor: its contents are checked before the visit,
    // not by whoever reads its fields.
    EXPECT_EQ(recs.size(), 2u);  // the header and the text colour

    Metafile copy(100, 100);
    MetafileCanvas canvas(copy);
    // The metafile sets the colour to 7 before the damage, so finding 42 afterwards shows that
    // state is restored even when the replay breaks off.
    canvas.SetTextColor(42);
    MetafilePlayer player(canvas, 0, 0);
    const EnumerateResult played = player.Play(m);
    EXPECT_EQ(played.status, EnumerateStatus::Malformed);
    EXPECT_THAT(played.error, ::testing::HasSubstr(c.reason));
    EXPECT_EQ(canvas.saveLevel(), 0);
    EXPECT_EQ(canvas.textColor(), 42u);
  }
}

}  // namespace
}  // namespace folium
