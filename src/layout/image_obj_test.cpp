// Pictures in text: the size they are shown at (markup, picture, room, border, link),
// what stands in for a missing picture, and where the picture is drawn.
#include "layout/image_obj.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "images/image_cache.h"
#include "images/image_fetch.h"
#include "layout/document_defaults.h"
#include "layout/font_obj.h"
#include "layout/picture_test_support.h"
#include "layout/placeholder_text.h"
#include "layout/section_list.h"
#include "platform/canvas.h"
#include "platform/emf_records.h"
#include "platform/metafile.h"

namespace folium {
namespace {

namespace fs = std::filesystem;
using testing_support::PictureBoxes;

// The test's own folder: tests run in parallel processes, and one rewriting a picture
// another is reading would make either fail now and then.
fs::path TestFolder() {
  // The current test's info exists only while a test runs, so this can be called from a fixture or
  // a test body but not from static initialisation.
  return fs::path(FOLIUM_TEST_TMP) / "image_obj" / ::testing::UnitTest::GetInstance()->current_test_info()->name();
}

// A picture of w x h in the test folder; answers its path.
std::string WritePicture(const std::string& name, uint32_t w, uint32_t h) {
  const fs::path dir = TestFolder();
  fs::create_directories(dir);
  testing_support::WriteGreyPng(dir / name, w, h);
  return (dir / name).string();
}

// atoi stops at the first character that is no digit, so "50%" gives the value 50 while the text
// keeps the sign that marks it as a percentage.
ImageAttributes::Number Num(std::string text) {
  return ImageAttributes::Number{text, std::atoi(text.c_str())};
}

// Gives each test a fresh document, a measuring canvas and a 40 x 20 picture on disk. Sized builds
// an object and lays it out in one go, and the fixture owns the result until the test ends or
// clears the list.
class ImageObjTest : public ::testing::Test {
 protected:
  ImageObjTest() {
    SetDefaults(doc, DocumentDefaults());
    picture = WritePicture("pic40x20.png", 40, 20);
  }

  // An object of the attributes, sized for a line `w` wide in a box `h` high.
  ImageObj& Sized(const ImageAttributes& attrs, int32_t w, int32_t h, bool inLink = false) {
    // The objects are held through pointers, so references returned earlier stay valid when the
    // vector grows.
    objects.push_back(std::make_unique<ImageObj>(doc, attrs, 0));
    FontInfo font;
    font.Name = "Arial";
    // The run lives only for this call, which is enough because SizeObject reads its link and
    // keeps no pointer to it.
    FontObj run(MyFont::Create(font), 0);
    if (inLink) run.Url.URL = "next.html";
    objects.back()->SizeObject(doc, screen, &run, w, h);
    return *objects.back();
  }

  // Declared before the objects so that it is destroyed after them: a named object takes itself
  // out of the document's id list in its destructor.
  SectionList doc;
  Canvas screen;
  std::string picture;
  std::vector<std::unique_ptr<ImageObj>> objects;
};

TEST_F(ImageObjTest, DisplaySizeFollowsMarkupPictureAndRoom) {
  struct Case {
    const char* name;
    std::function<void(ImageAttributes&)> set;
    int32_t availWidth, availHeight;
    bool inLink;
    int32_t width, height;  // the object's size, border included
  };
  using A = ImageAttributes;
  // The picture is twice as wide as high, so a side derived the wrong way round would show. A
  // height of 50% of 300 is 150 and makes the width 300. Border 2 leaves 396 of the line, half of
  // which is 198, with height 99 and 4 more around each. Border 25 is cut to 10, so 40 x 20 grows
  // to 60 x 40.
  const std::vector<Case> cases = {
      {"own size", [](A&) {}, 400, 300, false, 40, 20},
      {"width alone keeps the proportions", [](A& a) { a.Width = Num("80"); }, 400, 300, false, 80, 40},
      {"height alone keeps the proportions", [](A& a) { a.Height = Num("10"); }, 400, 300, false, 20, 10},
      {"both sizes", [](A& a) { a.Width = Num("50"); a.Height = Num("50"); }, 400, 300, false, 50, 50},
      {"width in percent of the line", [](A& a) { a.Width = Num("50%"); }, 400, 300, false, 200, 100},
      {"height in percent of the box", [](A& a) { a.Height = Num("50%"); }, 400, 300, false, 300, 150},
      {"percent width with pixel height", [](A& a) { a.Width = Num("50%"); a.Height = Num("10"); }, 400, 300,
       false, 200, 10},
      {"percent over 100 is ignored", [](A& a) { a.Width = Num("150%"); }, 400, 300, false, 40, 20},
      {"border comes off the room and goes around",
       [](A& a) { a.Width = Num("50%"); a.Border = 2; }, 400, 300, false, 198 + 4, 99 + 4},
      {"border at most 10", [](A& a) { a.Border = 25; }, 400, 300, false, 60, 40},
      {"a link frames the picture", [](A&) {}, 400, 300, true, 42, 22},
      {"border 0 in a link has no frame", [](A& a) { a.Border = 0; }, 400, 300, true, 40, 20},
      {"no room makes a percentage nothing", [](A& a) { a.Width = Num("50%"); }, 0, 0, false, 0, 0},
  };
  for (const Case& c : cases) {
    A attrs;
    attrs.Src = picture;
    c.set(attrs);
    const ImageObj& image = Sized(attrs, c.availWidth, c.availHeight, c.inLink);
    // A placeholder would have sizes of its own, so this makes sure the picture was really loaded
    // before its size is compared.
    EXPECT_FALSE(image.IsPlaceholderShown()) << c.name;
    EXPECT_EQ(image.ImageWidth, c.width) << c.name;
    EXPECT_EQ(image.ImageHeight, c.height) << c.name;
  }
}

TEST_F(ImageObjTest, APercentageFollowsTheRoomAtEveryLayout) {
  ImageAttributes attrs;
  attrs.Src = picture;
  attrs.Width = Num("25%");
  ImageObj& image = Sized(attrs, 400, 300);
  EXPECT_EQ(image.ImageWidth, 100);
  // The same object is laid out again in a line half as wide: 25% of 200 is 50, and the height
  // follows at 25. A size kept from the first layout would still be 100. The null run also covers
  // sizing without a font.
  image.SizeObject(doc, screen, nullptr, 200, 300);
  EXPECT_EQ(image.ImageWidth, 50);
  EXPECT_EQ(image.ImageHeight, 25);
}

TEST_F(ImageObjTest, AMissingPictureShowsABoxByItsTextOrSize) {
  // Nothing writes this file, so fetching fails and the broken sign takes its place.
  const std::string missing = (TestFolder() / "missing.png").string();
  ImageAttributes plain;
  plain.Src = missing;
  const ImageObj& box = Sized(plain, 400, 300);
  EXPECT_TRUE(box.IsBroken());
  // The sign is 16 x 16, and without text or a given size the box is raised to the smallest side
  // of 24.
  EXPECT_EQ(box.ImageWidth, 24);
  EXPECT_EQ(box.ImageHeight, 24);

  ImageAttributes sized = plain;
  sized.Width = Num("100");
  sized.Height = Num("50");
  const ImageObj& given = Sized(sized, 400, 300);
  // Given sizes win over both the sign's size and the smallest box.
  EXPECT_EQ(given.ImageWidth, 100);
  EXPECT_EQ(given.ImageHeight, 50);

  ImageAttributes alt = plain;
  alt.Alt = "Company logo\r\n";
  const ImageObj& text = Sized(alt, 400, 300);
  EXPECT_EQ(text.AltText, "Company logo") << "trailing line breaks are dropped";
  EXPECT_EQ(text.Title, "Company logo");
  // The canvas needs the placeholder's own font here, or the width measured below would not be the
  // one the box was made from.
  screen.SetFont(PlaceholderFont());
  EXPECT_EQ(text.ImageWidth, screen.TextWidth(u"Company logo") + 26);
  // The text's height depends on the font, so only the lower limit is fixed.
  EXPECT_GE(text.ImageHeight, 24);

  ImageAttributes remote;
  remote.Src = "http://example.invalid/a.png";
  EXPECT_TRUE(Sized(remote, 400, 300).IsBroken()) << "no host events: never the network";
}

TEST_F(ImageObjTest, AttributesGiveAlignmentFloatsSpacesAndMaps) {
  ImageAttributes left;
  left.Src = picture;
  left.Align = "left";
  const ImageObj& floated = Sized(left, 400, 300);
  EXPECT_EQ(floated.Floating, acLeft);
  EXPECT_EQ(floated.AlignKind, acNone);
  // No HSPACE was given, so the float's default of 3 applies on both sides.
  EXPECT_EQ(floated.SpaceLeft, 3);
  EXPECT_EQ(floated.SpaceRight, 3);

  ImageAttributes spaced;
  spaced.Align = "absmiddle";
  // Shows both rules for spaces at once: the sign is dropped, then 60 is cut to 40.
  spaced.HSpace = -60;
  spaced.VSpace = 7;
  // The spaces go first, or the "#" would not be in front to be removed; the name then ends up as
  // "NAV".
  spaced.UseMap = " #nav ";
  spaced.Name = "pic";
  const ImageObj& image = Sized(spaced, 400, 300);
  EXPECT_EQ(image.AlignKind, acMiddle);
  EXPECT_EQ(image.SpaceLeft, 40);
  EXPECT_EQ(image.SpaceRight, 40);
  EXPECT_EQ(image.SpaceTop, 7);
  EXPECT_EQ(image.SpaceBottom, 7);
  EXPECT_TRUE(image.ClientMap);
  EXPECT_EQ(image.MapName, "NAV");
  // Found under another letter case than the one it was registered with.
  EXPECT_EQ(doc.IDNames.Find("PIC"), &image);
}

TEST_F(ImageObjTest, OneCacheEntryServesEveryUseAndIsReleasedWithTheLast) {
  ImageAttributes attrs;
  attrs.Src = picture;
  Sized(attrs, 400, 300);
  // Spaces around the address are trimmed before the key is made, so this use lands on the same
  // entry as the first.
  attrs.Src = " " + picture + " ";
  Sized(attrs, 400, 300);
  // A fatal check, because the next line goes through the pointer.
  ASSERT_NE(doc.ImageCache, nullptr);
  const BitmapItem* item = doc.ImageCache->Find(StringBitmapList::KeyOf(picture));
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(doc.ImageCache->size(), 1u);
  EXPECT_EQ(item->UserCount, 2);
  {
    // A paging copy shows the same picture without holding it.
    std::unique_ptr<InlineObject> copy = objects[0]->Clone();
    EXPECT_EQ(item->UserCount, 2);
  }
  EXPECT_EQ(item->UserCount, 2);
  // Destroying both objects releases their two uses. The item is read once more afterwards, which
  // relies on the entry staying in the cache with no users.
  objects.clear();
  EXPECT_EQ(item->UserCount, 0);
}

TEST_F(ImageObjTest, APictureTheHostDeliversLaterWaitsAsPendingAndIsAskedForOnce) {
  int asked = 0;
  ImageEvents events;
  // The host answers with the special stream that means the picture comes later, and the counter
  // shows how often it was asked.
  events.OnImageRequest = [&](const std::string&, const ImageStream*& stream) {
    ++asked;
    stream = LaterStream();
  };
  // The document keeps only a pointer, so the events object has to last through the layouts below.
  doc.Settings.ImageRequests = &events;
  ImageAttributes attrs;
  attrs.Src = "http://example.invalid/later.png";
  const ImageObj& first = Sized(attrs, 400, 300);
  // Scheme in capitals and a trailing space: both must reduce to the key of the first address for
  // the pending list to match.
  attrs.Src = "HTTP://example.invalid/later.png ";
  const ImageObj& second = Sized(attrs, 400, 300);
  EXPECT_EQ(asked, 1) << "the second one finds it in the pending list";
  for (const ImageObj* image : {&first, &second}) {
    EXPECT_TRUE(image->IsPending());
    EXPECT_TRUE(image->IsPlaceholderShown());
    EXPECT_FALSE(image->IsBroken());
    EXPECT_EQ(image->ImageWidth, 24);
  }
  // One entry for each waiting object, although the host was asked once.
  EXPECT_EQ(doc.MissingImages.size(), 2u);
  EXPECT_EQ(doc.ImageCache->size(), 0u) << "nothing is cached for a picture still to come";
}

TEST_F(ImageObjTest, DrawingPutsThePictureInsideItsBorderOnTheBaseline) {
  ImageAttributes attrs;
  attrs.Src = picture;
  attrs.Border = 3;
  attrs.VSpace = 2;
  ImageObj& image = Sized(attrs, 400, 300);
  // Set after sizing, since only drawing takes the scroll position into account.
  doc.Settings.ScrollY = 100;
  Metafile page(300, 300);
  {
    // The inner block finishes the recording before the page is read back.
    MetafileCanvas canvas(page);
    image.Draw(canvas, 10, 150, 230, nullptr);  // line top 150, baseline 230 (document)
    canvas.Finish();
  }
  // Bottom-aligned: the box ends SpaceBottom above the baseline, on the page 100 higher.
  const int32_t top = 230 - 100 - image.ImageHeight - 2;
  EXPECT_EQ(image.LastDrawnX, 13);
  // With the border the object is 26 high, so its top is 230 - 100 - 26 - 2 = 102 and the picture
  // starts at 105.
  EXPECT_EQ(image.LastDrawnY, top + 3);
  const std::vector<Rect> boxes = PictureBoxes(page);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], (Rect{13, top + 3, 13 + 40, top + 3 + 20}));
}

TEST_F(ImageObjTest, AFloatIsDrawnAtTheSamePlaceOnEveryDraw) {
  ImageAttributes attrs;
  attrs.Src = picture;
  attrs.Align = "right";
  attrs.VSpace = 5;
  ImageObj& image = Sized(attrs, 400, 300);
  // Set by hand, as no line layout runs here. Draw must leave it alone, or the later passes would
  // drift.
  image.PlacedY = 60;  // where its line placed it
  std::vector<Rect> drawn;
  for (int pass = 0; pass < 3; ++pass) {
    Metafile page(300, 300);
    {
      MetafileCanvas canvas(page);
      // The baseline passed is only a filler, because a float is placed from the top alone: 60
      // plus its space of 5 gives 65.
      image.Draw(canvas, 200, image.PlacedY, image.PlacedY, nullptr);
      canvas.Finish();
    }
    const std::vector<Rect> boxes = PictureBoxes(page);
    ASSERT_EQ(boxes.size(), 1u);
    drawn.push_back(boxes[0]);
  }
  EXPECT_EQ(drawn[0], (Rect{200, 65, 240, 85})) << "below its vertical space";
  EXPECT_EQ(drawn[1], drawn[0]);
  EXPECT_EQ(drawn[2], drawn[0]);
}

TEST_F(ImageObjTest, ABrokenPictureDrawsItsSignInsideASunkenBox) {
  ImageAttributes attrs;
  attrs.Src = "missing.png";
  // Top alignment makes the box start at the line's top of 20, whatever the baseline.
  attrs.Align = "top";
  ImageObj& image = Sized(attrs, 400, 300);
  Metafile page(100, 100);
  {
    MetafileCanvas canvas(page);
    image.Draw(canvas, 10, 20, 40, nullptr);
    canvas.Finish();
  }
  const std::vector<Rect> boxes = PictureBoxes(page);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], (Rect{14, 24, 30, 40})) << "the 16 x 16 sign, 4 pixels inside the box";
  std::vector<Rect> frame;
  // The frame's solid bands are recorded as BitBlt records, so collecting those leaves the sign
  // itself out of the list.
  page.Enumerate([&](const EmfRecord& r) {
    if (r.type() == kEmrBitBlt) {
      const BitmapTransfer t = ReadBitmapTransfer(r);
      frame.push_back(Rect{t.dest.x, t.dest.y, t.dest.x + t.destSize.cx, t.dest.y + t.destSize.cy});
    }
    return true;
  });
  // Four one-pixel bands around the 24 x 24 box at (10, 20).
  ASSERT_EQ(frame.size(), 4u);
  // The records keep the drawing order of top, left, right and bottom. The top band covers the
  // full 24 pixels, from 10 to 34.
  EXPECT_EQ(frame[0], (Rect{10, 20, 34, 21}));
  EXPECT_EQ(frame[1], (Rect{10, 20, 11, 44}));
  // The bottom band starts at 11, since the left band's shadow owns the corner pixel.
  EXPECT_EQ(frame[3], (Rect{11, 43, 34, 44}));
}

}  // namespace
}  // namespace folium
