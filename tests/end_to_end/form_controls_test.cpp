// Forms end to end: a document with every kind of control, some in a table cell and a
// long run of fields that crosses a page end, converted by the folium command. The PDF
// readers give back the values and captions in order, where each word stands, and
// rendered pages whose pixels show the frames and marks around those words.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "pdf/pdf_test_tools.h"

namespace folium {
namespace {

namespace fs = std::filesystem;

constexpr int kFields = 40;  // "Line NN" fields after the table

fs::path Tmp() {
  fs::path p = fs::path(FOLIUM_TEST_TMP) / "forms";
  fs::create_directories(p);
  return p;
}

// A word as pdftotext places it, in pixels of a page rendered at 96 pixels per inch.
struct Word {
  std::string text;
  int page = 0;  // from 1
  Rect box;
};

std::vector<Word> WordBoxes(const fs::path& pdf) {
  const std::string html = test::RunTool({"pdftotext", "-bbox", pdf.string(), "-"}, true).output;
  static const std::regex kItem(
      R"re(<page |<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
  auto px = [](const std::string& points, bool up) {
    const double v = std::stod(points) * 96.0 / 72.0;
    return static_cast<int32_t>(up ? std::ceil(v) : std::floor(v));
  };
  std::vector<Word> words;
  int page = 0;
  for (std::sregex_iterator it(html.begin(), html.end(), kItem), end; it != end; ++it) {
    const std::smatch& m = *it;
    if (!m[1].matched) {
      ++page;
      continue;
    }
    words.push_back({m[5], page, Rect{px(m[1], false), px(m[2], false), px(m[3], true), px(m[4], true)}});
  }
  return words;
}

// Pixels that are not paper: frames are drawn in greys down to a light one.
bool Ink(ColorRef c) { return RedOf(c) < 235 || GreenOf(c) < 235 || BlueOf(c) < 235; }

// The smallest box holding every inked pixel of `region`; empty when there is none.
Rect InkBox(const test::RenderedImage& img, const Rect& region) {
  Rect box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
  for (int32_t y = region.top; y < region.bottom; ++y) {
    for (int32_t x = region.left; x < region.right; ++x) {
      if (!Ink(img.At(x, y))) continue;
      box = Rect{std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1), std::max(box.bottom, y + 1)};
    }
  }
  return box.left == INT32_MAX ? Rect{} : box;
}

// Whether a straight line of ink runs along `word` within `reach` pixels of it on one
// side: a column left or right of it as tall as the word, or a row above or below as
// wide.
enum class Side { Left, Right, Above, Below };
bool FrameLine(const test::RenderedImage& img, const Rect& word, Side side, int32_t reach) {
  const bool column = side == Side::Left || side == Side::Right;
  for (int32_t d = 1; d <= reach; ++d) {
    int inked = 0;
    const int32_t length = column ? word.Height() : word.Width();
    for (int32_t i = 0; i < length; ++i) {
      const int32_t x = side == Side::Left ? word.left - d : side == Side::Right ? word.right - 1 + d : word.left + i;
      const int32_t y = side == Side::Above ? word.top - d : side == Side::Below ? word.bottom - 1 + d : word.top + i;
      if (x >= 0 && y >= 0 && x < img.width && y < img.height && Ink(img.At(x, y))) ++inked;
    }
    if (inked * 10 >= length * 9) return true;
  }
  return false;
}

class FormControlsEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    FOLIUM_REQUIRE_TOOLS("pdftotext", "pdftoppm", "qpdf");
    // A file of each test's own: ctest runs the tests side by side.
    name_ = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    pdf_ = Tmp() / (name_ + ".pdf");
    fs::remove(pdf_);
    const test::ToolResult run = test::RunTool(
        {FOLIUM_COMMAND, "-q", (fs::path(FOLIUM_FIXTURES) / "form_controls.html").string(), pdf_.string()});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    words_ = WordBoxes(pdf_);
    ASSERT_FALSE(words_.empty());
  }

  // The first word with that text after `after` (in reading order), which must exist.
  const Word& Find(const std::string& text, const Word* after = nullptr) {
    auto it = words_.begin();
    if (after != nullptr) it += (after - words_.data()) + 1;
    it = std::find_if(it, words_.end(), [&](const Word& w) { return w.text == text; });
    if (it == words_.end()) throw std::runtime_error("no word " + text);
    return *it;
  }

  const test::RenderedImage& Page(int page) {
    auto found = pages_.find(page);
    if (found != pages_.end()) return found->second;
    const std::string stem = (Tmp() / (name_ + "-" + std::to_string(page))).string();
    const test::ToolResult render = test::RunTool({"pdftoppm", "-r", "96", "-f", std::to_string(page), "-l",
                                                   std::to_string(page), "-singlefile", pdf_.string(), stem});
    EXPECT_EQ(render.exitCode, 0) << render.output;
    return pages_[page] = test::ReadPpm(stem + ".ppm");
  }

  // The box a control between two words of one line draws (the space between them).
  Rect ControlBetween(const Word& before, int32_t right) {
    const Rect region{before.box.right + 1, before.box.top - 6, right, before.box.bottom + 6};
    return InkBox(Page(before.page), region);
  }

  std::string name_;
  fs::path pdf_;
  std::vector<Word> words_;
  std::map<int, test::RenderedImage> pages_;
};

// Each text appears in `text` after the one before it.
void ExpectInOrder(const std::string& text, const std::vector<std::string>& wanted) {
  size_t at = 0;
  for (const std::string& w : wanted) {
    const size_t found = text.find(w, at);
    EXPECT_NE(found, std::string::npos) << "missing or out of order: " << w;
    if (found != std::string::npos) at = found + w.size();
  }
}

TEST_F(FormControlsEndToEnd, ValuesAndCaptionsAreTextInDocumentOrder) {
  const test::ToolResult check = test::RunTool({"qpdf", "--check", pdf_.string()});
  EXPECT_EQ(check.exitCode, 0) << check.output;
  // In the order the pages draw them: a tall control would otherwise put its text before
  // the label on its line.
  const std::string text = test::RunTool({"pdftotext", "-raw", pdf_.string(), "-"}, true).output;
  std::vector<std::string> wanted = {
      "Customer:", "Ann Smith", "Secret:", "*******", "Express:", "Gift:", "Colour:", "red", "blue",
      "Country:", "Netherlands", "Extras:", "Wrapping", "Card", "Ribbon", "Notes:", "Leave at the door.",
      "Call first.", "Invoice:", "order.pdf", "Browse...", "Quantity:", "12", "Urgent:", "Place order",
      "Reset", "Print receipt", "Go"};
  for (int i = 1; i <= kFields; ++i) {
    char label[16], value[16];
    std::snprintf(label, sizeof label, "Line %02d", i);
    std::snprintf(value, sizeof value, "entry %02d", i);
    wanted.insert(wanted.end(), {label, value});
  }
  ExpectInOrder(text, wanted);
  // Hidden fields, passwords and the options a control does not show never reach the
  // page.
  for (const char* hidden : {"hunter2", "hiddenref", "Belgium", "Luxembourg", "Bow"}) {
    EXPECT_EQ(text.find(hidden), std::string::npos) << hidden;
  }
}

TEST_F(FormControlsEndToEnd, BoxesAndButtonsShowTheirMarksBesideTheirLabels) {
  struct Box {
    const char* label;  // the word before the control
    const char* next;   // the word after it on its line, or null
    int32_t width, height;
    bool marked;
  };
  // Check boxes are 13 x 13 with a tick inside; radio buttons a 14-pixel circle with a
  // dot.
  const Box boxes[] = {
      {"Express:", "Gift:", 13, 13, true}, {"Gift:", nullptr, 13, 13, false},  {"Colour:", "red", 14, 14, false},
      {"red", "blue", 14, 14, true},       {"Urgent:", nullptr, 13, 13, true},  // in a table cell
  };
  for (const Box& b : boxes) {
    SCOPED_TRACE(b.label);
    const Word& label = Find(b.label);
    const int32_t right = b.next ? Find(b.next, &label).box.left - 1 : label.box.right + 30;
    const Rect box = ControlBetween(label, right);
    EXPECT_NEAR(box.Width(), b.width, 1);
    EXPECT_NEAR(box.Height(), b.height, 1);
    const int dark = Page(label.page).Dark(box.left + 3, box.top + 3, box.right - 3, box.bottom - 3);
    if (b.marked) {
      EXPECT_GT(dark, 6);
    } else {
      EXPECT_EQ(dark, 0);
    }
  }

  // A button's raised frame stands around its caption on every side.
  for (const auto& [first, last] : {std::pair{"Place", "order"}, std::pair{"Print", "receipt"}}) {
    SCOPED_TRACE(first);
    const Word& a = Find(first);
    const Word& b = Find(last, &a);
    const Rect caption{a.box.left, a.box.top, b.box.right, b.box.bottom};
    const test::RenderedImage& img = Page(a.page);
    for (Side side : {Side::Left, Side::Right, Side::Above, Side::Below}) {
      EXPECT_TRUE(FrameLine(img, caption, side, 14)) << static_cast<int>(side);
    }
  }

  // The list box highlights its selected option across the box.
  const Word& card = Find("Card");
  const ColorRef lit = Page(card.page).At(card.box.right + 4, (card.box.top + card.box.bottom) / 2);
  EXPECT_LT(RedOf(lit), 60);
  EXPECT_GT(BlueOf(lit), 180);
}

TEST_F(FormControlsEndToEnd, FieldsFrameTheirValuesWholeOnThePageOfTheirLabel) {
  // Fields print their value inside a sunken frame: its edges run left of, above and
  // below the first word of the value on the same page.
  auto expectFramed = [&](const Word& value) {
    const test::RenderedImage& img = Page(value.page);
    EXPECT_TRUE(FrameLine(img, value.box, Side::Left, 8)) << value.text << " left";
    EXPECT_TRUE(FrameLine(img, value.box, Side::Above, 8)) << value.text << " above";
    EXPECT_TRUE(FrameLine(img, value.box, Side::Below, 8)) << value.text << " below";
  };
  for (const char* value : {"Ann", "*******", "Netherlands", "order.pdf", "12"}) {
    SCOPED_TRACE(value);
    expectFramed(Find(value));
  }
  // The text area's frame holds both its lines.
  const Word& leave = Find("Leave");
  const Word& call = Find("Call", &leave);
  EXPECT_EQ(call.page, leave.page);
  EXPECT_TRUE(FrameLine(Page(leave.page), leave.box, Side::Above, 8));
  for (const Word* line : {&leave, &call}) EXPECT_TRUE(FrameLine(Page(line->page), line->box, Side::Left, 8));
  EXPECT_TRUE(FrameLine(Page(call.page), call.box, Side::Below, 8));
  // The field in the table cell stands on its label's line, to the right of it.
  const Word& quantity = Find("Quantity:");
  const Word& twelve = Find("12", &quantity);
  EXPECT_EQ(twelve.page, quantity.page);
  EXPECT_GT(twelve.box.left, quantity.box.right);
  EXPECT_LT(std::abs(twelve.box.bottom - quantity.box.bottom), quantity.box.Height());

  // The fields after the table run over a page end: each lies whole on one page, with its
  // label.
  std::set<int> pagesUsed;
  for (int i = 1; i <= kFields; ++i) {
    char n[4];
    std::snprintf(n, sizeof n, "%02d", i);
    SCOPED_TRACE(n);
    std::vector<const Word*> values;
    for (const Word& w : words_) {
      if (w.text == n && &w != words_.data() && (&w - 1)->text == "entry") values.push_back(&w - 1);
    }
    ASSERT_EQ(values.size(), 1u) << "each value once";
    const Word& entry = *values.front();
    const Word& label =
        *(std::find_if(words_.rbegin(), words_.rend(), [&](const Word& w) { return &w < &entry && w.text == "Line"; }));
    EXPECT_EQ(label.page, entry.page);
    EXPECT_EQ((&label + 1)->text, n);
    expectFramed(entry);
    pagesUsed.insert(entry.page);
  }
  EXPECT_GE(pagesUsed.size(), 2u) << "the fields cross a page end";
}

}  // namespace
}  // namespace folium
