// Forms on PDF pages: a fixture document built, laid out at the width of an A4 page, cut
// into pages the way the pager cuts them, and each page replayed into a PDF page. The PDF
// readers then give back the text (values and captions, in order) and a rendering whose
// pixels show the frames and marks where the layout placed the controls.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "html/build_test_support.h"
#include "layout/check_box_form_control.h"
#include "layout/edit_form_control.h"
#include "layout/html_form.h"
#include "layout/paged_copy_test_support.h"
#include "layout/radio_button_form_control.h"
#include "layout/select_form_control.h"
#include "pdf/pdf_canvas.h"
#include "pdf/pdf_document.h"
#include "pdf/pdf_test_tools.h"

namespace folium {
namespace {

namespace fs = std::filesystem;
using testing_support::BuildFixture;

// The page metafile of an A4 page at the reference screen's resolution.
constexpr int32_t kPageWidth = 773;
constexpr int32_t kPageHeight = 1094;

class FormPagesTest : public BuildFixture {
 protected:
  void BuildFixtureFile(const std::string& name) {
    std::ifstream in(fs::path(FOLIUM_SOURCE_DIR) / "tests" / "fixtures" / "forms" / name, std::ios::binary);
    ASSERT_TRUE(in) << name;
    std::stringstream text;
    text << in.rdbuf();
    Build(text.str());
  }

  // The pages of a paging copy of the document at the width of the page metafile; `tops`
  // gets the document Y of each page.
  std::vector<Metafile> Paginate() {
    int32_t height = 0;
    std::unique_ptr<SectionList> copy = testing_support::PagingCopy(doc, screen, kPageWidth, &height);
    std::vector<Metafile> pages;
    PageCut cut;
    for (int32_t top = 0; top < height && pages.size() < 50;) {
      tops.push_back(top);
      pages.push_back(testing_support::PrintPage(*copy, cut, top, kPageWidth, kPageHeight));
      top = std::max(cut.CutY, top + 1);
    }
    return pages;
  }

  std::string WritePdf(const std::vector<Metafile>& pages, const std::string& name) {
    const fs::path dir = fs::path(FOLIUM_TEST_TMP) / "form_pages";
    fs::create_directories(dir);
    const std::string path = (dir / name).string();
    PdfDocument pdf;
    for (const Metafile& page : pages) {
      pdf.AddPage();
      EXPECT_EQ(pdf.Canvas().DrawMetafile(page).status, EnumerateStatus::Completed);
    }
    EXPECT_TRUE(pdf.WriteToFile(path));
    return path;
  }

  // The controls of every form, in document order.
  std::vector<FormControlObj*> Controls() {
    std::vector<FormControlObj*> out;
    for (const auto& form : doc.Forms) {
      for (const auto& c : form->Controls) out.push_back(c.get());
    }
    return out;
  }

  std::vector<int32_t> tops;
};

// Each text appears in `text` after the one before it.
void ExpectInOrder(const std::string& text, const std::vector<std::string>& wanted) {
  size_t at = 0;
  for (const std::string& w : wanted) {
    const size_t found = text.find(w, at);
    EXPECT_NE(found, std::string::npos) << "missing or out of order: " << w << "\n" << text;
    if (found != std::string::npos) at = found + w.size();
  }
}

TEST_F(FormPagesTest, EveryControlKindPrintsItsValueOrCaptionAsText) {
  BuildFixtureFile("all_controls.html");
  const std::string pdf = WritePdf(Paginate(), "all_controls.pdf");
  // In the order the page draws them: a tall control would otherwise put its text before
  // the label on its line.
  FOLIUM_RUN_OR_SKIP(text, "pdftotext", "-raw", pdf, "-");
  ASSERT_EQ(text.exitCode, 0) << text.output;
  ExpectInOrder(text.output, {"Name:", "Ann Smith", "Password:", "*******", "Newsletter:", "Offers:", "small", "large",
                              "Country:", "Netherlands", "Days:", "Monday", "Tuesday", "Wednesday", "Remarks:",
                              "Deliver after five.", "Ring twice.", "Photo:", "me.jpg", "Browse...",
                              "Send application", "Reset", "Print copy", "Go"});
  for (const char* hidden : {"hunter2", "never shown", "Belgium", "Luxembourg", "Thursday"}) {
    EXPECT_EQ(text.output.find(hidden), std::string::npos) << hidden;
  }
}

TEST_F(FormPagesTest, TheRenderingShowsFramesAndMarksWhereTheLayoutPlacedThem) {
  BuildFixtureFile("all_controls.html");
  const std::vector<Metafile> pages = Paginate();
  ASSERT_EQ(pages.size(), 1u);
  const std::string pdf = WritePdf(pages, "all_controls_render.pdf");
  const std::string ppm = (fs::path(FOLIUM_TEST_TMP) / "form_pages" / "all_controls").string();
  // At 96 pixels per inch a rendered pixel is a pixel of the page metafile.
  FOLIUM_RUN_OR_SKIP(render, "pdftoppm", "-r", "96", "-singlefile", pdf, ppm);
  ASSERT_EQ(render.exitCode, 0) << render.output;
  const test::RenderedImage img = test::ReadPpm(ppm + ".ppm");
  ASSERT_GT(img.width, 0);

  const std::vector<FormControlObj*> controls = Controls();
  ASSERT_GE(controls.size(), 6u);
  auto box = [](const FormControlObj& c) {
    return Rect{c.PlacedX, c.PlacedY, c.PlacedX + c.ImageWidth, c.PlacedY + c.ImageHeight};
  };
  // The name field: its dark inner frame on the left, white inside beyond the text.
  const Rect name = box(*controls[0]);
  EXPECT_GT(img.Dark(name.left, name.top + 3, name.left + 2, name.bottom - 3), 0) << "frame";
  EXPECT_EQ(img.Dark(name.right - 12, name.top + 3, name.right - 3, name.bottom - 3), 0) << "field";

  const auto* news = dynamic_cast<CheckBoxFormControlObj*>(controls[3]);
  const auto* offers = dynamic_cast<CheckBoxFormControlObj*>(controls[4]);
  ASSERT_NE(news, nullptr);
  ASSERT_NE(offers, nullptr);
  const Rect ticked = box(*news);
  const Rect unticked = box(*offers);
  EXPECT_GT(img.Dark(ticked.left + 3, ticked.top + 3, ticked.right - 3, ticked.bottom - 3), 6) << "the tick";
  EXPECT_EQ(img.Dark(unticked.left + 3, unticked.top + 3, unticked.right - 3, unticked.bottom - 3), 0);

  const auto* small = dynamic_cast<RadioButtonFormControlObj*>(controls[5]);
  const auto* large = dynamic_cast<RadioButtonFormControlObj*>(controls[6]);
  ASSERT_NE(small, nullptr);
  ASSERT_NE(large, nullptr);
  const Rect off = box(*small);
  const Rect on = box(*large);
  EXPECT_GT(img.Dark(on.left + 5, on.top + 5, on.left + 9, on.top + 9), 8) << "the dot";
  EXPECT_EQ(img.Dark(off.left + 5, off.top + 5, off.left + 9, off.top + 9), 0);

  // The list box highlights its selected row across its width.
  const auto* days = dynamic_cast<ListBoxFormControlObj*>(controls[8]);
  ASSERT_NE(days, nullptr);
  const Rect list = box(*days);
  const int32_t row = days->Metrics().height;
  const ColorRef highlight = img.At(list.right - 6, list.top + 2 + row + row / 2);
  EXPECT_LT(RedOf(highlight), 60);
  EXPECT_GT(BlueOf(highlight), 180);
  EXPECT_EQ(img.At(list.right - 6, list.top + 2 + row / 2), Rgb(255, 255, 255));
}

TEST_F(FormPagesTest, AFormLongerThanAPageShowsEachFieldOnceAndWhole) {
  BuildFixtureFile("long_form.html");
  const std::vector<Metafile> pages = Paginate();
  ASSERT_GE(pages.size(), 2u);
  const std::string pdf = WritePdf(pages, "long_form.pdf");
  std::string all;
  for (size_t p = 1; p <= pages.size(); ++p) {
    FOLIUM_RUN_OR_SKIP(text, "pdftotext", "-f", std::to_string(p), "-l", std::to_string(p), pdf, "-");
    ASSERT_EQ(text.exitCode, 0) << text.output;
    // A field's label and value are on the same page.
    for (int i = 1; i <= 40; ++i) {
      const std::string n = (i < 10 ? "0" : "") + std::to_string(i);
      const bool label = text.output.find("Field " + n) != std::string::npos;
      const bool value = text.output.find("value " + n) != std::string::npos;
      EXPECT_EQ(label, value) << "field " << n << " on page " << p;
    }
    all += text.output;
  }
  for (int i = 1; i <= 40; ++i) {
    const std::string value = std::string("value ") + (i < 10 ? "0" : "") + std::to_string(i);
    const size_t first = all.find(value);
    EXPECT_NE(first, std::string::npos) << value;
    EXPECT_EQ(all.find(value, first + 1), std::string::npos) << value << " twice";
  }
  // Every field lies whole on the page whose top is above it.
  for (FormControlObj* c : Controls()) {
    auto page = std::upper_bound(tops.begin(), tops.end(), c->PlacedY) - 1;
    const int32_t next = page + 1 == tops.end() ? INT32_MAX : *(page + 1);
    EXPECT_LE(c->PlacedY + c->ImageHeight, next);
  }
}

}  // namespace
}  // namespace folium
