/*
 * Tests bookmarks, links and destinations through a real PdfDocument and compares the resulting
 * dictionaries as exact text. Outline dictionaries get most of their keys during saving, so their
 * text is compared after SaveToString, while links and destinations can be read at once. Expected
 * strings take object numbers from Ref, so they do not depend on the order in which objects were
 * registered. The error cases each get a new document, so one failure cannot affect the next.
 */
#include "pdf/pdf_outline.h"

#include <gtest/gtest.h>

#include <functional>

#include "pdf/pdf_canvas.h"
#include "pdf/pdf_errors.h"
#include "pdf/pdf_test_support.h"

namespace folium {
namespace {

using test::ValueText;

// The object must be registered, since the reference is built from its number.
std::string Ref(const PdfObject* o) { return std::to_string(o->Number()) + " 0 R"; }

TEST(PdfOutlines, LevelsBuildTheTreeAndCounts) {
  // The first argument asks for an outline tree; with false, AddOutlineEntry returns null.
  PdfDocument doc(true, 1252);
  PdfPage* page = doc.AddPage();
  PdfOutlineEntry* a = doc.AddOutlineEntry("Chapter 1", 1, 800);
  PdfOutlineEntry* a1 = doc.AddOutlineEntry("Section 1.1", 2, 700.4f);
  PdfOutlineEntry* a2 = doc.AddOutlineEntry("Section 1.2", 2, 600.6f);
  PdfOutlineEntry* b = doc.AddOutlineEntry("Chapter 2", 1, 500);
  PdfOutlineRoot* root = doc.OutlineRoot();
  // Counts include all descendants, not just direct children: the root has two chapters and two
  // sections, so 4.
  EXPECT_EQ(root->Count(), 4);
  EXPECT_EQ(a->Count(), 2);
  EXPECT_EQ(b->Parent(), root);
  EXPECT_EQ(a1->Parent(), a);
  EXPECT_EQ(a2->Parent(), a);
  EXPECT_EQ(root->First(), a);
  EXPECT_EQ(root->Last(), b);

  // Saving fills in the outline keys; before it the dictionaries lack their titles and links.
  test::SaveToString(doc, 1);
  const std::string pageRef = Ref(page);
  // Type comes first because the root's constructor adds it, long before Save adds the rest.
  EXPECT_EQ(ValueText(*root->Data()), "<<\n/Type /Outlines\n/Count 4\n/First " + Ref(a->Data()) +
                                          "\n/Last " + Ref(b->Data()) + "\n>>");
  // The chapter is closed, so its two sections are counted as -2. It is the first sibling and
  // therefore has no Prev.
  EXPECT_EQ(ValueText(*a->Data()),
            "<<\n/Count -2\n/Title (Chapter 1)\n/Dest [" + pageRef + " /XYZ 0 800 0 ]\n/Parent " +
                Ref(root->Data()) + "\n/First " + Ref(a1->Data()) + "\n/Last " + Ref(a2->Data()) +
                "\n/Next " + Ref(b->Data()) + "\n>>");
  // An entry without children writes 0 and neither First nor Last. Its position 600.6 is rounded
  // to 601.
  EXPECT_EQ(ValueText(*a2->Data()),
            "<<\n/Count 0\n/Title (Section 1.2)\n/Dest [" + pageRef + " /XYZ 0 601 0 ]\n/Parent " +
                Ref(a->Data()) + "\n/Prev " + Ref(a1->Data()) + "\n>>");
  EXPECT_EQ(ValueText(*b->Data()),
            "<<\n/Count 0\n/Title (Chapter 2)\n/Dest [" + pageRef + " /XYZ 0 500 0 ]\n/Parent " +
                Ref(root->Data()) + "\n/Prev " + Ref(a->Data()) + "\n>>");
}

TEST(PdfOutlines, DeeperLevelsClimbBackUp) {
  PdfDocument doc(true);
  doc.AddPage();
  PdfOutlineEntry* a = doc.AddOutlineEntry("a", 1, 0);
  // Level 3 goes directly below level 1; a gap in the levels adds no filler entry.
  PdfOutlineEntry* b = doc.AddOutlineEntry("b", 3, 0);
  PdfOutlineEntry* c = doc.AddOutlineEntry("c", 4, 0);
  // Level 2 climbs past c at 4 and b at 3 and stops at a, which then has three descendants.
  PdfOutlineEntry* d = doc.AddOutlineEntry("d", 2, 0);
  EXPECT_EQ(b->Parent(), a);
  EXPECT_EQ(c->Parent(), b);
  EXPECT_EQ(d->Parent(), a);
  EXPECT_EQ(a->Count(), 3);
  EXPECT_EQ(doc.OutlineRoot()->Count(), 4);
}

TEST(PdfOutlines, IgnoredWithoutAnOutlineTree) {
  PdfDocument doc(false);
  // With a page present, the null result can only come from the missing outline tree.
  doc.AddPage();
  EXPECT_EQ(doc.AddOutlineEntry("x", 1, 0), nullptr);
  EXPECT_EQ(doc.OutlineRoot(), nullptr);
}

TEST(PdfLinks, KnownDestinationGivesTheDestAtOnce) {
  PdfDocument doc;
  PdfPage* target = doc.AddPage();
  doc.AddNamedDestination("top", 780.6f);
  // The second page becomes current, so the link sits on one page and points to the other.
  doc.AddPage();
  PdfDictionary* link = doc.AddLink({10, 20, 110.5f, 40}, "top");
  // The destination's 780.6 is rounded to 781, while the rectangle keeps its fraction.
  EXPECT_EQ(ValueText(*link), "<<\n/Type /Annot\n/Subtype /Link\n/Rect [10 20 110.5 40 ]\n/Border [0 0 0 ]\n/Dest [" +
                                  Ref(target) + " /XYZ 0 781 0 ]\n>>");
  EXPECT_EQ(ValueText(*doc.Canvas().GetPage()->PdfArrayOf("Annots")), "[" + Ref(link) + " ]");
}

TEST(PdfLinks, PendingLinksAreCompletedByALaterDestination) {
  PdfDocument doc;
  doc.AddPage();
  PdfDictionary* first = doc.AddLink({0, 0, 10, 10}, "later");
  PdfDictionary* second = doc.AddLink({0, 20, 10, 30}, "later");
  PdfDictionary* never = doc.AddLink({0, 40, 10, 50}, "nowhere");
  // The count is of links, not names: three links wait for two names.
  EXPECT_EQ(doc.PendingLinkCount(), 3);
  EXPECT_EQ(first->ValueOf("Dest"), nullptr);
  // The destination takes the page that is current when it is defined, so the links from the first
  // page will point to this one.
  PdfPage* target = doc.AddPage();
  doc.AddNamedDestination("later", 400);
  // Both links to "later" are completed by one call, which leaves 3 - 2 = 1.
  EXPECT_EQ(doc.PendingLinkCount(), 1);
  const std::string dest = "[" + Ref(target) + " /XYZ 0 400 0 ]";
  ASSERT_NE(first->ValueOf("Dest"), nullptr);
  EXPECT_EQ(ValueText(*first->ValueOf("Dest")), dest);
  EXPECT_EQ(ValueText(*second->ValueOf("Dest")), dest);
  EXPECT_EQ(never->ValueOf("Dest"), nullptr);
  // Both pages carry their own annotations.
  EXPECT_EQ(doc.Pages()[0]->PdfArrayOf("Annots")->ItemCount(), 3);
  // Defining a destination adds no annotation, so this page has no array at all.
  EXPECT_EQ(target->PdfArrayOf("Annots"), nullptr);
}

TEST(PdfDestinations, ArrayForms) {
  PdfDocument doc;
  PdfPage* page = doc.AddPage();
  PdfDestination* d = doc.NewDestination();
  EXPECT_EQ(d->Page(), page);
  const std::string p = "[" + Ref(page) + " ";
  d->SetLeft(10);
  d->SetTop(20);
  d->SetRight(30);
  // Negative input is stored as -1, which shows up again in the FitR row.
  d->SetBottom(-5);
  EXPECT_EQ(d->Bottom(), -1);
  struct Case {
    PdfDestinationType type;
    std::string expected;
  } const cases[] = {
      {dtXYZ, p + "/XYZ 10 20 1 ]"},     {dtFit, p + "/Fit ]"},
      {dtFitH, p + "/FitH 20 ]"},        {dtFitV, p + "/FitV 10 ]"},
      {dtFitR, p + "/FitR 10 -1 30 20 ]"}, {dtFitB, p + "/FitB ]"},
      {dtFitBH, p + "/FitBH 20 ]"},      {dtFitBV, p + "/FitBV 10 ]"},
  };
  // The same destination is reused with its coordinates unchanged; each type writes only those it
  // needs. FitR is the one that shows left, bottom, right, top in that order.
  for (const Case& c : cases) {
    d->SetDestinationType(c.type);
    EXPECT_EQ(ValueText(*d->GetValue()), c.expected);
  }
  d->SetDestinationType(dtXYZ);
  // The first row above shows the default zoom of 1; here a fraction must survive.
  d->SetZoom(2.5f);
  EXPECT_EQ(ValueText(*d->GetValue()), p + "/XYZ 10 20 2.5 ]");
}

TEST(PdfDestinations, OpenActionIsWrittenWhenSet) {
  PdfDocument doc;
  PdfPage* page = doc.AddPage();
  // The first save shows that the key is absent by default. The second, on the same document,
  // shows that an action set between two saves is picked up.
  test::SaveToString(doc, 1);
  EXPECT_EQ(doc.Catalog().Data()->ValueOf("OpenAction"), nullptr);
  PdfDestination* d = doc.NewDestination();
  d->SetDestinationType(dtFit);
  doc.Catalog().SetOpenAction(d);
  test::SaveToString(doc, 1);
  ASSERT_NE(doc.Catalog().Data()->ValueOf("OpenAction"), nullptr);
  EXPECT_EQ(ValueText(*doc.Catalog().Data()->ValueOf("OpenAction")), "[" + Ref(page) + " /Fit ]");
}

// The action receives the document, so a row can add a page first or leave it out to provoke the
// error.
struct ErrorCase {
  const char* name;
  std::function<void(PdfDocument&)> action;
  std::string message;
};

TEST(PdfLinks, ErrorsNameTheCause) {
  const ErrorCase cases[] = {
      {"bookmark without page", [](PdfDocument& d) { d.AddNamedDestination("a", 0); },
       "TPdfDocument.Document is null"},
      {"outline without page", [](PdfDocument& d) { d.AddOutlineEntry("a", 1, 0); },
       "TPdfDocument.Document is null"},
      {"void name",
       [](PdfDocument& d) {
         // The missing page is reported before a bad name, so the name cases need a page to reach
         // their own check.
         d.AddPage();
         d.AddNamedDestination("", 0);
       },
       "Duplicated or void bookmark name \"\""},
      {"duplicate name",
       [](PdfDocument& d) {
         d.AddPage();
         d.AddNamedDestination("intro", 0);
         d.AddNamedDestination("intro", 10);
       },
       "Duplicated or void bookmark name \"intro\""},
      {"destination without document", [](PdfDocument&) { PdfDestination dest(nullptr); },
       "TPdfDestination"},
      {"negative zoom",
       [](PdfDocument& d) {
         d.AddPage();
         d.NewDestination()->SetZoom(-0.5f);
       },
       "Zoom<0"},
      {"big zoom",
       [](PdfDocument& d) {
         d.AddPage();
         // The limit of 10 is itself allowed, so the value has to lie above it.
         d.NewDestination()->SetZoom(11);
       },
       "Zoom>10"},
      {"child without parent", [](PdfDocument&) { PdfOutlineEntry::AddChild(nullptr); },
       "CreateEntry"},
      {"annotation without page", [](PdfDocument& d) { d.AddLink({0, 0, 1, 1}, "x"); }, "GetPage"},
  };
  for (const ErrorCase& c : cases) {
    // The outline is switched on so that the outline case gets past the early null return and
    // reaches the page check.
    PdfDocument doc(true);
    try {
      c.action(doc);
      ADD_FAILURE() << c.name << ": nothing raised";
    } catch (const EPdfError& e) {
      EXPECT_EQ(std::string(e.what()), c.message) << c.name;
    }
  }
}

}  // namespace
}  // namespace folium
