/*
 * Checks that SetDefaults carries the viewer's values into the document's own fields and into its
 * style sheet, and which background wins.
 */
#include "layout/document_defaults.h"

#include <gtest/gtest.h>

#include "layout/section_list.h"
#include "styles/properties.h"
#include "styles/style_list.h"

namespace folium {
namespace {

TEST(DocumentDefaultsTest, TheDocumentKeepsWhatTheViewerGave) {
  DocumentDefaults d;
  d.PreFontName = "Liberation Mono";
  d.LinkColor = Rgb(1, 2, 3);
  d.VisitedColor = Rgb(4, 5, 6);
  d.HoverColor = Rgb(7, 8, 9);
  d.HoverActive = true;
  d.Background = Rgb(250, 250, 240);
  d.FontSize = 10;
  SectionList doc;
  SetDefaults(doc, d);
  EXPECT_EQ(doc.Defaults.PreFontName, "Liberation Mono");
  EXPECT_EQ(doc.Settings.LinkColor, Rgb(1, 2, 3));
  EXPECT_EQ(doc.Settings.VisitedColor, Rgb(4, 5, 6));
  EXPECT_EQ(doc.Settings.HoverColor, Rgb(7, 8, 9));
  EXPECT_TRUE(doc.LinkHoverActive);
  // These two checks stop the test on failure, because the lines after them go through the style
  // sheet and would crash on a null pointer.
  ASSERT_NE(doc.Styles, nullptr);
  ASSERT_NE(doc.Styles->DefaultProperties(), nullptr);
  EXPECT_DOUBLE_EQ(doc.Styles->FontSizes().DefaultFontSize(), 10);
  EXPECT_EQ(doc.Styles->Find("pre")->Values[Idx(PropIndex::FontFamily)], PropValue("Liberation Mono"));

  // The body's background, when it has one, is the document's.
  EXPECT_EQ(DocumentBackground(doc), Rgb(250, 250, 240));
  // The background was left alone until here, so the check above saw the default and the next one
  // sees the document's own colour.
  doc.BackgroundColor = Rgb(255, 255, 255);
  EXPECT_EQ(DocumentBackground(doc), Rgb(255, 255, 255));
}

}  // namespace
}  // namespace folium
