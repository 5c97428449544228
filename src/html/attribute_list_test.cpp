/*
 * Feeds single tags to a reader and checks what its attribute list makes of them: sorted class
 * keys, the lower-cased id, expanded text, parsed style and reused storage. The tests go through
 * Read, which returns the reader's own list, so a second Read changes what an earlier reference
 * shows.
 */
#include "html/attribute_list.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "html/html_reader.h"
#include "styles/properties.h"

namespace folium {
namespace {

using ::testing::ElementsAre;

class AttributeListTest : public ::testing::Test {
 protected:
  AttributeList& Read(std::string tag) {
    reader.Begin(std::move(tag));
    reader.NextCh();
    reader.NextSymbol();
    return reader.Attributes();
  }
  HtmlReader reader;
};

TEST_F(AttributeListTest, ClassSelectorSortsClassNames) {
  EXPECT_EQ(Read("<p class='  Note  '>").ClassSelector(), "note");
  EXPECT_EQ(Read("<p class='b  A c'>").ClassSelector(), "a.b.c");
  EXPECT_EQ(Read("<p>").ClassSelector(), "");
}

TEST_F(AttributeListTest, IdTitleAndLines) {
  AttributeList& attrs = Read("<a ID=Top title=\"See &amp; go\" href=x.htm onclick>");
  EXPECT_EQ(attrs.IdSelector(), "top");
  EXPECT_EQ(attrs.TitleText(), "See & go");
  // Names come back upper-cased while values keep their case, and onclick without a value still
  // gives a line, ending in the equals sign.
  EXPECT_THAT(attrs.NameValueList(), ElementsAre("ID=Top", "TITLE=See & go", "HREF=x.htm", "ONCLICK="));
  EXPECT_EQ(attrs.FindAttr(SymSrc), nullptr);
  // The cached id belongs to the tag it was read from.
  EXPECT_EQ(Read("<a id=Other>").IdSelector(), "other");
}

TEST_F(AttributeListTest, StyleAttributeBecomesAPropertySet) {
  AttributeList& attrs = Read("<p style='COLOR: Red; Font-Weight: Bold'>");
  const std::shared_ptr<const Properties> props = attrs.StyleProperties();
  ASSERT_NE(props, nullptr);
  EXPECT_EQ((*props)[PropIndex::Color], PropValue(Rgb(255, 0, 0)));
  EXPECT_EQ((*props)[PropIndex::FontWeight], PropValue("bold"));
  EXPECT_EQ(Read("<p>").StyleProperties(), nullptr);
}

TEST_F(AttributeListTest, StorageIsReusedFromTagToTag) {
  Read("<p a=1 b=2 c=3>");
  ASSERT_EQ(reader.Attributes().Count(), 3u);
  const Attribute* first = &reader.Attributes()[0];
  Read("<p d=4>");
  ASSERT_EQ(reader.Attributes().Count(), 1u);
  // Equal addresses show that the second tag filled the entry the first had used; three entries
  // were there already, so the vector had no reason to grow.
  EXPECT_EQ(&reader.Attributes()[0], first);
  EXPECT_EQ(reader.Attributes()[0].AttrName, "D");
  EXPECT_EQ(reader.Attributes()[0].AttrText, "4");
}

}  // namespace
}  // namespace folium
