/*
 * Checks saved PDF documents from the outside: whole files or fragments are compared with text
 * written by hand, and saves to disk are made to fail in several ways. The layout tests pass
 * object bodies to ExpectedFile in numbering order, so a changed object number, key order or blank
 * shows up as a difference. Dates are pinned wherever whole files are compared, since a clock time
 * would make two saves differ. The tests on the PdfDocumentFiles fixture work in a folder of their
 * own and look at what WriteToFile returns and at what remains on disk.
 */
#include "pdf/pdf_document.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include <filesystem>
#include <fstream>
#include <set>
#include <system_error>

#include "pdf/pdf_canvas.h"
#include "pdf/file_stream.h"
#include "pdf/pdf_errors.h"
#include "pdf/pdf_test_support.h"
#include "platform/work_queue.h"

namespace folium {
namespace {

namespace fs = std::filesystem;
using test::FixedDate;
using test::SaveToString;

// Handed to SaveToString as the time of the save; it comes back in kInfo as D:20240102030405, so
// the two must be changed together.
const DateTime kModDate = EncodeDateTime({2024, 1, 2, 3, 4, 5, 0});

// The file made of these objects (numbered from 1), with the cross-reference table and
// trailer that must follow them; offsets are counted here, independently of the writer.
std::string ExpectedFile(const std::string& header, const std::vector<std::string>& objects,
                         const std::string& trailerKeys) {
  std::string file = header;
  std::vector<size_t> offsets;
  for (size_t i = 0; i < objects.size(); ++i) {
    // The offset is taken before the object is appended, so it points at the object's number.
    // After the 9 bytes of "%PDF-1.3\n" the first object is at offset 9.
    offsets.push_back(file.size());
    file += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const size_t xref = file.size();
  // The table has one entry more than there are objects: entry 0 is the head of the free list.
  // Five objects give "0 6" here and /Size 6 below.
  file += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (size_t off : offsets) {
    std::string digits = std::to_string(off);
    // A cross-reference entry is exactly 20 bytes, which is why the offset is padded to ten digits
    // and a blank stands before the newline: 9 becomes "0000000009 00000 n ".
    file += std::string(10 - digits.size(), '0') + digits + " 00000 n \n";
  }
  file += "trailer\n<<\n/Size " + std::to_string(objects.size() + 1) + "\n" + trailerKeys +
          ">>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return file;
}

// Without an outline root the catalog is object 1, the information dictionary 2 and the page tree
// root 3; pages and their contents follow from 4.
const std::string kCatalog = "<<\n/Type /Catalog\n/PageLayout /SinglePage\n/Pages 3 0 R\n>>";
const std::string kInfo =
    "<<\n/Producer (Corvane PDF engine 1.12)\n/CreationDate (D:20110226154627)\n"
    "/ModDate (D:20240102030405)\n>>";
// The blanks before the closing brackets and the order of the keys are part of what is compared.
// The media box is the A4 default, 595 by 842 points.
std::string PageObject(int parent, int contents) {
  return "<<\n/MediaBox [0 0 595 842 ]\n/Type /Page\n/Parent " + std::to_string(parent) +
         " 0 R\n/Resources <<\n/Font <<\n>>\n/XObject <<\n>>\n/ProcSet [/PDF /Text /ImageC ]\n>>\n"
         "/Contents " + std::to_string(contents) + " 0 R\n>>";
}

// An empty page still has a contents stream, object 5. The newline before "endstream" is not
// counted in /Length, so the length is 0 although a blank line appears.
TEST(PdfDocumentLayout, OnePageFileByteForByte) {
  PdfDocument doc(false, 1252);
  doc.Info().SetCreationDate(FixedDate());
  doc.AddPage();
  EXPECT_EQ(SaveToString(doc, kModDate),
            ExpectedFile("%PDF-1.3\n",
                         {kCatalog, kInfo, "<<\n/Type /Pages\n/Kids [4 0 R ]\n/Count 1\n>>",
                          PageObject(3, 5), "<<\n/Length 0\n>>\nstream\n\nendstream"},
                         "/Root 1 0 R\n/Info 2 0 R\n"));
}

// Objects are numbered as they are made: page 4 with contents 5, then page 6 with contents 7, both
// with parent 3. The drawing made before the second AddPage must land in object 5 and leave object
// 7 empty.
TEST(PdfDocumentLayout, TwoPagesShareTheRoot) {
  PdfDocument doc(false, 1252);
  doc.Info().SetCreationDate(FixedDate());
  doc.AddPage();
  doc.Canvas().MoveTo(10, 20.5);
  doc.Canvas().LineTo(100, 20.5);
  doc.Canvas().Stroke();
  doc.AddPage();
  // Whole numbers are written without a decimal point. The three operators take 10, 11 and 2
  // bytes, so /Length is 23.
  const std::string content = "10 20.5 m\n100 20.5 l\nS\n";
  EXPECT_EQ(SaveToString(doc, kModDate),
            ExpectedFile("%PDF-1.3\n",
                         {kCatalog, kInfo, "<<\n/Type /Pages\n/Kids [4 0 R 6 0 R ]\n/Count 2\n>>",
                          PageObject(3, 5),
                          "<<\n/Length " + std::to_string(content.size()) + "\n>>\nstream\n" +
                              content + "\nendstream",
                          PageObject(3, 7), "<<\n/Length 0\n>>\nstream\n\nendstream"},
                         "/Root 1 0 R\n/Info 2 0 R\n"));
}

// An outline root pushes the information dictionary to 3 and the page tree to 4. The creation date
// is not pinned here because just fragments without a date are searched for.
TEST(PdfDocumentLayout, OutlineRootTakesNumberTwo) {
  PdfDocument doc(true, 1252);
  doc.AddPage();
  const std::string file = SaveToString(doc, kModDate);
  EXPECT_NE(file.find("1 0 obj\n<<\n/Type /Catalog\n/PageLayout /SinglePage\n/Outlines 2 0 R\n/Pages 4 0 R\n>>"),
            std::string::npos);
  EXPECT_NE(file.find("2 0 obj\n<<\n/Type /Outlines\n/Count 0\n>>"), std::string::npos);
  EXPECT_NE(file.find("3 0 obj\n<<\n/Producer"), std::string::npos);
  EXPECT_NE(file.find("/Root 1 0 R\n/Info 3 0 R\n"), std::string::npos);
}

TEST(PdfDocument, PaperSizesAndOrientation) {
  struct Case {
    PdfPaperSize size;
    int32_t width;
    int32_t height;
  } const cases[] = {{psA4, 595, 842}, {psA5, 419, 595}, {psA3, 842, 1190},
                     {psLetter, 612, 792}, {psLegal, 612, 1008}};
  // A new document starts as upright A4, before any size is chosen.
  PdfDocument doc;
  EXPECT_EQ(doc.PageWidth(), 595);
  EXPECT_EQ(doc.PageHeight(), 842);
  EXPECT_FALSE(doc.Landscape());
  for (const Case& c : cases) {
    doc.SetPaperSize(c.size);
    EXPECT_EQ(doc.PageWidth(), c.width);
    EXPECT_EQ(doc.PageHeight(), c.height);
    doc.SetLandscape(true);
    doc.SetLandscape(true);  // twice swaps once
    EXPECT_EQ(doc.PageWidth(), c.height);
    EXPECT_EQ(doc.PageHeight(), c.width);
    EXPECT_TRUE(doc.Landscape());
    // Back to upright before the next size is set, so that each case starts from the same
    // orientation.
    doc.SetLandscape(false);
    EXPECT_EQ(doc.PageWidth(), c.width);
  }
  doc.SetPageWidth(500);
  doc.SetPageHeight(300);
  // Choosing the user-defined size must keep the width and height set just before, not put back a
  // standard size.
  doc.SetPaperSize(psUserDefined);
  EXPECT_EQ(doc.PageWidth(), 500);
  EXPECT_EQ(doc.PageHeight(), 300);
  PdfPage* page = doc.AddPage();
  EXPECT_EQ(test::ValueText(page->MediaBox()), "[0 0 500 300 ]");
  EXPECT_FLOAT_EQ(doc.Canvas().PageHeight(), 300);
}

TEST(PdfDocument, InfoValuesRoundTrip) {
  PdfDocument doc(false, 1252);
  PdfInfo& info = doc.Info();
  info.SetAuthor("Dravenna");
  // In code page 1252 the bytes E9 and 80 are an accented e and the euro sign; both lie outside
  // ASCII, so the text has to survive the conversion in both directions.
  info.SetTitle("caf\xE9 \x80");
  info.SetCreationDate(FixedDate());
  EXPECT_EQ(info.Author(), "Dravenna");
  EXPECT_EQ(info.Title(), "caf\xE9 \x80");
  EXPECT_EQ(PdfDateText(info.CreationDate()), "D:20110226154627");
  EXPECT_EQ(info.Keywords(), "");
  // Writing to the dictionary directly gets past the typed setter; a date that cannot be read
  // comes back as 0 instead of raising.
  info.Data()->AddAnsiText("ModDate", "yesterday");
  EXPECT_EQ(info.ModDate(), 0);
}

TEST(PdfDocument, PdfA1SetterRebuildsTheStructure) {
  PdfDocument doc(false, 1252);
  doc.SetPaperSize(psA5);
  doc.Info().SetAuthor("Someone");
  doc.Info().SetTitle("Title");
  doc.AddPage();
  // Switching the mode on a document in use discards the pages and the information entries made so
  // far, so callers have to set it before they add content.
  doc.SetPdfA1(true);
  EXPECT_EQ(doc.PageCount(), 0);
  EXPECT_EQ(doc.Canvas().Page(), nullptr);
  EXPECT_EQ(doc.PageWidth(), 419);  // paper size survives
  doc.AddPage();
  SaveToString(doc, kModDate);
  PdfDictionary* info = doc.Info().Data();
  // Author and Title went with the old dictionary; the three entries left are the ones the
  // document fills in by itself, in this order.
  ASSERT_EQ(info->ItemCount(), 3);
  EXPECT_EQ(info->ElementAt(0).Key(), "Producer");
  EXPECT_EQ(info->ElementAt(1).Key(), "CreationDate");
  EXPECT_EQ(info->ElementAt(2).Key(), "ModDate");
}

TEST(PdfDocument, PdfA1Structure) {
  PdfDocument doc(false, 1252, true);
  doc.Info().SetTitle("A <b> & c");
  doc.Info().SetCreator("Folium");
  doc.Info().SetCreationDate(FixedDate());
  doc.AddPage();
  // The link is made after the page and its contents, which gives it number 7 and leaves 8 for the
  // output profile.
  PdfDictionary* link = doc.AddLink({10, 10, 20, 20}, "nowhere");
  const std::string file = SaveToString(doc, kModDate);
  // The binary comment line marks the file as binary.
  EXPECT_EQ(file.rfind("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n", 0), 0u);
  // The sRGB output profile is made at the save, after the page (5), its content (6) and
  // the link (7).
  EXPECT_NE(file.find("1 0 obj\n<<\n/Type /Catalog\n/PageLayout /SinglePage\n/Pages 3 0 R\n"
                      "/OutputIntents [<<\n/Type /OutputIntent\n/S /GTS_PDFA1\n"
                      "/OutputConditionIdentifier (sRGB IEC61966-2.1)\n/RegistryName (http://www.color.org)\n"
                      "/Info (sRGB IEC61966-2.1)\n/DestOutputProfile 8 0 R\n>> ]\n/Metadata 4 0 R\n>>"),
            std::string::npos)
      << file.substr(0, 400);
  // The packet is not compressed.
  const size_t metadata = file.find("4 0 obj\n<<\n/Length ");
  ASSERT_NE(metadata, std::string::npos);
  // The search starts inside "/Length " and finds the newline after the number. The 41 characters
  // from there reach exactly to the end of "stream\n", so a filter entry between the length and
  // the subtype would break the match.
  EXPECT_EQ(file.substr(file.find('\n', metadata + 17), 41), "\n/Subtype /XML\n/Type /Metadata\n>>\nstream\n");
  EXPECT_NE(file.find("5 0 obj\n<<\n/MediaBox"), std::string::npos);
  EXPECT_NE(file.find("\n/N 3\n>>\nstream\n"), std::string::npos);
  EXPECT_EQ(link->PdfNumberOf("F")->Value(), 4);  // printed

  // "/ID [<32 hex digits> <the same> ]" closes the trailer.
  const std::string idKey = "/ID [<";
  const size_t id = file.find(idKey);
  ASSERT_NE(id, std::string::npos) << file.substr(file.rfind("trailer"));
  const std::string first = file.substr(id + idKey.size(), 32);
  EXPECT_EQ(first.find_first_not_of("0123456789ABCDEF"), std::string::npos) << first;
  // Compares the whole rest of the file: the second identifier must repeat the first, and nothing
  // may stand between it and the end of the trailer. The cross-reference offset is copied from the
  // file itself, 10 being the length of "startxref\n".
  EXPECT_EQ(file.substr(id + idKey.size() + 32), "> <" + first + "> ]\n>>\nstartxref\n" +
                                                      file.substr(file.rfind("startxref\n") + 10));

  // The packet must agree with the information dictionary: same dates, title, creator and
  // producer, with markup characters in the title escaped for XML.
  const std::string packet = doc.Metadata()->Data().ReadAll();
  EXPECT_EQ(packet.rfind("<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>", 0), 0u);
  for (const char* part :
       {"x:xmptk=\"CorPdf\"", "<xmp:CreateDate>2011-02-26T15:46:27</xmp:CreateDate>",
        "<xmp:ModifyDate>2024-01-02T03:04:05</xmp:ModifyDate>",
        "<xmp:CreatorTool>Folium</xmp:CreatorTool>",
        "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">A &lt;b&gt; &amp; c</rdf:li></rdf:Alt></dc:title>",
        "<pdf:Producer>Corvane PDF engine 1.12</pdf:Producer>",
        "<pdfaid:part>1</pdfaid:part><pdfaid:conformance>B</pdfaid:conformance>"}) {
    EXPECT_NE(packet.find(part), std::string::npos) << part;
  }
  // Entries the information dictionary does not have are not in the packet either.
  for (const char* absent : {"dc:creator", "dc:description", "pdf:Keywords"}) {
    EXPECT_EQ(packet.find(absent), std::string::npos) << absent;
  }
  // The closing processing instruction is 19 characters long and must be the very last thing in
  // the packet.
  EXPECT_EQ(packet.substr(packet.size() - 19), "<?xpacket end=\"w\"?>");
  // Saving again writes the packet once, not twice.
  SaveToString(doc, kModDate);
  EXPECT_EQ(doc.Metadata()->Data().ReadAll(), packet);
}

TEST(PdfDocument, PlainFileHasNoIdentifier) {
  PdfDocument doc;
  doc.AddPage();
  EXPECT_EQ(SaveToString(doc, kModDate).find("/ID"), std::string::npos);
}

// The missing page has to be noticed before the header goes out, so the stream is still empty when
// the exception arrives.
TEST(PdfDocument, SavingWithoutAPageWritesNothing) {
  PdfDocument doc;
  HeapMemoryStream memory;
  try {
    doc.WriteToStream(memory, 0);
    ADD_FAILURE() << "nothing raised";
  } catch (const EPdfInvalidOperation& e) {
    EXPECT_STREQ(e.what(), "GetPage");
  }
  EXPECT_EQ(memory.Size(), 0u);
}

// Page contents deflated on a helper thread while later pages are drawn, and the rest at
// the save on two threads, give the file one thread writes.
TEST(PdfDocument, CompressingAheadWritesTheSameFile) {
  std::string firstPage[2];
  // Builds the same document with or without the helper thread. The flag also serves as the index
  // into firstPage: 0 for false, 1 for true.
  const auto build = [&firstPage](bool ahead) {
    PdfDocument doc;
    doc.CompressAhead = ahead;
    doc.Info().SetCreationDate(FixedDate());  // the two files are made seconds apart
    for (int page = 0; page < 40; ++page) {
      doc.AddPage();
      PdfCanvas& canvas = doc.Canvas();
      // The size cycles through 10 to 14 and the number of lines grows with the page, so that the
      // pages differ and a mix-up between their streams would change the file.
      canvas.SetFontByName("Arial", 0, 0, 10 + page % 5);
      for (int i = 0; i < 50 + page; ++i) {
        canvas.MoveTo(static_cast<float>(i), static_cast<float>(page * 3 + i));
        canvas.LineTo(static_cast<float>(i * 7 % 500), static_cast<float>(i * 13 % 800));
        canvas.Stroke();
      }
    }
    // A page's contents are dropped once deflated, and inflated again when read back.
    firstPage[ahead] = dynamic_cast<PdfStream*>(doc.Pages().front()->ValueOf("Contents"))->Data().ReadAll();
    return SaveToString(doc, kModDate);
  };
  EXPECT_EQ(build(true), build(false));
  // Guards the next comparison: two empty strings would be equal too.
  EXPECT_GT(firstPage[0].size(), 500u);
  EXPECT_EQ(firstPage[1], firstPage[0]);
}

// Data written after a stream was deflated ahead is not lost: the save deflates it anew.
TEST(PdfDocument, StreamWrittenAfterCompressingAheadIsDeflatedAgain) {
  // Saves a document whose stream is written in two parts. With ahead, the first part is deflated
  // before the second is added; release asks for the plain data to be dropped after deflating.
  const auto save = [](bool ahead, bool release) {
    PdfDocument doc;
    // Turned off so that the explicit call below is what deflates the stream early.
    doc.CompressAhead = false;
    doc.Info().SetCreationDate(FixedDate());
    doc.AddPage();
    PdfStream& s = *doc.CreateStream();
    for (int i = 0; i < 100; ++i) s.ContentWriter().AddText("0 0 m 10 10 l S\n");
    if (ahead) {
      EXPECT_TRUE(s.PrepareCompressAhead());
      WorkQueue queue;
      s.CompressAhead(queue, release);
      EXPECT_FALSE(s.PrepareCompressAhead()) << "nothing changed since";
    }
    s.ContentWriter().AddText("1 1 m 20 20 l S\n");
    return SaveToString(doc, kModDate);
  };
  const std::string oneThread = save(false, false);
  EXPECT_EQ(save(true, false), oneThread);
  EXPECT_EQ(save(true, true), oneThread) << "dropped data is brought back before the write";
}

class PdfDocumentFiles : public ::testing::Test {
 protected:
  // The folder is named after the running test and emptied first, so files from an earlier run
  // cannot satisfy or upset ExpectOnly.
  void SetUp() override {
    dir_ = test::TestTmp() / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  // Reads in binary, byte for byte. A file that cannot be opened gives an empty string, not an
  // error.
  static std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Only the named files are in the folder: no temporary file was left behind.
  void ExpectOnly(std::initializer_list<std::string> names) {
    std::set<std::string> found;
    for (const auto& e : fs::directory_iterator(dir_)) found.insert(e.path().filename().string());
    EXPECT_EQ(found, std::set<std::string>(names));
  }
  fs::path dir_;
};

TEST_F(PdfDocumentFiles, WritesTheWholeFile) {
  PdfDocument doc;
  doc.AddPage();
  const fs::path target = dir_ / "out.pdf";
  ASSERT_TRUE(doc.WriteToFile(target.string()));
  const std::string file = Read(target);
  EXPECT_EQ(file.rfind("%PDF-1.3\n", 0), 0u);
  EXPECT_EQ(file.substr(file.size() - 6), "%%EOF\n");
  ExpectOnly({"out.pdf"});
}

// The old file is replaced, not written in place, so its mode 0640 has to be carried over to the
// new one.
TEST_F(PdfDocumentFiles, ReplacingKeepsThePermissions) {
  const fs::path target = dir_ / "out.pdf";
  std::ofstream(target) << "old";
  ::chmod(target.c_str(), 0640);
  PdfDocument doc;
  doc.AddPage();
  ASSERT_TRUE(doc.WriteToFile(target.string()));
  struct stat st{};
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(Read(target).rfind("%PDF", 0), 0u);
}

TEST_F(PdfDocumentFiles, FailedSaveKeepsTheEarlierFile) {
  const fs::path target = dir_ / "out.pdf";
  std::ofstream(target) << "earlier";
  PdfDocument doc;  // no page: the save fails after the temporary file was made
  EXPECT_FALSE(doc.WriteToFile(target.string()));
  EXPECT_EQ(Read(target), "earlier");
  ExpectOnly({"out.pdf"});
}

// A file-size limit makes the disk "full" part way through the file.
TEST_F(PdfDocumentFiles, DiskFullMidwayKeepsTheEarlierFile) {
  const fs::path target = dir_ / "out.pdf";
  std::ofstream(target) << "earlier";
  PdfDocument doc;
  for (int i = 0; i < 50; ++i) {
    // 50 pages of 200 rectangles give far more than the 4096 bytes allowed below, so the limit
    // strikes after part of the file was written.
    doc.AddPage();
    for (int k = 0; k < 200; ++k) doc.Canvas().Rectangle(k, i, k * 1.5f, 3.25f);
  }
  rlimit old{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  // Writing past the limit raises SIGXFSZ, which by default ends the process; ignored, it lets the
  // write fail with an error instead.
  auto* previous = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  // Lowers the soft limit and leaves the hard one alone, because an ordinary process could not
  // raise the hard limit again.
  small.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool ok = doc.WriteToFile(target.string());
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, previous);
  EXPECT_FALSE(ok);
  EXPECT_EQ(Read(target), "earlier");
  ExpectOnly({"out.pdf"});
  // Without the limit the same document is written.
  EXPECT_TRUE(doc.WriteToFile(target.string()));
  EXPECT_GT(fs::file_size(target), 4096u);
}

TEST(FileStream, ReportsAFullDevice) {
  // Writes to this Linux device fail as if the disk were full.
  const int fd = ::open("/dev/full", O_RDWR);
  if (fd < 0) GTEST_SKIP() << "no /dev/full";
  FileStream stream(fd);
  const std::string data(1000, 'x');
  stream.Write(reinterpret_cast<const uint8_t*>(data.data()), data.size());  // buffered
  // The 1000 bytes fit in the buffer, so Write succeeds and the error first appears when they are
  // flushed.
  EXPECT_THROW(stream.Flush(), std::system_error);
  ::close(fd);
}

TEST_F(PdfDocumentFiles, FailsWithoutAFolder) {
  PdfDocument doc;
  doc.AddPage();
  EXPECT_FALSE(doc.WriteToFile((dir_ / "missing" / "out.pdf").string()));
  EXPECT_FALSE(doc.WriteToFile(""));
  // A folder where the file should go cannot be replaced.
  fs::create_directories(dir_ / "taken.pdf");
  EXPECT_FALSE(doc.WriteToFile((dir_ / "taken.pdf").string()));
  ExpectOnly({"taken.pdf"});
}

TEST_F(PdfDocumentFiles, FailsInAReadOnlyFolder) {
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
  const fs::path target = dir_ / "out.pdf";
  std::ofstream(target) << "earlier";
  ::chmod(dir_.c_str(), 0555);
  PdfDocument doc;
  doc.AddPage();
  // The result is kept and the folder made writable again before anything is checked, so that the
  // next run can empty it.
  const bool ok = doc.WriteToFile(target.string());
  ::chmod(dir_.c_str(), 0755);
  EXPECT_FALSE(ok);
  EXPECT_EQ(Read(target), "earlier");
}

}  // namespace
}  // namespace folium
