/*
 * Checks picture fetching from end to end with small images encoded in memory and written below a
 * temporary folder, then the cache's own rules with 1 x 1 bitmaps. The fixture ties a cache and a
 * document folder into one DocumentImages, which its tests pass to FetchImage directly or through
 * the Fetch helper. The results are judged by image and mask pointers, single pixels, user counts
 * and the number of cache entries. The cache tests at the end need no fixture and no files.
 */
#include "images/image_fetch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "images/test_images.h"

namespace folium {
namespace {

namespace fs = std::filesystem;

constexpr ColorRef kRed = Rgb(255, 0, 0);
constexpr ColorRef kBlue = Rgb(0, 0, 255);

// A 2 x 2 BMP: blue over red, the lower-left pixel red.
std::vector<uint8_t> SmallBmp() {
  test_images::BmpLayout bmp;
  bmp.width = 2;
  bmp.height = 2;
  bmp.bitCount = 24;
  // Bottom-up rows of two B G R pixels, padded to 8 bytes.
  bmp.bits = {0, 0, 255, 0, 0, 255, 0, 0,   // bottom: red, red
              255, 0, 0, 0, 0, 255, 0, 0};  // top: blue, red
  return test_images::EncodeBmp(bmp);
}

// A 3 x 1 GIF whose middle pixel is transparent.
std::vector<uint8_t> TransparentGif() {
  test_images::GifLayout gif;
  gif.width = 3;
  gif.height = 1;
  gif.globalTable = {0x000000, 0xFF0000};
  test_images::GifFrameLayout frame;
  frame.width = 3;
  frame.height = 1;
  // Index 1 is the red entry and index 0 the transparent one, so a mask of this picture must read
  // 0, 1, 0.
  frame.pixels = {1, 0, 1};
  frame.transparentIndex = 0;
  gif.frames = {frame};
  return test_images::EncodeGif(gif);
}

void WriteFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Gives each test an empty folder, an empty cache and names that resolve relative URLs below
// root_/doc. The document holds plain pointers to cache_ and names_, which works because all of
// them are members with the same lifetime.
class FetchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::path(FOLIUM_TEST_TMP) / "fetch" /
            ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Leftovers of an earlier run go first, since a stale file could satisfy a URL that is meant
    // to fail. SetUp creates only root_; the doc folder appears with the first WriteFile.
    fs::remove_all(root_);
    fs::create_directories(root_);
    document_.cache = &cache_;
    names_ = DocumentNames::InFolder((root_ / "doc").string());
    document_.names = &names_;
  }

  // Takes the transparency by value, so the rewritten value is lost. Tests that check it call
  // FetchImage with a variable of their own.
  FetchedImage Fetch(std::string_view url, ImageTransparency t = itNone) {
    return FetchImage(document_, url, t);
  }

  fs::path root_;
  StringBitmapList cache_;
  DocumentNames names_;
  DocumentImages document_;
};

TEST_F(FetchTest, FilesAreFoundOnThePlatformsPaths) {
  WriteFile(root_ / "doc" / "img" / "a b.bmp", SmallBmp());
  const std::string absolute = (root_ / "doc" / "img" / "a b.bmp").string();
  std::string backslashed = absolute;
  for (char& c : backslashed)
    if (c == '/') c = '\\';
  // The last case cuts 7 characters, the length of "a b.bmp", and appends the same name with its
  // space escaped.
  const std::string cases[] = {
      "img/a b.bmp",                         // relative to the document
      "img\\a b.bmp",                        // a backslash form
      absolute,                              // a platform path
      backslashed,                           // an expanded name with backslashes
      "file://" + absolute,                  // file:///...
      "file:" + absolute,                    // file:/...
      "FILE://localhost" + absolute,         // with the local host
      "file://" + absolute.substr(0, absolute.size() - 7) + "a%20b.bmp",  // escapes decoded
  };
  for (const std::string& url : cases) {
    SCOPED_TRACE(url);
    // A fresh cache for each spelling forces a real file lookup every time and lets the size check
    // below expect exactly one entry.
    StringBitmapList cache;
    DocumentImages document{&cache, nullptr, &names_};
    ImageTransparency t = itNone;
    const FetchedImage got = FetchImage(document, url, t);
    ASSERT_NE(got.image, nullptr);
    EXPECT_FALSE(got.fromCache);
    // Row 0 is the top row although the BMP stores its rows bottom-up, so blue here also shows
    // that the picture was not flipped.
    EXPECT_EQ(got.image->bitmap()->PixelColor(0, 0), kBlue);
    EXPECT_EQ(cache.size(), 1u);
  }
}

TEST_F(FetchTest, WhatCannotBeHadGivesNothingAndNoEntry) {
  // Both files start with a valid signature and then break off or turn to nonsense, so the failure
  // has to come from decoding and not from a missing file.
  WriteFile(root_ / "doc" / "corrupt.gif", {'G', 'I', 'F', '8', '9', 'a', 1, 2, 3, 4, 5, 6, 7});
  WriteFile(root_ / "doc" / "short.bmp", {'B', 'M', 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
  // A file where a careless reading of an http URL as a path would find it.
  WriteFile(root_ / "doc" / "http:" / "example.com" / "a.bmp", SmallBmp());
  for (const char* url : {"missing.png", "corrupt.gif", "short.bmp", "http://example.com/a.bmp",
                          "https://example.com/a.bmp", "data:image/gif;base64,R0lGODlh", "",
                          "file://elsewhere/doc/a.bmp"}) {
    SCOPED_TRACE(url);
    const FetchedImage got = Fetch(url);
    EXPECT_EQ(got.image, nullptr);
    EXPECT_FALSE(got.pending);
  }
  // Failures are not remembered: without an entry, the next fetch of the same URL tries its
  // sources again.
  EXPECT_EQ(cache_.size(), 0u);
}

TEST_F(FetchTest, OneEntryPerUrlSharedWithThePagingCopy) {
  WriteFile(root_ / "doc" / "pic.gif", TransparentGif());
  const FetchedImage first = Fetch("pic.gif");
  ASSERT_NE(first.image, nullptr);
  // The paging copy has a document of its own with the same cache. Once decoded, the file
  // is not needed any more.
  fs::remove(root_ / "doc" / "pic.gif");
  DocumentImages pagingCopy{&cache_, nullptr, document_.names};
  ImageTransparency t = itNone;
  // The spaces and capitals reduce to the key PIC.GIF. With the file gone, only the cache can
  // still supply the picture.
  const FetchedImage second = FetchImage(pagingCopy, "  PIC.GIF ", t);
  EXPECT_TRUE(second.fromCache);
  EXPECT_EQ(second.image, first.image);
  EXPECT_EQ(second.mask, first.mask);
  // The hit changes t from itNone to itKey, because the entry remembers the GIF's own colour.
  EXPECT_EQ(t, itKey);
  ASSERT_EQ(cache_.size(), 1u);
  // One user comes from adding the entry and one from the hit.
  EXPECT_EQ(cache_.Find("PIC.GIF")->UserCount, 2);
}

TEST_F(FetchTest, TransparencyOfNewAndCachedPictures) {
  WriteFile(root_ / "doc" / "pic.gif", TransparentGif());
  WriteFile(root_ / "doc" / "pic.bmp", SmallBmp());
  WriteFile(root_ / "doc" / "pic.jpg",
            test_images::EncodeJpeg(8, 8, std::vector<uint8_t>(8 * 8 * 3, 200), false, 90, false));

  // A GIF's own transparent colour: itKey whatever was asked, with the GIF's mask.
  ImageTransparency t = itNone;
  FetchedImage got = FetchImage(document_, "pic.gif", t);
  ASSERT_NE(got.mask, nullptr);
  EXPECT_EQ(t, itKey);
  // Index 1 in a mask marks a transparent pixel, here the middle of the three.
  EXPECT_EQ(got.mask->PixelIndex(1, 0), 1);
  EXPECT_EQ(got.mask->PixelIndex(0, 0), 0);

  // A bitmap fetched without a request has no mask; a later request for a transparent
  // corner builds one, keeps it, and every later request gets the same.
  t = itNone;
  got = FetchImage(document_, "pic.bmp", t);
  EXPECT_EQ(got.mask, nullptr);
  t = itCorner;
  got = FetchImage(document_, "pic.bmp", t);
  ASSERT_NE(got.mask, nullptr);
  EXPECT_EQ(t, itCorner);
  EXPECT_EQ(got.mask->PixelIndex(0, 1), 1);  // red, the lower-left colour
  EXPECT_EQ(got.mask->PixelIndex(0, 0), 0);
  EXPECT_EQ(cache_.Find("PIC.BMP")->TranspKind, itCorner);
  t = itNone;
  // The request is itNone, yet the mask comes back: a cached bitmap hands out whatever mask its
  // entry holds.
  EXPECT_EQ(FetchImage(document_, "pic.bmp", t).mask, got.mask);

  // JPEG pictures never get a mask.
  t = itCorner;
  got = FetchImage(document_, "pic.jpg", t);
  ASSERT_NE(got.image, nullptr);
  EXPECT_EQ(got.mask, nullptr);
  // FetchImage does not lower the request itself on this path, so the change from itCorner to
  // itNone comes from the decoder.
  EXPECT_EQ(t, itNone);
}

// Each event appends its name and source to one list, so the final comparison proves the order of
// the calls as well as which ones were left out.
TEST_F(FetchTest, HostEventsComeBeforeFiles) {
  const std::vector<uint8_t> gif = TransparentGif();
  std::vector<std::string> calls;
  ImageEvents events;
  events.OnBitmapRequest = [&](const std::string& src, std::optional<Dib>& bitmap, int32_t& color) {
    calls.push_back("bitmap " + src);
    EXPECT_EQ(color, -1);
    if (src == "host-bitmap") {
      bitmap = Dib(2, 1, 24);
      // Pixels are stored as B G R, so byte 2 is the red of the first pixel. It matches the colour
      // named next, which is why the mask reads 1 and then 0.
      bitmap->Row(0)[2] = 255;  // red, then black
      color = static_cast<int32_t>(kRed);
    }
  };
  events.OnImageRequest = [&](const std::string& src, const ImageStream*& stream) {
    calls.push_back("image " + src);
    if (src == "host-stream") stream = &gif;
    if (src == "later") stream = LaterStream();
  };
  events.OnImageRequested = [&](const std::string& src, const ImageStream* stream) {
    calls.push_back("requested " + src);
    EXPECT_EQ(stream, &gif);
  };
  events.ExpandName = [&](const std::string& src) {
    calls.push_back("expand " + src);
    return (root_ / "doc" / src).string();
  };
  // The document keeps only a pointer to this local object, so fetches through document_ must stay
  // within the test body.
  document_.events = &events;
  WriteFile(root_ / "doc" / "file.bmp", SmallBmp());

  ImageTransparency t = itNone;
  FetchedImage got = FetchImage(document_, "host-bitmap", t);
  ASSERT_NE(got.image, nullptr);
  EXPECT_EQ(t, itKey);  // the host named the transparent colour
  ASSERT_NE(got.mask, nullptr);
  EXPECT_EQ(got.mask->PixelIndex(0, 0), 1);
  EXPECT_EQ(got.mask->PixelIndex(1, 0), 0);

  got = Fetch("host-stream");
  ASSERT_NE(got.image, nullptr);
  EXPECT_EQ(got.image->Width(), 3);

  got = Fetch("later");
  EXPECT_EQ(got.image, nullptr);
  EXPECT_TRUE(got.pending);
  // A pending picture leaves no entry, so a later fetch asks the host again instead of finding an
  // empty item.
  EXPECT_EQ(cache_.Find("LATER"), nullptr);

  got = Fetch("file.bmp");
  ASSERT_NE(got.image, nullptr);

  // A bitmap ends the search after one event, and a stream or a promise after the second. Only
  // file.bmp, declined by both, reaches ExpandName.
  const std::vector<std::string> expected = {
      "bitmap host-bitmap",                                            //
      "bitmap host-stream", "image host-stream", "requested host-stream",  //
      "bitmap later",       "image later",                              //
      "bitmap file.bmp",    "image file.bmp",    "expand file.bmp",
  };
  EXPECT_EQ(calls, expected);
  // The entries are host-bitmap, host-stream and file.bmp.
  EXPECT_EQ(cache_.size(), 3u);
}

// --- The cache's life --------------------------------------------------------------------

std::unique_ptr<BitmapItem> Item() {
  auto item = std::make_unique<BitmapItem>();
  item->ImageRef = ImageObject::FromBitmap(Dib(1, 1, 24));
  return item;
}

TEST(StringBitmapList, KeysIgnoreCaseAndSurroundingSpace) {
  // In the last case the hex escape ends at the dot. A letter from a to f or a digit right after
  // it would be read as part of the escape.
  const std::pair<const char*, const char*> cases[] = {
      {"a.gif", "A.GIF"},
      {"  Img/Pic.Gif \t", "IMG/PIC.GIF"},
      {"\r\nx y.png\n", "X Y.PNG"},
      {"caf\xE9.gif", "CAF\xE9.GIF"},  // letters beyond ASCII stay as they are
  };
  for (const auto& [url, key] : cases) EXPECT_EQ(StringBitmapList::KeyOf(url), key) << url;
}

// Each purge adds one to an entry's idle count. With a limit of 5, counts 1 to 5 keep the unused
// entry and the sixth purge drops it. The lookups inside the loop must not reset the count, or the
// entry would never leave.
TEST(StringBitmapList, UnusedEntriesSurviveAsManyLoadsAsTheCapacity) {
  StringBitmapList cache;
  cache.SetCacheLimit(5);
  cache.AddObject("UNUSED", Item());
  cache.AddObject("HELD", Item());
  // Adding counts as one use, so a single release brings the count to 0. The entry itself stays
  // until a purge.
  cache.ReleaseImage("UNUSED");
  EXPECT_EQ(cache.Find("UNUSED")->UserCount, 0);
  for (int load = 1; load <= 5; ++load) {
    cache.PurgeIdle();
    EXPECT_NE(cache.Find("UNUSED"), nullptr) << load;
  }
  cache.PurgeIdle();
  EXPECT_EQ(cache.Find("UNUSED"), nullptr);
  EXPECT_NE(cache.Find("HELD"), nullptr);  // held entries stay, however long idle
  EXPECT_EQ(cache.Find("HELD")->IdleCount, 6);
}

TEST(StringBitmapList, LoweringTheLimitDropsLongIdleEntriesNobodyHolds) {
  StringBitmapList cache;
  EXPECT_EQ(cache.capacity(), StringBitmapList::kInitialCapacity);
  for (const char* key : {"A", "B", "C"}) {
    cache.AddObject(key, Item());
    cache.ReleaseImage(key);
  }
  cache.PurgeIdle();
  // These lookups are dereferenced unchecked: they rely on one purge at the initial capacity
  // keeping all three entries.
  cache.Find("B")->IdleCount = 3;
  cache.Find("C")->IdleCount = 3;
  cache.Find("C")->UserCount = 1;
  // Lowering the limit drops entries at once, without another purge. A has idled once and stays, B
  // at 3 exceeds 2 and goes, and C at 3 stays because it has a user.
  cache.SetCacheLimit(2);
  EXPECT_EQ(cache.capacity(), 2);
  EXPECT_NE(cache.Find("A"), nullptr);
  EXPECT_EQ(cache.Find("B"), nullptr);
  EXPECT_NE(cache.Find("C"), nullptr);
  // Clear removes C as well, although its user count is still 1, so pointers into the cache do not
  // outlive this call.
  cache.Clear();
  EXPECT_EQ(cache.size(), 0u);
}

// The second item is discarded but its use is counted on the first, giving 2. Pointers handed out
// earlier therefore stay valid, and a caller must go on with the returned reference and not with
// the item it offered.
TEST(StringBitmapList, AddingUnderATakenKeyKeepsTheFirstEntry) {
  StringBitmapList cache;
  BitmapItem& first = cache.AddObject("K", Item());
  const ImageObject* image = first.ImageRef.get();
  BitmapItem& again = cache.AddObject("K", Item());
  EXPECT_EQ(&again, &first);
  EXPECT_EQ(again.ImageRef.get(), image);
  EXPECT_EQ(again.UserCount, 2);
}

}  // namespace
}  // namespace folium
