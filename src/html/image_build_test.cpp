// Pictures from markup to page: IMG elements in the text and beside it, and background
// pictures of boxes and of the document, drawn where the layout put them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "html/build_test_support.h"
#include "layout/image_obj.h"
#include "layout/paged_copy_test_support.h"
#include "layout/picture_test_support.h"

namespace folium::testing_support {
namespace {

namespace fs = std::filesystem;

class ImageBuildTest : public BuildFixture {
 protected:
  void SetUp() override {
    // A folder of the test's own: parallel test processes would rewrite each other's pictures.
    folder = fs::path(FOLIUM_TEST_TMP) / "image_build" /
             ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::create_directories(folder);
    hooks.Names = DocumentNames::InFolder(folder.string());
    WriteGreyPng(folder / "p40x20.png", 40, 20);
    WriteGreyPng(folder / "t30x20.png", 30, 20);
  }

  const DrawnText* TextStarting(const std::vector<DrawnText>& texts, std::u16string_view start) {
    for (const DrawnText& t : texts) {
      if (t.text.starts_with(start)) return &t;
    }
    return nullptr;
  }

  fs::path folder;
};

TEST_F(ImageBuildTest, InlineAndFloatedPicturesLandWhereTheLayoutPutsThem) {
  Build("<body marginwidth=0 marginheight=0><p>ab<img src=p40x20.png hspace=2>cd</p>"
        "<p><img src='p40x20.png' align=left>beside</p>");
  LayOut(400);
  const Metafile page = DrawPage(0, 400, 400, false);
  const std::vector<Rect> pictures = PictureBoxes(page);
  ASSERT_EQ(pictures.size(), 2u);
  const auto* inline_ = Find<Section>(0)->Objects.Images()[0].get();
  const auto* floated = Find<Section>(1)->Objects.Images()[0].get();
  // The inline picture stands in the line between its text, its spaces around it.
  const std::vector<DrawnText> texts = TextsOf(page);
  const DrawnText* after = TextStarting(texts, u"cd");
  ASSERT_NE(after, nullptr);
  EXPECT_EQ(pictures[0].Width(), 40);
  EXPECT_EQ(pictures[0].Height(), 20);
  EXPECT_EQ(pictures[0].left, inline_->PlacedX);
  EXPECT_EQ(after->at.x, pictures[0].right + 2);
  // The float sits at the left edge after its space, and the text starts beside it.
  const DrawnText* beside = TextStarting(texts, u"beside");
  ASSERT_NE(beside, nullptr);
  EXPECT_EQ(pictures[1].left, 3);
  EXPECT_EQ(pictures[1].top, floated->PlacedY);
  EXPECT_GE(beside->at.x, 3 + 40 + 3);
  EXPECT_GE(pictures[1].top, pictures[0].bottom) << "the float is on the second paragraph";
}

TEST_F(ImageBuildTest, BackgroundPicturesTileWholeInsideTheirBox) {
  Build("<body marginwidth=0 marginheight=0>"
        "<div style='width:100px;height:50px;background-image:url(t30x20.png)'>a</div>"
        "<div style='width:100px;height:50px;background:url(t30x20.png) no-repeat center'>b</div>");
  LayOut(400);
  const Metafile page = DrawPage(0, 400, 400, false);
  const std::vector<Rect> pictures = PictureBoxes(page);
  // Repeated: 4 columns x 3 rows of whole tiles from the box's corner; the clip cuts them.
  ASSERT_EQ(pictures.size(), 12u + 1u);
  for (size_t i = 0; i < 12; ++i) {
    EXPECT_EQ(pictures[i].Width(), 30);
    EXPECT_EQ(pictures[i].Height(), 20);
  }
  EXPECT_EQ(pictures[0].left, 0);
  EXPECT_EQ(pictures[0].top, 0);
  EXPECT_EQ(pictures[11], (Rect{90, 40, 120, 60}));
  EXPECT_EQ(BoxesOf(page, kEmrIntersectClipRect).size(), 2u);
  // Once, centred in the second box.
  EXPECT_EQ(pictures[12], (Rect{35, 50 + 15, 65, 50 + 35}));
}

TEST_F(ImageBuildTest, TheDocumentPictureGoesOnAcrossPagesAndListMarkersUseTheirs) {
  Build("<body background=t30x20.png marginwidth=0 marginheight=0>"
        "<ul style='list-style-image:url(p40x20.png)'><li>item</ul>");
  LayOut(90);
  const Metafile page = DrawPage(50, 90, 60, true);
  std::vector<Rect> pictures = PictureBoxes(page);
  ASSERT_FALSE(pictures.empty());
  // The page starts at document Y 50: the tile row of Y 40 ... 60 shows at -10.
  EXPECT_EQ(pictures[0], (Rect{0, -10, 30, 10}));
  size_t documentTiles = 0;
  for (const Rect& r : pictures) documentTiles += r.Width() == 30 ? 1 : 0;
  EXPECT_EQ(documentTiles, 3u * 4u);

  const Metafile first = DrawPage(0, 90, 60, true);
  pictures = PictureBoxes(first);
  const auto marker = std::find_if(pictures.begin(), pictures.end(), [](const Rect& r) { return r.Width() == 40; });
  ASSERT_NE(marker, pictures.end()) << "the item's marker picture";
  EXPECT_EQ(marker->Height(), 20);
}

TEST_F(ImageBuildTest, ATinyPictureOverABigBoxIsDrawnInBlocksOfCopies) {
  WriteGreyPng(folder / "dot2x2.png", 2, 2);
  Build("<body background=dot2x2.png marginwidth=0 marginheight=0><p>x</p>");
  LayOut(400);
  const std::vector<Rect> blocks = PictureBoxes(DrawPage(0, 400, 400, true));
  // 32 x 32 copies make a 64 x 64 block: 7 x 7 blocks cover the page, not 200 x 200 tiles.
  ASSERT_EQ(blocks.size(), 7u * 7u);
  EXPECT_EQ(blocks[0], (Rect{0, 0, 64, 64}));
  EXPECT_EQ(blocks.back(), (Rect{384, 384, 448, 448}));
}

TEST_F(ImageBuildTest, AnImageInputShowsItsPictureAndAMissingOneItsText) {
  Build("<body marginwidth=0 marginheight=0><form><input type=image src=p40x20.png width=80>"
        "<input type=image src=gone.png alt='Send'></form>");
  std::unique_ptr<SectionList> copy = PagingCopy(doc, screen, 400);
  const Metafile page = PrintPage(*copy, 0, 400, 400);
  const std::vector<Rect> pictures = PictureBoxes(page);
  ASSERT_EQ(pictures.size(), 1u);
  EXPECT_EQ(pictures[0].Width(), 80);
  EXPECT_EQ(pictures[0].Height(), 40) << "the height follows the picture's proportions";
  EXPECT_NE(TextStarting(TextsOf(page), u"Send"), nullptr);
}

// Blocks of a picture whose pixels are partly covered keep that coverage: they are blended
// over the box, not cut out.
TEST_F(ImageBuildTest, BlocksOfAPartlyCoveredPictureAreBlended) {
  WriteTranslucentPng(folder / "glass2x2.png", 2, 2, 100);
  Build("<body background=glass2x2.png marginwidth=0 marginheight=0><p>x</p>");
  LayOut(400);
  const Metafile page = DrawPage(0, 400, 400, true);
  ASSERT_EQ(PictureBoxes(page).size(), 7u * 7u);
  int blends = 0;
  page.Enumerate([&](const EmfRecord& r) {
    if (r.type() != kEmrAlphaBlend) return true;
    ++blends;
    const BitmapTransfer t = ReadBitmapTransfer(r);
    const std::optional<Dib> block = Dib::FromPacked(t.bitmap.info, t.bitmap.bits);
    EXPECT_TRUE(block && block->width() == 64 && block->height() == 64 && block->bitCount() == 32);
    // Red at 100 of 255, its colour multiplied by that coverage, as the record carries it.
    if (block) {
      EXPECT_EQ(std::vector<uint8_t>(block->Row(63) + 252, block->Row(63) + 256), (std::vector<uint8_t>{0, 0, 100, 100}));
    }
    return true;
  });
  EXPECT_EQ(blends, 7 * 7);
}

TEST_F(ImageBuildTest, MapsAreKeptAndMissingPicturesShowTheirBox) {
  Build("<body><map name=Nav><area shape=rect coords='0,0,9,9' href=a.html></map>"
        "<img src=gone.png alt='Gone' usemap=#nav> after</body>");
  ASSERT_EQ(doc.MapList.size(), 1u);
  EXPECT_EQ(doc.MapList[0]->MapName, "NAV");
  EXPECT_EQ(doc.MapList[0]->HitTest(5, 5)->Url, "a.html");
  LayOut(400);
  const auto* image = dynamic_cast<const ImageObj*>(Find<Section>(0)->Objects.Images()[0].get());
  ASSERT_NE(image, nullptr);
  EXPECT_TRUE(image->IsBroken());
  EXPECT_EQ(image->MapName, "NAV");
  const std::vector<DrawnText> texts = TextsOf(DrawPage(0, 400, 400, true));
  EXPECT_NE(TextStarting(texts, u"Gone"), nullptr);
  EXPECT_NE(TextStarting(texts, u" after"), nullptr);
}

TEST_F(ImageBuildTest, PanelsReserveTheirRoomAndShowTheirText) {
  Build("<body marginwidth=0 marginheight=0><panel name=p1 width=120 height=40 alt='Host panel'></panel>"
        "<panel width=50%></panel></body>");
  LayOut(400);
  const auto images = Find<Section>(0)->Objects.Images();
  ASSERT_EQ(images.size(), 2u);
  EXPECT_EQ(images[0]->ImageWidth, 120);
  EXPECT_EQ(images[0]->ImageHeight, 40);
  EXPECT_EQ(images[1]->ImageWidth, 200);
  EXPECT_EQ(images[1]->ImageHeight, 200 * 20 / 30) << "the other side keeps the panel's proportions";
  EXPECT_EQ(doc.Panels.size(), 2u);
  const Metafile page = DrawPage(0, 400, 400, true);
  const std::vector<Rect> frames = BoxesOf(page, kEmrRectangle);
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0].Width(), 120);
  EXPECT_EQ(frames[0].Height(), 40);
  const std::vector<DrawnText> texts = TextsOf(page);
  EXPECT_NE(TextStarting(texts, u"Host panel"), nullptr);
}

}  // namespace
}  // namespace folium::testing_support
