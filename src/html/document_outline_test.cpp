/*
 * Checks the outline's facts against markup counted by hand. Elements are looked up by the text of
 * their start tag, turned into a byte position. One document covers implied ends, script text and
 * comments, the other unclosed and stray tags.
 */
#include "html/document_outline.h"

#include <gtest/gtest.h>

#include <string>

namespace folium {
namespace {

// Matches are counted from 1, and each search starts one character after the last hit.
int32_t PosOf(const std::string& html, const std::string& tag, int nth = 1) {
  size_t at = std::string::npos;
  for (int i = 0; i < nth; ++i) at = html.find(tag, at == std::string::npos ? 0 : at + 1);
  return static_cast<int32_t>(at);
}

TEST(DocumentOutlineTest, FollowingSiblingsWithImpliedEnds) {
  // The body ends up with six children: ul, p, p, div, table and br. So the ul has 5 after it, and
  // the first p has 4, one of them a p.
  const std::string html =
      "<html><body><ul><li>one<li>two<li id=c></ul>"
      "<p>a<p>b<div><span></span><!-- <b> --><script>if (a<b) x()</script></div>"
      "<table><tr><td>1<td>2<tr><td>3</table><br></body></html>";
  const DocumentOutline outline(html);
  struct Case {
    const char* tag;
    int nth;
    int following, followingOfType;
    bool empty;
  };
  const Case cases[] = {
      {"<li>", 1, 2, 2, false},     {"<li>", 2, 1, 1, false}, {"<li id=c>", 1, 0, 0, true},
      {"<p>", 1, 4, 1, false},      {"<p>", 2, 3, 0, false},  {"<div>", 1, 2, 0, false},
      {"<span>", 1, 1, 0, true},    {"<script>", 1, 0, 0, false}, {"<td>", 1, 1, 1, false},
      {"<td>", 3, 0, 0, false},     {"<tr>", 1, 1, 1, false}, {"<br>", 1, 0, 0, true},
      {"<ul>", 1, 5, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tag) + " #" + std::to_string(c.nth));
    const std::optional<OutlineFacts> facts = outline.At(PosOf(html, c.tag, c.nth));
    ASSERT_TRUE(facts.has_value());
    EXPECT_EQ(facts->FollowingSiblings, c.following);
    EXPECT_EQ(facts->FollowingOfType, c.followingOfType);
    EXPECT_EQ(facts->Empty, c.empty);
  }
  // The tag inside the comment is none.
  EXPECT_FALSE(outline.At(PosOf(html, "<b>")).has_value());
}

TEST(DocumentOutlineTest, UnclosedAndStrayTagsDoNotThrowItOff) {
  // The stray span end matches nothing, and the div's end closes the em as well. Both divs are
  // therefore siblings, and the quoted ">" must not cut the second one's tag short.
  const std::string html = "<div></span><em>x</div><div a='>'>y";
  const DocumentOutline outline(html);
  const std::optional<OutlineFacts> first = outline.At(0);
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->FollowingSiblings, 1);
  EXPECT_EQ(first->FollowingOfType, 1);
  EXPECT_FALSE(first->Empty);
  EXPECT_TRUE(outline.At(PosOf(html, "<div a")).has_value());
}

}  // namespace
}  // namespace folium
