#include "platform/page_comments.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace folium {
namespace {

using ::testing::ElementsAre;

TEST(PageComments, BytesAreKindThenFields) {
  EXPECT_THAT(OutlineEntryComment(2, "Ab"), ElementsAre(0, 2, 'A', 'b'));
  EXPECT_THAT(NamedDestinationComment("top"), ElementsAre(1, 't', 'o', 'p'));
  EXPECT_THAT(LinkComment({1, -1, 258, 3}, "x"),
              ElementsAre(2, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 2, 1, 0, 0, 3, 0, 0, 0, 'x'));
}

TEST(PageComments, ReadBackWhatWasWritten) {
  const auto outline = OutlineEntryComment(3, "Chapter \xC3\xA9");
  const std::optional<PageComment> o = ReadPageComment(outline);
  ASSERT_TRUE(o.has_value());
  EXPECT_EQ(o->kind, PageCommentKind::OutlineEntry);
  EXPECT_EQ(o->level, 3);
  EXPECT_EQ(o->text, "Chapter \xC3\xA9");

  const auto destination = NamedDestinationComment("part-2");
  const std::optional<PageComment> d = ReadPageComment(destination);
  ASSERT_TRUE(d.has_value());
  EXPECT_EQ(d->kind, PageCommentKind::NamedDestination);
  EXPECT_EQ(d->text, "part-2");

  const auto link = LinkComment({10, 20, -30, 40}, "part-2");
  const std::optional<PageComment> l = ReadPageComment(link);
  ASSERT_TRUE(l.has_value());
  EXPECT_EQ(l->kind, PageCommentKind::Link);
  EXPECT_EQ(l->area, (Rect{10, 20, -30, 40}));
  EXPECT_EQ(l->text, "part-2");

  const auto uri = UriLinkComment({1, 2, 3, 4}, "https://example.org/a?b=c");
  const std::optional<PageComment> u = ReadPageComment(uri);
  ASSERT_TRUE(u.has_value());
  EXPECT_EQ(u->kind, PageCommentKind::UriLink);
  EXPECT_EQ(u->area, (Rect{1, 2, 3, 4}));
  EXPECT_EQ(u->text, "https://example.org/a?b=c");
}

TEST(PageComments, GlyphTextKeepsItsClustersAndCharacters) {
  const uint32_t clusters[] = {2, 0, 0, 70000};
  const std::optional<PageComment> g = ReadPageComment(GlyphTextComment(clusters, "\xD8\xA8x"));
  ASSERT_TRUE(g.has_value());
  EXPECT_EQ(g->kind, PageCommentKind::GlyphText);
  EXPECT_EQ(g->clusters, std::vector<uint32_t>(std::begin(clusters), std::end(clusters)));
  EXPECT_EQ(g->text, "\xD8\xA8x");
}

TEST(PageComments, TooShortOrUnknownCommentsReadAsNothing) {
  const std::vector<std::vector<uint8_t>> nothing = {
      {},
      {1},                                 // a destination without a name
      {0, 1},                              // an outline entry without a title
      {2, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0},   // a link cut inside its rectangle
      {3, 'x', 'y'},                       // a URI link cut inside its rectangle
      {4, 'x', 'y'},                       // glyph text cut inside its glyph count
      {4, 2, 0, 0, 0, 0, 0, 0, 0, 'x'},    // glyph text cut inside its clusters
      {9, 'x', 'y'},                       // a kind this system does not write
  };
  for (const auto& data : nothing) EXPECT_FALSE(ReadPageComment(data).has_value()) << data.size();
  // A link needs its rectangle and at least one byte of target.
  EXPECT_FALSE(ReadPageComment(LinkComment({1, 2, 3, 4}, "")).has_value());
}

}  // namespace
}  // namespace folium
