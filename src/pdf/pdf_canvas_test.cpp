/*
 * Checks the canvas by the exact text it leaves in a page's contents stream, by the entries it
 * makes in the page's resources and by the messages of the errors it raises. Each test builds its
 * own document, adds a page where one is needed and draws through the document's canvas, which
 * follows the newest page. Operators and errors are driven by tables of lambdas, while font, word
 * spacing, text and XObject behaviour have tests of their own, since they depend on a sequence of
 * calls.
 */
#include "pdf/pdf_canvas.h"

#include <gtest/gtest.h>

#include <functional>

#include "pdf/pdf_errors.h"
#include "pdf/pdf_font.h"
#include "pdf/pdf_test_support.h"

namespace folium {
namespace {

using test::PageContent;

// One row of the operator table. The expected text is the page's entire content, so an extra
// operator fails the case as surely as a wrong one; the name only labels a failure.
struct OperatorCase {
  const char* name;
  std::function<void(PdfCanvas&)> draw;
  std::string expected;
};

// Pins operand order, number format and operator spelling together. The matrix row also shows the
// rounding rule: 0.004 is below 0.01 and comes out as 0.
TEST(PdfCanvas, OperatorsWriteTheirOperandsAndLiteral) {
  const OperatorCase cases[] = {
      {"save", [](PdfCanvas& c) { c.SaveState(); }, "q\n"},
      {"restore", [](PdfCanvas& c) { c.RestoreState(); }, "Q\n"},
      {"matrix with tiny operand", [](PdfCanvas& c) { c.ConcatMatrix(1, 0, 0.004f, 1, 10.5f, 20); },
       "1 0 0 1 10.5 20 cm\n"},
      {"width", [](PdfCanvas& c) { c.StrokeWidth(0.75f); }, "0.75 w\n"},
      {"solid dash", [](PdfCanvas& c) { c.DashPattern({}, 0); }, "[] 0 d\n"},
      {"dash", [](PdfCanvas& c) { c.DashPattern({4, 4}, 0); }, "[4 4 ] 0 d\n"},
      {"dash dot", [](PdfCanvas& c) { c.DashPattern({4, 1, 1, 1}, 2); }, "[4 1 1 1 ] 2 d\n"},
      {"move", [](PdfCanvas& c) { c.MoveTo(10, 20.5f); }, "10 20.5 m\n"},
      {"line", [](PdfCanvas& c) { c.LineTo(7.5f, 834.5f); }, "7.5 834.5 l\n"},
      {"curve", [](PdfCanvas& c) { c.CurveTo(1, 2, 3, 4, 5, 6); }, "1 2 3 4 5 6 c\n"},
      {"rectangle", [](PdfCanvas& c) { c.Rectangle(0, -0.25f, 595.5f, 842.25f); },
       "0 -0.25 595.5 842.25 re\n"},
      {"close", [](PdfCanvas& c) { c.ClosePath(); }, "h\n"},
      {"new path", [](PdfCanvas& c) { c.NewPath(); }, "n\n"},
      {"stroke", [](PdfCanvas& c) { c.Stroke(); }, "S\n"},
      {"fill", [](PdfCanvas& c) { c.Fill(); }, "f\n"},
      {"fill and stroke", [](PdfCanvas& c) { c.FillAndStroke(); }, "B\n"},
      {"clip", [](PdfCanvas& c) { c.Clip(); }, "W\n"},
      {"begin text", [](PdfCanvas& c) { c.BeginText(); }, "BT\n"},
      {"end text", [](PdfCanvas& c) { c.EndText(); }, "ET\n"},
      {"text move", [](PdfCanvas& c) { c.TextMove(100, 700.13f); }, "100 700.13 Td\n"},
      {"text matrix", [](PdfCanvas& c) { c.TextMatrix(1, 0, 0, 1, 72, 720); }, "1 0 0 1 72 720 Tm\n"},
      {"next line", [](PdfCanvas& c) { c.TextNextLine(); }, "T*\n"},
      {"word space", [](PdfCanvas& c) { c.SetWordSpace(2.25f); }, "2.25 Tw\n"},
      {"font operator", [](PdfCanvas& c) { c.FontOperator("F0", 12); }, "/F0 12 Tf\n"},
      {"fill color", [](PdfCanvas& c) { c.FillColor(Rgb(255, 0, 0)); }, "1 0 0 rg\n"},
      {"stroke color", [](PdfCanvas& c) { c.StrokeColor(Rgb(0, 0, 0)); }, "0 0 0 RG\n"},
      {"paint", [](PdfCanvas& c) { c.PaintXObject("CorImg0"); }, "/CorImg0 Do\n"},
      {"device move",
       [](PdfCanvas& c) {
         // With this mapping x = 10 becomes 10 * 0.75 = 7.5 and y = 10 becomes 842 - 7.5 = 834.5,
         // as the y axis is flipped.
         c.SetDeviceMapping(0.75f, 0.75f, 0, 842);
         c.MoveToDevice(10, 10);
         c.LineToDevice(100, 10);
       },
       "7.5 834.5 m\n75 834.5 l\n"},
      // k = 0.5522848: a quarter of a 100 x 50 ellipse has its controls 13.81 and 27.61 away.
      {"ellipse", [](PdfCanvas& c) { c.Ellipse(0, 0, 100, 50); },
       "0 25 m\n"
       "0 11.19 22.39 0 50 0 c\n"
       "77.61 0 100 11.19 100 25 c\n"
       "100 38.81 77.61 50 50 50 c\n"
       "22.39 50 0 38.81 0 25 c\n"},
      {"round rect", [](PdfCanvas& c) { c.RoundRect(0, 0, 100, 50, 20, 10); },
       "10 0 m\n90 0 l\n"
       "95.52 0 100 2.24 100 5 c\n"
       "100 45 l\n"
       "100 47.76 95.52 50 90 50 c\n"
       "10 50 l\n"
       "4.48 50 0 47.76 0 45 c\n"
       "0 5 l\n"
       "0 2.24 4.48 0 10 0 c\n"
       "h\n"},
  };
  for (const OperatorCase& c : cases) {
    // A new document per row, because a shared page would accumulate content and remember the word
    // spacing set by an earlier row.
    PdfDocument doc(false, 1252);
    PdfPage* page = doc.AddPage();
    c.draw(doc.Canvas());
    EXPECT_EQ(PageContent(page), c.expected) << c.name;
  }
}

// The first checks run before SetDeviceMapping and show that the scale starts out equal to the
// device factor.
TEST(PdfCanvas, DeviceCoordinates) {
  PdfDocument doc;
  doc.AddPage();
  PdfCanvas& c = doc.Canvas();
  EXPECT_FLOAT_EQ(c.DeviceFactor(), 0.75f);
  EXPECT_FLOAT_EQ(c.ScaleX(), 0.75f);
  EXPECT_FLOAT_EQ(c.PageHeight(), 842);
  c.SetDeviceMapping(0.75f, 0.75f, 0, 842);
  EXPECT_FLOAT_EQ(c.DeviceX(10), 7.5f);
  EXPECT_FLOAT_EQ(c.DeviceY(10), 834.5f);
  // 794 x 1123 pixels at 0.75 make 595.5 x 842.25 points, slightly more than the page height of
  // 842, so the box starts at 842 - 842.25 = -0.25.
  const PdfBox box = c.DeviceRect(0, 0, 794, 1123);
  EXPECT_FLOAT_EQ(box.x, 0);
  EXPECT_FLOAT_EQ(box.y, -0.25f);
  EXPECT_FLOAT_EQ(box.width, 595.5f);
  EXPECT_FLOAT_EQ(box.height, 842.25f);
  // A reversed rectangle keeps its size.
  const PdfBox reversed = c.DeviceRect(100, 100, 0, 0);
  EXPECT_FLOAT_EQ(reversed.width, 75);
  EXPECT_FLOAT_EQ(reversed.height, 75);
}

// Covers the ways a call can end without a page: operators are dropped, and only GetPage raises.
TEST(PdfCanvas, WithoutAPageOperatorsAreDropped) {
  PdfDocument doc;
  PdfCanvas& c = doc.Canvas();
  c.MoveTo(1, 2);
  c.Stroke();
  c.SetWordSpace(1);
  // No font was selected either, yet nothing is raised: the missing page is noticed before the
  // missing font.
  c.WriteText(u"x");
  EXPECT_EQ(c.Page(), nullptr);
  // Caught by hand instead of with EXPECT_THROW because the message is checked as well as the
  // type.
  try {
    c.GetPage();
    ADD_FAILURE() << "nothing raised";
  } catch (const EPdfInvalidOperation& e) {
    EXPECT_STREQ(e.what(), "GetPage");
  }
}

// The current font and size belong to the page, not to the canvas, which is why the same selection
// is written again on the second page.
TEST(PdfCanvas, FontSelectionIsCachedPerPage) {
  PdfDocument doc(false, 1252);
  PdfPage* first = doc.AddPage();
  PdfCanvas& c = doc.Canvas();
  PdfFont* helvetica = doc.StandardFont("Helvetica");
  PdfFont* courier = doc.StandardFont("Courier");
  // Asking again returns the same object and uses up no resource name, so Courier still gets F1
  // below.
  EXPECT_EQ(doc.StandardFont("Helvetica"), helvetica);
  EXPECT_EQ(helvetica->ResourceName(), "F0");
  EXPECT_EQ(courier->ResourceName(), "F1");
  c.SetFont(helvetica, 12);
  c.SetFont(helvetica, 12);
  c.SetFont(helvetica, 14);
  c.SetFont(courier, 14);
  // Four selections but three operators: the repeated Helvetica at 12 is skipped, while a change
  // of size alone is written.
  EXPECT_EQ(PageContent(first), "/F0 12 Tf\n/F0 14 Tf\n/F1 14 Tf\n");
  // Helvetica was selected at two sizes but has one entry, as the size is an operand of "Tf" and
  // not part of the resource.
  EXPECT_EQ(test::ValueText(*doc.Canvas().FontResources()),
            "<<\n/F0 " + std::to_string(helvetica->Data()->Number()) + " 0 R\n/F1 " +
                std::to_string(courier->Data()->Number()) + " 0 R\n>>");
  // Adding the page is enough to retarget the canvas; no SetPage call is needed here.
  PdfPage* second = doc.AddPage();
  c.SetFont(courier, 14);  // a new page starts without a current font
  EXPECT_EQ(PageContent(second), "/F1 14 Tf\n");
}

TEST(PdfCanvas, WordSpacingIsCached) {
  PdfDocument doc;
  PdfPage* page = doc.AddPage();
  PdfCanvas& c = doc.Canvas();
  c.SetWordSpace(0);  // the page starts at 0
  c.SetWordSpace(3);
  c.SetWordSpace(3);
  c.SetWordSpace(0);
  // Only the second and fourth calls change the value, so only they write.
  EXPECT_EQ(PageContent(page), "3 Tw\n0 Tw\n");
}

TEST(PdfCanvas, TextWithAStandardFont) {
  PdfDocument doc(false, 1252);
  PdfPage* page = doc.AddPage();
  PdfCanvas& c = doc.Canvas();
  c.SetFont(doc.StandardFont("Times-Roman"), 10);
  c.WriteText(u"a(b)\\");
  // One character of each kind: the no-break space becomes a space, the euro sign its byte 0x80,
  // and the omega "?". The last character is a surrogate pair and gives a single "?", not two. The
  // true argument selects the "'" operator.
  c.WriteText(u"x\u00a0y\u20ac\u03a9\U0001F600", true);
  c.WriteText(u"");
  EXPECT_EQ(PageContent(page), "/F0 10 Tf\n(a\\(b\\)\\\\) Tj\n(x y\x80?" "?) '\n");
}

// Courier gives an exact figure because all its characters are equally wide: 3 * 600 * 10 / 1000 =
// 18. For the proportional font only relations are checked.
TEST(PdfCanvas, MeasuresWithTheFontWidths) {
  PdfDocument doc;
  doc.AddPage();
  PdfCanvas& c = doc.Canvas();
  EXPECT_EQ(c.MeasureText(u"abc"), 0);  // no font yet
  c.SetFont(doc.StandardFont("Courier"), 10);
  EXPECT_NEAR(c.MeasureText(u"abc"), 18, 0.01);  // 600 thousandths each
  c.SetFont(doc.StandardFont("Helvetica-Bold"), 20);
  EXPECT_GT(c.MeasureText(u"W"), c.MeasureText(u"i") * 2);
  // The width is a plain sum over the characters, with no kerning between neighbours.
  EXPECT_NEAR(c.MeasureText(u"ii"), 2 * c.MeasureText(u"i"), 0.001);
}

// Drawing twice must repeat the operators but not the resource entry.
TEST(PdfCanvas, XObjectsArePlacedAndRegisteredOncePerPage) {
  PdfDocument doc;
  PdfPage* page = doc.AddPage();
  auto form = std::make_unique<PdfForm>(doc, 10, 10);
  PdfFont* font = doc.StandardFont("Courier");
  // The form gets a font of its own so that the last check can show it reaching the page's fonts
  // without any SetFont call.
  form->FontResources()->PutItem("F0", font->Data());
  // The document takes over the form; the returned pointer is kept only to compare it with the
  // page's entry.
  PdfXObject* added = doc.AddXObject("Frm", std::move(form));
  PdfCanvas& c = doc.Canvas();
  c.DrawXObjectAt(10, 20, 100, 50, "Frm");
  c.DrawXObjectAt(10, 20, 100, 50, "Frm");
  const std::string one = "q\n100 0 0 50 10 20 cm\n/Frm Do\nQ\n";
  EXPECT_EQ(PageContent(page), one + one);
  PdfDictionary* xobjects = page->PdfDictionaryOf("Resources")->PdfDictionaryOf("XObject");
  ASSERT_EQ(xobjects->ItemCount(), 1);
  EXPECT_EQ(xobjects->ValueOf("Frm"), added);
  // The form's fonts came along.
  EXPECT_EQ(c.FontResources()->ValueOf("F0"), font->Data());
}

// One row of the error table: an action that must raise on a document with one empty page, and the
// complete message expected from it.
struct ErrorCase {
  const char* name;
  std::function<void(PdfDocument&)> action;
  std::string message;
};

TEST(PdfCanvas, ErrorsNameTheOperation) {
  const ErrorCase cases[] = {
      {"negative size", [](PdfDocument& d) { d.Canvas().SetFont(d.StandardFont("Courier"), -1); },
       "SetFontSize"},
      {"huge size", [](PdfDocument& d) { d.Canvas().SetFont(d.StandardFont("Courier"), 301); },
       "SetFontSize"},
      {"negative spacing", [](PdfDocument& d) { d.Canvas().SetWordSpace(-1); }, "SetWordSpace"},
      {"unknown standard font", [](PdfDocument& d) { d.StandardFont("Arial"); }, "SetFont Arial"},
      {"text without font", [](PdfDocument& d) { d.Canvas().WriteText(u"x"); }, "WriteText"},
      {"unknown xobject", [](PdfDocument& d) { d.Canvas().DrawXObject("Nope"); },
       "DrawXObject: unknown Nope"},
      {"page without xobjects",
       [](PdfDocument& d) {
         // The XObject has to be registered first, or the check for an unknown name would raise
         // before the missing dictionary is noticed.
         d.AddXObject("Frm", std::make_unique<PdfForm>(d, 1, 1));
         d.Canvas().GetPage()->PdfDictionaryOf("Resources")->DropItem("XObject");
         d.Canvas().DrawXObject("Frm");
       },
       "DrawXObject: no XObject"},
      {"duplicate xobject",
       [](PdfDocument& d) {
         d.AddXObject("Frm", std::make_unique<PdfForm>(d, 1, 1));
         d.AddXObject("Frm", std::make_unique<PdfForm>(d, 1, 1));
       },
       "AddXObject: dup name Frm"},
      {"not an image",
       [](PdfDocument& d) { d.AddXObject("Img", std::make_unique<PdfXObject>(d)); },
       "AddXObject: invalid TPdfImage Img"},
      {"register nothing", [](PdfDocument& d) { d.RegisterXObject(nullptr, "X"); },
       "RegisterXObject: no AObject"},
      {"register a plain stream",
       [](PdfDocument& d) {
         // Placed in the document's object table directly, so that RegisterXObject gets a valid
         // pointer whose type is neither image nor form.
         auto* s = d.Xref().Add(std::make_unique<PdfXObject>(d));
         d.RegisterXObject(s, "X");
       },
       "RegisterXObject: no XObject"},
      {"register under a taken name",
       [](PdfDocument& d) {
         // The second object is a proper form, which leaves the taken name as the only reason to
         // refuse it.
         d.AddXObject("Frm", std::make_unique<PdfForm>(d, 1, 1));
         auto* s = d.Xref().Add(std::make_unique<PdfForm>(d, 1, 1));
         d.RegisterXObject(s, "Frm");
       },
       "RegisterXObject: dup name Frm"},
  };
  for (const ErrorCase& c : cases) {
    PdfDocument doc;
    // Needed even by the row for text without a font: with no page, WriteText returns silently.
    doc.AddPage();
    try {
      c.action(doc);
      // Reached only when the action returned normally. ADD_FAILURE does not throw, so the
      // remaining rows still run.
      ADD_FAILURE() << c.name << ": nothing raised";
    } catch (const EPdfError& e) {
      EXPECT_EQ(std::string(e.what()), c.message) << c.name;
    }
  }
}

}  // namespace
}  // namespace folium
