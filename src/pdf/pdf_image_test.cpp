/*
 * Feeds small bitmaps through PdfImage, directly and by way of PdfDocument::DrawBitmap, and checks
 * the pixel bytes, the dictionary entries and the written syntax that come out. Rgb24 and MaskOf
 * build the inputs, while DecodeJpeg reads JPEG output back with libjpeg so that colours can be
 * compared within a tolerance. The PdfImage tests look at one image's encoding or at the
 * fingerprint. The DrawBitmap tests look at how a document shares, names and masks its images,
 * which needs a page added before each drawing.
 */
#include "pdf/pdf_image.h"

#include <gtest/gtest.h>

#include <csetjmp>
#include <cstdio>
#include <string>

#include <jpeglib.h>

#include "pdf/pdf_canvas.h"
#include "pdf/pdf_errors.h"
#include "pdf/pdf_test_support.h"
#include "platform/dib.h"

namespace folium {
namespace {

using test::PageContent;
using test::ValueText;

// A bitmap whose pixel (x, y) (y from the top) has the colour f(x, y).
template <class F>
Dib Rgb24(int32_t width, int32_t height, F f) {
  Dib d(width, height, 24);
  for (int32_t y = 0; y < height; ++y) {
    uint8_t* row = d.Row(y);
    for (int32_t x = 0; x < width; ++x) {
      const ColorRef c = f(x, y);
      // Rows of a 24-bit bitmap hold blue, green, red, while the PDF data expected below is red,
      // green, blue, so a swapped channel shows up as a failure.
      row[3 * x] = BlueOf(c);
      row[3 * x + 1] = GreenOf(c);
      row[3 * x + 2] = RedOf(c);
    }
  }
  return d;
}

TEST(PdfImage, SmallRgbBitmapIsStoredPlainTopRowFirst) {
  PdfDocument doc(false, 1252);
  const Dib d = Rgb24(3, 2, [](int32_t x, int32_t y) { return Rgb(static_cast<uint8_t>(x), static_cast<uint8_t>(y), 200); });
  PdfImage image(doc, d);
  const std::string data = image.Data().ReadAll();
  // 3 pixels x 3 bytes x 2 rows is 18, so padding at the end of a bitmap row must not reach the
  // stream.
  ASSERT_EQ(data.size(), 18u);
  // The length is given because the data holds zero bytes, at which a plain C string would end.
  // Red counts x and green counts y, so the second group of nine, with green 1, proves that the
  // lower row comes last.
  EXPECT_EQ(data, std::string("\x00\x00\xC8\x01\x00\xC8\x02\x00\xC8"
                              "\x00\x01\xC8\x01\x01\xC8\x02\x01\xC8",
                              18));
  // Written as a whole object: below 100 bytes the data stays plain, without a filter.
  const std::string written = ValueText(image);
  EXPECT_EQ(written.find("/Filter"), std::string::npos) << written;
  EXPECT_NE(written.find("/Type /XObject\n/Subtype /Image\n/ColorSpace /DeviceRGB\n/Width 3\n"
                         "/Height 2\n/BitsPerComponent 8\n"),
            std::string::npos)
      << written;
  EXPECT_NE(written.find("/Length 18"), std::string::npos) << written;
}

TEST(PdfImage, MonochromeBitmapBecomesIndexedWithA256EntryPalette) {
  PdfDocument doc(false, 1252);
  Dib mono(10, 2, 1);
  mono.palette()[0] = {0, 0, 0, 0};           // black
  mono.palette()[1] = {0x30, 0x20, 0x10, 0};  // blue 30, green 20, red 10
  // The highest bit is the leftmost pixel, so 0b10100000 sets pixels 0 and 2.
  mono.Row(0)[0] = 0b10100000;                // top row: pixels 0 and 2 set
  // Pixel 9 lies in byte 9 / 8 = 1 at bit 9 % 8 = 1 counted from the top, hence 0b01000000 in the
  // second byte.
  mono.Row(1)[1] = 0b01000000;                // bottom row: pixel 9 set
  PdfImage image(doc, mono);
  const std::string data = image.Data().ReadAll();
  // Each pixel grows from one bit to one index byte: 10 x 2 gives 20.
  ASSERT_EQ(data.size(), 20u);
  EXPECT_EQ(data.substr(0, 10), std::string("\x01\x00\x01\x00\x00\x00\x00\x00\x00\x00", 10));
  EXPECT_EQ(data.substr(10, 10), std::string("\x00\x00\x00\x00\x00\x00\x00\x00\x00\x01", 10));

  PdfArray* cs = image.StreamDict().PdfArrayOf("ColorSpace");
  ASSERT_NE(cs, nullptr);
  ASSERT_EQ(cs->ItemCount(), 4);
  const std::string palette = ValueText(*cs->ItemAt(3));
  // 256 entries of six hex digits and a space make 1792 characters, and the two angle brackets
  // bring it to 1794.
  ASSERT_EQ(palette.size(), 1794u);
  // The palette entry is stored blue first (30, 20, 10) and must be written red first, as 102030.
  EXPECT_EQ(palette.substr(0, 15), "<000000 102030 ");
  // A 1-bit bitmap has just two colours, so the rest of the table is filled with black up to entry
  // 255.
  EXPECT_EQ(palette.substr(palette.size() - 8), "000000 >");
  EXPECT_EQ(ValueText(*cs).substr(0, 30), "[/Indexed /DeviceRGB 255 <0000");
}

TEST(PdfImage, FourAndEightBitBitmapsKeepTheirIndexes) {
  PdfDocument doc(false, 1252);
  for (const uint16_t bits : {uint16_t{4}, uint16_t{8}}) {
    Dib d(3, 1, bits);
    d.palette()[5] = {1, 2, 3, 0};
    if (bits == 4) {
      // The high half of a byte is the left pixel: 0x05 gives indexes 0 and 5, and 0x50 gives 5
      // with an unused low half, hence 00 05 05.
      d.Row(0)[0] = 0x05;  // pixels 0 and 1
      d.Row(0)[1] = 0x50;  // pixel 2
    } else {
      d.Row(0)[1] = 5;
    }
    PdfImage image(doc, d);
    const std::string expected = bits == 4 ? std::string("\x00\x05\x05", 3) : std::string("\x00\x05\x00", 3);
    EXPECT_EQ(image.Data().ReadAll(), expected) << bits;
    // Five black entries come before entry 5, whose blue 1, green 2, red 3 turn into 030201.
    EXPECT_NE(ValueText(*image.StreamDict().PdfArrayOf("ColorSpace")).find("<000000 000000 000000 000000 000000 030201 "),
              std::string::npos);
  }
}

// Reads back a JPEG: its size and the colour of its middle pixel.
struct DecodedJpeg {
  bool ok = false;
  int width = 0;
  int height = 0;
  ColorRef middle = 0;
};
// Joins libjpeg's error manager to a jump target. The handler gets back from c->err to the whole
// struct by a cast, which works only while mgr is the first member.
struct JpegErrors {
  jpeg_error_mgr mgr{};
  std::jmp_buf jump{};
};
// Decodes row by row and keeps only the pixel at (width / 2, height / 2). A decoding error gives a
// result with ok false instead of ending the test program.
DecodedJpeg DecodeJpeg(const std::string& data) {
  DecodedJpeg out;
  // Room for one RGB row of up to 21845 pixels (65535 bytes); wider pictures are turned away
  // below. It is built before setjmp, so a jump back does not skip its destructor.
  std::vector<unsigned char> row(1 << 16);
  jpeg_decompress_struct cinfo{};
  JpegErrors errors;
  cinfo.err = jpeg_std_error(&errors.mgr);
  // libjpeg requires that error_exit does not return, and its standard version ends the process,
  // so this one jumps back to the setjmp below.
  errors.mgr.error_exit = [](j_common_ptr c) { std::longjmp(reinterpret_cast<JpegErrors*>(c->err)->jump, 1); };
  if (setjmp(errors.jump)) {
    jpeg_destroy_decompress(&cinfo);
    // Returns a fresh value because locals changed between setjmp and longjmp, such as out, have
    // no dependable contents here.
    return DecodedJpeg{};
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(data.data()), static_cast<unsigned long>(data.size()));
  jpeg_read_header(&cinfo, TRUE);
  // Has to stand between jpeg_read_header, which sets the default output space, and
  // jpeg_start_decompress, which puts it to use.
  cinfo.out_color_space = JCS_RGB;
  jpeg_start_decompress(&cinfo);
  out.width = static_cast<int>(cinfo.output_width);
  out.height = static_cast<int>(cinfo.output_height);
  // Takes the same way out as a libjpeg error, so the decompressor is destroyed there too.
  if (static_cast<size_t>(out.width) * 3 > row.size()) longjmp(errors.jump, 1);
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW p = row.data();
    // Taken before the read, since jpeg_read_scanlines moves output_scanline on.
    const int y = static_cast<int>(cinfo.output_scanline);
    jpeg_read_scanlines(&cinfo, &p, 1);
    if (y == out.height / 2) {
      const size_t x = static_cast<size_t>(out.width / 2) * 3;
      out.middle = Rgb(row[x], row[x + 1], row[x + 2]);
    }
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  out.ok = true;
  return out;
}

TEST(PdfImage, JpegQualityStoresDctDataAsTheOnlyFilter) {
  PdfDocument doc(false, 1252);
  doc.SetJpegQuality(75);
  doc.AddPage();
  // One flat colour, so JPEG loss stays small and the middle pixel can be held to within 6 of the
  // original.
  const Dib d = Rgb24(40, 30, [](int32_t, int32_t) { return Rgb(200, 40, 90); });
  PdfImage* image = doc.DrawBitmap(d);
  ASSERT_NE(image, nullptr);
  EXPECT_TRUE(image->IsJpeg());
  const std::string data = image->Data().ReadAll();
  ASSERT_GE(data.size(), 4u);
  // FF D8 and FF D9 are the markers that begin and end a JPEG, so the stream holds the whole
  // picture and nothing around it.
  EXPECT_EQ(data.substr(0, 2), "\xFF\xD8");
  EXPECT_EQ(data.substr(data.size() - 2), "\xFF\xD9");
  const std::string written = ValueText(*image);
  EXPECT_NE(written.find("/Filter [/DCTDecode ]"), std::string::npos) << written.substr(0, 200);
  EXPECT_EQ(written.find("FlateDecode"), std::string::npos);
  EXPECT_NE(written.find("/ColorSpace /DeviceRGB"), std::string::npos);

  const DecodedJpeg back = DecodeJpeg(data);
  ASSERT_TRUE(back.ok);
  EXPECT_EQ(back.width, 40);
  EXPECT_EQ(back.height, 30);
  EXPECT_NEAR(RedOf(back.middle), 200, 6);
  EXPECT_NEAR(GreenOf(back.middle), 40, 6);
  EXPECT_NEAR(BlueOf(back.middle), 90, 6);
}

TEST(PdfImage, JpegOfAPaletteBitmapAppliesThePalette) {
  PdfDocument doc(false, 1252);
  Dib mono(16, 16, 1);
  // The pixels are left at index 0, so colouring that one entry makes the whole picture green.
  mono.palette()[0] = {0, 0xFF, 0, 0};  // green
  PdfImage image(doc, mono, 90);
  const DecodedJpeg back = DecodeJpeg(image.Data().ReadAll());
  ASSERT_TRUE(back.ok);
  EXPECT_NEAR(GreenOf(back.middle), 255, 6);
  EXPECT_NEAR(RedOf(back.middle), 0, 6);
}

TEST(PdfImage, EmptyBitmapIsRefused) {
  PdfDocument doc(false, 1252);
  // The constructor throws, while DrawBitmap below answers the same empty bitmap with nullptr and
  // registers nothing.
  EXPECT_THROW(PdfImage(doc, Dib()), EPdfInvalidValue);
  doc.AddPage();
  EXPECT_EQ(doc.DrawBitmap(Dib()), nullptr);
  EXPECT_EQ(doc.XObjectList().ItemCount(), 0);
}

TEST(PdfImage, FingerprintSeesEveryByteOfHeaderPaletteAndBits) {
  const Dib a = Rgb24(4, 4, [](int32_t x, int32_t y) { return Rgb(static_cast<uint8_t>(x * 10), static_cast<uint8_t>(y), 0); });
  Dib b = a;
  EXPECT_EQ(FingerprintOf(a), FingerprintOf(b));
  // A row has 4 x 3 = 12 bytes, so index 11 is the last byte of the bottom row; a single flipped
  // bit there must count.
  b.Row(3)[11] ^= 1;
  EXPECT_NE(FingerprintOf(a), FingerprintOf(b));
  Dib m1(8, 1, 1);
  Dib m2(8, 1, 1);
  // No pixel uses entry 1, yet the palette alone has to make the fingerprints differ.
  m2.palette()[1] = {1, 0, 0, 0};
  EXPECT_NE(FingerprintOf(m1), FingerprintOf(m2));
}

TEST(PdfDocumentDrawBitmap, SameBitmapIsStoredOnceAndDrawnOnEveryPage) {
  PdfDocument doc(false, 1252);
  const Dib logo = Rgb24(8, 8, [](int32_t x, int32_t y) { return Rgb(static_cast<uint8_t>(x * 30), static_cast<uint8_t>(y * 30), 7); });
  const PdfBox box{10, 20, 100, 50};
  PdfPage* first = doc.AddPage();
  PdfImage* a = doc.DrawBitmap(logo, &box);
  PdfPage* second = doc.AddPage();
  // Drawing a copy shows that the image is found by content and not by the bitmap's address.
  PdfImage* b = doc.DrawBitmap(Dib(logo), &box);
  EXPECT_EQ(a, b);
  EXPECT_EQ(doc.XObjectList().ItemCount(), 1);
  EXPECT_EQ(a->StreamDict().PdfTextOf("Name")->Value(), "CorImg0");
  for (PdfPage* page : {first, second}) {
    // The cm matrix stretches the image's unit square to 100 x 50 and moves it to (10, 20).
    EXPECT_EQ(PageContent(page), "q\n100 0 0 50 10 20 cm\n/CorImg0 Do\nQ\n");
    EXPECT_EQ(page->PdfDictionaryOf("Resources")->PdfDictionaryOf("XObject")->ValueOf("CorImg0"), a);
  }
  // The saved file holds one image object.
  const std::string file = test::SaveToString(doc, test::FixedDate());
  size_t images = 0;
  for (size_t at = file.find("/Subtype /Image"); at != std::string::npos; at = file.find("/Subtype /Image", at + 1)) ++images;
  EXPECT_EQ(images, 1u);
}

TEST(PdfDocumentDrawBitmap, EqualPixelsInAnotherShapeMakeASecondImage) {
  PdfDocument doc(false, 1252);
  doc.AddPage();
  const auto grey = [](int32_t, int32_t) { return Rgb(128, 128, 128); };
  // Four grey pixels side by side, then four stacked: the shape has to count in the fingerprint,
  // or the second call would return the wide image.
  PdfImage* wide = doc.DrawBitmap(Rgb24(4, 1, grey));
  PdfImage* tall = doc.DrawBitmap(Rgb24(1, 4, grey));
  EXPECT_NE(wide, tall);
  EXPECT_EQ(doc.XObjectList().ItemCount(), 2);
  EXPECT_EQ(tall->StreamDict().PdfTextOf("Name")->Value(), "CorImg1");
}

TEST(PdfDocumentDrawBitmap, ARebuiltDocumentForgetsItsImages) {
  PdfDocument doc(false, 1252);
  doc.AddPage();
  const Dib d = Rgb24(2, 2, [](int32_t, int32_t) { return Rgb(1, 2, 3); });
  doc.DrawBitmap(d);
  // This call rebuilds the document, so a page is added again, and the image must be made anew as
  // CorImg0 instead of being taken from the earlier set.
  doc.SetPdfA1(false);
  doc.AddPage();
  PdfImage* again = doc.DrawBitmap(d);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(doc.XObjectList().ItemCount(), 1);
  EXPECT_EQ(again->StreamDict().PdfTextOf("Name")->Value(), "CorImg0");
}

// A 1-bit mask of the width whose first `transparent` pixels of each row are black.
Dib MaskOf(int32_t width, int32_t height, int32_t transparent, bool whiteFirst = false) {
  Dib mask(width, height, 1);
  // Only the white entry is set; the other one stays black as created.
  mask.palette()[whiteFirst ? 0 : 1] = {255, 255, 255, 0};
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) {
      const bool black = x < transparent;
      // Sets the bit where the pixel's colour is palette entry 1. With width 10 and 3 transparent
      // pixels a row is 1F C0 when entry 1 is white, and E0 00 when whiteFirst makes entry 1
      // black.
      if (black == whiteFirst) mask.Row(y)[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
    }
  return mask;
}

TEST(PdfDocumentDrawBitmap, AMaskBecomesTheImagesStencil) {
  PdfDocument doc(false, 1252);
  doc.AddPage();
  const Dib picture = Rgb24(10, 2, [](int32_t x, int32_t) { return Rgb(static_cast<uint8_t>(x * 20), 0, 0); });
  const Dib mask = MaskOf(10, 2, 3);
  PdfImage* masked = doc.DrawBitmap(picture, nullptr, &mask);
  ASSERT_NE(masked, nullptr);
  // ValueOf follows the stored reference, so this is the registered stencil itself.
  auto* stencil = dynamic_cast<PdfStream*>(masked->StreamDict().ValueOf("Mask"));
  ASSERT_NE(stencil, nullptr);
  EXPECT_NE(stencil->Kind(), okDirect);
  const std::string dict = ValueText(stencil->StreamDict());
  for (const char* entry : {"/Subtype /Image", "/Width 10", "/Height 2", "/ImageMask true", "/BitsPerComponent 1"})
    EXPECT_NE(dict.find(entry), std::string::npos) << entry << " in " << dict;
  // An image mask carries no colours, and PDF forbids a ColorSpace entry beside ImageMask true.
  EXPECT_EQ(dict.find("/ColorSpace"), std::string::npos) << dict;
  // Set bits leave the page alone: the three black pixels of each row.
  EXPECT_EQ(stencil->Data().ReadAll(), std::string("\xE0\x00\xE0\x00", 4));
  // The stencil is no drawable XObject of its own.
  EXPECT_EQ(doc.XObjectList().ItemCount(), 1);

  // What makes a transparent pixel is its colour, whatever the palette's order.
  EXPECT_EQ(doc.DrawBitmap(Dib(picture), nullptr, &mask), masked);
  // Same picture of black and white, but with palette and bits both reversed. Its raw bytes differ
  // from the first mask's, so the stencils are compared and not the image pointers.
  const Dib sameColours = MaskOf(10, 2, 3, true);
  PdfImage* again = doc.DrawBitmap(picture, nullptr, &sameColours);
  auto* againStencil = dynamic_cast<PdfStream*>(again->StreamDict().ValueOf("Mask"));
  ASSERT_NE(againStencil, nullptr);
  EXPECT_EQ(againStencil->Data().ReadAll(), stencil->Data().ReadAll());

  // The same picture without a mask or with another one is another image.
  const Dib other = MaskOf(10, 2, 4);
  // The picture is already stored with a mask by now, and drawing it bare must not return that
  // image.
  PdfImage* plain = doc.DrawBitmap(picture);
  PdfImage* otherMasked = doc.DrawBitmap(picture, nullptr, &other);
  EXPECT_NE(plain, masked);
  EXPECT_EQ(plain->StreamDict().ValueOf("Mask"), nullptr);
  EXPECT_NE(otherMasked, masked);
  EXPECT_NE(otherMasked, plain);
}

}  // namespace
}  // namespace folium
