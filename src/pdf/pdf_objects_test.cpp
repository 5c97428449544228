/*
 * Checks the exact text that PDF values, streams and the cross-reference table are written as.
 * Most tests build an object, render it with ValueText or Written and compare the whole string, so
 * a changed space or key order fails. An object added to a PdfXref gets a number and appears
 * inside other values as a reference, while an unregistered one is written in place. The stream
 * and compression tests inflate the output again to show that no data is lost. The error tests
 * compare the whole exception message.
 */
#include "pdf/pdf_objects.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "pdf/pdf_compress.h"
#include "pdf/pdf_errors.h"
#include "pdf/pdf_stream.h"
#include "pdf/pdf_test_support.h"
#include "pdf/pdf_xref.h"

namespace folium {
namespace {

using test::Inflate;
using test::ValueText;
using test::Written;

// The object comes from a factory because the cases yield different types, and each is built only
// when its row runs. The default code page lets a row leave it out; the two far east rows set 932.
struct ValueCase {
  const char* name;
  std::function<std::unique_ptr<PdfObject>()> make;
  std::string expected;
  int codePage = 1252;
};

TEST(PdfValues, SerialiseExactly) {
  // An array puts a space after each element, the last included, hence "[1 2 ]" but "[]" when
  // empty. Text stays a literal string while its characters fit: é is the single byte E9. The euro
  // sign is byte 80 in code page 1252 but U+20AC in Unicode, so it becomes UTF-16 hex behind the
  // FEFF mark. In names, a space and bytes such as E9 are escaped as # and two hex digits.
  const ValueCase cases[] = {
      {"null", [] { return std::make_unique<PdfNull>(); }, "null"},
      {"number", [] { return std::make_unique<PdfNumber>(-5); }, "-5"},
      {"real", [] { return std::make_unique<PdfReal>(1.5); }, "1.5"},
      {"tiny real", [] { return std::make_unique<PdfReal>(0.004); }, "0"},
      {"ansi text", [] { return std::make_unique<PdfText>("a(b)"); }, "(a\\(b\\))"},
      {"utf8 plain", [] { return std::make_unique<PdfTextUTF8>("Hello"); }, "(Hello)"},
      {"utf8 latin1", [] { return std::make_unique<PdfTextUTF8>("caf\u00e9"); }, "(caf\xE9)"},
      {"utf8 greek", [] { return std::make_unique<PdfTextUTF8>("\u03a9mega"); },
       "<FEFF03A9006D006500670061>"},
      {"utf8 euro", [] { return std::make_unique<PdfTextUTF8>("\u20ac"); }, "<FEFF20AC>"},
      {"text string ansi", [] { return std::make_unique<PdfTextString>("caf\xE9", 1252); }, "(caf\xE9)"},
      {"text string euro", [] { return std::make_unique<PdfTextString>("\x80", 1252); }, "<FEFF20AC>"},
      {"raw text", [] { return std::make_unique<PdfRawText>("<ABCD>"); }, "<ABCD>"},
      {"name", [] { return std::make_unique<PdfName>("Type"); }, "/Type"},
      {"name escaped", [] { return std::make_unique<PdfName>("A B\xE9"); }, "/A#20B#E9"},
      {"empty array", [] { return std::make_unique<PdfArray>(); }, "[]"},
      {"int array", [] { return PdfArray::FromIntegers({1, 2}); }, "[1 2 ]"},
      {"name array", [] { return PdfArray::FromNames({"PDF", "Text"}); }, "[/PDF /Text ]"},
      {"real array", [] { return PdfArray::FromReals({1.5, 0.004, 2}); }, "[1.5 0 2 ]"},
      {"word array",
       [] {
         // The largest 16-bit value shows that words are written unsigned: a signed conversion
         // would give -1 instead of 65535.
         const uint16_t w[] = {65535, 0};
         return PdfArray::FromWords(w);
       },
       "[65535 0 ]"},
      {"empty dictionary", [] { return std::make_unique<PdfDictionary>(); }, "<<\n>>"},
      {"dictionary",
       [] {
         auto d = std::make_unique<PdfDictionary>();
         d->AddName("Type", "Page");
         return d;
       },
       "<<\n/Type /Page\n>>"},
      {"nested",
       [] {
         auto d = std::make_unique<PdfDictionary>();
         d->PutItem("Kids", PdfArray::FromIntegers({3}));
         d->PutItem("Sub", std::make_unique<PdfDictionary>());
         return d;
       },
       "<<\n/Kids [3 ]\n/Sub <<\n>>\n>>"},
      // Shift-JIS text with a lead byte becomes UTF-16 hex; plain ASCII stays literal.
      {"far east text", [] { return std::make_unique<PdfText>("\x82\xA0"); }, "<FEFF3042>", 932},
      {"far east ascii", [] { return std::make_unique<PdfText>("abc"); }, "(abc)", 932},
  };
  for (const ValueCase& c : cases) {
    auto object = c.make();
    EXPECT_EQ(ValueText(*object, c.codePage), c.expected) << c.name;
  }
}

// A raw pointer to an unregistered object is accepted only if the array already holds it. The
// second call then returns the existing index and the count stays 1. The stack object is in no
// array and has no number to refer to, so adding it must raise.
TEST(PdfValues, ArrayKeepsOneCopyOfTheSameObject) {
  PdfArray a;
  const int first = a.AddElement(std::make_unique<PdfNumber>(1));
  EXPECT_EQ(a.AddElement(a.ItemAt(first)), first);
  EXPECT_EQ(a.ItemCount(), 1);
  PdfNumber stranger(2);
  EXPECT_THROW(a.AddElement(&stranger), EPdfInvalidOperation);
}

TEST(PdfValues, RegisteredObjectsAreWrittenAsReferences) {
  PdfXref xref;
  auto* target = xref.Add(std::make_unique<PdfDictionary>(&xref));
  // Numbering starts at 1 because entry 0 of a cross-reference table is the head of the free list.
  EXPECT_EQ(target->Number(), 1);
  PdfDictionary d(&xref);
  d.PutItem("Parent", target);
  PdfArray a(&xref);
  a.AddElement(target);
  // Both containers write object number 1 and generation 0 instead of the dictionary's own
  // content.
  EXPECT_EQ(ValueText(d), "<<\n/Parent 1 0 R\n>>");
  EXPECT_EQ(ValueText(a), "[1 0 R ]");
  // Looking up resolves the placeholder through the registry; without one there is nothing.
  EXPECT_EQ(d.ValueOf("Parent"), target);
  EXPECT_EQ(a.ItemAt(0), target);
  PdfArray orphan;
  orphan.AddElement(target);
  EXPECT_EQ(orphan.ItemAt(0), nullptr);
}

TEST(PdfValues, DictionaryReplacesHidesAndDrops) {
  PdfDictionary d;
  d.AddNumber("A", 1);
  d.AddNumber("B", 2);
  d.AddNumber("A", 3);  // replaced and moved to the end
  // The last argument hides the item: lookups still find it, but the serialised text below leaves
  // it out.
  d.PutItem("Secret", std::make_unique<PdfText>("x"), true);
  EXPECT_EQ(ValueText(d), "<<\n/B 2\n/A 3\n>>");
  ASSERT_NE(d.PdfTextOf("Secret"), nullptr);
  EXPECT_EQ(d.TextValueOf("Secret", 1252), "x");
  // A missing key reads as an empty string, so callers need no null check for text.
  EXPECT_EQ(d.TextValueOf("Missing", 1252), "");
  EXPECT_TRUE(d.DropItem("B"));
  EXPECT_FALSE(d.DropItem("B"));
  EXPECT_EQ(d.PdfNumberOf("A")->Value(), 3);
  d.AddName("Type", "Pages");
  EXPECT_EQ(d.TypeName(), "Pages");
}

TEST(PdfValues, TextValueConvertsBackToAnsi) {
  PdfDictionary d;
  // The euro sign forces the UTF-16 form, so reading the title back has to map U+20AC to byte 80
  // and U+00E9 to byte E9.
  d.AddTextString("Title", "\x80 caf\xE9", 1252);
  EXPECT_EQ(d.TextValueOf("Title", 1252), "\x80 caf\xE9");
}

TEST(PdfValues, NameEntriesOfAnArray) {
  auto a = PdfArray::FromNames({"FlateDecode", "DCTDecode"});
  ASSERT_NE(a->FindNameEntry("DCTDecode"), nullptr);
  // Names are matched whole, so a prefix of FlateDecode finds nothing.
  EXPECT_EQ(a->FindNameEntry("Flate"), nullptr);
  EXPECT_TRUE(a->DropNameEntry("FlateDecode"));
  EXPECT_FALSE(a->DropNameEntry("FlateDecode"));
  EXPECT_EQ(ValueText(*a), "[/DCTDecode ]");
}

// Each action must raise an EPdfError whose text equals the message exactly.
struct ErrorCase {
  const char* name;
  std::function<void()> action;
  std::string message;
};

TEST(PdfValues, ErrorsNameTheOperation) {
  const ErrorCase cases[] = {
      {"element without value",
       [] { PdfDictionaryElement e("Key", nullptr); }, "TPdfDictionaryElement"},
      {"put nothing",
       [] {
         PdfDictionary d;
         // The explicit null unique_ptr exercises the form of PutItem that takes ownership, not
         // the raw pointer form used for registered objects.
         d.PutItem("Key", std::unique_ptr<PdfObject>());
       },
       "TPdfDictionaryElement"},
      {"register nothing",
       [] {
         PdfXref x;
         x.AddObject(nullptr);
       },
       "AddObject"},
      {"register a placeholder",
       [] {
         PdfXref x;
         x.AddObject(std::make_unique<PdfVirtualObject>(3));
       },
       "AddObject"},
      {"write unregistered",
       [] {
         PdfNumber n(1);
         // WriteObject starts with the object's number, which an unregistered object does not
         // have, so it raises instead of writing.
         Written([&](PdfWrite& w) { n.WriteObject(w); });
       },
       "WriteValueTo"},
  };
  for (const ErrorCase& c : cases) {
    try {
      c.action();
      // Without this line an action that raises nothing would pass unnoticed.
      ADD_FAILURE() << c.name << ": nothing raised";
    } catch (const EPdfError& e) {
      EXPECT_EQ(std::string(e.what()), c.message) << c.name;
    }
  }
}

TEST(PdfXref, NumbersObjectsAndWritesTwentyByteEntries) {
  PdfXref xref;
  auto* a = xref.Add(std::make_unique<PdfNumber>(7));
  auto* b = xref.Add(std::make_unique<PdfDictionary>(&xref));
  EXPECT_EQ(a->Number(), 1);
  EXPECT_EQ(b->Number(), 2);
  EXPECT_EQ(a->Kind(), okIndirect);
  EXPECT_EQ(xref.ObjectByNumber(2), b);
  EXPECT_EQ(xref.ObjectByNumber(3), nullptr);
  EXPECT_EQ(xref.ObjectByNumber(-1), nullptr);
  // WriteObject gives the full definition, which belongs in the file once; WriteInto gives the
  // reference used inside other values.
  EXPECT_EQ(Written([&](PdfWrite& w) { a->WriteObject(w); }), "1 0 obj\n7\nendobj\n");
  EXPECT_EQ(Written([&](PdfWrite& w) { a->WriteInto(w); }), "1 0 R");

  // The offsets are set by hand because no file is saved here. Each entry must be 20 bytes: 10
  // digits, a space, 5 digits, a space, the letter, a space and the newline. The space before the
  // newline is therefore required. The header counts 3 entries, the free one and two objects.
  xref.Entry(1).ByteOffset = 15;
  xref.Entry(2).ByteOffset = 1234567;
  EXPECT_EQ(Written([&](PdfWrite& w) { xref.WriteTable(w); }),
            "xref\n0 3\n"
            "0000000000 65535 f \n"
            "0000000015 00000 n \n"
            "0001234567 00000 n \n");
}

std::string StreamText(PdfStream& s) { return ValueText(s); }

TEST(PdfStream, ShortDataIsStoredPlainWithoutFilter) {
  PdfStream s(nullptr, 1252, true);
  EXPECT_EQ(StreamText(s), "<<\n/Length 0\n>>\nstream\n\nendstream");
  // 99 bytes is the longest input expected to stay plain; the next test starts at 100.
  const std::string data(99, 'a');
  s.ContentWriter().AddText(data);
  EXPECT_EQ(StreamText(s), "<<\n/Length 99\n>>\nstream\n" + data + "\nendstream");
}

TEST(PdfStream, DataFromHundredBytesIsDeflated) {
  PdfStream s(nullptr, 1252, true);
  std::string data;
  // Ten rounds of ten digits make exactly 100 bytes.
  for (int i = 0; i < 10; ++i) data += "0123456789";
  s.ContentWriter().AddText(data);
  const std::string out = StreamText(s);
  const std::string head = "<<\n/Length ";
  ASSERT_EQ(out.compare(0, head.size(), head), 0) << out;
  // The compressed size depends on zlib, so the length is read from the output instead of being
  // fixed in the test.
  const size_t lengthEnd = out.find('\n', head.size());
  const int length = std::stoi(out.substr(head.size(), lengthEnd - head.size()));
  const std::string rest = "\n/Filter [/FlateDecode ]\n>>\nstream\n";
  ASSERT_EQ(out.compare(lengthEnd, rest.size(), rest), 0) << out;
  const size_t dataStart = lengthEnd + rest.size();
  // The total size proves that Length counts just the bytes between the two stream keywords,
  // without the newline before endstream.
  ASSERT_EQ(out.size(), dataStart + static_cast<size_t>(length) + std::string("\nendstream").size());
  EXPECT_EQ(Inflate(std::string_view(out).substr(dataStart, static_cast<size_t>(length))), data);
  // Writing again gives the same bytes: nothing is compressed twice.
  EXPECT_EQ(StreamText(s), out);
}

TEST(PdfStream, LargeDataSpanningBlocksRoundTrips) {
  PdfStream s(nullptr, 1252, true);
  std::string data;
  for (int i = 0; i < 60000; ++i) data += std::to_string(i) + " 0 m\n";
  s.ContentWriter().AddText(data);
  const std::string out = StreamText(s);
  // Adding 7 skips "stream" and its newline. The end is searched from the back because compressed
  // bytes may hold any sequence.
  const size_t start = out.find("stream\n") + 7;
  const size_t end = out.rfind("\nendstream");
  EXPECT_EQ(Inflate(std::string_view(out).substr(start, end - start)), data);
}

TEST(HeapMemoryStream, CapacityGrowsInBlocksWithoutMovingData) {
  HeapMemoryStream m;
  m.SetCapacity(1);
  EXPECT_EQ(m.Capacity(), 32768u);
  m.SetCapacity(32768);  // within the capacity: kept
  EXPECT_EQ(m.Capacity(), 32768u);
  // Capacity is rounded up to whole blocks of 32768 bytes, so 40000 needs two, or 65536.
  m.SetCapacity(40000);
  EXPECT_EQ(m.Capacity(), 65536u);
  std::string data(100000, '\0');
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7);
  // The split write makes the second part begin inside a block and run across block borders. The
  // 100000 bytes need four blocks, more than the two reserved so far.
  m.Write(reinterpret_cast<const uint8_t*>(data.data()), 10);
  m.Write(reinterpret_cast<const uint8_t*>(data.data()) + 10, data.size() - 10);
  EXPECT_EQ(m.Size(), data.size());
  EXPECT_EQ(m.Capacity() % 32768, 0u);
  EXPECT_EQ(m.ReadAll(), data);
  // Setting the capacity to zero also discards the content, so the size drops with it.
  m.SetCapacity(0);
  EXPECT_EQ(m.Size(), 0u);
  EXPECT_EQ(m.Capacity(), 0u);
}

TEST(PdfCompress, ZlibAndRawFormats) {
  std::string data;
  for (int i = 0; i < 2000; ++i) data += "line " + std::to_string(i % 17) + "\n";
  HeapMemoryStream zlib;
  // The last argument chooses the zlib wrapper or raw deflate. The return value is the number of
  // bytes added to the stream.
  const int64_t n = CompressToStream(reinterpret_cast<const uint8_t*>(data.data()), data.size(), zlib, 7, true);
  EXPECT_EQ(n, static_cast<int64_t>(zlib.Size()));
  EXPECT_EQ(Inflate(zlib.ReadAll()), data);

  HeapMemoryStream raw;
  CompressToStream(reinterpret_cast<const uint8_t*>(data.data()), data.size(), raw, 7, false);
  const std::string packed = raw.ReadAll();
  z_stream z{};
  // Negative window bits tell zlib to expect raw deflate data without header or checksum; with a
  // positive value inflate would reject this input.
  inflateInit2(&z, -15);
  // Z_FINISH in a single call needs room for the whole result. The 16 spare bytes also let output
  // that is slightly too long show up in the comparison.
  std::string out(data.size() + 16, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
  z.avail_in = static_cast<uInt>(packed.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(inflate(&z, Z_FINISH), Z_STREAM_END);
  out.resize(z.total_out);
  inflateEnd(&z);
  EXPECT_EQ(out, data);
}

}  // namespace
}  // namespace folium
